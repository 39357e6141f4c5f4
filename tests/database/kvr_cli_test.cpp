// `kvr new`, `kvr show`, `kvr points` and `kvr summary --pdf` end to end through the built tool.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "database/dat_file.h"
#include "database/database.h"
#include "database/examples.h"
#include "pdf_tools.h"
#include "test_util.h"
#include "tool_run.h"

namespace kvr {
namespace {

using testing::Slurp;
using testing::ToolRun;

ToolRun Kvr(const test::ScratchDir& tmp, const std::string& args, const std::string& prefix = "") {
  return testing::RunTool(KVR_TOOL, tmp, args, prefix);
}

TEST(KvrCliTest, NewWritesWhatSaveWouldWriteForEveryKind) {
  test::ScratchDir tmp;
  const std::pair<const char*, int> kinds[] = {
      {"slc500-example", kSlc500Example},
      {"plc5-example", kPlc5Example},
      {"plc5", kPlc5Blank},
      {"slc500", kSlc500Blank},
      {"modicon-example", kModiconExample},
      {"modicon", kModiconBlank},
      {"cleared", -1},
  };
  for (const auto& [name, kind] : kinds) {
    SCOPED_TRACE(name);
    const std::string file = tmp.File(std::string(name) + ".dat");
    ToolRun run = Kvr(tmp, std::string("new ") + name + " '" + file + "'");
    ASSERT_EQ(run.code, 0) << run.err;
    ResetProcessState();
    if (kind < 0) {
      ClearDatabase();
    } else {
      CreateData generate(kind);
    }
    const auto expected = FileImage();
    const auto written = test::ReadBytes(file);
    ASSERT_EQ(written.size(), dbasesize);
    EXPECT_TRUE(std::equal(written.begin(), written.end(), expected.begin()));
  }
  ResetProcessState();
}

TEST(KvrCliTest, ShowDecodesTheFileAsTextAndJson) {
  test::ScratchDir tmp;
  const std::string file = tmp.File("plant.dat");
  ASSERT_EQ(Kvr(tmp, "new plc5-example '" + file + "'").code, 0);

  ToolRun text = Kvr(tmp, "show '" + file + "'");
  ASSERT_EQ(text.code, 0) << text.err;
  EXPECT_NE(text.out.find("AB PLC-5 Master"), std::string::npos);
  EXPECT_NE(text.out.find("B10:2/0"), std::string::npos);
  EXPECT_NE(text.out.find(" [DIAL]5553817 [WAIT]5 [DTMF]274 [VOICE]"), std::string::npos);
  EXPECT_TRUE(text.err.empty());

  ToolRun json = Kvr(tmp, "show --json '" + file + "'");
  ASSERT_EQ(json.code, 0) << json.err;
  const auto j = nlohmann::json::parse(json.out);
  EXPECT_EQ(j["general"]["site_name"], "DADE RARUV 1    ");
  EXPECT_EQ(j["general"]["plc_type"]["value"], 4);
  EXPECT_EQ(j["general"]["shifts"][1]["start"], "19:00");
  EXPECT_EQ(j["groups"][0]["ack_code"], "121");
  EXPECT_EQ(j["points"].size(), kAlarmCount);
  EXPECT_EQ(j["points"][5]["plc_address"]["text"], "N11:5");
  EXPECT_EQ(j["points"][4]["high_setpoint"], 7500);
  EXPECT_EQ(j["points"][9]["dtmf_tag"], "8810");
  EXPECT_EQ(j["directories"][0]["lines"][2]["text"], " [RADIO] [DTMF]916 [VOICE]");
  EXPECT_EQ(j["directories"][0]["lines"][0]["commands"][0]["argument"], "5553817");
}

TEST(KvrCliTest, FailuresPrintOneLineNamingTheFileAndExitOne) {
  test::ScratchDir tmp;
  test::WriteBytes(tmp.File("short.dat"), std::vector<uint8_t>(dbasesize - 1, 0));
  test::WriteBytes(tmp.File("locked.dat"), std::vector<uint8_t>(dbasesize, 0));
  ::chmod(tmp.File("locked.dat").c_str(), 0444);
  struct Case {
    std::string args;
    std::string line;
  };
  const Case cases[] = {
      {"new modicon '" + tmp.File("x.txt") + "'",
       "kvr: " + tmp.File("x.txt") + ": FILE NAME MUST HAVE .DAT EXTENSION\n"},
      {"new modicon '" + tmp.File("none/x.dat") + "'",
       "kvr: " + tmp.File("none/x.dat") + ": CANNOT OPEN FILE (No such file or directory)\n"},
      {"show '" + tmp.File("short.dat") + "'",
       "kvr: " + tmp.File("short.dat") + ": FILE IS NOT THE CORRECT SIZE\n"},
      {"new modicon '" + tmp.File("locked.dat") + "'",
       "kvr: " + tmp.File("locked.dat") + ": CANNOT OPEN FILE (file is write-protected)\n"},
      {"show '" + tmp.File("missing.dat") + "'",
       "kvr: " + tmp.File("missing.dat") + ": CANNOT OPEN FILE (No such file or directory)\n"},
  };
  for (const auto& c : cases) {
    ToolRun run = Kvr(tmp, c.args);
    EXPECT_EQ(run.code, 1) << c.args;
    EXPECT_EQ(run.err, c.line) << c.args;
    EXPECT_TRUE(run.out.empty()) << c.args;
  }
  // Usage mistakes also fail with one line.
  ToolRun bad = Kvr(tmp, "new nonsense '" + tmp.File("y.dat") + "'");
  EXPECT_EQ(bad.code, 1);
  EXPECT_EQ(std::count(bad.err.begin(), bad.err.end(), '\n'), 1) << bad.err;
  EXPECT_EQ(Kvr(tmp, "").code, 1);
  EXPECT_EQ(Kvr(tmp, "show --help").code, 0);

  // The commands are listed in their fixed order, whatever order the linker put them in.
  const ToolRun help = Kvr(tmp, "--help");
  ASSERT_EQ(help.code, 0);
  std::string listed;
  std::istringstream lines(help.out);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("  ", 0) == 0 && line.size() > 2 && line[2] != '-')
      listed += line.substr(2, line.find(' ', 2) - 2) + " ";
  EXPECT_EQ(listed, "new show points summary check dirs export import diff write read voice ");
}

// The points sheet: export then import changes no byte of any database `kvr new` makes; an
// import that changes an address stores it; a bad row names its line and leaves the file alone.
TEST(KvrCliTest, PointsSheetRoundTripAndRefusals) {
  test::ScratchDir tmp;
  for (const char* kind : {"modicon", "modicon-example", "slc500", "slc500-example", "plc5",
                           "plc5-example", "cleared"}) {
    SCOPED_TRACE(kind);
    const std::string file = tmp.File(std::string(kind) + ".dat");
    const std::string csv = tmp.File(std::string(kind) + ".csv");
    ASSERT_EQ(Kvr(tmp, std::string("new ") + kind + " '" + file + "'").code, 0);
    const std::string before = Slurp(file);
    ASSERT_EQ(Kvr(tmp, "points export '" + file + "' -o '" + csv + "'").code, 0);
    const ToolRun run = Kvr(tmp, "points import '" + file + "' '" + csv + "'");
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "0 points changed\n");
    EXPECT_EQ(Slurp(file), before);
  }

