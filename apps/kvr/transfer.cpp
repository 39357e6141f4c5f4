// kvr write / kvr read: move a database between a .dat file and a unit (or kvr-unit-sim).
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>

#include "command.h"
#include "database/dat_file.h"
#include "database/database.h"
#include "link/database_store.h"
#include "link/frames.h"
#include "link/link_engine.h"
#include "platform/serial/port_names.h"
#include "platform/serial/posix_serial_port.h"
#include "summary/summary_pages.h"

namespace kvr::cli {
namespace {

std::atomic<bool> interrupted{false};

void OnInterrupt(int) {
  interrupted = true;
  ::signal(SIGINT, SIG_DFL);  // a second Ctrl-C ends the program at once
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
  // The engine's only message box is the port error, which fails the command: its one line
  // comes from Session::Check.
  void ShowMessage(const std::string&, const std::string&, link::MessageIcon) override {}
  void Pump() override {}
  bool CancelRequested() override { return interrupted; }

 private:
  void Line(const char* what, const std::string& text, std::string& last) {
    if (text == last) return;
    last = text;
    if (text.empty()) return;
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
};

// Runs `operation` on an engine over the named port; returns its outcome and leaves the port
// signed off and closed.
class Session {
 public:
  explicit Session(const TransferOptions& o) : engine_(port_, ui_, store_) {
    device_ = platform::ResolvePortName(o.port);
    if (device_.empty()) Fail(o.port, "no such port (use COM1 to COM8 or a device path)");
    engine_.SetDevice(device_);
    if (o.trace) engine_.SetTrace(&trace_);
    interrupted = false;
    ::signal(SIGINT, OnInterrupt);
    ::signal(SIGTERM, OnInterrupt);
  }
  ~Session() {
    engine_.SignOff();
    ::signal(SIGINT, SIG_DFL);
    ::signal(SIGTERM, SIG_DFL);
  }

  link::LinkEngine& engine() { return engine_; }

  // Fails with the reason for anything but success.
  void Check(link::Outcome outcome) {
    if (outcome == link::Outcome::Success) {
      std::cout << "Result: " << ui_.Result() << std::endl;
      return;
    }
    std::string why = engine_.FailureText();
    // The port's own words: why it could not be opened, or that its device went away.
    const bool portCause =
        outcome == link::Outcome::PortError || outcome == link::Outcome::DeviceGone;
    if (portCause && !port_.ErrorText().empty()) {
      why += " (" + port_.ErrorText() + ")";
    }
    engine_.SignOff();
    Fail(device_, why);
  }

 private:
  platform::PosixSerialPort port_;
  ConsoleUi ui_;
  ConsoleTrace trace_;
  link::DatabaseStore store_;
  link::LinkEngine engine_;
  std::string device_;
};

void Write(const TransferOptions& o) {
  ResetProcessState();
  if (const FileError e = LoadDatabaseFile(o.file); e != FileError::None) {
    Fail(o.file, FileErrorText(e));
  }
  // The summary's warnings, as `kvr check` prints them, before the write goes on.
  for (const std::string& warning : summary::ConfigurationWarnings()) std::cerr << warning << '\n';
  std::cerr.flush();
  const auto written = GetImage();
  Session session(o);
  session.Check(session.engine().Send(link::kDatabaseKind));
  if (!o.verify) return;

  session.Check(session.engine().Receive(link::kDatabaseKind));
  const auto read = GetImage();
  for (std::size_t i = 0; i < read.size(); ++i) {
    if (read[i] != written[i]) {
      char where[96];
      std::snprintf(where, sizeof where,
                    "verify failed: the unit's database differs at offset %zu (0x%04zX)", i, i);
      Fail(o.file, where);
    }
  }
  std::cout << "Verified: the unit holds the database byte for byte." << std::endl;
}

void Read(const TransferOptions& o) {
  if (!CheckFileExt(o.file)) Fail(o.file, FileErrorText(FileError::BadExtension));
  ResetProcessState();
  {
    Session session(o);
    session.Check(session.engine().Receive(link::kDatabaseKind));
  }
  // Only a complete read reaches here; the save replaces FILE atomically.
  if (const FileError e = SaveDatabaseFile(o.file, true); e != FileError::None) {
    Fail(o.file, FileErrorText(e));
  }
}

const char* kPortHelp =
    "The serial port: COM1 to COM8 (COM n is the device in $KVR_COMn, else /dev/ttyS<n-1>) or a "
    "device path such as /dev/ttyUSB0 or the device kvr-unit-sim prints";

const char* kTransferNotes =
    "The link is tried at 38400 baud first and falls back to 4800 baud. Activity and Status lines "
    "go to stdout as they change, a progress bar to stderr, and a success ends with a Result line "
    "on stdout. Ctrl-C stops the transfer, signs off "
    "and releases the port; no file is written then. Exit status 0 only when the transfer "
    "succeeded; otherwise the reason is printed on one line and the status is 1.";

void AddTransfer(CLI::App& app) {
  auto write = std::make_shared<TransferOptions>();
  auto* w = app.add_subcommand(
      "write",
      std::string("Write a database file to the unit (the programmer's \"Write to KVR\"). The file "
                  "is checked as File > Open checks it. Instead of the programmer's offer to "
                  "review the summary first, its configuration warnings (as `kvr check` prints "
                  "them) go to stderr, one per line, and the write goes on. ") +
          kTransferNotes);
  w->add_option("--port", write->port, kPortHelp)->required();
  w->add_flag("--verify", write->verify,
              "Read the database back after writing and compare byte for byte; a difference "
              "fails with its first offset");
  w->add_flag("--trace", write->trace,
              "Print every frame sent and received on stderr: direction, ms since start, length, "
              "speed, CRC or check byte good or bad, and the bytes in hex");
  w->add_option("FILE", write->file, "The .dat file to send")->required();
  w->callback([write] { Write(*write); });

  auto read = std::make_shared<TransferOptions>();
  auto* r = app.add_subcommand(
      "read",
      std::string("Read the unit's database and save it to a .dat file as File > Save does. "
                  "The file is written only after a complete read, and replaced in one step. ") +
          kTransferNotes);
  r->add_option("--port", read->port, kPortHelp)->required();
  r->add_flag("--trace", read->trace,
              "Print every frame sent and received on stderr (see kvr write --help)");
  r->add_option("FILE", read->file, "The .dat file to create or replace")->required();
  r->callback([read] { Read(*read); });
}

const Command registerTransfer(30, AddTransfer);

}  // namespace
}  // namespace kvr::cli
