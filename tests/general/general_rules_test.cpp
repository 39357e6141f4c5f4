#include "general/general_rules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "database/encoding.h"
#include "database/records.h"

namespace kvr {
namespace {

TEST(GeneralRules, LeadingNumberReadsOnlyTheLeadingDigitsAndNeverOverflows) {
  EXPECT_EQ(LeadingNumber("1000", 3), 100u);
  EXPECT_EQ(LeadingNumber("12x4"), 12u);
  EXPECT_EQ(LeadingNumber("x12"), 0u);
  EXPECT_EQ(LeadingNumber(""), 0u);
  EXPECT_EQ(LeadingNumber("4294967295"), 4294967295u);
  EXPECT_EQ(LeadingNumber(std::string(400, '9')), 4294967295u);
}

TEST(GeneralRules, NumberFieldReadsItsFirstCharactersOnly) {
  uint32_t v = 0;
  EXPECT_EQ(CheckNumberField("1000", kTempAckTimeRule, &v), nullptr);
  EXPECT_EQ(v, 100u);
  EXPECT_EQ(CheckNumberField("100abc", kTempAckTimeRule, &v), nullptr);  // "100"
  EXPECT_STREQ(CheckNumberField("1a", kTempAckTimeRule, &v), kTempAckTimeRule.notNumber);
  EXPECT_STREQ(CheckNumberField(std::string(30, '9'), kPollIntervalRule, &v),
               kPollIntervalRule.tooLarge);
}

TEST(GeneralRules, CodeFieldRejectsEmbeddedNul) {
  EXPECT_EQ(CheckCodeField("*#ABCD", {7, "many", "bad"}), nullptr);
  EXPECT_STREQ(CheckCodeField(std::string("1\0E", 3), {7, "many", "bad"}), "bad");
}

TEST(GeneralRules, StoreCode7KeepsTheEighthByte) {
  char field[8] = {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'y'};
  StoreCode7(field, "1#");
  EXPECT_EQ(std::string(field, 8), std::string("1<\0\0\0\0\0y", 8));
}

// A damaged file may fill all eight bytes of a code. Seven digits typed over it are what every
// view and the unit then read, not the typed seven and the file's eighth.
TEST(GeneralRules, StoreCode7EndsASevenDigitCode) {
  General g{};
  std::memset(g.AccessCode(), '9', kCodeLength);
  ASSERT_EQ(FromDtmfCode(g.AccessCodeText()), "99999999");
  StoreCode7(g.AccessCode(), "1234567");
  EXPECT_EQ(FromDtmfCode(g.AccessCodeText()), "1234567");
  EXPECT_EQ(g.AccessCode()[7], '\0');
  StoreCode7(g.AccessCode(), "12345678");  // more than the field holds: the first seven
  EXPECT_EQ(FromDtmfCode(g.AccessCodeText()), "1234567");
}

TEST(GeneralRules, StoredByteConversionsRoundTrip) {
  for (int i = 0; i < 9; ++i) EXPECT_EQ(RingsIndex(RingsForIndex(i)), i);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(RetriesIndex(RetriesForIndex(i)), i);
  for (int h = 0; h < 24; ++h) EXPECT_EQ(ShiftHourIndex(DecimalToBcd(h)), h);
  EXPECT_EQ(ShiftHourIndex(0x24), -1);
  EXPECT_EQ(ShiftHourIndex(0x1F), -1);  // 1 x 10 + 15
  EXPECT_EQ(ShiftMinuteIndex(0x59), 3);
  EXPECT_EQ(ShiftMinuteIndex(0x60), -1);
  EXPECT_EQ(RingsIndex(9), -1);
  EXPECT_EQ(RetriesIndex(4), -1);
}

// The rewrite of every point for a new PLC type: word points and digital points each get the
// type's default register or file (a Modicon one keeps no file letter); unused and damaged types
// are left alone.
TEST(GeneralRules, ConvertPointAddressesRewritesByPointType) {
  struct Case {
    uint8_t pointType;
    int newType;
    uint8_t letter, fileHigh, fileLow;  // bytes 38..40 afterwards
  };
  constexpr uint8_t kStale = 0x77;
  const Case cases[] = {
      {kPointAnalog, kModiconMaster, 0, kStale, 3},
      {kPointTotalizer, kModiconSlave, 0, kStale, 3},
      {kPointCommWatch, kSlc500Master, 'N', 0, 11},
      {kPointAnalog, kPlc5Master, 'N', 0, 11},
      {kPointDigital, kModiconMaster, 0, kStale, 0},
      // The whole file number: B10, not a file made of a stale high byte and 10.
      {kPointDigital, kSlc500Master, 'B', 0, 10},
      {kPointDigital, kPlc5Master, 'B', 0, 10},
      {kPointUnused, kPlc5Master, kStale, kStale, kStale},
      {7, kModiconMaster, kStale, kStale, kStale},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "point type " << int{c.pointType} << ", PLC type " << c.newType);
    Alarm points[2]{};
    for (Alarm& a : points) {
      a.raw.fill(kStale);
      a.SetType(c.pointType);
    }
    const Alarm before = points[0];
    ConvertPointAddresses(points, c.newType);
    for (const Alarm& a : points) {
      EXPECT_EQ(a.raw[38], c.letter);
      EXPECT_EQ(a.raw[39], c.fileHigh);
      EXPECT_EQ(a.raw[40], c.fileLow);
      for (std::size_t i = 0; i < kAlarmSize; ++i)
        if (i < 38 || i > 40) EXPECT_EQ(a.raw[i], before.raw[i]) << "byte " << i;
    }
  }
}

}  // namespace
}  // namespace kvr
