// Known answers for the CRC, the check byte and the frames of the link.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <set>
#include <vector>

#include "link/frames.h"
#include "link/protocol.h"

namespace kvr::link {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(Crc16, StandardCheckValueAndSeededPieces) {
  const char* digits = "123456789";
  const auto* p = reinterpret_cast<const uint8_t*>(digits);
  EXPECT_EQ(Crc16(p, 9), 0x4B37);
  // Running over two pieces with the first result as seed gives the same answer.
  EXPECT_EQ(Crc16(p + 4, 5, Crc16(p, 4)), 0x4B37);
}

Bytes Frame(bool high, uint8_t code, uint16_t number, uint8_t direction = kFromPc) {
  Bytes buf(16);
  buf.resize(
      static_cast<std::size_t>(MakeFrame(buf.data(), high, code, number, nullptr, direction)));
  return buf;
}

TEST(Frames, CommandAndReplyFramesAtBothSpeeds) {
  struct Case {
    const char* what;
    Bytes built;
    Bytes expected;
  } cases[] = {
      {"link check, high",
       Frame(true, kLinkCheck, kDefaultNumber),
       {0x02, 0x00, 0x88, 0x27, 0x10, 0xD6, 0xC7}},
      {"request packet 1",
       Frame(true, kRequestPacket, 1),
       {0x02, 0x00, 0x21, 0x00, 0x01, 0x0A, 0xCC}},
      {"link check, low", Frame(false, kLinkCheck, 0), {0x02, 0x00, 0x88, 0xD0}},
      {"acknowledge, low", Frame(false, kAcknowledge, 0, kFromUnit), {0x02, 0x01, 0x90, 0xC9}},
      {"database follows reply, low",
       Frame(false, kDatabaseFollows, 0, kFromUnit),
       {0x02, 0x01, 0x00, 0x59}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.built, c.expected) << c.what;
}

TEST(Frames, ReplyCrcIsCheckedHighByteFirst) {
  Bytes ack = {0x02, 0x01, 0x90, 0x00, 0x00, 0x11, 0x5C};
  EXPECT_TRUE(CheckRXCRC(ack.data(), 7));
  ack[6] ^= 0x01;
  EXPECT_FALSE(CheckRXCRC(ack.data(), 7));
  // The same CRC bytes in Modbus RTU order (low byte first) are wrong here.
  Bytes swapped = {0x02, 0x01, 0x90, 0x00, 0x00, 0x5C, 0x11};
  EXPECT_FALSE(CheckRXCRC(swapped.data(), 7));
  EXPECT_FALSE(CheckRXCRC(ack.data(), 2));
}

TEST(Frames, CalcTXCRCAppendsAndReturnsLength) {
  uint8_t buf[8] = {0x02, 0x00, 0x88, 0x27, 0x10};
  EXPECT_EQ(CalcTXCRC(buf, 5), 7);
  EXPECT_EQ(buf[5], 0xD6);
  EXPECT_EQ(buf[6], 0xC7);
}

TEST(Frames, CheckByteWrapsModulo256) {
  // 0x01 + 0xFF = 0x100: only the low eight bits count before the XOR.
  const uint8_t bytes[] = {0x01, 0xFF};
  EXPECT_EQ(CheckByte(bytes, 2), 0x58);
  const uint8_t frame[] = {0x02, 0x01, 0xFF, 0x58};
  EXPECT_TRUE(CheckLowFrame(frame, 4));
}

TEST(Frames, DataPacketCarriesPayloadAndCrc) {
  std::vector<uint8_t> payload(kPacketLength);
  for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<uint8_t>(i * 7);
  std::vector<uint8_t> buf(kPacketFrameLength);
  ASSERT_EQ(MakeFrame(buf.data(), true, kDataPacket, 2, payload.data()), 4103);
  EXPECT_EQ(Bytes(buf.begin(), buf.begin() + 5), (Bytes{0x02, 0x00, 0x20, 0x00, 0x02}));
  EXPECT_EQ(0, std::memcmp(buf.data() + 5, payload.data(), kPacketLength));
  EXPECT_TRUE(CheckRXCRC(buf.data(), 4103));
}

TEST(Frames, LowSpeedDatabaseMessage) {
  std::vector<uint8_t> image(kImageSize, 0);
  image[0] = 0x10;
  image[kImageSize - 1] = 0x20;
  std::vector<uint8_t> buf(kLowDatabaseLength);
  ASSERT_EQ(MakeDatabaseMessage(buf.data(), image.data()), 10963);
  EXPECT_EQ(buf[0], 0x02);
  EXPECT_EQ(buf[1], 0x00);
  EXPECT_EQ(buf[2], 0x10);
  EXPECT_EQ(buf[10961], 0x20);
  EXPECT_EQ(buf[10962], (0x00 + 0x10 + 0x20) ^ 0x58);
  EXPECT_TRUE(CheckLowFrame(buf.data(), buf.size()));
}

TEST(Frames, PointWordsTravelBigEndian) {
  std::array<uint8_t, kImageSize> image{};
  // Point 5, field at offset 26 holds 0x1A2B in memory order (little-endian).
  const std::size_t at = kPointsOffset + 80 * 5 + 26;
  image[at] = 0x2B;
  image[at + 1] = 0x1A;
  // Bytes outside the ten fields never move: offset 52..54 is a 24-bit field.
  image[kPointsOffset + 52] = 0x11;
  image[kPointsOffset + 53] = 0x22;
  auto wire = image;
  SwapPointWords(wire.data());
  EXPECT_EQ(wire[at], 0x1A);
  EXPECT_EQ(wire[at + 1], 0x2B);
  EXPECT_EQ(wire[kPointsOffset + 52], 0x11);
  EXPECT_EQ(wire[kPointsOffset + 53], 0x22);
  SwapPointWords(wire.data());
  EXPECT_EQ(wire, image);
}

TEST(Frames, SwapTouchesExactlyTheTenFieldsOfEveryPoint) {
  std::array<uint8_t, kImageSize> image;
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i);
  auto wire = image;
  SwapPointWords(wire.data());
  int changed = 0;
  for (std::size_t i = 0; i < image.size(); ++i) changed += wire[i] != image[i];
  EXPECT_EQ(changed, 110 * 10 * 2);
  for (std::size_t i = 0; i < kPointsOffset; ++i) ASSERT_EQ(wire[i], image[i]);
  // The fields by their offsets in the record: the wire's list, whatever order the records keep.
  std::set<std::size_t> moved;
  for (std::size_t i = 0; i < kPointSize; ++i) {
    if (wire[kPointsOffset + i] != image[kPointsOffset + i]) moved.insert(i);
  }
  EXPECT_EQ(moved, (std::set<std::size_t>{26, 27, 28, 29, 46, 47, 48, 49, 50, 51,
                                          55, 56, 57, 58, 62, 63, 64, 65, 66, 67}));
}

}  // namespace
}  // namespace kvr::link
