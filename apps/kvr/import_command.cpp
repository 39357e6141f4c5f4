// `kvr import IN.toml -o FILE.dat`: a site's TOML document built into a database, each setting
// typed into its editor.
#include <iostream>
#include <memory>
#include <string>

#include "command.h"
#include "database/database.h"
#include "site/site.h"

namespace {

// The output name is checked before the document is read, so a name not ending in ".dat" fails at
// once.
void Import(const std::string& in, const std::string& file) {
  kvr::cli::CheckDatabaseName(file);
  const std::string text = kvr::cli::ReadInput(in);
  // The process state is cleared before ImportToml builds into it.
  kvr::ResetProcessState();
  const kvr::site::ImportResult result = kvr::site::ImportToml(text, in);
  // Warnings are printed even when the import is then refused.
  for (const std::string& warning : result.warnings) std::cerr << warning << '\n';
  // A refusal exits here with status 1, before SaveDatabase, so an existing FILE.dat is left
  // untouched.
  if (!result.Ok()) kvr::cli::FailRefused(file, result.refused, "setting was", "settings were");
  // The file is written only after every setting was accepted.
  kvr::cli::SaveDatabase(file);
  std::cout << "Wrote " << file << " from " << in << std::endl;
}

void AddImport(CLI::App& app) {
  auto* sub = app.add_subcommand(
      "import",
      "Build a database from a TOML document, with every editor's checks.\n\n"
      "Builds the database a TOML document (as `kvr export` writes it) describes and saves it to\n"
      "FILE.dat, each setting typed into its editor.");
  sub->footer(
      "The build starts from a new database of the document's PLC type and applies the tables\n"
      "as an operator would: General (with its PLC Comms and Shifts dialogs), the groups, the\n"
      "points as `kvr points import` applies a row, the directories as `kvr dirs import` builds\n"
      "a line, then [unit_internal]. Every check of each editor runs in its order, with its\n"
      "message. A key left out keeps the new database's value.\n"
      "Every refusal is reported as IN.toml:LINE: SECTION: message (SECTION e.g. general,\n"
      "point 12, directory A line 3), as are unknown keys and tables, a missing or wrong format,\n"
      "a value of the wrong type and a TOML syntax error; then nothing is written and the exit\n"
      "status is 1. On success FILE.dat is saved as File > Save does.");
  // Both strings are shared with the callback, which reads them after AddImport has returned.
  auto in = std::make_shared<std::string>();
  auto file = std::make_shared<std::string>();
  sub->add_option("IN", *in, "the TOML document")->required();
  sub->add_option("-o,--output", *file, "the .dat file to create or replace")->required();
  sub->callback([in, file] { Import(*in, *file); });
}

// Order 25, after export (24) and before diff (26) in the help.
const kvr::cli::Command registerImport(25, AddImport);

}  // namespace
