// A site as a TOML document: export and import give back every byte, an edited document changes
// exactly what was edited, each kind of bad document is refused with its line, and the
// comparison names the settings that differ.
#include "site/site.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "database/database.h"
#include "database/examples.h"
#include "directories/dir_text.h"
#include "points/point_table.h"

namespace kvr::site {
namespace {

// Each test writes the process-wide records (gen, alm, group, dir) directly. Resetting them both
// before and after keeps one test's edits from reaching the next.
class SiteTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetProcessState(); }
  void TearDown() override { ResetProcessState(); }

  // The document of `kind`, built back: the image it gives.
  static Image RoundTrip() {
    const Image before = GetImage();
    const std::string toml = ExportToml();
    EXPECT_EQ(GetImage(), before) << "the export changed the records";
    // Clearing before the import means the document must rebuild every record. Any setting the
    // export left out would then show up as a difference from `before`.
    ClearDatabase();
    const ImportResult r = ImportToml(toml, "site.toml");
    // The empty check keeps the failure message from indexing an empty refusal list.
    EXPECT_TRUE(r.Ok()) << (r.refused.empty() ? "" : r.refused[0]);
    return GetImage();
  }

  // The example's document with `from` replaced by `to` (once, where it first occurs).
  static std::string Edited(const std::string& from, const std::string& to) {
    std::string toml = ExportToml();
    const auto at = toml.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) toml.replace(at, from.size(), to);
    return toml;
  }

  // Keeps Compare's order, so tests can check both the text and the order of the differences.
  static std::vector<std::string> Lines(const std::vector<Difference>& diffs) {
    std::vector<std::string> lines;
    for (const Difference& d : diffs) lines.push_back(DifferenceLine(d));
    return lines;
  }
};

TEST_F(SiteTest, EveryNewDatabaseComesBackByteForByte) {
  // The loop runs from -1 up to kDatabaseKindCount - 1, so the cleared database and every kind are
  // covered. SCOPED_TRACE tags each failure with its kind.
  for (int kind = -1; kind < kDatabaseKindCount; ++kind) {
    SCOPED_TRACE(kind);
    // The braces build an unnamed temporary. All its work is done by its construction, and it is
    // destroyed at the end of the statement.
    CreateData{kind};  // -1: the cleared database
    const Image original = GetImage();
    EXPECT_EQ(RoundTrip(), original);
  }
}

TEST_F(SiteTest, DatabasesChangedThroughThePointAndDirectoryImportsComeBack) {
  CreateData{kSlc500Example};
  const kvr::ImportResult points = ImportPointsCsv(
      "point,name,type,group,units,binary_max,low_setpoint,hysteresis\r\n"
      "7,\"TANK, LEVEL\",ANALOG,3,FEET,2000,+100.0,5%\r\n"
      "9,COMM LOSS,COMM WATCH,2,,,,\r\n"
      "12,FLOW TOTAL,TOTALIZER,4,GALLONS,,,\r\n",
      "in.csv", gen.PlcType());
  ASSERT_TRUE(points.Ok()) << points.malformed << (points.refused.empty() ? "" : points.refused[0]);
  ASSERT_EQ(points.changed, 3);
  const DirTextImport dirs = ImportDirectoriesText(
      "B1 [DIAL]5553817 [VOICE]\nB2 [RADIO] [VOICE]\nF1 [DIAL]911 [VOICE]\n", "in.txt");
  ASSERT_TRUE(dirs.Ok()) << dirs.refused[0];
  StoreImportedDirectories(dirs);
  alm[20].SetTag("\xC4ODD\xE9 BYTES");  // bytes beyond ASCII survive as \u escapes
  const Image original = GetImage();
  EXPECT_EQ(RoundTrip(), original);
}

