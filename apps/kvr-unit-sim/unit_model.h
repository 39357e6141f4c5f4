// The unit's side of the programming link as pure logic: bytes from the programmer in, the
// unit's replies out. The simulator puts it on a pseudo-terminal; tests drive it directly.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

#include "unit_wire.h"

namespace kvr::sim {

// Misbehaviour on request. Reply and packet numbers count from 1.
struct UnitFaults {
  bool silent = false;         // never answer
  bool lowSpeedOnly = false;   // ignore everything while the line runs at 38400 baud
  bool noise = false;          // junk bytes before every reply
  std::set<int> badCrc;        // corrupt the CRC or check byte of these replies
  std::set<int> dropAck;       // leave these received packets (or database messages) unacknowledged
  int shortAfter = -1;         // a low-speed database message to the programmer stops after this
                               // many bytes
  int endAfterPackets = -1;    // a request for packet number N or higher gets 0x90 (no more data),
                               // in a database or a voice read
  int corruptStored = -1;      // a written database keeps this image byte wrong (failing memory)
  bool repeatReplies = false;  // every reply goes out twice, back to back
  long stallAfter = -1;        // the unit stops sending for good after this many bytes in all
                               // (a reply that stops midway, then silence)
  // Applied by the simulator's line, not by the model:
  int replyDelayMs = 0;  // extra time before every reply starts
  int hangupAfter = -1;  // the pseudo-terminal closes once this many frames have arrived
  bool babble = false;   // the line carries endless bytes other than 0x02 and no answers
};

class UnitModel {
 public:
  using Image = std::array<uint8_t, wire::kImageBytes>;

  explicit UnitModel(UnitFaults faults = {});

  // The database the unit holds, in wire byte order.
  Image& image() { return image_; }
  // The voice memory: whole 4096-byte packets, packet 0 first (empty after a clear).
  std::vector<uint8_t>& voice() { return voice_; }
  // In record mode the unit answers this many link checks with 0x91, then leaves the mode.
  void SetRecordPolls(int polls) { recordPolls_ = polls; }
  bool recording() const { return pollsLeft_ > 0; }

  // Bytes that arrived from the programmer while the line ran at `baud`; returns the bytes the
  // unit sends back (often none).
  std::vector<uint8_t> Receive(const uint8_t* data, std::size_t n, int baud);

  // The line has been quiet for a while. At low speed, four bytes received while a database
  // message is expected are then a command after all (the programmer repeated one); any other
  // unfinished frame is dropped.
  std::vector<uint8_t> LineQuiet();
  bool HasPartial() const { return !frame_.empty(); }

  // True once for each completed database write (the simulator saves its file then).
  bool TakeWritten();
  // True once after the voice memory changed (a voice write ended, a clear).
  bool TakeVoiceChanged();
  int recordSessions() const { return recordSessions_; }
  int clears() const { return clears_; }
  int databaseWrites() const { return writes_; }
  int signOffs() const { return signOffs_; }
  int repliesSent() const { return replies_; }
  int packetsReceived() const { return packetsReceived_; }
  // Every frame taken in, good or bad (the simulator's --hangup-after counts these).
  int framesReceived() const { return framesReceived_; }

 private:
  void Byte(uint8_t b, int baud, std::vector<uint8_t>& out);
  void HighFrame(std::vector<uint8_t>& out);
  void LowCommand(uint8_t code, std::vector<uint8_t>& out);
  void LowDatabase(std::vector<uint8_t>& out);
  void Reply(std::vector<uint8_t>& out, const uint8_t* frame, std::size_t n);
  void HighReply(std::vector<uint8_t>& out, uint8_t code, uint16_t number);
  void LowReply(std::vector<uint8_t>& out, uint8_t code);
  void Stored();
  void EndVoiceWrite();
  void LinkCheck(std::vector<uint8_t>& out, bool high, uint16_t number);

  UnitFaults faults_;
  Image image_{};
  Image staging_{};
  std::vector<uint8_t> frame_;
  int frameBaud_ = 0;
  bool highFrame_ = true;

  bool writing_ = false;          // high speed: packets of a database write expected
  unsigned packetsMask_ = 0;      // which of the three packets arrived
  bool reading_ = false;          // a database read was announced
  bool awaitingMessage_ = false;  // low speed: the database message is expected

  // Voice memory and its operations.
  std::vector<uint8_t> voice_;
  std::vector<uint8_t> voiceStaging_;
  bool voiceWriting_ = false;  // packets of a voice write expected
  bool voiceReading_ = false;  // a voice read was announced
  bool voiceChanged_ = false;
  int recordPolls_ = 3;
  int pollsLeft_ = 0;  // record mode while above 0
  int recordSessions_ = 0;
  int clears_ = 0;

  bool written_ = false;
  int writes_ = 0;
  int signOffs_ = 0;
  int replies_ = 0;
  int packetsReceived_ = 0;
  int framesReceived_ = 0;
  long bytesSent_ = 0;
};

}  // namespace kvr::sim
