// `kvr export FILE.dat [-o OUT.toml]`: the whole site as one TOML document.
#include <memory>
#include <string>

#include "command.h"
#include "site/site.h"

namespace {

// FILE.dat is only read; with no -o or with "-" the document goes to standard output.
void AddExport(CLI::App& app) {
  auto* sub = app.add_subcommand(
      "export",
      "Write the whole site as a TOML document.\n\n"
      "Writes every setting of FILE.dat as a TOML document, in the editors' words and one setting\n"
      "a line, so that a site can be reviewed, kept in version control and built back with\n"
      "`kvr import`.");
  sub->footer(
      "The document: format = \"kvr-database 1\", plc_type, then [general], [plc_link], [shift]\n"
      "(keys: the editors' field labels in snake_case, values as the editors show them, check\n"
      "boxes as true / false), eight [[group]] tables (number = 1..8), 110 [[point]] tables\n"
      "(the columns and cells of `kvr points export`; keys that do not apply to a point's type\n"
      "left out) and [directories] (A to F: each line as `kvr dirs export` writes it after the\n"
      "label). Bytes no editor sets that the rest would not restore are kept last in\n"
      "[unit_internal] (image offset, then the bytes in hex), so nothing is lost.");
  auto file = std::make_shared<std::string>();
  auto out = std::make_shared<std::string>();
  sub->add_option("FILE", *file, "the .dat file")->required();
  sub->add_option("-o,--output", *out, "write the TOML here instead of to standard output");
  sub->callback([file, out] {
    // The load comes first because ExportToml builds the document from the records LoadDatabase
    // fills; WriteOutput will not replace the database it was read from.
    kvr::cli::LoadDatabase(*file);
    kvr::cli::WriteOutput(kvr::site::ExportToml(), *out);
  });
}

// Order 24, between dirs (23) and import (25) in the help.
const kvr::cli::Command registerExport(24, AddExport);

}  // namespace
