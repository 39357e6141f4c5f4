// The database write ("Write to KVR"), after the link set-up: "database follows", a pause, then
// three 4096-byte packets at high speed or one 10963-byte message at low speed, each
// acknowledged by the unit and sent up to three times.
#include "link/link_engine.h"

namespace kvr::link {

void LinkEngine::StepSend() {
  switch (state_) {
    case State::kSendCommand:
      SendCommand(kDatabaseFollows);
      state_ = State::kWaitCommand;
      break;

    case State::kWaitCommand:
      if (highSpeed_ ? WaitResponse(kAcknowledge) : WaitResponse(kDatabaseFollows)) {
        Pause(highSpeed_ ? timing::kShort : timing::kLowSpeedAccept, State::kBeforeData);
      } else if (!GiveUp()) {
        Pause(timing::kRetry, State::kSendCommand);
      } else {
        Fail(text::kNotAccepted);
        state_ = State::kClosing;
      }
      break;

    case State::kBeforeData:
      retries_ = 0;
      Pause(timing::kBeforeData, State::kFirstPacket);
      break;

    case State::kFirstPacket:
      PrepareData();
      packetIndex_ = 0;
      state_ = State::kSendPacket;
      break;

    case State::kSendPacket:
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
      break;

    case State::kWaitPacket:
      if (WaitResponse(kAcknowledge)) {
        Pause(timing::kShort, State::kNextPacket);
      } else if (!GiveUp()) {
        ui_.SetStatus(std::string(text::kNotAcknowledged) +
                      (retries_ == 1 ? text::kSecondTime : text::kThirdTime));
        Pause(timing::kResendPacket, State::kSendPacket);
      } else {
        SetStatusLine(text::kWriteFailed);
        ui_.SetStatus(text::kWriteFailed);
        Fail(text::kWriteFailed);
        Pause(timing::kFailure, State::kClosing);
      }
      break;

    case State::kNextPacket:
      if (highSpeed_) {
        ++packetIndex_;
        ++voiceSlot_;
        if (packetIndex_ == packetCount_) {
          Pause(timing::kShort, State::kFinish);
        } else {
          retries_ = 0;
          state_ = State::kSendPacket;
        }
      } else {
        ui_.SetStatus(text::kWritten);
        SetStatusLine(text::kWritten);
        ui_.SetActivity(text::kSuccess);
        Pause(timing::kResult, State::kFinish);
      }
      break;

    case State::kFinish:
      if (highSpeed_) {
        ui_.SetStatus(text::kWritten);
        SetStatusLine(text::kWritten);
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
