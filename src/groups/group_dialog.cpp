/*
 * Edits one alarm group through a copy. The constructor copies the chosen entry of group,
 * SetupWindow fills the controls from the stored entry, and ReadControls pulls every control into
 * the copy. CanClose compares the copy with the entry to decide whether to ask before discarding,
 * then checks the codes, the numbers and the shift directories. Only after all checks pass does it
 * copy the working record back and mark the database changed if the two differed.
 */
#include "groups/group_dialog.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "database/database.h"
#include "database/edit_fields.h"
#include "database/encoding.h"
#include "platform/ui/services.h"
#include "resources/groups_templates.h"

namespace kvr {

using namespace resources;

namespace {

// This is the longest code allowed: the edit text is cut to this length when read, and longer text
// is refused on close.
constexpr std::size_t kCodeDigits = 7;

// One numeric field's check: digits only, below `limit`.
struct NumberCheck {
  int control;
  uint32_t limit;
  const char* notNumber;
  const char* tooLarge;
};

// The fields are checked in this order, and limit is exclusive, so Short Cycles accepts 0..9 and
// the timers accept 0..255, which all fit the byte ReadControls keeps.
constexpr NumberCheck kNumberChecks[] = {
    {IDC_GRP_SHORT_CYCLES, 10, "Short Cycles is not a valid number.",
     "Short Cycles is too large, maximum is 9."},
    {IDC_GRP_SHORT_TIMER, 256, "Short Timer is not a valid number.",
     "Short Timer is too large, maximum is 255."},
    {IDC_GRP_LONG_TIMER, 256, "Long Timer is not a valid number.",
     "Long Timer is too large, maximum is 255."},
};

}  // namespace

GroupDialog::GroupDialog(ui::Owner* parent, int groupIndex)
    // An index outside 0..7 is a caller's mistake; edit the nearest group rather than read
    // outside the array.
    : EditorDialog(parent, GroupTemplate()),
      index_(std::clamp(groupIndex, 0, static_cast<int>(kGroupCount) - 1)) {
  working_ = group[index_];
  SetCaption("GROUP " + std::to_string(index_ + 1));
}

void GroupDialog::SetupWindow() {
  const Group& g = group[index_];
  SetText(IDC_GRP_NAME, TagForEdit(g.TagText()));
  SetText(IDC_GRP_ACK_CODE, FromDtmfCode(g.AckCodeText()));
  SetText(IDC_GRP_INTERROGATE_CODE, FromDtmfCode(g.InterrogateCodeText()));
  Check(IDC_GRP_ENABLED, g.Enabled() != 0);
  Check(IDC_GRP_AUTO_ACK, g.AutoAck() != 0);
  Check(IDC_GRP_ACK_REQUEST, g.AckRequest() != 0);
  SetText(IDC_GRP_SHORT_TIMER, std::to_string(g.ShortTimer()));
  SetText(IDC_GRP_SHORT_CYCLES, std::to_string(g.ShortCycles()));
  SetText(IDC_GRP_LONG_TIMER, std::to_string(g.LongTimer()));
  for (int s = 0; s < 4; ++s) {
    // A damaged entry above 5 (no directory G..) checks no button.
    if (g.ShiftDir(s) < kDirectoryCount) Check(GroupDirId(s, g.ShiftDir(s)));
  }
}

void GroupDialog::ReadControls() {
  Group& w = working_;
  w.SetTag(GetText(IDC_GRP_NAME));
  // Only the first seven characters reach the copy, so the comparison in CanClose sees what would
  // actually be stored.
  w.SetAckCode(ToDtmfCode(GetText(IDC_GRP_ACK_CODE).substr(0, kCodeDigits)));
  w.SetInterrogateCode(ToDtmfCode(GetText(IDC_GRP_INTERROGATE_CODE).substr(0, kCodeDigits)));
  // The value is masked to a byte here because the range check runs later in CanClose; 300 becomes
  // 44, but only for the comparison.
  w.SetShortCycles(static_cast<uint8_t>(LeadingNumber(GetText(IDC_GRP_SHORT_CYCLES)) & 0xFF));
  w.SetShortTimer(static_cast<uint8_t>(LeadingNumber(GetText(IDC_GRP_SHORT_TIMER)) & 0xFF));
  w.SetLongTimer(static_cast<uint8_t>(LeadingNumber(GetText(IDC_GRP_LONG_TIMER)) & 0xFF));
  for (int s = 0; s < 4; ++s) {
    // Only a checked button sets the directory; with none checked, the copy keeps its earlier
    // value, which may be out of range.
    for (int d = 0; d < static_cast<int>(kDirectoryCount); ++d)
      if (IsChecked(GroupDirId(s, d))) w.SetShiftDir(s, static_cast<uint8_t>(d));
  }
  w.SetEnabled(IsChecked(IDC_GRP_ENABLED) ? 1 : 0);
  w.SetAutoAck(IsChecked(IDC_GRP_AUTO_ACK) ? 1 : 0);
  w.SetAckRequest(IsChecked(IDC_GRP_ACK_REQUEST) ? 1 : 0);
}

bool GroupDialog::CanClose() {
  ReadControls();
  // The comparison is of raw bytes after ReadControls, so any edit, even one refused below, counts
  // as a difference.
  const bool differs = working_.raw != group[index_].raw;
  if (!ExitRequested() && differs) return ConfirmDiscard("Group");

  const std::string ack = GetText(IDC_GRP_ACK_CODE);
  const std::string interrogate = GetText(IDC_GRP_INTERROGATE_CODE);
  if (ack.size() > kCodeDigits)
    return Refuse(IDC_GRP_ACK_CODE, "Ack code has too many digits - maximum is 7.");
  if (!IsDtmf(ack))
    return Refuse(IDC_GRP_ACK_CODE,
                  "Invalid digit found in the Ack code, use 0-9, *, #, A, B, C and D only.");
  if (interrogate.size() > kCodeDigits)
    return Refuse(IDC_GRP_INTERROGATE_CODE, "Interrogate code has too many digits - maximum is 7.");
  if (!IsDtmf(interrogate))
    return Refuse(
        IDC_GRP_INTERROGATE_CODE,
        "Invalid digit found in the Interrogate code, use 0-9, *, #, A, B, C and D only.");
  // Compared as the unit stores them: "12a" and "12A" are the same code to the unit.
  if (!ack.empty() && !interrogate.empty() && ToDtmfCode(ack) == ToDtmfCode(interrogate))
    return Refuse(IDC_GRP_ACK_CODE, "Acknowledge and Interrogate codes must be different.");
  for (const NumberCheck& check : kNumberChecks) {
    const std::string text = GetText(check.control);
    if (!IsNumber(text)) return Refuse(check.control, check.notNumber);
    // LeadingNumber is compared only after IsNumber accepts the text, so "256" in Short Timer is
    // refused as too large.
    if (LeadingNumber(text) >= check.limit) return Refuse(check.control, check.tooLarge);
  }
  if (ExitRequested()) {
    // A damaged directory entry shows no button; ask for one rather than store it again.
    for (int s = 0; s < 4; ++s) {
      if (working_.ShiftDir(s) >= kDirectoryCount) {
        const std::string m = "Select a directory for Shift " + std::to_string(s + 1) + ".";
        return Refuse(GroupDirId(s, 0), m, false);
      }
    }
  }

  // Only a real change sets DatabaseChanged, but the copy is written back either way.
  if (differs) DatabaseChanged = true;
  group[index_] = working_;
  return true;
}

}  // namespace kvr