TEST_F(SiteTest, AnEditedDocumentChangesWhatWasEditedAndNothingElse) {
  CreateData{kModiconExample};
  const Image before = GetImage();
  std::string toml = ExportToml();
  // An ASSERT inside a lambda returns only from the lambda. A missing text therefore skips that
  // edit, and the checks on the differences below then fail.
  auto replace = [&toml](const std::string& from, const std::string& to) {
    const auto at = toml.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    toml.replace(at, from.size(), to);
  };
  replace("name = \"COOLING H2O FLOW\"", "name = \"COOLING WATER\"");
  replace("long_timer = \"10\"", "long_timer = \"20\"");  // group 1
  replace("\"[DIAL]5553817 ", "\"[DIAL]5553999 ");
  const ImportResult r = ImportToml(toml, "edited.toml");
  ASSERT_TRUE(r.Ok()) << r.refused[0];
  const Image after = GetImage();

  // Compare lists the group change before the point and the directory change, whatever order the
  // edits were made in.
  const auto diffs = Compare(before, after);
  std::vector<std::string> lines = Lines(diffs);
  ASSERT_EQ(lines.size(), 3u) << ::testing::PrintToString(lines);
  EXPECT_EQ(lines[0], "group 1 long_timer: \"10\" -> \"20\"");
  EXPECT_EQ(lines[1], "point 5 name: \"COOLING H2O FLOW\" -> \"COOLING WATER\"");
  // rfind(prefix, 0) == 0 is a starts-with test. The rest of the directory line is not fixed here,
  // so only its prefix and the changed number are checked.
  EXPECT_EQ(lines[2].rfind("directory A line 1: \"[DIAL]5553817 ", 0), 0u) << lines[2];
  EXPECT_NE(lines[2].find(" -> \"[DIAL]5553999 "), std::string::npos) << lines[2];
}

TEST_F(SiteTest, EqualDatabasesHaveNoDifferences) {
  for (int kind : {kModiconExample, kPlc5Blank}) {
    CreateData{kind};
    const Image image = GetImage();
    // An image compared with itself must give an empty list, checked for both an example and a
    // blank database.
    EXPECT_TRUE(Compare(image, image).empty());
  }
}

TEST_F(SiteTest, DifferencesNameEachSettingInExportOrder) {
  CreateData{kModiconExample};
  const Image a = GetImage();
  const std::string name12 = ExportPointRow(11, gen.PlcType())[1];
  const std::string exported = ExportDirectoriesText();
  // This takes the text between "\nA2 " and the next newline; the +4 skips the newline, "A2" and
  // the space. For "A1 x\nA2 y\n", the find gives 4, the start is 8, the next newline is at 9, and
  // the length 9-4-4 = 1 gives "y".
  const std::string lineA2 =
      exported.substr(exported.find("\nA2 ") + 4,
                      exported.find('\n', exported.find("\nA2 ") + 1) - exported.find("\nA2 ") - 4);
  // Directory A keeps its first line only.
  const DirTextImport dirs =
      ImportDirectoriesText(exported.substr(0, exported.find('\n') + 1), "x");
  ASSERT_TRUE(dirs.Ok());
  StoreImportedDirectories(dirs);
  // Indices are zero-based and the difference lines are one-based: alm[11] shows as point 12 and
  // group[2] as group 3.
  alm[11].SetTag("PUMP 1 FAULT");
  gen.SetPrinterEnabled(0);
  group[2].SetAutoAck(1);
  const Image b = GetImage();

  const auto diffs = Compare(a, b);
  std::vector<std::string> expected = {
      "general printer_enable: true -> false",
      "group 3 auto_ack: false -> true",
      "point 12 name: \"" + name12 + "\" -> \"PUMP 1 FAULT\"",
      "directory A line 2: \"" + lineA2 + "\" -> (none)",
  };
  // Any further lines of directory A are gone too.
  std::vector<std::string> lines = Lines(diffs);
  // Only the first four differences are compared. Every later line of directory A also disappears,
  // each as its own difference, and how many there are depends on the example.
  ASSERT_GE(lines.size(), expected.size());
  lines.resize(expected.size());
  EXPECT_EQ(lines, expected);

  // diffs[0] and diffs[3] are the printer flag and the removed directory line. The JSON shows
  // booleans as true/false and a value that is gone as null.
  const std::string json = DifferencesJson({diffs[0], diffs[3]});
  EXPECT_NE(json.find("\"path\": \"general printer_enable\",\n    \"a\": true,\n    \"b\": false"),
            std::string::npos)
      << json;
  EXPECT_NE(json.find("\"b\": null"), std::string::npos) << json;
}

TEST_F(SiteTest, BytesNoEditorShowsAreComparedToo) {
  CreateData{kPlc5Example};
  // Both bytes are set before `a` and again before `b`, so they differ between the two images. The
  // editor never shows either byte.
  gen.SetUnitByte25(0x11);
  alm[40].SetReserved33(1);
  const Image a = GetImage();
  gen.SetUnitByte25(0x5A);
  alm[40].SetReserved33(7);
  const Image b = GetImage();
  // An absolute offset in the image is the record's block offset plus the field offset. Point 41
  // is record index 40, so its record starts 40 * kAlarmSize into the alarm block.
  const std::size_t general25 = kGeneralImageOffset + General::kUnitByte25;
  const std::size_t point41 = kAlarmImageOffset + 40 * kAlarmSize + Alarm::kReserved33;
  // Values print as two hex digits, so 1 becomes "01" and 0x5A becomes "5A". Here the point byte
  // is listed before the general byte.
  EXPECT_EQ(Lines(Compare(a, b)),
            (std::vector<std::string>{"unit_internal byte " + std::to_string(point41) +
                                          " (point 41 byte 33): \"01\" -> \"07\"",
                                      "unit_internal byte " + std::to_string(general25) +
                                          " (general byte 25): \"11\" -> \"5A\""}));
  // Both come back from the document.
  EXPECT_EQ(RoundTrip(), b);
}

