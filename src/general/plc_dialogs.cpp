/*
 * Edits the PLC link part of a General working copy, one settings dialog per PLC type plus a type
 * chooser. PlcSettingsDialog shows framing, baud and the fields its Kind uses, and on OK builds a
 * validated copy before writing it back. Accepting the slave settings, and choosing a new type,
 * also change `alm` directly. "Change PLC Type" runs the chooser. A new type closes the settings
 * dialog, and the caller then opens the one for that type.
 */
#include "general/plc_dialogs.h"

#include <string>

#include "database/database.h"
#include "database/examples.h"
#include "database/field_text.h"
#include "general/general_rules.h"
#include "platform/ui/services.h"
#include "resources/general_templates.h"

namespace kvr {

using namespace resources;

namespace {

// Lists that a damaged record can leave without a selection; OK then asks for a choice
// instead of storing a value the unit does not know.
constexpr const char* kSelectBaud = "Select the PLC Baud Rate.";
constexpr const char* kSelectRetries = "Select the number of Poll Retries.";

constexpr const char* kChangeTypeQuestion =
    "Changing the PLC type will change the PLC address settings - Continue?";
constexpr const char* kSelectType = "Select a PLC type.";

}  // namespace

PlcSettingsDialog::PlcSettingsDialog(ui::Owner* parent, General* working,
                                     const ui::DialogTemplate& tpl, Kind kind)
    : EditorDialog(parent, tpl), working_(working), kind_(kind) {
  OnClicked(IDC_PLC_CHANGE_TYPE, [this] { ChangePLC(); });
}

void PlcSettingsDialog::SetupWindow() {
  // Cleared so that a reused dialog validates normally again.
  typeChanged_ = false;
  const General& w = *working_;

  // Decodes the stored framing byte into stop bits, parity and a data-bits list index.
  const Framing f = ShowFraming(w.PlcFraming());
  Check(f.twoStopBits ? IDC_PLC_STOP2 : IDC_PLC_STOP1);
  Check(f.parity == Parity::None  ? IDC_PLC_PARITY_NONE
        : f.parity == Parity::Odd ? IDC_PLC_PARITY_ODD
                                  : IDC_PLC_PARITY_EVEN);
  for (const char* item : kDataBitsItems) AddString(IDC_PLC_BITS, item);
  SetSelIndex(IDC_PLC_BITS, f.bitsIndex);
  for (const char* item : kBaudItems) AddString(IDC_PLC_BAUD, item);
  // An out-of-range stored baud shows no selection, which OK later refuses.
  SetSelIndex(IDC_PLC_BAUD, w.PlcBaud() < kBaudCount ? w.PlcBaud() : -1);

  // The slave shows only its address; the master kinds show retries and poll timing instead.
  if (kind_ != Kind::ModiconSlave) {
    for (const char* item : kRetriesItems) AddString(IDC_PLC_RETRIES, item);
    SetSelIndex(IDC_PLC_RETRIES, RetriesIndex(w.Retries()));
    SetText(IDC_PLC_POLL_INTERVAL, std::to_string(MsFromTicks25(w.PollInterval())));
    SetText(IDC_PLC_POLL_TIMEOUT, std::to_string(MsFromTicks25(w.PollTimeout())));
  } else {
    SetText(IDC_PLC_SLAVE_ADDRESS, std::to_string(w.SlaveAddress()));
  }
  if (kind_ == Kind::ABMaster) Check(w.BccCheck() != 0 ? IDC_PLC_BCC : IDC_PLC_CRC);
}

bool PlcSettingsDialog::CanClose() {
  // Cancel stores nothing; after a type change the chooser has already stored the new type, and
  // nothing on this dialog applies to it.
  if (!ExitRequested() || typeChanged_) return true;

  // Work on a copy so that a refused OK followed by Cancel leaves the settings as they were.
  General next = *working_;
  Framing f;
  // Two stop bits whenever the one-stop button is not checked.
  f.twoStopBits = !IsChecked(IDC_PLC_STOP1);
  // Even parity is the fallback when neither None nor Odd is checked.
  f.parity = IsChecked(IDC_PLC_PARITY_NONE)  ? Parity::None
             : IsChecked(IDC_PLC_PARITY_ODD) ? Parity::Odd
                                             : Parity::Even;
  const int bits = GetSelIndex(IDC_PLC_BITS);
  // With no data-bits selection, the stored low two bits are reused so that StoreFraming writes
  // them back unchanged.
  f.bitsIndex = bits >= 0 ? bits : (next.PlcFraming() & 0x03);
  next.SetPlcFraming(StoreFraming(next.PlcFraming(), f));
  const int baud = GetSelIndex(IDC_PLC_BAUD);
  // Stored only when selected; a missing baud is refused further on for both kinds.
  if (baud >= 0) next.SetPlcBaud(static_cast<uint8_t>(baud));

  if (kind_ != Kind::ModiconSlave) {
    const int retries = GetSelIndex(IDC_PLC_RETRIES);
    if (retries >= 0) next.SetRetries(RetriesForIndex(retries));

    uint32_t interval = 0;
    if (const char* m =
            CheckNumberField(GetText(IDC_PLC_POLL_INTERVAL), kPollIntervalRule, &interval))
      return Refuse(IDC_PLC_POLL_INTERVAL, m);
    // Only reached with a value that passed the range check.
    next.SetPollInterval(Ticks25ms(interval));

    // The two timeout rules share the same limits and differ only in their messages.
    const NumberRule& timeoutRule =
        kind_ == Kind::ABMaster ? kABPollTimeoutRule : kModiconPollTimeoutRule;
    uint32_t timeout = 0;
    if (const char* m = CheckNumberField(GetText(IDC_PLC_POLL_TIMEOUT), timeoutRule, &timeout))
      return Refuse(IDC_PLC_POLL_TIMEOUT, m);
    next.SetPollTimeout(Ticks25ms(timeout));

    // The lists are checked after the number fields, so a number error is reported first.
    if (baud < 0) return Refuse(IDC_PLC_BAUD, kSelectBaud, false);
    if (retries < 0) return Refuse(IDC_PLC_RETRIES, kSelectRetries, false);
    // The BCC flag is set to 1 whenever CRC is not checked.
    if (kind_ == Kind::ABMaster) next.SetBccCheck(IsChecked(IDC_PLC_CRC) ? 0 : 1);
    *working_ = next;
    return true;
  }

  // Slave path: the address is validated before anything is stored.
  uint32_t address = 0;
  if (const char* m = CheckNumberField(GetText(IDC_PLC_SLAVE_ADDRESS), kSlaveAddressRule, &address))
    return Refuse(IDC_PLC_SLAVE_ADDRESS, m);
  if (baud < 0) return Refuse(IDC_PLC_BAUD, kSelectBaud, false);
  // The rule caps the address at 255, so the byte cast keeps it whole.
  next.SetSlaveAddress(static_cast<uint8_t>(address));
  *working_ = next;

  // As a slave the unit answers at its own address and serves coils and holding registers only.
  for (Alarm& a : alm) {
    // `alm` is written directly, not the working copy; GeneralDialog::PLCComms notices this by
    // comparing point bytes.
    a.SetNode(static_cast<uint8_t>(address));
    const ModiconRegister r(a);
    // The conversions run in sequence on each point.
    if (r.Type() == kInputStatus) r.SetType(kCoil);
    if (r.Type() == kInputRegister) r.SetType(kHoldingRegister);
  }
  return true;
}

void PlcSettingsDialog::ChangePLC() {
  const uint8_t before = working_->PlcType();
  ChangePLCDialog(this, working_).Execute();
  // A cancelled chooser, or one where the same type was picked, leaves this dialog open.
  if (working_->PlcType() != before) {
    typeChanged_ = true;
    // The close query then returns true at once because typeChanged_ is set, so this dialog's
    // fields are dropped.
    CloseWindow(ui::IDOK);
  }
}

ModiconMasterDialog::ModiconMasterDialog(ui::Owner* parent, General* working)
    : PlcSettingsDialog(parent, working, ModiconMasterTemplate(), Kind::ModiconMaster) {}

ModiconSlaveDialog::ModiconSlaveDialog(ui::Owner* parent, General* working)
    : PlcSettingsDialog(parent, working, ModiconSlaveTemplate(), Kind::ModiconSlave) {}

ABMasterDialog::ABMasterDialog(ui::Owner* parent, General* working, int plcType)
    : PlcSettingsDialog(parent, working, ABMasterTemplate(), Kind::ABMaster) {
  SetCaption(plcType == kSlc500Master ? "AB SLC-500 MASTER" : "AB PLC-5 MASTER");
}

ChangePLCDialog::ChangePLCDialog(ui::Owner* parent, General* working)
    : EditorDialog(parent, ChangePLCTemplate()), working_(working) {}

void ChangePLCDialog::SetupWindow() {
  // The radio button for the current type is checked; the chooser starts from it.
  switch (working_->PlcType()) {
    case kModiconMaster:
      Check(IDC_CHG_MODICON_MASTER);
      break;
    case kModiconSlave:
      Check(IDC_CHG_MODICON_SLAVE);
      break;
    case kSlc500Master:
      Check(IDC_CHG_SLC500);
      break;
    case kPlc5Master:
      Check(IDC_CHG_PLC5);
      break;
    default:
      break;  // a damaged type: nothing checked until the operator chooses
  }
}

bool ChangePLCDialog::CanClose() {
  if (!ExitRequested()) return true;
  int chosen = -1;
  // Each checked button overrides the ones tested before it, so the last checked one wins.
  if (IsChecked(IDC_CHG_MODICON_MASTER)) chosen = kModiconMaster;
  if (IsChecked(IDC_CHG_MODICON_SLAVE)) chosen = kModiconSlave;
  if (IsChecked(IDC_CHG_SLC500)) chosen = kSlc500Master;
  if (IsChecked(IDC_CHG_PLC5)) chosen = kPlc5Master;
  // The focus goes to the first type button, with nothing to select.
  if (chosen < 0) return Refuse(IDC_CHG_MODICON_MASTER, kSelectType, false);
  // Choosing the current type accepts without a prompt and leaves the points alone.
  if (chosen == working_->PlcType()) return true;
  // Yes rewrites (or, for the AB types, erases) the points: No is the default.
  if (ui::MessageBox(this, kChangeTypeQuestion, "Warning", ui::Buttons::YesNo,
                     ui::Icon::Exclamation, ui::DefaultButton::Second) != ui::IDYES)
    return false;

  // Stored before the points are rewritten; Modicon Master needs no further step and falls to the
  // default case.
  working_->SetPlcType(static_cast<uint8_t>(chosen));
  switch (chosen) {
    case kModiconSlave:
      // Each point is served at a register of its own.
      working_->SetSlaveAddress(1);
      // Point i gets element i, so point 5 is served at element 5.
      for (std::size_t i = 0; i < kAlarmCount; ++i)
        PlcAddressBytes(alm[i]).SetElement(static_cast<uint16_t>(i));
      break;
    case kPlc5Master:
      // Each AB type gets its own blank, kPlc5Blank here and kSlc500Blank below.
      CreateData{kPlc5Blank};
      break;
    case kSlc500Master:
      CreateData{kSlc500Blank};
      break;
    default:
      break;
  }
  return true;
}

}  // namespace kvr