  const std::string file = tmp.File("plc5-example.dat");
  const std::string sheet = tmp.File("change.csv");
  std::ofstream(sheet) << "point,address,node\n5,N7:40,3\n";
  ToolRun run = Kvr(tmp, "points import '" + file + "' '" + sheet + "'");
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out, "1 point changed\n");
  ASSERT_EQ(LoadDatabaseFile(file), FileError::None);
  EXPECT_EQ(alm[4].Node(), 3);
  EXPECT_EQ(PlcAddressBytes(alm[4]).Letter(), 'N');
  EXPECT_EQ(AbAddress(alm[4]).File(), 7);
  EXPECT_EQ(PlcAddressBytes(alm[4]).Element(), 40);

  const std::string saved = Slurp(file);
  std::ofstream(sheet) << "point,name,address\n3,OK NAME,B3:4/1\n4,NAME,N8:1/1\n5,X,B4:1/1\n";
  run = Kvr(tmp, "points import '" + file + "' '" + sheet + "'");
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.err, sheet + ":3: Point 4: Invalid file number.  Use 7 or 9 to 9999.\n" + sheet +
                         ":4: Point 5: Invalid file number.  Use 3 or 9 to 9999.\nkvr: " + file +
                         ": not changed, 2 rows were refused\n");
  EXPECT_EQ(Slurp(file), saved);
}

