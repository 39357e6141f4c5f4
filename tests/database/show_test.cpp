// How `kvr show` decodes records: PLC addresses per PLC type, settings texts, directory lines,
// and that any image, however damaged, decodes to printable text and valid JSON.
#include <gtest/gtest.h>

#include <cstring>

#include "database/dat_file.h"
#include "database/database.h"
#include "database/examples.h"
#include "show/database_view.h"
#include "test_util.h"

namespace kvr {
namespace {

using test::DatabaseTest;

// Indices are zero-based, so index 2 is point 3; an empty expected text, as for index 0 of the
// Modicon example, means that point has no address text.
TEST_F(DatabaseTest, PlcAddressesOfTheExampleDatabases) {
  struct Case {
    int kind;
    std::size_t index;
    const char* address;
  };
  const Case cases[] = {
      {kModiconExample, 2, "00003"},   {kModiconExample, 4, "30005"},
      {kModiconExample, 109, "00110"}, {kModiconExample, 0, ""},
      {kPlc5Example, 2, "B10:2/0"},    {kPlc5Example, 5, "N11:5"},
      {kSlc500Example, 3, "B10:3/0"},  {kSlc500Blank, 4, "B10:4/0"},
  };
  for (const auto& c : cases) {
    CreateData generate(c.kind);
    EXPECT_EQ(show::PlcAddressText(alm[c.index], c.index, gen.PlcType()), c.address)
        << c.kind << " point " << c.index + 1;
  }
}

// Worked cases: a Modicon holding register stored as 0x03E7 = 999 shows as 41000, one added behind
// the prefix 4. For 'B' only the last byte gives the bit, and the 0x12 before it does not show.
// For 'b' the last two bytes, read high first, give the bit: 0x0102 = 258 and 0x270F = 9999.
TEST(ShowTest, PlcAddressFormsPerPlcType) {
  struct Case {
    const char* name;
    uint8_t plcType;
    uint8_t pointType;
    uint8_t bytes[8];  // offsets 38..45
    const char* address;
  };
  const Case cases[] = {
      {"modicon coil", kModiconMaster, 0, {0, 0, 0, 0, 9, 0, 0, 0}, "00010"},
      {"modicon input", kModiconMaster, 0, {0, 0, 1, 0, 9, 0, 0, 0}, "10010"},
      {"modicon holding", kModiconMaster, 1, {0, 0, 4, 0x03, 0xE7, 0, 0, 0}, "41000"},
      {"slave input register", kModiconSlave, 1, {0, 0, 3, 0, 4, 0, 0, 0}, "40005"},
      {"slave input", kModiconSlave, 0, {0, 0, 1, 0, 4, 0, 0, 0}, "00005"},
      {"slc bit", kSlc500Master, 0, {'B', 0, 3, 0, 4, 0, 0x12, 0x02}, "B3:4/2"},
      {"slc word", kSlc500Master, 1, {'N', 0, 7, 0, 10, 0, 0, 0}, "N7:10"},
      {"slc input", kSlc500Master, 0, {'I', 0, 1, 0, 10, 0, 0, 15}, "I:10/15"},
      {"slc bit file", kSlc500Master, 0, {'b', 0, 3, 0, 0, 0, 0x01, 0x02}, "B3/258"},
      {"plc5 bit", kPlc5Master, 0, {'B', 0, 9, 0, 1, 0, 0, 12}, "B9:1/12"},
      {"plc5 bit file", kPlc5Master, 0, {'b', 0x27, 0x0F, 0, 0, 0, 0, 10}, "B9999/10"},
      {"plc5 output", kPlc5Master, 0, {'O', 0, 0, 0, 8, 0, 0, 7}, "O:10/7"},
      {"bad file type", kPlc5Master, 0, {'X', 0, 0, 0, 0, 0, 0, 0}, "unknown file type 0x58"},
      {"unknown plc", 3, 0, {'B', 0, 3, 0, 0, 0, 0, 0}, ""},
  };
  for (const auto& c : cases) {
    // Zeroed first, so only the type and the eight address bytes can change the text.
    Alarm a{};
    a.raw.fill(0);
    a.SetType(c.pointType);
    std::memcpy(&a.raw[38], c.bytes, 8);
    // Index 10 is past the first two points, where a PLC-5 file letter outside B, N, I, O and b is
    // reported as an unknown file type with its hex code, as the 'X' case expects.
    EXPECT_EQ(show::PlcAddressText(a, 10, c.plcType), c.address) << c.name;
  }
}

TEST(ShowTest, SettingTexts) {
  EXPECT_EQ(show::FramingText(0x63), "8 data bits, even parity, 1 stop bit");
  EXPECT_EQ(show::FramingText(0xF3), "8 data bits, no parity, 2 stop bits");
  EXPECT_EQ(show::FramingText(0x06), "7 data bits, odd parity, 1 stop bit");
  EXPECT_EQ(show::FramingText(0xA0), "5 data bits, even parity, 1 stop bit");
  EXPECT_EQ(show::BcdTimeText(0x19, 0x45), "19:45");
  // rfind at position 0 tests for a prefix: hour 0x24 and the non-BCD nibble 0x0A must both give a
  // text starting "invalid".
  EXPECT_EQ(show::BcdTimeText(0x24, 0x00).rfind("invalid", 0), 0u);
  EXPECT_EQ(show::BcdTimeText(0x0A, 0x00).rfind("invalid", 0), 0u);
  EXPECT_EQ(show::ShiftDaysText(0x60), "Sat Sun");
  // With the top bit alone set, the shift shows as unused rather than as a list of days.
  EXPECT_EQ(show::ShiftDaysText(0x80), "not used");
  EXPECT_EQ(show::BaudText(0), "300");
  EXPECT_EQ(show::BaudText(6), "unknown (6)");
  EXPECT_EQ(show::PlcTypeName(3), "unknown (3)");
  // 0x85 has bits 0, 2 and 7 set, so groups 1, 3 and 8.
  EXPECT_EQ(show::GroupListText(0x85), "1,3,8");
  EXPECT_EQ(show::Printable(std::string("A\\\x01\xFF", 4)), "A\\\\\\x01\\xFF");
  // Stored ':' reads as the digit 0 and '<' as '#'.
  EXPECT_EQ(show::CodeText("1:<"), "10#");
}

TEST(ShowTest, DirectoryLinesAsEditorsShowThem) {
  Directory d{};
  d.raw.fill(0);
  std::memcpy(d.raw.data(), "P2:V&RU&", 8);  // the digits 20 are stored as 2 and ':'
  const auto contents = ReadDirectory(d);
  ASSERT_EQ(contents.lines.size(), 2u);
  EXPECT_EQ(show::DirectoryLineText(contents.lines[0]), " [DIAL]20 [VOICE]");
  // A U after R, not after a 5 Tone code, keeps the space every other command name starts with.
  EXPECT_EQ(show::DirectoryLineText(contents.lines[1]), " [RADIO] U");
}

TEST_F(DatabaseTest, DamagedImagesDecodeToPrintableTextAndValidJson) {
  // Each image is one repeated byte, and every one must still load.
  for (int fill : {0x00, 0xFF, 0x80, int{'P'}, int{'&'}}) {
    std::array<uint8_t, dbasesize> image;
    image.fill(static_cast<uint8_t>(fill));
    ASSERT_EQ(LoadDatabaseBytes(image.data(), image.size()), FileError::None);
    const std::string text = show::FormatDatabase();
    // Only printable ASCII and line ends may reach the text view.
    for (char c : text) ASSERT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F)) << fill;
    // The PLC type's number is shown once, also when the type is unknown.
    const std::size_t row = text.find("PLC type");
    ASSERT_NE(row, std::string::npos);
    const std::string line = text.substr(row, text.find('\n', row) - row);
    const std::string number = "(" + std::to_string(gen.PlcType()) + ")";
    // Equal first and last positions mean the number occurs at most once.
    EXPECT_EQ(line.find(number), line.rfind(number)) << line;
    const std::string json = show::DescribeDatabase().dump();
    const auto parsed = nlohmann::json::parse(json);
    // Damage never shortens the lists: the JSON still holds every point and directory.
    EXPECT_EQ(parsed["points"].size(), kAlarmCount);
    EXPECT_EQ(parsed["directories"].size(), kDirectoryCount);
  }
}

}  // namespace
}  // namespace kvr
