// Self-registering sub-commands of the `kvr` tool.
//
// Each sub-command lives in its own .cpp file in this folder (every *.cpp here is built into
// the executable, so a new file needs no CMake change) and registers itself with a static
// object:
//
//   namespace {
//   void AddShow(CLI::App& app) {
//     auto* sub = app.add_subcommand("show", "...");
//     ...
//     sub->callback([] { ... });
//   }
//   const kvr::cli::Command registerShow(20, AddShow);
//   }  // namespace
//
// `order` sorts the sub-commands in `kvr --help` (new 10, show 20, the file commands 21-26,
// transfers from 30 on); each command has its own, so the order never depends on the link order.
// A command that fails prints one line with `kvr::cli::Fail` (or its own) to stderr and throws
// CLI::RuntimeError(1); main() turns that into the exit code without printing anything more.
#pragma once

#include <CLI/CLI.hpp>

#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kvr::cli {

struct Command {
  using Add = std::function<void(CLI::App&)>;

  Command(int order, Add add);

  int order;
  Add add;
};

// Every registered command, in registration order (main sorts by `order`).
std::vector<Command>& Commands();

// Prints "kvr: <subject>: <reason>" on one line to stderr (reason trimmed of blanks) and throws
// CLI::RuntimeError(1).
[[noreturn]] void Fail(std::string_view subject, std::string_view reason);

// Reads a .dat file into the records as File > Open does (the extension of the file's own name,
// then the file, which must be a regular file), or fails with its message and cause. Every command
// that reads a database reads it here; the file is remembered as an input of the command.
void LoadDatabase(const std::string& file);
// Fails unless the file's own name ends in ".dat", as File > Open and Save As require.
void CheckDatabaseName(const std::string& file);
// Saves the records over `file` as File > Save does, or fails with its message and cause.
void SaveDatabase(const std::string& file);

// Fails when `out` is a database this command has read (through any symbolic or hard link),
// saying "choose another name for <what>".
void CheckOutput(const std::string& out, const char* what = "the output");
// Fails at once, with the reason, when `out` could not be written later: no name, a folder, a
// write-protected file, a folder that cannot be written. For outputs that come at the end of a
// long transfer.
void CheckOutputFile(const std::string& out);

// Flushes stdout, failing when the output could not be written (a closed pipe, a full disk); the
// failure names `subject`.
void FlushStdout(std::string_view subject = "stdout");
// Writes `text` to `out`, or to stdout when `out` is empty or "-"; fails on a write error with its
// cause. A file is replaced in one step and never when it is one of the command's databases; a
// FIFO or a device takes the text as a stream.
void WriteOutput(const std::string& text, const std::string& out);
// The file `in` opened for reading, or a failure naming it; `folder` is the reason given when `in`
// is a folder.
std::ifstream OpenInput(const std::string& in, std::string_view folder = "Is a directory");
// The whole of the file `in`, or a failure naming it (`folder` as for OpenInput).
std::string ReadInput(const std::string& in, std::string_view folder = "Is a directory");

// An import that refused some of its items: prints each refusal, then "kvr: FILE: not changed,
// N <items> refused" (`one`/`many`, e.g. "row was"/"rows were"), and exits with status 1.
[[noreturn]] void FailRefused(const std::string& file, const std::vector<std::string>& refused,
                              const char* one, const char* many);

}  // namespace kvr::cli
