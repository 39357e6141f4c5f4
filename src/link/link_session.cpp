#include "link/link_session.h"

#include <algorithm>
#include <cstring>

#include "link/frames.h"
#include "link/shared_steps.h"

namespace kvr::link {

using platform::Deadline;
using platform::WriteState;

LinkSession::LinkSession(platform::SerialPort& port, LinkUi& ui, platform::Clock& clock)
    : port_(port), ui_(ui), clock_(clock), deadline_(clock, 0), pumpDue_(clock, timing::kPump) {}

void LinkSession::Pause(uint32_t ms) {
  deadline_.Restart(ms);
  pausing_ = true;
}

void LinkSession::SitOutPause() {
  while (pausing_ && !deadline_.Passed() && !deviceGone_) {
    Idle(deadline_);
    CheckDevice();
  }
  pausing_ = false;
}

void LinkSession::PumpIfDue() {
  if (!pumpDue_.Passed()) return;
  pumpDue_.Restart(timing::kPump);
  ui_.Pump();
}

bool LinkSession::Cancelled() {
  if (!cancelled_ && ui_.CancelRequested()) cancelled_ = true;
  return cancelled_;
}

void LinkSession::Idle(const Deadline& until) {
  if (until.Passed()) return;
  port_.Wait(std::min(until.Slice(timing::kPump), pumpDue_.Slice(timing::kPump)));
  PumpIfDue();
}

void LinkSession::CheckDevice() {
  if (port_.Gone()) deviceGone_ = true;
}

bool LinkSession::GiveUp() {
  return ++retries_ >= kMaxRetries || deviceGone_;
}

bool LinkSession::SetUpPort(const std::string& device) {
  if (device.empty() || !port_.Open(device)) {
    // A refusal the user can act on (a group to join, a program to close) is shown with it.
    std::string text = text::kPortError;
    if (const std::string why = port_.OpenRefusal(); !why.empty()) {
      text += "\n\n" + device + ": " + why;
    }
    ui_.ShowMessage(text, "", MessageIcon::None);
    return false;
  }
  port_.SetBaudRate(kHighBaud);
  return true;
}

void LinkSession::DropSpeed() {
  port_.SetBaudRate(kLowBaud);
}

void LinkSession::BoostSpeed() {
  port_.SetBaudRate(kHighBaud);
}

void LinkSession::ReleasePort() {
  if (!portOpen_) return;
  portOpen_ = false;
  port_.PurgeInput();
  port_.PurgeOutput();
  port_.Close();
}

void LinkSession::SignOff(bool pump) {
  if (!portOpen_) return;
  SendCommand(kSignOff);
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

void LinkSession::MakeTXMessage(uint8_t code, uint16_t number) {
  collector_.Clear();
  if (highSpeed_) showPacketText_ = false;
  txLength_ = MakeFrame(txBuffer_.data(), highSpeed_, code, number);
}

void LinkSession::TransmitMessage() {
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

void LinkSession::DropStaleInput() {
  uint8_t junk[256];
  while (port_.Read(junk, sizeof junk, 0) > 0) {
  }
}

uint32_t LinkSession::ReplyLimitMs(uint8_t expected) const {
  const auto length = static_cast<int64_t>(ReplyCollector::ExpectedLength(highSpeed_, expected));
  const int baud = highSpeed_ ? kHighBaud : kLowBaud;
  const auto lineMs = static_cast<uint32_t>((length * kBitsPerByte * 1000 + baud - 1) / baud);
  return timing::kStartLimit + 2 * lineMs + timing::kReplySlack;
}

bool LinkSession::WaitResponse(uint8_t expected) {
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
    FeedReply(bytes, got, expected, packet, gap, limit, startLimit);
    ShowReceiveProgress(got);
    PumpIfDue();
  }
  const Verdict verdict = collector_.Finish();
  if (trace_) trace_->Frame(false, collector_.data(), collector_.count(), highSpeed_);

  if (verdict != Verdict::Complete) return false;
  if (highSpeed_ && expected == kDataPacket) KeepPacket();
  return true;
}

void LinkSession::FeedReply(const uint8_t* bytes, int got, uint8_t expected, int packet,
                            Deadline& gap, const Deadline& limit, const Deadline& startLimit) {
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
}

void LinkSession::ShowReceiveProgress(int got) {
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
}

void LinkSession::KeepPacket() {
  const bool voice = transferKind_ == kVoiceKind;
  const int slot = voice ? voiceSlot_ : packetIndex_;
  std::memcpy(dataBuffer_.data() + static_cast<std::size_t>(slot) * kPacketLength,
              collector_.data() + 5, kPacketLength);
  if (voice && ++voiceSlot_ == kVoiceBlockPackets) voiceSlot_ = 0;
  ++packetIndex_;
}

void LinkSession::SendCommand(uint8_t code, uint16_t number) {
  MakeTXMessage(code, number);
  TransmitMessage();
}

void LinkSession::SendDataPacket(uint16_t number, const uint8_t* payload) {
  collector_.Clear();
  showPacketText_ = false;
  txLength_ = MakeFrame(txBuffer_.data(), true, kDataPacket, number, payload);
  TransmitMessage();
}

void LinkSession::SendDatabaseMessage(const uint8_t* image) {
  collector_.Clear();
  txLength_ = MakeDatabaseMessage(txBuffer_.data(), image);
  TransmitMessage();
}

void LinkSession::RequestPacket(uint16_t number) {
  MakeTXMessage(kRequestPacket, number);
  showPacketText_ = true;
  TransmitMessage();
}

void LinkSession::StartPackets(int kind) {
  transferKind_ = kind;
  packetIndex_ = 0;
  voiceSlot_ = 0;
}

void LinkSession::SetStatusLine(const std::string& text) {
  statusLine_ = text;
  ui_.SetStatusLine(text);
}

Acceptance AwaitAcceptance(LinkSession& session, uint8_t command) {
  // The unit acknowledges at high speed and echoes the command at low speed.
  if (session.WaitResponse(session.highSpeed() ? kAcknowledge : command))
    return Acceptance::Accepted;
  if (session.GiveUp()) return Acceptance::Refused;
  session.Pause(timing::kRetry);
  return Acceptance::Again;
}

}  // namespace kvr::link
