// `kvr new KIND FILE`: writes a new database file, blank or filled with an example.
#include <iostream>
#include <map>
#include <string>

#include "command.h"
#include "database/database.h"
#include "database/examples.h"

namespace {

// A kind value outside the ones passed to CreateData, marking the choice that calls ClearDatabase
// instead.
constexpr int kCleared = -1;

struct Kind {
  int kind;
  const char* description;
};

// Built once on first use. Its keys are also the only KIND values IsMember accepts, so the
// callback's at() always finds the kind.
const std::map<std::string, Kind>& Kinds() {
  static const std::map<std::string, Kind> kinds = {
      {"modicon", {kvr::kModiconBlank, "new Modicon database"}},
      {"modicon-example", {kvr::kModiconExample, "example Modicon database"}},
      {"slc500", {kvr::kSlc500Blank, "new AB SLC-500 database"}},
      {"slc500-example", {kvr::kSlc500Example, "example AB SLC-500 database"}},
      {"plc5", {kvr::kPlc5Blank, "new AB PLC-5 database"}},
      {"plc5-example", {kvr::kPlc5Example, "example AB PLC-5 database"}},
      {"cleared", {kCleared, "cleared database"}},
  };
  return kinds;
}

void AddNew(CLI::App& app) {
  auto* sub = app.add_subcommand(
      "new",
      "Create a blank or example database file.\n\n"
      "Create a database file to start from, as New Database followed by Save does in the\n"
      "programmer: a blank database or a filled-in example for the PLC the unit talks to.");
  sub->footer(
      "KIND is one of:\n"
      "  modicon           blank database, Modicon master\n"
      "  modicon-example   example database, Modicon master\n"
      "  slc500            blank database, Allen-Bradley SLC-500 master\n"
      "  slc500-example    example database, Allen-Bradley SLC-500 master\n"
      "  plc5              blank database, Allen-Bradley PLC-5 master\n"
      "  plc5-example      example database, Allen-Bradley PLC-5 master\n"
      "  cleared           everything empty or zero, every point switched off\n"
      "FILE must have the .dat extension. An existing file is replaced; if writing fails the\n"
      "old file is left exactly as it was.");
  // Held by shared pointers so the strings outlive AddNew: CLI11 writes the parsed values through
  // the references bound here, and the callback reads them through its copies of the pointers.
  auto kind = std::make_shared<std::string>();
  auto file = std::make_shared<std::string>();
  std::vector<std::string> names;
  for (const auto& entry : Kinds()) names.push_back(entry.first);
  sub->add_option("KIND", *kind, "which database to create")
      ->required()
      ->check(CLI::IsMember(names));
  sub->add_option("FILE", *file, "the .dat file to write")->required();
  sub->callback([kind, file] {
    kvr::cli::CheckDatabaseName(*file);
    const Kind& chosen = Kinds().at(*kind);
    // Clears whatever state came before, so the saved file holds only the chosen kind.
    kvr::ResetProcessState();
    if (chosen.kind == kCleared) {
      kvr::ClearDatabase();
    } else {
      // Only the construction is used: the object is not touched again before it goes out of scope
      // and the database is saved.
      kvr::CreateData generate(chosen.kind);
    }
    kvr::cli::SaveDatabase(*file);
    std::cout << "Wrote " << chosen.description << " to " << *file << std::endl;
  });
}

// Order 10 places `new` before `points` (21) in the command list.
const kvr::cli::Command registerNew(10, AddNew);

}  // namespace
