/*
 * Models the unit's protocol one received byte at a time. Bytes are collected into frame_ from a
 * start byte, at a length that depends on the baud rate, the frame's code and whether a low-speed
 * database message is awaited. Each complete frame is dispatched to HighFrame, LowCommand or
 * LowDatabase. Those update the mode flags reading_, writing_, voiceReading_ and voiceWriting_,
 * which decide what later packets and requests mean, and append their answers to `out` through
 * Reply, where the configured faults are applied. The caller drains TakeWritten and
 * TakeVoiceChanged after each step to save files, and calls LineQuiet to settle a frame left
 * unfinished.
 */
#include "unit_model.h"

#include <algorithm>
#include <cstring>

namespace kvr::sim {

using namespace wire;

namespace {
// Line noise: never contains the start byte.
constexpr uint8_t kNoise[] = {0xFF, 0x00, 0x55, 0x13, 0xA0};

// The protocol's own examples pin the CRC and the check byte.
constexpr uint8_t kDigits[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
// Compile-time checks of Crc and Check against fixed examples, so a change to either function that
// alters their results stops the build instead of producing frames the programmer rejects.
static_assert(Crc(kDigits, 9) == 0x4B37);
constexpr uint8_t kLinkCheckFrame[] = {0x02, 0x00, 0x88, 0x27, 0x10};
static_assert(Crc(kLinkCheckFrame, 5) == 0xD6C7);
constexpr uint8_t kAckLow[] = {0x01, 0x90};
static_assert(Check(kAckLow, 2) == 0xC9);
// The sizes follow the frame layouts: 10963 is the image plus start, sender and check bytes, and
// 4103 is a 5-byte header, 4096 data bytes and a 2-byte CRC.
static_assert(kImageBytes == 10960 && kLowImageFrame == 10963 && kPacketFrame == 4103);

// Builds a high-speed frame from the unit; returns its length.
std::size_t HighFrameBytes(uint8_t* f, uint8_t code, uint16_t number, const uint8_t* data) {
  // Layout: start, sender, code, number high byte first, optional kDataBytes of data, then the CRC
  // over all of that, high byte first; without data the frame is 7 bytes, with data 4103.
  f[0] = kStart;
  f[1] = kUnit;
  f[2] = code;
  f[3] = static_cast<uint8_t>(number >> 8);
  f[4] = static_cast<uint8_t>(number);
  std::size_t n = 5;
  if (data != nullptr) {
    std::memcpy(f + 5, data, kDataBytes);
    n += kDataBytes;
  }
  const uint16_t crc = Crc(f, n);
  f[n] = static_cast<uint8_t>(crc >> 8);
  f[n + 1] = static_cast<uint8_t>(crc);
  return n + 2;
}
}  // namespace

UnitModel::UnitModel(UnitFaults faults) : faults_(std::move(faults)) {}

bool UnitModel::TakeVoiceChanged() {
  const bool c = voiceChanged_;
  voiceChanged_ = false;
  return c;
}

bool UnitModel::TakeWritten() {
  const bool w = written_;
  written_ = false;
  return w;
}

std::vector<uint8_t> UnitModel::Receive(const uint8_t* data, std::size_t n, int baud) {
  std::vector<uint8_t> out;
  // Every byte goes through Byte, so several frames in one read are each answered, their replies
  // concatenated in arrival order.
  for (std::size_t i = 0; i < n; ++i) Byte(data[i], baud, out);
  return out;
}

std::vector<uint8_t> UnitModel::LineQuiet() {
  std::vector<uint8_t> out;
  // While a database message is awaited, a 4-byte low-speed command cannot be told from the start
  // of that message; only once the line is quiet is a valid frame of exactly kLowFrame bytes taken
  // as a command, and any other partial frame is dropped.
  if (!highFrame_ && awaitingMessage_ && frame_.size() == kLowFrame && frame_[1] == kPc &&
      CheckGood(frame_.data(), kLowFrame)) {
    const uint8_t code = frame_[2];
    frame_.clear();
    LowCommand(code, out);
  }
  frame_.clear();
  return out;
}

void UnitModel::Byte(uint8_t b, int baud, std::vector<uint8_t>& out) {
  // Dropped before framing, so 38400-baud bytes never even start a frame.
  if (faults_.lowSpeedOnly && baud != kBaudLow) return;
  if (baud != frameBaud_) {
    frame_.clear();  // the programmer changed speed: start over
    frameBaud_ = baud;
  }
  // Bytes before a start byte are skipped, so noise ahead of a frame is harmless; the frame's
  // first byte fixes whether it is framed as high or low speed.
  if (frame_.empty()) {
    if (b != kStart) return;
    highFrame_ = baud != kBaudLow;
  }
  frame_.push_back(b);

  if (highFrame_) {
    if (frame_.size() < 3) return;
    // The frame's length is known from its third byte: a packet code means a full data frame, any
    // other code a short frame.
    const std::size_t length = frame_[2] == kCodePacket ? kPacketFrame : kShortFrame;
    if (frame_.size() < length) return;
    // Counted before the CRC and sender are checked in HighFrame, so the hang-up fault counts
    // corrupt frames too; the low-speed paths below count the same way.
    ++framesReceived_;
    HighFrame(out);
    frame_.clear();
    return;
  }

  if (awaitingMessage_) {
    // The whole message is waited for; a shorter command sent instead is only recognized by
    // LineQuiet.
    if (frame_.size() < kLowImageFrame) return;
    ++framesReceived_;
    LowDatabase(out);
    frame_.clear();
    return;
  }
  if (frame_.size() < kLowFrame) return;
  ++framesReceived_;
  const bool valid = frame_[1] == kPc && CheckGood(frame_.data(), kLowFrame);
  const uint8_t code = frame_[2];
  frame_.clear();
  if (valid) LowCommand(code, out);
}

// A voice write has no end message: the first frame after its packets ends it, and what arrived
// is the voice memory from then on.
void UnitModel::EndVoiceWrite() {
  // Only a high-speed frame that passed its CRC and is not a packet calls this, so a sign-off
  // still commits the packets received so far.
  if (!voiceWriting_) return;
  voiceWriting_ = false;
  voice_ = std::move(voiceStaging_);
  voiceStaging_.clear();
  voiceChanged_ = true;
}

// The link check; in record mode it is the programmer's poll, answered "still recording" until
// the session is over.
void UnitModel::LinkCheck(std::vector<uint8_t>& out, bool high, uint16_t number) {
  // With recordPolls 3, the first three link checks after a record command answer kCodeRecording
  // and the fourth answers kCodeAck.
  const uint8_t code = pollsLeft_ > 0 ? kCodeRecording : kCodeAck;
  if (pollsLeft_ > 0) --pollsLeft_;
  if (high) {
    HighReply(out, code, number);
  } else {
    LowReply(out, code);
  }
}

void UnitModel::HighFrame(std::vector<uint8_t>& out) {
  // A frame for someone else or with a bad CRC changes no state and gets no answer.
  if (frame_[1] != kPc || !CrcGood(frame_.data(), frame_.size())) return;  // not for us: no answer
  const uint8_t code = frame_[2];
  const uint16_t number = static_cast<uint16_t>(frame_[3] << 8 | frame_[4]);
  if (code != kCodePacket) EndVoiceWrite();

  switch (code) {
    case kCodeLinkCheck:
      LinkCheck(out, true, number);
      break;
    case kCodeVoiceFollows:
      voiceWriting_ = true;
      voiceReading_ = reading_ = writing_ = false;
      voiceStaging_.clear();
      HighReply(out, kCodeAck, number);
      break;
    case kCodeReadVoices:
      voiceReading_ = true;
      reading_ = writing_ = false;
      HighReply(out, kCodeAck, number);
      break;
    case kCodeRecordVoices:
      voiceReading_ = reading_ = writing_ = false;
      pollsLeft_ = recordPolls_;
      ++recordSessions_;
      HighReply(out, kCodeAck, number);
      break;
    case kCodeClearVoices:
      voiceReading_ = reading_ = writing_ = false;
      voice_.clear();
      voiceChanged_ = true;
      ++clears_;
      HighReply(out, kCodeAck, number);
      break;
    case kCodeDatabaseFollows:
      voiceReading_ = false;
      writing_ = true;
      reading_ = false;
      packetsMask_ = 0;
      staging_.fill(0);
      HighReply(out, kCodeAck, number);
      break;
    case kCodePacket: {
      ++packetsReceived_;
      if (voiceWriting_) {
        // Packets in order; the last one again (its answer was lost) replaces itself.
        const std::size_t have = voiceStaging_.size() / kDataBytes;
        // With two packets staged, number 2 is appended, number 1 overwrites itself and is
        // acknowledged again, and any other number is ignored without an answer.
        const bool next = number == have && have < kVoicePackets;
        const bool again = have > 0 && number == have - 1;
        // packetsReceived_ counts every packet frame that passed the CRC, database or voice,
        // including ignored ones, so drop-ack numbers refer to that count.
        if (!(next || again) || faults_.dropAck.count(packetsReceived_)) break;
        if (next) voiceStaging_.resize(voiceStaging_.size() + kDataBytes);
        std::memcpy(voiceStaging_.data() + static_cast<std::size_t>(number) * kDataBytes,
                    frame_.data() + 5, kDataBytes);
        HighReply(out, kCodeAck, number);
        break;
      }
      // Database packets may come in any order or be repeated; each sets its bit in packetsMask_,
      // which requires kImagePackets below 32. With 4096-byte packets, packet 2 starts at offset
      // 8192 and carries the remaining 2768 bytes.
      if (!writing_ || number >= kImagePackets) break;
      if (faults_.dropAck.count(packetsReceived_)) break;
      const std::size_t offset = static_cast<std::size_t>(number) * kDataBytes;
      const std::size_t count = std::min(kDataBytes, kImageBytes - offset);
      std::memcpy(staging_.data() + offset, frame_.data() + 5, count);
      packetsMask_ |= 1u << number;
      HighReply(out, kCodeAck, number);
      // image_ is replaced only once every bit is set, so an interrupted write leaves the previous
      // database in place; afterwards writing_ is false and further packets go unanswered.
      if (packetsMask_ == (1u << kImagePackets) - 1) {
        image_ = staging_;
        writing_ = false;
        Stored();
      }
      break;
    }
    case kCodeReadDatabase:
      reading_ = true;
      writing_ = voiceReading_ = false;
      HighReply(out, kCodeAck, number);
      break;
    case kCodeRequest: {
      if (voiceReading_) {
        const std::size_t packets = voice_.size() / kDataBytes;
        // A request past the stored packets, or past the end-after-packets limit, gets a short ack
        // frame with the same number in place of data.
        const bool more =
            number < packets && (faults_.endAfterPackets < 0 || number < faults_.endAfterPackets);
        if (!more) {
          HighReply(out, kCodeAck, number);
          break;
        }
        std::vector<uint8_t> frame(kPacketFrame);
        const std::size_t length =
            HighFrameBytes(frame.data(), kCodePacket, number,
                           voice_.data() + static_cast<std::size_t>(number) * kDataBytes);
        Reply(out, frame.data(), length);
        break;
      }
      const bool more = reading_ && number < kImagePackets &&
                        (faults_.endAfterPackets < 0 || number < faults_.endAfterPackets);
      if (!more) {
        HighReply(out, kCodeAck, number);
        break;
      }
      // Zero-filled so the last, partial packet of the image is padded to a full kDataBytes.
      std::vector<uint8_t> payload(kDataBytes, 0);
      const std::size_t offset = static_cast<std::size_t>(number) * kDataBytes;
      std::memcpy(payload.data(), image_.data() + offset,
                  std::min(kDataBytes, kImageBytes - offset));
      std::vector<uint8_t> frame(kPacketFrame);
      const std::size_t length = HighFrameBytes(frame.data(), kCodePacket, number, payload.data());
      Reply(out, frame.data(), length);
      break;
    }
    // No answer is sent; record mode ends. A voice write was already committed by EndVoiceWrite
    // above.
    case kCodeSignOff:
      ++signOffs_;
      writing_ = reading_ = voiceReading_ = false;
      pollsLeft_ = 0;
      break;
    default:
      break;  // unknown: no reply
  }
}

void UnitModel::LowCommand(uint8_t code, std::vector<uint8_t>& out) {
  // Any command other than database-follows cancels the wait for a low-speed database message.
  if (code != kCodeDatabaseFollows) awaitingMessage_ = false;
  switch (code) {
    case kCodeLinkCheck:
      LinkCheck(out, false, 0);
      break;
    case kCodeRecordVoices:  // at low speed the unit echoes the voice commands
      reading_ = false;
      pollsLeft_ = recordPolls_;
      ++recordSessions_;
      LowReply(out, kCodeRecordVoices);
      break;
    case kCodeClearVoices:
      reading_ = false;
      voice_.clear();
      voiceChanged_ = true;
      ++clears_;
      LowReply(out, kCodeClearVoices);
      break;
    case kCodeDatabaseFollows:
      awaitingMessage_ = true;
      reading_ = false;
      LowReply(out, kCodeDatabaseFollows);
      break;
    case kCodeReadDatabase:
      reading_ = true;
      LowReply(out, kCodeReadDatabase);
      break;
    // Here the ack code is the programmer's request for data; it is answered only after a read
    // command, and reading_ stays set, so each further request resends the whole image.
    case kCodeAck: {  // "send data"
      if (!reading_) break;
      std::vector<uint8_t> message(kLowImageFrame);
      message[0] = kStart;
      message[1] = kUnit;
      std::memcpy(message.data() + 2, image_.data(), kImageBytes);
      // The check covers the sender byte and the image but not the start byte, as in LowReply.
      message[kLowImageFrame - 1] = Check(message.data() + 1, kImageBytes + 1);
      std::size_t length = message.size();
      if (faults_.shortAfter >= 0) {
        length = std::min(length, static_cast<std::size_t>(faults_.shortAfter));
      }
      Reply(out, message.data(), length);
      break;
    }
    case kCodeSignOff:
      ++signOffs_;
      reading_ = false;
      pollsLeft_ = 0;
      break;
    default:
      break;
  }
}

void UnitModel::LowDatabase(std::vector<uint8_t>& out) {
  ++packetsReceived_;
  // Counted before the check, so drop-ack numbering includes messages that fail it;
  // awaitingMessage_ stays set, so a repeated message is taken again.
  if (frame_[1] != kPc || !CheckGood(frame_.data(), kLowImageFrame)) return;
  if (faults_.dropAck.count(packetsReceived_)) return;  // as if it never arrived
  // Stay ready for the same message again: the programmer repeats it if our answer is lost.
  std::memcpy(image_.data(), frame_.data() + 2, kImageBytes);
  Stored();
  LowReply(out, kCodeAck);
}

// A complete database has been taken over.
void UnitModel::Stored() {
  // Applied after the image is stored, so later reads return the altered byte although the write
  // was acknowledged.
  if (faults_.corruptStored >= 0 && faults_.corruptStored < static_cast<int>(kImageBytes)) {
    image_[static_cast<std::size_t>(faults_.corruptStored)] ^= 0x01;
  }
  written_ = true;
  ++writes_;
}

void UnitModel::Reply(std::vector<uint8_t>& out, const uint8_t* frame, std::size_t n) {
  // Counted even when silent, so bad-CRC numbers count the replies the unit would have sent.
  ++replies_;
  if (faults_.silent) return;
  std::vector<uint8_t> reply;
  if (faults_.noise) reply.insert(reply.end(), std::begin(kNoise), std::end(kNoise));
  reply.insert(reply.end(), frame, frame + n);
  // Noise goes before the frame, so the last byte is always the frame's own: the CRC low byte or
  // the check byte.
  if (faults_.badCrc.count(replies_) && n > 0) reply.back() ^= 0x5A;
  for (int copy = faults_.repeatReplies ? 2 : 1; copy > 0; --copy) {
    for (uint8_t b : reply) {
      // bytesSent_ runs over the whole session, so once the stall limit is reached no later reply
      // sends anything, including a repeated copy.
      if (faults_.stallAfter >= 0 && bytesSent_ >= faults_.stallAfter) return;
      out.push_back(b);
      ++bytesSent_;
    }
  }
}

void UnitModel::HighReply(std::vector<uint8_t>& out, uint8_t code, uint16_t number) {
  uint8_t frame[kShortFrame];
  Reply(out, frame, HighFrameBytes(frame, code, number, nullptr));
}

void UnitModel::LowReply(std::vector<uint8_t>& out, uint8_t code) {
  // The check covers the sender and code bytes, matching CheckGood's test on received low-speed
  // frames.
  const uint8_t frame[kLowFrame] = {kStart, kUnit, code,
                                    Check(std::array<uint8_t, 2>{kUnit, code}.data(), 2)};
  Reply(out, frame, kLowFrame);
}

}  // namespace kvr::sim
