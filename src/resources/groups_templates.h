// Dialog template of the alarm group editor.
#pragma once

#include "platform/ui/dialog_template.h"
#include "platform/ui/types.h"

namespace kvr::resources {

enum GroupIds {
  IDC_GRP_NAME = 400,
  IDC_GRP_INTERROGATE_CODE = 404,
  IDC_GRP_LONG_TIMER = 405,
  IDC_GRP_ACK_CODE = 407,
  IDC_GRP_SHORT_TIMER = 412,
  IDC_GRP_SHORT_CYCLES = 413,
  IDC_GRP_ENABLED = 334,
  IDC_GRP_AUTO_ACK = 335,
  IDC_GRP_ACK_REQUEST = 336,
  IDC_GRP_FIRST_SHIFT_BOX = 701,  // "Shift 1" .. "Shift 4": 701..704
};

// Radio button "DIR A".."DIR F" (dir 0..5) of shift 0..3: 201-206, 213-218, 219-224, 225-230.
inline constexpr int GroupDirId(int shift, int dir) {
  constexpr int kFirst[4] = {201, 213, 219, 225};
  return kFirst[shift] + dir;
}
inline constexpr int GroupShiftBoxId(int shift) {
  return IDC_GRP_FIRST_SHIFT_BOX + shift;
}

// The template has no caption: the editor sets "GROUP n".
inline constexpr const char* kGroupTemplateName = "GROUP";
const ui::DialogTemplate& GroupTemplate();

}  // namespace kvr::resources
