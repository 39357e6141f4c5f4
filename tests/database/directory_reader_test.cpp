// Reading stored directories: well-formed lines, and damaged blocks that must stay in bounds.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "database/encoding.h"

namespace kvr {
namespace {

// Every byte of the record is `fill` except the text copied at its start, cut to the record's
// size; with the default fill of 0 a NUL follows the text.
Directory Block(const std::string& text, uint8_t fill = 0) {
  Directory d;
  d.raw.fill(fill);
  std::memcpy(d.raw.data(), text.data(), std::min(text.size(), d.raw.size()));
  return d;
}

// "P:987" style summary of a line: letter, ':' and the shown argument, blank separated.
std::string Summary(const DirLineCommands& line) {
  std::string out;
  for (const auto& c : line.commands) {
    if (!out.empty()) out += ' ';
    // A command read without a letter, such as text before any command, shows as '?'.
    out += (c.letter ? std::string(1, c.letter) : std::string("?")) + ":" + c.argument;
  }
  return out;
}

TEST(ReadDirectoryTest, WellFormedDirectories) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
    // `length` is the textLength the reader reports, the bytes before the first NUL, so "V&\0P1&"
    // gives 2.
    std::size_t length;
  };
  // 0xB1 and 0xB2 with bit 7 cleared are '1' and '2', so the TAP argument shows as "12".
  const std::string tap = std::string("H") + char(0xB1) + char(0xB2) + "&";
  const Case cases[] = {
      {"cleared", "&", {}, 1},
      {"dial wait dtmf voice", "P987W5Q<:V&", {"P:987 W:5 Q:#0 V:"}, 11},
      {"two lines", "P5553817V&RQ916V&", {"P:5553817 V:", "R: Q:916 V:"}, 17},
      {"dtmf letters", "P=>?0;&", {"P:ABCD*"}, 7},
      {"tap clears bit 7", tap, {"H:12"}, 4},
      {"U is a command without text", "F123U&", {"F:123 U:"}, 6},
      {"empty lines are skipped", "&&V&", {"V:"}, 4},
      {"nul ends the text", std::string("V&\0P1&", 6), {"V:"}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DirectoryContents contents = ReadDirectory(Block(c.text));
    std::vector<std::string> lines;
    for (const auto& line : contents.lines) lines.push_back(Summary(line));
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(contents.textLength, c.length);
    EXPECT_FALSE(contents.Damaged());
  }
  // `stored` keeps the coded DTMF text while `argument` holds the shown form "#0".
  const auto dial = ReadDirectory(Block("P987W5Q<:V&"));
  EXPECT_EQ(dial.lines[0].commands[2].stored, "<:");
}

TEST(ReadDirectoryTest, DamagedBlocksAreCutToTheLimitsAndReported) {
  std::string thirteen;
  // W0 to W9, then W0, W1, W2: thirteen commands, so the twelfth one kept is W1.
  for (int i = 0; i < 13; ++i) thirteen += "W" + std::to_string(i % 10);
  std::string manyLines;
  for (int i = 0; i < 25; ++i) manyLines += "V&";
  const std::string longArgument = "P" + std::string(60, '5') + "&";

  struct Case {
    const char* name;
    Directory block;
    // The DirectoryContents flag that this damaged block must set.
    bool DirectoryContents::*flag;
    std::size_t lines;
  };
  // The first case fills the rest of the record with 'V', so no NUL ends the text and the run of
  // 'V' becomes a second line.
  const Case cases[] = {
      {"no NUL in 256 bytes", Block("V&", 'V'), &DirectoryContents::unterminated, 2},
      {"13 commands in a line", Block(thirteen + "&"), &DirectoryContents::tooManyCommands, 1},
      {"25 lines", Block(manyLines), &DirectoryContents::tooManyLines, kDirLines},
      {"argument of 60 digits", Block(longArgument), &DirectoryContents::argumentTooLong, 1},
      {"text before a command", Block("123V&"), &DirectoryContents::strayText, 1},
      {"line without '&'", Block("V&P1"), &DirectoryContents::unclosedLine, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DirectoryContents contents = ReadDirectory(c.block);
    EXPECT_TRUE(contents.*c.flag);
    EXPECT_TRUE(contents.Damaged());
    EXPECT_EQ(contents.lines.size(), c.lines);
    // Whatever the damage, each kept line and argument stays within kLineCommands and
    // kArgumentMax.
    for (const auto& line : contents.lines) {
      EXPECT_LE(line.commands.size(), kLineCommands);
      for (const auto& command : line.commands) EXPECT_LE(command.stored.size(), kArgumentMax);
    }
  }
  // The arguments of dropped commands do not leak into the twelfth.
  const auto cut = ReadDirectory(Block(thirteen + "&"));
  EXPECT_EQ(cut.lines[0].commands.back().argument, "1");
  // The stray digits become a command whose letter is '\0'.
  EXPECT_EQ(ReadDirectory(Block("123V&")).lines[0].commands[0].letter, '\0');
}

// Random blocks, the worst input there is: the reader stays inside the record (checked under
// the sanitizers) and within its limits.
TEST(ReadDirectoryTest, RandomBlocksStayWithinLimits) {
  // A fixed seed gives the same 2000 blocks on every run.
  std::mt19937 rng(7);
  // Command letters, '&' four times as likely as any one letter, coded digits, and bytes with bit
  // 7 set.
  const char alphabet[] = "PWQNXMVSRZGLTFHU&&&&0123:;<=>?\x80\xB1 ";
  for (int round = 0; round < 2000; ++round) {
    Directory d;
    for (auto& b : d.raw) {
      // Odd rounds fill every byte at random; even rounds draw from the alphabet so that blocks
      // that mostly parse are tried too.
      b = (round % 2) ? static_cast<uint8_t>(rng())
                      : static_cast<uint8_t>(alphabet[rng() % (sizeof alphabet - 1)]);
    }
    const DirectoryContents contents = ReadDirectory(d);
    ASSERT_LE(contents.lines.size(), kDirLines);
    ASSERT_LE(contents.textLength, kDirectorySize);
    for (const auto& line : contents.lines) {
      // Empty lines are skipped, so no kept line is without a command.
      ASSERT_FALSE(line.commands.empty());
      ASSERT_LE(line.commands.size(), kLineCommands);
      for (const auto& command : line.commands) {
        ASSERT_LE(command.stored.size(), kArgumentMax);
        // Showing a stored argument keeps its length.
        ASSERT_EQ(command.argument.size(), command.stored.size());
      }
    }
  }
}

}  // namespace
}  // namespace kvr
