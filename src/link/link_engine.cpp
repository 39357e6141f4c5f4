#include "link/link_engine.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "link/frames.h"

namespace kvr::link {

using platform::Deadline;
using platform::WriteState;

LinkEngine::LinkEngine(platform::SerialPort& port, LinkUi& ui, ImageStore& store,
                       platform::Clock& clock)
    : port_(port),
      ui_(ui),
      store_(store),
      clock_(clock),
      deadline_(clock, 0),
      pumpDue_(clock, timing::kPump) {}

// ---------------------------------------------------------------------------------------------
// Waiting and pumping

void LinkEngine::PumpIfDue() {
  if (!pumpDue_.Passed()) return;
  pumpDue_.Restart(timing::kPump);
  ui_.Pump();
}

bool LinkEngine::Cancelled() {
  if (!cancelled_ && ui_.CancelRequested()) cancelled_ = true;
  return cancelled_;
}

void LinkEngine::Idle(const Deadline& until) {
  if (until.Passed()) return;
  port_.Wait(std::min(until.Slice(timing::kPump), pumpDue_.Slice(timing::kPump)));
  PumpIfDue();
}

void LinkEngine::Pause(uint32_t ms, State next) {
  deadline_.Restart(ms);
  pausing_ = true;
  state_ = next;
}

void LinkEngine::CheckDevice() {
  if (port_.Gone()) deviceGone_ = true;
}

bool LinkEngine::GiveUp() {
  return ++retries_ >= kMaxRetries || deviceGone_;
}

// ---------------------------------------------------------------------------------------------
// Port

bool LinkEngine::SetUpPort() {
  if (device_.empty() || !port_.Open(device_)) {
    // A refusal the user can act on (a group to join, a program to close) is shown with it.
    std::string text = text::kPortError;
    if (const std::string why = port_.OpenRefusal(); !why.empty()) {
      text += "\n\n" + device_ + ": " + why;
    }
    ui_.ShowMessage(text, "", MessageIcon::None);
    return false;
  }
  port_.SetBaudRate(kHighBaud);
  return true;
}

void LinkEngine::DropSpeed() {
  port_.SetBaudRate(kLowBaud);
}
void LinkEngine::BoostSpeed() {
  port_.SetBaudRate(kHighBaud);
}

void LinkEngine::ReleasePort() {
  if (!portOpen_) return;
  portOpen_ = false;
  port_.PurgeInput();
  port_.PurgeOutput();
  port_.Close();
}

void LinkEngine::SignOff(bool pump) {
  if (!portOpen_) return;
  MakeTXMessage(kSignOff, kDefaultNumber, false);
  TransmitMessage();
  // The message leaves the line before the port closes; a gone device needs no wait.
  const Deadline until(clock_, timing::kSignOff);
  while (!until.Passed() && !port_.Gone()) {
    if (pump) {
      Idle(until);
    } else {
      port_.Wait(until.Slice(timing::kPump));
    }
  }
  portOpen_ = false;
  port_.Close();
}

// ---------------------------------------------------------------------------------------------
// Frames

void LinkEngine::MakeTXMessage(uint8_t code, uint16_t number, bool withData) {
  collector_.Clear();
  if (!highSpeed_) {
    txLength_ = MakeFrame(txBuffer_.data(), false, code, number);
    return;
  }
  showPacketText_ = false;
  const uint8_t* payload = nullptr;
  if (withData) {
    // A voice packet comes from its slot of the block read from the file; a database packet
    // from its place in the image.
    const int slot = transferKind_ == kVoiceKind ? voiceSlot_ : number;
    payload = dataBuffer_.data() + static_cast<std::size_t>(slot) * kPacketLength;
  }
  txLength_ = MakeFrame(txBuffer_.data(), true, code, number, payload);
}

void LinkEngine::MakeDataMessage() {
  collector_.Clear();
  txLength_ = MakeDatabaseMessage(txBuffer_.data(), dataBuffer_.data());
}

void LinkEngine::TransmitMessage() {
  // The pending read is aborted: whatever arrived before this message (a repeated or late
  // reply to the last one) is not an answer to it.
  port_.PurgeInput();
  collector_.Clear();

  percent_ = 0;
  const uint32_t start = clock_.NowMs();
  if (trace_)
    trace_->Frame(true, txBuffer_.data(), static_cast<std::size_t>(txLength_), highSpeed_);
  if (!port_.StartWrite(txBuffer_.data(), static_cast<std::size_t>(txLength_))) {
    CheckDevice();
    return;
  }

  // A write may take 2 ms a byte plus 500 ms, and never less than the line needs for it: the
  // low-speed database message takes longer than 2 ms a byte at 4800 baud.
  const int baud = highSpeed_ ? kHighBaud : kLowBaud;
  const uint32_t lineMs =
      static_cast<uint32_t>(static_cast<int64_t>(txLength_) * kBitsPerByte * 1000 / baud);
  const Deadline done(clock_,
                      std::max(2 * static_cast<uint32_t>(txLength_), lineMs) + timing::kWriteBase);
  const bool gauge = progressOpen_ && progressKind_ == ProgressKind::Data;
  uint32_t shownSteps = 0;

  // Whatever arrives while the frame is still leaving the port cannot answer it: the unit has
  // not read it yet. The waits are cut so that the last one ends just before the line is free.
  const Deadline lineFree(clock_, lineMs);
  while (!done.Passed() && !Cancelled()) {
    const uint32_t elapsed = clock_.NowMs() - start;
    const uint32_t steps = elapsed / timing::kGaugeStep;
    if (gauge && steps > shownSteps) {
      shownSteps = steps;
      const int pct = static_cast<int>(highSpeed_ ? steps * 10 : steps * 10 / 22);
      ui_.ShowPercent(std::min(pct, 100));
    }
    const uint32_t toStep = timing::kGaugeStep - elapsed % timing::kGaugeStep;
    int slice = std::min({done.Slice(toStep), pumpDue_.Slice(toStep)});
    if (!lineFree.Passed()) slice = std::min(slice, std::max(1, lineFree.Slice(toStep) - 1));
    const WriteState st = port_.PollWrite(slice);
    if (st == WriteState::Failed) CheckDevice();  // otherwise it shows as a missing reply
    if (st != WriteState::Pending) return;
    DropStaleInput();
    PumpIfDue();
  }
}

void LinkEngine::DropStaleInput() {
  uint8_t junk[256];
  while (port_.Read(junk, sizeof junk, 0) > 0) {
  }
}

uint32_t LinkEngine::ReplyLimitMs(uint8_t expected) const {
  const auto length = static_cast<int64_t>(ReplyCollector::ExpectedLength(highSpeed_, expected));
  const int baud = highSpeed_ ? kHighBaud : kLowBaud;
  const auto lineMs = static_cast<uint32_t>((length * kBitsPerByte * 1000 + baud - 1) / baud);
  return timing::kStartLimit + 2 * lineMs + timing::kReplySlack;
}

bool LinkEngine::WaitResponse(uint8_t expected) {
  percent_ = 0;
  const int packet = highSpeed_ && expected == kDataPacket ? packetIndex_ : -1;
  collector_.Start(highSpeed_, expected, packet);

  // 600 ms to the first byte, then 200 ms between bytes. Bytes before a reply's 0x02 (the tail
  // of a repeated reply still on the line) extend the wait too, but only up to three first-byte
  // waits; once a reply has started, the gaps alone decide, within a bound generous enough for
  // any reply whose gaps stay under 200 ms, so a babbling line still ends.
  const Deadline limit(clock_, ReplyLimitMs(expected));
  const Deadline startLimit(clock_, timing::kStartLimit);
  Deadline gap(clock_, timing::kFirstByte);
  uint8_t bytes[256];
  while (!collector_.Done() && !gap.Passed() && !Cancelled()) {
    const std::size_t want = std::min(collector_.Wanted(), sizeof bytes);
    const int got =
        port_.Read(bytes, want, std::min(gap.Slice(timing::kPump), pumpDue_.Slice(timing::kPump)));
    if (got < 0) {
      CheckDevice();
      if (deviceGone_) break;
      port_.ClearError();
    }
    for (int k = 0; k < got && !collector_.Done(); ++k) {
      collector_.Feed(bytes[k]);
      if (collector_.count() == 2 && collector_.data()[1] != kFromUnit) {
        // A 0x02 inside someone else's bytes, not the start of a reply of the unit.
        collector_.Start(highSpeed_, expected, packet);
        collector_.Feed(bytes[k]);
      }
      if (collector_.Started()) {
        gap.Restart(timing::kBetweenBytes);
        gap.Cap(limit);
      } else if (gap.Left() < timing::kBetweenBytes) {
        gap.Restart(timing::kBetweenBytes);
        gap.Cap(startLimit);
      }
    }
    const int i = static_cast<int>(collector_.count());
    if (got > 0 && i > 20 && progressOpen_ && progressKind_ == ProgressKind::Data) {
      int pct = i * 100 / dataLength_;
      if (highSpeed_) pct *= 3;
      pct = std::min(pct, 100);
      if (pct > percent_) {
        percent_ = pct;
        ui_.ShowPercent(pct);
      }
    }
    if (highSpeed_ && showPacketText_ && i > 300) {
      showPacketText_ = false;
      ui_.SetActivity("Receiving packet " + std::to_string(packetIndex_ + 1));
    }
    PumpIfDue();
  }
  const Verdict verdict = collector_.Finish();
  if (trace_) trace_->Frame(false, collector_.data(), collector_.count(), highSpeed_);

  if (verdict != Verdict::Complete) return false;
  if (highSpeed_ && expected == kDataPacket) {
    const bool voice = transferKind_ == kVoiceKind;
    const int slot = voice ? voiceSlot_ : packetIndex_;
    std::memcpy(dataBuffer_.data() + static_cast<std::size_t>(slot) * kPacketLength,
                collector_.data() + 5, kPacketLength);
    if (voice && ++voiceSlot_ == kVoiceBlockPackets) voiceSlot_ = 0;
    ++packetIndex_;
  }
  return true;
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

void LinkEngine::PrepareData() {
  // The store hands out a copy, so the records themselves never change.
  store_.ReadImage(dataBuffer_.data());
  SwapPointWords(dataBuffer_.data());
  // Fill the rest of the last packet with zeros rather than whatever the buffer held before.
  std::fill(dataBuffer_.begin() + kImageSize,
            dataBuffer_.begin() + kDatabasePackets * kPacketLength, 0);
  packetCount_ = kDatabasePackets;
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
  declined_ = false;
  fileError_ = false;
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
  transferKind_ = kind;
  if (kind == kVoiceKind && !OpenVoiceFile()) {
    return fileError_ ? Outcome::FileError : Outcome::Declined;
  }
  Begin(ProgressKind::Data, kind == kVoiceKind ? text::kVoicesWritten : text::kWritten);
  const Outcome outcome = Run(Op::Send);
  CloseVoiceFile();  // on every path
  return outcome;
}

Outcome LinkEngine::Receive(int kind) {
  ForgetResult();
  transferKind_ = kind;
  packetIndex_ = 0;
  packetCount_ = kDatabasePackets;
  if (kind == kVoiceKind) {
    if (!CreateVoiceTemp()) return Outcome::FileError;
    packetCount_ = kMaxVoicePackets;
    voiceSlot_ = 0;
  }
  Begin(ProgressKind::Data, kind == kVoiceKind ? text::kVoiceReadDone : text::kReadDone);
  const Outcome outcome = Run(Op::Receive);
  // The temporary file goes on every ending: success, failure, cancel.
  CloseVoiceFile();
  RemoveVoiceTemp();
  return outcome;
}

Outcome LinkEngine::Run(Op op) {
  op_ = op;
  done_ = 0;
  pausing_ = false;
  succeeded_ = false;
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
  if (succeeded_) {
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
  if (s < static_cast<int>(State::kSendCommand) || s >= static_cast<int>(State::kClosing)) {
    StepLink();
  } else if (op_ == Op::Send) {
    StepSend();
  } else if (op_ == Op::Receive) {
    StepReceive();
  } else if (op_ == Op::Record) {
    StepRecord();
  } else {
    StepClear();
  }
}

Outcome LinkEngine::Result() {
  if (succeeded_) {
    failure_.clear();
    return Outcome::Success;
  }
  if (deviceGone_) return Outcome::DeviceGone;
  if (fileError_) return Outcome::FileError;
  return declined_ ? Outcome::Declined : Outcome::Failed;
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

void LinkEngine::SetStatusLine(const std::string& text) {
  statusLine_ = text;
  ui_.SetStatusLine(text);
}

void LinkEngine::ShowOutcome() {
  // Every operation leaves its result on the programming dialog, not only in the progress
  // window that is about to close.
  const std::string result = succeeded_ ? successText_ : failure_;
  if (!result.empty() && result != statusLine_) SetStatusLine(result);
}

bool LinkEngine::AwaitAcceptance(uint8_t command, const char* refusal) {
  // The unit acknowledges at high speed and echoes the command at low speed.
  if (WaitResponse(highSpeed_ ? kAcknowledge : command)) return true;
  if (!GiveUp()) {
    Pause(timing::kRetry, State::kSendCommand);
  } else {
    Fail(refusal);  // the progress window just closes
    state_ = State::kClosing;
  }
  return false;
}

void LinkEngine::SendCommand(uint8_t code, uint16_t number) {
  MakeTXMessage(code, number, false);
  TransmitMessage();
}

}  // namespace kvr::link
