// Command letters and texts, the DTMF digit code and the editors' input checks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "database/encoding.h"

namespace kvr {
namespace {

// Each command letter with its bracketed text, leading blank included; a blank stands for itself.
TEST(CommandTextTest, EveryLetterAndTextConvertBothWays) {
  const std::pair<char, const char*> table[] = {
      {'P', " [DIAL]"},     {'W', " [WAIT]"},   {'Q', " [DTMF]"},   {'N', " [ALERT]"},
      {'X', " [AUTO ACK]"}, {'M', " [ANSWER]"}, {'V', " [VOICE]"},  {'S', " [SIGNAL]"},
      {'R', " [RADIO]"},    {'Z', " [PATCH]"},  {'G', " [VOICE+]"}, {'L', " [VOICE-]"},
      {'T', " [2 TONE]"},   {'F', " [5 TONE]"}, {'H', " [TAP]"},    {' ', " "},
  };
  for (const auto& [letter, text] : table) {
    EXPECT_EQ(ShrinkCommand(text), letter) << text;
    // Pre-filled so that a call that writes nothing would show up.
    char buffer[kCommandTextMax + 1] = "unchanged";
    ExpandCommand(letter, buffer);
    EXPECT_STREQ(buffer, text);
  }
}

TEST(CommandTextTest, NearMissesAndLettersWithoutText) {
  // ShrinkCommand accepts only a text exactly as listed and returns 0 for anything else.
  EXPECT_EQ(ShrinkCommand("[DIAL]"), 0);   // the leading blank is part of the text
  EXPECT_EQ(ShrinkCommand(" [dial]"), 0);  // case matters
  EXPECT_EQ(ShrinkCommand(" [DIAL] "), 0);
  EXPECT_EQ(ShrinkCommand(""), 0);
  for (char letter : {'U', '\0', 'A', '&'}) {
    char buffer[kCommandTextMax + 1] = "unchanged";
    // Letters without a text leave the buffer as it was.
    ExpandCommand(letter, buffer);
    EXPECT_STREQ(buffer, "unchanged") << int{letter};
  }
  // 'U' counts as a command letter even though it has no text.
  EXPECT_TRUE(IsCommandLetter('U'));
  EXPECT_FALSE(IsCommandLetter(' '));
  EXPECT_FALSE(IsCommandLetter('&'));
  EXPECT_FALSE(IsCommandLetter('\0'));
}

TEST(DtmfCodeTest, ConvertsEachCharacterOnce) {
  struct Case {
    const char* typed;
    const char* stored;
    const char* shown;
  };
  // Coding maps '#' to '<', '0' to ':', '*' to ';' and A-D in either case to '=', '>', '?', '0';
  // showing maps back with A-D in upper case, so a typed '?' comes back as 'C'.
  const Case cases[] = {
      {"2#0d*", "2<:0;", "2#0D*"},
      {"0123456789", ":123456789", "0123456789"},
      {"ABCDabcd", "=>?0=>?0", "ABCDABCD"},
      {"1!2", "1!2", "1!2"},
      {"E?x", "E?x", "ECx"},  // other characters pass unchanged going in
      {"", "", ""},
  };
  for (const auto& c : cases) {
    char buffer[32];
    std::strcpy(buffer, c.typed);
    // Both in-place conversions return the text's length, and the string forms give the same
    // results.
    EXPECT_EQ(ASCII2DTMF(buffer), static_cast<int>(std::strlen(c.typed)));
    EXPECT_STREQ(buffer, c.stored) << c.typed;
    EXPECT_EQ(DTMF2ASCII(buffer), static_cast<int>(std::strlen(c.typed)));
    EXPECT_STREQ(buffer, c.shown) << c.typed;
    EXPECT_EQ(ToDtmfCode(c.typed), c.stored);
    EXPECT_EQ(FromDtmfCode(c.stored), c.shown);
  }
}

// Each flag is true when the text fails that check.
TEST(InputCheckTest, ChecksReturnTrueForInvalidText) {
  struct Case {
    const char* text;
    bool dtmf, number, phone, floating;
  };
  const Case cases[] = {
      {"", false, false, false, false},
      {"0123456789", false, false, false, false},
      {"12AB!", false, true, true, true},
      {"abcd*#", false, true, true, true},
      {"E", true, true, true, true},
      {"*#!", false, true, false, true},
      {"-12.5", true, true, true, false},
      {"+1.2.3", true, true, true, false},  // periods are not counted
      {"1-2", true, true, false, true},     // the phone check drops the dash
      {"1,2", true, true, true, true},
      {" ", true, true, false, true},
  };
  for (const auto& c : cases) {
    char buffer[32];
    // CheckPhone drops dashes and blanks before judging, which is why "1-2" and " " pass it, and
    // it needs a writable copy.
    std::strcpy(buffer, c.text);
    EXPECT_EQ(CheckDTMF(c.text), c.dtmf) << "CheckDTMF " << c.text;
    EXPECT_EQ(CheckNumber(c.text), c.number) << "CheckNumber " << c.text;
    EXPECT_EQ(CheckPhone(buffer), c.phone) << "CheckPhone " << c.text;
    EXPECT_EQ(CheckFloat(c.text), c.floating) << "CheckFloat " << c.text;
  }
  // A sign is allowed only in front, so "1-2" fails CheckFloat while "-12.5" passes.
  EXPECT_TRUE(CheckFloat("1-2"));  // a sign only in front
}

TEST(InputCheckTest, CheckPhoneShortensTheCallersText) {
  // Dashes and blanks are removed in place; a comma is kept.
  const std::pair<const char*, const char*> cases[] = {
      {"555-38 17", "5553817"}, {"  --  ", ""}, {"1 - - 2", "12"}, {"-9", "9"}, {"5,5", "5,5"},
  };
  for (const auto& [in, out] : cases) {
    char buffer[32];
    std::strcpy(buffer, in);
    CheckPhone(buffer);
    EXPECT_STREQ(buffer, out) << in;
  }
  char number[] = "555-38 17";
  // Shortened to "5553817", the number passes.
  EXPECT_FALSE(CheckPhone(number));
}

}  // namespace
}  // namespace kvr
