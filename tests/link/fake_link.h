// Test doubles for the link engine: a port that runs on a fake clock and answers through a
// responder, a user interface that records what it was told, an in-memory image store.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "link/link_engine.h"
#include "platform/clock.h"
#include "platform/serial/serial_port.h"
#include "unit_model.h"

namespace kvr::test {

using Bytes = std::vector<uint8_t>;

class FakePort final : public platform::SerialPort {
 public:
  explicit FakePort(platform::FakeClock& clock) : clock_(clock) {}

  // What the other end sends back for one write at a baud rate.
  std::function<Bytes(const Bytes& sent, int baud)> responder;
  bool openFails = false;
  int replyDelayMs = 2;        // from the end of a write to the first reply byte
  int byteGapMs = 0;           // between reply bytes (0: all at once)
  bool lineTiming = true;      // a write takes 10 bits a byte at the set rate
  int vanishAfterWrites = -1;  // the device goes away right after this many writes, unanswered

  struct Sent {
    uint32_t at;
    int baud;
    Bytes bytes;
  };
  std::vector<Sent> sent;
  std::vector<std::string> events;  // "open DEV", "close", "baud N"
  int opens = 0;
  int readsWhileGone = 0;

  bool Open(const std::string& device) override {
    events.push_back("open " + device);
    if (openFails) return false;
    ++opens;
    open_ = true;
    gone_ = false;
    baud_ = 38400;
    return true;
  }
  void Close() override {
    events.push_back("close");
    open_ = false;
  }
  bool IsOpen() const override { return open_; }
  bool SetBaudRate(int baud) override {
    if (baud != baud_) events.push_back("baud " + std::to_string(baud));
    baud_ = baud;
    return open_;
  }
  int BaudRate() const override { return baud_; }

  bool StartWrite(const uint8_t* data, std::size_t n) override {
    if (!open_ || gone_) return false;
    const uint32_t now = clock_.NowMs();
    Bytes bytes(data, data + n);
    sent.push_back({now, baud_, bytes});
    if (static_cast<int>(sent.size()) == vanishAfterWrites) {
      gone_ = true;
      return true;
    }
    const uint32_t lineMs =
        lineTiming ? static_cast<uint32_t>(n * 10 * 1000 / static_cast<std::size_t>(baud_)) : 0;
    writeDone_ = std::max(writeDone_, now) + lineMs;
    if (responder) {
      const Bytes reply = responder(bytes, baud_);
      uint32_t at = writeDone_ + static_cast<uint32_t>(replyDelayMs);
      for (uint8_t b : reply) {
        incoming_.push_back({at, b});
        at += static_cast<uint32_t>(byteGapMs);
      }
    }
    return true;
  }
  platform::WriteState PollWrite(int timeoutMs) override {
    if (gone_) return platform::WriteState::Failed;
    const uint32_t now = clock_.NowMs();
    if (platform::DeadlinePassed(now, writeDone_)) return platform::WriteState::Done;
    const uint32_t left = writeDone_ - now;
    if (left <= static_cast<uint32_t>(timeoutMs)) {
      clock_.Advance(left);
      return platform::WriteState::Done;
    }
    clock_.Advance(static_cast<uint32_t>(timeoutMs));
    return platform::WriteState::Pending;
  }
  int Read(uint8_t* buf, std::size_t max, int timeoutMs) override {
    if (gone_) {
      ++readsWhileGone;
      return -1;
    }
    if (!open_) {
      clock_.Advance(static_cast<uint32_t>(timeoutMs));
      return -1;
    }
    uint32_t now = clock_.NowMs();
    if (incoming_.empty() || !platform::DeadlinePassed(now, incoming_.front().first)) {
      const uint32_t until = now + static_cast<uint32_t>(timeoutMs);
      if (incoming_.empty() || !platform::DeadlinePassed(until, incoming_.front().first)) {
        clock_.Set(until);
        return 0;
      }
      clock_.Set(incoming_.front().first);
      now = clock_.NowMs();
    }
    std::size_t n = 0;
    while (n < max && !incoming_.empty() &&
           platform::DeadlinePassed(now, incoming_.front().first)) {
      buf[n++] = incoming_.front().second;
      incoming_.pop_front();
    }
    return static_cast<int>(n);
  }
  void Wait(int timeoutMs) override { clock_.Advance(static_cast<uint32_t>(timeoutMs)); }
  void PurgeInput() override {
    const uint32_t now = clock_.NowMs();
    while (!incoming_.empty() && platform::DeadlinePassed(now, incoming_.front().first)) {
      incoming_.pop_front();
    }
  }
  void PurgeOutput() override {}
  void ClearError() override {}
  bool Gone() const override { return gone_; }
  // The device goes away: every call fails from now on, until it is opened again.
  void Vanish() { gone_ = true; }
  std::string ErrorText() const override { return openFails ? "refused" : ""; }

