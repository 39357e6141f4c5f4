// The points as a spreadsheet: export, the CSV reader, and import with the editor's checks.
#include "points/point_table.h"

#include <gtest/gtest.h>

#include <cstring>

#include "database/database.h"
#include "database/examples.h"
#include "points/analog.h"
#include "points/point_form.h"

namespace kvr {
namespace {

// The full column order of an export, 22 names: point is cell 0, node 9, address 10, decimals 12,
// units 13, and the eight calibration columns run from binary_min at 14 to hysteresis at 21, which
// are the indexes the tests below read.
constexpr const char* kHeader =
    "point,name,enabled,type,group,dtmf_tag,alarm_state,alarm_when,remote_control,node,address,"
    "setpoint,decimals,units,binary_min,binary_max,signed,decimal_min,decimal_max,low_setpoint,"
    "high_setpoint,hysteresis";

// Every test reads and writes the process-wide database (alm, gen), so it starts and ends on a
// reset state and no test sees another's points.
class PointTableTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetProcessState(); }
  void TearDown() override { ResetProcessState(); }

  // Copies the raw bytes of all kAlarmCount points so that a later comparison proves an import
  // wrote nothing at all, not just nothing visible through the accessors.
  static std::array<uint8_t, kAlarmCount * kAlarmSize> Points() {
    std::array<uint8_t, kAlarmCount * kAlarmSize> bytes;
    std::memcpy(bytes.data(), alm, bytes.size());
    return bytes;
  }
  // Every expected message begins "in.csv:" because of this name, and the PLC type is read from
  // gen at each call, so a test that calls gen.SetPlcType imports under the new type.
  static ImportResult Import(const std::string& csv) {
    return ImportPointsCsv(csv, "in.csv", gen.PlcType());
  }
};

TEST_F(PointTableTest, ExportWritesTheEditorsTexts) {
  CreateData{kModiconExample};
  // Point 5 becomes a totalizer whose unit triple 5, 8, 3 is the one UnitsCells reads from "KILO
  // GALLONS PER MINUTE", the text expected in cell 13.
  alm[4].SetType(kPointTotalizer);
  alm[4].SetAnalogFlags(1);
  alm[4].SetUnitMultiplier(5);
  alm[4].SetUnitType(8);
  alm[4].SetUnitRate(3);
  // A comma and quotes in the name force the exporter to quote the cell and double the inner
  // quotes.
  alm[5].SetTag("A, \"QUOTED\" ONE");
  const std::string csv = ExportPointsCsv(gen.PlcType());
  std::vector<CsvRecord> records;
  std::string error;
  ASSERT_TRUE(ParseCsv(csv, &records, &error)) << error;
  // One header record plus one record per point 1 to 110, so record i holds point i and alm[i -
  // 1].
  ASSERT_EQ(records.size(), 111u);
  // The header is the first line and ends in CRLF.
  EXPECT_EQ(csv.substr(0, std::strlen(kHeader) + 2), std::string(kHeader) + "\r\n");
  for (const auto& r : records) EXPECT_EQ(r.cells.size(), kPointColumnCount);

  // Record 1 is point 1, which the example database makes INTERNAL; such a point exports empty
  // node and address cells.
  const auto& internal = records[1].cells;
  EXPECT_EQ(internal[0], "1");
  EXPECT_EQ(internal[3], "INTERNAL");
  EXPECT_EQ(internal[9], "") << "no node on an internal point";
  EXPECT_EQ(internal[10], "");

  // Record 5 is point 5, stored in alm[4].
  const auto& total = records[5].cells;
  EXPECT_EQ(total[3], "TOTALIZER");
  EXPECT_EQ(total[5], "") << "no DTMF tag on a totalizer";
  EXPECT_EQ(total[12], "XXXX.Y");
  EXPECT_EQ(total[13], "KILO GALLONS PER MINUTE");

  EXPECT_EQ(records[6].cells[1], "A, \"QUOTED\" ONE");
  EXPECT_NE(csv.find("\"A, \"\"QUOTED\"\" ONE\""), std::string::npos);
}

