/*
 * Builds the WARNING template once, on the first call. It has two text lines spanning both
 * columns, the first with no text of its own and the second reading "Proceed?", above Yes and No.
 */
#include "resources/common_templates.h"

#include "platform/ui/template_builder.h"
namespace kvr::resources {

using ui::ControlKind;
using namespace ui::build;

const ui::DialogTemplate& WarningTemplate() {
  static const ui::DialogTemplate tpl = [] {
    ui::DialogTemplate t;
    t.name = "WARNING";
    t.caption = "WARNING";
    t.controls = {
        Span(Control(IDC_WARNING_LINE1, ControlKind::Static, "", 0, 0), 2),
        Span(Control(IDC_WARNING_LINE2, ControlKind::Static, "Proceed?", 1, 0), 2),
        Control(IDC_WARNING_YES, ControlKind::Button, "&Yes", 2, 0),
        Control(IDC_WARNING_NO, ControlKind::DefButton, "&No", 2, 1),
    };
    return t;
  }();
  return tpl;
}

}  // namespace kvr::resources
