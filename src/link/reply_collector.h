// The reply collector: one reply of the unit, taken one byte at a time, with no I/O and no time.
//
// Steps of a reply:
//   kStart   bytes before the 0x02 are line noise and dropped
//   kHeader  sender (0x01) and code; at high speed the code gives the length: 0x20 is a
//            4103-byte data packet, every other code a 7-byte reply. At low speed the length
//            is the expected one: 10963 for the database message, 4 otherwise.
//   kBody    number and payload (high speed) or image bytes (low-speed database message)
//   kCheck   CRC-16 high byte first (high speed) or the check byte (low speed)
// Once the last byte is in, the verdict is reached and further bytes are refused, so a caller
// that feeds only what Wanted() asks for never takes a byte of the next reply. The caller owns the
// time: when its wait ends first, Finish() gives the verdict for what arrived.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "link/protocol.h"

namespace kvr::link {

enum class Verdict {
  Pending,    // still collecting
  Complete,   // the expected reply, intact
  Short,      // the wait ended before the reply was whole (or before it began)
  BadCheck,   // CRC or check byte wrong, or not sent as a reply of the unit (second byte not 0x01)
  WrongCode,  // intact, but another reply than the one expected
  WrongPacket,  // an intact data packet with another number than the one requested
};

const char* VerdictText(Verdict v);

class ReplyCollector {
 public:
  // Starts on a new reply. `expected` is a reply code, or kDatabaseMessage for the low-speed
  // database message. `packet` is the number a data packet must carry (-1: any).
  void Start(bool highSpeed, uint8_t expected, int packet = -1);
  // Zeroes the start of the buffer and forgets any reply (before a transmission).
  void Clear();

  // Takes one byte; true once the verdict is reached (then the byte was the last one).
  bool Feed(uint8_t byte);
  // The wait is over: Short when the reply is not whole, else the verdict already reached.
  Verdict Finish();

  Verdict verdict() const { return verdict_; }
  bool Started() const { return step_ != Step::kStart; }
  bool Done() const { return verdict_ != Verdict::Pending; }
  // Bytes to read before the next step can be decided: never more than the reply still needs.
  std::size_t Wanted() const;

  // The expected length before anything arrives: the longest wait a reply can need.
  static std::size_t ExpectedLength(bool highSpeed, uint8_t expected);

  std::size_t count() const { return count_; }
  std::size_t length() const { return length_; }
  std::size_t dropped() const { return dropped_; }  // noise bytes before the 0x02
  uint8_t code() const { return count_ > 2 ? buffer_[2] : 0; }
  uint16_t number() const;
  const uint8_t* data() const { return buffer_.data(); }
  // Low-speed database message: the bytes missing when it stopped early (10962 - count).
  int shortBy() const;

 private:
  enum class Step { kStart, kHeader, kBody, kCheck, kDone };

  Verdict Judge() const;

  bool high_ = true;
  uint8_t expected_ = 0;
  int packet_ = -1;
  Step step_ = Step::kStart;
  Verdict verdict_ = Verdict::Pending;
  std::size_t length_ = 0;
  std::size_t count_ = 0;
  std::size_t dropped_ = 0;
  std::array<uint8_t, kRxBufferSize> buffer_{};
};

}  // namespace kvr::link
