// Dialog templates of the point editors and their choosers.
#pragma once

#include "platform/ui/dialog_template.h"

namespace kvr::resources {

// "SPOKEN UNITS": the three word lists and the preview of what the unit will say.
enum UnitIds {
  IDC_UNIT_PREFIX = 601,
  IDC_UNIT_UNITS = 602,
  IDC_UNIT_SUFFIX = 603,
  IDC_UNIT_PREVIEW = 351,
};
inline constexpr const char* kUnitTemplateName = "SPOKEN UNITS";
const ui::DialogTemplate& UnitTemplate();

}  // namespace kvr::resources
