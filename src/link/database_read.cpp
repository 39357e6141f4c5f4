// The database read ("Read from KVR"), after the link set-up: "read database", then at high
// speed a request for each of the three packets (0x90 instead of a packet: no more data), at
// low speed one request for the 10963-byte message; each asked for up to three times. Only a
// complete image replaces the records. The voice read ("Read Voices") asks for packets until the
// unit answers 0x90 (at most 1000) and appends them to a temporary file ten at a time.
#include <algorithm>

#include "link/link_engine.h"

namespace kvr::link {

// "read database" or "read voices"; a voice read over the low-speed link ends with no voice
// data.
void LinkEngine::SendReadCommand() {
  if (transferKind_ == kVoiceKind) {
    if (!highSpeed_) {
      state_ = State::kFinish;
      return;
    }
    SendCommand(kReadVoices);
  } else {
    SendCommand(kReadDatabase);
    packetCount_ = kDatabasePackets;
  }
  state_ = State::kWaitCommand;
}

// Asks for the next packet (high speed) or the database message (low speed).
void LinkEngine::RequestPacket() {
  static const char* const kTry[] = {"", " - second try.", " - third try."};
  const char* attempt = kTry[std::clamp(retries_, 0, 2)];
  if (highSpeed_) {
    ui_.SetActivity("Waiting for packet " + std::to_string(packetIndex_ + 1) + attempt);
    MakeTXMessage(kRequestPacket, static_cast<uint16_t>(packetIndex_), false);
    showPacketText_ = true;
  } else {
    ui_.SetActivity(std::string("Receiving data") + (retries_ == 0 ? "." : attempt));
    MakeTXMessage(kSendData, kDefaultNumber, false);
    ui_.SetStatus("");
  }
  TransmitMessage();
  state_ = State::kWaitPacket;
}

// Takes the packet or message asked for, or decides what follows its failure.
void LinkEngine::ReceivePacket() {
  if (highSpeed_) {
    ReceiveHighPacket();
  } else {
    ReceiveLowMessage();
  }
}

void LinkEngine::ReceiveHighPacket() {
  if (WaitResponse(kDataPacket)) {
    Pause(timing::kShort, State::kNextPacket);
    return;
  }
  // An intact 0x90 instead of a packet: the unit has no more data. A database needs all
  // its packets: a partly filled buffer is never taken apart. A packet with another
  // number than the one asked for (a stale or repeated one) is a failed attempt.
  const bool endOfData = collector_.verdict() == Verdict::WrongCode &&
                         collector_.code() == kAcknowledge &&
                         collector_.count() == kShortFrameLength;
  if (endOfData && transferKind_ == kVoiceKind) {
    // The end of the voice memory: the unfinished block goes to the file too.
    if (AppendVoicePackets(voiceSlot_)) {
      packetIndex_ = packetCount_;
      state_ = State::kFinish;
    }
    return;
  }
  if (endOfData && packetIndex_ >= packetCount_) {
    state_ = State::kFinish;
    return;
  }
  if (endOfData || GiveUp()) {
    const std::string why = text::kPacketFailed + std::to_string(packetIndex_ + 1);
    ui_.SetActivity(text::kReadFailedActivity);
    ui_.SetStatus(why);
    Fail(why);
    Pause(timing::kResult, State::kReadFailed);
  } else {
    Pause(timing::kRerequest, State::kSendPacket);
  }
}

void LinkEngine::ReceiveLowMessage() {
  if (WaitResponse(kDatabaseMessage)) {
    Pause(timing::kShort, State::kNextPacket);
  } else {
    // The message stopped early, or came whole with a wrong check byte.
    const Verdict verdict = collector_.verdict();
    const bool cut = verdict == Verdict::Short;
    const bool badCheck = verdict == Verdict::BadCheck;
    const std::string missing = std::to_string(collector_.shortBy());
    if (!GiveUp()) {
      if (cut) {
        ui_.SetStatus("Comm error - data message short by " + missing + " characters.");
      } else if (badCheck) {
        ui_.SetStatus("Checksum error in received data.");
      }
      Pause(timing::kLowRerequest, State::kSendPacket);
    } else {
      std::string why = text::kLowReadFailed;
      if (cut) {
        why = " - data message short by " + missing + " characters.";
      } else if (badCheck) {
        why = " - checksum error in received data.";
      }
      ui_.SetActivity(text::kLowReadFailed);
      ui_.SetStatus(why);
      Fail(cut || badCheck ? text::kLowReadFailed + why : why);
      Pause(timing::kFailure, State::kReadFailed);
    }
  }
}

// A packet is in: a full block of voice goes to the file; on to the next packet or the end.
void LinkEngine::NextReceivedPacket() {
  if (highSpeed_) {
    if (transferKind_ == kVoiceKind && voiceSlot_ == 0 && !AppendVoicePackets(kVoiceBlockPackets)) {
      return;
    }
    ui_.SetStatus("Received packet " + std::to_string(packetIndex_));
    retries_ = 0;
    if (packetIndex_ == packetCount_) {
      Pause(timing::kShort, State::kFinish);
    } else {
      state_ = State::kSendPacket;
    }
  } else {
    ui_.FocusProgress();
    Pause(timing::kShort, State::kFinish);
  }
}

// Every packet is in: the image replaces the records, or the voice read goes on to its file.
void LinkEngine::FinishRead() {
  if (transferKind_ == kVoiceKind) {
    FinishVoiceRead();
    return;
  }
  TakeImageApart();
  ui_.SetActivity(text::kReadDone);
  SetStatusLine(text::kReadDone);
  ui_.SetStatus(text::kSuccess);
  succeeded_ = true;
  Pause(timing::kResult, State::kClosing);
}

void LinkEngine::StepReceive() {
  switch (state_) {
    case State::kSendCommand:
      SendReadCommand();
      break;

    case State::kWaitCommand:
      if (AwaitAcceptance(transferKind_ == kVoiceKind ? kReadVoices : kReadDatabase)) {
        Pause(timing::kShort, State::kFirstPacket);
      }
      break;

    case State::kFirstPacket:
      retries_ = 0;
      packetIndex_ = 0;
      voiceSlot_ = 0;
      ui_.SetStatus("");
      state_ = State::kSendPacket;
      break;

    case State::kSendPacket:
      RequestPacket();
      break;

    case State::kWaitPacket:
      ReceivePacket();
      break;

    case State::kNextPacket:
      NextReceivedPacket();
      break;

    case State::kFinish:
      FinishRead();
      break;

    case State::kSelectFile:
      ui_.SetActivity(text::kSelectFile);
      ui_.SetStatus("");
      Pause(timing::kResult, State::kSaveFile);
      break;

    case State::kSaveFile:
      SaveVoiceRead();
      state_ = State::kClosing;
      break;

    case State::kReadFailed:
    default:
      state_ = State::kClosing;
      break;
  }
}

}  // namespace kvr::link
