#include "resources/common_templates.h"

namespace kvr::resources {

using ui::ControlKind;

namespace {

ui::ControlSpec Control(int id, ControlKind kind, const char* text, int row, int col,
                        int colSpan = 1) {
  ui::ControlSpec c;
  c.id = id;
  c.kind = kind;
  c.text = text;
  c.row = row;
  c.col = col;
  c.colSpan = colSpan;
  return c;
}

}  // namespace

const ui::DialogTemplate& WarningTemplate() {
  static const ui::DialogTemplate tpl = [] {
    ui::DialogTemplate t;
    t.name = "WARNING";
    t.caption = "WARNING";
    t.controls = {
        Control(IDC_WARNING_LINE1, ControlKind::Static, "", 0, 0, 2),
        Control(IDC_WARNING_LINE2, ControlKind::Static, "Proceed?", 1, 0, 2),
        Control(IDC_WARNING_YES, ControlKind::DefButton, "&Yes", 2, 0),
        Control(IDC_WARNING_NO, ControlKind::Button, "&No", 2, 1),
    };
    return t;
  }();
  return tpl;
}

}  // namespace kvr::resources
