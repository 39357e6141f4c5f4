/*
 * Defines the directory window's caption, menu and hints, the directory line editor and the
 * directory copy dialog. kDirButtons is the single table behind the line editor's sixteen command
 * buttons. A button's index gives both its id (IDC_DIR_FIRST_BUTTON + index) and its place in the
 * template. DirButtonId and DirButtonCode translate between ids and insert codes through the same
 * table. The menu, the hints and each template are built once, on first use, in function-local
 * statics.
 */
#include "resources/directory_templates.h"

#include <utility>

#include "platform/ui/template_builder.h"

namespace kvr::resources {

using namespace ui::build;

namespace {

// The command buttons in id order (501..516) with the insert code each passes; Delete is 20.
struct DirButton {
  const char* label;
  int code;
  int row;
  int col;
};
// The codes do not follow button order and 15..19 are absent. For example, "&Voice" is index 6, so
// its id is 507 and its code is 6. The buttons fill rows 1..6 of columns 4..6.
constexpr DirButton kDirButtons[16] = {
    {"&Dial", 0, 1, 4},     {"&Radio", 8, 2, 4},   {"&Wait", 1, 3, 4},    {"&Patch", 9, 4, 4},
    {"&Auto Ack", 4, 5, 4}, {"&TAP", 14, 6, 4},    {"&Voice", 6, 1, 5},   {"Voice +", 10, 2, 5},
    {"Voice -", 11, 3, 5},  {"DTM&F", 2, 4, 5},    {"&Signal", 7, 5, 5},  {"A&Nswer", 5, 1, 6},
    {"A&Lert", 3, 2, 6},    {"&2 Tone", 12, 3, 6}, {"&5 Tone", 13, 4, 6}, {"D&Elete", 20, 5, 6},
};

}  // namespace

std::string DirWinCaption(int directory) {
  // There is no range check: 0 gives "DIRECTORY A", and the caller must keep the directory in
  // 0..5.
  return std::string("DIRECTORY ") + static_cast<char>('A' + directory);
}

const ui::MenuSpec& DirWinMenu() {
  static const ui::MenuSpec menu = [] {
    ui::MenuSpec m;
    m.name = "1003";
    const std::pair<const char*, int> items[] = {{"E&xit and Save", CM_DIR_WINEXIT},
                                                 {"&Cancel", CM_DIR_WINCANCEL},
                                                 {"&Edit Line", CM_DIR_EDITLINE},
                                                 {"&Insert Line", CM_DIR_INSERTLINE},
                                                 {"&Delete Line", CM_DIR_DELETELINE}};
    for (const auto& [text, id] : items) {
      ui::MenuItem item;
      item.text = text;
      item.id = id;
      m.items.push_back(item);
    }
    return m;
  }();
  return menu;
}

const ui::HintTable& DirWinHints() {
  static const ui::HintTable hints{
      {CM_DIR_EDITLINE, "Edit the selected directory line"},
      {CM_DIR_WINEXIT, "Exit and save all changes"},
      {CM_DIR_WINCANCEL, "Cancel all changes and close the directory window"},
      {CM_DIR_INSERTLINE, "Insert a new directory line at the selected location"},
      {CM_DIR_DELETELINE, "Delete the selected directory line and all of its commands"},
  };
  return hints;
}

// Linear search for the code. Code 8 is at index 1, so it gives 502; a code in no entry, such as
// 15, gives 0.
int DirButtonId(int code) {
  for (int i = 0; i < 16; ++i)
    if (kDirButtons[i].code == code) return IDC_DIR_FIRST_BUTTON + i;
  return 0;
}

// The inverse lookup: id 516 is index 15 and gives 20 (Delete), and ids outside 501..516 give -1.
int DirButtonCode(int id) {
  const int i = id - IDC_DIR_FIRST_BUTTON;
  return i >= 0 && i < 16 ? kDirButtons[i].code : -1;
}

const ui::DialogTemplate& DirLineTemplate() {
  static const ui::DialogTemplate tpl = [] {
    ui::DialogTemplate t;
    t.name = kDirLineTemplateName;
    t.caption = "ACTIONS";  // replaced by "EDITING DIRECTORY x - LINE n"
    auto& c = t.controls;
    c.push_back(Label("Command", 0, 2));
    c.push_back(Label("Value", 0, 3));
    // Row 0 holds the column headings, so slot i sits on row i + 1 and uses id base + i for each
    // of its four controls.
    for (int i = 0; i < 12; ++i) {
      const int row = i + 1;
      c.push_back(Wide(Control(IDC_DIR_MARKER + i, ControlKind::Static, "", row, 0), 2));
      ui::ControlSpec select =
          Control(IDC_DIR_SELECT + i, ControlKind::RadioButton, std::to_string(i + 1), row, 1);
      select.radioGroup = i + 1;  // each slot's button is its own stop on the Tab chain
      c.push_back(select);
      c.push_back(Wide(Control(IDC_DIR_COMMAND + i, ControlKind::Static, "", row, 2), 12));
      c.push_back(Edit(IDC_DIR_VALUE + i, row, 3, 24, 39));
    }
    for (int i = 0; i < 16; ++i) {
      const DirButton& b = kDirButtons[i];
      // Each button takes the row and column from its table entry, beside the slot rows.
      c.push_back(Control(IDC_DIR_FIRST_BUTTON + i, ControlKind::Button, b.label, b.row, b.col));
    }
    // OK and Cancel share row 12 with the last slot and sit below the command buttons in columns 5
    // and 6.
    c.push_back(Control(IDC_DIR_OK, ControlKind::DefButton, "OK", 12, 5));
    c.push_back(Control(IDC_DIR_CANCEL, ControlKind::Button, "Cancel", 12, 6));
    return t;
  }();
  return tpl;
}

const ui::DialogTemplate& CopyDirTemplate() {
  static const ui::DialogTemplate tpl = [] {
    ui::DialogTemplate t;
    t.name = kCopyDirTemplateName;
    t.caption = "COPY DIRECTORY";
    auto& c = t.controls;
    // Each box takes one column and two rows, so it stands beside both Copy (row 0) and Exit (row
    // 1) in column 2.
    c.push_back(Span(Box(IDC_COPY_FROM_BOX, "From", 0, 0), 1, 2));
    c.push_back(Span(Box(IDC_COPY_TO_BOX, "To", 0, 1), 1, 2));
    for (int i = 0; i < 6; ++i) {
      // The From and To radios share each label; their ids are 201 + i and 207 + i, one per
      // directory 0..5.
      const std::string label = std::string("Dir ") + static_cast<char>('A' + i);
      c.push_back(Radio(IDC_COPY_FROM + i, label, i, 0, IDC_COPY_FROM_BOX));
      c.push_back(Radio(IDC_COPY_TO + i, label, i, 0, IDC_COPY_TO_BOX));
    }
    // Copy and Exit close the dialog under the standard IDOK and IDCANCEL ids.
    c.push_back(Control(ui::IDOK, ControlKind::Button, "Copy", 0, 2));
    c.push_back(Control(ui::IDCANCEL, ControlKind::Button, "Exit", 1, 2));
    return t;
  }();
  return tpl;
}

}  // namespace kvr::resources
