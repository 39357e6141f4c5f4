#include "unit_model.h"

#include <algorithm>
#include <cstring>

#include "link/frames.h"

namespace kvr::sim {

using namespace kvr::link;

namespace {
// Line noise: never contains the start byte.
constexpr uint8_t kNoise[] = {0xFF, 0x00, 0x55, 0x13, 0xA0};
}  // namespace

UnitModel::UnitModel(UnitFaults faults) : faults_(std::move(faults)) {}

bool UnitModel::TakeWritten() {
  const bool w = written_;
  written_ = false;
  return w;
}

std::vector<uint8_t> UnitModel::Receive(const uint8_t* data, std::size_t n, int baud) {
  std::vector<uint8_t> out;
  for (std::size_t i = 0; i < n; ++i) Byte(data[i], baud, out);
  return out;
}

std::vector<uint8_t> UnitModel::LineQuiet() {
  std::vector<uint8_t> out;
  if (!highFrame_ && awaitingMessage_ && frame_.size() == kLowCommandLength &&
      frame_[1] == kFromPc && CheckLowFrame(frame_.data(), kLowCommandLength)) {
    const uint8_t code = frame_[2];
    frame_.clear();
    LowCommand(code, out);
  }
  frame_.clear();
  return out;
}

void UnitModel::Byte(uint8_t b, int baud, std::vector<uint8_t>& out) {
  if (faults_.lowSpeedOnly && baud != kLowBaud) return;
  if (baud != frameBaud_) {
    frame_.clear();  // the programmer changed speed: start over
    frameBaud_ = baud;
  }
  if (frame_.empty()) {
    if (b != kStx) return;
    highFrame_ = baud != kLowBaud;
  }
  frame_.push_back(b);

  if (highFrame_) {
    if (frame_.size() < 3) return;
    const std::size_t length = frame_[2] == kDataPacket ? kPacketFrameLength : kShortFrameLength;
    if (frame_.size() < length) return;
    HighFrame(out);
    frame_.clear();
    return;
  }

  if (awaitingMessage_) {
    if (frame_.size() < kLowDatabaseLength) return;
    LowDatabase(out);
    frame_.clear();
    return;
  }
  if (frame_.size() < kLowCommandLength) return;
  const bool valid = frame_[1] == kFromPc && CheckLowFrame(frame_.data(), kLowCommandLength);
  const uint8_t code = frame_[2];
  frame_.clear();
  if (valid) LowCommand(code, out);
}

void UnitModel::HighFrame(std::vector<uint8_t>& out) {
  const int n = static_cast<int>(frame_.size());
  if (frame_[1] != kFromPc || !CheckRXCRC(frame_.data(), n)) return;  // not for us: no answer
  const uint8_t code = frame_[2];
  const uint16_t number = static_cast<uint16_t>(frame_[3] << 8 | frame_[4]);

  switch (code) {
    case kLinkCheck:
      HighReply(out, kAcknowledge, number);
      break;
    case kDatabaseFollows:
      writing_ = true;
      reading_ = false;
      packetsMask_ = 0;
      staging_.fill(0);
      HighReply(out, kAcknowledge, number);
      break;
    case kDataPacket: {
      ++packetsReceived_;
      if (!writing_ || number >= kDatabasePackets) break;
      if (faults_.dropAck.count(packetsReceived_)) break;
      const std::size_t offset = static_cast<std::size_t>(number) * kPacketLength;
      const std::size_t count = std::min(kPacketLength, kImageSize - offset);
      std::memcpy(staging_.data() + offset, frame_.data() + 5, count);
      packetsMask_ |= 1u << number;
      HighReply(out, kAcknowledge, number);
      if (packetsMask_ == (1u << kDatabasePackets) - 1) {
        image_ = staging_;
        writing_ = false;
        Stored();
      }
      break;
    }
    case kReadDatabase:
      reading_ = true;
      writing_ = false;
      HighReply(out, kAcknowledge, number);
      break;
    case kRequestPacket: {
      const bool more = reading_ && number < kDatabasePackets &&
                        (faults_.endAfterPackets < 0 || number < faults_.endAfterPackets);
      if (!more) {
        HighReply(out, kAcknowledge, number);
        break;
      }
      std::vector<uint8_t> payload(kPacketLength, 0);
      const std::size_t offset = static_cast<std::size_t>(number) * kPacketLength;
      std::memcpy(payload.data(), image_.data() + offset,
                  std::min(kPacketLength, kImageSize - offset));
      std::vector<uint8_t> frame(kPacketFrameLength);
      const int length =
          MakeFrame(frame.data(), true, kDataPacket, number, payload.data(), kFromUnit);
      Reply(out, frame.data(), static_cast<std::size_t>(length));
      break;
    }
    case kSignOff:
      ++signOffs_;
      writing_ = reading_ = false;
      break;
    default:
      break;  // voice commands are not simulated: the programmer sees no reply
  }
}

void UnitModel::LowCommand(uint8_t code, std::vector<uint8_t>& out) {
  if (code != kDatabaseFollows) awaitingMessage_ = false;
  switch (code) {
    case kLinkCheck:
      LowReply(out, kAcknowledge);
      break;
    case kDatabaseFollows:
      awaitingMessage_ = true;
      reading_ = false;
      LowReply(out, kDatabaseFollows);
      break;
    case kReadDatabase:
      reading_ = true;
      LowReply(out, kReadDatabase);
      break;
    case kSendData: {
      if (!reading_) break;
      std::vector<uint8_t> message(kLowDatabaseLength);
      MakeDatabaseMessage(message.data(), image_.data(), kFromUnit);
      std::size_t length = message.size();
      if (faults_.shortAfter >= 0) {
        length = std::min(length, static_cast<std::size_t>(faults_.shortAfter));
      }
      Reply(out, message.data(), length);
      break;
    }
    case kSignOff:
      ++signOffs_;
      reading_ = false;
      break;
    default:
      break;
  }
}

void UnitModel::LowDatabase(std::vector<uint8_t>& out) {
  ++packetsReceived_;
  if (frame_[1] != kFromPc || !CheckLowFrame(frame_.data(), kLowDatabaseLength)) return;
  if (faults_.dropAck.count(packetsReceived_)) return;  // as if it never arrived
  // Stay ready for the same message again: the programmer repeats it if our answer is lost.
  std::memcpy(image_.data(), frame_.data() + 2, kImageSize);
  Stored();
  LowReply(out, kAcknowledge);
}

// A complete database has been taken over.
void UnitModel::Stored() {
  if (faults_.corruptStored >= 0 && faults_.corruptStored < static_cast<int>(kImageSize)) {
    image_[static_cast<std::size_t>(faults_.corruptStored)] ^= 0x01;
  }
  written_ = true;
  ++writes_;
}

void UnitModel::Reply(std::vector<uint8_t>& out, const uint8_t* frame, std::size_t n) {
  ++replies_;
  if (faults_.silent) return;
  if (faults_.noise) out.insert(out.end(), std::begin(kNoise), std::end(kNoise));
  const std::size_t start = out.size();
  out.insert(out.end(), frame, frame + n);
  if (faults_.badCrc.count(replies_) && n > 0) out[start + n - 1] ^= 0x5A;
}

void UnitModel::HighReply(std::vector<uint8_t>& out, uint8_t code, uint16_t number) {
  uint8_t frame[kShortFrameLength];
  const int n = MakeFrame(frame, true, code, number, nullptr, kFromUnit);
  Reply(out, frame, static_cast<std::size_t>(n));
}

void UnitModel::LowReply(std::vector<uint8_t>& out, uint8_t code) {
  uint8_t frame[kLowCommandLength];
  const int n = MakeFrame(frame, false, code, 0, nullptr, kFromUnit);
  Reply(out, frame, static_cast<std::size_t>(n));
}

}  // namespace kvr::sim
