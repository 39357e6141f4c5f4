// Field accessors write exactly the bytes of the record layout, in the right byte order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "database/records.h"
#include "point_words.h"

namespace kvr {
namespace {

// Each kPointWords entry names a 16-bit field, its byte offset and member-pointer getter and
// setter. The value 0xA1B2 has distinct bytes, so a swapped byte order shows up as 0xA1 where 0xB2
// was expected.
TEST(RecordsTest, PointW16FieldsAreLittleEndianAtTheirOffsets) {
  for (const auto& c : testing::kPointWords) {
    SCOPED_TRACE(c.name);
    Alarm a{};
    (a.*c.set)(0xA1B2);
    Alarm expected{};
    expected.raw[c.offset] = 0xB2;
    expected.raw[c.offset + 1] = 0xA1;
    // A whole-record comparison catches any stray write outside the two bytes.
    EXPECT_EQ(a.raw, expected.raw);  // nothing else touched
    EXPECT_EQ((a.*c.get)(), 0xA1B2);
  }
}

// Address fields store their high byte first, the opposite of the 16-bit point words above.
TEST(RecordsTest, PlcAddressBytesAreBigEndian) {
  Alarm a{};
  PlcAddressBytes(a).SetLetter('N');
  // 0x1234 lands as 0x12 at byte 39 and 0x34 at byte 40.
  AbAddress(a).SetFile(0x1234);
  PlcAddressBytes(a).SetElement(0xBEEF);
  AbAddress(a).SetSubElement(0x07);
  AbAddress(a).SetBit(0x0F);
  // Byte 43 stays zero because none of the setters above writes it.
  const uint8_t expected[8] = {'N', 0x12, 0x34, 0xBE, 0xEF, 0x00, 0x07, 0x0F};
  EXPECT_EQ(std::memcmp(&a.raw[38], expected, 8), 0);
  // Type reads byte 40 alone, so it yields 0x34 from the file written above.
  EXPECT_EQ(ModiconRegister(a).Type(), 0x34);  // Modicon register type is the low byte of the file
  // BitNumber reads bytes 44..45 big-endian: sub-element 0x07 and bit 0x0F give 0x070F.
  EXPECT_EQ(AbBitNumber(a).BitNumber(), 0x070F);
}

// Within each address view every field owns its own bytes, and nothing outside 38..45 is touched.
TEST(RecordsTest, AddressViewFieldsOwnTheirBytes) {
  struct Field {
    const char* view;
    const char* name;
    void (*set)(Alarm&);
    std::vector<std::size_t> offsets;
  };
  // Each setter writes all ones onto a zeroed record, so exactly its owned bytes read 0xFF.
  const Field fields[] = {
      {"ModiconRegister", "Letter", [](Alarm& a) { ModiconRegister(a).SetLetter(0xFF); }, {38}},
      {"ModiconRegister", "Type", [](Alarm& a) { ModiconRegister(a).SetType(0xFF); }, {40}},
      {"ModiconRegister",
       "Element",
       [](Alarm& a) { ModiconRegister(a).SetElement(0xFFFF); },
       {41, 42}},
      {"ModiconRegister", "Spare", [](Alarm& a) { ModiconRegister(a).SetSpare(0xFF); }, {43}},
      {"AbAddress", "Letter", [](Alarm& a) { AbAddress(a).SetLetter(0xFF); }, {38}},
      {"AbAddress", "File", [](Alarm& a) { AbAddress(a).SetFile(0xFFFF); }, {39, 40}},
      {"AbAddress", "Element", [](Alarm& a) { AbAddress(a).SetElement(0xFFFF); }, {41, 42}},
      {"AbAddress", "Spare", [](Alarm& a) { AbAddress(a).SetSpare(0xFF); }, {43}},
      {"AbAddress", "SubElement", [](Alarm& a) { AbAddress(a).SetSubElement(0xFF); }, {44}},
      {"AbAddress", "Bit", [](Alarm& a) { AbAddress(a).SetBit(0xFF); }, {45}},
      {"AbBitNumber", "Letter", [](Alarm& a) { AbBitNumber(a).SetLetter(0xFF); }, {38}},
      {"AbBitNumber", "File", [](Alarm& a) { AbBitNumber(a).SetFile(0xFFFF); }, {39, 40}},
      {"AbBitNumber", "Element", [](Alarm& a) { AbBitNumber(a).SetElement(0xFFFF); }, {41, 42}},
      {"AbBitNumber", "Spare", [](Alarm& a) { AbBitNumber(a).SetSpare(0xFF); }, {43}},
      {"AbBitNumber", "BitNumber", [](Alarm& a) { AbBitNumber(a).SetBitNumber(0xFFFF); }, {44, 45}},
  };
  // Ownership is tracked per view. Letter at byte 38 appears in all three views, and only a byte
  // claimed twice within one view fails.
  std::map<std::string, std::set<std::size_t>> owned;  // per view
  for (const Field& f : fields) {
    SCOPED_TRACE(std::string(f.view) + "::" + f.name);
    Alarm a{};
    f.set(a);
    // Every byte of the record is checked, not just 38..45, so a field writing outside the address
    // is caught.
    for (std::size_t i = 0; i < kAlarmSize; ++i) {
      const bool mine = std::find(f.offsets.begin(), f.offsets.end(), i) != f.offsets.end();
      EXPECT_EQ(a.raw[i], mine ? 0xFF : 0x00) << "byte " << i;
      if (mine) {
        // insert returns false in second when another field of the same view already claimed the
        // byte.
        EXPECT_TRUE(owned[f.view].insert(i).second) << "byte " << i << " has two fields";
      }
    }
  }
  // A read-only view reads what a writable one wrote.
  Alarm a{};
  // 0x0102 splits into sub-element 0x01 at byte 44 and bit 0x02 at byte 45.
  AbBitNumber(a).SetBitNumber(0x0102);
  // Going through a const reference selects the read-only views.
  const Alarm& c = a;
  EXPECT_EQ(AbBitNumber(c).BitNumber(), 0x0102);
  EXPECT_EQ(AbAddress(c).SubElement(), 0x01);
  EXPECT_EQ(AbAddress(c).Bit(), 0x02);
}

// The same 24-bit value goes through both encodings, at bytes 52..54 and 69..71. For -159984,
// truncated division gives -2 → 0xFE and -624 → 0x90 for DecPerCount, while the two's-complement
// bits give 0xFD 0x8F 0x10.
TEST(RecordsTest, ThreeByteFactors) {
  struct Case {
    int32_t value;
    // For -1: -1/65536 and -1/256 truncate to 0, and -1/1 gives 0xFF.
    uint8_t dec[3];  // DecPerCount: value / 65536, / 256, / 1 truncated, low 8 bits each
    uint8_t cnt[3];  // CountPerDec: bits 16-23, 8-15, 0-7
  };
  const Case cases[] = {
      {0x0270F0, {0x02, 0x70, 0xF0}, {0x02, 0x70, 0xF0}},
      {65536, {0x01, 0x00, 0x00}, {0x01, 0x00, 0x00}},
      {-1, {0x00, 0x00, 0xFF}, {0xFF, 0xFF, 0xFF}},
      {-159984, {0xFE, 0x90, 0x10}, {0xFD, 0x8F, 0x10}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    Alarm a{};
    a.SetDecPerCount(c.value);
    a.SetCountPerDec(c.value);
    EXPECT_EQ(std::memcmp(&a.raw[52], c.dec, 3), 0);
    EXPECT_EQ(std::memcmp(&a.raw[69], c.cnt, 3), 0);
    // Only CountPerDec is read back. -1 from FF FF FF means the getter sign-extends bit 23.
    EXPECT_EQ(a.CountPerDec(), c.value);
    // Neighbours of the unaligned fields stay untouched.
    EXPECT_EQ(a.raw[55], 0);
    EXPECT_EQ(a.raw[68], 0);
    EXPECT_EQ(a.raw[72], 0);
  }
}

// Text fields have fixed widths and may hold no NUL, so the readers must stop at the width.
TEST(RecordsTest, TextFieldsNeverReadPastTheirWidth) {
  Group g{};
  std::memset(g.raw.data(), '7', g.raw.size());  // no NUL anywhere
  // Eight bytes without a NUL read as all eight characters.
  EXPECT_EQ(g.AckCodeText(), "77777777");
  EXPECT_EQ(g.TagText().size(), kTagLength);

  // Seven digits plus the NUL fill the eight bytes 16..23, so the terminator lands at byte 23.
  g.SetAckCode("123456789");  // cut to 7 digits + NUL
  EXPECT_EQ(g.AckCodeText(), "1234567");
  EXPECT_EQ(g.raw[23], 0);
  EXPECT_EQ(g.raw[24], '7');  // the interrogate code that follows is untouched

  // Short tags are padded with spaces to the 16-byte width.
  g.SetTag("SHORT");
  EXPECT_EQ(g.TagText(), "SHORT           ");
  // Long tags are cut to 16 characters with no terminator.
  g.SetTag("A NAME LONGER THAN SIXTEEN");
  EXPECT_EQ(g.TagText(), "A NAME LONGER TH");
  // The tag occupies bytes 0..15, so a cut tag must not overwrite the ack code at byte 16.
  EXPECT_EQ(g.raw[16], '1');  // AckCode's first byte survives
}

TEST(RecordsTest, GeneralShiftRecordsAndOddFields) {
  General g{};
  // Each shift is three bytes, days, hour and minute, at 64 + 3 × s. The distinct values make a
  // swapped field or shift visible.
  for (std::size_t s = 0; s < kShiftCount; ++s) {
    g.SetShiftDays(s, static_cast<uint8_t>(0x10 + s));
    g.SetShiftHour(s, static_cast<uint8_t>(0x20 + s));
    g.SetShiftMinute(s, static_cast<uint8_t>(0x30 + s));
  }
  const uint8_t expected[12] = {0x10, 0x20, 0x30, 0x11, 0x21, 0x31,
                                0x12, 0x22, 0x32, 0x13, 0x23, 0x33};
  EXPECT_EQ(std::memcmp(&g.raw[64], expected, 12), 0);
  // These pin offsets that other code reads directly, so a layout change fails here.
  EXPECT_EQ(General::kPlcType, 40u);
  EXPECT_EQ(General::kTapPassword, 80u);
  EXPECT_EQ(General::kRemoteControlCode, 96u);
  EXPECT_EQ(Group::kAckRequest, 41u);
  EXPECT_EQ(Alarm::kRemoteControl, 72u);
}

}  // namespace
}  // namespace kvr