// Export followed by import changes no byte, for every database `kvr new` makes.
TEST_F(PointTableTest, ExportThenImportChangesNothing) {
  // The -1 entry stands for a cleared database rather than one made by CreateData.
  for (int kind : {int{kModiconBlank}, int{kModiconExample}, int{kSlc500Blank}, int{kSlc500Example},
                   int{kPlc5Blank}, int{kPlc5Example}, -1}) {
    SCOPED_TRACE(kind);
    ResetProcessState();
    if (kind >= 0) {
      CreateData{kind};
    } else {
      ClearDatabase();
    }
    // GetImage covers the whole database, so the check below also proves the import touches
    // nothing outside the points.
    const auto before = GetImage();
    const ImportResult r = Import(ExportPointsCsv(gen.PlcType()));
    EXPECT_TRUE(r.Ok()) << r.malformed << (r.refused.empty() ? "" : r.refused[0]);
    // A row whose cells equal the stored values is not counted as changed.
    EXPECT_EQ(r.changed, 0);
    EXPECT_EQ(GetImage(), before);
  }
}

TEST_F(PointTableTest, ImportAppliesRowsLikeTheEditor) {
  CreateData{kSlc500Example};
  alm[7].SetType(kPointDigital);
  // The header lists only some columns and in its own order. Columns it leaves out keep their
  // stored values, and bare LF line ends are accepted.
  const std::string csv = std::string("point,address,name,type,group\n") +
                          "8,b3:4/2,LEVEL SWITCH,DIGITAL,8\n"
                          "9,N7:12,,ANALOG,1\n";
  const ImportResult r = Import(csv);
  ASSERT_TRUE(r.Ok()) << r.malformed << (r.refused.empty() ? "" : r.refused[0]);
  EXPECT_EQ(r.changed, 2);
  // The lowercase "b3:4/2" is stored with the letter 'B', file 3, element 4 and bit 2.
  EXPECT_EQ(PlcAddressBytes(alm[7]).Letter(), 'B');
  EXPECT_EQ(AbAddress(alm[7]).File(), 3);
  EXPECT_EQ(PlcAddressBytes(alm[7]).Element(), 4);
  EXPECT_EQ(AbAddress(alm[7]).Bit(), 2);
  // The name is stored padded with spaces to 16 characters.
  EXPECT_EQ(alm[7].TagText(), "LEVEL SWITCH    ");
  // Group 8 is stored as bit 7 of the mask.
  EXPECT_EQ(alm[7].GroupMask(), 0x80);
  EXPECT_EQ(alm[8].Type(), kPointAnalog);
  EXPECT_EQ(PlcAddressBytes(alm[8]).Letter(), 'N');
  EXPECT_EQ(AbAddress(alm[8]).File(), 7);
  EXPECT_EQ(PlcAddressBytes(alm[8]).Element(), 12);
}

// The calibration columns: exported as the calibration dialog shows them; an imported change
// runs the dialog's checks with their messages and is stored as its OK and the editor's OK store
// it.
TEST_F(PointTableTest, CalibrationColumns) {
  CreateData{kModiconExample};
  // Index 4 is point 5. Cells 14 onward are the calibration as the dialog shows it.
  const std::vector<std::string> row = ExportPointRow(4, gen.PlcType());
  EXPECT_EQ(
      std::vector<std::string>(row.begin() + 14, row.end()),
      (std::vector<std::string>{"0", "4095", "no", "+000.0", "+999.9", "+250.0", "+750.0", "10%"}));
  // Point 3 (index 2) is digital, so its calibration cells export empty.
  EXPECT_EQ(ExportPointRow(2, gen.PlcType())[14], "") << "a digital point has none";

  const std::string header = "point,decimal_max,low_setpoint,high_setpoint,hysteresis\n";
  // Point 5 is the analog point exported above. The row changes only the span top and the
  // setpoints, and it keeps 10% hysteresis.
  ImportResult r = Import(header + "5,+500.0,+100.0,+400.0,10%\n");
  ASSERT_TRUE(r.Ok()) << r.malformed << (r.refused.empty() ? "" : r.refused[0]);
  EXPECT_EQ(r.changed, 1);
  EXPECT_EQ(ExportPointRow(4, gen.PlcType())[18], "+500.0");
  EXPECT_EQ(ExportPointRow(4, gen.PlcType())[19], "+100.0");
  // The resets stored for 10 % read back as 10 %.
  EXPECT_EQ(ExportPointRow(4, gen.PlcType())[21], "10%");
  // A fresh export of the new values imports as zero changes, so the stored calibration and its
  // text agree.
  EXPECT_EQ(Import(ExportPointsCsv(gen.PlcType())).changed, 0) << "the export reads back";

  const auto before = Points();
  // Row 5's 8% is a valid step, but its binary minimum exceeds its maximum. Row 6 has 9%, which is
  // not a step. Both rows are reported, not only the first.
  r = Import("point,binary_min,binary_max,hysteresis\n5,5000,100,8%\n6,0,4095,9%\n");
  ASSERT_EQ(r.refused.size(), 2u);
  EXPECT_EQ(r.refused[0],
            "in.csv:2: Point 5: The Binary Minimum cannot be more than the Binary Maximum.");
  EXPECT_EQ(r.refused[1].rfind("in.csv:3: Point 6: hysteresis must be one of 1%, 2%", 0), 0u);
  // Row 5's valid hysteresis is not stored either: any refused row leaves every point as it was.
  EXPECT_EQ(Points(), before);
}

