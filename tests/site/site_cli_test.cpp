// kvr export, import and diff as a technician runs them, and kvr diff against the simulated unit.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "scratch_dir.h"
#include "sim_process.h"
#include "tool_run.h"

namespace kvr::test {
namespace {

// Binary mode keeps the CSV's \r\n line ends exactly as written.
void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Replaces the first `from` in `text`.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  // A missing pattern fails the test, so a change in export wording cannot silently leave the
  // document unedited.
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

class SiteCli : public ::testing::Test {
 protected:
  std::string File(const std::string& name) const { return dir.File(name); }

  // `kvr new KIND` into NAME.dat, or a failed test.
  std::string New(const std::string& kind) {
    // The file is named after the kind, such as plc5.dat for "plc5".
    const std::string file = File(kind + ".dat");
    const CliResult r = RunKvr({"new", kind, file});
    EXPECT_EQ(r.status, 0) << r.err;
    return file;
  }

  // Export then import: the file it gives.
  std::string RoundTrip(const std::string& dat) {
    // Both paths build on the input path, so plc5.dat gives plc5.dat.toml and plc5.dat.back.dat.
    const std::string toml = dat + ".toml";
    const std::string back = dat + ".back.dat";
    const CliResult e = RunKvr({"export", dat, "-o", toml});
    EXPECT_EQ(e.status, 0) << e.err;
    const CliResult i = RunKvr({"import", toml, "-o", back});
    EXPECT_EQ(i.status, 0) << i.err;
    EXPECT_EQ(i.out, "Wrote " + back + " from " + toml + "\n");
    return back;
  }