// Runs the tool with `args` (each one argument, no shell) and returns the largest resident size
// it reached, in kilobytes; its exit status goes to `*code` and its error output to `*err`.
long KvrPeakKb(const test::ScratchDir& tmp, const std::vector<std::string>& args, int* code,
               std::string* err) {
  const std::string errFile = tmp.File("stderr.txt");
  const pid_t pid = fork();
  if (pid == 0) {
    std::freopen("/dev/null", "w", stdout);
    std::freopen(errFile.c_str(), "w", stderr);
    std::vector<char*> argv{const_cast<char*>(KVR_TOOL)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(KVR_TOOL, argv.data());
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  wait4(pid, &status, 0, &usage);
  *code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  *err = Slurp(errFile);
  return usage.ru_maxrss;
}

// A sheet is read row by row: a sheet of a million rows costs the import no more memory than a
// sheet of two, and ends at the first row that makes the rest moot. A folder or a device given as
// the sheet is one line naming it.
TEST(KvrCliTest, PointsImportReadsTheSheetRowByRow) {
  test::ScratchDir tmp;
  const std::string file = tmp.File("plant.dat");
  ASSERT_EQ(Kvr(tmp, "new modicon-example '" + file + "'").code, 0);
  const std::string small = tmp.File("small.csv");
  std::ofstream(small) << "point,name\n3,TANK\n";
  const std::string big = tmp.File("big.csv");
  {
    std::ofstream out(big, std::ios::binary);
    out << "point,name,enabled,group,alarm_state,remote_control\n";
    for (int row = 0; row < 1000000; ++row)
      out << (row % 108 + 3) << ",TANK LEVEL HIGH,yes,1,momentary,no\n";
  }
  int code = 0;
  std::string err;
  const long smallKb = KvrPeakKb(tmp, {"points", "import", file, small}, &code, &err);
  ASSERT_EQ(code, 0) << err;
  const long bigKb = KvrPeakKb(tmp, {"points", "import", file, big}, &code, &err);
  EXPECT_EQ(code, 1);
  EXPECT_EQ(err, "kvr: " + big + ":110: point 3 is given twice (first on line 2)\n");
  EXPECT_LT(bigKb - smallKb, 16 * 1024) << "a 40 MB sheet must not be held in memory";

  std::ofstream(big, std::ios::binary | std::ios::trunc) << "point,name\n";
  {
    std::ofstream out(big, std::ios::binary | std::ios::app);
    for (int row = 0; row < 1000000; ++row) out << (row % 108 + 3) << ",NAME\n";
  }
  const long rowsKb = KvrPeakKb(tmp, {"points", "import", file, big}, &code, &err);
  EXPECT_EQ(code, 1);
  EXPECT_EQ(err, "kvr: " + big + ":110: point 3 is given twice (first on line 2)\n");
  EXPECT_LT(rowsKb - smallKb, 16 * 1024);

  const long zeroKb = KvrPeakKb(tmp, {"points", "import", file, "/dev/zero"}, &code, &err);
  EXPECT_EQ(code, 1);
  EXPECT_EQ(err, "kvr: /dev/zero:1: a cell longer than 4096 characters\n");
  EXPECT_LT(zeroKb - smallKb, 16 * 1024);

  const ToolRun run = Kvr(tmp, "points import '" + file + "' '" + tmp.File("") + "'");
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.err, "kvr: " + tmp.File("") + ": is a folder, not a CSV sheet\n");
}

// The PDF of the summary: a page for each page of the text rendering, on the chosen paper, with the
// same lines; a PDF that cannot be written, or would replace the database, is one line and exit 1.
TEST(KvrCliTest, SummaryPdfHasThePagesAndLinesOfTheText) {
  test::ScratchDir tmp;
  const std::string file = tmp.File("plant.dat");
  const std::string pdf = tmp.File("plant.pdf");
  ASSERT_EQ(Kvr(tmp, "new plc5-example '" + file + "'").code, 0);
  struct Case {
    std::string section;
    std::string paper;
    std::string size;  // as pdfinfo gives it
  };
  const Case cases[] = {{"", "", "595.276 x 841.89 pts (A4)"},
                        {" --section points", " --paper letter", "612 x 792 pts (letter)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.section);
    const ToolRun text = Kvr(tmp, "summary '" + file + "'" + c.section);
    ASSERT_EQ(text.code, 0) << text.err;
    std::vector<std::string> pages;
    std::stringstream in(text.out);
    for (std::string page; std::getline(in, page, '\f');) pages.push_back(page);

    const ToolRun run =
        Kvr(tmp, "summary '" + file + "' --pdf '" + pdf + "'" + c.section + c.paper);
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(testing::PdfInfo(pdf, "Pages"), std::to_string(pages.size()));
    EXPECT_EQ(testing::PdfInfo(pdf, "Page size"), c.size);
    const std::vector<std::string> pdfPages = testing::PdfPagesText(pdf);
    ASSERT_EQ(pdfPages.size(), pages.size());
    for (std::size_t i = 0; i < pages.size(); ++i)
      EXPECT_EQ(testing::NormalisedLines(pdfPages[i]), testing::NormalisedLines(pages[i]))
          << "page " << i + 1;
  }

  const std::string saved = Slurp(file);
  const std::pair<std::string, std::string> failures[] = {
      {tmp.File("none/plant.pdf"), "No such file or directory"},
      {file, "is the database itself; choose another name for the PDF"},
  };
  for (const auto& [out, reason] : failures) {
    const ToolRun run = Kvr(tmp, "summary '" + file + "' --pdf '" + out + "'");
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.err, "kvr: " + out + ": " + reason + "\n");
  }
  EXPECT_EQ(Slurp(file), saved);
  EXPECT_EQ(Kvr(tmp, "summary '" + file + "' --paper letter").code, 1);  // --paper needs --pdf
}

// `kvr check`: the warnings one per line, exit 3 with warnings and 0 without; --json as an array.
// `kvr summary` prints the pages with a form feed between them.
TEST(KvrCliTest, CheckAndSummary) {
  test::ScratchDir tmp;
  const std::string file = tmp.File("cleared.dat");
  ASSERT_EQ(Kvr(tmp, "new cleared '" + file + "'").code, 0);
  ToolRun run = Kvr(tmp, "check '" + file + "'");
  EXPECT_EQ(run.code, 3);
  EXPECT_EQ(run.out,
            "There is no Site Name in the General section.\n"
            "There are no points enabled - no alarm reporting will occur.\n");
  run = Kvr(tmp, "check --json '" + file + "'");
  EXPECT_EQ(run.code, 3);
  EXPECT_EQ(nlohmann::json::parse(run.out).size(), 2u);

  // A site name and one point switched on: no warnings.
  ResetProcessState();
  ASSERT_EQ(LoadDatabaseFile(file), FileError::None);
  gen.SetTag("SITE");
  alm[2].SetOff(0);
  alm[2].SetTag("PUMP");
  alm[2].SetGroupMask(0);
  ASSERT_EQ(SaveDatabaseFile(file, true), FileError::None);
  run = Kvr(tmp, "check '" + file + "'");
  EXPECT_EQ(run.code, 0) << run.out;
  EXPECT_EQ(run.out, "");

  // All is the four sections in turn.
  auto pages = [&](const std::string& section) {
    const ToolRun r = Kvr(tmp, "summary --section " + section + " '" + file + "'");
    EXPECT_EQ(r.code, 0) << section;
    return std::count(r.out.begin(), r.out.end(), '\f') + 1;
  };
  EXPECT_EQ(pages("groups"), 2);
  EXPECT_EQ(pages("all"),
            pages("general") + pages("groups") + pages("points") + pages("directories"));
  EXPECT_EQ(Kvr(tmp, "summary --section nonsense '" + file + "'").code, 1);
}

}  // namespace
}  // namespace kvr

