// The summary pages as text (the grid the CLI prints) and the warnings as data, for the databases
// `kvr new` makes and for small fixtures that show one rule each.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "database/database.h"
#include "database/encoding.h"
#include "database/examples.h"
#include "summary/summary_pages.h"
#include "summary/summary_text.h"

namespace kvr::summary {
namespace {

class SummaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProcessState();
    ClearDatabase();
  }
  static void SetDirectory(std::size_t n, const std::string& text) {
    std::memset(dir[n].raw.data(), 0, kDirectorySize);
    std::memcpy(dir[n].raw.data(), text.data(), text.size());
  }
  static std::vector<std::string> Pages(Section s) { return PagesAsText(s); }
  static bool Has(const std::string& page, const std::string& text) {
    return page.find(text) != std::string::npos;
  }
};

TEST_F(SummaryTest, ClearedGeneralPage) {
  const auto pages = Pages(Section::General);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0],
            "\n"
            " KVR Alarm Reporting Unit  ---  Vantrel Engineering Ltd.\n"
            "\n"
            " General Summary\n"
            "\n"
            "     Name: (None)                        Temporary Acknowledge Time: 15 min\n"
            "     Security Level: 1                   Access Code: (None)\n"
            "     Radio Warmup: 100 msec.             Radio busy when COS low.\n"
            "     Rings before answer: Never          Dial tone detect disabled.\n"
            "     Tone dialing enabled.               Remote Control Code: (None)\n"
            "     The Printer is disabled.            Printer baud rate: 300\n"
            "     TAP Password: (None)                Shift Change Code: (None)\n"
            "\n"
            "     Shift is not used\n"
            "     Shift is not used\n"
            "     Shift is not used\n"
            "     Shift is not used\n"
            "\n"
            "     PLC Configuration:\n"
            "\n"
            "     PLC Type: Modicon Master\n"
            "     Baud rate: 300\n"
            "     1 stop bit, even parity, 5 data bits\n"
            "     Polling interval: 125 msec.\n"
            "     Retry interval: 125 msec.\n"
            "     Retries: 0\n");
}

TEST_F(SummaryTest, ShiftLinesAndAbSettings) {
  gen.SetShiftDays(0, 0x15);  // Monday, Wednesday, Friday
  gen.SetShiftHour(0, 0x07);
  gen.SetShiftMinute(0, 0x30);
  gen.SetShiftDays(1, 0x7F);
  gen.SetShiftHour(1, 0x19);
  gen.SetShiftDays(2, 0x41);
  gen.SetPlcType(kSlc500Master);
  gen.SetBccCheck(1);
  const std::string page = Pages(Section::General)[0];
  EXPECT_TRUE(Has(page, "Shift 1 starts at 07:30 on Monday, Wednesday and Friday.\n"));
  EXPECT_TRUE(Has(page, "Shift 2 starts at 19:00 on every weekday.\n"));
  EXPECT_TRUE(Has(page, "Shift 3 starts at 00:00 on Monday and Sunday.\n"));
  EXPECT_TRUE(Has(page, "PLC Type: AB SLC-500 Master\n"));
  EXPECT_TRUE(Has(page, "BCC error check.\n"));
}

TEST_F(SummaryTest, GroupPagesShowDirectoriesAndSwitches) {
  group[0].SetEnabled(1);
  group[0].SetAckCode(ToDtmfCode("12"));
  const uint8_t dirs[4] = {0, 1, 2, 5};
  for (std::size_t s = 0; s < 4; ++s) group[0].SetShiftDir(s, dirs[s]);
  const auto pages = Pages(Section::Groups);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_TRUE(Has(pages[0], "Group Summary - Page 1"));
  EXPECT_TRUE(Has(pages[0], "Group 1  - Enabled"));
  EXPECT_TRUE(Has(pages[0], "Acknowledge Code: 12"));
  EXPECT_TRUE(Has(pages[0], "Interrogate Code: (None)"));
  for (const char* line : {"Shift 1 uses Directory A", "Shift 2 uses Directory B",
                           "Shift 3 uses Directory C", "Shift 4 uses Directory F"})
    EXPECT_TRUE(Has(pages[0], line)) << line;
  EXPECT_TRUE(Has(pages[1], "Group Summary - Page 2"));
  EXPECT_TRUE(Has(pages[1], "Group 8  - Disabled"));
  EXPECT_FALSE(Has(pages[1], "Group 4 "));
}

