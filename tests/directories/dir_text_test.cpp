// Directories as text: export of every example, import back unchanged, and refusals with their
// file, line and message.
#include "directories/dir_text.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace kvr
