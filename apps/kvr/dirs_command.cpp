// `kvr dirs export|import`: the call-out directories A to F as text, one line per directory line,
// so a site's call-out lists can be reviewed, kept in version control and copied between sites.
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "command.h"
#include "database/database.h"
#include "directories/dir_text.h"

namespace {

// The database is only read; directories that are stored damaged are still written, each with a
// warning on stderr naming the file, and the text goes to OUT or stdout.
void Export(const std::string& file, const std::string& out) {
  kvr::cli::LoadDatabase(file);
  std::vector<std::string> damaged;
  const std::string text = kvr::ExportDirectoriesText(&damaged);
  // As `kvr show` does, say which directories were not written as they are stored.
  for (const std::string& note : damaged)
    std::cerr << "kvr: " << file << ": warning: " << note << '\n';
  kvr::cli::WriteOutput(text, out);
}

void Import(const std::string& file, const std::string& in) {
  // The database is loaded first so that directories the text does not mention keep their current
  // contents.
  kvr::cli::LoadDatabase(file);
  const std::string text = kvr::cli::ReadInput(in, "is a folder, not a text file");

  const kvr::DirTextImport result = kvr::ImportDirectoriesText(text, in);
  // Warnings are printed whether or not the import is refused.
  for (const std::string& warning : result.warnings) std::cerr << warning << '\n';
  // FailRefused exits here, before StoreImportedDirectories, so a refused line leaves the .dat
  // file as it was.
  if (!result.Ok()) kvr::cli::FailRefused(file, result.refused, "line was", "lines were");
  const int changed = kvr::StoreImportedDirectories(result);
  // A text that changes nothing leaves the file unsaved; the count is printed either way, e.g. "1
  // directory changed" or "0 directories changed".
  if (changed > 0) kvr::cli::SaveDatabase(file);
  std::cout << changed << (changed == 1 ? " directory" : " directories") << " changed" << std::endl;
}

void AddDirs(CLI::App& app) {
  auto* dirs = app.add_subcommand(
      "dirs", "The call-out directories A to F as text, one line per directory line.");
  // Exactly one of export or import must follow `dirs`.
  dirs->require_subcommand(1);

  auto* exp = dirs->add_subcommand(
      "export",
      "Write every used line of directories A to F of FILE.dat as one text line: the letter,\n"
      "the line number, a blank, then the line as the directory window shows it, e.g.\n"
      "  A1 [DIAL]5553817 [WAIT]5 [DTMF]274 [VOICE]\n"
      "An empty directory is written as its letter alone (e.g. B). A damaged directory is written\n"
      "as the directory window reads it, with a warning on standard error.");
  // The strings are shared with the callback, which runs after AddDirs has returned.
  auto expFile = std::make_shared<std::string>();
  auto expOut = std::make_shared<std::string>();
  exp->add_option("FILE", *expFile, "the .dat file")->required();
  exp->add_option("-o,--output", *expOut, "write the text here instead of to standard output");
  exp->callback([expFile, expOut] { Export(*expFile, *expOut); });

  auto* imp = dirs->add_subcommand(
      "import",
      "Replace every directory that IN.txt mentions (the others keep their contents), each line\n"
      "built as in the line editor. A directory's letter alone on a line empties it.");
  imp->footer(
      "Lines of a directory are numbered 1, 2, 3 ... in order; blank lines and lines starting\n"
      "with # are ignored. Only printable ASCII is accepted; at most 120 directory lines are\n"
      "read. Each line's commands are pressed one after another on an empty line, so every\n"
      "rule of the line editor applies with its message; then the arguments are checked as\n"
      "OK checks them. A warning is printed as IN.txt:LINE: warning: message and the\n"
      "line is kept as it is. Then the directory window's rules apply: nothing after an Auto Ack\n"
      "line, 118 characters a line, 256 bytes a directory. Every refused line is reported as\n"
      "IN.txt:LINE: Directory A, Line n: message, and then nothing is written. On success the\n"
      "file is saved as File > Save does, and the number of changed directories is printed.\n"
      "Exit status 1 on any refusal or error.");
  auto impFile = std::make_shared<std::string>();
  auto impIn = std::make_shared<std::string>();
  imp->add_option("FILE", *impFile, "the .dat file to change")->required();
  imp->add_option("IN", *impIn, "the text file")->required();
  imp->callback([impFile, impIn] { Import(*impFile, *impIn); });
}

// Order 23 among the file commands in the help.
const kvr::cli::Command registerDirs(23, AddDirs);

}  // namespace