// Each kind of bad document: the refusal's line and text, and the records untouched.
TEST_F(SiteTest, BadDocumentsAreRefusedWithTheirLineAndNothingChanges) {
  CreateData{kModiconExample};
  const std::string good = ExportToml();
  // The line number is 1 plus the count of newlines before the text's first occurrence. Text that
  // begins the third line has two newlines before it, giving "3".
  auto lineOf = [&good](const std::string& text) {
    const auto at = good.find(text);
    return std::to_string(1 + std::count(good.begin(), good.begin() + static_cast<long>(at), '\n'));
  };
  // The editor's message for point 5's address, from the spreadsheet import of the same cell.
  const kvr::ImportResult csv =
      ImportPointsCsv("point,address\r\n5,99999x\r\n", "in.csv", gen.PlcType());
  ASSERT_EQ(csv.refused.size(), 1u);
  // The offset 9 is the length of "Point 5: ", so what is kept is the message alone. The TOML
  // refusal must repeat it after its own "point 5: ".
  const std::string addressMessage = csv.refused[0].substr(csv.refused[0].find("Point 5: ") + 9);

  struct Case {
    std::string from, to;
    std::string refusal;  // after "site.toml:"
  };
  // For the broken table header and the misspelt directory command, only the prefix up to the
  // source name is fixed. The text after it comes from the parser or the line reader.
  const std::vector<Case> cases = {
      {"address = \"30005\"", "address = \"99999x\"",
       lineOf("[[point]]\npoint = 5\n") + ": point 5: " + addressMessage},
      {"temporary_ack_time = \"15\"", "temporary_ack_time = \"999\"",
       lineOf("temporary_ack_time") +
           ": general: Temporary Acknowledge Time cannot be greater than 255 minutes."},
      {"site_name = \"DADE RARUV 1\"", "site_name = 12",
       lineOf("site_name") + ": general: site_name must be a text in quotes"},
      {"site_name = \"DADE RARUV 1\"", "site_name = \"A NAME OF 17 CHARS\"",
       lineOf("site_name") + ": general: site_name takes at most 16 characters"},
      {"short_cycles = \"3\"", "short_cycles = \"10\"",
       lineOf("short_cycles") + ": group 1: short_cycles takes at most 1 character"},
      {"site_name = \"DADE RARUV 1\"", "site_nam = \"X\"",
       lineOf("site_name") + ": general: unknown key \"site_nam\""},
      {"[shift]", "[shifts]", lineOf("[shift]") + ": document: unknown key or table \"shifts\""},
      {"format = \"kvr-database 1\"", "format = \"kvr-database 2\"",
       "2: document: format must be \"kvr-database 1\": this is not a document this program reads"},
      {"format = \"kvr-database 1\"\n", "",
       "1: document: format is missing; the document must say format = \"kvr-database 1\""},
      {"[plc_link]", "[plc_link", lineOf("[plc_link]") + ": toml: "},
      {"poll_retries = \"1\"", "slave_address = \"3\"",
       lineOf("poll_retries") +
           ": plc_link: slave_address is not a setting of a Modicon Master PLC"},
      {"parity = \"Even\"", "parity = \"Evens\"",
       lineOf("parity") + ": plc_link: parity must be one of \"None\", \"Odd\", \"Even\""},
      {"shift_1_start_time = \"07:00\"", "shift_1_start_time = \"07:10\"",
       lineOf("shift_1_start_time") + ": shift: shift_1_start_time must be a time HH:MM"},
      {"acknowledge_code = \"121\"", "acknowledge_code = \"341\"",
       lineOf("acknowledge_code") +
           ": group 1: Acknowledge and Interrogate codes must be different."},
      {"number = 2\n", "number = 1\n", lineOf("number = 2") + ": group: group 1 is given twice"},
      {"point = 7\n", "point = 111\n",
       lineOf("point = 7\n") + ": point: point must be a point number 1 to 110"},
      {"\"[DIAL]", "\"[DAIL]", lineOf("\"[DIAL]") + ": directory A line 1: "},
  };
  // Each case imports into a blank PLC-5 database rather than the Modicon one the document came
  // from. "Nothing changes" is therefore checked against records that differ from the document's.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    std::string toml = good;
    toml.replace(toml.find(c.from), c.from.size(), c.to);
    ResetProcessState();
    CreateData{kPlc5Blank};
    const Image before = GetImage();
    const ImportResult r = ImportToml(toml, "site.toml");
    ASSERT_EQ(r.refused.size(), 1u) << ::testing::PrintToString(r.refused);
    // This is a prefix match, so the refusal may continue past the expected text.
    EXPECT_EQ(r.refused[0].rfind("site.toml:" + c.refusal, 0), 0u) << r.refused[0];
    // A refused document leaves the records exactly as they were, with nothing partly imported.
    EXPECT_EQ(GetImage(), before);
  }
}

