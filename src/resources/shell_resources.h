// The main window's resources: command ids, the "EXITMENU" menu, the toolbar, the status-bar
// hints, the New Database chooser (template 5), the About box (template 29) and the help topics.
#pragma once

#include <vector>

#include "platform/ui/dialog_template.h"
#include "platform/ui/menu.h"
#include "platform/ui/services.h"

namespace kvr::resources {

// Command ids of the menu and toolbar. The help topics use the same numbers.
enum ShellCommand : int {
  CM_PROGRAM = 5000,
  CM_GENERAL = 5001,
  // Groups 1..8 are numbered 5007, 5006, 5005, 5004, 5003, 5002, 5008, 5009.
  CM_GROUP6 = 5002,
  CM_GROUP5 = 5003,
  CM_GROUP4 = 5004,
  CM_GROUP3 = 5005,
  CM_GROUP2 = 5006,
  CM_GROUP1 = 5007,
  CM_GROUP7 = 5008,
  CM_GROUP8 = 5009,
  // Directories A..F are numbered 5015 down to 5010.
  CM_DIRF = 5010,
  CM_DIRE = 5011,
  CM_DIRD = 5012,
  CM_DIRC = 5013,
  CM_DIRB = 5014,
  CM_DIRA = 5015,
  CM_POINTS = 5019,
  CM_COPYDIR = 5037,
  CM_CLEARDBASE = 5040,
  CM_SUMMARY = 5041,
  CM_COMPARE = 5042,
  CM_HELPCONTENTS = 2001,
  CM_HELPUSING = 2002,
  CM_HELPABOUT = 2009,
  CM_EXIT = 24310,
  CM_FILEOPEN = 24332,
  CM_FILESAVE = 24333,
  CM_FILESAVEAS = 24334,
};

// Command id of group index 0..7 and directory index 0..5.
int GroupCommand(int index);
int DirCommand(int index);

// The main menu "EXITMENU", the toolbar and the hints shown while a menu item is selected.
const ui::MenuSpec& MainMenu();
const ui::ToolbarSpec& MainToolbar();
const ui::HintTable& MainHints();
// The standard file shortcuts that clash with no menu mnemonic: Ctrl+O, Ctrl+S, Ctrl+Shift+S.
const ui::AcceleratorTable& MainAccelerators();

// Every command id the main window offers, in menu order.
std::vector<int> MainCommands();

// The New Database chooser (template "5", no caption).
enum ExampleIds {
  IDC_NEW_MODICON = 501,
  IDC_NEW_SLC500 = 502,
  IDC_NEW_PLC5 = 503,
  IDC_EXAMPLE_MODICON = 504,
  IDC_EXAMPLE_SLC500 = 505,
  IDC_EXAMPLE_PLC5 = 506,
};
const ui::DialogTemplate& ExampleTemplate();

// The About box (template "29").
enum AboutIds {
  IDC_ABOUT_TITLE = 22000,
  IDC_ABOUT_VERSION = 22001,
  IDC_ABOUT_COPYRIGHT = 22002,
  IDC_ABOUT_SPECIAL = 22003,
  IDC_ABOUT_TRADEMARK = 22004,
};
const ui::DialogTemplate& AboutTemplate();

// One help topic per command, and the contents page (id 0).
std::vector<ui::HelpTopic> ShellHelpTopics();

}  // namespace kvr::resources
