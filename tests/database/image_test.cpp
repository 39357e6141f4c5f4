// The image layout, byte swapping, tag padding, default repairs and clearing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "database/database.h"
#include "test_util.h"

namespace kvr {
namespace {

using test::DatabaseTest;

// The image is the six 256-byte directories at 0, the eight 64-byte groups at 1536, the 110
// 80-byte points at 2048 and the 112-byte General record at 10848, ending at byte 10959.
TEST_F(DatabaseTest, ImageIsTheFourRecordSetsInOrder) {
  const auto image = test::RandomImage(1);
  SetImage(image.data());
  EXPECT_EQ(dir[0].raw[0], image[0]);
  EXPECT_EQ(dir[5].raw[255], image[1535]);
  EXPECT_EQ(group[0].raw[0], image[1536]);
  EXPECT_EQ(group[7].raw[63], image[2047]);
  EXPECT_EQ(alm[0].raw[0], image[2048]);
  EXPECT_EQ(alm[109].raw[79], image[10847]);
  EXPECT_EQ(gen.raw[0], image[10848]);
  EXPECT_EQ(gen.raw[111], image[10959]);
  EXPECT_EQ(GetImage(), image);
  // Checked at compile time, so a change to a record size fails the build before any test runs.
  static_assert(sizeof(alm) == 8800 && sizeof(dir) == 1536 && sizeof(group) == 512);
}

TEST_F(DatabaseTest, SwapBytesExchangesNineFieldsAndLeavesDecimalMin) {
  const auto image = test::RandomImage(2);
  SetImage(image.data());
  SwapBytes();
  const auto swapped = GetImage();
  for (std::size_t p = 0; p < kAlarmCount; ++p) {
    const std::size_t base = kAlarmImageOffset + p * kAlarmSize;
    for (std::size_t i = 0; i < kAlarmSize; ++i) {
      // Offsets of the first byte of each of the nine swapped two-byte fields within a point; the
      // field at 55 starts on an odd offset.
      const bool first = i == 26 || i == 28 || i == 46 || i == 48 || i == 50 || i == 55 ||
                         i == 62 || i == 64 || i == 66;
      const bool second = i == 27 || i == 29 || i == 47 || i == 49 || i == 51 || i == 56 ||
                          i == 63 || i == 65 || i == 67;
      // A first byte must hold its partner from i + 1, a second byte the one from i - 1, and every
      // other byte stays put.
      const std::size_t from = first ? base + i + 1 : second ? base + i - 1 : base + i;
      ASSERT_EQ(swapped[base + i], image[from]) << "point " << p << " offset " << i;
    }
  }
  // Outside the points nothing moves; a second swap restores everything.
  EXPECT_TRUE(std::equal(image.begin(), image.begin() + kAlarmImageOffset, swapped.begin()));
  EXPECT_TRUE(std::equal(image.begin() + kGeneralImageOffset, image.end(),
                         swapped.begin() + kGeneralImageOffset));
  SwapBytes();
  EXPECT_EQ(GetImage(), image);
  // FixInt exchanges the two bytes of a 16-bit value.
  EXPECT_EQ(FixInt(0x1234), 0x3412);
}

TEST(PadTagTest, PadsCutsAndTerminates) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"", "                "},
      {"ABC", "ABC             "},
      {"EXACTLY SIXTEEN!", "EXACTLY SIXTEEN!"},
      {"SEVENTEEN LETTERS", "SEVENTEEN LETTER"},
      {"MUCH LONGER THAN THE FIELD", "MUCH LONGER THAN"},
  };
  for (const auto& c : cases) {
    // Filled with 'x' so a missing terminator or pad would show; 40 bytes hold the longest input,
    // 26 characters plus its NUL.
    char buffer[40];
    std::memset(buffer, 'x', sizeof buffer);
    std::strcpy(buffer, c.in);
    PadTag(buffer);
    // The expected outputs are all exactly 16 characters, so STREQ also proves the NUL lands at
    // index 16.
    EXPECT_STREQ(buffer, c.out) << c.in;
  }
}

// Bytes from the first NUL to the end of the 16-byte tag become spaces even when later bytes are
// printable, a tag with no NUL is kept, and byte 16 is not touched.
TEST_F(DatabaseTest, PadAllTagsBlanksEverythingFromTheFirstNul) {
  std::memcpy(gen.raw.data(), "AB\0CDEFGHIJKLMNO", 16);
  std::memcpy(group[7].raw.data(), "PUMP\0\0\0\0\0\0\0\0\0\0\0\0", 16);
  std::memcpy(alm[109].raw.data(), "NO NUL AT ALL 16", 16);
  std::memcpy(alm[50].raw.data(), "\0BCDEFGHIJKLMNOP", 16);
  gen.raw[16] = 'Z';  // the byte after a tag must survive
  PadAllTags();
  EXPECT_EQ(gen.TagText(), "AB              ");
  EXPECT_EQ(gen.raw[16], 'Z');
  EXPECT_EQ(group[7].TagText(), "PUMP            ");
  EXPECT_EQ(alm[109].TagText(), "NO NUL AT ALL 16");
  EXPECT_EQ(alm[50].TagText(), std::string(16, ' '));
  EXPECT_EQ(group[0].TagText(), std::string(16, ' '));  // an all-NUL tag becomes blanks
}

