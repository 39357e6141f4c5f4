// The point editor's rules without a dialog: what the controls show, the type defaults, and the
// checks of OK in their order.
#include "points/point_form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "database/database.h"
#include "database/encoding.h"
#include "database/examples.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/types.h"
#include "points/point_table.h"
#include "resources/points_templates.h"

namespace kvr {
namespace {

class PointFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProcessState();
    CreateData{kModiconExample};
  }
  void TearDown() override { ResetProcessState(); }

  // A digital point at 00017 in group 3, as the editor would show and accept it.
  static Alarm DigitalPoint() {
    Alarm p{};
    p.SetTag("PUMP FAIL");
    p.SetType(kPointDigital);
    p.SetGroupMask(0x04);
    p.SetNode(7);
    ModiconRegister(p).SetType(0);
    PlcAddressBytes(p).SetElement(16);
    return p;
  }
};

TEST_F(PointFormTest, ShowsWhatTheEditorShows) {
  Alarm p = DigitalPoint();
  p.SetHighSetBinary(1);
  p.SetLatching(1);
  p.SetDtmfTag(ToDtmfCode("12*"));
  PointForm f = ShowPoint(p, 5, PointKind::Digital, kModiconMaster);
  EXPECT_EQ(f.name, "PUMP FAIL");
  EXPECT_EQ(f.node, "7");
  EXPECT_EQ(f.address, "00017");
  EXPECT_EQ(f.group, 2);
  EXPECT_TRUE(f.enabled);
  EXPECT_TRUE(f.latched);
  EXPECT_TRUE(f.alarmOnZero);  // HighSetBinary nonzero: "Zero"
  EXPECT_EQ(f.dtmfTag, "12*");

  f = ShowPoint(p, 1, PointKind::Internal, kModiconMaster);
  EXPECT_EQ(f.node, "Internal");
  EXPECT_EQ(f.address, "Internal");

  // A damaged tag filling all 8 bytes shows the 7 digits the edit holds, and OK takes them.
  std::memcpy(p.DtmfTag(), ToDtmfCode("1234567").c_str(), 7);
  p.DtmfTag()[7] = ToDtmfCode("8")[0];
  f = ShowPoint(p, 5, PointKind::Digital, kModiconMaster);
  EXPECT_EQ(f.dtmfTag, "1234567");
  Alarm stored = p;
  ASSERT_TRUE(CheckPoint(f, 5, PointKind::Digital, kModiconMaster, stored));
  EXPECT_EQ(ShowPoint(stored, 5, PointKind::Digital, kModiconMaster).dtmfTag, "1234567");

  // A mask of no group, or of several, shows group 1; group 8 is item 7.
  for (auto [mask, item] : {std::pair{0x00, 0}, {0x03, 0}, {0x80, 7}, {0x01, 0}}) {
    p.SetGroupMask(static_cast<uint8_t>(mask));
    EXPECT_EQ(ShowPoint(p, 5, PointKind::Digital, kModiconMaster).group, item) << mask;
  }
}

TEST_F(PointFormTest, TypeListAndKinds) {
  EXPECT_EQ(TypeItem(kPointCommWatch), 3);
  EXPECT_EQ(TypeItem(kPointUnused), -1);
  EXPECT_EQ(TypeForItem(3), kPointCommWatch);
  EXPECT_EQ(KindFor(0, kPointAnalog), PointKind::Internal);
  EXPECT_EQ(KindFor(2, kPointUnused), PointKind::Digital);
  EXPECT_EQ(KindFor(2, 7), PointKind::Digital);
  EXPECT_EQ(KindFor(9, kPointCommWatch), PointKind::CommWatch);
}

