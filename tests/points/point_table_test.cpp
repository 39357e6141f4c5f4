// The points as a spreadsheet: export, the CSV reader, and import with the editor's checks.
#include "points/point_table.h"

#include <gtest/gtest.h>

#include <cstring>

#include "database/database.h"
#include "database/examples.h"

namespace kvr {
namespace {

constexpr const char* kHeader =
    "point,name,enabled,type,group,dtmf_tag,alarm_state,alarm_when,remote_control,node,address,"
    "setpoint,decimals,units,binary_min,binary_max,signed,decimal_min,decimal_max,low_setpoint,"
    "high_setpoint,hysteresis";

class PointTableTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetProcessState(); }
  void TearDown() override { ResetProcessState(); }

  static std::array<uint8_t, kAlarmCount * kAlarmSize> Points() {
    std::array<uint8_t, kAlarmCount * kAlarmSize> bytes;
    std::memcpy(bytes.data(), alm, bytes.size());
    return bytes;
  }
  static ImportResult Import(const std::string& csv) {
    return ImportPointsCsv(csv, "in.csv", gen.PlcType());
  }
};

TEST_F(PointTableTest, ExportWritesTheEditorsTexts) {
  CreateData{kModiconExample};
  alm[4].SetType(kPointTotalizer);
  alm[4].SetAnalogFlags(1);
  alm[4].SetUnitMultiplier(5);
  alm[4].SetUnitType(8);
  alm[4].SetUnitRate(3);
  alm[5].SetTag("A, \"QUOTED\" ONE");
  const std::string csv = ExportPointsCsv(gen.PlcType());
  std::vector<CsvRecord> records;
  std::string error;
  ASSERT_TRUE(ParseCsv(csv, &records, &error)) << error;
  ASSERT_EQ(records.size(), 111u);
  EXPECT_EQ(csv.substr(0, std::strlen(kHeader) + 2), std::string(kHeader) + "\r\n");
  for (const auto& r : records) EXPECT_EQ(r.cells.size(), kPointColumnCount);

  const auto& internal = records[1].cells;
  EXPECT_EQ(internal[0], "1");
  EXPECT_EQ(internal[3], "INTERNAL");
  EXPECT_EQ(internal[9], "") << "no node on an internal point";
  EXPECT_EQ(internal[10], "");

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
  for (int kind : {int{kModiconBlank}, int{kModiconExample}, int{kSlc500Blank}, int{kSlc500Example},
                   int{kPlc5Blank}, int{kPlc5Example}, -1}) {
    SCOPED_TRACE(kind);
    ResetProcessState();
    if (kind >= 0) {
      CreateData{kind};
    } else {
      ClearDatabase();
    }
    const auto before = GetImage();
    const ImportResult r = Import(ExportPointsCsv(gen.PlcType()));
    EXPECT_TRUE(r.Ok()) << r.malformed << (r.refused.empty() ? "" : r.refused[0]);
    EXPECT_EQ(r.changed, 0);
    EXPECT_EQ(GetImage(), before);
  }
}

TEST_F(PointTableTest, ImportAppliesRowsLikeTheEditor) {
  CreateData{kSlc500Example};
  alm[7].SetType(kPointDigital);
  const std::string csv = std::string("point,address,name,type,group\n") +
                          "8,b3:4/2,LEVEL SWITCH,DIGITAL,8\n"
                          "9,N7:12,,ANALOG,1\n";
  const ImportResult r = Import(csv);
  ASSERT_TRUE(r.Ok()) << r.malformed << (r.refused.empty() ? "" : r.refused[0]);
  EXPECT_EQ(r.changed, 2);
  EXPECT_EQ(alm[7].PlcFileType(), 'B');
  EXPECT_EQ(alm[7].PlcFile(), 3);
  EXPECT_EQ(alm[7].PlcElement(), 4);
  EXPECT_EQ(alm[7].PlcBit(), 2);
  EXPECT_EQ(alm[7].TagText(), "LEVEL SWITCH    ");
  EXPECT_EQ(alm[7].GroupMask(), 0x80);
  EXPECT_EQ(alm[8].Type(), kPointAnalog);
  EXPECT_EQ(alm[8].PlcFileType(), 'N');
  EXPECT_EQ(alm[8].PlcFile(), 7);
  EXPECT_EQ(alm[8].PlcElement(), 12);
}

// The calibration columns: exported as the calibration dialog shows them; an imported change
// runs the dialog's checks with their messages and is stored as its OK and the editor's OK store
// it.
TEST_F(PointTableTest, CalibrationColumns) {
  CreateData{kModiconExample};
  const std::vector<std::string> row = ExportPointRow(4, gen.PlcType());
  EXPECT_EQ(
      std::vector<std::string>(row.begin() + 14, row.end()),
      (std::vector<std::string>{"0", "4095", "no", "+000.0", "+999.9", "+250.0", "+750.0", "8%"}));
  EXPECT_EQ(ExportPointRow(2, gen.PlcType())[14], "") << "a digital point has none";

  const std::string header = "point,decimal_max,low_setpoint,high_setpoint,hysteresis\n";
  ImportResult r = Import(header + "5,+500.0,+100.0,+400.0,10%\n");
  ASSERT_TRUE(r.Ok()) << r.malformed << (r.refused.empty() ? "" : r.refused[0]);
  EXPECT_EQ(r.changed, 1);
  EXPECT_EQ(ExportPointRow(4, gen.PlcType())[18], "+500.0");
  EXPECT_EQ(ExportPointRow(4, gen.PlcType())[19], "+100.0");
  // The resets stored for 10 % read back as the nearest entry below, as in the editor.
  EXPECT_EQ(ExportPointRow(4, gen.PlcType())[21], "8%");
  EXPECT_EQ(Import(ExportPointsCsv(gen.PlcType())).changed, 0) << "the export reads back";

  const auto before = Points();
  r = Import("point,binary_min,binary_max,hysteresis\n5,5000,100,8%\n6,0,4095,9%\n");
  ASSERT_EQ(r.refused.size(), 2u);
  EXPECT_EQ(r.refused[0],
            "in.csv:2: Point 5: The Binary Minimum cannot be more than the Binary Maximum.");
  EXPECT_EQ(r.refused[1].rfind("in.csv:3: Point 6: hysteresis must be one of 1%, 2%", 0), 0u);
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
    SpokenUnits u{9, 9, 9};
    EXPECT_EQ(ParseUnitsCell(c.text, &u), c.ok);
    if (c.ok) {
      EXPECT_EQ(u, c.units);
      EXPECT_EQ(ParseUnitsCell(UnitsCell(u), &u), true);
      EXPECT_EQ(u, c.units) << "the cell reads back";
    }
  }
}

}  // namespace
}  // namespace kvr
