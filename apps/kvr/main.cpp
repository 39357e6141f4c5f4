// The `kvr` command-line tool: the programmer's database, summary and transfer functions for
// scripts and for people working at a terminal.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>

#include "command.h"
#include "database/dat_file.h"
#include "database/database.h"
#include "kvr_version.h"
#include "platform/files/atomic_file.h"

namespace kvr::cli {

// Registers a copy of each Command in the shared list as it is constructed; the `register...`
// constants run this during static initialization, and Commands() keeps the list in a
// function-local static so it is built before the first registration, whatever order the files
// initialize in.
Command::Command(int order_, Add add_) : order(order_), add(std::move(add_)) {
  Commands().push_back(*this);
}

std::vector<Command>& Commands() {
  static std::vector<Command> commands;
  return commands;
}

// Never returns: trims blanks from both ends of `reason`, prints "kvr: subject: reason" to
// standard error and throws RuntimeError(1), which main turns into exit status 1.
void Fail(std::string_view subject, std::string_view reason) {
  while (!reason.empty() && reason.front() == ' ') reason.remove_prefix(1);
  while (!reason.empty() && reason.back() == ' ') reason.remove_suffix(1);
  std::cerr << "kvr: " << subject << ": " << reason << std::endl;
  throw CLI::RuntimeError(1);
}

namespace {

// The databases this command has read: an output must never replace one of them.
std::vector<files::FileId>& Inputs() {
  static std::vector<files::FileId> inputs;
  return inputs;
}

}  // namespace

void CheckDatabaseName(const std::string& file) {
  if (!CheckPathExt(file)) Fail(file, FileErrorText(FileError::BadExtension));
}

// The extension is checked before ResetProcessState, so a badly named file leaves the state as it
// was. Only a successful load records the file's identity, which CheckOutput and WriteOutput then
// use to refuse to write over it; a file IdentifyFile cannot identify is not recorded.
void LoadDatabase(const std::string& file) {
  CheckDatabaseName(file);
  ResetProcessState();
  std::string cause;
  const FileError error = LoadDatabaseFile(file, &cause);
  if (error != FileError::None) Fail(file, FileErrorMessage(error, cause));
  if (auto id = files::IdentifyFile(file)) Inputs().push_back(*id);
}

void SaveDatabase(const std::string& file) {
  std::string cause;
  const FileError error = SaveDatabaseFile(file, true, &cause);
  if (error != FileError::None) Fail(file, FileErrorMessage(error, cause));
}

// Compares the identities IdentifyFile gives, not the path strings. An output that does not exist
// yet has no identity and always passes.
void CheckOutput(const std::string& out, const char* what) {
  const auto id = files::IdentifyFile(out);
  const auto& inputs = Inputs();
  if (id && std::find(inputs.begin(), inputs.end(), *id) != inputs.end()) {
    Fail(out, std::string("is the database itself; choose another name for ") + what);
  }
}

void CheckOutputFile(const std::string& out) {
  if (const auto failure = files::CheckTarget(out)) Fail(out, failure->cause);
}

// Flushing first makes a failed write show in the stream state, so lost output ends in exit status
// 1 instead of status 0.
void FlushStdout(std::string_view subject) {
  std::cout.flush();
  if (!std::cout) Fail(subject, "cannot write the output");
}

namespace {

// A FIFO or a device named as the output (/dev/null, a process substitution) takes the text as
// it comes: there is no file to replace.
bool WriteToStream(const std::string& text, const std::string& out) {
  // Returns false for regular files and for paths stat cannot read, leaving those to the replacing
  // writer in WriteOutput.
  struct stat st {};
  if (::stat(out.c_str(), &st) != 0 || !(S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode))) {
    return false;
  }
  const int fd = ::open(out.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) Fail(out, std::strerror(errno));
  std::size_t done = 0;
  // Writes until every byte is out, because write may take only part of the text; EINTR retries,
  // and a zero-byte write is reported as EIO so the loop cannot spin.
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int err = n < 0 ? errno : EIO;
      ::close(fd);
      Fail(out, std::strerror(err));
    }
    done += static_cast<std::size_t>(n);
  }
  // A failure reported by close counts as a failed write too.
  if (::close(fd) != 0) Fail(out, std::strerror(errno));
  return true;
}

}  // namespace

// An empty name or "-" means standard output. Otherwise the name is checked against the databases
// read before anything is opened, then a FIFO or device is written in place, and only a regular
// target goes through files::WriteFile, which is also given the inputs.
void WriteOutput(const std::string& text, const std::string& out) {
  if (out.empty() || out == "-") {
    std::cout << text;
    FlushStdout();
    return;
  }
  CheckOutput(out);
  if (WriteToStream(text, out)) return;
  files::WriteOptions options;
  options.inputs = Inputs();
  std::string cause;
  if (!files::WriteFile(out, text, &cause, options)) Fail(out, cause);
}