// The defaults of each type under each PLC family; name, tag, node and the rest of the address
// are kept.
TEST_F(PointFormTest, TypeDefaults) {
  struct Case {
    uint8_t type;
    int plcType;
    uint8_t registerByte;  // byte 40
    uint8_t fileLetter;    // byte 38 ('-' kept)
    uint16_t lowSet, highSet, lowReset, highReset;
    uint8_t scale[3];  // DecPerCount, 0 0 0 = kept
    uint8_t flags;
  } cases[] = {
      {kPointDigital, kModiconMaster, 1, '-', 0, 0, 0, 1, {0, 0, 0}, 0xEE},
      {kPointDigital, kModiconSlave, 0, '-', 0, 0, 0, 1, {0, 0, 0}, 0xEE},
      {kPointDigital, kSlc500Master, 10, 'B', 0, 0, 0, 1, {0, 0, 0}, 0xEE},
      {kPointAnalog, kModiconMaster, 3, '-', 1024, 3072, 1433, 2663, {0x02, 0x70, 0xF0}, 1},
      {kPointAnalog, kModiconSlave, 4, '-', 1024, 3072, 1433, 2663, {0x02, 0x70, 0xF0}, 1},
      {kPointAnalog, kPlc5Master, 11, 'N', 1024, 3072, 1433, 2663, {0x02, 0x70, 0xF0}, 1},
      {kPointTotalizer, kModiconMaster, 3, '-', 0, 0, 0, 1, {0x02, 0x70, 0xF0}, 0},
      {kPointCommWatch, kModiconMaster, 3, '-', 0, 1000, 0, 2663, {0x02, 0x02, 0x70}, 0},
      {kPointCommWatch, kModiconSlave, 4, '-', 0, 0, 0, 2663, {0x02, 0x02, 0x70}, 0},
      {kPointCommWatch, kSlc500Master, 11, 'N', 0, 1000, 0, 2663, {0x02, 0x02, 0x70}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type) + ", PLC type " + std::to_string(c.plcType));
    Alarm p{};
    p.raw.fill(0xEE);
    p.SetTag("KEEP ME");
    p.SetNode(9);
    const Alarm before = p;
    ApplyTypeDefaults(p, c.type, c.plcType);
    EXPECT_EQ(p.Latching(), 0);
    EXPECT_EQ(p.GroupMask(), 1);
    EXPECT_EQ(p.Off(), 1);
    EXPECT_EQ(p.RemoteControl(), 0);
    EXPECT_EQ(ModiconRegister(p).Type(), c.registerByte);
    if (IsAbPlcType(c.plcType)) {
      EXPECT_EQ(AbAddress(p).File(), c.registerByte) << "whole file";
    }
    EXPECT_EQ(PlcAddressBytes(p).Letter(), c.fileLetter == '-' ? 0xEE : c.fileLetter);
    EXPECT_EQ(p.LowSetBinary(), c.lowSet);
    EXPECT_EQ(p.HighSetBinary(), c.highSet);
    EXPECT_EQ(p.LowResetBinary(), c.lowReset);
    EXPECT_EQ(p.HighResetBinary(), c.highReset);
    if (c.scale[0] != 0) {
      for (int i = 0; i < 3; ++i) EXPECT_EQ(p.raw[Alarm::kDecPerCount + i], c.scale[i]);
      EXPECT_EQ(p.BinaryMax(), 4095);
      EXPECT_EQ(p.LowSetpoint(), 2500);
      EXPECT_EQ(p.HighSetpoint(), 7500);
      EXPECT_EQ(p.UnitType(), 0);
    } else {
      EXPECT_EQ(p.DecimalMax(), before.DecimalMax()) << "digital keeps the scaling";
      EXPECT_EQ(p.BinaryMax(), before.BinaryMax());
    }
    EXPECT_EQ(p.AnalogFlags(), c.flags);
    EXPECT_EQ(p.TagText(), before.TagText());
    EXPECT_EQ(p.DtmfTagText(), before.DtmfTagText());
    EXPECT_EQ(p.Node(), 9);
    EXPECT_EQ(PlcAddressBytes(p).Element(), PlcAddressBytes(before).Element());
    EXPECT_EQ(p.Type(), before.Type()) << "the caller sets the type";
  }
}

