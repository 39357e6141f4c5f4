#include "resources/points_templates.h"

#include "platform/ui/template_builder.h"

namespace kvr::resources {

using namespace ui::build;

const ui::DialogTemplate& UnitTemplate() {
  static const ui::DialogTemplate tpl = [] {
    ui::DialogTemplate t;
    t.name = kUnitTemplateName;
    t.caption = "SPOKEN UNITS";
    t.controls = {
        Label("Prefix", 0, 0),
        Label("Units", 0, 1),
        Label("Suffix", 0, 2),
        List(IDC_UNIT_PREFIX, 1, 0, 10),
        List(IDC_UNIT_UNITS, 1, 1, 14),
        List(IDC_UNIT_SUFFIX, 1, 2, 12),
        // Wide enough for the longest preview, "UNITS: THOUSAND CUBIC METERS PER MINUTE".
        Wide(Span(Control(IDC_UNIT_PREVIEW, ControlKind::Static, "", 2, 0), 3), 44),
        OkButton(3, 1),
        CancelButton(3, 2),
    };
    return t;
  }();
  return tpl;
}

}  // namespace kvr::resources
