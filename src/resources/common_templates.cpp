#include "resources/common_templates.h"

namespace kvr::resources {

using ui::ControlKind;

const ui::DialogTemplate& WarningTemplate() {
  static const ui::DialogTemplate tpl{
      "WARNING",
      "WARNING",
      {
          {IDC_WARNING_LINE1, ControlKind::Static, "", 0, 0, 1, 2},
          {IDC_WARNING_LINE2, ControlKind::Static, "Proceed?", 1, 0, 1, 2},
          {IDC_WARNING_YES, ControlKind::DefButton, "&Yes", 2, 0},
          {IDC_WARNING_NO, ControlKind::Button, "&No", 2, 1},
      },
  };
  return tpl;
}

}  // namespace kvr::resources
