// Short builders for dialog-template tables, so each template reads as a list of controls.
#pragma once

#include <string>
#include <utility>

#include "platform/ui/dialog_template.h"
#include "platform/ui/types.h"

namespace kvr::ui::build {

using ui::ControlKind;
using ui::ControlSpec;

// Sets only position, parent and width; spans stay 1, and limit, flags and radioGroup keep their
// ControlSpec defaults.
inline ControlSpec Control(int id, ControlKind kind, std::string text, int row, int col,
                           int parent = 0, int widthChars = 0) {
  ControlSpec c;
  c.id = id;
  c.kind = kind;
  c.text = std::move(text);
  c.row = row;
  c.col = col;
  c.parent = parent;
  c.widthChars = widthChars;
  return c;
}

inline ControlSpec Label(std::string text, int row, int col, int parent = 0, int colSpan = 1) {
  // Labels always get IDC_STATIC, so the Dialog keeps no state for them and they cannot be changed
  // at run time.
  ControlSpec c = Control(ui::IDC_STATIC, ControlKind::Static, std::move(text), row, col, parent);
  c.colSpan = colSpan;
  return c;
}

inline ControlSpec Edit(int id, int row, int col, int widthChars, int limit = 0, int parent = 0) {
  ControlSpec c = Control(id, ControlKind::Edit, "", row, col, parent, widthChars);
  c.limit = limit;
  return c;
}

inline ControlSpec List(int id, int row, int col, int widthChars, int parent = 0) {
  // Produces a drop-down list with no typing; combo and list boxes need Control.
  return Control(id, ControlKind::DropDownList, "", row, col, parent, widthChars);
}

inline ControlSpec Radio(int id, std::string text, int row, int col, int parent) {
  ControlSpec c = Control(id, ControlKind::RadioButton, std::move(text), row, col, parent);
  // Every radio built here gets group 1, so all radios under one parent form a single exclusive
  // group unless radioGroup is changed afterwards.
  c.radioGroup = 1;
  return c;
}

inline ControlSpec Box(int id, std::string text, int row, int col, int colSpan = 1) {
  // A group box always sits on the dialog itself (parent 0); controls inside it pass the box's id
  // as their parent.
  ControlSpec c = Control(id, ControlKind::GroupBox, std::move(text), row, col);
  c.colSpan = colSpan;
  return c;
}

inline ControlSpec OkButton(int row, int col) {
  // The DefButton kind makes Enter press it. A click runs CmOk unless a Clicked handler is bound
  // to IDOK.
  return Control(ui::IDOK, ControlKind::DefButton, "OK", row, col);
}

inline ControlSpec CancelButton(int row, int col) {
  return Control(ui::IDCANCEL, ControlKind::Button, "Cancel", row, col);
}

// Modifiers for a control built above.
inline ControlSpec Span(ControlSpec c, int colSpan, int rowSpan = 1) {
  // Each modifier takes the spec by value and returns the changed copy, so they nest, as in
  // Disabled(Wide(Edit(...), 20)).
  c.colSpan = colSpan;
  c.rowSpan = rowSpan;
  return c;
}

inline ControlSpec Wide(ControlSpec c, int widthChars) {
  c.widthChars = widthChars;
  return c;
}

inline ControlSpec Disabled(ControlSpec c) {
  c.disabled = true;
  return c;
}

}  // namespace kvr::ui::build
