// The point editor's rules without a dialog: what the controls show, the type defaults, and the
// checks of OK in their order.
#include "points/point_form.h"

#include <gtest/gtest.h>

#include <cstring>

#include "database/database.h"
#include "database/encoding.h"
#include "database/examples.h"
#include "points/point_table.h"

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

}  // namespace
}  // namespace kvr
