// Menus, toolbars and status-bar hints: plain data, one definition used by both backends.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace kvr::ui {

struct MenuItem {
  std::string text;  // "&Open...", "E&xit\tAlt+F4"; empty with id 0 is a spacer
  int id = 0;        // command id; 0 for popups and separators
  bool separator = false;
  std::vector<MenuItem> children;  // non-empty: a popup menu
};

struct MenuSpec {
  std::string name;  // resource name, e.g. "EXITMENU"
  std::vector<MenuItem> items;
};

struct ToolButton {
  int id = 0;           // command id; 0 is a separator
  std::string tooltip;  // names the command
  // Icon name the Qt backend draws: "open", "save", "saveas", "new", "general", "group1".."group8",
  // "points", "dirA".."dirF", "copydir", "program", "summary", "print", "help"; any other name is
  // drawn as its first letters.
  std::string icon;
};

struct ToolbarSpec {
  std::string caption;  // "Toolbar"
  std::vector<ToolButton> buttons;
};

// A key that runs a command of the main window while it is active, shown beside the command's
// menu item. key: ui::key code (letters as upper-case ASCII); modifiers: ui::mod bits.
struct Accelerator {
  int key = 0;
  int modifiers = 0;
  int id = 0;
};
using AcceleratorTable = std::vector<Accelerator>;

// Status-bar hints by command id.
using HintTable = std::map<int, std::string>;

}  // namespace kvr::ui
