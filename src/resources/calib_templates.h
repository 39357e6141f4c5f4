// Dialog template of the analog point calibration, reached from the analog point editor.
#pragma once

#include "platform/ui/dialog_template.h"

namespace kvr::resources {

// "ANALOG POINT CALIBRATION": binary limits and their signedness, engineering limits and
// setpoints, the resets they give, the hysteresis and a notice line.
enum CalibIds {
  IDC_CAL_BINARY_MIN = 404,
  IDC_CAL_BINARY_MAX = 405,
  IDC_CAL_UNSIGNED = 201,
  IDC_CAL_SIGNED = 202,
  IDC_CAL_DECIMAL_MIN = 407,
  IDC_CAL_DECIMAL_MAX = 401,
  IDC_CAL_LOW_SETPOINT = 402,
  IDC_CAL_HIGH_SETPOINT = 403,
  IDC_CAL_LOW_RESET = 351,
  IDC_CAL_HIGH_RESET = 352,
  IDC_CAL_NOTICE = 353,
  IDC_CAL_HYSTERESIS = 608,
  IDC_CAL_BINARY_BOX = 701,
  IDC_CAL_DECIMAL_BOX = 702,
};
inline constexpr const char* kCalibTemplateName = "ANALOG POINT CALIBRATION";
const ui::DialogTemplate& CalibTemplate();

}  // namespace kvr::resources