// Every refused row is reported with its line and the editor's message; nothing changes.
TEST_F(PointTableTest, RefusedRowsAreAllReportedAndNothingChanges) {
  CreateData{kModiconExample};
  alm[2].SetType(kPointDigital);
  alm[3].SetType(kPointAnalog);
  const std::string csv = std::string("point,address,node,enabled,setpoint\r\n") +
                          "3,00005,1,yes,\r\n"     // fine
                          "4,00001,1,yes,\r\n"     // a coil on an analog point
                          "5,00009,300,yes,\r\n"   // node too large
                          "6,00009,1,maybe,\r\n"   // not yes/no
                          "7,00009,1,yes,50\r\n";  // a setpoint on a digital point
  // These types are set after the CSV text is written but before the snapshot, so points 5 to 7
  // are digital for the checks and for the comparison.
  alm[4].SetType(kPointDigital);
  alm[5].SetType(kPointDigital);
  alm[6].SetType(kPointDigital);
  const auto prepared = Points();
  const ImportResult r = Import(csv);
  EXPECT_TRUE(r.malformed.empty());
  ASSERT_EQ(r.refused.size(), 4u);
  EXPECT_EQ(r.refused[0], "in.csv:3: Point 4: Incorrect register type for an Analog input.");
  EXPECT_EQ(r.refused[1], "in.csv:4: Point 5: The PLC Address is too large - The maximum is 255.");
  EXPECT_EQ(r.refused[2], "in.csv:5: Point 6: enabled must be yes or no");
  EXPECT_EQ(r.refused[3],
            "in.csv:6: Point 7: setpoint does not apply to a DIGITAL point; leave it empty");
  EXPECT_EQ(Points(), prepared);
}

// A choice cell that names no choice is refused with every choice it takes.
TEST_F(PointTableTest, RefusedChoicesListWhatTheCellTakes) {
  CreateData{kModiconExample};
  // Point 11 is made a totalizer so that its decimals cell applies and is checked against the
  // choices.
  alm[10].SetType(kPointTotalizer);
  const auto before = Points();
  const struct {
    const char* csv;
    const char* refusal;
  } cases[] = {
      {"point,type\n3,PUMP\n",
       "in.csv:2: Point 3: type must be DIGITAL, ANALOG, TOTALIZER or COMM WATCH"},
      {"point,decimals\n11,XX.Y\n",
       "in.csv:2: Point 11: decimals must be one of XXXXX., XXXX.Y, XXX.YY, XX.YYY, X.YYYY"},
      {"point,hysteresis\n5,3%\n",
       "in.csv:2: Point 5: hysteresis must be one of 1%, 2%, 4%, 5%, 8%, 10%, 12%, 15%, 20%, 25%"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.csv);
    const ImportResult r = Import(c.csv);
    EXPECT_TRUE(r.malformed.empty()) << r.malformed;
    // Each bad cell yields exactly one refusal, listing every accepted choice in order.
    EXPECT_EQ(r.refused, std::vector<std::string>{c.refusal});
  }
  EXPECT_EQ(Points(), before);
}