namespace kvr {
namespace {

// An export must never replace the database it reads, whatever name reaches it.
TEST(KvrCliTest, ExportsRefuseToReplaceTheirDatabase) {
  test::ScratchDir tmp;
  const std::string file = tmp.File("site.dat");
  ASSERT_EQ(Kvr(tmp, "new plc5-example '" + file + "'").code, 0);
  const std::string saved = Slurp(file);
  std::filesystem::create_symlink(file, tmp.File("link.txt"));
  std::filesystem::create_hard_link(file, tmp.File("hard.txt"));
  for (const char* command : {"dirs export", "points export"}) {
    for (const std::string& out : {file, tmp.File("link.txt"), tmp.File("hard.txt")}) {
      SCOPED_TRACE(std::string(command) + " -o " + out);
      const ToolRun run = Kvr(tmp, std::string(command) + " '" + file + "' -o '" + out + "'");
      EXPECT_EQ(run.code, 1);
      EXPECT_EQ(run.err,
                "kvr: " + out + ": is the database itself; choose another name for the output\n");
      EXPECT_EQ(Slurp(file), saved);
    }
  }
  // Another file is written in one step; a device takes the text as it comes.
  ASSERT_EQ(Kvr(tmp, "dirs export '" + file + "' -o '" + tmp.File("dirs.txt") + "'").code, 0);
  EXPECT_EQ(Slurp(tmp.File("dirs.txt")), Kvr(tmp, "dirs export '" + file + "'").out);
  EXPECT_EQ(Kvr(tmp, "points export '" + file + "' -o /dev/null").code, 0);
  const ToolRun folder = Kvr(tmp, "dirs export '" + file + "' -o '" + tmp.Path() + "'");
  EXPECT_EQ(folder.code, 1);
  EXPECT_EQ(folder.err, "kvr: " + tmp.Path() + ": Is a directory\n");
}

// Every command reads its database as File > Open does: the extension of the file's own name,
// and a regular file (a FIFO must not hang the command).
TEST(KvrCliTest, EveryCommandRefusesWhatFileOpenRefuses) {
  test::ScratchDir tmp;
  std::filesystem::create_directory(tmp.File("x.data"));
  std::ofstream(tmp.File("x.data/notes.txt")) << "notes";
  std::ofstream(tmp.File("plant.txt")) << "text";
  ASSERT_EQ(::mkfifo(tmp.File("fifo.dat").c_str(), 0644), 0);
  struct Case {
    std::string file;
    std::string reason;
  };
  const Case cases[] = {
      {tmp.File("x.data/notes.txt"), "FILE NAME MUST HAVE .DAT EXTENSION"},
      {tmp.File("plant.txt"), "FILE NAME MUST HAVE .DAT EXTENSION"},
      {tmp.File("fifo.dat"), "CANNOT OPEN FILE (not a regular file)"},
  };
  for (const char* command :
       {"show", "check", "summary", "dirs export", "points list", "write --port /dev/null"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(command) + " " + c.file);
      const ToolRun run = Kvr(tmp, std::string(command) + " '" + c.file + "'", "timeout 20 ");
      EXPECT_EQ(run.code, 1);
      EXPECT_EQ(run.err, "kvr: " + c.file + ": " + c.reason + "\n");
    }
  }
}

// A transfer's output that could never be saved fails at once with its reason, before the port
// is touched (the port named here does not exist).
TEST(KvrCliTest, TransfersCheckTheirOutputBeforeStarting) {
  test::ScratchDir tmp;
  ::chmod(tmp.Path().c_str(), 0755);
  std::filesystem::create_directory(tmp.File("locked"));
  ::chmod(tmp.File("locked").c_str(), 0555);
  std::filesystem::create_directory(tmp.File("folder.dat"));
  // As root every folder is writable: the tool runs as an ordinary user then.
  const std::string asUser =
      ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  struct Case {
    std::string command;
    std::string file;
    std::string reason;
  };
  const Case cases[] = {
      {"read", tmp.File("folder.dat"), "Is a directory"},
      {"read", tmp.File("locked/out.dat"), "folder not writable"},
      {"voice read", "", "no file name"},
      {"voice read", tmp.File("folder.dat"), "Is a directory"},
      {"voice read", tmp.File("locked/out.msg"), "folder not writable"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command + " " + c.file);
    const ToolRun run = Kvr(tmp, c.command + " --port /nonexistent/tty '" + c.file + "'", asUser);
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.err, "kvr: " + c.file + ": " + c.reason + "\n");
  }
  ::chmod(tmp.File("locked").c_str(), 0755);
}

}  // namespace
}  // namespace kvr
