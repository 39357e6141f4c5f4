#include "link/link_engine.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "link/frames.h"
#include "link/read_operation.h"
#include "link/voice_commands.h"
#include "link/write_operation.h"

namespace kvr::link {

LinkEngine::LinkEngine(platform::SerialPort& port, LinkUi& ui, ImageStore& store,
                       platform::Clock& clock)
    : LinkSession(port, ui, clock), store_(store) {}

LinkEngine::~LinkEngine() = default;

void LinkEngine::Pause(uint32_t ms, State next) {
  LinkSession::Pause(ms);
  state_ = next;
}

bool LinkEngine::SetUpPort() {
  return LinkSession::SetUpPort(device_);
}

// ---------------------------------------------------------------------------------------------
// Data

bool LinkEngine::CheckWarnings() {
  // Backing out of the first question stops the programming too: it is no answer to go on with.
  const std::optional<bool> check = ui_.AskOrBackOut(text::kAskSummary);
  if (!check) return true;
  if (!*check) return false;
  ui_.ShowSummary();
  return !ui_.AskQuestion(text::kAskContinue);
}

void LinkEngine::LoadImage(uint8_t* to) {
  // The store hands out a copy, so the records themselves never change.
  store_.ReadImage(to);
  SwapPointWords(to);
  // Fill the rest of the last packet with zeros rather than whatever the buffer held before.
  std::fill(to + kImageSize, to + kDatabasePackets * kPacketLength, 0);
}

void LinkEngine::TakeImageApart() {
  std::array<uint8_t, kImageSize> image;
  const uint8_t* source = highSpeed_ ? dataBuffer_.data() : collector_.data() + 2;
  std::memcpy(image.data(), source, kImageSize);
  SwapPointWords(image.data());
  store_.WriteImage(image.data());
}

// ---------------------------------------------------------------------------------------------
// Operations

void LinkEngine::ForgetResult() {
  failure_.clear();
}

void LinkEngine::Begin(ProgressKind progress, const char* successText) {
  port_.PurgeInput();
  port_.PurgeOutput();
  SetStatusLine("");
  state_ = State::kStart;
  done_ = 0;
  highSpeed_ = true;
  progressKind_ = progress;
  successText_ = successText;
}

Outcome LinkEngine::Send(int kind) {
  ForgetResult();
  if (kind == kDatabaseKind && CheckWarnings()) {
    ui_.CloseDialog();
    return Outcome::Declined;
  }
  if (kind == kVoiceKind) {
    if (const Outcome opened = OpenVoiceFile(); opened != Outcome::Success) return opened;
  }
  const bool voice = kind == kVoiceKind;
  WriteSource source;
  source.voice = voice;
  source.packets = voice ? packetCount_ : kDatabasePackets;
  source.release = [this] { CloseVoiceFile(); };
  if (voice) {
    source.load = [this](int, int count, uint8_t* to) { return ReadVoiceBlock(count, to); };
  } else {
    source.load = [this](int, int, uint8_t* to) {
      LoadImage(to);
      return true;
    };
  }
  const char* successText = voice ? text::kVoicesWritten : text::kWritten;
  const Outcome outcome =
      RunOperation(Op::Send, ProgressKind::Data, successText,
                   std::make_unique<WriteOperation>(*this, std::move(source), successText));
  CloseVoiceFile();  // on every path
  return outcome;
}

Outcome LinkEngine::Receive(int kind) {
  ForgetResult();
  if (kind == kVoiceKind && !CreateVoiceTemp()) return Outcome::FileError;
  const bool voice = kind == kVoiceKind;
  ReadSink sink;
  sink.voice = voice;
  sink.takeImage = [this] { TakeImageApart(); };
  sink.append = [this](int count) { return AppendVoicePackets(count); };
  sink.close = [this](long& bytes) { return CloseVoiceTemp(bytes); };
  sink.discard = [this] {
    CloseVoiceFile();
    RemoveVoiceTemp();
  };
  sink.save = [this] { return SaveVoiceRead(); };
  const Outcome outcome =
      RunOperation(Op::Receive, ProgressKind::Data, voice ? text::kVoiceReadDone : text::kReadDone,
                   std::make_unique<ReadOperation>(*this, std::move(sink)));
  // The temporary file goes on every ending: success, failure, cancel.
  CloseVoiceFile();
  RemoveVoiceTemp();
  return outcome;
}

Outcome LinkEngine::Record() {
  ForgetResult();
  return RunOperation(Op::Record, ProgressKind::Voice, text::kSessionEnded,
                      std::make_unique<RecordOperation>(*this));
}

Outcome LinkEngine::Clear() {
  ForgetResult();
  return RunOperation(Op::Clear, ProgressKind::Voice, text::kVoicesCleared,
                      std::make_unique<ClearOperation>(*this));
}

Outcome LinkEngine::RunOperation(Op op, ProgressKind progress, const char* successText,
                                 std::unique_ptr<Operation> operation) {
  Begin(progress, successText);
  operation_ = std::move(operation);
  const Outcome outcome = Run(op);
  operation_.reset();
  return outcome;
}

Outcome LinkEngine::Run(Op op) {
  op_ = op;
  done_ = 0;
  pausing_ = false;
  cancelled_ = false;
  deviceGone_ = false;

  while (!done_) {
    if (Cancelled()) return StopCancelled();
    if (pausing_) {
      // A gone device has nothing to wait for: its failure text is shown and the operation ends.
      if (!deadline_.Passed() && !deviceGone_) {
        Idle(deadline_);
        CheckDevice();
        continue;
      }
      pausing_ = false;
    }
    if (state_ == State::kStart && !portOpen_) {
      if (!OpenPort()) return Outcome::PortError;
      continue;
    }
    Step();
  }
  return Result();
}

Outcome LinkEngine::StopCancelled() {
  // Stop at once: drop what is queued, say nothing more to the unit.
  port_.PurgeOutput();
  port_.PurgeInput();
  if (Succeeded()) {
    // The unit had confirmed the operation already: what is left is its closing, and the
    // operation did succeed.
    failure_.clear();
    EndOperation();
    return Outcome::Success;
  }
  failure_ = text::kCancelled;
  EndOperation();
  return Outcome::Cancelled;
}

bool LinkEngine::OpenPort() {
  ui_.OpenProgress(progressKind_);
  progressOpen_ = true;
  if (!SetUpPort()) {
    Fail(text::kPortError);
    EndOperation();
    return false;
  }
  portOpen_ = true;
  highSpeed_ = true;
  Pause(timing::kAfterOpen, State::kTryLink);
  return true;
}

void LinkEngine::Step() {
  const int s = static_cast<int>(state_);
  if (s < static_cast<int>(State::kOperation) || s >= static_cast<int>(State::kClosing)) {
    StepLink();
  } else {
    operation_->Advance();
    if (operation_->Over()) state_ = State::kClosing;
  }
}

bool LinkEngine::Succeeded() const {
  return operation_ && operation_->result() && operation_->result()->outcome == Outcome::Success;
}

Outcome LinkEngine::Result() {
  if (operation_ && operation_->result()) {
    const link::Result& result = *operation_->result();
    if (result.outcome == Outcome::Success) {
      failure_.clear();
      return Outcome::Success;
    }
    Fail(result.text);
    return deviceGone_ ? Outcome::DeviceGone : result.outcome;
  }
  // The operation never got to its own steps: the link set-up failed.
  return deviceGone_ ? Outcome::DeviceGone : Outcome::Failed;
}

void LinkEngine::EndOperation() {
  state_ = State::kStart;
  done_ = 1;
  pausing_ = false;
  ShowOutcome();
  if (progressOpen_) {
    progressOpen_ = false;
    ui_.CloseProgress();
  }
}

void LinkEngine::Fail(const std::string& why) {
  if (failure_.empty()) failure_ = why;
}

void LinkEngine::ShowOutcome() {
  // Every operation leaves its result on the programming dialog, not only in the progress
  // window that is about to close.
  if (operation_ && operation_->result() && !Succeeded()) Fail(operation_->result()->text);
  const std::string result = Succeeded() ? successText_ : failure_;
  if (!result.empty() && result != statusLine_) SetStatusLine(result);
}

}  // namespace kvr::link
