// The database write ("Write to KVR"), after the link set-up: "database follows", a pause, then
// three 4096-byte packets at high speed or one 10963-byte message at low speed, each
// acknowledged by the unit and sent up to three times. The voice write ("Write Voices") takes the
// same steps at high speed with "voice follows" and the packets of the .msg file, read from it
// ten at a time; the low-speed framing carries no voice, so it stops before sending anything.
#include "link/link_engine.h"

namespace kvr::link {

// Sends the next packet (high speed) or the database message (low speed).
void LinkEngine::SendPacket() {
  if (transferKind_ == kVoiceKind && voiceSlot_ == kVoiceBlockPackets) {
    // The block is used up: the next ten packets come from the file.
    voiceSlot_ = 0;
    if (!ReadVoiceBlock()) {
      state_ = State::kClosing;
      return;
    }
  }
  if (highSpeed_) {
    MakeTXMessage(kDataPacket, static_cast<uint16_t>(packetIndex_), true);
    ui_.SetActivity("Transmitting packet " + std::to_string(packetIndex_ + 1) + " of " +
                    std::to_string(packetCount_));
  } else {
    MakeDataMessage();
    ui_.SetActivity("Transmitting data.");
  }
  ui_.SetStatus("");
  TransmitMessage();
  state_ = State::kWaitPacket;
}

// Waits for the unit to acknowledge what was sent; resends it or gives up.
void LinkEngine::AwaitPacketAcknowledgement() {
  if (WaitResponse(kAcknowledge)) {
    Pause(timing::kShort, State::kNextPacket);
  } else if (!GiveUp()) {
    ui_.SetStatus(std::string(text::kNotAcknowledged) +
                  (retries_ == 1 ? text::kSecondTime : text::kThirdTime));
    Pause(timing::kResendPacket, State::kSendPacket);
  } else {
    const char* why = transferKind_ == kVoiceKind ? text::kVoiceWriteFailed : text::kWriteFailed;
    SetStatusLine(why);
    ui_.SetStatus(why);
    Fail(why);
    CloseVoiceFile();
    Pause(timing::kFailure, State::kClosing);
  }
}

// On to the next packet, or to the result once the unit has them all.
void LinkEngine::NextPacket() {
  if (highSpeed_) {
    ++packetIndex_;
    ++voiceSlot_;
    if (packetIndex_ == packetCount_) {
      succeeded_ = true;  // the unit has acknowledged every packet
      Pause(timing::kShort, State::kFinish);
    } else {
      retries_ = 0;
      state_ = State::kSendPacket;
    }
  } else {  // only a database travels at low speed
    succeeded_ = true;
    ui_.SetStatus(text::kWritten);
    SetStatusLine(text::kWritten);
    ui_.SetActivity(text::kSuccess);
    Pause(timing::kResult, State::kFinish);
  }
}

void LinkEngine::StepSend() {
  switch (state_) {
    case State::kSendCommand:
      if (transferKind_ == kVoiceKind && !highSpeed_) {
        // Never "database follows" with voice data: the unit would take it as its configuration.
        ui_.SetStatus(text::kVoiceNeedsHighSpeed);
        SetStatusLine(text::kVoiceNeedsHighSpeed);
        Fail(text::kVoiceNeedsHighSpeed);
        state_ = State::kClosing;
        break;
      }
      SendCommand(transferKind_ == kVoiceKind ? kVoiceFollows : kDatabaseFollows);
      state_ = State::kWaitCommand;
      break;

    case State::kWaitCommand:
      if (AwaitAcceptance(transferKind_ == kVoiceKind ? kVoiceFollows : kDatabaseFollows)) {
        Pause(highSpeed_ ? timing::kShort : timing::kLowSpeedAccept, State::kBeforeData);
      }
      break;

    case State::kBeforeData:
      retries_ = 0;
      Pause(timing::kBeforeData, State::kFirstPacket);
      break;

    case State::kFirstPacket:
      packetIndex_ = 0;
      if (transferKind_ == kVoiceKind) {
        voiceSlot_ = 0;
        state_ = ReadVoiceBlock() ? State::kSendPacket : State::kClosing;
        break;
      }
      PrepareData();
      state_ = State::kSendPacket;
      break;

    case State::kSendPacket:
      SendPacket();
      break;

    case State::kWaitPacket:
      AwaitPacketAcknowledgement();
      break;

    case State::kNextPacket:
      NextPacket();
      break;

    case State::kFinish:
      CloseVoiceFile();
      if (highSpeed_) {
        ui_.SetStatus(successText_);
        SetStatusLine(successText_);
        ui_.SetActivity(text::kSuccess);
      }
      succeeded_ = true;
      state_ = State::kClosing;
      break;

    default:
      state_ = State::kClosing;
      break;
  }
}

}  // namespace kvr::link
