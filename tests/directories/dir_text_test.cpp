// Directories as text: export of every example, import back unchanged, and refusals with their
// file, line and message.
#include "directories/dir_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "database/database.h"
#include "database/examples.h"

namespace kvr {
namespace {

TEST(DirTextTest, ExportThenImportChangesNothingForEveryExample) {
  for (int kind : {kModiconExample, kSlc500Example, kPlc5Example}) {
    ResetProcessState();
    CreateData{kind};
    const auto image = GetImage();
    const std::string text = ExportDirectoriesText();
    ASSERT_FALSE(text.empty());
    const DirTextImport import = ImportDirectoriesText(text, "in.txt");
    EXPECT_TRUE(import.refused.empty()) << import.refused.front();
    EXPECT_EQ(StoreImportedDirectories(import), 0);
    EXPECT_EQ(GetImage(), image);
  }
  CreateData{kModiconExample};
  EXPECT_EQ(ExportDirectoriesText().substr(0, 43), "A1 [DIAL]5553817 [WAIT]5 [DTMF]274 [VOICE]\n");
}

TEST(DirTextTest, ImportReportsEveryRefusedLineAndWarnings) {
  ResetProcessState();
  const std::string text =
      "# call-out list\n"
      "\n"
      "B1 [DIAL]555-3817 [VOICE]\n"
      "B2 [RADIO] [WAIT]5\n"
      "B3 [DIAL]0000 [VOICE]\n"
      "C1 [AUTO ACK]\n"
      "C2 [RADIO] [VOICE]\n"
      "D3 [RADIO] [VOICE]\n"
      "E1 [VOICE]\n"
      "F1 [DIAL]1 [NOPE]\n"
      "nonsense\n"
      "A1 +[DIAL]\n";
  const DirTextImport import = ImportDirectoriesText(text, "in.txt");
  const std::vector<std::string> expected = {
      "in.txt:7: Directory C, Line 2: Entries after AUTO ACK are not allowed.",
      "in.txt:8: Directory D, Line 3: expected line 1 (lines are numbered in order)",
      "in.txt:9: Directory E, Line 1: Voice cannot be the first command - Dial, Radio or Patch.",
      // A bracketed name that names no command is reported as such, not as part of the number.
      "in.txt:10: Directory F, Line 1: unknown command \"[NOPE]\"",
      "in.txt:11: not a directory line (expected e.g. \"A1 [DIAL]5553817 [VOICE]\")",
      "in.txt:12: Directory A, Line 1: no command at \"+[DIAL]\"",
  };
  EXPECT_EQ(import.refused, expected);
  EXPECT_EQ(
      import.warnings,
      std::vector<std::string>{"in.txt:5: warning: The DIAL command requires a telephone number - "
                               "Enter it now?"});
  // A clean import stores the lines, dashes gone, and leaves unnamed directories alone.
  const DirTextImport ok =
      ImportDirectoriesText("B1 [DIAL]555-3817 [VOICE]\nB2 [RADIO] [2 TONE]123.4/567.8\n", "x");
  ASSERT_TRUE(ok.Ok());
  EXPECT_EQ(StoreImportedDirectories(ok), 1);
  EXPECT_STREQ(dir[1].Text(), "P5553817V&RT123.4/567.8&");
  EXPECT_EQ(dir[0].raw[0], 0);  // not named: untouched
}

// A byte no keyboard types refuses its whole line, so nothing before or after a NUL is stored.
TEST(DirTextTest, ImportRefusesLinesWithBytesOutsidePrintableAscii) {
  using namespace std::string_literals;
  struct Case {
    std::string text;
    std::string refused;
  };
  const Case cases[] = {
      {"A1 [RADIO] [WAIT]5\0 [VOICE]\nA2 [DIAL]5553817 [VOICE]\n"s,
       "in.txt:1: Directory A, Line 1: the line holds the byte 0x00, which is not a printable "
       "character"},
      {"A1 [DIAL]5553817\0junk [VOICE]\n"s,
       "in.txt:1: Directory A, Line 1: the line holds the byte 0x00, which is not a printable "
       "character"},
      {"A1 [DIAL]1 [TAP]12\x80\n",
       "in.txt:1: Directory A, Line 1: the line holds the byte 0x80, which is not a printable "
       "character"},
      {"A1 [RADIO] [DTMF]1\x0c"
       "2 [VOICE]\n",
       "in.txt:1: Directory A, Line 1: the line holds the byte 0x0C, which is not a printable "
       "character"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refused);
    ResetProcessState();
    const DirTextImport import = ImportDirectoriesText(c.text, "in.txt");
    EXPECT_EQ(import.refused, std::vector<std::string>{c.refused});
    EXPECT_FALSE(import.lines[0][0].Used());
  }
}

// The message an operator needs first, for the line it belongs to.
TEST(DirTextTest, ImportMessagesNameTheRealFault) {
  const std::string digits(39, '1');
  struct Case {
    std::string text;
    std::vector<std::string> refused;
  };
  const Case cases[] = {
      // The window's Auto Ack rule before the new line's own fault.
      {"A1 [AUTO ACK]\nA2 [VOICE]\n",
       {"in.txt:2: Directory A, Line 2: Entries after AUTO ACK are not allowed."}},
      // A refused line keeps its number: the next line is judged on its own.
      {"A1 [VOICE]\nA2 [RADIO] [VOICE]\nA3 [RADIO] [FOO]\n",
       {"in.txt:1: Directory A, Line 1: Voice cannot be the first command - Dial, Radio or Patch.",
        "in.txt:3: Directory A, Line 3: unknown command \"[FOO]\""}},
      // A byte order mark is not part of the first line.
      {"\xEF\xBB\xBF"
       "A1 [RADIO] [VOICE]\n",
       {}},
      // Too wide: nothing was stored, so nothing was "deleted".
      {"A1 [DIAL]" + digits + " [DTMF]" + digits + " [DTMF]" + digits + " [VOICE]\n",
       {std::string("in.txt:1: Directory A, Line 1: ") + kLineTooWideMessage}},
      // A directory is either empty or has lines.
      {"B\nB1 [RADIO] [VOICE]\n",
       {"in.txt:2: Directory B, Line 1: an empty directory is given by its letter alone, without "
        "other lines"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ResetProcessState();
    EXPECT_EQ(ImportDirectoriesText(c.text, "in.txt").refused, c.refused);
  }
}

// An empty directory is its letter alone: exported so, and importing it empties the directory,
// while a database's own empty directories keep their bytes through the round trip.
TEST(DirTextTest, EmptyDirectoriesTravelAsTheirLetter) {
  ResetProcessState();
  ClearDatabase();
  const auto cleared = GetImage();
  EXPECT_EQ(ExportDirectoriesText(), "A\nB\nC\nD\nE\nF\n");
  const DirTextImport same = ImportDirectoriesText(ExportDirectoriesText(), "in.txt");
  ASSERT_TRUE(same.Ok());
  EXPECT_EQ(StoreImportedDirectories(same), 0);
  EXPECT_EQ(GetImage(), cleared);

  CreateData{kModiconExample};
  ASSERT_TRUE(ReadDirLines(dir[0])[0].Used());
  const DirTextImport clear = ImportDirectoriesText("A\n", "in.txt");
  ASSERT_TRUE(clear.Ok());
  EXPECT_EQ(StoreImportedDirectories(clear), 1);
  EXPECT_FALSE(ReadDirLines(dir[0])[0].Used());
  EXPECT_EQ(ExportDirectoriesText().substr(0, 2), "A\n");
}

// A damaged directory is exported as the window reads it, and said so once.
TEST(DirTextTest, ExportNamesEachDamagedDirectory) {
  ResetProcessState();
  ClearDatabase();
  const std::string stored =
      "ZDc&RW5\x0c"
      "V&";
  std::memcpy(dir[2].raw.data(), stored.data(), stored.size() + 1);
  std::vector<std::string> damaged;
  EXPECT_EQ(ExportDirectoriesText(&damaged),
            "A\nB\nC1 [PATCH]DC\nC2 [RADIO] [WAIT]5 [VOICE]\nD\nE\nF\n");
  EXPECT_EQ(damaged, std::vector<std::string>{std::string("Directory C") + kDamagedExportNote});
}

// A huge text stops being read once it names more lines than the directories can hold.
TEST(DirTextTest, ImportStopsAfterMoreLinesThanSixDirectoriesHold) {
  ResetProcessState();
  std::string text;
  for (int i = 0; i < 1000000; ++i) text += "A1 [RADIO] [VOICE]\n";
  const DirTextImport import = ImportDirectoriesText(text, "in.txt");
  ASSERT_EQ(import.refused.size(), static_cast<std::size_t>(kMaxTextLines));
  EXPECT_EQ(import.refused.back(),
            "in.txt:121: more lines than six directories of 20 lines can hold; the rest of the "
            "text was not read");
}

}  // namespace
}  // namespace kvr
