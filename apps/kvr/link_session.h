// The console side of the link shared by kvr read/write and kvr voice: the progress window as
// lines on stdout and a bar on stderr, --trace, Ctrl-C, and one session over a port that ends
// signed off, with one line and exit status 1 for every failure.
#pragma once

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>

#include "command.h"
#include "link/database_store.h"
#include "link/frames.h"
#include "link/link_engine.h"
#include "platform/serial/port_names.h"
#include "platform/serial/posix_serial_port.h"

namespace kvr::cli {

inline std::atomic<bool> interrupted{false};

// Ctrl-C, SIGTERM and a hang-up of the terminal all stop the operation the same way: it ends at
// its next step, signs off and removes its temporary files. Pressing Ctrl-C again changes nothing,
// so no ending skips that clean-up.
inline void OnInterrupt(int) {
  interrupted = true;
}

inline void CatchStopSignals(void (*handler)(int)) {
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) ::signal(sig, handler);
}

// The progress window on a terminal: Activity and Status lines as they change on stdout, the
// gauge as a bar on stderr.
class ConsoleUi final : public link::LinkUi {
 public:
  ConsoleUi() : barOnTty_(::isatty(STDERR_FILENO) != 0) {}

  void OpenProgress(link::ProgressKind) override { lastBar_ = -1; }
  void CloseProgress() override { EndBar(); }
  void SetActivity(const std::string& text) override { Line("Activity", text, activity_); }
  void SetStatus(const std::string& text) override { Line("Status", text, status_); }
  // The outcome: printed by Session::Check, as "Result:" after a success or as the one line of
  // a failure.
  void SetStatusLine(const std::string& text) override { result_ = text; }
  const std::string& Result() const { return result_; }
  void ShowPercent(int percent) override {
    if (percent == lastBar_) return;
    if (!barOnTty_ && percent < 100 && percent - lastBar_ < 25 && lastBar_ >= 0) return;
    lastBar_ = percent;
    const int filled = percent * 30 / 100;
    std::string bar = "[" + std::string(filled, '#') + std::string(30 - filled, '-') + "] " +
                      std::to_string(percent) + "%";
    if (barOnTty_) {
      std::fprintf(stderr, "\r%s\033[K", bar.c_str());
      barShown_ = true;
    } else {
      std::fprintf(stderr, "%s\n", bar.c_str());
    }
    std::fflush(stderr);
  }
  bool AskQuestion(const std::string&) override { return false; }  // "No": no summary first
  // The engine's message boxes (the port error, a voice file error) fail the command: their one
  // line comes from Session::Check.
  void ShowMessage(const std::string&, const std::string&, link::MessageIcon) override {}
  void ShowFileError(const std::string&, bool) override {}
  // The voice file named on the command line answers both file dialogs.
  void SetVoiceFile(const std::string& path) { voiceFile_ = path; }
  bool ChooseVoiceFile(bool, std::string& path) override {
    path = voiceFile_;
    return !path.empty();
  }
  void Pump() override {}
  bool CancelRequested() override { return interrupted; }

 private:
  // A line that only empties the window prints nothing, and a text is not printed twice in a
  // row (the blinking "Recording" prints once).
  void Line(const char* what, const std::string& text, std::string& last) {
    if (text.empty() || text == last) return;
    last = text;
    EndBar();
    std::cout << what << ": " << text << std::endl;
  }
  void EndBar() {
    if (barShown_) {
      std::fprintf(stderr, "\r\033[K");
      std::fflush(stderr);
      barShown_ = false;
    }
  }

  bool barOnTty_;
  bool barShown_ = false;
  int lastBar_ = -1;
  std::string result_;
  std::string voiceFile_;
  std::string activity_;
  std::string status_;
};

// --trace: every frame on stderr with its time, length, bytes and whether its check is good.
class ConsoleTrace final : public link::LinkTrace {
 public:
  void Frame(bool sent, const uint8_t* data, std::size_t n, bool highSpeed) override {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - start_)
                        .count();
    std::string check;
    if (n == 0) {
      check = "no reply";
    } else if (highSpeed) {
      check = n >= 3 && link::CheckRXCRC(data, static_cast<int>(n)) ? "crc good" : "crc BAD";
    } else {
      check = n >= 3 && link::CheckLowFrame(data, n) ? "check byte good" : "check byte BAD";
    }
    std::string hex;
    hex.reserve(n * 3);
    char b[4];
    for (std::size_t i = 0; i < n; ++i) {
      std::snprintf(b, sizeof b, " %02X", data[i]);
      hex += b;
    }
    std::fprintf(stderr, "%s %7lld ms %5zu bytes %s%s:%s\n", sent ? "TX" : "RX",
                 static_cast<long long>(ms), n, highSpeed ? "38400 " : "4800 ", check.c_str(),
                 hex.c_str());
  }

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

struct TransferOptions {
  std::string port;
  std::string file;
  bool trace = false;
  bool verify = false;
  bool yes = false;  // kvr voice clear: no question
};

inline const char* kPortHelp =
    "The serial port: COM1 to COM8 (COM n is the device in $KVR_COMn, else /dev/ttyS<n-1>) or a "
    "device path such as /dev/ttyUSB0 or the device kvr-unit-sim prints";

// Runs `operation` on an engine over the named port; returns its outcome and leaves the port
// signed off and closed.
class Session {
 public:
  explicit Session(const TransferOptions& o) : engine_(port_, ui_, store_), file_(o.file) {
    device_ = platform::ResolvePortName(o.port);
    if (device_.empty()) Fail(o.port, "no such port (use COM1 to COM8 or a device path)");
    engine_.SetDevice(device_);
    if (o.trace) engine_.SetTrace(&trace_);
    interrupted = false;
    CatchStopSignals(OnInterrupt);
    // A file-size limit makes a write fail (EFBIG) instead of killing the program half-way,
    // so the operation ends as on a full disk: one line, no temporary file, signed off.
    ::signal(SIGXFSZ, SIG_IGN);
  }
  ~Session() {
    engine_.SignOff();
    CatchStopSignals(SIG_DFL);
  }

  link::LinkEngine& engine() { return engine_; }
  ConsoleUi& ui() { return ui_; }
  const std::string& device() const { return device_; }

  // Fails with the reason for anything but success.
  void Check(link::Outcome outcome) {
    if (outcome == link::Outcome::Success) {
      std::cout << "Result: " << ui_.Result() << std::endl;
      return;
    }
    // A port refused for a reason the user can act on says just that, and the cure.
    if (outcome == link::Outcome::PortError && !port_.OpenRefusal().empty()) {
      engine_.SignOff();
      Fail(device_, port_.OpenRefusal());
    }
    std::string why = engine_.FailureText();
    // The port's own words: why it could not be opened, or that its device went away.
    const bool portCause =
        outcome == link::Outcome::PortError || outcome == link::Outcome::DeviceGone;
    if (portCause && !port_.ErrorText().empty()) {
      why += " (" + port_.ErrorText() + ")";
    }
    engine_.SignOff();
    // A file that failed is named rather than the port.
    Fail(outcome == link::Outcome::FileError ? file_ : device_, why);
  }

 private:
  platform::PosixSerialPort port_;
  ConsoleUi ui_;
  ConsoleTrace trace_;
  link::DatabaseStore store_;
  link::LinkEngine engine_;
  std::string device_;
  std::string file_;
};

}  // namespace kvr::cli