// Each refusal in the order of the checks, with the control it points at; the record is left
// exactly as it was.
TEST_F(PointFormTest, ChecksRunInOrderAndTheFirstFailureWins) {
  const Alarm stored = DigitalPoint();
  const PointForm good = ShowPoint(stored, 4, PointKind::Digital, kModiconMaster);
  struct Case {
    const char* what;
    void (*edit)(PointForm&);
    const char* message;
    PointControl control;
  } cases[] = {
      {"long name before bad address",
       [](PointForm& f) {
         f.name = std::string(17, 'X');
         f.address = "junk";
       },
       "Name is too long - Maximum length is 16 characters.", PointControl::Name},
      {"tag too long", [](PointForm& f) { f.dtmfTag = "12345678"; },
       "The DTMF Tag has too many digits - The maximum is 7 digits.", PointControl::DtmfTag},
      {"tag with a bad digit before a bad address",
       [](PointForm& f) {
         f.dtmfTag = "12E";
         f.address = "junk";
       },
       "The DTMF Tag contains an invalid digit.", PointControl::DtmfTag},
      {"address before node",
       [](PointForm& f) {
         f.address = "30001";
         f.node = "256";
       },
       "Incorrect register type for a Digital input.", PointControl::Address},
      {"node too large", [](PointForm& f) { f.node = "256"; },
       "The PLC Address is too large - The maximum is 255.", PointControl::Node},
      {"node not a number", [](PointForm& f) { f.node = "12a"; },
       "The PLC Address is not a valid number.", PointControl::Node},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PointForm f = good;
    c.edit(f);
    Alarm p = stored;
    const PointCheck r = CheckPoint(f, 4, PointKind::Digital, kModiconMaster, p);
    EXPECT_STREQ(r.message, c.message);
    EXPECT_EQ(r.control, c.control);
    EXPECT_EQ(p.raw, stored.raw);
  }
}

TEST_F(PointFormTest, OkStoresTheFields) {
  Alarm p = DigitalPoint();
  PointForm f = ShowPoint(p, 4, PointKind::Digital, kModiconMaster);
  f.name = "TANK HIGH";
  f.group = 7;
  f.enabled = false;
  f.latched = true;
  f.alarmOnZero = true;
  f.remoteControl = true;
  f.dtmfTag = "9#";
  f.address = "10001";
  f.node = "";
  ASSERT_TRUE(CheckPoint(f, 4, PointKind::Digital, kModiconMaster, p));
  EXPECT_EQ(p.TagText(), "TANK HIGH       ");
  EXPECT_EQ(p.GroupMask(), 0x80);
  EXPECT_EQ(p.Off(), 1);
  EXPECT_EQ(p.Latching(), 1);
  EXPECT_EQ(p.HighSetBinary(), 1);
  EXPECT_EQ(p.LowSetBinary(), 1);
  EXPECT_EQ(p.CountPerDec(), 0x010000);
  EXPECT_EQ(p.HighResetBinary(), 1);
  EXPECT_EQ(p.RemoteControl(), 1);
  EXPECT_EQ(FromDtmfCode(p.DtmfTagText()), "9#");
  EXPECT_EQ(ModiconRegister(p).Type(), 1);
  EXPECT_EQ(PlcAddressBytes(p).Element(), 0);
  EXPECT_EQ(p.Node(), 0) << "an empty node stores 0";
}

