// Reading and packing a directory block, the fill count and gauge, and the two capacity checks.
#include "directories/dir_lines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace kvr {
namespace {

Directory Block(const std::string& text) {
  Directory d{};
  std::memcpy(d.raw.data(), text.data(), std::min(text.size(), d.raw.size()));
  return d;
}

std::string Text(const Directory& d) {
  return std::string(d.Text(), strnlen(d.Text(), 256));
}

DirLine Line(std::initializer_list<std::pair<char, const char*>> slots) {
  DirLine line;
  std::size_t i = 0;
  for (const auto& [letter, argument] : slots) {
    line.letter[i] = letter;
    line.argument[i++] = argument;
  }
  return line;
}

// Stored text <-> lines, both ways, with the examples of the window and the encodings.
TEST(DirLinesTest, KnownBlocksReadAndWriteBack) {
  struct Case {
    const char* stored;
    std::vector<std::string> shown;  // LineText of each used line
    int fill;
    int gauge;
  };
  const Case cases[] = {
      {"&", {}, 0, 0},
      {"P5553817V&", {" [DIAL]5553817 [VOICE]"}, 10, 4},
      {"P2<:W5Q<:V&", {" [DIAL]2#0 [WAIT]5 [DTMF]#0 [VOICE]"}, 11, 4},
      {"P1H\xB1\xB2&", {" [DIAL]1 [TAP]12"}, 6, 2},
      {"RT123.4/567.8F.20517U&RV&",
       {" [RADIO] [2 TONE]123.4/567.8 [5 TONE].20517U", " [RADIO] [VOICE]"},
       25,
       10},
      {"P=>?0;V&", {" [DIAL]ABCD* [VOICE]"}, 8, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    const Directory block = Block(std::string(c.stored) + '\0');
    DirReadReport report;
    const DirLines lines = ReadDirLines(block, &report);
    EXPECT_FALSE(report.Damaged());
    ASSERT_EQ(UsedLines(lines), static_cast<int>(c.shown.size()));
    for (std::size_t i = 0; i < c.shown.size(); ++i) EXPECT_EQ(LineText(lines[i]), c.shown[i]);
    EXPECT_EQ(FillCount(lines), c.fill);
    EXPECT_EQ(Gauge(lines), c.gauge);
    Directory out = Block(std::string(256, 'x'));
    EXPECT_TRUE(WriteDirLines(lines, out));
    EXPECT_EQ(Text(out), c.stored);
    // Bytes after the terminator keep what they held.
    EXPECT_EQ(out.raw[255], 'x');
  }
}

// Damaged blocks read without harm; what they lost is reported and the result packs into 256 bytes.
TEST(DirLinesTest, DamagedBlocksAreReadSafely) {
  std::string twelvePlus;
  for (int i = 0; i < 14; ++i) twelvePlus += "V";
  std::string manyLines;
  for (int i = 0; i < 25; ++i) manyLines += "RV&";
  // Six lines of 40 bytes and one of 16 fill all 256 bytes: no room for the terminator.
  std::string tooFull;
  for (int i = 0; i < 6; ++i) tooFull += "P" + std::string(38, '1') + "&";
  tooFull += "P" + std::string(14, '2') + "&";
  const std::string longArgument = "P" + std::string(60, '5') + "V&";
  struct Case {
    std::string stored;
    int lines;
    int firstLineCommands;
  };
  const Case cases[] = {
      {std::string(256, 'V'), 1, 12},  // no terminator, no line end
      {twelvePlus + "&", 1, 12},       // 14 commands in a line
      {manyLines, 20, 2},              // 25 lines
      {longArgument, 1, 2},            // an argument of 60 digits
      {"123P5V&", 1, 2},               // text before the first command
      {"UP5V&", 1, 2},                 // a U that ends no 5 Tone
      {"&&&P5V&", 1, 2},               // empty lines
      {std::string(256, '5'), 0, 0},   // no command at all
      {std::string(128, 'P') + std::string(128, '9'), 1, 12},
      {tooFull, 6, 1},  // seven lines that do not fit with their ends
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.substr(0, 40));
    const DirLines lines = ReadDirLines(Block(c.stored));
    EXPECT_EQ(UsedLines(lines), c.lines);
    if (c.lines > 0) {
      EXPECT_EQ(lines[0].Commands(), c.firstLineCommands);
    }
    for (const DirLine& line : lines)
      for (const std::string& argument : line.argument) EXPECT_LE(argument.size(), kArgumentMax);
    EXPECT_FALSE(CheckFill(lines));
    Directory out{};
    WriteDirLines(lines, out);
    EXPECT_EQ(ReadDirLines(out), lines);  // what was written reads back the same
  }
}

// Blocks the writer would not give back byte for byte are reported as damaged, and what they read
// as is what is written: a raw DTMF letter, a TAP digit without bit 7, control bytes, an empty line
// between others.
TEST(DirLinesTest, BlocksTheWriterWouldChangeAreReportedAndReadAsWritten) {
  struct Case {
    std::string stored;
    const char* shown;  // LineText of line 1
  };
  const Case cases[] = {
      {"ZDc&", " [PATCH]DC"},
      {"P1Q#*V&", " [DIAL]1 [DTMF]#* [VOICE]"},
      {"P1H5&", " [DIAL]1 [TAP]5"},
      {std::string("P1H\x80\xB5&"), " [DIAL]1 [TAP]5"},
      {"RW5\x0c\x01V&", " [RADIO] [WAIT]5 [VOICE]"},
      {"RW\xB5V&", " [RADIO] [WAIT] [VOICE]"},
      {"RV&&RV&", " [RADIO] [VOICE]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    DirReadReport report;
    const DirLines lines = ReadDirLines(Block(c.stored + '\0'), &report);
    EXPECT_TRUE(report.Damaged());
    EXPECT_EQ(LineText(lines[0]), c.shown);
    Directory out{};
    WriteDirLines(lines, out);
    DirReadReport again;
    EXPECT_EQ(ReadDirLines(out, &again), lines);
    EXPECT_FALSE(again.Damaged()) << Text(out);
  }
}

// Any block read without damage is written back byte for byte (the empty text as "&"), and any
// block at all reads back as the lines written from it.
TEST(DirLinesTest, UndamagedBlocksWriteBackUnchanged) {
  // Bytes the stored texts are made of, weighted towards command letters and codes.
  const std::string alphabet = "FGHLMNPQRSTUVWXZ&&&0123456789:;<=>?ABCDabcd#*!.U/ \x80\xB1\x01";
  std::uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  int undamaged = 0;
  for (int round = 0; round < 20000; ++round) {
    Directory block{};
    const std::size_t length = next() % 80;
    for (std::size_t i = 0; i < length; ++i)
      block.raw[i] = static_cast<uint8_t>(alphabet[next() % alphabet.size()]);
    if (next() % 2) block.raw[length] = '&';
    DirReadReport report;
    const DirLines lines = ReadDirLines(block, &report);
    Directory out{};
    WriteDirLines(lines, out);
    ASSERT_EQ(ReadDirLines(out), lines) << Text(block);
    if (report.Damaged()) continue;
    ++undamaged;
    const std::string before = Text(block);
    ASSERT_EQ(Text(out), before.empty() ? "&" : before);
  }
  EXPECT_GT(undamaged, 100);  // the property was tried on a fair number of clean blocks
}

TEST(DirLinesTest, CheckFillCountsTheRunningTotalBeforeEachLineEnd) {
  // Each line: P and 39 digits, 40 bytes; six lines take 6 x 40 + 5 line ends before the last
  // line's end = 245; a seventh line of 7 bytes crosses 252 at 252 + ... = 253.
  DirLines lines{};
  for (int i = 0; i < 6; ++i) lines[i] = Line({{'P', "111111111111111111111111111111111111111"}});
  EXPECT_FALSE(CheckFill(lines));
  lines[6] = Line({{'W', "12345"}});  // 246 + 6 = 252: allowed
  EXPECT_FALSE(CheckFill(lines));
  lines[6] = Line({{'W', "123456"}});  // 253
  EXPECT_TRUE(CheckFill(lines));
  EXPECT_TRUE(TrimToFit(lines));
  EXPECT_EQ(UsedLines(lines), 6);
}

TEST(DirLinesTest, CheckLineEmptiesTheSlotThatCrossesTheWidthAndAllAfter) {
  // " [DIAL]" (7) + 39 digits = 46; two Dial-width slots are 92; a third crosses 118.
  const std::string digits(39, '1');
  DirLine line =
      Line({{'P', digits.c_str()}, {'Q', digits.c_str()}, {'Q', digits.c_str()}, {'V', ""}});
  EXPECT_TRUE(CheckLine(line));
  EXPECT_EQ(line.Commands(), 2);
  EXPECT_FALSE(CheckLine(line));
  // Exactly 118 passes: 46 + 46 + " [DTMF]" + 19 digits.
  line.letter[2] = 'Q';
  line.argument[2] = std::string(19, '2');
  EXPECT_EQ(LineText(line).size(), 118u);
  EXPECT_FALSE(CheckLine(line));
}

}  // namespace
}  // namespace kvr
