// The directory window's caption and menu, the line editor and the directory copy dialog.
#pragma once

#include <string>

#include "platform/ui/dialog_template.h"
#include "platform/ui/menu.h"

namespace kvr::resources {

// The directory window: caption "DIRECTORY A".."F" and menu 1003 (the first three commands are
// those of the points list).
enum DirWinCommand : int {
  CM_DIR_EDITLINE = 5023,
  CM_DIR_WINEXIT = 5024,
  CM_DIR_WINCANCEL = 5025,
  CM_DIR_INSERTLINE = 5026,
  CM_DIR_DELETELINE = 5027,
};
std::string DirWinCaption(int directory);  // "DIRECTORY " + A..F
const ui::MenuSpec& DirWinMenu();
const ui::HintTable& DirWinHints();

// The line editor (template 4): per slot i (0..11) a marker, a select button, the command text
// and the argument edit; the sixteen command buttons, Cancel and OK.
enum DirLineIds {
  IDC_DIR_COMMAND = 351,  // + slot: the command's display text
  IDC_DIR_MARKER = 363,   // + slot: "->" on the selected slot
  IDC_DIR_SELECT = 210,   // + slot: the slot's select button
  IDC_DIR_VALUE = 400,    // + slot: the argument
  IDC_DIR_FIRST_BUTTON = 501,
  IDC_DIR_DELETE = 516,
  IDC_DIR_CANCEL = 517,
  IDC_DIR_OK = 518,
};
inline constexpr const char* kDirLineTemplateName = "4";
const ui::DialogTemplate& DirLineTemplate();
// The command button for insert code `code` (0..14, as DirCmd), and the code of a button.
int DirButtonId(int code);
int DirButtonCode(int id);

// Directory copy (template 15).
enum CopyDirIds {
  IDC_COPY_FROM = 201,  // + directory 0..5
  IDC_COPY_TO = 207,    // + directory 0..5
  IDC_COPY_FROM_BOX = 701,
  IDC_COPY_TO_BOX = 702,
};
inline constexpr const char* kCopyDirTemplateName = "15";
const ui::DialogTemplate& CopyDirTemplate();

}  // namespace kvr::resources
