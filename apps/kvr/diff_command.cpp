// `kvr diff A B` and `kvr diff A --port PORT`: two databases compared setting by setting, each a
// .dat file, a site's TOML document or the unit's database read over the link.
#include <iostream>
#include <memory>
#include <string>

#include "command.h"
#include "database/database.h"
#include "link_session.h"
#include "site/site.h"

namespace kvr::cli {
namespace {

struct DiffOptions {
  std::string a;
  std::string b;
  std::string port;
  bool json = false;
  bool trace = false;
};

// A path is taken as a TOML document only when it ends in exactly ".toml", so "site.TOML" or
// "a.dat" go to LoadDatabase and its .dat rules instead.
bool IsToml(const std::string& path) {
  return path.size() >= 5 && path.compare(path.size() - 5, 5, ".toml") == 0;
}

// Both branches leave the database in the process-wide records and return a copy through GetImage,
// so the image of A must be copied before B is loaded into the same records.
site::Image Load(const std::string& path) {
  if (!IsToml(path)) {
    LoadDatabase(path);
    return GetImage();
  }
  const std::string text = ReadInput(path);
  // The process state is cleared before the document is built into it.
  ResetProcessState();
  const site::ImportResult result = site::ImportToml(text, path);
  // Each refusal is printed first, then one failure with the count, e.g. one refusal gives "(1
  // setting refused)" and three give "(3 settings refused)".
  if (!result.Ok()) {
    for (const std::string& refusal : result.refused) std::cerr << refusal << '\n';
    Fail(path, "does not build a database (" + std::to_string(result.refused.size()) +
                   (result.refused.size() == 1 ? " setting" : " settings") + " refused)");
  }
  return GetImage();
}

// The link's Activity and Status lines go where the progress bar goes, so that standard output
// holds the differences only.
class ProgressOnStderr {
 public:
  // Points cout at cerr's buffer for as long as this object lives, and the destructor puts the
  // saved buffer back, even when a failure throws.
  ProgressOnStderr() : saved_(std::cout.rdbuf(std::cerr.rdbuf())) {}
  ~ProgressOnStderr() { std::cout.rdbuf(saved_); }

 private:
  std::streambuf* saved_;
};

// The inner block ends the Session before GetImage, so the unit is signed off and the stop signals
// restored before the image is copied; a failed read throws from Check instead.
site::Image ReadUnit(const DiffOptions& o) {
  ProgressOnStderr progress;
  ResetProcessState();
  TransferOptions t;
  t.port = o.port;
  t.trace = o.trace;
  {
    Session session(t);
    session.Check(session.engine().Receive(link::kDatabaseKind));
  }
  return GetImage();
}

void Diff(const DiffOptions& o) {
  std::vector<site::Difference> diffs;
  try {
    // Equal emptiness means both a B and a port were given, or neither; exactly one is needed.
    if (o.port.empty() == o.b.empty())
      Fail("diff", "give either a second database B or --port PORT");
    const site::Image a = Load(o.a);
    // A is already copied, so loading B or reading the unit can reuse the records.
    const site::Image b = o.port.empty() ? Load(o.b) : ReadUnit(o);
    diffs = site::Compare(a, b);
    if (o.json) {
      std::cout << site::DifferencesJson(diffs);
    } else {
      for (const site::Difference& d : diffs) std::cout << site::DifferenceLine(d) << '\n';
    }
    FlushStdout();
  } catch (const CLI::RuntimeError&) {
    // Every failure inside, including the argument check above, becomes exit status 2.
    throw CLI::RuntimeError(2);  // as diff(1): trouble is 2, differences 1
  }
  // Thrown outside the try so that status 1 for differences is not turned into 2; the output is
  // already flushed by then.
  if (!diffs.empty()) throw CLI::RuntimeError(1);
}

void AddDiff(CLI::App& app) {
  // The options live in a shared object because the parser writes into its fields and the callback
  // reads them after AddDiff has returned.
  auto o = std::make_shared<DiffOptions>();
  auto* sub = app.add_subcommand(
      "diff",
      "Compare two databases, or a database with the unit's, setting by setting.\n\n"
      "Compares two databases setting by setting: A with B, or A with the unit's database read\n"
      "over --port PORT. Each of A and B is a .dat file or a TOML document of `kvr export`.");
  sub->footer(
      "One line per setting that differs, in the order of `kvr export`, with its key path and\n"
      "both values, e.g.\n"
      "  point 12 name: \"PUMP 1 FAIL\" -> \"PUMP 1 FAULT\"\n"
      "  directory A line 2: \"[RADIO] [VOICE]\" -> (none)\n"
      "With --port the unit's database is read as `kvr read` reads it (progress on standard\n"
      "error) and no file is written. Exit status as diff(1): 0 the same settings, 1 different,\n"
      "2 trouble (a file that cannot be read, a document with refused settings, a link failure).");
  sub->add_option("A", o->a, "the first database (.dat or .toml)")->required();
  sub->add_option("B", o->b, "the second database (.dat or .toml)");
  sub->add_option("--port", o->port, kPortHelp);
  sub->add_flag("--json", o->json, "print the differences as a JSON array of {path, a, b}");
  sub->add_flag("--trace", o->trace, "print every frame of the link on standard error");
  sub->callback([o] { Diff(*o); });
}

// Order 26 places diff after import (25) in the help.
const Command registerDiff(26, AddDiff);

}  // namespace
}  // namespace kvr::cli
