// kvr voice record|clear|read|write: the programming dialog's voice operations on a terminal.
#include <unistd.h>

#include <iostream>
#include <memory>
#include <string>

#include "link_session.h"

namespace kvr::cli {
namespace {

// Asks on the terminal; the unit's clear cannot be undone, so anything but yes keeps the voices.
bool ConfirmClear(const std::string& device) {
  // The prompt goes to stderr and is flushed, so it appears before getline blocks on stdin, and
  // stdout stays free for the Activity and Status lines.
  std::cerr << "Clear every voice message in the unit on " << device
            << "? This cannot be undone. [y/N] " << std::flush;
  std::string answer;
  // End of input, or a failed read, counts as a refusal, so the voices are kept.
  if (!std::getline(std::cin, answer)) return false;
  // Only these four exact answers clear the voices. "Yes", " y" or an empty line all keep them.
  return answer == "y" || answer == "Y" || answer == "yes" || answer == "YES";
}

void Record(const TransferOptions& o) {
  Session session(o);
  session.Check(session.engine().Record());
}

void Clear(const TransferOptions& o) {
  if (!o.yes) {
    // With --yes, both the terminal test and the question are skipped. Without it, a piped or
    // redirected stdin is refused before anything is asked.
    if (::isatty(STDIN_FILENO) == 0) {
      Fail("voice clear", "not a terminal to ask on: add --yes to clear the unit's voices");
    }
    // The port is shown as the device name in the question, so the user sees which unit would be
    // erased.
    if (!ConfirmClear(o.port)) Fail("voice clear", "not confirmed; the voices are kept");
  }
  // The Session is only opened after the confirmation, so declining never touches the port.
  Session session(o);
  session.Check(session.engine().Clear());
}

void Read(const TransferOptions& o) {
  // Known before the transfer, not after it: a file that could never be saved.
  CheckOutputFile(o.file);
  Session session(o);
  session.ui().SetVoiceFile(o.file);
  // Collected beside the file it becomes, which appears only after a complete read.
  session.engine().SetVoiceTempPath(o.file + ".voice.tmp");
  session.Check(session.engine().Receive(link::kVoiceKind));
}

void Write(const TransferOptions& o) {
  // write only reads FILE, so unlike read it does no output check before opening the Session.
  Session session(o);
  session.ui().SetVoiceFile(o.file);
  session.Check(session.engine().Send(link::kVoiceKind));
}

const char* kVoiceNotes =
    "Activity and Status lines go to stdout as they change, a progress bar to stderr for read and "
    "write, and a success ends with a Result line on stdout. Ctrl-C stops the operation, signs "
    "off and releases the port. Exit status 0 only when the operation succeeded; otherwise the "
    "reason is printed on one line and the status is 1.";

void AddVoice(CLI::App& app) {
  auto* voice = app.add_subcommand(
      "voice",
      std::string("Record, clear, read and write the unit's voice messages (the programmer's "
                  "Voices buttons). Voices travel at 38400 baud only. ") +
          kVoiceNotes);
  // require_subcommand(1) makes exactly one of record, clear, read or write mandatory, so a bare
  // `kvr voice` is a parse error.
  voice->require_subcommand(1);

  // The lambda captures voice by reference. That is sound because it is only called inside
  // AddVoice while voice is alive.
  auto add = [&](const char* name, const std::string& help, void (*run)(const TransferOptions&),
                 const char* fileHelp, bool yes) {
    // Each call makes a new TransferOptions, so the four voice subcommands never share port, trace
    // or file values.
    auto o = std::make_shared<TransferOptions>();
    auto* sub = voice->add_subcommand(name, help);
    sub->add_option("--port", o->port, kPortHelp)->required();
    sub->add_flag("--trace", o->trace,
                  "Print every frame sent and received on stderr (see kvr write --help)");
    // Only clear passes true, so --yes and -y exist on clear alone.
    if (yes) sub->add_flag("--yes,-y", o->yes, "Clear without asking");
    // A null fileHelp means the subcommand takes no FILE, which is the case for record and clear.
    if (fileHelp != nullptr) sub->add_option("FILE", o->file, fileHelp)->required();
    // The callback copies o and run, so the options outlive AddVoice and stay valid until parsing
    // calls it.
    sub->callback([o, run] { run(*o); });
  };
  add("record",
      "Put the unit into voice record mode and show \"Recording\" while the messages are recorded "
      "at the unit; ends when the unit leaves record mode (Result: Recording session ended.) or "
      "on Ctrl-C.",
      Record, nullptr, false);
  add("clear",
      "Erase every voice message in the unit. Asks first on a terminal; without a terminal "
      "--yes is needed.",
      Clear, nullptr, true);
  add("read",
      "Read the unit's voice memory into a .msg file (whole 4096-byte packets). The file is "
      "written only after a complete read of at least one packet, and replaced in one step.",
      Read, "The .msg file to create or replace", false);
  add("write",
      "Write a .msg file to the unit's voice memory. The file must hold whole 4096-byte packets, "
      "1 to 1000 of them.",
      Write, "The .msg file to send", false);
}

const Command registerVoice(40, AddVoice);

}  // namespace
}  // namespace kvr::cli
