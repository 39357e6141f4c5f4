/*
 * Edits the shift schedule held in a working General record. SetupWindow fills the code box, the
 * hour and minute lists and the day boxes from that record. CanClose checks the dialog on OK and
 * only then writes every field back, so Cancel leaves the record as it was.
 */
#include "general/shift_dialog.h"

#include <string>

#include "database/encoding.h"
#include "general/general_rules.h"
#include "platform/ui/services.h"
#include "resources/general_templates.h"

namespace kvr {

using namespace resources;

namespace {

// A damaged hour (or minute) byte shows no selection; OK then asks for a time rather than
// storing a start time the unit cannot read.
std::string SelectTimeMessage(int shift, bool hour) {
  return std::string("Select the start ") + (hour ? "hour" : "minute") + " of Shift " +
         std::to_string(shift + 1) + ".";
}

}  // namespace

ShiftDialog::ShiftDialog(ui::Owner* parent, General* working)
    : EditorDialog(parent, ShiftTemplate()), working_(working) {}

void ShiftDialog::SetupWindow() {
  const General& w = *working_;
  SetText(IDC_SHIFT_CODE, FromDtmfCode(w.ShiftChangeCodeText()));
  for (int s = 0; s < static_cast<int>(kShiftCount); ++s) {
    // Items are added in order, so list index h shows hour h, and CanClose stores the index as the
    // hour.
    for (int h = 0; h < 24; ++h) AddString(ShiftHourId(s), std::to_string(h));
    SetSelIndex(ShiftHourId(s), ShiftHourIndex(w.ShiftHour(s)));
    for (const char* m : kMinuteItems) AddString(ShiftMinuteId(s), m);
    SetSelIndex(ShiftMinuteId(s), ShiftMinuteIndex(w.ShiftMinute(s)));
    // Bit d of the day mask drives day box d, so a mask of 5 checks boxes 0 and 2.
    for (int d = 0; d < 7; ++d) Check(ShiftDayId(s, d), (w.ShiftDays(s) >> d) & 1);
  }
}

bool ShiftDialog::CanClose() {
  if (!ExitRequested()) return true;  // Cancel stores nothing
  const std::string code = GetText(IDC_SHIFT_CODE);
  if (const char* m = CheckCodeField(code, kShiftCodeRule)) return Refuse(IDC_SHIFT_CODE, m);
  // Every check runs before the first write, so a refusal leaves the working record untouched.
  for (int s = 0; s < static_cast<int>(kShiftCount); ++s) {
    if (GetSelIndex(ShiftHourId(s)) < 0)
      return Refuse(ShiftHourId(s), SelectTimeMessage(s, true), false);
    if (GetSelIndex(ShiftMinuteId(s)) < 0)
      return Refuse(ShiftMinuteId(s), SelectTimeMessage(s, false), false);
  }

  General& w = *working_;
  StoreCode7(w.ShiftChangeCode(), code);
  for (int s = 0; s < static_cast<int>(kShiftCount); ++s) {
    uint8_t days = 0;
    for (int d = 0; d < 7; ++d)
      if (IsChecked(ShiftDayId(s, d))) days |= static_cast<uint8_t>(1u << d);
    w.SetShiftDays(s, days);
    // The selected index is the decimal hour and goes through DecimalToBcd before it is stored.
    w.SetShiftHour(s, DecimalToBcd(GetSelIndex(ShiftHourId(s))));
    w.SetShiftMinute(s, ShiftMinuteForIndex(GetSelIndex(ShiftMinuteId(s))));
  }
  return true;
}

}  // namespace kvr