TEST_F(PointFormTest, CommWatchSetpointLimits) {
  const struct {
    const char* text;
    const char* message;
    uint16_t stored;
  } cases[] = {
      {"10000", nullptr, 10000},
      {"1", nullptr, 1},
      {"10001", "The Setpoint is too large - The maximum is 10,000.", 0},
      {"123456", "The Setpoint is too large - The maximum is 10,000.", 0},  // read as 12345
      {"0", "The Setpoint cannot be zero - The minimum is 1.", 0},
      {"", "The Setpoint cannot be zero - The minimum is 1.", 0},
      {"12a", "The Setpoint is not a valid number.", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Alarm p = DigitalPoint();
    p.SetType(kPointCommWatch);
    ModiconRegister(p).SetType(4);
    PointForm f = ShowPoint(p, 3, PointKind::CommWatch, kModiconMaster);
    f.setpoint = c.text;
    const PointCheck r = CheckPoint(f, 3, PointKind::CommWatch, kModiconMaster, p);
    if (c.message == nullptr) {
      ASSERT_TRUE(r) << r.message;
      EXPECT_EQ(p.HighSetBinary(), c.stored);
    } else {
      EXPECT_STREQ(r.message, c.message);
      EXPECT_EQ(r.control, PointControl::Setpoint);
    }
  }
}

// Internal points take only the name, the enable flag, the alarm state, the group and the tag.
TEST_F(PointFormTest, InternalPointsIgnoreAddressAndNode) {
  Alarm p = alm[0];
  const Alarm before = p;
  PointForm f = ShowPoint(p, 0, PointKind::Internal, kModiconMaster);
  f.address = "junk";
  f.node = "999";
  f.remoteControl = true;
  f.group = 2;
  ASSERT_TRUE(CheckPoint(f, 0, PointKind::Internal, kModiconMaster, p));
  EXPECT_EQ(p.GroupMask(), 0x04);
  EXPECT_EQ(p.Node(), before.Node());
  EXPECT_EQ(p.RemoteControl(), before.RemoteControl());
  for (std::size_t i = Alarm::kPlcAddress; i < Alarm::kPlcAddress + Alarm::kPlcAddressSize; ++i)
    EXPECT_EQ(p.raw[i], before.raw[i]);
}

// SLC-500 I/O addresses refuse remote control, and the refusal points at the check box.
TEST_F(PointFormTest, RemoteControlRefusalPointsAtTheCheckBox) {
  Alarm p = DigitalPoint();
  PointForm f = ShowPoint(p, 6, PointKind::Digital, kSlc500Master);
  f.address = "I:1/3";
  f.remoteControl = true;
  const PointCheck r = CheckPoint(f, 6, PointKind::Digital, kSlc500Master, p);
  EXPECT_STREQ(r.message, "Remote Control not allowed with type I or O.");
  EXPECT_EQ(r.control, PointControl::RemoteControl);
}

TEST_F(PointFormTest, TotalizerStoresDecimalsAndUnits) {
  Alarm p = DigitalPoint();
  p.SetType(kPointTotalizer);
  ModiconRegister(p).SetType(4);
  PointForm f = ShowPoint(p, 3, PointKind::Totalizer, kModiconMaster);
  f.address = "40010";
  f.decimals = 2;
  f.units = {5, 8, 3};
  f.dtmfTag = "not checked on a totalizer";
  ASSERT_TRUE(CheckPoint(f, 3, PointKind::Totalizer, kModiconMaster, p));
  EXPECT_EQ(p.AnalogFlags(), 2);
  EXPECT_EQ(UnitsOf(p), (SpokenUnits{5, 8, 3}));
  f.decimals = -1;  // a damaged flag byte showed no choice
  EXPECT_STREQ(CheckPoint(f, 3, PointKind::Totalizer, kModiconMaster, p).message,
               "Select the Decimal Place.");
}

// The table of what each point kind holds covers every sheet column and every control a refusal
// can be about exactly once, in field order; and it says what the editors have.
TEST_F(PointFormTest, FieldTableCoversEveryColumnAndCheckOnce) {
  for (int i = 0; i < kPointFieldCount; ++i)
    EXPECT_EQ(static_cast<int>(kPointFields[i].field), i) << "row " << i;
  for (const char* column : kPointColumns) {
    int rows = 0;
    for (const PointFieldRow& row : kPointFields)
      for (const char* c : row.columns) rows += c != nullptr && std::string(c) == column;
    EXPECT_EQ(rows, 1) << column;
  }
  for (int control = 0; control < kPointControlCount; ++control) {
    int rows = 0;
    for (const PointFieldRow& row : kPointFields)
      rows += row.checked && static_cast<int>(row.control) == control;
    EXPECT_EQ(rows, 1) << "control " << control;
  }

  EXPECT_TRUE(HasField(PointField::AlarmWhen, PointKind::Digital, 2));
  EXPECT_FALSE(HasField(PointField::AlarmWhen, PointKind::Analog, 2));
  EXPECT_FALSE(HasField(PointField::RemoteControl, PointKind::Internal, 0));
  EXPECT_FALSE(HasField(PointField::DtmfTag, PointKind::Totalizer, 5));
  EXPECT_TRUE(HasField(PointField::DtmfTag, PointKind::Internal, 1));
  EXPECT_TRUE(FieldReadOnly(PointField::Address, kModiconSlave));
  EXPECT_FALSE(FieldReadOnly(PointField::Address, kModiconMaster));
  EXPECT_FALSE(FieldReadOnly(PointField::Name, kModiconSlave));
}

// What counts as an editor control: what the user types into, picks from, ticks or presses.
// Labels, group boxes, pictures and progress bars only show.
bool IsInput(ui::ControlKind kind) {
  switch (kind) {
    case ui::ControlKind::Edit:
    case ui::ControlKind::MultiEdit:
    case ui::ControlKind::Button:
    case ui::ControlKind::DefButton:
    case ui::ControlKind::CheckBox:
    case ui::ControlKind::RadioButton:
    case ui::ControlKind::DropDownList:
    case ui::ControlKind::ComboBox:
    case ui::ControlKind::ListBox:
      return true;
    case ui::ControlKind::Static:
    case ui::ControlKind::GroupBox:
    case ui::ControlKind::ProgressBar:
    case ui::ControlKind::Icon:
      break;
  }
  return false;
}

// The point editors' controls that edit no field of the point.
struct NoField {
  int id;
  const char* why;
};
constexpr NoField kNoField[] = {
    {ui::IDOK, "runs the checks of the whole point and stores it"},
    {ui::IDCANCEL, "closes the editor without storing"},
};

bool HasNoField(int id) {
  for (const NoField& n : kNoField)
    if (n.id == id) return true;
  return false;
}

struct PointEditor {
  PointKind kind;
  const ui::DialogTemplate& tpl;
  std::size_t index;  // a point this editor opens for
};
std::vector<PointEditor> PointEditors() {
  return {{PointKind::Digital, resources::DigitalTemplate(), 2},
          {PointKind::Analog, resources::AnalogTemplate(), 2},
          {PointKind::Totalizer, resources::TotalTemplate(), 2},
          {PointKind::CommWatch, resources::CommWatchTemplate(), 2},
          {PointKind::Internal, resources::InternalTemplate(), 0}};
}

// The field table as a copy that a test may spoil.
using FieldTable = std::array<PointFieldRow, kPointFieldCount>;
FieldTable TheTable() {
  FieldTable table;
  std::copy(std::begin(kPointFields), std::end(kPointFields), table.begin());
  return table;
}

// Where the field table and the template of the editor of `kind` disagree, one line each: an
// input control that no row names (and that is not in kNoField), one that several rows name, a
// control a row names that the template lacks or that belongs to a field the editor does not
// have, and a field the editor holds that none of its controls shows.
std::vector<std::string> Mismatches(const ui::DialogTemplate& tpl, PointKind kind,
                                    std::size_t index, const FieldTable& table = TheTable()) {
  const unsigned bit = 1u << static_cast<unsigned>(kind);
  std::vector<std::string> problems;
  std::map<int, int> rowsNaming;
  for (const PointFieldRow& row : table) {
    const std::string field = "field " + std::to_string(static_cast<int>(row.field));
    bool shown = false;
    for (const FieldControl& c : row.controls) {
      if (c.id == 0 || (c.kinds & bit) == 0) continue;
      shown = true;
      ++rowsNaming[c.id];
      if (tpl.Find(c.id) == nullptr)
        problems.push_back(field + " names control " + std::to_string(c.id) +
                           ", which the template lacks");
      if ((row.kinds & bit) == 0)
        problems.push_back(field + " has control " + std::to_string(c.id) +
                           " in an editor without the field");
      if (HasNoField(c.id))
        problems.push_back(field + " names control " + std::to_string(c.id) +
                           ", which edits no field");
    }
    // The point number is the caption; the internal points' type is fixed.
    const bool shownElsewhere = row.field == PointField::Number ||
                                (row.field == PointField::Type && kind == PointKind::Internal);
    const bool held = (row.kinds & bit) != 0 && !(row.plcOnly && index < 2);
    if (held && !shown && !shownElsewhere)
      problems.push_back(field + " has no control in the editor");
  }
  for (const auto& [id, rows] : rowsNaming)
    if (rows > 1)
      problems.push_back("control " + std::to_string(id) + " is named by " + std::to_string(rows) +
                         " rows");
  for (const ui::ControlSpec& c : tpl.controls)
    if (IsInput(c.kind) && !HasNoField(c.id) && rowsNaming.count(c.id) == 0)
      problems.push_back("control " + std::to_string(c.id) + " \"" + c.text +
                         "\" belongs to no field");
  return problems;
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

// Every input control of every point editor belongs to exactly one row of the field table (or
// is one of the few that edit no field), and every control a row names is in its editors'
// templates: a control added to a template, or a field added to the table, must be classified.
TEST(PointFieldControls, EveryEditorControlBelongsToOneField) {
  for (const PointEditor& e : PointEditors())
    EXPECT_EQ(Lines(Mismatches(e.tpl, e.kind, e.index)), "") << e.tpl.caption;
  for (const NoField& n : kNoField) {
    bool used = false;
    for (const PointEditor& e : PointEditors()) used = used || e.tpl.Find(n.id) != nullptr;
    EXPECT_TRUE(used) << "control " << n.id << " (" << n.why << ") is in no point editor";
  }

  EXPECT_EQ(FieldControls(PointField::AlarmState, PointKind::Internal),
            (std::vector<int>{resources::IDC_PT_MOMENTARY, resources::IDC_PT_LATCHED}));
  EXPECT_EQ(FieldControls(PointField::Units, PointKind::Totalizer),
            (std::vector<int>{resources::IDC_PT_TOTAL_UNITS, resources::IDC_PT_UNITS_LINE}));
  EXPECT_TRUE(FieldControls(PointField::RemoteControl, PointKind::CommWatch).empty());
  EXPECT_EQ(FocusControl(PointControl::Group), resources::IDC_PT_GROUP);
  EXPECT_EQ(FocusControl(PointControl::RemoteControl), resources::IDC_PT_REMOTE);
}

// The check above finds what an unclassified control, a lost control or a careless row would
// break.
TEST(PointFieldControls, MismatchesAreFound) {
  auto control = [](int id, ui::ControlKind kind, const char* text) {
    ui::ControlSpec c;
    c.id = id;
    c.kind = kind;
    c.text = text;
    return c;
  };
  ui::DialogTemplate added = resources::DigitalTemplate();
  added.controls.push_back(control(320, ui::ControlKind::CheckBox, "Audible"));
  EXPECT_EQ(Lines(Mismatches(added, PointKind::Digital, 2)),
            "control 320 \"Audible\" belongs to no field\n");
  // A label only shows.
  ui::DialogTemplate label = resources::CommWatchTemplate();
  label.controls.push_back(control(360, ui::ControlKind::Static, "seconds"));
  EXPECT_EQ(Lines(Mismatches(label, PointKind::CommWatch, 2)), "");

  ui::DialogTemplate lost = resources::DigitalTemplate();
  std::erase_if(lost.controls,
                [](const ui::ControlSpec& c) { return c.id == resources::IDC_PT_ONE; });
  EXPECT_EQ(Lines(Mismatches(lost, PointKind::Digital, 2)),
            "field 7 names control 204, which the template lacks\n");

  const auto row = [](FieldTable& table, PointField field) -> PointFieldRow& {
    return table[static_cast<int>(field)];
  };
  FieldTable dropped = TheTable();
  row(dropped, PointField::AlarmState).controls[1] = {};
  EXPECT_EQ(Lines(Mismatches(resources::AnalogTemplate(), PointKind::Analog, 2, dropped)),
            "control 202 \"Latched\" belongs to no field\n");

  FieldTable twice = TheTable();
  row(twice, PointField::Enabled).controls[1] = {resources::IDC_PT_NAME, 1u};
  EXPECT_EQ(Lines(Mismatches(resources::DigitalTemplate(), PointKind::Digital, 2, twice)),
            "control 400 is named by 2 rows\n");

  FieldTable unshown = TheTable();
  row(unshown, PointField::Setpoint).controls[0] = {};
  row(unshown, PointField::Decimals).controls[0].kinds |= 1u << 3;  // the comm watch editor
  EXPECT_EQ(Lines(Mismatches(resources::CommWatchTemplate(), PointKind::CommWatch, 2, unshown)),
            "field 11 has no control in the editor\n"
            "field 12 names control 603, which the template lacks\n"
            "field 12 has control 603 in an editor without the field\n"
            "control 404 \"\" belongs to no field\n");
}

}  // namespace
}  // namespace kvr