TEST_F(SummaryTest, DirectoryLinesAndEmptyDirectories) {
  SetDirectory(1, "P" + ToDtmfCode("20") + "V&Htext&");
  const auto pages = Pages(Section::Directories);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_TRUE(Has(pages[0], "Directory A\n\n     (Empty)\n"));
  EXPECT_TRUE(Has(pages[0], "Directory B\n\n      [DIAL]20 [VOICE]\n      [TAP]text\n"));
}

// 110 latching points with DTMF tags take four lines each: the first page ends after the point
// that passes the 50th line, and the next page starts with the point after it.
TEST_F(SummaryTest, PointsPagesBreakAfterTheFullLine) {
  for (Alarm& a : alm) {
    a.SetLatching(1);
    a.SetDtmfTag(ToDtmfCode("12"));
    a.SetGroupMask(0);
  }
  const auto pages = Pages(Section::Points);
  ASSERT_GE(pages.size(), 2u);
  // The header and titles take 7 lines and each point 4: point 11 brings the count to 51.
  EXPECT_TRUE(Has(pages[0], "\n 11  Off"));
  EXPECT_FALSE(Has(pages[0], "\n 12  Off"));
  EXPECT_TRUE(Has(pages[1], "Points Summary - Page 2"));
  EXPECT_TRUE(Has(pages[1], "\n 12  Off"));
  EXPECT_TRUE(Has(pages.back(), "\n 110 Off"));
  // No group bit: the Grp column (x 165) stays empty.
  const std::size_t row = pages[0].find("\n 3   Off   Digital");
  ASSERT_NE(row, std::string::npos);
  EXPECT_EQ(pages[0][row + 1 + 165 / 6], ' ');
  EXPECT_NE(pages[0][row + 1 + 195 / 6], ' ') << "the node column";
}

TEST_F(SummaryTest, ClearedDatabaseWarnings) {
  EXPECT_EQ(
      ConfigurationWarnings(),
      (std::vector<std::string>{"There is no Site Name in the General section.",
                                "There are no points enabled - no alarm reporting will occur."}));
  const auto pages = Pages(Section::Warnings);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_TRUE(Has(pages[0],
                  "Warnings - Page 1\n\n There is no Site Name in the General section.\n\n There "
                  "are no points enabled - no alarm reporting will occur.\n"));
}

TEST_F(SummaryTest, GroupDirectoryAndTapWarnings) {
  gen.SetTag("SITE");
  alm[2].SetOff(0);
  alm[2].SetTag("PUMP");
  group[0].SetEnabled(1);
  group[0].SetTag("OPS");
  group[0].SetAckCode(ToDtmfCode("1"));
  group[0].SetInterrogateCode(ToDtmfCode("2"));
  group[0].SetShiftDir(0, 2);
  for (std::size_t s = 1; s < 4; ++s) group[0].SetShiftDir(s, 0);
  SetDirectory(0, "PW1234H" + std::string("\xB1", 1) + "&P" + ToDtmfCode("12345") + "&P" +
                      ToDtmfCode("5551234") + "H\xB1&PH\xB1V&HH&");
  SetDirectory(1, "P" + ToDtmfCode("0000") + "&");
  SetDirectory(2, "&");
  EXPECT_EQ(ConfigurationWarnings(),
            (std::vector<std::string>{
                "Group 1, Shift 1 uses directory C which is empty.",
                "Directory A, Line 1 has a Dial command without any numbers.",
                "Directory A, Line 2 has a Dial command with less than 7 digits.",
                "Directory A, Line 4 has a Dial command without any numbers.",
                "Directory A, Line 5 contains a TAP paging command with no digits.",
                "Directory A, Line 5 contains a TAP paging command with no digits.",
                "Directory A, Line 5 contains 2 TAP paging commands.",
                "Directory A, Line 1 has 1 command between the Dial and TAP commands.",
                "Directory A, Line 4 has 1 command following the TAP command.",
                "Directory B, Line 1 has a Dial command with the default value '0000'.",
            }));
}

