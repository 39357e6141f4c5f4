// kvr write / kvr read: move a database between a .dat file and a unit (or kvr-unit-sim).
#include <cstdio>
#include <iostream>
#include <string>

#include "command.h"
#include "database/dat_file.h"
#include "database/database.h"
#include "link_session.h"
#include "summary/summary_pages.h"

namespace kvr::cli {
namespace {

void Write(const TransferOptions& o) {
  LoadDatabase(o.file);
  // The summary's warnings, as `kvr check` prints them, before the write goes on.
  for (const std::string& warning : summary::ConfigurationWarnings()) std::cerr << warning << '\n';
  std::cerr.flush();
  // The image is taken after loading and before Send. If --verify is given, it is compared with
  // the image GetImage returns once the Receive has run.
  const auto written = GetImage();
  Session session(o);
  session.Check(session.engine().Send(link::kDatabaseKind));
  // Without --verify, the command ends as soon as the Send has passed Check.
  if (!o.verify) return;

  session.Check(session.engine().Receive(link::kDatabaseKind));
  const auto read = GetImage();
  // The bytes are compared in offset order, so the message names the first offset that differs, in
  // decimal and in hex. For example, offset 300 prints as "offset 300 (0x012C)".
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
  // Both the name check and the output check run before any Session opens the port. A file that
  // could never be saved therefore fails without any link traffic.
  CheckDatabaseName(o.file);
  // Known before the transfer, not after it: a file that could never be saved.
  CheckOutputFile(o.file);
  // The process state is reset before the Receive, so the records that SaveDatabase writes are
  // only the ones this read filled.
  ResetProcessState();
  {
    Session session(o);
    session.Check(session.engine().Receive(link::kDatabaseKind));
  }
  // Only a complete read reaches here; the save replaces FILE atomically.
  SaveDatabase(o.file);
}

// These notes are appended to the help of both write and read, so the two texts cannot drift
// apart.
const char* kTransferNotes =
    "The link is tried at 38400 baud first and falls back to 4800 baud. Activity and Status lines "
    "go to stdout as they change, a progress bar to stderr, and a success ends with a Result line "
    "on stdout. Ctrl-C stops the transfer, signs off "
    "and releases the port; no file is written then. Exit status 0 only when the transfer "
    "succeeded; otherwise the reason is printed on one line and the status is 1.";

void AddTransfer(CLI::App& app) {
  // Each subcommand gets its own TransferOptions, so a --trace or FILE given to write never shows
  // up in read's options.
  auto write = std::make_shared<TransferOptions>();
  auto* w = app.add_subcommand(
      "write",
      std::string("Write a database file to the unit (the programmer's \"Write to KVR\"). The file "
                  "is checked as File > Open checks it. Instead of the programmer's offer to "
                  "review the summary first, its configuration warnings (as `kvr check` prints "
                  "them) go to stderr, one per line, and the write goes on. ") +
          kTransferNotes);
  w->add_option("--port", write->port, kPortHelp)->required();
  // --verify exists only on write. read has no image of its own to compare against.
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
