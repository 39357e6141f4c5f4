// The six New Database kinds: the key bytes of every record they write.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "database/database.h"
#include "database/encoding.h"
#include "database/examples.h"
#include "test_util.h"

namespace kvr {
namespace {

using test::DatabaseTest;

// One row per kind: the PLC type and slave address its General record must hold, whether it is an
// example kind, which fills in codes and sample points, and whether points use Modicon registers.
struct KindCase {
  int kind;
  uint8_t plcType;
  uint8_t slaveAddress;
  bool example;
  bool modicon;
};

// The Modicon kinds expect slave address 0, the SLC-500 kinds 2 and the PLC-5 kinds 4.
const KindCase kKinds[] = {
    {kSlc500Example, kSlc500Master, 2, true, false},
    {kPlc5Example, kPlc5Master, 4, true, false},
    {kPlc5Blank, kPlc5Master, 4, false, false},
    {kSlc500Blank, kSlc500Master, 2, false, false},
    {kModiconExample, kModiconMaster, 0, true, true},
    {kModiconBlank, kModiconMaster, 0, false, true},
};

// A point's blank tag, numbered from 1 and space-padded to 16 bytes: index 6 gives "POINT NO. 7"
// (11 characters) plus 5 spaces.
std::string PointName(std::size_t index) {
  std::string name = "POINT NO. " + std::to_string(index + 1);
  return name + std::string(16 - name.size(), ' ');
}

TEST_F(DatabaseTest, EveryKindWritesItsGeneralRecord) {
  for (const auto& k : kKinds) {
    SCOPED_TRACE(k.kind);
    // Flags are reset and DatabaseChanged cleared before each kind, so the check below shows that
    // generation does not mark the database as changed.
    ResetProcessState();
    DatabaseChanged = false;
    CreateData generate(k.kind);
    EXPECT_FALSE(DatabaseChanged);
    EXPECT_EQ(gen.TagText(), "DADE RARUV 1    ");
    EXPECT_EQ(gen.PlcType(), k.plcType);
    EXPECT_EQ(gen.SlaveAddress(), k.slaveAddress);
    EXPECT_EQ(gen.ShiftChangeCodeText(), k.example ? "572" : "");
    EXPECT_EQ(gen.AccessCodeText(), k.example ? "916" : "");
    EXPECT_EQ(gen.TapPasswordText(), k.example ? "VS4" : "");
    EXPECT_EQ(gen.RemoteControlCodeText(), "");
    // Offset and value pairs of the General record that every kind writes alike.
    const uint8_t fixed[][2] = {{25, 0}, {26, 100}, {41, 0},    {42, 10}, {43, 0}, {44, 2},
                                {45, 1}, {46, 1},   {47, 1},    {56, 5},  {57, 5}, {58, 4},
                                {59, 0}, {60, 15},  {61, 0x63}, {62, 0},  {63, 10}};
    for (const auto& [offset, value] : fixed) EXPECT_EQ(gen.raw[offset], value) << int{offset};
    // Six digits then two NUL bytes; the literal's own terminator lies past the eight compared
    // bytes.
    EXPECT_EQ(std::memcmp(&gen.raw[48], "529361\0\0", 8), 0);
    const uint8_t shifts[12] = {0x3F, 0x07, 0, 0x1F, 0x19, 0, 0x60, 0, 0, 0x60, 0, 0};
    EXPECT_EQ(std::memcmp(&gen.raw[64], shifts, 12), 0);
  }
}

TEST_F(DatabaseTest, EveryKindWritesAllPointsSwitchedOffInGroupOne) {
  for (const auto& k : kKinds) {
    SCOPED_TRACE(k.kind);
    CreateData generate(k.kind);
    for (std::size_t i = 0; i < kAlarmCount; ++i) {
      const Alarm& a = alm[i];
      ASSERT_EQ(a.Off(), 1) << i;
      ASSERT_EQ(a.GroupMask(), 1) << i;
      ASSERT_EQ(a.Node(), 1) << i;
      ASSERT_EQ(PlcAddressBytes(a).Element(), i) << i;
      // In example kinds indices 4 and 5 carry the calibrated high reset 2663; every other point
      // keeps 1, the value ClearDatabase writes.
      ASSERT_EQ(a.HighResetBinary(), (k.example && (i == 4 || i == 5)) ? 2663 : 1) << i;
      if (k.modicon) {
        ASSERT_EQ(PlcAddressBytes(a).Letter(), 0) << i;
        // Those two Modicon points use register type 3, all others type 0, and none has an address
        // letter.
        ASSERT_EQ(ModiconRegister(a).Type(), (k.example && (i == 4 || i == 5)) ? 3 : 0) << i;
      }
    }
    EXPECT_EQ(alm[0].TagText(), "POWER SUPPLY    ");
    EXPECT_EQ(alm[1].TagText(), "PLC COMMS       ");
    EXPECT_EQ(alm[1].DtmfTagText(), "882");  // the unit's own points are named in every kind
    EXPECT_EQ(alm[109].TagText(), PointName(109));
    EXPECT_EQ(alm[6].TagText(), PointName(6));
    // Blank kinds make every point from index 2 a digital point with a numbered name, no DTMF tag
    // and Reserved33 at 1.
    if (!k.example) {
      for (std::size_t i = 2; i < kAlarmCount; ++i) {
        ASSERT_EQ(alm[i].TagText(), PointName(i));
        ASSERT_EQ(alm[i].DtmfTagText(), "");
        ASSERT_EQ(alm[i].Reserved33(), 1);
        ASSERT_EQ(alm[i].Type(), kPointDigital);
      }
    }
  }
}

TEST_F(DatabaseTest, ExamplePointsCarryTheirAddressesAndCalibration) {
  CreateData generate(kPlc5Example);
  // Point 3, B10:2/0, and point 6, N11:5, as stored.
  const uint8_t point3[8] = {'B', 0, 10, 0, 2, 0, 0, 0};
  // The letter is followed by the file and the element, two bytes each with the high byte first:
  // {0, 11} is file 11 and {0, 5} is element 5.
  const uint8_t point6[8] = {'N', 0, 11, 0, 5, 0, 0, 0};
  EXPECT_EQ(std::memcmp(&alm[2].raw[38], point3, 8), 0);
  EXPECT_EQ(std::memcmp(&alm[5].raw[38], point6, 8), 0);
  EXPECT_EQ(alm[2].TagText(), "LOW INLET PRESS ");
  EXPECT_EQ(alm[3].TagText(), "HI LEVEL TANK 3 ");
  EXPECT_EQ(alm[5].TagText(), "RECYCLE OIL TEMP");
  // DTMF tags: "88" and the point number, zeros stored as ':'.
  EXPECT_EQ(alm[9].DtmfTagText(), "881:");
  EXPECT_EQ(alm[99].DtmfTagText(), "881::");
  EXPECT_EQ(alm[109].DtmfTagText(), "8811:");
  EXPECT_EQ(alm[2].Reserved33(), 0);

  // Built from a zeroed record with only these fields set, so the whole-record comparison also
  // proves the generator wrote nothing else.
  Alarm expected{};
  expected.raw.fill(0);
  expected.SetTag("COOLING H2O FLOW");
  expected.SetDtmfTag("885");
  expected.SetGroupMask(1);
  expected.SetLowSetBinary(1024);
  expected.SetHighSetBinary(3072);
  expected.SetOff(1);
  expected.SetType(kPointAnalog);
  expected.SetNode(1);
  PlcAddressBytes(expected).SetLetter('N');
  AbAddress(expected).SetFile(11);
  PlcAddressBytes(expected).SetElement(4);
  expected.SetDecimalMax(9999);
  expected.SetLowResetBinary(1433);
  expected.raw[52] = 0x02;
  expected.raw[53] = 0x70;
  expected.raw[54] = 0xF0;
  expected.SetHighResetBinary(2663);
  expected.SetBinaryMax(4095);
  expected.SetLowSetpoint(2500);
  expected.SetHighSetpoint(7500);
  expected.SetAnalogFlags(1);
  EXPECT_EQ(alm[4].raw, expected.raw);

  CreateData modicon(kModiconExample);
  EXPECT_EQ(ModiconRegister(alm[4]).Type(), 3);  // input register 30005
  // The register type shares its byte with the low half of the AB file number, so File() reads the
  // same 3.
  EXPECT_EQ(AbAddress(alm[4]).File(), 3);
  EXPECT_EQ(ModiconRegister(alm[0]).Type(), 0);  // coil 00001
}

TEST_F(DatabaseTest, ExampleDirectoriesAndGroups) {
  CreateData generate(kSlc500Example);
  const char* texts[6] = {
      "P5553817W5Q274V&P5553829W5Q385V&RQ916V&",
      "RW3Q274V&RV&P5553817W5Q274V&P5553829W5Q385V&RQ916V&",
      "RW3Q274V&RV&",
      "P5553817W5Q274V&P5553829V&",
      "P5553817W5Q274V&P5553829W5Q385V&RQ916V&",
      "RW3Q274V&RV&P5553817W5Q274V&P5553829W5Q385V&RQ916V&",
  };
  for (std::size_t n = 0; n < kDirectoryCount; ++n) {
    Directory expected{};
    expected.raw.fill(0);
    // Copied without a terminator; the rest of each directory record must stay zero.
    std::memcpy(expected.raw.data(), texts[n], std::strlen(texts[n]));
    EXPECT_EQ(dir[n].raw, expected.raw) << n;
  }
  const char* names[8] = {"PLANT ELECTRICAL", "PLANT MECHANICAL", "PLANT SECURITY  ",
                          "MAINTENANCE     ", "INSTRUMENTATION ", "PRODUCTION      ",
                          "UNUSED          ", "UNUSED          "};
  for (std::size_t n = 0; n < kGroupCount; ++n) {
    const Group& g = group[n];
    EXPECT_EQ(g.TagText(), names[n]);
    const std::string number = std::to_string(n + 1);
    // Both codes are a shared example prefix plus the group number from 1, passed through
    // ToDtmfCode.
    EXPECT_EQ(g.AckCodeText(), ToDtmfCode(std::string(kExampleAckPrefix) + number));
    EXPECT_EQ(g.InterrogateCodeText(), ToDtmfCode(std::string(kExampleInterrogatePrefix) + number));
    EXPECT_NE(g.AckCodeText(), g.InterrogateCodeText());
    const uint8_t bytes[10] = {0, 3, 5, 10, 0, 2, 4, 3, 0, 1};  // offsets 32..41
    EXPECT_EQ(std::memcmp(&g.raw[32], bytes, 10), 0) << n;
  }

  // Blank kinds keep cleared directories and groups.
  CreateData blank(kSlc500Blank);
  // Blank kinds keep the form ClearDatabase writes: '&' then zeros, a blank tag and 5 short
  // cycles.
  EXPECT_EQ(dir[0].raw[0], '&');
  EXPECT_EQ(dir[0].raw[1], 0);
  EXPECT_EQ(group[0].TagText(), std::string(16, ' '));
  EXPECT_EQ(group[0].ShortCycles(), 5);
  EXPECT_EQ(group[0].AckCodeText(), "");
}

TEST_F(DatabaseTest, GenerationStartsFromScratchEachTime) {
  CreateData first(kModiconExample);
  const auto image = GetImage();
  // Seed 9 fills the whole image with random bytes; the second generation must give back exactly
  // the first.
  SetImage(test::RandomImage(9).data());
  CreateData second(kModiconExample);
  EXPECT_EQ(GetImage(), image);
  // An unknown kind only clears.
  CreateData unknown(42);
  const auto cleared = GetImage();
  ClearDatabase();
  EXPECT_EQ(cleared, GetImage());
}

}  // namespace
}  // namespace kvr