TEST_F(SummaryTest, NoFindingsShowOnlyTheTitle) {
  CreateData{kModiconExample};
  gen.SetTag("SITE");
  for (Group& g : group) g.SetEnabled(0);
  alm[2].SetOff(0);
  alm[2].SetGroupMask(0);
  for (Directory& d : dir) std::memset(d.raw.data(), 0, kDirectorySize);
  EXPECT_TRUE(ConfigurationWarnings().empty());
  EXPECT_EQ(Pages(Section::Warnings)[0],
            "\n KVR Alarm Reporting Unit  ---  Vantrel Engineering Ltd.\n\n Warnings - Page 1\n");
}

// The warning lines of each Warnings page, without the header, the title and the separators.
std::vector<std::vector<std::string>> WarningsByPage() {
  std::vector<std::vector<std::string>> byPage;
  for (const std::string& page : PagesAsText(Section::Warnings)) {
    std::vector<std::string> lines;
    std::istringstream in(page);
    bool body = false;
    for (std::string line; std::getline(in, line);) {
      if (line.rfind(" Warnings - Page ", 0) == 0) {
        body = true;
        continue;
      }
      if (!body || line.find_first_not_of(' ') == std::string::npos) continue;
      lines.push_back(line.substr(1));
    }
    byPage.push_back(lines);
  }
  return byPage;
}

// Over databases with 1 to 150 warnings spread over the four sections (so with several
// separators before the page breaks), the pages hold every warning `kvr check` lists exactly
// once, in order, and no page holds only its header.
TEST_F(SummaryTest, WarningsPagesHoldEveryWarningOnce) {
  std::set<std::size_t> totals;
  for (bool siteName : {false, true}) {
    for (int groups : {0, 1, 3, 6}) {
      for (int dirLines : {0, 2, 7}) {
        for (int points = 0; points <= static_cast<int>(kAlarmCount); ++points) {
          ResetProcessState();
          ClearDatabase();
          if (siteName) gen.SetTag("SITE");
          for (int g = 0; g < groups; ++g) group[static_cast<std::size_t>(g)].SetEnabled(1);
          std::string text;
          for (int l = 0; l < dirLines; ++l) text += "PV&";  // a Dial without numbers each
          SetDirectory(0, text);
          for (int i = 0; i < points; ++i) {
            alm[static_cast<std::size_t>(i)].SetOff(0);
            alm[static_cast<std::size_t>(i)].SetGroupMask(0);
          }
          const std::vector<std::string> expected = ConfigurationWarnings();
          if (expected.empty() || expected.size() > 150) continue;
          totals.insert(expected.size());
          const auto pages = WarningsByPage();
          std::vector<std::string> shown;
          for (std::size_t p = 0; p < pages.size(); ++p) {
            EXPECT_FALSE(pages[p].empty()) << "page " << p + 1 << " of " << expected.size();
            shown.insert(shown.end(), pages[p].begin(), pages[p].end());
          }
          ASSERT_EQ(shown, expected) << expected.size() << " warnings, " << groups << " groups, "
                                     << dirLines << " directory lines, " << points << " points";
        }
      }
    }
  }
  for (std::size_t n = 1; n <= 150; ++n) EXPECT_TRUE(totals.count(n)) << n;
}

// The Directories page reads a directory as the window does: lines after a leading "&", no
// control bytes, the 5 Tone "U" after its code.
TEST_F(SummaryTest, DirectoriesPageShowsWhatTheWindowShows) {
  SetDirectory(0, "&RV&");
  SetDirectory(1, "RW5\x0c\x01V&RF.20517U&");
  const auto pages = Pages(Section::Directories);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_TRUE(Has(pages[0], "Directory A\n\n      [RADIO] [VOICE]\n")) << pages[0];
  EXPECT_TRUE(Has(pages[0],
                  "Directory B\n\n      [RADIO] [WAIT]5 [VOICE]\n      [RADIO] [5 TONE].20517U\n"))
      << pages[0];
  EXPECT_EQ(pages[0].find_first_of("\f\x01"), std::string::npos);
}

