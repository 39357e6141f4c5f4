/*
 * Checks the text conversions that display and store database fields. A table of stored PLC
 * address bytes, each with a PLC type, point type and point index, is run through the editor, list
 * and summary formatters, which agree in every case except internal points. Framing bytes are
 * turned into text, into a summary in reverse order, and back through the dialog form. Baud, PLC
 * type, point type, directory letter and BCD time lookups return empty text or an "invalid" prefix
 * for values outside their tables. The 25 ms tick conversions are checked both ways.
 */
#include "database/field_text.h"

#include <gtest/gtest.h>

#include <cstring>

namespace kvr {
namespace {

// One stored address in the three places it is shown: the editor's form everywhere, never cut;
// only a slave's internal points show a register in the list and the summary.
TEST(FieldTextTest, PlcAddressFormsOfTheEditorListAndSummary) {
  struct Case {
    const char* name;
    int plcType;
    uint8_t pointType;
    std::size_t index;
    uint8_t bytes[8];  // offsets 38..45
    const char* editor;
    const char* list;
    const char* summary;
  };
  // Worked readings: a Modicon coil with element 16 shows 00017, one more than the element; a
  // PLC-5 input with element 10 and bit 15 shows them in octal as 12 and 17; a lowercase 'b' gives
  // the bit-file form with no element; a slave's internal point at index 1 shows 00002 from its
  // index, not its bytes.
  const Case cases[] = {
      {"modicon input register",
       kModiconMaster,
       1,
       4,
       {0, 0, 3, 0, 0, 0, 0, 0},
       "30001",
       "30001",
       "30001"},
      {"modicon coil", kModiconMaster, 0, 4, {0, 0, 0, 0, 16, 0, 0, 0}, "00017", "00017", "00017"},
      {"modicon unknown register type",
       kModiconMaster,
       0,
       4,
       {0, 0, 7, 0, 16, 0, 0, 0},
       "00017",
       "00017",
       "00017"},
      {"modicon 16-bit register count",
       kModiconMaster,
       1,
       4,
       {0, 0, 4, 0xFF, 0xFF, 0, 0, 0},
       "40000",
       "40000",
       "40000"},
      {"modicon coil 10000",
       kModiconMaster,
       0,
       4,
       {0, 0, 0, 0x27, 0x0F, 0, 0, 0},
       "10000",
       "10000",
       "10000"},
      {"slave input as coil",
       kModiconSlave,
       0,
       4,
       {0, 0, 1, 0, 4, 0, 0, 0},
       "00005",
       "00005",
       "00005"},
      {"slave input register",
       kModiconSlave,
       1,
       4,
       {0, 0, 3, 0, 4, 0, 0, 0},
       "40005",
       "40005",
       "40005"},
      {"slave internal point", kModiconSlave, 0, 1, {0, 0, 0, 0, 0, 0, 0, 0}, "", "00002", "00002"},
      {"master internal point", kModiconMaster, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}, "", "", ""},
      {"slc input", kSlc500Master, 0, 4, {'I', 0, 1, 0, 1, 0, 0, 3}, "I:1/3", "I:1/3", "I:1/3"},
      {"slc bit",
       kSlc500Master,
       0,
       4,
       {'B', 0, 3, 0, 2, 0, 0x12, 0x0F},
       "B3:2/15",
       "B3:2/15",
       "B3:2/15"},
      {"slc word", kSlc500Master, 1, 4, {'N', 0, 10, 0, 7, 0, 0, 0}, "N10:7", "N10:7", "N10:7"},
      {"slc bit file", kSlc500Master, 0, 4, {'b', 0, 3, 0, 0, 0, 0, 40}, "B3/40", "B3/40", "B3/40"},
      {"plc5 input",
       kPlc5Master,
       0,
       4,
       {'I', 0, 1, 0, 10, 0, 0, 15},
       "I:12.0/17",
       "I:12.0/17",
       "I:12.0/17"},
      {"plc5 output", kPlc5Master, 0, 4, {'O', 0, 0, 0, 3, 0, 0, 7}, "O:3/7", "O:3/7", "O:3/7"},
      {"plc5 bit", kPlc5Master, 0, 4, {'B', 0, 3, 0, 12, 0, 0, 5}, "B3:12/5", "B3:12/5", "B3:12/5"},
      {"plc5 bit file",
       kPlc5Master,
       0,
       4,
       {'b', 0x27, 0x0F, 0, 0, 0, 0, 10},
       "B9999/10",
       "B9999/10",
       "B9999/10"},
      {"plc5 bit file bit 15",
       kPlc5Master,
       0,
       4,
       {'b', 0, 3, 0, 0, 0, 0, 15},
       "B3/15",
       "B3/15",
       "B3/15"},
      {"plc5 longest",
       kPlc5Master,
       0,
       4,
       {'B', 0x27, 0x0F, 0xFF, 0xFF, 0, 0, 15},
       "B9999:65535/15",
       "B9999:65535/15",
       "B9999:65535/15"},
      {"plc5 unknown letter", kPlc5Master, 0, 4, {'X', 0, 0, 0, 0, 0, 0, 0}, "X", "X", "X"},
      {"plc5 no letter", kPlc5Master, 0, 4, {0, 0, 0, 0, 0, 0, 0, 0}, "", "", ""},
      {"unknown plc type", 3, 0, 4, {'B', 0, 3, 0, 0, 0, 0, 0}, "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Alarm a{};
    a.SetType(c.pointType);
    // The eight bytes go to offsets 38 to 45 of a fresh record, so each formatter sees only the
    // case's address and point type.
    std::memcpy(&a.raw[38], c.bytes, 8);
    EXPECT_EQ(PlcAddressForEditor(a, c.index, c.plcType), c.editor);
    EXPECT_EQ(PlcAddressForList(a, c.index, c.plcType), c.list);
    EXPECT_EQ(PlcAddressForSummary(a, c.index, c.plcType), c.summary);
  }
}

TEST(FieldTextTest, SettingTexts) {
  struct Framed {
    uint8_t byte;
    const char* text;
    const char* summary;
  };
  // Each framing byte gives data bits, parity and stop bits; the summary lists the same three in
  // reverse order.
  for (const Framed& f :
       {Framed{0x63, "8 data bits, even parity, 1 stop bit",
               "1 stop bit, even parity, 8 data bits"},
        Framed{0xF1, "6 data bits, no parity, 2 stop bits", "2 stop bits, no parity, 6 data bits"},
        Framed{0x66, "7 data bits, odd parity, 1 stop bit",
               "1 stop bit, odd parity, 7 data bits"}}) {
    EXPECT_EQ(FramingText(f.byte), f.text);
    EXPECT_EQ(SummaryFramingText(f.byte), f.summary);
    // What the dialog shows is stored back as the same byte.
    EXPECT_EQ(StoreFraming(f.byte, ShowFraming(f.byte)), f.byte);
  }
  EXPECT_EQ(BaudText(5), "9600");
  EXPECT_EQ(BaudText(6), "");
  EXPECT_EQ(PlcTypeName(kSlc500Master), "AB SLC-500 Master");
  EXPECT_EQ(PlcTypeName(3), "");
  EXPECT_EQ(PointTypeName(kPointCommWatch), "Comm Watch");
  EXPECT_EQ(PointTypeName(3), "");
  EXPECT_EQ(DirectoryLetter(5), "F");
  EXPECT_EQ(DirectoryLetter(6), "");
  EXPECT_EQ(DirectoryLetter(-1), "");
  // The hour and minute bytes are BCD, so 0x07 and 0x30 read as 07:30, while minutes 0x60 give
  // text starting with "invalid"; rfind at position 0 tests that prefix.
  EXPECT_EQ(BcdTimeText(0x07, 0x30), "07:30");
  EXPECT_EQ(BcdTimeText(0x07, 0x60).rfind("invalid", 0), 0u);
}

// The 25 ms tick: what a dialog shows for a stored count, and what it stores for typed text.
TEST(FieldTextTest, TicksOf25Milliseconds) {
  // The count is ms/25 truncated and kept as its low byte: 49 ms gives 1, 6400 ms gives 256 and
  // stores 0, and 999999 ms gives 39999 = 0x9C3F and stores 0x3F.
  struct Case {
    uint32_t ms;
    uint8_t ticks;
  };
  for (const Case& c : {Case{0, 0}, Case{24, 0}, Case{25, 1}, Case{49, 1}, Case{50, 2},
                        Case{6375, 255}, Case{6399, 255}, Case{6400, 0}, Case{999999, 0x3F}}) {
    EXPECT_EQ(Ticks25ms(c.ms), c.ticks) << c.ms;
  }
  // For every count 0 to 255 the millisecond value is exactly 25 times it, and converting back
  // returns the same count.
  for (int t = 0; t <= 255; ++t) {
    const uint8_t ticks = static_cast<uint8_t>(t);
    EXPECT_EQ(MsFromTicks25(ticks), t * 25);
    EXPECT_EQ(Ticks25ms(static_cast<uint32_t>(MsFromTicks25(ticks))), ticks);
  }
}

}  // namespace
}  // namespace kvr
