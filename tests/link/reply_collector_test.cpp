// The reply collector on its own: bytes in, a verdict out, at both speeds.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "link/frames.h"
#include "link/protocol.h"
#include "link/reply_collector.h"

namespace kvr::link {
namespace {

using Bytes = std::vector<uint8_t>;

// A complete seven-byte high-speed reply; the cases below copy it and spoil one byte at a time,
// and its length matches the count of 7 the acknowledgement cases expect.
const Bytes kAck = {0x02, 0x01, 0x90, 0x00, 0x00, 0x11, 0x5C};

// Builds a full high-speed data packet frame numbered number, with a payload made of fill bytes;
// the default direction marks it as sent by the unit.
Bytes Packet(uint16_t number, uint8_t fill, uint8_t direction = kFromUnit) {
  Bytes payload(kPacketLength, fill);
  payload[7] = kStx;  // a start byte inside the data is data
  Bytes frame(kPacketFrameLength);
  MakeFrame(frame.data(), true, kDataPacket, number, payload.data(), direction);
  return frame;
}

// Builds a low-speed database message from an image of 0x31 bytes with one start byte at offset
// 100, so a start byte inside the data must not restart collection. badCheck flips the low bit of
// the final byte before the cut, and the message is then cut to keep bytes, so a short message
// keeps only its leading bytes.
Bytes DatabaseMessage(std::size_t keep = kLowDatabaseLength, bool badCheck = false) {
  Bytes image(kImageSize, 0x31);
  image[100] = kStx;
  Bytes message(kLowDatabaseLength);
  MakeDatabaseMessage(message.data(), image.data(), kFromUnit);
  if (badCheck) message.back() ^= 1;
  message.resize(keep);
  return message;
}

// Returns the first n bytes of a copy; Cut(Packet(1, 0xAA), 2000) keeps 2000 of the 4103 bytes.
Bytes Cut(Bytes b, std::size_t n) {
  b.resize(n);
  return b;
}

// Appends b to a copy of a, so noise can be put in front of a frame.
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// One row of the table. high picks the speed, expected is the code asked for, and packet is the
// packet number asked for, or -1 when none is. verdict and count are what the collector must
// report once the bytes are fed.
struct Case {
  const char* what;
  bool high;
  uint8_t expected;
  int packet;
  Bytes bytes;
  Verdict verdict;
  std::size_t count;  // bytes stored
};

TEST(ReplyCollector, VerdictsAtBothSpeeds) {
  // Spoilt variants of the ack: the last byte changed, byte 1 changed, a whole frame of another
  // code, and a packet with one payload bit flipped at offset 3000.
  Bytes badCrc = kAck;
  badCrc[6] ^= 0x01;
  Bytes fromPc = kAck;
  fromPc[1] = 0x00;
  Bytes recording(7);
  MakeFrame(recording.data(), true, kRecording, 0, nullptr, kFromUnit);
  Bytes badPacket = Packet(1, 0xAA);
  badPacket[3000] ^= 0x10;

  const Case cases[] = {
      {"ack", true, kAcknowledge, -1, kAck, Verdict::Complete, 7},
      {"noise before the start", true, kAcknowledge, -1, Bytes{0xFF, 0x00, 0x13} + kAck,
       Verdict::Complete, 7},
      {"bad crc", true, kAcknowledge, -1, badCrc, Verdict::BadCheck, 7},
      {"sent by the pc", true, kAcknowledge, -1, fromPc, Verdict::BadCheck, 7},
      {"wrong code", true, kAcknowledge, -1, recording, Verdict::WrongCode, 7},
      {"half an ack", true, kAcknowledge, -1, Bytes(kAck.begin(), kAck.begin() + 4), Verdict::Short,
       4},
      {"nothing but noise", true, kAcknowledge, -1, Bytes(50, 0x55), Verdict::Short, 0},
      {"packet asked for", true, kDataPacket, 1, Packet(1, 0xAA), Verdict::Complete, 4103},
      {"packet, noise first", true, kDataPacket, 1, Bytes{0x7F, 0x7F} + Packet(1, 0xAA),
       Verdict::Complete, 4103},
      {"stale packet", true, kDataPacket, 1, Packet(0, 0xAA), Verdict::WrongPacket, 4103},
      {"packet with a bad crc", true, kDataPacket, 1, badPacket, Verdict::BadCheck, 4103},
      {"packet cut short", true, kDataPacket, 1, Cut(Packet(1, 0xAA), 2000), Verdict::Short, 2000},
      {"ack instead of a packet", true, kDataPacket, 0, kAck, Verdict::WrongCode, 7},
      {"low ack", false, kAcknowledge, -1, {0x02, 0x01, 0x90, 0xC9}, Verdict::Complete, 4},
      {"low, noise first",
       false,
       kAcknowledge,
       -1,
       {0x90, 0xC9, 0x02, 0x01, 0x90, 0xC9},
       Verdict::Complete,
       4},
      {"low wrong code",
       false,
       kDatabaseFollows,
       -1,
       {0x02, 0x01, 0x90, 0xC9},
       Verdict::WrongCode,
       4},
      {"low bad check", false, kAcknowledge, -1, {0x02, 0x01, 0x90, 0xC8}, Verdict::BadCheck, 4},
      {"low short", false, kAcknowledge, -1, {0x02, 0x01}, Verdict::Short, 2},
      {"database message", false, kDatabaseMessage, -1, DatabaseMessage(), Verdict::Complete,
       10963},
      {"database message, bad check", false, kDatabaseMessage, -1,
       DatabaseMessage(kLowDatabaseLength, true), Verdict::BadCheck, 10963},
      {"database message, short", false, kDatabaseMessage, -1, DatabaseMessage(10000),
       Verdict::Short, 10000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ReplyCollector r;
    r.Start(c.high, c.expected, c.packet);
    // Feeding stops once the collector is done, so bytes past the reply are never stored. Noise
    // before the start is dropped too: "noise before the start" stores 7 bytes, and pure noise
    // stores 0.
    for (uint8_t b : c.bytes) {
      if (r.Done()) break;
      r.Feed(b);
    }
    // On a mismatch, the collector's own verdict text is printed beside it.
    EXPECT_EQ(r.Finish(), c.verdict) << VerdictText(r.verdict());
    EXPECT_EQ(r.count(), c.count);
  }
}

TEST(ReplyCollector, StopsAtTheEndOfTheReplyAndAsksForNoMore) {
  // A repeated reply behind the first: a caller that reads what Wanted() asks leaves it unread.
  const Bytes twice = kAck + kAck;
  ReplyCollector r;
  r.Start(true, kAcknowledge);
  std::size_t used = 0;
  // Reads in the chunks Wanted() names. The loop ends at 7 bytes because Done() turns true after
  // the first ack, so the second ack is never read.
  while (!r.Done() && used < twice.size()) {
    const std::size_t want = r.Wanted();
    ASSERT_GT(want, 0u);
    for (std::size_t k = 0; k < want && used < twice.size(); ++k) r.Feed(twice[used++]);
  }
  EXPECT_EQ(r.verdict(), Verdict::Complete);
  EXPECT_EQ(used, 7u);
  // Once the reply is complete, Wanted() asks for nothing more.
  EXPECT_EQ(r.Wanted(), 0u);
  EXPECT_TRUE(r.Feed(0x02));  // refused: the verdict stands
  EXPECT_EQ(r.count(), 7u);
}

TEST(ReplyCollector, LengthComesFromTheCodeByte) {
  ReplyCollector r;
  r.Start(true, kAcknowledge);
  EXPECT_EQ(r.length(), 7u);
  for (uint8_t b : {0x02, 0x01, 0x20}) r.Feed(b);  // a packet where an ack was expected
  EXPECT_EQ(r.length(), 4103u);
  // Start resets the collector. Asking for a packet sets the length to 4103 before any byte
  // arrives, and an ack's code byte then drops it to 7.
  r.Start(true, kDataPacket, 0);
  EXPECT_EQ(r.length(), 4103u);
  for (uint8_t b : {0x02, 0x01, 0x90}) r.Feed(b);
  EXPECT_EQ(r.length(), 7u);
  // At low speed the third byte is no code in the database message: the length stays.
  r.Start(false, kDatabaseMessage);
  for (uint8_t b : {0x02, 0x01, 0x90}) r.Feed(b);
  EXPECT_EQ(r.length(), 10963u);
}

TEST(ReplyCollector, ShortDatabaseMessageCountsTheMissingBytes) {
  ReplyCollector r;
  r.Start(false, kDatabaseMessage);
  for (uint8_t b : DatabaseMessage(10000)) r.Feed(b);
  // 10000 of the 10963 bytes arrive, so Finish() cannot call the message complete.
  EXPECT_EQ(r.Finish(), Verdict::Short);
  EXPECT_EQ(r.shortBy(), 962);
}

TEST(ReplyCollector, PacketPayloadAndNumberAreThere) {
  ReplyCollector r;
  r.Start(true, kDataPacket, 2);
  for (uint8_t b : Packet(2, 0x44)) r.Feed(b);
  ASSERT_EQ(r.verdict(), Verdict::Complete);
  EXPECT_EQ(r.number(), 2);
  EXPECT_EQ(r.data()[5], 0x44);
  // data() starts at the frame, so payload byte k is data()[5 + k]. data()[5] is the first fill
  // byte, and data()[12] is the start byte Packet put at payload offset 7.
  EXPECT_EQ(r.data()[5 + 7], kStx);
}

}  // namespace
}  // namespace kvr::link