// An enabled group whose shift names no directory is warned about; the line editor's default
// values are warned about as the unit's are.
TEST_F(SummaryTest, InvalidShiftDirectoryAndEditorDefaultsAreWarned) {
  group[1].SetEnabled(1);
  for (std::size_t s = 0; s < 4; ++s) group[1].SetShiftDir(s, 0);
  group[1].SetShiftDir(2, 7);
  group[2].SetShiftDir(0, 9);  // disabled: no finding
  SetDirectory(0, "RW000V&RF.54321&RF.12345&RW0000V&");
  const std::vector<std::string> warnings = ConfigurationWarnings();
  for (const char* expected :
       {"Group 2, Shift 3 does not use a valid directory - no alarms will be reported in this "
        "shift.",
        "Directory A, Line 1 contains a Wait command with the default value '000'.",
        "Directory A, Line 2 contains a 5 Tone paging command with the default value '.54321'.",
        "Directory A, Line 3 contains a 5 Tone paging command with the default value '.12345'.",
        "Directory A, Line 4 contains a Wait command with the default value '0000'."})
    EXPECT_NE(std::find(warnings.begin(), warnings.end(), expected), warnings.end()) << expected;
  for (const std::string& w : warnings) EXPECT_EQ(w.find("Group 3"), std::string::npos) << w;
}

// Every example database draws every page of every section without looping.
TEST_F(SummaryTest, EveryExampleDrawsEveryPage) {
  for (int kind : {int{kModiconExample}, int{kSlc500Example}, int{kPlc5Example}}) {
    ResetProcessState();
    CreateData{kind};
    EXPECT_GE(Pages(Section::All).size(), 5u);
    EXPECT_GE(Pages(Section::Warnings).size(), 1u);
  }
}

}  // namespace
}  // namespace kvr::summary

namespace kvr::summary {
namespace {

// Damaged images draw every page and end: random bytes in every record, every section.
TEST(SummaryRandomImages, DrawEveryPageAndEnd) {
  uint32_t seed = 20261213;
  std::vector<uint8_t> image(dbasesize);
  for (int n = 0; n < 60; ++n) {
    for (uint8_t& b : image) {
      seed = seed * 1664525u + 1013904223u;
      b = static_cast<uint8_t>(seed >> 24);
    }
    // Some images with text-like directories, so the command paths are reached.
    if (n % 2 == 0)
      for (std::size_t i = 0; i < kDirectoryCount * kDirectorySize; i += 7)
        image[i] = "PHWQ&ZT"[i % 7];
    SetImage(image.data());
    EXPECT_LT(PagesAsText(Section::All).size(), 200u);
    EXPECT_LT(PagesAsText(Section::Warnings).size(), 200u);
  }
}

// An analog point's resets are those its record stores (the default calibration's +349.8 and
// +650.0), converted once; an address is printed whole.
TEST_F(SummaryTest, PointsPageShowsTheStoredResetsAndWholeAddresses) {
  ResetProcessState();
  CreateData{kModiconExample};
  std::string all;
  for (const std::string& page : Pages(Section::Points)) all += page;
  EXPECT_TRUE(Has(all, "Low Reset: +349.8 (Low Setpoint +10%)")) << all;
  EXPECT_TRUE(Has(all, "High Reset: +650.0 (High Setpoint -10%)"));
  EXPECT_FALSE(Has(all, "+329.6"));

  ResetProcessState();
  CreateData{kPlc5Example};
  alm[2].SetType(kPointDigital);
  PlcAddressBytes(alm[2]).SetLetter('B');
  AbAddress(alm[2]).SetFile(9999);
  PlcAddressBytes(alm[2]).SetElement(65535);
  AbBitNumber(alm[2]).SetBitNumber(15);
  all.clear();
  for (const std::string& page : Pages(Section::Points)) all += page;
  EXPECT_TRUE(Has(all, "B9999:65535/15"));
}

}  // namespace
}  // namespace kvr::summary
