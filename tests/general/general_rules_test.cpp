#include "general/general_rules.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace kvr
