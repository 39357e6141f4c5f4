/*
 * Describes the analog point calibration dialog as a template built once, on the first call, and
 * kept in a function-local static. Controls are placed by row and column. A control given a box id
 * is placed on that box's own grid, which starts again at row 0. The binary box holds the raw
 * limits and their signedness. The decimal box holds the engineering limits, the setpoints and the
 * two reset readouts. Hysteresis, the notice and the buttons sit on dialog rows below the two
 * boxes.
 */
#include "resources/calib_templates.h"

#include "platform/ui/template_builder.h"

namespace kvr::resources {

using namespace ui::build;

const ui::DialogTemplate& CalibTemplate() {
  static const ui::DialogTemplate tpl = [] {
    ui::DialogTemplate t;
    t.name = kCalibTemplateName;
    t.caption = "ANALOG POINT CALIBRATION";
    constexpr int kTextChars = 10;  // each value is read up to 10 characters
    t.controls = {
        Span(Box(IDC_CAL_BINARY_BOX, "Binary Values", 0, 0), 2),
        Label("Minimum", 0, 0, IDC_CAL_BINARY_BOX),
        Edit(IDC_CAL_BINARY_MIN, 0, 1, 10, kTextChars, IDC_CAL_BINARY_BOX),
        Label("Maximum", 1, 0, IDC_CAL_BINARY_BOX),
        Edit(IDC_CAL_BINARY_MAX, 1, 1, 10, kTextChars, IDC_CAL_BINARY_BOX),
        Radio(IDC_CAL_UNSIGNED, "Unsigned", 2, 0, IDC_CAL_BINARY_BOX),
        Radio(IDC_CAL_SIGNED, "Signed", 2, 1, IDC_CAL_BINARY_BOX),

        Span(Box(IDC_CAL_DECIMAL_BOX, "Decimal Values", 1, 0), 2),
        Label("Minimum", 0, 0, IDC_CAL_DECIMAL_BOX),
        Edit(IDC_CAL_DECIMAL_MIN, 0, 1, 10, kTextChars, IDC_CAL_DECIMAL_BOX),
        Label("Maximum", 1, 0, IDC_CAL_DECIMAL_BOX),
        Edit(IDC_CAL_DECIMAL_MAX, 1, 1, 10, kTextChars, IDC_CAL_DECIMAL_BOX),
        Label("Low Setpoint", 2, 0, IDC_CAL_DECIMAL_BOX),
        Edit(IDC_CAL_LOW_SETPOINT, 2, 1, 10, kTextChars, IDC_CAL_DECIMAL_BOX),
        Label("High Setpoint", 3, 0, IDC_CAL_DECIMAL_BOX),
        Edit(IDC_CAL_HIGH_SETPOINT, 3, 1, 10, kTextChars, IDC_CAL_DECIMAL_BOX),
        Label("Low Reset", 4, 0, IDC_CAL_DECIMAL_BOX),
        Control(IDC_CAL_LOW_RESET, ControlKind::Static, "", 4, 1, IDC_CAL_DECIMAL_BOX, 10),
        Label("High Reset", 5, 0, IDC_CAL_DECIMAL_BOX),
        Control(IDC_CAL_HIGH_RESET, ControlKind::Static, "", 5, 1, IDC_CAL_DECIMAL_BOX, 10),

        Label("Hysteresis", 2, 0),
        List(IDC_CAL_HYSTERESIS, 2, 1, 6),
        // Wide enough for "Changes will be updated when OK is pressed".
        Wide(Span(Control(IDC_CAL_NOTICE, ControlKind::Static, "", 3, 0), 2), 50),
        OkButton(4, 0),
        CancelButton(4, 1),
    };
    return t;
  }();
  return tpl;
}

}  // namespace kvr::resources