  testing::ScratchDir dir;
};

TEST_F(SiteCli, ExportThenImportGivesTheSameFileForEveryKind) {
  for (const char* kind : {"modicon", "modicon-example", "slc500", "slc500-example", "plc5",
                           "plc5-example", "cleared"}) {
    SCOPED_TRACE(kind);
    const std::string dat = New(kind);
    // The whole files are compared byte for byte, not just their settings.
    EXPECT_EQ(testing::Slurp(RoundTrip(dat)), testing::Slurp(dat));
  }
}

TEST_F(SiteCli, ExportThenImportGivesTheSameFileAfterThePointAndDirectoryImports) {
  const std::string dat = New("plc5-example");
  // Point 30's name holds a comma and is quoted, and its binary_max and hysteresis fields are left
  // empty.
  WriteText(File("points.csv"),
            "point,name,type,units,binary_max,hysteresis\r\n"
            "4,WELL LEVEL,ANALOG,FEET,3000,10%\r\n"
            "30,\"FLOW, TOTAL\",TOTALIZER,GALLONS,,\r\n");
  ASSERT_EQ(RunKvr({"points", "import", dat, File("points.csv")}).status, 0);
  WriteText(File("dirs.txt"), "C1 [DIAL]5553817 [VOICE]\nC2 [RADIO] [VOICE]\n");
  ASSERT_EQ(RunKvr({"dirs", "import", dat, File("dirs.txt")}).status, 0);
  EXPECT_EQ(testing::Slurp(RoundTrip(dat)), testing::Slurp(dat));
}

TEST_F(SiteCli, ARefusedDocumentLeavesTheFileAsItWas) {
  const std::string dat = New("modicon-example");
  // Without -o the document goes to standard output.
  const CliResult e = RunKvr({"export", dat});
  ASSERT_EQ(e.status, 0);
  const std::string toml = File("bad.toml");
  // Two settings are broken, an invalid point address and a site name given as a number, which is
  // the count the error line below reports.
  WriteText(toml, Replaced(Replaced(e.out, "address = \"30005\"", "address = \"99999x\""),
                           "site_name = \"DADE RARUV 1\"", "site_name = 42"));
  // The target is an existing file of another kind, so an unchanged byte image shows nothing was
  // written to it.
  const std::string target = New("plc5");
  const std::string before = testing::Slurp(target);

  const CliResult r = RunKvr({"import", toml, "-o", target});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find(toml + ":7: general: site_name must be a text in quotes\n"),
            std::string::npos)
      << r.err;
  // Point 5 is the point whose address was broken above.
  EXPECT_NE(r.err.find(": point 5: "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("kvr: " + target + ": not changed, 2 settings were refused"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(testing::Slurp(target), before);
}

// kvr show of a database built from a document edited by hand: the edited settings changed,
// every other line the same.
TEST_F(SiteCli, AnEditedDocumentShowsTheEditsAndNothingElse) {
  const std::string dat = New("modicon-example");
  const CliResult e = RunKvr({"export", dat});
  ASSERT_EQ(e.status, 0);
  std::string toml = Replaced(e.out, "name = \"COOLING H2O FLOW\"", "name = \"COOLING WATER\"");
  toml = Replaced(toml, "long_timer = \"10\"", "long_timer = \"20\"");  // group 1
  toml = Replaced(toml, "\"[DIAL]5553817 ", "\"[DIAL]5553999 ");        // directory A line 1
  WriteText(File("edited.toml"), toml);
  const std::string edited = File("edited.dat");
  ASSERT_EQ(RunKvr({"import", File("edited.toml"), "-o", edited}).status, 0);

  // Splits on '\n'; any text after the last newline is dropped.
  auto lines = [](const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
      out.push_back(text.substr(start, end - start));
    return out;
  };
  const auto before = lines(RunKvr({"show", dat}).out);
  const auto after = lines(RunKvr({"show", edited}).out);
  // The edits change values but not the layout, so both listings have the same number of lines.
  ASSERT_EQ(before.size(), after.size());
  std::vector<std::string> changed;
  for (std::size_t i = 1; i < before.size(); ++i)  // line 0 names the file
    if (before[i] != after[i]) changed.push_back(after[i]);
  // The order follows show's own layout: group, then point, then directory.
  ASSERT_EQ(changed.size(), 3u) << ::testing::PrintToString(changed);
  EXPECT_NE(changed[0].find("long timer 20 min"), std::string::npos) << changed[0];
  // The name is padded to sixteen characters: "COOLING WATER" is 13, plus 3 spaces.
  EXPECT_NE(changed[1].find("\"COOLING WATER   \""), std::string::npos) << changed[1];
  EXPECT_NE(changed[2].find("1  [DIAL]5553999 [WAIT]5"), std::string::npos) << changed[2];
}

TEST_F(SiteCli, DiffExitsAsDiffDoes) {
  const std::string a = New("modicon-example");
  const CliResult e = RunKvr({"export", a, "-o", File("site.toml")});
  ASSERT_EQ(e.status, 0);

  // A database and its own exported document compare as equal: exit 0 with nothing printed.
  const CliResult same = RunKvr({"diff", a, File("site.toml")});
  EXPECT_EQ(same.status, 0) << same.err;
  EXPECT_EQ(same.out, "");

  WriteText(File("visit.toml"),
            Replaced(Replaced(testing::Slurp(File("site.toml")), "name = \"COOLING H2O FLOW\"",
                              "name = \"COOLING WATER\""),
                     "tone_dialling = true", "tone_dialling = false"));
  const CliResult differ = RunKvr({"diff", File("site.toml"), File("visit.toml")});
  // Exit 1 prints one "path: old -> new" line per difference, with general settings before points.
  EXPECT_EQ(differ.status, 1) << differ.err;
  EXPECT_EQ(differ.out,
            "general tone_dialling: true -> false\n"
            "point 5 name: \"COOLING H2O FLOW\" -> \"COOLING WATER\"\n");
  const CliResult json = RunKvr({"diff", "--json", a, File("visit.toml")});
  EXPECT_EQ(json.status, 1);
  EXPECT_NE(json.out.find("\"path\": \"point 5 name\""), std::string::npos) << json.out;

  WriteText(File("bad.toml"),
            Replaced(testing::Slurp(File("site.toml")), "parity = \"Even\"", "parity = \"Evens\""));
  // A missing file, an unreadable document and a single argument all exit 2 with nothing on
  // standard output.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"diff", a, File("missing.dat")},
        std::vector<std::string>{"diff", File("bad.toml"), a},
        std::vector<std::string>{"diff", a}}) {
    const CliResult trouble = RunKvr(args);
    EXPECT_EQ(trouble.status, 2) << trouble.err;
    EXPECT_EQ(trouble.out, "");
  }
}

TEST_F(SiteCli, DiffWithTheUnitAfterAWriteAndAfterAPointChanged) {
  const std::string dat = New("slc500-example");
  SimProcess sim({"--no-pacing"});
  // Writing the database first makes the unit hold the same settings, so the first diff should
  // find nothing.
  const CliResult w = RunKvr({"write", "--port", sim.device(), dat});
  ASSERT_EQ(w.status, 0) << w.out << w.err;

  const CliResult same = RunKvr({"diff", dat, "--port", sim.device()});
  EXPECT_EQ(same.status, 0) << same.out << same.err;
  EXPECT_EQ(same.out, "");
  // Progress goes to stderr, which keeps stdout for the differences alone.
  EXPECT_NE(same.err.find("Result: "), std::string::npos) << "progress goes to stderr";

  // A CSV with only a name column changes point 12's name and nothing else.
  WriteText(File("p.csv"), "point,name\r\n12,PUMP 1 FAULT\r\n");
  ASSERT_EQ(RunKvr({"points", "import", dat, File("p.csv")}).status, 0);
  const CliResult differ = RunKvr({"diff", dat, "--port", sim.device()});
  EXPECT_EQ(differ.status, 1) << differ.err;
  // Only the start of the line is checked; the unit's old name after the arrow is not.
  EXPECT_EQ(differ.out.rfind("point 12 name: \"PUMP 1 FAULT\" -> \"", 0), 0u) << differ.out;
  EXPECT_EQ(std::count(differ.out.begin(), differ.out.end(), '\n'), 1) << differ.out;
  // Reading the unit for a diff must not leave a KVR.dat in the scratch folder.
  EXPECT_FALSE(std::filesystem::exists(File("KVR.dat")));
}

TEST_F(SiteCli, DiffWithAUnitThatCannotBeReachedIsTrouble) {
  const std::string dat = New("modicon");
  // A device path that does not exist counts as trouble, exit 2, and is reported with the kvr:
  // prefix.
  const CliResult r = RunKvr({"diff", dat, "--port", File("no-such-device")});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("kvr: "), std::string::npos) << r.err;

  // A unit that hangs up in the middle of the read.
  SimProcess sim({"--no-pacing", "--hangup-after", "2"});
  // A read cut off partway is also trouble, not a difference, and prints nothing to stdout.
  const CliResult gone = RunKvr({"diff", dat, "--port", sim.device()});
  EXPECT_EQ(gone.status, 2) << gone.out << gone.err;
  EXPECT_EQ(gone.out, "");
}

}  // namespace
}  // namespace kvr::test