TEST_F(SiteTest, EveryRefusalIsReportedAtOnceInDocumentOrder) {
  CreateData{kModiconExample};
  std::string toml = ExportToml();
  for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
           {"address = \"30006\"", "address = \"X\""},
           {"radio_warmup_time = \"100\"", "radio_warmup_time = \"abc\""},
           {"short_cycles = \"3\"", "short_cycles = \"a\""}}) {
    // The edits are made point 6 first. The refusals are expected as general, then group 1, then
    // point 6, the order they appear in the document.
    toml.replace(toml.find(from), from.size(), to);
  }
  const ImportResult r = ImportToml(toml, "x.toml");
  ASSERT_EQ(r.refused.size(), 3u) << ::testing::PrintToString(r.refused);
  EXPECT_NE(r.refused[0].find(": general: "), std::string::npos);
  EXPECT_NE(r.refused[1].find(": group 1: Short Cycles is not a valid number."), std::string::npos);
  EXPECT_NE(r.refused[2].find(": point 6: "), std::string::npos);
}

TEST_F(SiteTest, TextsBeyondTheUnitsCharactersAndControlBytesAreRefused) {
  CreateData{kModiconBlank};
  const std::string good = ExportToml();
  for (const auto& [to, message] : std::vector<std::pair<std::string, std::string>>{
           {"site_name = \"PUMP \\u0394\"", "the character U+0394 is not one the unit can store"},
           {"site_name = \"PUMP\\nTWO\"", "site_name holds a control character"}}) {
    std::string toml = good;
    const auto at = toml.find("site_name = ");
    // This replaces the whole site_name line up to, but not including, its newline, so the
    // following lines stay intact.
    toml.replace(at, toml.find('\n', at) - at, to);
    const ImportResult r = ImportToml(toml, "x.toml");
    ASSERT_EQ(r.refused.size(), 1u) << ::testing::PrintToString(r.refused);
    EXPECT_NE(r.refused[0].find(message), std::string::npos) << r.refused[0];
  }
}

TEST_F(SiteTest, AModiconSlaveSiteComesBack) {
  CreateData{kModiconExample};
  std::string toml = ExportToml();
  // The same site written for a slave, as the PLC type chooser would leave it.
  toml.replace(toml.find("plc_type = \"Modicon Master\""), 27, "plc_type = \"Modicon Slave\"");
  // The whole [plc_link] table, up to the blank line that ends it, is replaced, so no master-only
  // link key is left behind.
  const auto from = toml.find("[plc_link]");
  toml.replace(
      from, toml.find("\n\n", from) - from,
      "[plc_link]\nbits_per_char = \"8\"\nplc_baud_rate = \"9600\"\nslave_address = \"7\"\n"
      "stop_bits = \"1\"\nparity = \"Even\"");
  // A slave's node and register are the unit's own (read-only in the editor): the master's are
  // left out rather than refused.
  for (const char* key : {"\nnode = ", "\naddress = "}) {
    // Each erase runs from the newline before the key up to the next line's newline, removing one
    // whole line. The search restarts at the same position because the following text shifts into
    // it.
    for (auto at = toml.find(key); at != std::string::npos; at = toml.find(key, at))
      toml.erase(at, toml.find('\n', at + 1) - at);
  }
  const ImportResult r = ImportToml(toml, "slave.toml");
  ASSERT_TRUE(r.Ok()) << ::testing::PrintToString(r.refused);
  EXPECT_EQ(gen.PlcType(), kModiconSlave);
  EXPECT_EQ(gen.SlaveAddress(), 7);
  const Image slave = GetImage();
  // The slave document must come back unchanged through another export and import.
  EXPECT_EQ(RoundTrip(), slave);
}

}  // namespace
}  // namespace kvr::site
