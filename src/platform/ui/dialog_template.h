// Dialog templates: the controls of a dialog by id, laid out on a grid. One template per dialog,
// kept in src/resources and used by both backends. The Qt backend lays the grid out with layouts;
// the headless backend only keeps the control values.
#pragma once

#include <string>
#include <vector>

namespace kvr::ui {

enum class ControlKind {
  Static,     // text label; id -1 when nothing addresses it
  Edit,       // single-line edit (limit, read-only)
  MultiEdit,  // multi-line edit
  Button,     // push button
  DefButton,  // default push button (Enter presses it)
  CheckBox,
  RadioButton,   // radio buttons with the same parent and radioGroup form one group
  GroupBox,      // a frame with a caption; controls name it as their parent
  DropDownList,  // fixed list, no typing
  ComboBox,      // list with an edit field
  ListBox,
  ProgressBar,  // range and value
  Icon,         // a picture: the text names a registered icon (platform/ui/icon.h)
};

// Convenient id for controls nobody addresses (labels, most group boxes).
inline constexpr int IDC_STATIC = -1;

struct ControlSpec {
  int id = IDC_STATIC;
  ControlKind kind = ControlKind::Static;
  std::string text;  // label, button caption, group box caption or initial edit text
  int row = 0;       // grid cell inside the parent
  int col = 0;
  int rowSpan = 1;
  int colSpan = 1;
  int parent = 0;  // id of the enclosing group box; 0 for the dialog itself
  int limit = 0;   // edit text limit in characters; 0 means none
  bool readOnly = false;
  bool disabled = false;
  int widthChars = 0;  // preferred width in average characters; 0 lets the backend choose
  int radioGroup = 0;  // radio buttons of one parent with the same number are exclusive
  std::string tooltip;
};

struct DialogTemplate {
  // Resource name, e.g. "GENERAL" or "29". Tests register their drivers by this name.
  std::string name;
  std::string caption;  // may be empty; dialogs may set it at run time
  std::vector<ControlSpec> controls;
  bool closeBox = true;  // false for progress windows without a close box

  const ControlSpec* Find(int id) const {
    for (const auto& c : controls)
      if (c.id == id && id != IDC_STATIC) return &c;
    return nullptr;
  }
};

}  // namespace kvr::ui
