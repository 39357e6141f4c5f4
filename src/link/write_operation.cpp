#include "link/write_operation.h"

#include <algorithm>
#include <utility>

namespace kvr::link {

namespace {

int BlockPackets(bool voice) {
  return voice ? kVoiceBlockPackets : static_cast<int>(kDatabasePackets);
}

}  // namespace

WriteOperation::WriteOperation(LinkSession& session, WriteSource source, std::string successText)
    : session_(session),
      source_(std::move(source)),
      successText_(std::move(successText)),
      block_(static_cast<std::size_t>(std::max(kVoiceBlockPackets, int{kDatabasePackets})) *
                 kPacketLength,
             0) {}

int WriteOperation::DesignNumber() const {
  static constexpr int kNumbers[] = {7, 8, 10, 11, 12, 13, 16, 17, 100};
  return kNumbers[static_cast<int>(step_)];
}

void WriteOperation::Advance() {
  switch (step_) {
    case Step::kSendCommand:
      SendWriteCommand();
      break;
    case Step::kWaitCommand:
      AwaitCommand();
      break;
    case Step::kBeforeData:
      session_.ResetRetries();
      session_.Pause(timing::kBeforeData);
      step_ = Step::kFirstPacket;
      break;
    case Step::kFirstPacket:
      packet_ = 0;
      slot_ = 0;
      step_ = LoadBlock() ? Step::kSendPacket : Step::kOver;
      break;
    case Step::kSendPacket:
      SendPacket();
      break;
    case Step::kWaitPacket:
      AwaitAcknowledgement();
      break;
    case Step::kNextPacket:
      NextPacket();
      break;
    case Step::kFinish:
      Finish();
      break;
    case Step::kOver:
      break;
  }
}

void WriteOperation::Stop(Outcome outcome, const std::string& why) {
  session_.ui().SetStatus(why);
  session_.SetStatusLine(why);
  SetResult(outcome, why);
}

uint8_t WriteOperation::Command() const {
  return source_.voice ? kVoiceFollows : kDatabaseFollows;
}

void WriteOperation::SendWriteCommand() {
  if (source_.voice && !session_.highSpeed()) {
    // Never "database follows" with voice data: the unit would take it as its configuration.
    Stop(Outcome::Failed, text::kVoiceNeedsHighSpeed);
    step_ = Step::kOver;
    return;
  }
  session_.SendCommand(Command());
  step_ = Step::kWaitCommand;
}

void WriteOperation::AwaitCommand() {
  if (CommandAccepted(session_, Command(), step_, text::kNotAccepted)) {
    session_.Pause(session_.highSpeed() ? timing::kShort : timing::kLowSpeedAccept);
    step_ = Step::kBeforeData;
  }
}

bool WriteOperation::LoadBlock() {
  const int count = std::min(BlockPackets(source_.voice), source_.packets - packet_);
  if (source_.load(packet_, count, block_.data())) return true;
  // The file shrank or could not be read after it was checked: nothing made up is sent.
  Stop(Outcome::FileError,
       std::string(text::kVoiceWriteFailed) + " - the voice file could not be read.");
  source_.release();
  return false;
}

// Sends the next packet (high speed) or the database message (low speed).
void WriteOperation::SendPacket() {
  if (slot_ == BlockPackets(source_.voice)) {
    // The block is used up: the next packets come from the source.
    slot_ = 0;
    if (!LoadBlock()) {
      step_ = Step::kOver;
      return;
    }
  }
  LinkUi& ui = session_.ui();
  if (session_.highSpeed()) {
    ui.SetActivity("Transmitting packet " + std::to_string(packet_ + 1) + " of " +
                   std::to_string(source_.packets));
    ui.SetStatus("");
    session_.SendDataPacket(static_cast<uint16_t>(packet_),
                            block_.data() + static_cast<std::size_t>(slot_) * kPacketLength);
  } else {
    ui.SetActivity("Transmitting data.");
    ui.SetStatus("");
    session_.SendDatabaseMessage(block_.data());
  }
  step_ = Step::kWaitPacket;
}

// Waits for the unit to acknowledge what was sent; resends it or gives up.
void WriteOperation::AwaitAcknowledgement() {
  if (session_.WaitResponse(kAcknowledge)) {
    session_.Pause(timing::kShort);
    step_ = Step::kNextPacket;
  } else if (!session_.GiveUp()) {
    session_.ui().SetStatus(std::string(text::kNotAcknowledged) +
                            (session_.retries() == 1 ? text::kSecondTime : text::kThirdTime));
    session_.Pause(timing::kResendPacket);
    step_ = Step::kSendPacket;
  } else {
    Stop(Outcome::Failed, source_.voice ? text::kVoiceWriteFailed : text::kWriteFailed);
    source_.release();
    session_.Pause(timing::kFailure);
    step_ = Step::kOver;
  }
}

// On to the next packet, or to the result once the unit has them all.
void WriteOperation::NextPacket() {
  if (!session_.highSpeed()) {  // only a database travels at low speed
    SetResult(Outcome::Success, text::kWritten);
    session_.ui().SetStatus(text::kWritten);
    session_.SetStatusLine(text::kWritten);
    session_.ui().SetActivity(text::kSuccess);
    session_.Pause(timing::kResult);
    step_ = Step::kFinish;
    return;
  }
  ++packet_;
  ++slot_;
  if (packet_ == source_.packets) {
    SetResult(Outcome::Success, successText_);  // the unit has acknowledged every packet
    session_.Pause(timing::kShort);
    step_ = Step::kFinish;
  } else {
    session_.ResetRetries();
    step_ = Step::kSendPacket;
  }
}

void WriteOperation::Finish() {
  source_.release();
  if (session_.highSpeed()) {
    session_.ui().SetStatus(successText_);
    session_.SetStatusLine(successText_);
    session_.ui().SetActivity(text::kSuccess);
  }
  step_ = Step::kOver;
}

}  // namespace kvr::link
