/*
 * Maps a stored Alarm record to what a point editor shows and back, and holds the table that says
 * which editor kind has each field and which controls show it. ShowPoint fills a PointForm from a
 * record. CheckPoint writes the form's values into a working copy in a fixed order, refuses at the
 * first failing check and copies the result back only when every check passes. ApplyTypeDefaults
 * resets a record for a new type before its form is shown. KindFor and HasField together decide
 * which table rows apply to a point: indices 0 and 1 are internal and lack every PLC-only field.
 */
#include "points/point_form.h"

#include <initializer_list>
#include <string_view>

#include "database/database.h"
#include "database/edit_fields.h"
#include "database/encoding.h"
#include "database/field_text.h"
#include "database/plc_address.h"
#include "resources/points_templates.h"

namespace kvr {

using namespace resources;

// Indexed by the decimals item that AnalogFlags stores, so item 2 shows as "XXX.YY", two digits
// after the point.
const char* const kDecimalNames[kDecimalItems] = {"XXXXX.", "XXXX.Y", "XXX.YY", "XX.YYY", "X.YYYY"};

namespace {

// Its figure must agree with kNameChars (16), the limit CheckPoint actually tests.
constexpr const char* kNameTooLong = "Name is too long - Maximum length is 16 characters.";

// Item of the group list for a stored mask: the single set bit; 0 counts as group 1, several bits
// as item 0.
int GroupItem(uint8_t mask) {
  // Trace: mask 4 equals 1 << 2, so the list shows item 2; mask 6 equals no single bit and falls
  // through to 0.
  for (int i = 0; i < 8; ++i)
    if (mask == (1u << i)) return i;
  return 0;
}

}  // namespace

namespace {
// Sets bit (1 << PointKind) for each listed kind, e.g. {Digital, Totalizer} gives 1 | 4 = 5; being
// constexpr, the field table is built at compile time.
constexpr unsigned Kinds(std::initializer_list<PointKind> kinds) {
  unsigned bits = 0;
  for (PointKind k : kinds) bits |= 1u << static_cast<unsigned>(k);
  return bits;
}
// Bits 0 through 4, the value 31.
constexpr unsigned kEveryKind = Kinds({PointKind::Digital, PointKind::Analog, PointKind::Totalizer,
                                       PointKind::CommWatch, PointKind::Internal});
// Clears one kind's bit from kEveryKind: kAllBut(Internal) is 31 & ~16 = 15.
constexpr unsigned kAllBut(PointKind k) {
  return kEveryKind & ~(1u << static_cast<unsigned>(k));
}
}  // namespace

// The controls are those of the templates in resources/points_templates.cpp.
const PointFieldRow kPointFields[kPointFieldCount] = {
    {PointField::Number, {"point"}, kEveryKind, false, false, false, PointControl::Name, {}},
    {PointField::Name,
     {"name"},
     kEveryKind,
     false,
     false,
     true,
     PointControl::Name,
     {{IDC_PT_NAME, kEveryKind}}},
    {PointField::Enabled,
     {"enabled"},
     kEveryKind,
     false,
     false,
     false,
     PointControl::Name,
     {{IDC_PT_ENABLED, kEveryKind}}},
    {PointField::Type,
     {"type"},
     kEveryKind,
     false,
     false,
     false,
     PointControl::Name,
     {{IDC_PT_TYPE, kAllBut(PointKind::Internal)}}},
    {PointField::Group,
     {"group"},
     kEveryKind,
     false,
     false,
     true,
     PointControl::Group,
     {{IDC_PT_GROUP, kEveryKind}}},
    {PointField::DtmfTag,
     {"dtmf_tag"},
     kAllBut(PointKind::Totalizer),
     false,
     false,
     true,
     PointControl::DtmfTag,
     {{IDC_PT_DTMF_TAG, kAllBut(PointKind::Totalizer)}}},
    {PointField::AlarmState,
     {"alarm_state"},
     kAllBut(PointKind::Totalizer),
     false,
     false,
     false,
     PointControl::Name,
     {{IDC_PT_MOMENTARY, kAllBut(PointKind::Totalizer)},
      {IDC_PT_LATCHED, kAllBut(PointKind::Totalizer)}}},
    {PointField::AlarmWhen,
     {"alarm_when"},
     Kinds({PointKind::Digital}),
     true,
     false,
     false,
     PointControl::Name,
     {{IDC_PT_ZERO, Kinds({PointKind::Digital})}, {IDC_PT_ONE, Kinds({PointKind::Digital})}}},
    // The internal points have no remote control, so their editor has no check box for it.
    {PointField::RemoteControl,
     {"remote_control"},
     kAllBut(PointKind::CommWatch),
     true,
     false,
     true,
     PointControl::RemoteControl,
     {{IDC_PT_REMOTE, Kinds({PointKind::Digital, PointKind::Analog, PointKind::Totalizer})}}},
    {PointField::Node,
     {"node"},
     kEveryKind,
     true,
     true,
     true,
     PointControl::Node,
     {{IDC_PT_NODE, kEveryKind}}},
    {PointField::Address,
     {"address"},
     kEveryKind,
     true,
     true,
     true,
     PointControl::Address,
     {{IDC_PT_ADDRESS, kEveryKind}}},
    {PointField::Setpoint,
     {"setpoint"},
     Kinds({PointKind::CommWatch}),
     false,
     false,
     true,
     PointControl::Setpoint,
     {{IDC_PT_SETPOINT, Kinds({PointKind::CommWatch})}}},
    {PointField::Decimals,
     {"decimals"},
     Kinds({PointKind::Totalizer}),
     false,
     false,
     true,
     PointControl::Decimals,
     {{IDC_PT_DECIMALS, Kinds({PointKind::Totalizer})}}},
    // Each editor has a button of its own that opens the units chooser.
    {PointField::Units,
     {"units"},
     Kinds({PointKind::Analog, PointKind::Totalizer}),
     false,
     false,
     false,
     PointControl::Name,
     {{IDC_PT_ANALOG_UNITS, Kinds({PointKind::Analog})},
      {IDC_PT_TOTAL_UNITS, Kinds({PointKind::Totalizer})},
      {IDC_PT_UNITS_LINE, Kinds({PointKind::Analog, PointKind::Totalizer})}}},
    // The calibration is checked by its own dialog (CheckError), not by CheckPoint; the editor
    // shows its setpoints in a line.
    {PointField::Calibration,
     {"binary_min", "binary_max", "signed", "decimal_min", "decimal_max", "low_setpoint",
      "high_setpoint", "hysteresis"},
     Kinds({PointKind::Analog}),
     false,
     false,
     false,
     PointControl::Name,
     {{IDC_PT_CALIBRATE, Kinds({PointKind::Analog})},
      {IDC_PT_SETPOINT_LINE, Kinds({PointKind::Analog})}}},
};

// Indexes the table by the enum's value, so the rows must stay in PointField order or every lookup
// returns another field's row.
const PointFieldRow& FieldRow(PointField field) {
  return kPointFields[static_cast<int>(field)];
}

// The plcOnly test comes first, so Node is absent for index 0 even though its kinds hold every
// kind; otherwise the kind's bit decides, e.g. DtmfTag is absent for a totalizer.
bool HasField(PointField field, PointKind kind, std::size_t index) {
  const PointFieldRow& row = FieldRow(field);
  if (row.plcOnly && index < 2) return false;
  return (row.kinds & (1u << static_cast<unsigned>(kind))) != 0;
}

// Only the Modicon Slave type makes anything read-only, and only rows marked readOnlyOnSlave (Node
// and Address here).
bool FieldReadOnly(PointField field, int plcType) {
  return plcType == kModiconSlave && FieldRow(field).readOnlyOnSlave;
}

// Slots with id 0 are skipped; for Units under the analog editor this yields IDC_PT_ANALOG_UNITS
// then IDC_PT_UNITS_LINE.
std::vector<int> FieldControls(PointField field, PointKind kind) {
  std::vector<int> ids;
  for (const FieldControl& c : FieldRow(field).controls)
    if (c.id != 0 && (c.kinds & (1u << static_cast<unsigned>(kind))) != 0) ids.push_back(c.id);
  return ids;
}

// Only checked rows count, so the Number row, which also names PointControl::Name but has no
// control, is passed over and Name yields IDC_PT_NAME; Address yields IDC_PT_ADDRESS.
int FocusControl(PointControl control) {
  for (const PointFieldRow& row : kPointFields)
    if (row.checked && row.control == control) return row.controls[0].id;
  return IDC_PT_NAME;  // not reached: every control a refusal names has a row
}

// The index test comes first, so points 0 and 1 ignore whatever type they store.
PointKind KindFor(std::size_t index, uint8_t type) {
  if (index < 2) return PointKind::Internal;
  switch (type) {
    case kPointAnalog:
      return PointKind::Analog;
    case kPointTotalizer:
      return PointKind::Totalizer;
    case kPointCommWatch:
      return PointKind::CommWatch;
    default:
      return PointKind::Digital;
  }
}

// The digital, analog and totalizer type values are returned unchanged as their list items; comm
// watch is moved to item 3.
int TypeItem(uint8_t type) {
  switch (type) {
    case kPointDigital:
    case kPointAnalog:
    case kPointTotalizer:
      return type;
    case kPointCommWatch:
      return 3;
    default:
      return -1;
  }
}

// Internal has no entry in the type list, so it leaves the switch and gets kInternalTypeName.
const char* KindName(PointKind kind) {
  switch (kind) {
    case PointKind::Digital:
      return kPointTypeNames[0];
    case PointKind::Analog:
      return kPointTypeNames[1];
    case PointKind::Totalizer:
      return kPointTypeNames[2];
    case PointKind::CommWatch:
      return kPointTypeNames[3];
    case PointKind::Internal:
      break;
  }
  return kInternalTypeName;
}

// Internal points never show the unused name; a PLC point whose type has no list item shows it,
// instead of the name of the digital editor it opens in.
const char* TypeText(std::size_t index, uint8_t type) {
  if (index >= 2 && TypeItem(type) < 0) return kUnusedTypeName;
  return KindName(KindFor(index, type));
}

// No range check: item 2 gives 2, item 3 gives kPointCommWatch.
uint8_t TypeForItem(int item) {
  return item == 3 ? uint8_t{kPointCommWatch} : static_cast<uint8_t>(item);
}

// Every form field is filled whatever the kind, which lets RowOf and ImportRow use one form for
// all columns.
PointForm ShowPoint(const Alarm& p, std::size_t index, PointKind kind, int plcType) {
  PointForm f;
  // Internal points have no PLC node or register, so a fixed word is shown rather than the stored
  // bytes.
  if (index < 2) {
    f.node = "Internal";
    f.address = "Internal";
  } else {
    f.node = std::to_string(p.Node());
    f.address = PlcAddressForEditor(p, index, plcType);
  }
  f.group = GroupItem(p.GroupMask());
  // AnalogFlags outside 0..4 shows as -1, no item picked, which CheckPoint refuses for a totalizer
  // until one is chosen.
  f.decimals = p.AnalogFlags() < kDecimalItems ? p.AnalogFlags() : -1;
  // Off is stored inverted: 0 means enabled.
  f.enabled = p.Off() == 0;
  f.name = TagForEdit(p.TagText());
  // A damaged tag may fill all 8 bytes; the edit holds 7 digits, so only those are shown.
  f.dtmfTag = FromDtmfCode(p.DtmfTagText().substr(0, kDtmfTagChars));
  f.latched = p.Latching() != 0;
  // HighSetBinary serves both as the digital alarm level (CheckPoint stores 1 for zero) and as the
  // comm watch setpoint two lines down; each editor shows only its own one.
  f.alarmOnZero = p.HighSetBinary() != 0;
  f.remoteControl = p.RemoteControl() != 0;
  f.setpoint = std::to_string(p.HighSetBinary());
  f.units = UnitsOf(p);
  (void)kind;  // every editor shows the same values; each shows only its own controls
  return f;
}

// A new point starts disabled (Off 1), momentary, without remote control and in group 1 (mask 1,
// item 0).
void ApplyTypeDefaults(Alarm& p, uint8_t type, int plcType) {
  const bool slave = IsSlavePlcType(plcType);
  p.SetLatching(0);
  p.SetGroupMask(1);
  p.SetOff(1);
  p.SetRemoteControl(0);

  if (type == kPointDigital) {
    p.SetLowSetBinary(0);
    p.SetHighSetBinary(0);
    // Under a slave PLC type the default register kind is coil, otherwise input status; the word
    // branch below picks holding or input register the same way.
    WriteDefaultAddress(p, false, plcType, slave ? kCoil : kInputStatus);
    p.SetLowResetBinary(0);
    // The same reset values CheckPoint writes for a digital point's alarm level.
    p.SetHighResetBinary(1);
    return;
  }

  // Analog, totalizer and comm watch read a word register or an N file.
  WriteDefaultAddress(p, true, plcType, slave ? kHoldingRegister : kInputRegister);
  p.SetBinaryMin(0);
  p.SetDecimalMin(0);
  p.SetUnitMultiplier(0);
  p.SetUnitType(0);
  p.SetUnitRate(0);
  // These word defaults are set for every non-digital type; the analog case then calls
  // SetDefaultAnalogCalibration after them.
  p.SetBinaryMax(4095);
  p.SetLowSetpoint(2500);
  p.SetHighSetpoint(7500);
  switch (type) {
    case kPointAnalog:
      SetDefaultAnalogCalibration(p);
      break;
    default: {
      // Totalizer and comm watch differ only in these values.
      struct CountDefaults {
        uint16_t highSet;
        uint16_t decimalMax;
        int32_t scale;
        uint16_t highReset;
      };
      // For comm watch highSet is the setpoint: under a slave it starts at 0, which CheckPoint
      // refuses (minimum 1) until one is typed; other PLC types start at 1000.
      const CountDefaults d = type == kPointTotalizer
                                  ? CountDefaults{0, 9999, 0x0270F0, 1}
                                  : CountDefaults{static_cast<uint16_t>(slave ? 0 : 1000), 9990,
                                                  0x020270, 2663};  // comm watch
      p.SetLowSetBinary(0);
      p.SetHighSetBinary(d.highSet);
      p.SetDecimalMax(d.decimalMax);
      p.SetLowResetBinary(0);
      p.SetDecPerCount(d.scale);
      p.SetHighResetBinary(d.highReset);
      // Flags 0 is decimals item 0, "XXXXX.", for the totalizer.
      p.SetAnalogFlags(0);
      break;
    }
  }
}

// Values land in the copy as they pass, so later steps see earlier ones: ParsePlcAddress gets the
// form's remote-control choice from w, not the record's stored flag.
PointCheck CheckPoint(const PointForm& f, std::size_t index, PointKind kind, int plcType,
                      Alarm& point) {
  auto has = [&](PointField field) { return HasField(field, kind, index); };
  Alarm w = point;  // stored into only when every check has passed
  auto refuse = [](const char* message, PointControl control) {
    return PointCheck{message, control};
  };

  // Only the length is checked; the characters are not.
  if (f.name.size() > kNameChars) return refuse(kNameTooLong, PointControl::Name);
  w.SetTag(f.name);
  bool analogChanged = false;
  if (has(PointField::Calibration)) {
    // Both pointers must be set; otherwise the stored calibration is kept and analogChanged stays
    // false, while the units are stored either way.
    if (f.analog && f.analogSnapshot) analogChanged = CommitAnalog(*f.analog, *f.analogSnapshot, w);
    SetUnits(w, f.units);
  }
  if (has(PointField::AlarmWhen)) {
    w.SetCountPerDec(0x010000);  // 1.0 in 16.16 fixed point
    w.SetLowResetBinary(0);
    w.SetHighResetBinary(1);
    // Both set levels get the same value: "zero" stores 1 in each, "one" stores 0, matching
    // ShowPoint's HighSetBinary != 0 test.
    const uint16_t level = f.alarmOnZero ? 1 : 0;
    w.SetHighSetBinary(level);
    w.SetLowSetBinary(level);
  }
  w.SetOff(f.enabled ? 0 : 1);
  if (has(PointField::AlarmState)) w.SetLatching(f.latched ? 1 : 0);
  if (has(PointField::RemoteControl)) w.SetRemoteControl(f.remoteControl ? 1 : 0);

  if (has(PointField::Setpoint)) {
    // Cut to kSetpointChars (5) as the edit box holds no more, so "123456" is checked as "12345".
    const std::string_view text = std::string_view(f.setpoint).substr(0, kSetpointChars);
    if (!IsNumber(text))
      return refuse("The Setpoint is not a valid number.", PointControl::Setpoint);
    const uint32_t value = LeadingNumber(text);
    // Accepted values are 1 to 10000, which fit the 16-bit field.
    if (value > 10000)
      return refuse("The Setpoint is too large - The maximum is 10,000.", PointControl::Setpoint);
    if (value == 0)
      return refuse("The Setpoint cannot be zero - The minimum is 1.", PointControl::Setpoint);
    w.SetHighSetBinary(static_cast<uint16_t>(value));
  }

  // A group outside 0..7, such as -1, stores group 1's bit instead of refusing; item 3 stores mask
  // 8.
  w.SetGroupMask(static_cast<uint8_t>(1u << (f.group >= 0 && f.group < 8 ? f.group : 0)));

  if (has(PointField::Decimals)) {
    // The -1 ShowPoint gives for damaged flags is refused here, with the focus on the decimals
    // list.
    if (f.decimals < 0 || f.decimals >= kDecimalItems)
      return refuse("Select the Decimal Place.", PointControl::Decimals);
    w.SetAnalogFlags(static_cast<uint8_t>(f.decimals));
    SetUnits(w, f.units);
  }
  if (has(PointField::DtmfTag)) {
    // Length is tested before the digits, so an eight-digit tag gets the length message even if a
    // digit is also invalid.
    if (f.dtmfTag.size() > kDtmfTagChars)
      return refuse("The DTMF Tag has too many digits - The maximum is 7 digits.",
                    PointControl::DtmfTag);
    if (!IsDtmf(f.dtmfTag))
      return refuse("The DTMF Tag contains an invalid digit.", PointControl::DtmfTag);
    StoreCode7(w.DtmfTag(), f.dtmfTag);
  }

  // The node is read under the Address field too; both are plcOnly, so internal points skip both.
  // A refusal that the address parser puts on remote control focuses that check box.
  if (has(PointField::Address)) {
    const AddressResult a =
        ParsePlcAddress(f.address, w.Type(), w.RemoteControl() != 0, plcType, w);
    if (!a)
      return refuse(a.message, a.focus == AddressFocus::RemoteControl ? PointControl::RemoteControl
                                                                      : PointControl::Address);
    uint8_t node = 0;
    if (const char* m = ParseNode(f.node, &node)) return refuse(m, PointControl::Node);
    w.SetNode(node);
  }

  // The caller's record is written only here, after every check.
  point = w;
  PointCheck passed;
  passed.analogChanged = analogChanged;
  return passed;
}

}  // namespace kvr
