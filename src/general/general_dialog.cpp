/*
 * Edits the site-wide settings on `working_`, a copy of `gen` taken at setup. ShowRecord fills the
 * controls from a record and ReadControls writes them back into the copy. The Shifts and PLC Comms
 * dialogs edit the same copy. CanClose either validates it and stores it over `gen`, or confirms a
 * discard. PLC link changes write `alm` at once. PLCComms detects them by comparing the raw point
 * bytes, and then marks the database changed.
 */
#include "general/general_dialog.h"

#include <array>
#include <cstring>
#include <string>

#include "database/database.h"
#include "database/encoding.h"
#include "database/field_text.h"
#include "general/general_rules.h"
#include "general/plc_dialogs.h"
#include "general/shift_dialog.h"
#include "platform/ui/services.h"
#include "resources/general_templates.h"

namespace kvr {

using namespace resources;

namespace {

// Values a damaged file can hold that the radio buttons and lists cannot show. The dialog then
// shows no choice and keeps the stored byte; Cancel never writes it back changed, and OK asks
// for a choice instead of storing something the unit does not know.
constexpr const char* kSelectSecurity = "Select a Security level.";
constexpr const char* kSelectRings = "Select the number of Rings Before Answer.";
constexpr const char* kSelectPrinterBaud = "Select the printer Baud Rate.";
constexpr const char* kSelectPlcType =
    "The PLC type is not valid. Press PLC Comms to choose the PLC type.";

// A byte copy of `alm`, so that PLCComms can compare the points as arrays before and after the
// link dialogs.
std::array<uint8_t, kAlarmCount * kAlarmSize> PointBytes() {
  std::array<uint8_t, kAlarmCount * kAlarmSize> bytes;
  std::memcpy(bytes.data(), alm, bytes.size());
  return bytes;
}

}  // namespace

GeneralDialog::GeneralDialog(ui::Owner* parent) : EditorDialog(parent, GeneralTemplate()) {
  OnClicked(IDC_GEN_SHIFTS, [this] { Shifts(); });
  OnClicked(IDC_GEN_PLC_COMMS, [this] { PLCComms(); });
}

void GeneralDialog::SetupWindow() {
  // Each opening starts from the stored record and clears the points-rewritten mark.
  working_ = gen;
  pointsChanged_ = false;
  ShowRecord(gen);
}

void GeneralDialog::ShowRecord(const General& g) {
  SetText(IDC_GEN_SITE_NAME, TagForEdit(g.TagText()));
  SetText(IDC_GEN_TEMP_ACK, std::to_string(g.TempAckTime()));
  // Levels 0 to 2 map to three consecutive radio IDs; level 1 checks IDC_GEN_LEVEL1 + 1, and a
  // byte above 2 checks none.
  if (g.SecurityLevel() <= 2) Check(IDC_GEN_LEVEL1 + g.SecurityLevel());
  SetText(IDC_GEN_ACCESS_CODE, FromDtmfCode(g.AccessCodeText()));
  Check(g.CosHigh() != 0 ? IDC_GEN_BUSY_HIGH : IDC_GEN_BUSY_LOW);
  SetText(IDC_GEN_RADIO_WARMUP, std::to_string(MsFromTicks25(g.RadioWarmup())));
  for (const char* item : kRingItems) AddString(IDC_GEN_RINGS, item);
  SetSelIndex(IDC_GEN_RINGS, RingsIndex(g.Rings()));
  Check(IDC_GEN_DIAL_TONE, g.DialToneDetect() != 0);
  Check(IDC_GEN_TONE_DIALLING, g.ToneDialingDisabled() == 0);
  Check(IDC_GEN_PRINTER_ENABLE, g.PrinterEnabled() != 0);
  for (const char* item : kBaudItems) AddString(IDC_GEN_PRINTER_BAUD, item);
  // An out-of-range stored baud index shows no selection (-1) rather than a wrong rate.
  SetSelIndex(IDC_GEN_PRINTER_BAUD, g.PrinterBaud() < kBaudCount ? g.PrinterBaud() : -1);
  SetText(IDC_GEN_REMOTE_CODE, FromDtmfCode(g.RemoteControlCodeText()));
  SetText(IDC_GEN_TAP_PASSWORD, g.TapPasswordText().substr(0, kTapPasswordMax));
}

void GeneralDialog::ReadControls() {
  General& w = working_;
  w.SetTag(GetText(IDC_GEN_SITE_NAME));
  // Reads at most three characters and keeps the low byte, so "300" becomes 44 in the copy; OK
  // still refuses it through kTempAckTimeRule before the copy reaches `gen`.
  w.SetTempAckTime(static_cast<uint8_t>(LeadingNumber(GetText(IDC_GEN_TEMP_ACK), 3) & 0xFF));
  // With no level button checked, the stored level is left as it was.
  for (int level = 0; level < 3; ++level)
    if (IsChecked(IDC_GEN_LEVEL1 + level)) w.SetSecurityLevel(static_cast<uint8_t>(level));
  StoreCode7(w.AccessCode(), GetText(IDC_GEN_ACCESS_CODE));
  w.SetCosHigh(IsChecked(IDC_GEN_BUSY_HIGH) ? 1 : 0);
  w.SetRadioWarmup(Ticks25ms(LeadingNumber(GetText(IDC_GEN_RADIO_WARMUP), 6)));
  const int rings = GetSelIndex(IDC_GEN_RINGS);
  // A missing selection (-1) leaves the stored byte untouched, and the same holds for the baud
  // list below.
  if (rings >= 0) w.SetRings(RingsForIndex(rings));
  w.SetDialToneDetect(IsChecked(IDC_GEN_DIAL_TONE) ? 1 : 0);
  w.SetToneDialingDisabled(IsChecked(IDC_GEN_TONE_DIALLING) ? 0 : 1);
  w.SetPrinterEnabled(IsChecked(IDC_GEN_PRINTER_ENABLE) ? 1 : 0);
  StoreCode7(w.RemoteControlCode(), GetText(IDC_GEN_REMOTE_CODE));
  const int baud = GetSelIndex(IDC_GEN_PRINTER_BAUD);
  if (baud >= 0) w.SetPrinterBaud(static_cast<uint8_t>(baud));
  w.SetTapPassword(GetText(IDC_GEN_TAP_PASSWORD).substr(0, kTapPasswordMax));
}

bool GeneralDialog::CanClose() {
  ReadControls();
  // Raw byte comparison, so edits from any control and from the Shifts and PLC dialogs all count
  // as differences.
  const bool differs = working_.raw != gen.raw;

  // Cancel with differences: if the operator confirms, the dialog closes without copying
  // `working_` into `gen`.
  if (!ExitRequested() && differs) {
    if (!ConfirmDiscard("General", OnDiscard::SetDatabaseChanged)) return false;
    // The points were already rewritten for the new PLC link settings; keep the type (and a
    // slave's address) they were rewritten for, so that `gen` and `alm` still agree.
    if (pointsChanged_) {
      // Without this, `gen` would keep the old type while `alm` already holds addresses for the
      // new one.
      gen.SetPlcType(working_.PlcType());
      if (working_.PlcType() == kModiconSlave) gen.SetSlaveAddress(working_.SlaveAddress());
    }
    return true;
  }

  // Only success or failure matters here; the values themselves are read again by ReadControls.
  uint32_t value = 0;
  if (const char* m = CheckNumberField(GetText(IDC_GEN_TEMP_ACK), kTempAckTimeRule, &value))
    return Refuse(IDC_GEN_TEMP_ACK, m);
  if (const char* m = CheckCodeField(GetText(IDC_GEN_ACCESS_CODE), kAccessCodeRule))
    return Refuse(IDC_GEN_ACCESS_CODE, m);
  if (const char* m = CheckNumberField(GetText(IDC_GEN_RADIO_WARMUP), kRadioWarmupRule, &value))
    return Refuse(IDC_GEN_RADIO_WARMUP, m);
  if (const char* m = CheckCodeField(GetText(IDC_GEN_REMOTE_CODE), kRemoteCodeRule))
    return Refuse(IDC_GEN_REMOTE_CODE, m);

  const std::string tap = GetText(IDC_GEN_TAP_PASSWORD);
  // The prefix question is asked only for OK; answering No keeps the password and goes on with the
  // checks.
  if (ExitRequested() && tap.compare(0, 3, kTapPrefix) != 0) {
    // Yes goes back to the password; Escape backs out of the OK too.
    if (ui::MessageBox(this, kTapQuestion, "Warning", ui::Buttons::YesNo, ui::Icon::Question) !=
        ui::IDNO) {
      FocusField(IDC_GEN_TAP_PASSWORD);
      return false;
    }
  }
  if (tap.size() > kTapPasswordMax) return Refuse(IDC_GEN_TAP_PASSWORD, kTapTooLong);

  // Missing choices are refused only on OK; a missing choice leaves the stored byte as it was, and
  // that byte is never changed then.
  if (ExitRequested()) {
    if (working_.SecurityLevel() > 2) return Refuse(IDC_GEN_LEVEL1, kSelectSecurity, false);
    if (GetSelIndex(IDC_GEN_RINGS) < 0) return Refuse(IDC_GEN_RINGS, kSelectRings, false);
    if (GetSelIndex(IDC_GEN_PRINTER_BAUD) < 0)
      return Refuse(IDC_GEN_PRINTER_BAUD, kSelectPrinterBaud, false);
    if (!IsKnownPlcType(working_.PlcType()))
      return Refuse(IDC_GEN_PLC_COMMS, kSelectPlcType, false);
  }

  // The changed flag is raised only on a real difference; `gen` is overwritten either way.
  if (differs) DatabaseChanged = true;
  gen = working_;
  return true;
}

void GeneralDialog::Shifts() {
  ShiftDialog(this, &working_).Execute();
}

void GeneralDialog::PLCComms() {
  const auto before = PointBytes();
  // The loop runs again when a dialog changed the type. For example, from Modicon Master the
  // chooser picks Modicon Slave: the points are converted, and ModiconSlaveDialog opens next. It
  // ends once a dialog closes with the type unchanged.
  for (;;) {
    const uint8_t type = working_.PlcType();
    switch (type) {
      case kModiconMaster:
        ModiconMasterDialog(this, &working_).Execute();
        break;
      case kModiconSlave:
        ModiconSlaveDialog(this, &working_).Execute();
        break;
      case kSlc500Master:
      case kPlc5Master:
        ABMasterDialog(this, &working_, type).Execute();
        break;
      default:
        // A damaged type has no settings dialog: let the operator choose a valid one.
        ChangePLCDialog(this, &working_).Execute();
        break;
    }
    // Also ends after the chooser is cancelled on a damaged type, which leaves it unchanged.
    if (working_.PlcType() == type) break;
    // Converted for the new type before its settings dialog runs.
    ConvertType(working_.PlcType());
  }
  // Point changes take effect at once, so they count as unsaved changes straight away.
  if (PointBytes() != before) {
    // Remembered so that a confirmed Cancel still stores the type these points were rewritten for.
    pointsChanged_ = true;
    DatabaseChanged = true;
  }
}

void GeneralDialog::ConvertType(int newType) {
  ConvertPointAddresses(alm, newType);
}

}  // namespace kvr