// A malformed sheet yields a single message, the first problem found, and no point changes.
TEST_F(PointTableTest, MalformedSheetsGiveOneLineNamingIt) {
  CreateData{kModiconExample};
  const auto before = Points();
  const struct {
    const char* csv;
    const char* error;
  } cases[] = {
      {"point,name\n3,\"open\n", "in.csv:2: a quoted cell is never closed"},
      {"point,name\n3,a\"b\n", "in.csv:2: a quote inside an unquoted cell"},
      {"point,name\n3,\"a\"b\n", "in.csv:2: text after a closing quote"},
      {"point,colour\n", "in.csv:1: unknown column \"colour\""},
      {"point,name,name\n", "in.csv:1: column \"name\" appears twice"},
      {"name\nX\n", "in.csv:1: the point column is missing"},
      {"point,name\n111,X\n", "in.csv:2: point \"111\" is not a point number 1 to 110"},
      {"point,name\n0,X\n", "in.csv:2: point \"0\" is not a point number 1 to 110"},
      {"point,name\n3,X\n\n3,Y\n", "in.csv:4: point 3 is given twice (first on line 2)"},
      {"point,name\n3\n", "in.csv:2: expected 2 cells, found 1"},
      {"", "in.csv:1: no header row"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.csv);
    const ImportResult r = Import(c.csv);
    EXPECT_EQ(r.malformed, c.error);
    EXPECT_EQ(Points(), before);
  }
}

TEST_F(PointTableTest, QuotedCellsMayHoldCommasQuotesAndLineBreaks) {
  std::vector<CsvRecord> records;
  std::string error;
  // The leading UTF-8 byte-order mark is skipped, CRLF and LF both end records, a doubled quote
  // reads as one quote, and a line break inside quotes stays in the cell.
  ASSERT_TRUE(
      ParseCsv("\xEF\xBB\xBF"
               "a,\"b,c\",\"d\"\"e\"\r\n\"f\ng\",h\n",
               &records, &error));
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].cells, (std::vector<std::string>{"a", "b,c", "d\"e"}));
  EXPECT_EQ(records[1].cells, (std::vector<std::string>{"f\ng", "h"}));
  EXPECT_EQ(records[1].line, 2);
}