  // Bytes arriving from the other end `delayMs` from now, `gapMs` apart.
  void Inject(const Bytes& bytes, uint32_t delayMs = 0, uint32_t gapMs = 0) {
    uint32_t at = clock_.NowMs() + delayMs;
    for (uint8_t b : bytes) {
      incoming_.push_back({at, b});
      at += gapMs;
    }
  }

  // The command codes of the frames sent, in order.
  std::vector<int> Codes() const {
    std::vector<int> codes;
    for (const auto& s : sent) codes.push_back(s.bytes.size() > 2 ? s.bytes[2] : -1);
    return codes;
  }

 private:
  platform::FakeClock& clock_;
  bool open_ = false;
  bool gone_ = false;
  int baud_ = 0;
  uint32_t writeDone_ = 0;
  std::deque<std::pair<uint32_t, uint8_t>> incoming_;
};

// Connects a FakePort to a simulated unit. Each write is one whole frame, so the line is quiet
// after it.
inline void ConnectUnit(FakePort& port, sim::UnitModel& unit) {
  port.responder = [&unit](const Bytes& sent, int baud) {
    Bytes reply = unit.Receive(sent.data(), sent.size(), baud);
    if (unit.HasPartial()) {
      const Bytes more = unit.LineQuiet();
      reply.insert(reply.end(), more.begin(), more.end());
    }
    return reply;
  };
}

class RecordingUi final : public link::LinkUi {
 public:
  explicit RecordingUi(platform::Clock& clock) : clock_(clock) {}

  std::vector<std::string> log;  // every call, "kind: text"
  std::vector<bool> answers;     // answers to the next questions (default: No)
  std::vector<uint32_t> pumps;
  std::string cancelOn;            // CancelRequested turns true once this entry was logged
  std::vector<std::string> files;  // answers to the next file dialogs ("" cancels)
  std::function<void(const std::string&)> watch;  // sees every entry as it is logged

  void OpenProgress(link::ProgressKind kind) override {
    Log(kind == link::ProgressKind::Data ? "open: data" : "open: voice");
  }
  void CloseProgress() override { Log("close"); }
  void SetActivity(const std::string& t) override { Log("activity: " + t); }
  void SetStatus(const std::string& t) override { Log("status: " + t); }
  void ShowPercent(int p) override { Log("percent: " + std::to_string(p)); }
  void SetStatusLine(const std::string& t) override { Log("line: " + t); }
  void FocusProgress() override { Log("focus"); }
  void ShowFileError(const std::string& t, bool owned) override {
    Log("file error: " + t + (owned ? " | owned" : " | no owner"));
  }
  bool ChooseVoiceFile(bool save, std::string& path) override {
    Log(std::string(save ? "save dialog: " : "open dialog: ") + path);
    if (files.empty()) return false;
    path = files.front();
    files.erase(files.begin());
    return !path.empty();
  }
  bool AskQuestion(const std::string& t) override {
    Log("ask: " + t);
    if (answers.empty()) return false;
    const bool a = answers.front();
    answers.erase(answers.begin());
    return a;
  }
  void ShowMessage(const std::string& t, const std::string& caption, link::MessageIcon) override {
    Log("message: " + t + " | " + caption);
  }
  void ShowSummary() override { Log("summary"); }
  void CloseDialog() override { Log("close dialog"); }
  void Pump() override { pumps.push_back(clock_.NowMs()); }
  bool CancelRequested() override { return !cancelOn.empty() && Has(cancelOn); }

  // The entries that start with `prefix`, in order, without repeats in a row.
  std::vector<std::string> Only(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& e : log) {
      if (e.rfind(prefix, 0) == 0 && (out.empty() || out.back() != e)) out.push_back(e);
    }
    return out;
  }
  bool Has(const std::string& entry) const {
    for (const auto& e : log) {
      if (e == entry) return true;
    }
    return false;
  }

 private:
  void Log(const std::string& entry) {
    log.push_back(entry);
    if (watch) watch(entry);
  }

  platform::Clock& clock_;
};

class MemoryStore final : public link::ImageStore {
 public:
  std::array<uint8_t, link::kImageSize> image{};
  int writes = 0;
  void ReadImage(uint8_t* out) override { std::copy(image.begin(), image.end(), out); }
  void WriteImage(const uint8_t* in) override {
    std::copy(in, in + link::kImageSize, image.begin());
    ++writes;
  }
};

}  // namespace kvr::test
