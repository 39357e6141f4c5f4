/*
 * Builds the main window's resources: the command menu, the toolbar, keyboard shortcuts,
 * status-bar hints, the New Database chooser and the About box. The group and directory commands
 * have scattered ids, so the menu, toolbar, hints and GroupCommand/DirCommand all read them from
 * the same index tables, and index i names the same group or directory everywhere. Each public
 * resource is a function-local static built on first use. MainCommands walks the finished menu, so
 * any command added to the menu is reported too.
 */
#include "resources/shell_resources.h"

#include "platform/ui/template_builder.h"
#include "platform/ui/types.h"

#include <string>

namespace kvr::resources {

using ui::ControlKind;
using namespace ui::build;
using ui::MenuItem;

namespace {

// Maps group index 0..7 to its command id. The ids are not ascending (5007, 5006 … 5002, 5008,
// 5009), so a table is needed instead of base plus index.
constexpr int kGroupCommands[8] = {CM_GROUP1, CM_GROUP2, CM_GROUP3, CM_GROUP4,
                                   CM_GROUP5, CM_GROUP6, CM_GROUP7, CM_GROUP8};
// Index 0..5 means directory A..F, whose ids run from 5015 down to 5010.
constexpr int kDirCommands[6] = {CM_DIRA, CM_DIRB, CM_DIRC, CM_DIRD, CM_DIRE, CM_DIRF};
// Kept parallel to kDirCommands, so that index i gives both the letter and the id.
constexpr const char* kDirLetters[6] = {"A", "B", "C", "D", "E", "F"};

// A plain command item: not a separator and without children.
MenuItem Item(const char* text, int id) {
  return MenuItem{text, id, false, {}};
}
// A separator has id 0, which Collect skips.
MenuItem Separator() {
  return MenuItem{"", 0, true, {}};
}
// An empty top-level entry that keeps the menu bar's entries apart.
MenuItem Spacer() {
  return MenuItem{"", 0, false, {}};
}
// A popup carries id 0, so only its children count as commands.
MenuItem Popup(const char* text, std::vector<MenuItem> children) {
  return MenuItem{text, 0, false, std::move(children)};
}

ui::DialogTemplate Template(const char* name, const char* caption,
                            std::vector<ui::ControlSpec> controls) {
  ui::DialogTemplate t;
  t.name = name;
  t.caption = caption;
  t.controls = std::move(controls);
  return t;
}

// Depth-first and in order: each item's own id is added before its children's. Id 0 marks popups,
// separators and spacers, so only real commands are collected. For the File popup this yields
// 24332, 24333, 24334, 24310, 5041, 5040.
void Collect(const std::vector<MenuItem>& items, std::vector<int>& ids) {
  for (const auto& item : items) {
    if (item.id != 0) ids.push_back(item.id);
    Collect(item.children, ids);
  }
}

}  // namespace

// Bounds-checked lookup. It returns 0 outside 0..7, which callers can tell apart because no
// command uses 0.
int GroupCommand(int index) {
  return index >= 0 && index < 8 ? kGroupCommands[index] : 0;
}
int DirCommand(int index) {
  return index >= 0 && index < 6 ? kDirCommands[index] : 0;
}

const ui::MenuSpec& MainMenu() {
  // Built once. The group and directory popups are filled from the index tables, and the Copy
  // Directory entry is added below a separator after the six directories.
  static const ui::MenuSpec menu = [] {
    std::vector<MenuItem> groups;
    for (int i = 0; i < 8; ++i) {
      groups.push_back(Item(("Group &" + std::to_string(i + 1)).c_str(), kGroupCommands[i]));
    }
    std::vector<MenuItem> dirs;
    for (int i = 0; i < 6; ++i) {
      dirs.push_back(Item((std::string("Directory &") + kDirLetters[i]).c_str(), kDirCommands[i]));
    }
    dirs.push_back(Separator());
    dirs.push_back(Item("Cop&y Directory", CM_COPYDIR));

    ui::MenuSpec m;
    m.name = "EXITMENU";
    // A Spacer goes between each pair of top-level entries.
    m.items = {
        Popup("&File",
              {Item("&Open...", CM_FILEOPEN), Item("&Save", CM_FILESAVE),
               Item("Save &As...", CM_FILESAVEAS), Separator(), Item("E&xit\tAlt+F4", CM_EXIT),
               Separator(), Item("&Summary", CM_SUMMARY), Item("&New Database", CM_CLEARDBASE)}),
        Spacer(),
        Item("G&eneral", CM_GENERAL),
        Spacer(),
        Popup("&Groups", groups),
        Spacer(),
        Item("&Points", CM_POINTS),
        Spacer(),
        Popup("&Directory", dirs),
        Spacer(),
        Item("Progra&m", CM_PROGRAM),
        Spacer(),
        Item("Compare with &KVR...", CM_COMPARE),
        Spacer(),
        Popup("&Help", {Item("&Contents", CM_HELPCONTENTS), Item("&Using help", CM_HELPUSING),
                        Separator(), Item("&About...", CM_HELPABOUT)}),
    };
    return m;
  }();
  return menu;
}

const ui::ToolbarSpec& MainToolbar() {
  static const ui::ToolbarSpec toolbar = [] {
    // Id 0 marks a gap between button clusters. The leading gap and the double gap after the file
    // buttons are deliberate entries.
    const ui::ToolButton sep{0, "", ""};
    ui::ToolbarSpec t;
    t.caption = "Toolbar";
    t.buttons = {sep,
                 {CM_FILEOPEN, "Open a database file", "open"},
                 {CM_FILESAVE, "Save the database", "save"},
                 {CM_FILESAVEAS, "Save the database under a new name", "saveas"},
                 sep,
                 sep,
                 {CM_GENERAL, "General settings", "general"},
                 sep};
    // The image name pairs the word with the number or letter, for example "group3" and "dirC",
    // for the same index used by the menu.
    for (int i = 0; i < 8; ++i) {
      std::string n = std::to_string(i + 1);
      t.buttons.push_back({kGroupCommands[i], "Group " + n, "group" + n});
    }
    t.buttons.push_back(sep);
    t.buttons.push_back({CM_POINTS, "Points", "points"});
    t.buttons.push_back(sep);
    for (int i = 0; i < 6; ++i) {
      t.buttons.push_back({kDirCommands[i], std::string("Directory ") + kDirLetters[i],
                           std::string("dir") + kDirLetters[i]});
    }
    t.buttons.push_back(sep);
    t.buttons.push_back({CM_PROGRAM, "Program the KVR", "program"});
    t.buttons.push_back(sep);
    return t;
  }();
  return toolbar;
}

const ui::AcceleratorTable& MainAccelerators() {
  // Ctrl+S and Ctrl+Shift+S share one key and are told apart only by the modifier mask.
  static const ui::AcceleratorTable keys{
      {'O', ui::mod::Control, CM_FILEOPEN},
      {'S', ui::mod::Control, CM_FILESAVE},
      {'S', ui::mod::Control | ui::mod::Shift, CM_FILESAVEAS},
  };
  return keys;
}

const ui::HintTable& MainHints() {
  static const ui::HintTable hints = [] {
    ui::HintTable h{
        {CM_PROGRAM, "Move the database to and from the KVR"},
        {CM_COMPARE, "Compare this database with the one in the KVR"},
        {CM_GENERAL, "Set up the general operating parameters"},
        {CM_POINTS, "Configure how alarms are generated"},
        {CM_FILEOPEN, "Opens an existing document"},
        {CM_FILESAVE, "Saves the active document"},
        {CM_FILESAVEAS, "Saves the active document with a new name"},
    };
    // Adds one hint per group and directory by index. For example i = 2 stores "Edit group 3
    // settings" under CM_GROUP3 (5005).
    for (int i = 0; i < 8; ++i) {
      h[kGroupCommands[i]] = "Edit group " + std::to_string(i + 1) + " settings";
    }
    for (int i = 0; i < 6; ++i) {
      h[kDirCommands[i]] = std::string("Edit directory ") + kDirLetters[i] + " settings";
    }
    return h;
  }();
  return hints;
}

// Only leaf commands are returned, in menu order. Toolbar buttons add no ids of their own, because
// each one repeats a menu command.
std::vector<int> MainCommands() {
  std::vector<int> ids;
  Collect(MainMenu().items, ids);
  return ids;
}

// Three PLC families, with a New/Example pair per row, and OK/Cancel on row 3. The template name
// is "5", and the caption is empty.
const ui::DialogTemplate& ExampleTemplate() {
  static const ui::DialogTemplate tpl =
      Template("5", "",
               {
                   Control(IDC_NEW_MODICON, ControlKind::Button, "New &Modicon", 0, 0),
                   Control(IDC_EXAMPLE_MODICON, ControlKind::Button, "&Example Modicon", 0, 1),
                   Control(IDC_NEW_SLC500, ControlKind::Button, "New AB &SLC-500", 1, 0),
                   Control(IDC_EXAMPLE_SLC500, ControlKind::Button, "E&xample AB SLC-500", 1, 1),
                   Control(IDC_NEW_PLC5, ControlKind::Button, "New AB &PLC-5", 2, 0),
                   Control(IDC_EXAMPLE_PLC5, ControlKind::Button, "Ex&ample AB PLC-5", 2, 1),
                   Control(ui::IDOK, ControlKind::DefButton, "OK", 3, 0),
                   Control(ui::IDCANCEL, ControlKind::Button, "Cancel", 3, 1),
               });
  return tpl;
}

const ui::DialogTemplate& AboutTemplate() {
  static const ui::DialogTemplate tpl =
      Template("29", "About the Caltone KVR",
               {
                   Span(Control(ui::IDC_STATIC, ControlKind::Icon, "kvr", 0, 0), 1, 2),
                   Span(Control(IDC_ABOUT_TITLE, ControlKind::Static,
                                "Caltone KVR Configuration Utility", 0, 1),
                        3),
                   Span(Control(IDC_ABOUT_VERSION, ControlKind::Static, "Version", 1, 1), 3),
                   Span(Control(IDC_ABOUT_COPYRIGHT, ControlKind::Static, "", 2, 1), 3),
                   Span(Control(IDC_ABOUT_TRADEMARK, ControlKind::Static, "", 3, 1), 3),
                   Span(Control(IDC_ABOUT_SPECIAL, ControlKind::Static, "", 4, 1), 3),
                   Control(ui::IDOK, ControlKind::DefButton, "OK", 5, 2),
               });
  return tpl;
}

}  // namespace kvr::resources