TEST_F(PointTableTest, UnitsCells) {
  const struct {
    const char* text;
    bool ok;
    SpokenUnits units;
  } cases[] = {
      {"KILO GALLONS PER MINUTE", true, {5, 8, 3}},
      {"kilo gallons per minute", true, {5, 8, 3}},
      {"NONE", true, {0, 0, 0}},
      {"", true, {0, 0, 0}},
      {"CUBIC FEET", true, {0, 3, 0}},
      {"MILLI KPA PER SECOND", true, {3, 13, 4}},
      {"PER HOUR", true, {0, 0, 2}},
      {"GALLONS KILO", false, {}},
      {"FURLONGS", false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Starting from 9, 9, 9 shows that a successful parse sets all three parts, with each part the
    // text leaves out set to 0. "PER HOUR", for example, gives 0, 0, 2.
    SpokenUnits u{9, 9, 9};
    EXPECT_EQ(ParseUnitsCell(c.text, &u), c.ok);
    if (c.ok) {
      EXPECT_EQ(u, c.units);
      // Each accepted triple must also survive a round trip through UnitsCell and ParseUnitsCell.
      EXPECT_EQ(ParseUnitsCell(UnitsCell(u), &u), true);
      EXPECT_EQ(u, c.units) << "the cell reads back";
    }
  }
}

// A cell longer than its editor field holds is refused with the column and the limit, never
// read in part (the editor's edits take no more characters than these).
TEST_F(PointTableTest, OverLongCellsAreRefusedNotCut) {
  const struct {
    int database;
    const char* csv;
    const char* refusal;
  } cases[] = {
      {kModiconExample, "point,setpoint\n8,100000\n",
       "in.csv:2: Point 8: setpoint \"100000\" is longer than the 5 characters its field holds"},
      {kModiconExample, "point,setpoint\n8,000100\n",
       "in.csv:2: Point 8: setpoint \"000100\" is longer than the 5 characters its field holds"},
      {kModiconExample, "point,setpoint\n8,10000x\n",
       "in.csv:2: Point 8: setpoint \"10000x\" is longer than the 5 characters its field holds"},
      {kPlc5Example, "point,address\n3,B9999:65535/150\n",
       "in.csv:2: Point 3: address \"B9999:65535/150\" is longer than the 14 characters its field "
       "holds"},
      {kModiconExample, "point,node\n3,0000000000000255\n",
       "in.csv:2: Point 3: node \"0000000000000255\" is longer than the 14 characters its field "
       "holds"},
      {kModiconExample, "point,binary_max\n5,00000065535\n",
       "in.csv:2: Point 5: binary_max \"00000065535\" is longer than the 10 characters its field "
       "holds"},
      {kModiconExample, "point,low_setpoint\n5,0000000250.5\n",
       "in.csv:2: Point 5: low_setpoint \"0000000250.5\" is longer than the 10 characters its "
       "field holds"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.csv);
    ResetProcessState();
    CreateData{c.database};
    // Point 8 is made a comm watch with its type defaults so that its setpoint cell applies and
    // only the length can refuse it.
    alm[2].SetType(kPointDigital);
    alm[7].SetType(kPointCommWatch);
    ApplyTypeDefaults(alm[7], kPointCommWatch, gen.PlcType());
    const auto before = Points();
    const ImportResult r = Import(c.csv);
    ASSERT_EQ(r.refused.size(), 1u) << r.malformed;
    EXPECT_EQ(r.refused[0], c.refusal);
    EXPECT_EQ(Points(), before);
  }
}

// Control characters would split the list's row or cut the stored text: refused in any cell.
TEST_F(PointTableTest, ControlCharactersAreRefused) {
  CreateData{kModiconExample};
  const auto before = Points();
  const struct {
    std::string csv;
    const char* refusal;
  } cases[] = {
      {"point,name\n3,\"TANK\r\nLOW\"\n",
       "in.csv:2: Point 3: name holds a control character (0x0D); remove it"},
      {std::string("point,name\n3,TANK\0LOW\n", 22),
       "in.csv:2: Point 3: name holds a control character (0x00); remove it"},
      {"point,name\n3,TANK\x01\n",
       "in.csv:2: Point 3: name holds a control character (0x01); remove it"},
      {"point,name\n3,TANK\x7F\n",
       "in.csv:2: Point 3: name holds a control character (0x7F); remove it"},
      {"point,dtmf_tag\n3,12\t3\n",
       "in.csv:2: Point 3: dtmf_tag holds a control character (0x09); remove it"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refusal);
    const ImportResult r = Import(c.csv);
    ASSERT_EQ(r.refused.size(), 1u) << r.malformed;
    EXPECT_EQ(r.refused[0], c.refusal);
    EXPECT_EQ(Points(), before);
  }
}

// A Modicon Slave's node and register are read-only in the editor: the import refuses a change
// and takes them unchanged, and the exported sheet reads back without a change.
TEST_F(PointTableTest, ModiconSlaveNodeAndRegisterAreReadOnly) {
  CreateData{kModiconExample};
  // The example is built under its own PLC type and then switched to Modicon Slave, so node and
  // address are exported as that type shows them.
  gen.SetPlcType(kModiconSlave);
  const std::vector<std::string> row = ExportPointRow(4, kModiconSlave);
  const std::string node = row[9];
  const std::string address = row[10];
  const auto before = Points();
  ImportResult r = Import(ExportPointsCsv(kModiconSlave));
  EXPECT_TRUE(r.Ok()) << r.malformed << (r.refused.empty() ? "" : r.refused[0]);
  EXPECT_EQ(r.changed, 0);

  // Only a value that differs from the exported one is refused, and the message quotes the value
  // to keep.
  r = Import("point,node\n5,9\n");
  ASSERT_EQ(r.refused.size(), 1u);
  EXPECT_EQ(
      r.refused[0],
      "in.csv:2: Point 5: node cannot be changed on a Modicon Slave; leave it as \"" + node + "\"");
  r = Import("point,address\n5,40000\n");
  ASSERT_EQ(r.refused.size(), 1u);
  EXPECT_EQ(r.refused[0],
            "in.csv:2: Point 5: address cannot be changed on a Modicon Slave; leave it as \"" +
                address + "\"");
  EXPECT_EQ(Points(), before);

  // Giving the exported node and address back unchanged lets the rest of the row, here a rename,
  // be stored.
  r = Import("point,node,address,name\n5," + node + "," + address + ",RENAMED\n");
  ASSERT_TRUE(r.Ok()) << r.malformed << (r.refused.empty() ? "" : r.refused[0]);
  EXPECT_EQ(r.changed, 1);
  EXPECT_EQ(ExportPointRow(4, kModiconSlave)[10], address);
}

// With a damaged PLC type no address can be read: any row is refused in one line, and nothing
// changes.
TEST_F(PointTableTest, DamagedPlcTypeRefusesEveryRow) {
  for (int plcType : {3, 5, 0xC3}) {
    SCOPED_TRACE(plcType);
    ResetProcessState();
    CreateData{kModiconExample};
    // The test expects each of these type bytes to be treated as damaged.
    gen.SetPlcType(static_cast<uint8_t>(plcType));
    const auto before = Points();
    const ImportResult r = Import("point,address,name\n5,junk,RENAMED\n");
    // The problem is reported as a malformed sheet on the first data row, not as a refusal of that
    // row.
    EXPECT_EQ(r.malformed,
              "in.csv:2: the database's PLC type is damaged; repair it in General > PLC Comms "
              "before importing points");
    EXPECT_EQ(r.changed, 0);
    EXPECT_EQ(Points(), before);
  }
}

TEST_F(PointTableTest, RefusalsNameThePointTypeWithItsArticle) {
  CreateData{kModiconExample};
  // Empty cells are not checked for applicability: row 2's empty setpoint and row 3's empty
  // alarm_when pass. Only the filled cells are refused.
  const ImportResult r = Import("point,setpoint,alarm_when\n1,,one\n5,7,\n");
  ASSERT_EQ(r.refused.size(), 2u);
  EXPECT_EQ(r.refused[0],
            "in.csv:2: Point 1: alarm_when does not apply to an INTERNAL point; leave it empty");
  EXPECT_EQ(r.refused[1],
            "in.csv:3: Point 5: setpoint does not apply to an ANALOG point; leave it empty");
}

// Counts per unit are stored in 24 bits: a calibration of 2^23 counts per unit or more is
// refused rather than stored wrapped.
TEST_F(PointTableTest, CountsPerUnitBeyondTwentyFourBitsAreRefused) {
  CreateData{kModiconExample};
  const auto before = Points();
  const std::string header =
      "point,binary_min,binary_max,decimal_min,decimal_max,low_setpoint,high_setpoint\n";
  // Over 0.100, the ratio 65535 * 65536 / 100 is about 42.9 million, far above 2^23 = 8388608.
  ImportResult r = Import(header + "5,0,65535,+0.000,+0.100,+0.025,+0.075\n");
  ASSERT_EQ(r.refused.size(), 1u) << r.malformed;
  EXPECT_EQ(r.refused[0],
            "in.csv:2: Point 5: The Binary to Decimal ratio out of range.  Increase the Decimal "
            "span.");
  // Over 0.511 the ratio is 65535 * 65536 / 511 = 8404895, still above 8388608, so the row is
  // refused and nothing is stored.
  r = Import(header + "5,0,65535,+0.000,+0.511,+0.100,+0.400\n");
  ASSERT_EQ(r.refused.size(), 1u) << r.malformed;
  EXPECT_EQ(Points(), before);
  // 65535 counts over 0.512 is 8388480 per unit in 16.16: the largest span that fits.
  r = Import(header + "5,0,65535,+0.000,+0.512,+0.100,+0.400\n");
  ASSERT_TRUE(r.Ok()) << r.malformed << (r.refused.empty() ? "" : r.refused[0]);
  // Over 0.512 the ratio is 4294901760 / 512 = 8388480, just below 2^23, so it is stored exactly.
  EXPECT_EQ(alm[4].CountPerDec(), int64_t{65535} * 65536 / 512);
}

// Every hysteresis entry stored from a calibration reads back as itself, for a spread of spans,
// signed and unsigned; and repeated edits of one setpoint keep the reset distance.
TEST_F(PointTableTest, HysteresisReadsBackAsStored) {
  const struct {
    const char* binaryMin;
    const char* binaryMax;
    const char* isSigned;
  } spans[] = {{"0", "4095", "no"},   {"0", "1000", "no"},        {"0", "65535", "no"},
               {"819", "4095", "no"}, {"-32768", "32767", "yes"}, {"-2048", "2047", "yes"},
               {"0", "250", "no"}};
  for (const auto& span : spans) {
    // Every span is combined with every hysteresis step, on a fresh database each time, so no
    // earlier import shifts the stored setpoints.
    for (const HysteresisStep& step : kHysteresis) {
      SCOPED_TRACE(std::string(span.binaryMin) + ".." + span.binaryMax + " " + step.text);
      ResetProcessState();
      CreateData{kModiconExample};
      const ImportResult r = Import(
          std::string("point,binary_min,binary_max,signed,decimal_min,decimal_max,low_setpoint,"
                      "high_setpoint,hysteresis\n5,") +
          span.binaryMin + "," + span.binaryMax + "," + span.isSigned +
          ",+000.0,+100.0,+025.0,+075.0," + step.text + "\n");
      ASSERT_TRUE(r.Ok()) << r.malformed << (r.refused.empty() ? "" : r.refused[0]);
      EXPECT_EQ(ExportPointRow(4, gen.PlcType())[21], step.text);
      // The stored step index must equal the step's position in kHysteresis.
      EXPECT_EQ(LoadAnalog(alm[4]).hystIndex, static_cast<int>(&step - kHysteresis));
    }
  }

  ResetProcessState();
  CreateData{kModiconExample};
  ASSERT_TRUE(Import("point,hysteresis\n5,12%\n").Ok());
  // The example's point 5 spans 0 to 4095 counts, so 12% gives a reset 4095 * 12 / 100 = 491
  // counts from the low setpoint.
  const int distance = alm[4].LowResetBinary() - alm[4].LowSetBinary();
  EXPECT_EQ(distance, 4095 * 12 / 100);
  for (const char* low : {"+200.0", "+150.0", "+100.0"}) {
    SCOPED_TRACE(low);
    // Moving only the low setpoint must carry the reset along with it, keeping the 491-count
    // distance and the 12% text.
    ASSERT_TRUE(Import(std::string("point,low_setpoint\n5,") + low + "\n").Ok());
    EXPECT_EQ(alm[4].LowResetBinary() - alm[4].LowSetBinary(), distance);
    EXPECT_EQ(ExportPointRow(4, gen.PlcType())[21], "12%");
  }
}

// A sheet is read row by row: what makes the rest moot (a point given twice, a second header,
// a cell or a row beyond any real sheet) ends the reading with one line.
TEST_F(PointTableTest, ReadingStopsAtTheFirstMalformedRow) {
  CreateData{kModiconExample};
  const auto before = Points();
  const struct {
    std::string csv;
    const char* error;
  } cases[] = {
      {"point,name\n3,X\npoint,name\n", "in.csv:3: point \"point\" is not a point number 1 to 110"},
      {"point,name\n3,\"" + std::string(kMaxCsvCellChars + 1, 'A') + "\"\n",
       "in.csv:2: a cell longer than 4096 characters"},
      {"point,name\n3," + std::string(kMaxCsvCellChars + 1, '\0') + "\n",
       "in.csv:2: a cell longer than 4096 characters"},
      {"point,name\n3," + std::string(kMaxCsvCells, ',') + "\n",
       "in.csv:2: more than 64 cells in a row"},
      {"point,name\n3,\"" + std::string(100000, '\n'),
       "in.csv:2: a cell longer than 4096 characters"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    const ImportResult r = Import(c.csv);
    EXPECT_EQ(r.malformed, c.error);
    // Reading stops at the malformed row, so no row reaches the editor's checks.
    EXPECT_TRUE(r.refused.empty());
    EXPECT_EQ(Points(), before);
  }
}

}  // namespace
}  // namespace kvr
