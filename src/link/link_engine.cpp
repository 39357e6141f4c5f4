#include "link/link_engine.h"

#include <algorithm>
#include <cstring>

#include "link/frames.h"

namespace kvr::link {

using platform::DeadlinePassed;
using platform::WriteState;

namespace {
std::string Num(int n) {
  return std::to_string(n);
}
}  // namespace

LinkEngine::LinkEngine(platform::SerialPort& port, LinkUi& ui, ImageStore& store,
                       platform::Clock& clock)
    : port_(port), ui_(ui), store_(store), clock_(clock) {
  lastPump_ = clock_.NowMs();
}

// ---------------------------------------------------------------------------------------------
// Waiting and pumping

void LinkEngine::PumpIfDue() {
  const uint32_t now = clock_.NowMs();
  if (now - lastPump_ >= timing::kPump) {
    lastPump_ = now;
    ui_.Pump();
  }
}

bool LinkEngine::Cancelled() {
  if (!cancelled_ && ui_.CancelRequested()) cancelled_ = true;
  return cancelled_;
}

void LinkEngine::Idle(uint32_t until) {
  const uint32_t now = clock_.NowMs();
  if (DeadlinePassed(now, until)) return;
  const uint32_t sincePump = now - lastPump_;
  const uint32_t toPump = sincePump >= timing::kPump ? 1 : timing::kPump - sincePump;
  port_.Wait(static_cast<int>(std::min(until - now, toPump)));
  PumpIfDue();
}

void LinkEngine::Pause(uint32_t ms, int next) {
  deadline_ = clock_.NowMs() + ms;
  pausing_ = true;
  state_ = next;
}

// ---------------------------------------------------------------------------------------------
// Port

bool LinkEngine::SetUpPort() {
  if (device_.empty() || !port_.Open(device_)) {
    ui_.ShowMessage(text::kPortError, "", MessageIcon::None);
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

void LinkEngine::SignOff() {
  if (!portOpen_) return;
  MakeTXMessage(kSignOff, kDefaultNumber, false);
  TransmitMessage();
  const uint32_t until = clock_.NowMs() + timing::kSignOff;
  while (!DeadlinePassed(clock_.NowMs(), until)) Idle(until);
  portOpen_ = false;
  port_.Close();
}

// ---------------------------------------------------------------------------------------------
// Frames

void LinkEngine::MakeTXMessage(uint8_t code, uint16_t number, bool withData) {
  std::memset(rxBuffer_.data(), 0, 10);
  if (!highSpeed_) {
    txLength_ = MakeFrame(txBuffer_.data(), false, code, number);
    return;
  }
  showPacketText_ = false;
  const uint8_t* payload = nullptr;
  if (withData) payload = dataBuffer_.data() + static_cast<std::size_t>(number) * kPacketLength;
  txLength_ = MakeFrame(txBuffer_.data(), true, code, number, payload);
}

void LinkEngine::MakeDataMessage() {
  std::memset(rxBuffer_.data(), 0, 10);
  txLength_ = MakeDatabaseMessage(txBuffer_.data(), dataBuffer_.data());
}

void LinkEngine::TransmitMessage() {
  percent_ = 0;
  const uint32_t start = clock_.NowMs();
  if (trace_)
    trace_->Frame(true, txBuffer_.data(), static_cast<std::size_t>(txLength_), highSpeed_);
  if (!port_.StartWrite(txBuffer_.data(), static_cast<std::size_t>(txLength_))) return;

  // A write may take 2 ms a byte plus 500 ms, and never less than the line needs for it: the
  // low-speed database message takes longer than 2 ms a byte at 4800 baud.
  const int baud = highSpeed_ ? kHighBaud : kLowBaud;
  const uint32_t lineMs =
      static_cast<uint32_t>(static_cast<int64_t>(txLength_) * kBitsPerByte * 1000 / baud);
  const uint32_t limit =
      std::max(2 * static_cast<uint32_t>(txLength_), lineMs) + timing::kWriteBase;
  const uint32_t deadline = start + limit;
  const bool gauge = progressOpen_ && progressKind_ == ProgressKind::Data;
  uint32_t shownSteps = 0;

  for (;;) {
    const uint32_t now = clock_.NowMs();
    if (DeadlinePassed(now, deadline) || Cancelled()) return;
    const uint32_t elapsed = now - start;
    const uint32_t steps = elapsed / timing::kGaugeStep;
    if (gauge && steps > shownSteps) {
      shownSteps = steps;
      const int pct = static_cast<int>(highSpeed_ ? steps * 10 : steps * 10 / 22);
      ui_.ShowPercent(std::min(pct, 100));
    }
    const uint32_t toStep = timing::kGaugeStep - elapsed % timing::kGaugeStep;
    const uint32_t sincePump = now - lastPump_;
    const uint32_t toPump = sincePump >= timing::kPump ? 1 : timing::kPump - sincePump;
    const uint32_t slice = std::min({deadline - now, toStep, toPump});
    const WriteState st = port_.PollWrite(static_cast<int>(slice));
    if (st != WriteState::Pending) return;  // a failed write shows as a missing reply
    PumpIfDue();
  }
}

bool LinkEngine::WaitResponse(uint8_t expected) {
  rxError_ = 0;
  percent_ = 0;
  int i = 0;
  int length;
  if (highSpeed_) {
    length = expected == kDataPacket ? packetLength_ + 7 : static_cast<int>(kShortFrameLength);
  } else {
    length = expected == kDatabaseMessage ? static_cast<int>(kLowDatabaseLength)
                                          : static_cast<int>(kLowCommandLength);
  }

  uint32_t deadline = clock_.NowMs() + timing::kFirstByte;
  while (i < length) {
    const uint32_t now = clock_.NowMs();
    if (DeadlinePassed(now, deadline) || Cancelled()) {
      if (!highSpeed_ && expected == kDatabaseMessage) {
        rxError_ = 1;
        shortBy_ = static_cast<int>(kLowDatabaseLength) - 1 - i;
      }
      break;
    }
    const uint32_t sincePump = now - lastPump_;
    const uint32_t toPump = sincePump >= timing::kPump ? 1 : timing::kPump - sincePump;
    uint8_t byte;
    const int got = port_.Read(&byte, 1, static_cast<int>(std::min(deadline - now, toPump)));
    if (got < 0) {
      port_.ClearError();
    } else if (got == 1) {
      deadline = clock_.NowMs() + timing::kBetweenBytes;
      if (i == 0 && byte != kStx) continue;  // noise before the start of a reply
      rxBuffer_[static_cast<std::size_t>(i++)] = byte;
      if (i > 20 && progressOpen_ && progressKind_ == ProgressKind::Data) {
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
        ui_.SetActivity("Receiving packet " + Num(packetIndex_ + 1));
      }
    }
    PumpIfDue();
  }
  rxCount_ = i;
  if (trace_) trace_->Frame(false, rxBuffer_.data(), static_cast<std::size_t>(i), highSpeed_);

  const uint8_t* rx = rxBuffer_.data();
  const bool badHeader = rx[0] != kStx || rx[1] != kFromUnit;
  if (highSpeed_) {
    if (badHeader || i < length || !CheckRXCRC(rx, length)) return false;
    if (length == static_cast<int>(kShortFrameLength)) return rx[2] == expected;
    if (rx[2] != kDataPacket) return false;
    std::memcpy(dataBuffer_.data() + static_cast<std::size_t>(packetIndex_) * kPacketLength, rx + 5,
                kPacketLength);
    ++packetIndex_;
    return true;
  }
  if (badHeader || rxError_ == 1 || i < length) return false;
  if (length == static_cast<int>(kLowCommandLength)) {
    return rx[2] == expected && CheckLowFrame(rx, kLowCommandLength);
  }
  if (CheckLowFrame(rx, kLowDatabaseLength)) return true;
  rxError_ = 2;
  return false;
}

// ---------------------------------------------------------------------------------------------
// Data

bool LinkEngine::CheckWarnings() {
  if (!ui_.AskQuestion(text::kAskSummary)) return false;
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
  const uint8_t* source = highSpeed_ ? dataBuffer_.data() : rxBuffer_.data() + 2;
  std::memcpy(image.data(), source, kImageSize);
  SwapPointWords(image.data());
  store_.WriteImage(image.data());
}

// ---------------------------------------------------------------------------------------------
// Operations

Outcome LinkEngine::Send(int kind) {
  failure_.clear();
  if (kind == kDatabaseKind && CheckWarnings()) {
    ui_.CloseDialog();
    return Outcome::Declined;
  }
  SetStatusLine("");
  port_.AbortRead();
  port_.PurgeOutput();
  state_ = kOpen;
  done_ = 0;
  highSpeed_ = true;
  transferKind_ = kind;
  return Run(Op::Send);
}

Outcome LinkEngine::Receive(int kind) {
  failure_.clear();
  port_.AbortRead();
  port_.PurgeOutput();
  state_ = kOpen;
  SetStatusLine("");
  highSpeed_ = true;
  transferKind_ = kind;
  packetIndex_ = 0;
  packetCount_ = kDatabasePackets;
  return Run(Op::Receive);
}

Outcome LinkEngine::Run(Op op) {
  op_ = op;
  done_ = 0;
  pausing_ = false;
  succeeded_ = false;
  cancelled_ = false;
  bool portFailed = false;

  while (!done_) {
    if (Cancelled()) {
      // Stop at once: drop what is queued, say nothing more to the unit.
      port_.PurgeOutput();
      port_.PurgeInput();
      failure_ = text::kCancelled;
      succeeded_ = false;
      EndOperation();
      return Outcome::Cancelled;
    }
    if (pausing_) {
      if (!DeadlinePassed(clock_.NowMs(), deadline_)) {
        Idle(deadline_);
        continue;
      }
      pausing_ = false;
    }
    if (state_ == kOpen && !portOpen_) {
      progressKind_ = ProgressKind::Data;
      ui_.OpenProgress(progressKind_);
      progressOpen_ = true;
      if (!SetUpPort()) {
        Fail(text::kPortError);
        EndOperation();
        portFailed = true;
        break;
      }
      portOpen_ = true;
      highSpeed_ = true;
      Pause(timing::kAfterOpen, kTryLink);
      continue;
    }
    if (state_ < kFirstOwnState || state_ >= kClosing) {
      StepLink();
    } else if (op_ == Op::Send) {
      StepSend();
    } else {
      StepReceive();
    }
  }

  if (portFailed) return Outcome::PortError;
  if (succeeded_) {
    failure_.clear();
    return Outcome::Success;
  }
  return Outcome::Failed;
}

void LinkEngine::EndOperation() {
  state_ = 0;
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
  const std::string result =
      succeeded_ ? (op_ == Op::Send ? text::kWritten : text::kReadDone) : failure_;
  if (!result.empty() && result != statusLine_) SetStatusLine(result);
}

void LinkEngine::Send(uint8_t code, uint16_t number) {
  MakeTXMessage(code, number, false);
  port_.AbortRead();
  TransmitMessage();
}

// Link set-up handshake and closing steps.
void LinkEngine::StepLink() {
  switch (state_) {
    case kOpen:  // the port is open already
      progressKind_ = ProgressKind::Data;
      ui_.OpenProgress(progressKind_);
      progressOpen_ = true;
      BoostSpeed();
      highSpeed_ = true;
      state_ = kTryLink;
      break;

    case kTryLink:
      retries_ = -1;
      ui_.SetActivity(highSpeed_ ? text::kHighLink : text::kLowLink);
      state_ = kSendLinkCheck;
      break;

    case kSendLinkCheck:
      Send(kLinkCheck);
      state_ = kWaitLinkCheck;
      break;

    case kWaitLinkCheck: {
      if (WaitResponse(kAcknowledge)) {
        retries_ = 0;
        Pause(timing::kShort, kFirstOwnState);
        break;
      }
      ++retries_;
      const bool isSend = op_ == Op::Send;
      if (retries_ == 0) {
        Pause(timing::kRetry, kSendLinkCheck);  // the first miss: send again, silently
      } else if (highSpeed_ && retries_ <= 2) {
        if (isSend) ui_.SetStatus(text::kNoResponse + Num(retries_));
        state_ = kWaitLinkCheck;  // wait again without sending
      } else if (highSpeed_) {
        highSpeed_ = false;
        DropSpeed();
        if (isSend) {
          ui_.SetStatus("");
          Pause(timing::kRetry, kTryLink);
        } else {
          state_ = kTryLink;
        }
      } else {
        ui_.SetStatus(text::kNoResponse + Num(retries_));
        if (retries_ <= 2) {
          Pause(timing::kRetry, kSendLinkCheck);
        } else {
          ui_.SetStatus(text::kCommFailure);
          SetStatusLine(text::kCommFailure);
          Fail(text::kCommFailure);
          state_ = kClosing;
        }
      }
      break;
    }

    case kClosing:
      MakeTXMessage(kLinkCheck, kDefaultNumber, false);
      TransmitMessage();
      Pause(timing::kClosing, kClosed);
      break;

    case kClosed:
      EndOperation();
      port_.PurgeInput();
      port_.PurgeOutput();
      break;

    default:
      state_ = kClosing;
      break;
  }
}

// Database write, after the handshake.
void LinkEngine::StepSend() {
  switch (state_) {
    case 7:
      Send(kDatabaseFollows);
      state_ = 8;
      break;

    case 8:
      if (highSpeed_ ? WaitResponse(kAcknowledge) : WaitResponse(kDatabaseFollows)) {
        Pause(highSpeed_ ? timing::kShort : timing::kLowSpeedAccept, 10);
      } else if (++retries_ < kMaxRetries) {
        Pause(timing::kRetry, 7);
      } else {
        Fail(text::kNotAccepted);
        state_ = kClosing;
      }
      break;

    case 10:
      retries_ = 0;
      Pause(timing::kBeforeData, 11);
      break;

    case 11:
      PrepareData();
      packetIndex_ = 0;
      state_ = 12;
      break;

    case 12:
      if (highSpeed_) {
        MakeTXMessage(kDataPacket, static_cast<uint16_t>(packetIndex_), true);
        ui_.SetActivity("Transmitting packet " + Num(packetIndex_ + 1) + " of " +
                        Num(packetCount_));
      } else {
        MakeDataMessage();
        ui_.SetActivity("Transmitting data.");
      }
      ui_.SetStatus("");
      port_.AbortRead();
      TransmitMessage();
      state_ = 13;
      break;

    case 13:
      if (WaitResponse(kAcknowledge)) {
        Pause(timing::kShort, 16);
      } else if (++retries_ < kMaxRetries) {
        ui_.SetStatus(std::string(text::kNotAcknowledged) +
                      (retries_ == 1 ? text::kSecondTime : text::kThirdTime));
        Pause(timing::kResendPacket, 12);
      } else {
        SetStatusLine(text::kWriteFailed);
        ui_.SetStatus(text::kWriteFailed);
        Fail(text::kWriteFailed);
        Pause(timing::kFailure, kClosing);
      }
      break;

    case 16:
      if (highSpeed_) {
        ++packetIndex_;
        ++voiceSlot_;
        if (packetIndex_ == packetCount_) {
          Pause(timing::kShort, 17);
        } else {
          retries_ = 0;
          state_ = 12;
        }
      } else {
        ui_.SetStatus(text::kWritten);
        SetStatusLine(text::kWritten);
        ui_.SetActivity(text::kSuccess);
        Pause(timing::kResult, 17);
      }
      break;

    case 17:
      if (highSpeed_) {
        ui_.SetStatus(text::kWritten);
        SetStatusLine(text::kWritten);
        ui_.SetActivity(text::kSuccess);
      }
      succeeded_ = true;
      state_ = kClosing;
      break;

    default:
      state_ = kClosing;
      break;
  }
}

// Database read, after the handshake.
void LinkEngine::StepReceive() {
  switch (state_) {
    case 7:
      Send(kReadDatabase);
      packetCount_ = kDatabasePackets;
      state_ = 8;
      break;

    case 8:
      if (highSpeed_ ? WaitResponse(kAcknowledge) : WaitResponse(kReadDatabase)) {
        Pause(timing::kShort, 11);
      } else if (++retries_ < kMaxRetries) {
        Pause(timing::kRetry, 7);
      } else {
        Fail(text::kNotAccepted);
        state_ = kClosing;
      }
      break;

    case 11:
      retries_ = 0;
      packetIndex_ = 0;
      voiceSlot_ = 0;
      ui_.SetStatus("");
      state_ = 12;
      break;

    case 12: {
      static const char* const kTry[] = {"", " - second try.", " - third try."};
      const char* attempt = kTry[std::clamp(retries_, 0, 2)];
      if (highSpeed_) {
        ui_.SetActivity("Waiting for packet " + Num(packetIndex_ + 1) + attempt);
        MakeTXMessage(kRequestPacket, static_cast<uint16_t>(packetIndex_), false);
        showPacketText_ = true;
      } else {
        ui_.SetActivity(std::string("Receiving data") + (retries_ == 0 ? "." : attempt));
        MakeTXMessage(kSendData, kDefaultNumber, false);
        ui_.SetStatus("");
      }
      port_.AbortRead();
      TransmitMessage();
      state_ = 13;
      break;
    }

    case 13:
      if (highSpeed_) {
        if (WaitResponse(kDataPacket)) {
          Pause(timing::kShort, 16);
          break;
        }
        const uint8_t* rx = rxBuffer_.data();
        const bool endOfData = rxCount_ == static_cast<int>(kShortFrameLength) && rx[0] == kStx &&
                               rx[1] == kFromUnit && rx[2] == kAcknowledge &&
                               CheckRXCRC(rx, static_cast<int>(kShortFrameLength));
        if (endOfData) {
          // The unit has no more data. A database needs all its packets: a partly filled
          // buffer is never taken apart.
          if (packetIndex_ < packetCount_) {
            const std::string why = text::kPacketFailed + Num(packetIndex_ + 1);
            ui_.SetActivity(text::kReadFailedActivity);
            ui_.SetStatus(why);
            Fail(why);
            Pause(timing::kResult, kReadFailed);
          } else {
            state_ = 17;
          }
          break;
        }
        if (++retries_ < kMaxRetries) {
          Pause(timing::kRerequest, 12);
        } else {
          const std::string why = text::kPacketFailed + Num(packetIndex_ + 1);
          ui_.SetActivity(text::kReadFailedActivity);
          ui_.SetStatus(why);
          Fail(why);
          Pause(timing::kResult, kReadFailed);
        }
      } else {
        if (WaitResponse(kDatabaseMessage)) {
          Pause(timing::kShort, 16);
        } else if (++retries_ < kMaxRetries) {
          if (rxError_ == 1) {
            ui_.SetStatus("Comm error - data message short by " + Num(shortBy_) + " characters.");
          } else if (rxError_ == 2) {
            ui_.SetStatus("Checksum error in received data.");
          }
          Pause(timing::kLowRerequest, 12);
        } else {
          std::string why = text::kLowReadFailed;
          if (rxError_ == 1) {
            why = " - data message short by " + Num(shortBy_) + " characters.";
          } else if (rxError_ == 2) {
            why = " - checksum error in received data.";
          }
          ui_.SetActivity(text::kLowReadFailed);
          ui_.SetStatus(why);
          Fail(rxError_ == 0 ? why : text::kLowReadFailed + why);
          Pause(timing::kFailure, kReadFailed);
        }
      }
      break;

    case 16:
      if (highSpeed_) {
        ui_.SetStatus("Received packet " + Num(packetIndex_));
        retries_ = 0;
        if (packetIndex_ == packetCount_) {
          Pause(timing::kShort, 17);
        } else {
          state_ = 12;
        }
      } else {
        ui_.FocusProgress();
        Pause(timing::kShort, 17);
      }
      break;

    case 17:
      TakeImageApart();
      ui_.SetActivity(text::kReadDone);
      SetStatusLine(text::kReadDone);
      ui_.SetStatus(text::kSuccess);
      succeeded_ = true;
      Pause(timing::kResult, kClosing);
      break;

    case kReadFailed:
      state_ = kClosing;
      break;

    default:
      state_ = kClosing;
      break;
  }
}

}  // namespace kvr::link
