// `kvr show FILE [--json]`: prints every record of a database file, decoded.
#include <iostream>
#include <memory>
#include <string>

#include "command.h"
#include "show/database_view.h"

namespace {

void AddShow(CLI::App& app) {
  auto* sub = app.add_subcommand(
      "show",
      "Print everything a database file holds, as text or JSON.\n\n"
      "Print everything a database file holds, the way a technician reads it: the general\n"
      "settings (site name, codes, PLC link, shifts), the eight groups, all 110 points with\n"
      "their PLC addresses and setpoints, and each call-out directory line by line.");
  sub->footer(
      "The file is opened exactly as File > Open does in the programmer (it must be a .dat\n"
      "file of the right size). Damaged directories are shown as far as they can be read,\n"
      "with a note of what is wrong. --json prints the same information for other programs.");
  // The option values are held through shared_ptrs because CLI11 fills them while parsing, after
  // AddShow has returned. The callback captures the same pointers, so it reads what was parsed.
  auto file = std::make_shared<std::string>();
  auto json = std::make_shared<bool>(false);
  sub->add_option("FILE", *file, "the .dat file to show")->required();
  sub->add_flag("--json", *json, "print JSON instead of text");
  sub->callback([file, json] {
    // FormatDatabase and DatabaseJson both read the process-wide records, so the file has to be
    // loaded before either one runs.
    kvr::cli::LoadDatabase(*file);
    if (*json) {
      std::cout << kvr::show::DatabaseJson(2) << '\n';
    } else {
      // The path goes through Printable, so any byte of the name outside printable ASCII prints as
      // \xNN, the same way stored bytes do.
      std::cout << "Database " << kvr::show::Printable(*file) << "\n\n"
                << kvr::show::FormatDatabase();
    }
    kvr::cli::FlushStdout(*file);
  });
}

const kvr::cli::Command registerShow(20, AddShow);

}  // namespace
