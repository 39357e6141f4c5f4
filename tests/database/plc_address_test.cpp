// Reading typed PLC addresses: for every PLC family, the forms accepted with the exact bytes
// 38..45 they store, and each refusal with its message, in check order.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <string>

#include "address_property.h"
#include "database/database.h"
#include "database/plc_address.h"

namespace kvr {
namespace {

// Every record byte starts as this value, so a byte the parser leaves alone still reads U in an
// expected row. It differs from zero, so a parser that clears a field it should keep is caught.
constexpr int U = 0xEE;  // a byte the form leaves as it was
// A shorter name for the Modicon slave type, so the slave rows fit the table's layout.
constexpr int kSlave = kModiconSlave;

// One table row. A null message means the text must be accepted and the eight address bytes are
// compared. Any other message means the text must be refused with that message and focus, and with
// the record unchanged.
struct Case {
  int plcType;
  int pointType;
  const char* text;
  const char* message;         // nullptr: accepted
  // Refusal rows leave this zeroed, because only accepted rows compare it. For example, Modicon
  // "10000" on a digital point reads as coil register 10000, so it stores type 0 and element 10000
  // - 1 = 9999 = 0x27 0x0F at bytes 40..42.
  std::array<int, 8> bytes{};  // bytes 38..45 after acceptance
  // Passed as the third argument of ParsePlcAddress. Both I/O rows that set it expect the same
  // refusal message.
  bool remoteControl = false;
  // Compared only on refusal. The SLC-500 remote-control row expects RemoteControl, while the
  // PLC-5 one leaves the default Address.
  AddressFocus focus = AddressFocus::Address;
};

// Used as the SCOPED_TRACE label, so a failing assertion names its PLC type, point type and text.
// The text is inserted as raw bytes, so multibyte rows print unchanged.
std::string Describe(const Case& c) {
  return "PLC type " + std::to_string(c.plcType) + ", point type " + std::to_string(c.pointType) +
         ", \"" + c.text + "\"" + (c.remoteControl ? " with remote control" : "");
}

// Modicon: the first digit is the register type, the rest the register number + 1.
const Case kModiconCases[] = {
    {kModiconMaster, kPointDigital, "00001", nullptr, {U, U, 0, 0, 0, U, U, U}},
    {kModiconMaster, kPointDigital, "10000", nullptr, {U, U, 0, 0x27, 0x0F, U, U, U}},
    {kModiconMaster, kPointDigital, "10001", nullptr, {U, U, 1, 0, 0, U, U, U}},
    {kModiconMaster, kPointDigital, "19999", nullptr, {U, U, 1, 0x27, 0x0E, U, U, U}},
    {kModiconMaster, kPointDigital, "00000", "Incorrect register value."},
    {kModiconMaster, kPointDigital, "", "Incorrect register value."},
    {kModiconMaster, kPointDigital, "abcde", "Incorrect register value."},
    {kModiconMaster, kPointDigital, "4001",
     "The Register Location is too small.  It should be 5 digits."},
    {kModiconMaster, kPointDigital, "400001",
     "The Register Location is too large.  It should be 5 digits."},
    {kModiconMaster, kPointDigital, "30001", "Incorrect register type for a Digital input."},
    {kModiconMaster, kPointDigital, " 0001", "Incorrect register type for a Digital input."},
    {kModiconMaster, kPointDigital, "0001A", "Invalid character in the register type."},
    {kModiconMaster, kPointAnalog, "40001", nullptr, {U, U, 4, 0, 0, U, U, U}},
    {kModiconMaster, kPointAnalog, "30001", nullptr, {U, U, 3, 0, 0, U, U, U}},
    {kModiconMaster, kPointAnalog, "40000", nullptr, {U, U, 3, 0x27, 0x0F, U, U, U}},
    {kModiconMaster, kPointAnalog, "30000", "Incorrect register value."},  // no register there
    {kModiconMaster, kPointAnalog, "10001", "Incorrect register type for an Analog input."},
    {kModiconMaster, kPointTotalizer, "00001", "Incorrect register type for a Totalizer input."},
    {kModiconMaster, kPointCommWatch, "12345", "Incorrect register type for a Comm Watch input."},
    {kModiconMaster, kPointUnused, "00017", nullptr, {U, U, 0, 0, 16, U, U, U}},
    {kModiconMaster, kPointUnused, "25000", "Incorrect register value."},
    // An unused point takes any register type, but 2xxxx and 5xxxx name none.
    {kModiconMaster, kPointUnused, "20000", "Incorrect register value."},
    {kModiconMaster, kPointUnused, "50000", "Incorrect register value."},
    {kModiconMaster, kPointUnused, "49999", nullptr, {U, U, 4, 0x27, 0x0E, U, U, U}},
    // A slave shows coils as 0xxxx and registers as 4xxxx: a text it would show back as another
    // number is refused.
    {kSlave, kPointAnalog, "40001", nullptr, {U, U, 4, 0, 0, U, U, U}},
    {kSlave, kPointDigital, "10000", nullptr, {U, U, 0, 0x27, 0x0F, U, U, U}},
    {kSlave, kPointAnalog, "40000", "Incorrect register type for an Analog input."},
    {kSlave, kPointAnalog, "30001", "Incorrect register type for an Analog input."},
    {kSlave, kPointDigital, "10005", "Incorrect register type for a Digital input."},
    {kSlave, kPointUnused, "30001", "Incorrect register value."},
};

// SLC-500: decimal, files 3..255, elements 0..255, bits 0..15.
const Case kSlc500Cases[] = {
    {kSlc500Master, kPointDigital, "b3:4/2", nullptr, {'B', 0, 3, 0, 4, U, U, 2}},
    {kSlc500Master, kPointDigital, "B 3 : 4 / 2", nullptr, {'B', 0, 3, 0, 4, U, U, 2}},
    {kSlc500Master, kPointDigital, "N7:12/3", nullptr, {'N', 0, 7, 0, 12, U, U, 3}},
    {kSlc500Master, kPointDigital, "N7:12", nullptr, {'N', 0, 7, 0, 12, U, U, U}},
    {kSlc500Master, kPointDigital, "B3:256/1", "Invalid file element, the range is 0 to 255."},
    {kSlc500Master, kPointDigital, "B3:256/16", "Invalid bit value.  The range is 0 to 15."},
    {kSlc500Master, kPointDigital, "X3:1/1", "Invalid File Type."},
    // Only the family's own letters: folding others would read a typo as another file.
    {kSlc500Master, kPointDigital, "R3:4/2", "Invalid File Type."},
    {kSlc500Master, kPointDigital, "y:1/1", "Invalid File Type."},
    {kSlc500Master, kPointDigital, "\xEF\xBC\xAF:1/1", "Invalid File Type."},
    {kSlc500Master, kPointDigital, "", "Invalid File Type."},
    {kSlc500Master, kPointDigital, "B2:1/1", "Invalid file number, the range is 3 to 255."},
    {kSlc500Master, kPointDigital, "B3;1/1", "Invalid format for file type B or N."},
    {kSlc500Master, kPointDigital, "I:1/3", nullptr, {'I', 0, 1, 0, 1, U, U, 3}},
    {kSlc500Master, kPointDigital, "o:2/15", nullptr, {'O', 0, 0, 0, 2, U, U, 15}},
    {kSlc500Master, kPointDigital, "I:1/16", "Invalid bit value.  The range is 0 to 15."},
    {kSlc500Master, kPointDigital, "I1/3", "Invalid format for file type I or O."},
    {kSlc500Master, kPointDigital, "O:300/1", "Invalid file element, the range is 0 to 255."},
    {kSlc500Master,
     kPointDigital,
     "I:1/3",
     "Remote Control not allowed with type I or O.",
     {},
     true,
     AddressFocus::RemoteControl},
    {kSlc500Master, kPointAnalog, "N7:10", nullptr, {'N', 0, 7, 0, 10, U, U, U}},
    {kSlc500Master, kPointAnalog, "N7:10/1",
     "Bit values are not allowed for Analog Registers - remove the slash and the bit value."},
    {kSlc500Master, kPointAnalog, "B3:10/1",
     "Invalid file type for an analog point - use 'N' file type."},
    {kSlc500Master, kPointAnalog, "B3:10", "Invalid format for analog point use 'N' file type."},
    {kSlc500Master, kPointAnalog, "N7/10", "Format type Bf/b is not allowed."},
    {kSlc500Master, kPointAnalog, "N7;10", "Invalid format for analog point using file type 'N'."},
    {kSlc500Master, kPointAnalog, "N7", "Invalid format for file type B or N."},
    {kSlc500Master, kPointAnalog, "N2:10", "Invalid file number, the range is 3 to 255."},
    {kSlc500Master, kPointAnalog, "N7:300", "Invalid file element, the range is 0 to 255."},
    {kSlc500Master, kPointAnalog, "I:1/3", "Analog registers are not allowed with type I or O."},
    {kSlc500Master, kPointUnused, "I:1/3", "Analog registers are not allowed with type I or O."},
};

// PLC-5: I/O in octal, B and N files up to 9999, elements up to 65535.
const Case kPlc5Cases[] = {
    {kPlc5Master, kPointDigital, "I:12.0/17", nullptr, {'I', 0, 1, 0, 10, U, 0, 15}},
    {kPlc5Master, kPointDigital, "i:277.377/17", nullptr, {'I', 0, 1, 0, 191, U, 255, 15}},
    {kPlc5Master, kPointDigital, "O:3/7", nullptr, {'O', 0, 0, 0, 3, U, 0, 7}},
    {kPlc5Master, kPointDigital, "I:18.0/1",
     "Invalid octal number.  The maximum digit value is 7."},
    {kPlc5Master, kPointDigital, "I:12/1", "Invalid format for file type I or O."},
    {kPlc5Master, kPointDigital, "I:300.0/1",
     "Invalid element value.  The range is 0 to 277 octal."},
    {kPlc5Master, kPointDigital, "I:12.400/1",
     "Invalid subelement value.  The range is 0 to 377 octal."},
    {kPlc5Master, kPointDigital, "O:12/20", "Invalid bit value.  The range is 0 to 17 octal."},
    {kPlc5Master,
     kPointDigital,
     "I:12.0/17",
     "Remote Control not allowed with type I or O.",
     {},
     true},
    {kPlc5Master, kPointDigital, "B3:12/5", nullptr, {'B', 0, 3, 0, 12, U, 0, 5}},
    {kPlc5Master, kPointDigital, "B4:1/1", "Invalid file number.  Use 3 or 9 to 9999."},
    {kPlc5Master,
     kPointDigital,
     "B9999:65535/15",
     nullptr,
     {'B', 0x27, 0x0F, 0xFF, 0xFF, U, 0, 15}},
    {kPlc5Master, kPointDigital, "B1000:2/3", nullptr, {'B', 0x03, 0xE8, 0, 2, U, 0, 3}},
    {kPlc5Master, kPointDigital, "N8:1/1", "Invalid file number.  Use 7 or 9 to 9999."},
    {kPlc5Master, kPointDigital, "N7:70000/1", "Invalid element value.!Range is 0 to 65535."},
    {kPlc5Master, kPointDigital, "B3:4/16", "Invalid bit value.  The range is 0 to 15."},
    {kPlc5Master, kPointDigital, "B3/12", "Format type Bf/b is not allowed."},
    {kPlc5Master, kPointDigital, "B3;12", "Invalid format for file type B or N."},
    // Texts that are none of the accepted forms are refused, never half-stored.
    {kPlc5Master, kPointDigital, "N7", "Invalid format for file type B or N."},
    {kPlc5Master, kPointDigital, "B3:4/", "Invalid format for file type B or N."},
    {kPlc5Master, kPointDigital, "N7/5", "Invalid format for file type B or N."},
    {kPlc5Master, kPointDigital, "N7:5", "Invalid format for file type B or N."},
    {kPlc5Master, kPointDigital, "X3:4/5", "Invalid File Type."},
    {kPlc5Master, kPointDigital, "R3:4/2", "Invalid File Type."},
    {kPlc5Master, kPointDigital, "y:1.0/1", "Invalid File Type."},
    {kPlc5Master, kPointDigital, "\xEF\xBC\xAF:3/7", "Invalid File Type."},
    {kPlc5Master, kPointAnalog, "N7:40", nullptr, {'N', 0, 7, 0, 40, U, U, U}},
    {kPlc5Master, kPointAnalog, "N9:65535", nullptr, {'N', 0, 9, 0xFF, 0xFF, U, U, U}},
    // The word form's N file follows the rule its message states: 7 or 9 to 9999.
    {kPlc5Master, kPointAnalog, "N0:5", "Invalid file number.  Use 7 or 9 to 9999."},
    {kPlc5Master, kPointAnalog, "N8:5", "Invalid file number.  Use 7 or 9 to 9999."},
    {kPlc5Master, kPointAnalog, "B3:1", "Invalid format for file type B or N."},
    {kPlc5Master, kPointAnalog, "B3:1/1", "Invalid file type for an non-digital alarm."},
    {kPlc5Master, kPointAnalog, "N7:1/1",
     "Bit values are not allowed for Analog Registers - remove the slash and the bit value."},
    {kPlc5Master, kPointAnalog, "N7:70000", "Invalid element value.  The range is 0 to 65535."},
    {kPlc5Master, kPointAnalog, "N70000:4", "Invalid file number.  Use 7 or 9 to 9999."},
    {kPlc5Master, kPointAnalog, "O:3/7", "Analog registers are not allowed with type I or O."},
    {kPlc5Master, kPointTotalizer, "N7/40", "Invalid format for file type B or N."},
};

// Every row gets a fresh record, so rows cannot leak into each other. An ASSERT failing inside
// this helper returns from it, so the rest of that table is skipped after the first fatal failure.
void RunCases(const Case* begin, const Case* end) {
  for (const Case* c = begin; c != end; ++c) {
    SCOPED_TRACE(Describe(*c));
    Alarm point{};
    // Filling with U rather than zero lets the accepted-row checks tell "left alone" from "written
    // as zero".
    point.raw.fill(static_cast<uint8_t>(U));
    // A snapshot taken before parsing, so a refused text can be checked for storing nothing at
    // all.
    const Alarm before = point;
    const AddressResult r =
        ParsePlcAddress(c->text, c->pointType, c->remoteControl, c->plcType, point);
    if (c->message == nullptr) {
      // Fatal, because reading the address bytes of a refused parse would only add noise; the
      // message streamed here shows why the text was refused.
      ASSERT_TRUE(r) << r.message;
      for (std::size_t i = 0; i < 8; ++i)
        EXPECT_EQ(point.raw[Alarm::kPlcAddress + i], c->bytes[i]) << "byte " << 38 + i;
      for (std::size_t i = 0; i < Alarm::kSize; ++i) {
        // Bytes inside the kPlcAddressSize-byte region starting at kPlcAddress belong to the
        // address. Every byte outside it must still hold U, so an accepted parse may write only
        // address bytes.
        const bool address =
            i >= Alarm::kPlcAddress && i < Alarm::kPlcAddress + Alarm::kPlcAddressSize;
        if (!address) {
          EXPECT_EQ(point.raw[i], U) << "byte " << i << " is not an address byte";
        }
      }
    } else {
      // Fatal, so the message of an accepted result is never compared as if it were a refusal.
      ASSERT_FALSE(r);
      EXPECT_STREQ(r.message, c->message);
      EXPECT_EQ(r.focus, c->focus);
      // A refusal must leave even the fields it already read unstored. For example, "B3:256/1" has
      // a valid letter and file but a bad element, and must not have written 'B' or 3.
      EXPECT_EQ(point.raw, before.raw) << "a refused text must store nothing";
    }
  }
}

// Each family's table runs as its own test, so a fatal failure stops only that family's rows.
TEST(PlcAddressTest, Modicon) {
  RunCases(std::begin(kModiconCases), std::end(kModiconCases));
}
TEST(PlcAddressTest, Slc500) {
  RunCases(std::begin(kSlc500Cases), std::end(kSlc500Cases));
}
TEST(PlcAddressTest, Plc5) {
  RunCases(std::begin(kPlc5Cases), std::end(kPlc5Cases));
}

// Only the first 14 characters count, as in the editor's field; numbers that would overflow
// an int must not wrap into a valid range.
TEST(PlcAddressTest, LongTextsAndHugeNumbersAreSafe) {
  // One record is reused across these calls, so each parse starts from whatever the previous
  // accepted one stored.
  Alarm point{};
  // "B3:4/2" plus eight spaces is exactly 14 characters, so "garbage" begins past the counted
  // part. Spaces inside are allowed, as the SLC-500 row "B 3 : 4 / 2" shows, so the text is
  // accepted.
  EXPECT_STREQ(
      ParsePlcAddress("B3:4/2        garbage", kPointDigital, false, kSlc500Master, point).message,
      nullptr);
  // Byte 45 must hold the bit read from the first 14 characters.
  EXPECT_EQ(AbAddress(point).Bit(), 2);
  // 4294967306 is 2^32 + 10. A 32-bit wrap would give element 10, which is inside 0..65535, so the
  // refusal shows that no wrap happened.
  EXPECT_STREQ(ParsePlcAddress("N7:4294967306", kPointAnalog, false, kPlc5Master, point).message,
               "Invalid element value.  The range is 0 to 65535.");
  // 4294967298 is 2^32 + 2. Wrapping would give bit 2, which is valid, so the range message proves
  // the value was not truncated.
  EXPECT_STREQ(
      ParsePlcAddress("B3:4/4294967298", kPointDigital, false, kSlc500Master, point).message,
      "Invalid bit value.  The range is 0 to 15.");
  // The explicit length keeps the NUL inside the text, so "N7", a NUL and ":4" must not be read as
  // "N7:4".
  EXPECT_STREQ(
      ParsePlcAddress(std::string("N7\0:4", 5), kPointAnalog, false, kSlc500Master, point).message,
      "Invalid format for file type B or N.");
  // Another PLC type has no address form: nothing is stored.
  const Alarm before = point;
  // A PLC type with no address form reports success while leaving the record untouched, as the
  // next check confirms.
  EXPECT_TRUE(ParsePlcAddress("B3:4/2", kPointDigital, false, 3, point));
  EXPECT_EQ(point.raw, before.raw);
}

// ParseNode returns null on success and a message on refusal. It writes the node only when the
// text is accepted, and an empty text reads as node 0.
TEST(PlcAddressTest, Node) {
  struct {
    const char* text;
    const char* message;
    int node;
  } cases[] = {
      {"", nullptr, 0},
      {"0", nullptr, 0},
      {"255", nullptr, 255},
      {"00017", nullptr, 17},
      {"256", "The PLC Address is too large - The maximum is 255.", 0},
      {"99999999999999", "The PLC Address is too large - The maximum is 255.", 0},
      {"12a", "The PLC Address is not a valid number.", 0},
      {" 1", "The PLC Address is not a valid number.", 0},
      {"-1", "The PLC Address is not a valid number.", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // 99 is none of the accepted values in the table, so a refused text that wrote anything shows
    // up as a change.
    uint8_t node = 99;
    const char* m = ParseNode(c.text, &node);
    if (c.message == nullptr) {
      EXPECT_EQ(m, nullptr);
      EXPECT_EQ(node, c.node);
    } else {
      EXPECT_STREQ(m, c.message);
      EXPECT_EQ(node, 99) << "a refused node stores nothing";
    }
  }
}

// Any text the parser accepts is shown back as a text that reads to the same bytes; a refused
// text stores nothing. Random texts over the characters addresses are made of, for every PLC
// type and point type (the fuzz target explores the same property without bounds).
TEST(PlcAddressTest, AcceptedAddressesReadBackThroughTheDisplay) {
  // Digits, the three families' letters in both cases, the separators, a space, a sign and X,
  // which no table row accepts. Random strings over these land near the real forms more often than
  // arbitrary bytes would.
  constexpr char kAlphabet[] = "0123456789BINObino:/. -+X";
  // A fixed seed makes every run draw the same texts, so a failure can be reproduced from its
  // printed text.
  std::mt19937 rng(20261212);
  int accepted = 0;
  for (int n = 0; n < 40000; ++n) {
    std::string text;
    if (n % 2 == 0) {
      // Lengths run from 0 to 11, so the empty text is among the samples.
      const int length = static_cast<int>(rng() % 12);
      // The minus 1 keeps the array's terminating NUL out of the draw.
      for (int i = 0; i < length; ++i) text += kAlphabet[rng() % (sizeof(kAlphabet) - 1)];
    } else {
      // Near-misses of the accepted forms: each form with numbers around its limits.
      constexpr const char* kForms[] = {"{}",        "{}{}",    "B{}:{}/{}", "N{}:{}",
                                        "N{}:{}/{}", "I:{}/{}", "O:{}/{}",   "I:{}.{}/{}"};
      // Odd iterations fill one of these templates. Each "{}" becomes a number, and every other
      // character is copied as it is.
      const std::string form = kForms[rng() % std::size(kForms)];
      for (char c : form) {
        if (c == '{') {
          // One number in three goes up to 69999, crossing the 9999 file and 65535 element limits.
          // The rest stay below 300, crossing 255 and the octal 277 and 377 limits.
          text += std::to_string(rng() % 3 == 0 ? rng() % 70000 : rng() % 300);
        } else if (c != '}') {
          text += c;
        }
      }
    }
    for (int plcType : {kModiconMaster, kModiconSlave, kSlc500Master, kPlc5Master}) {
      for (int pointType : {kPointDigital, kPointAnalog, kPointUnused}) {
        // Remote control is on only for the odd, template-built texts, so forms that are nearly
        // valid also meet the I/O remote-control refusal.
        const std::string broken =
            testing::CheckAddressProperty(text, pointType, (n & 1) != 0, plcType);
        // An empty string means the property held; otherwise the string describes what broke.
        ASSERT_EQ(broken, "") << "\"" << text << "\", PLC type " << plcType << ", point type "
                              << pointType;
        Alarm p{};
        // Counted with remote control off and a zeroed record. This only measures how often the
        // sample reaches an accepted form.
        accepted += static_cast<bool>(ParsePlcAddress(text, pointType, false, plcType, p));
      }
    }
  }
  // Without enough accepted texts, the property would be exercised almost only on refusals.
  EXPECT_GT(accepted, 2000) << "the sample must reach the accepted forms";
}

// A bit-addressed B file ('b') is stored only by files. The editor, the points list, the summary
// and `kvr show` show it as Bf/b; the editor takes that text back without changing a byte, and
// any other text typed over it obeys the same property as over a blank address.
TEST(PlcAddressTest, StoredBitFileAddressesReadBackThroughTheDisplay) {
  // A different fixed seed from the test above, so the two draw independent sequences.
  std::mt19937 rng(20261213);
  for (int n = 0; n < 4000; ++n) {
    Alarm stored{};
    // Random bytes everywhere mean the checks cannot rely on unset fields being zero.
    for (auto& b : stored.raw) b = static_cast<uint8_t>(rng());
    // The lowercase letter marks the stored bit-file form this test is about.
    PlcAddressBytes(stored).SetLetter('b');
    // Only one record in three gets a file within 0..9999. The others keep whatever bytes 39..40
    // happened to hold, up to 65535.
    if (n % 3 == 0) AbAddress(stored).SetFile(static_cast<uint16_t>(rng() % 10000));
    // On odd iterations bytes 44..45 stay random, so the bit number can be far above 15.
    if (n % 2 == 0) AbBitNumber(stored).SetBitNumber(static_cast<uint16_t>(rng() % 16));
    constexpr uint8_t kTypes[] = {kPointDigital, kPointAnalog, kPointTotalizer, kPointCommWatch,
                                  kPointUnused};
    // Cycling by n gives each point type the same share of the samples.
    stored.SetType(kTypes[n % std::size(kTypes)]);
    for (int plcType : {kSlc500Master, kPlc5Master}) {
      // The shown text must read back to the same bytes on both Allen-Bradley families.
      ASSERT_EQ(testing::CheckShownAddressReadsBack(stored, plcType), "")
          << "PLC type " << plcType << ", file " << AbAddress(stored).File() << ", bit "
          << AbBitNumber(stored).BitNumber();
    }
    // Texts near the shown one, typed over the stored address on a PLC-5.
    const std::string texts[] = {"B" + std::to_string(AbAddress(stored).File()) + "/" +
                                     std::to_string(AbBitNumber(stored).BitNumber() + 1),
                                 "b" + std::to_string(AbAddress(stored).File()) + "/" +
                                     std::to_string(AbBitNumber(stored).BitNumber()),
                                 "B" + std::to_string(AbAddress(stored).File()) + ":" +
                                     std::to_string(rng() % 300) + "/" + std::to_string(rng() % 20),
                                 "N7:" + std::to_string(rng() % 300),
                                 "I:" + std::to_string(rng() % 300) + ".0/7"};
    // Each near text is tried with and without remote control, starting from the stored record
    // rather than a blank one.
    for (const std::string& text : texts) {
      for (bool remoteControl : {false, true}) {
        ASSERT_EQ(testing::CheckAddressPropertyFrom(stored, text, stored.Type(), remoteControl,
                                                    kPlc5Master),
                  "")
            << "\"" << text << "\" over B" << AbAddress(stored).File() << "/"
            << AbBitNumber(stored).BitNumber();
      }
    }
  }

  // Only the stored address itself is taken back: another bit, or the form on a point that
  // holds no bit file, is refused as before and stores nothing.
  Alarm bitFile{};
  // Bit file B3/12 with a nonzero element. The Bf/b text shows no element, so taking the text back
  // must keep the 0x1234 it already holds.
  bitFile.SetType(kPointDigital);
  PlcAddressBytes(bitFile).SetLetter('b');
  AbAddress(bitFile).SetFile(3);
  AbBitNumber(bitFile).SetBitNumber(12);
  PlcAddressBytes(bitFile).SetElement(0x1234);
  // One text matches the stored address; the other two differ only in bit or only in file.
  for (const char* text : {"B3/12", "B3/13", "B4/12"}) {
    // A fresh copy for each text, so one parse cannot affect the next.
    Alarm p = bitFile;
    const AddressResult r = ParsePlcAddress(text, kPointDigital, false, kPlc5Master, p);
    // The bytes must be identical whether the text is accepted or refused.
    EXPECT_EQ(p.raw, bitFile.raw) << text;
    // Compared as string_view because == on two const char* values would compare pointers, not
    // characters.
    if (std::string_view(text) == "B3/12") {
      EXPECT_TRUE(r) << text;
    } else {
      EXPECT_STREQ(r.message, "Format type Bf/b is not allowed.") << text;
    }
  }
  // The same bytes with the word-file letter 'B': the Bf/b text is refused, so acceptance depends
  // on the stored letter being 'b'.
  Alarm word = bitFile;
  PlcAddressBytes(word).SetLetter('B');
  EXPECT_STREQ(ParsePlcAddress("B3/12", kPointDigital, false, kPlc5Master, word).message,
               "Format type Bf/b is not allowed.");
  // Accepted, even though the SLC-500 table refuses "N7/10" on an analog point, because this text
  // matches what bitFile already holds.
  EXPECT_TRUE(ParsePlcAddress("B3/12", kPointAnalog, false, kSlc500Master, bitFile));
}

}  // namespace
}  // namespace kvr