TEST_F(DatabaseTest, DefaultValuesRepairsOnlyOutOfRangeAndZeroValues) {
  struct Case {
    const char* field;
    uint8_t* byte;
    uint8_t stored;
    uint8_t expected;
  };
  // Repairs seen here: a unit multiplier above 7, a unit type above 18 and a unit rate above 4
  // become 0; zero short cycles and timers become 5, 4 and 30, and zero General times become 4,
  // 15, 5 and 5; in-range values such as 9 cycles or a long timer of 255 are kept.
  const Case cases[] = {
      {"UnitMultiplier 8", &alm[3].raw[Alarm::kUnitMultiplier], 8, 0},
      {"UnitMultiplier 7", &alm[4].raw[Alarm::kUnitMultiplier], 7, 7},
      {"UnitType 19", &alm[5].raw[Alarm::kUnitType], 19, 0},
      {"UnitType 18", &alm[6].raw[Alarm::kUnitType], 18, 18},
      {"UnitType 255", &alm[109].raw[Alarm::kUnitType], 255, 0},
      {"UnitRate 5", &alm[7].raw[Alarm::kUnitRate], 5, 0},
      {"UnitRate 4", &alm[8].raw[Alarm::kUnitRate], 4, 4},
      {"ShortCycles 0", &group[1].raw[Group::kShortCycles], 0, 5},
      {"ShortCycles 9", &group[2].raw[Group::kShortCycles], 9, 9},
      {"ShortTimer 0", &group[1].raw[Group::kShortTimer], 0, 4},
      {"LongTimer 0", &group[1].raw[Group::kLongTimer], 0, 30},
      {"LongTimer 255", &group[2].raw[Group::kLongTimer], 255, 255},
      {"RadioWarmup 0", &gen.raw[General::kRadioWarmup], 0, 4},
      {"TempAckTime 0", &gen.raw[General::kTempAckTime], 0, 15},
      {"PollInterval 0", &gen.raw[General::kPollInterval], 0, 5},
      {"PollTimeout 0", &gen.raw[General::kPollTimeout], 0, 5},
      {"UnitRate 1", &alm[0].raw[Alarm::kUnitRate], 1, 1},
  };
  // Every byte is stored before the one DefaultValues call, then each is checked.
  for (const auto& c : cases) *c.byte = c.stored;
  DefaultValues();
  for (const auto& c : cases) EXPECT_EQ(*c.byte, c.expected) << c.field;
}

TEST_F(DatabaseTest, ClearDatabaseGivesTheEmptyDatabase) {
  SetImage(test::RandomImage(3).data());
  ClearDatabase();
  // The cleared form: each directory is '&' then zeros, each group a blank tag with 5, 4 and 30
  // for its short cycles and timers, each point a blank tag with Off set and high reset 1, and the
  // General record the same four defaults DefaultValues writes.
  for (const auto& d : dir) {
    EXPECT_EQ(d.raw[0], '&');
    EXPECT_TRUE(std::all_of(d.raw.begin() + 1, d.raw.end(), [](uint8_t b) { return b == 0; }));
  }
  for (const auto& g : group) {
    Group expected{};
    expected.raw.fill(0);
    std::memset(expected.raw.data(), ' ', 16);
    expected.SetShortCycles(5);
    expected.SetShortTimer(4);
    expected.SetLongTimer(30);
    EXPECT_EQ(g.raw, expected.raw);
  }
  for (const auto& a : alm) {
    Alarm expected{};
    expected.raw.fill(0);
    std::memset(expected.raw.data(), ' ', 16);
    expected.SetOff(1);
    expected.SetHighResetBinary(1);
    EXPECT_EQ(a.raw, expected.raw);
  }
  General expected{};
  expected.raw.fill(0);
  std::memset(expected.raw.data(), ' ', 16);
  expected.SetRadioWarmup(4);
  expected.SetTempAckTime(15);
  expected.SetPollInterval(5);
  expected.SetPollTimeout(5);
  EXPECT_EQ(gen.raw, expected.raw);
}

TEST_F(DatabaseTest, ResetProcessStateRestoresEveryFlag) {
  SetImage(test::RandomImage(4).data());
  DatabaseChanged = true;
  UniversalFlag = 1;
  AnalogChanged = true;
  workingFile = "x.dat";
  cfg[0] = 3;
  StartupFailures = 3;
  startingDir = "/tmp";
  fileon = pgmon = pointson = diron = 0;
  for (std::size_t i = 0; i < kDirectoryCount; ++i) DirOnFlag(i) = 0;
  for (std::size_t i = 0; i < kGroupCount; ++i) GroupOnFlag(i) = 0;

  // Unlike ClearDatabase, ResetProcessState leaves every image byte zero and turns the file, page,
  // points and directory flags and each directory and group flag back on, as the sums 4, 6 and 8
  // show.
  ResetProcessState();
  EXPECT_EQ(GetImage(), (std::array<uint8_t, dbasesize>{}));
  EXPECT_FALSE(DatabaseChanged);
  EXPECT_EQ(UniversalFlag, 0);
  EXPECT_FALSE(AnalogChanged);
  EXPECT_TRUE(workingFile.empty());
  EXPECT_EQ(cfg, (std::array<uint8_t, 16>{}));
  EXPECT_EQ(StartupFailures, 0u);
  EXPECT_TRUE(startingDir.empty());
  EXPECT_EQ(fileon + pgmon + pointson + diron, 4);
  EXPECT_EQ(dirAon + dirBon + dirCon + dirDon + dirEon + dirFon, 6);
  EXPECT_EQ(grp1on + grp2on + grp3on + grp4on + grp5on + grp6on + grp7on + grp8on, 8);
}

}  // namespace
}  // namespace kvr
