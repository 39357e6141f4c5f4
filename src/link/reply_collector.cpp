/*
 * Assembles one reply from the unit a byte at a time. Start sets the expected code, packet number
 * and frame length. Feed skips bytes until 0x02, then stores bytes until the frame length is
 * reached, where Judge gives the verdict. At high speed the length is fixed only when the code
 * byte arrives. When the wait ends first, Finish turns the unfinished reply into Short.
 */
#include "link/reply_collector.h"

#include <algorithm>

#include "link/frames.h"

namespace kvr::link {

const char* VerdictText(Verdict v) {
  switch (v) {
    case Verdict::Pending:
      return "pending";
    case Verdict::Complete:
      return "complete";
    case Verdict::Short:
      return "short";
    case Verdict::BadCheck:
      return "bad check";
    case Verdict::WrongCode:
      return "wrong code";
    case Verdict::WrongPacket:
      return "wrong packet";
  }
  return "?";
}

// For example, at high speed 0x20 gives 4103 and any other code gives 7; at low speed
// kDatabaseMessage gives 10963 and any other code gives 4.
std::size_t ReplyCollector::ExpectedLength(bool highSpeed, uint8_t expected) {
  if (highSpeed) return expected == kDataPacket ? kPacketFrameLength : kShortFrameLength;
  return expected == kDatabaseMessage ? kLowDatabaseLength : kLowCommandLength;
}

void ReplyCollector::Start(bool highSpeed, uint8_t expected, int packet) {
  high_ = highSpeed;
  expected_ = expected;
  packet_ = packet;
  step_ = Step::kStart;
  verdict_ = Verdict::Pending;
  length_ = ExpectedLength(highSpeed, expected);
  count_ = 0;
  dropped_ = 0;
  // The header bytes left from an earlier reply are cleared, so number() and the code read zero
  // until new bytes arrive.
  std::fill_n(buffer_.begin(), 10, 0);
}

void ReplyCollector::Clear() {
  Start(high_, expected_, packet_);
}

// How many bytes to read next. It is one byte while looking for 0x02. A high-speed header is read
// up to its code byte (3 - count_) because that byte sets the length; a low-speed frame's
// remainder is wanted at once.
std::size_t ReplyCollector::Wanted() const {
  switch (step_) {
    case Step::kStart:
      return 1;
    case Step::kHeader:
      return high_ ? 3 - count_ : length_ - count_;
    case Step::kBody:
    case Step::kCheck:
      return length_ - count_;
    case Step::kDone:
      return 0;
  }
  return 0;
}

// Returns true once the reply is complete; bytes ahead of 0x02 are counted in dropped_ and not
// stored.
bool ReplyCollector::Feed(uint8_t byte) {
  if (step_ == Step::kDone) return true;
  if (step_ == Step::kStart) {
    if (byte != kStx) {
      ++dropped_;
      return false;
    }
    step_ = Step::kHeader;
  }
  buffer_[count_++] = byte;

  const std::size_t checkBytes = high_ ? 2 : 1;
  if (step_ == Step::kHeader && count_ == 3) {
    // The code byte decides a high-speed reply's length; a low-speed one's is known already.
    if (high_) length_ = byte == kDataPacket ? kPacketFrameLength : kShortFrameLength;
    step_ = Step::kBody;
  }
  // Moves to kCheck when only the check bytes remain: for a 7-byte high-speed frame with 2 CRC
  // bytes, after 5 bytes.
  if (step_ == Step::kBody && count_ + checkBytes >= length_) step_ = Step::kCheck;
  if (count_ < length_) return false;
  step_ = Step::kDone;
  verdict_ = Judge();
  return true;
}

Verdict ReplyCollector::Finish() {
  if (verdict_ == Verdict::Pending) {
    verdict_ = Verdict::Short;
    step_ = Step::kDone;
  }
  return verdict_;
}

uint16_t ReplyCollector::number() const {
  // The number needs five bytes (0x02, direction, code, then two bytes, high first); before that
  // it reads 0.
  if (count_ < 5) return 0;
  return static_cast<uint16_t>(buffer_[3] << 8 | buffer_[4]);
}

int ReplyCollector::shortBy() const {
  // Measured against the 10962 bytes after the 0x02: for example, 10000 bytes in gives 962.
  return static_cast<int>(kLowDatabaseLength) - 1 - static_cast<int>(count_);
}

Verdict ReplyCollector::Judge() const {
  const uint8_t* rx = buffer_.data();
  // A frame not marked as coming from the unit is judged BadCheck.
  if (rx[1] != kFromUnit) return Verdict::BadCheck;
  if (high_) {
    if (!CheckRXCRC(rx, static_cast<int>(length_))) return Verdict::BadCheck;
    if (rx[2] != expected_) return Verdict::WrongCode;
    // A negative packet skips the number check.
    if (expected_ == kDataPacket && packet_ >= 0 && number() != packet_) {
      return Verdict::WrongPacket;
    }
    return Verdict::Complete;
  }
  if (!CheckLowFrame(rx, length_)) return Verdict::BadCheck;
  // Only a 4-byte command reply has a code to compare; the database message carries none.
  if (length_ == kLowCommandLength && rx[2] != expected_) return Verdict::WrongCode;
  return Verdict::Complete;
}

}  // namespace kvr::link
