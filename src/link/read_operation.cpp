#include "link/read_operation.h"

#include <algorithm>
#include <utility>

namespace kvr::link {

ReadOperation::ReadOperation(LinkSession& session, ReadSink sink)
    : session_(session),
      sink_(std::move(sink)),
      packets_(sink_.voice ? kMaxVoicePackets : static_cast<int>(kDatabasePackets)) {}

int ReadOperation::DesignNumber() const {
  static constexpr int kNumbers[] = {7, 8, 11, 12, 13, 16, 17, 18, 19, 20, 100};
  return kNumbers[static_cast<int>(step_)];
}

void ReadOperation::Wait(uint32_t ms, Step next) {
  session_.Pause(ms);
  step_ = next;
}

void ReadOperation::Advance() {
  LinkUi& ui = session_.ui();
  switch (step_) {
    case Step::kSendCommand:
      SendReadCommand();
      break;
    case Step::kWaitCommand:
      AwaitCommand();
      break;
    case Step::kFirstPacket:
      session_.ResetRetries();
      session_.StartPackets(sink_.voice ? kVoiceKind : kDatabaseKind);
      ui.SetStatus("");
      step_ = Step::kSendPacket;
      break;
    case Step::kSendPacket:
      RequestPacket();
      break;
    case Step::kWaitPacket:
      if (session_.highSpeed()) {
        ReceiveHighPacket();
      } else {
        ReceiveLowMessage();
      }
      break;
    case Step::kNextPacket:
      NextPacket();
      break;
    case Step::kFinish:
      Finish();
      break;
    case Step::kSelectFile:
      ui.SetActivity(text::kSelectFile);
      ui.SetStatus("");
      Wait(timing::kResult, Step::kSaveFile);
      break;
    case Step::kSaveFile: {
      Result saved = sink_.save();
      SetResult(saved.outcome, std::move(saved.text));
      step_ = Step::kOver;
      break;
    }
    case Step::kReadFailed:
    case Step::kOver:
      step_ = Step::kOver;
      break;
  }
}

uint8_t ReadOperation::Command() const {
  return sink_.voice ? kReadVoices : kReadDatabase;
}

// A voice read over the low-speed link ends with no voice data.
void ReadOperation::SendReadCommand() {
  if (sink_.voice && !session_.highSpeed()) {
    step_ = Step::kFinish;
    return;
  }
  session_.SendCommand(Command());
  step_ = Step::kWaitCommand;
}

void ReadOperation::AwaitCommand() {
  if (CommandAccepted(session_, Command(), step_, text::kNotAccepted))
    Wait(timing::kShort, Step::kFirstPacket);
}

// Asks for the next packet (high speed) or the database message (low speed).
void ReadOperation::RequestPacket() {
  static const char* const kTry[] = {"", " - second try.", " - third try."};
  const char* attempt = kTry[std::clamp(session_.retries(), 0, 2)];
  LinkUi& ui = session_.ui();
  if (session_.highSpeed()) {
    ui.SetActivity("Waiting for packet " + std::to_string(session_.packetIndex() + 1) + attempt);
    session_.RequestPacket(static_cast<uint16_t>(session_.packetIndex()));
  } else {
    ui.SetActivity(std::string("Receiving data") + (session_.retries() == 0 ? "." : attempt));
    ui.SetStatus("");
    session_.SendCommand(kSendData);
  }
  step_ = Step::kWaitPacket;
}

void ReadOperation::ReceiveHighPacket() {
  if (session_.WaitResponse(kDataPacket)) {
    Wait(timing::kShort, Step::kNextPacket);
    return;
  }
  // An intact 0x90 instead of a packet: the unit has no more data. A database needs all its
  // packets: a partly filled buffer is never taken apart. A packet with another number than the
  // one asked for (a stale or repeated one) is a failed attempt.
  const ReplyCollector& reply = session_.collector();
  const bool endOfData = reply.verdict() == Verdict::WrongCode && reply.code() == kAcknowledge &&
                         reply.count() == kShortFrameLength;
  if (endOfData && sink_.voice) {
    // The end of the voice memory: the unfinished block goes to the file too.
    if (Append(session_.voiceSlot())) step_ = Step::kFinish;
    return;
  }
  if (endOfData && session_.packetIndex() >= packets_) {
    step_ = Step::kFinish;
    return;
  }
  if (endOfData || session_.GiveUp()) {
    const std::string why = text::kPacketFailed + std::to_string(session_.packetIndex() + 1);
    session_.ui().SetActivity(text::kReadFailedActivity);
    session_.ui().SetStatus(why);
    SetResult(Outcome::Failed, why);
    Wait(timing::kResult, Step::kReadFailed);
  } else {
    Wait(timing::kRerequest, Step::kSendPacket);
  }
}

void ReadOperation::ReceiveLowMessage() {
  if (session_.WaitResponse(kDatabaseMessage)) {
    Wait(timing::kShort, Step::kNextPacket);
    return;
  }
  // The message stopped early, or came whole with a wrong check byte.
  const Verdict verdict = session_.collector().verdict();
  const std::string missing = std::to_string(session_.collector().shortBy());
  if (session_.GiveUp()) {
    LowMessageFailed(verdict, missing);
    return;
  }
  if (verdict == Verdict::Short) {
    session_.ui().SetStatus("Comm error - data message short by " + missing + " characters.");
  } else if (verdict == Verdict::BadCheck) {
    session_.ui().SetStatus("Checksum error in received data.");
  }
  Wait(timing::kLowRerequest, Step::kSendPacket);
}

void ReadOperation::LowMessageFailed(Verdict verdict, const std::string& missing) {
  const bool cut = verdict == Verdict::Short;
  const bool badCheck = verdict == Verdict::BadCheck;
  std::string why = text::kLowReadFailed;
  if (cut) {
    why = " - data message short by " + missing + " characters.";
  } else if (badCheck) {
    why = " - checksum error in received data.";
  }
  session_.ui().SetActivity(text::kLowReadFailed);
  session_.ui().SetStatus(why);
  SetResult(Outcome::Failed, cut || badCheck ? text::kLowReadFailed + why : why);
  Wait(timing::kFailure, Step::kReadFailed);
}

// A packet is in: a full block of voice goes to the file; on to the next packet or the end.
void ReadOperation::NextPacket() {
  if (!session_.highSpeed()) {
    session_.ui().FocusProgress();
    Wait(timing::kShort, Step::kFinish);
    return;
  }
  if (sink_.voice && session_.voiceSlot() == 0 && !Append(kVoiceBlockPackets)) return;
  session_.ui().SetStatus("Received packet " + std::to_string(session_.packetIndex()));
  session_.ResetRetries();
  if (session_.packetIndex() == packets_) {
    Wait(timing::kShort, Step::kFinish);
  } else {
    step_ = Step::kSendPacket;
  }
}

// Every packet is in: the image replaces the records, or the voice read goes on to its file.
void ReadOperation::Finish() {
  if (sink_.voice) {
    FinishVoice();
    return;
  }
  sink_.takeImage();
  session_.ui().SetActivity(text::kReadDone);
  session_.SetStatusLine(text::kReadDone);
  session_.ui().SetStatus(text::kSuccess);
  SetResult(Outcome::Success, text::kReadDone);
  Wait(timing::kResult, Step::kOver);
}

void ReadOperation::FinishVoice() {
  long bytes = 0;
  if (const std::string why = sink_.close(bytes); !why.empty()) {
    VoiceFailed(why);
    return;
  }
  LinkUi& ui = session_.ui();
  if (bytes < static_cast<long>(kPacketLength)) {
    ui.SetActivity(text::kVoiceReadFailed);
    ui.SetStatus(text::kNotEnoughVoice);
    SetResult(Outcome::Failed, text::kNotEnoughVoice);
    sink_.discard();
    step_ = Step::kOver;  // the text stays up for the closing pause
    return;
  }
  ui.SetActivity(text::kVoiceReadDone);
  ui.SetStatus(text::kSuccess);
  Wait(timing::kResult, Step::kSelectFile);
}

bool ReadOperation::Append(int count) {
  const std::string why = sink_.append(count);
  if (why.empty()) return true;
  VoiceFailed(why);
  return false;
}

void ReadOperation::VoiceFailed(const std::string& why) {
  session_.ui().SetActivity(text::kVoiceReadFailed);
  session_.ui().SetStatus(why);
  SetResult(Outcome::Failed, std::string(text::kVoiceReadFailed) + " - " + why);
  sink_.discard();
  Wait(timing::kResult, Step::kReadFailed);
}

}  // namespace kvr::link