std::ifstream OpenInput(const std::string& in, std::string_view folder) {
  std::error_code ec;
  // The error_code overload keeps a failed status query from throwing; `folder` is the whole
  // message shown when the path is a directory.
  if (std::filesystem::is_directory(in, ec)) Fail(in, folder);
  std::ifstream stream(in, std::ios::binary);
  if (!stream) Fail(in, "cannot open the file");
  return stream;
}

std::string ReadInput(const std::string& in, std::string_view folder) {
  std::ifstream stream = OpenInput(in, folder);
  std::string text((std::istreambuf_iterator<char>(stream)), {});
  // bad() tells a read error apart from the normal end of the file.
  if (stream.bad()) Fail(in, "cannot read the file");
  return text;
}

// Prints every refused line and then a count with the matching noun, e.g. one refusal gives "1 row
// was refused" and three give "3 rows were refused"; it throws before any save, so the file is
// left unchanged.
void FailRefused(const std::string& file, const std::vector<std::string>& refused, const char* one,
                 const char* many) {
  for (const std::string& line : refused) std::cerr << line << '\n';
  std::cerr << "kvr: " << file << ": not changed, " << refused.size() << ' '
            << (refused.size() == 1 ? one : many) << " refused" << std::endl;
  throw CLI::RuntimeError(1);
}

namespace {

// The one-line summary of a command's description, for the list of sub-commands: the text before
// its first blank line, or else its first sentence. `kvr <command> --help` shows the whole text.
std::string Summary(const std::string& description) {
  // Takes the text before the first "\n\n". For "Create a blank or example database
  // file.\n\nCreate a database...", that is "Create a blank or example database file.". With no
  // blank line the size is unchanged, so the text is cut after the first "." followed by a blank
  // or line end.
  std::string first = description.substr(0, description.find("\n\n"));
  if (first.size() == description.size()) {
    for (std::size_t i = 0; i + 1 < first.size(); ++i) {
      if (first[i] == '.' && (first[i + 1] == ' ' || first[i + 1] == '\n')) {
        first.resize(i + 1);
        break;
      }
    }
  }
  // Line ends become blanks, runs of blanks collapse to one, and leading and trailing blanks are
  // dropped.
  std::string one;
  for (char c : first) {
    if (c == '\n') c = ' ';
    if (c == ' ' && (one.empty() || one.back() == ' ')) continue;
    one += c;
  }
  while (!one.empty() && one.back() == ' ') one.pop_back();
  return one;
}

class Formatter : public CLI::Formatter {
 public:
  std::string make_subcommand(const CLI::App* sub) const override {
    std::stringstream out;
    CLI::detail::format_help(out, sub->get_display_name(true), Summary(sub->get_description()),
                             get_column_width());
    return out.str();
  }
};

}  // namespace

}  // namespace kvr::cli

int main(int argc, char** argv) {
  CLI::App app{
      "kvr - the KVR Alarm Reporting Unit programmer for the terminal.\n"
      "Creates and inspects the unit's database files (.dat) and works with a connected unit.",
      "kvr"};
  app.formatter(std::make_shared<kvr::cli::Formatter>());
  app.set_version_flag("--version", "kvr " KVR_PRODUCT_VERSION, "Print the version and exit");
  app.require_subcommand(1);
  app.failure_message([](const CLI::App*, const CLI::Error& e) {
    return std::string("kvr: ") + e.what() + " (try --help)\n";
  });

  // Sorts a copy of the list; stable_sort keeps registration order among equal `order` values (new
  // is 10, points 21).
  std::vector<kvr::cli::Command> commands = kvr::cli::Commands();
  std::stable_sort(commands.begin(), commands.end(),
                   [](const auto& a, const auto& b) { return a.order < b.order; });
  for (const auto& command : commands) command.add(app);
  // Set after the commands: a sub-command takes its parent's footer when it is added.
  app.footer("Run `kvr COMMAND --help` for a command's options and what it does in full.");

  try {
    app.parse(argc, argv);
  } catch (const CLI::RuntimeError& e) {
    // A command's own failure: it has said why; its status stands (1, or 3 for `kvr check`).
    return e.get_exit_code();
  } catch (const CLI::ParseError& e) {
    // app.exit prints the help, the version or the parse error and returns 0 for --help and
    // --version; every other code becomes 1.
    int code = app.exit(e);
    return code == 0 ? 0 : 1;
  } catch (const std::exception& e) {
    std::cerr << "kvr: " << e.what() << std::endl;
    return 1;
  }
  return 0;
}
