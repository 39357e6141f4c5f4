// Dialog templates of the general settings editor, the PLC link settings and the shift schedule.
#pragma once

#include "platform/ui/dialog_template.h"
#include "platform/ui/types.h"

namespace kvr::resources {

// "GENERAL": the site-wide settings.
enum GeneralIds {
  IDC_GEN_SITE_NAME = 400,
  IDC_GEN_TAP_PASSWORD = 401,
  IDC_GEN_ACCESS_CODE = 404,
  IDC_GEN_TEMP_ACK = 416,
  IDC_GEN_RADIO_WARMUP = 417,
  IDC_GEN_REMOTE_CODE = 418,
  IDC_GEN_BUSY_HIGH = 208,
  IDC_GEN_BUSY_LOW = 209,
  IDC_GEN_LEVEL1 = 216,  // Level 2 and 3 follow
  IDC_GEN_LEVEL2 = 217,
  IDC_GEN_LEVEL3 = 218,
  IDC_GEN_DIAL_TONE = 310,
  IDC_GEN_TONE_DIALLING = 311,
  IDC_GEN_PRINTER_ENABLE = 312,
  IDC_GEN_SHIFTS = 505,
  IDC_GEN_PLC_COMMS = 510,
  IDC_GEN_RINGS = 601,
  IDC_GEN_PRINTER_BAUD = 602,
  IDC_GEN_SECURITY_BOX = 701,
  IDC_GEN_RADIO_BOX = 702,
  IDC_GEN_PHONE_BOX = 703,
  IDC_GEN_PRINTER_BOX = 704,
};
inline constexpr const char* kGeneralTemplateName = "GENERAL";
const ui::DialogTemplate& GeneralTemplate();

// The PLC link settings dialogs share their ids; each template holds only its own controls.
enum PlcSettingsIds {
  IDC_PLC_STOP1 = 201,
  IDC_PLC_STOP2 = 202,
  IDC_PLC_CRC = 203,
  IDC_PLC_BCC = 204,
  IDC_PLC_PARITY_NONE = 206,
  IDC_PLC_PARITY_ODD = 207,
  IDC_PLC_PARITY_EVEN = 208,
  IDC_PLC_INTERVAL_LABEL = 351,
  IDC_PLC_INTERVAL_UNIT = 352,
  IDC_PLC_SLAVE_ADDRESS = 400,
  IDC_PLC_POLL_TIMEOUT = 401,
  IDC_PLC_POLL_INTERVAL = 406,
  IDC_PLC_CHANGE_TYPE = 501,
  IDC_PLC_BAUD = 601,
  IDC_PLC_BITS = 602,
  IDC_PLC_RETRIES = 603,
  IDC_PLC_STOP_BOX = 701,
  IDC_PLC_ERROR_CHECK_BOX = 702,
  IDC_PLC_PARITY_BOX = 703,
};
inline constexpr const char* kModiconMasterTemplateName = "MODICON_MASTER";
inline constexpr const char* kModiconSlaveTemplateName = "MODICON_SLAVE";
inline constexpr const char* kABMasterTemplateName = "AB_MASTER";
const ui::DialogTemplate& ModiconMasterTemplate();  // caption "MODICON MASTER"
const ui::DialogTemplate& ModiconSlaveTemplate();   // caption "MODICON SLAVE"
const ui::DialogTemplate& ABMasterTemplate();       // caption set by the dialog

// The PLC type chooser.
enum ChangePlcIds {
  IDC_CHG_MODICON_MASTER = 201,
  IDC_CHG_MODICON_SLAVE = 202,
  IDC_CHG_SLC500 = 203,
  IDC_CHG_PLC5 = 204,
  IDC_CHG_TYPE_BOX = 701,
};
inline constexpr const char* kChangePlcTemplateName = "CHANGE_PLC";
const ui::DialogTemplate& ChangePLCTemplate();

// "SHIFT CHANGE CONTROL": four shifts of start time and days, and the shift change code.
enum ShiftIds {
  IDC_SHIFT_FIRST_BOX = 705,     // group boxes 705..708
  IDC_SHIFT_FIRST_HOUR = 610,    // hour lists 610, 612, 614, 616
  IDC_SHIFT_FIRST_MINUTE = 611,  // minute lists 611, 613, 615, 617
  IDC_SHIFT_FIRST_DAY = 327,     // day boxes 327..354
  IDC_SHIFT_CODE = 411,
};
inline constexpr int ShiftBoxId(int shift) {
  return IDC_SHIFT_FIRST_BOX + shift;
}
inline constexpr int ShiftHourId(int shift) {
  return IDC_SHIFT_FIRST_HOUR + 2 * shift;
}
inline constexpr int ShiftMinuteId(int shift) {
  return IDC_SHIFT_FIRST_MINUTE + 2 * shift;
}
// Day 0 is Monday .. 6 Sunday.
inline constexpr int ShiftDayId(int shift, int day) {
  return IDC_SHIFT_FIRST_DAY + 7 * shift + day;
}
inline constexpr const char* kShiftTemplateName = "SHIFT";
const ui::DialogTemplate& ShiftTemplate();

}  // namespace kvr::resources
