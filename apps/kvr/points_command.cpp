// `kvr points list|export|import`: the 110 points of a database as the points list shows them,
// and as a CSV spreadsheet and back.
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "command.h"
#include "database/database.h"
#include "points/point_table.h"
#include "points/points_list.h"

namespace {

// The points list window's rows as text, under its title line.
void List(const std::string& file) {
  // Loads through LoadDatabase, so a bad extension or a failed load ends with status 1 before any
  // line is printed.
  kvr::cli::LoadDatabase(file);
  const int plcType = kvr::gen.PlcType();
  std::cout << kvr::PointsTitle(plcType) << '\n';
  // One row per point from alm[0] up to kAlarmCount; PointRowText is given the zero-based index.
  for (std::size_t i = 0; i < kvr::kAlarmCount; ++i)
    std::cout << kvr::PointRowText(kvr::alm[i], i, plcType) << '\n';
  kvr::cli::FlushStdout();
}

void Export(const std::string& file, const std::string& out) {
  // The CSV is built in full and then handed to WriteOutput, which refuses an output naming the
  // database just read.
  kvr::cli::LoadDatabase(file);
  kvr::cli::WriteOutput(kvr::ExportPointsCsv(kvr::gen.PlcType()), out);
}

void Import(const std::string& file, const std::string& in) {
  kvr::cli::LoadDatabase(file);
  // The sheet is read row by row from the file, so its size costs no memory.
  std::ifstream stream = kvr::cli::OpenInput(in, "is a folder, not a CSV sheet");

  kvr::ImportResult result;
  try {
    // The sheet's name is passed along so that refused rows can be reported by file and line.
    result = kvr::ImportPointsCsv(stream, in, kvr::gen.PlcType());
  } catch (const std::ios_base::failure&) {
    // The file buffer reports a read error (a device, a folder by another path) by throwing.
    kvr::cli::Fail(in, "cannot read the file");
  }
  // A malformed sheet is reported as it stands and ends with status 1 before the refusals are
  // looked at; nothing is saved.
  if (!result.malformed.empty()) {
    std::cerr << "kvr: " << result.malformed << std::endl;
    throw CLI::RuntimeError(1);
  }
  // A single refused row rejects the whole sheet: FailRefused throws, so the save below is never
  // reached.
  if (!result.refused.empty()) kvr::cli::FailRefused(file, result.refused, "row was", "rows were");
  // Saves only when a point changed, so a sheet equal to the export leaves the file untouched and
  // prints "0 points changed".
  if (result.changed > 0) kvr::cli::SaveDatabase(file);
  std::cout << result.changed << (result.changed == 1 ? " point" : " points") << " changed"
            << std::endl;
}

void AddPoints(CLI::App& app) {
  auto* points = app.add_subcommand(
      "points",
      "The alarm points: the points list, and CSV export and import.\n\n"
      "The 110 alarm points of a database: the points list as text, and a spreadsheet (CSV) "
      "for a site's point list, exported and imported with the editors' checks.");
  // `kvr points` alone is a parse error; one of list, export or import must follow.
  points->require_subcommand(1);

  auto* list = points->add_subcommand(
      "list",
      "Print the points list.\n\n"
      "Print the points list as the programmer's POINT SUMMARY window shows it: the "
      "title line, then one row per point (number, on/off, name, group, type, node, "
      "address, settings).");
  auto listFile = std::make_shared<std::string>();
  list->add_option("FILE", *listFile, "the .dat file")->required();
  list->callback([listFile] { List(*listFile); });

  auto* exp = points->add_subcommand(
      "export",
      "Write the points as CSV.\n\n"
      "Write the points of FILE.dat as CSV: a header row, then one row per point 1..110, each\n"
      "cell the text the point's editor shows.");
  exp->footer(
      "Columns: point,name,enabled,type,group,dtmf_tag,alarm_state,alarm_when,remote_control,\n"
      "node,address,setpoint,decimals,units,binary_min,binary_max,signed,decimal_min,\n"
      "decimal_max,low_setpoint,high_setpoint,hysteresis\n"
      "  type            DIGITAL, ANALOG, TOTALIZER, COMM WATCH, INTERNAL (points 1, 2), UNUSED\n"
      "  enabled, remote_control  yes / no      alarm_state  momentary / latched\n"
      "  alarm_when      zero / one             group        1..8\n"
      "  address         as the editor shows it (00017, B3:12/5, N7:40, I:12.0/17)\n"
      "  setpoint        comm watch points      decimals     totalizers (XXXXX. .. X.YYYY)\n"
      "  units           analog and totalizer points, the spoken words\n"
      "                  (KILO GALLONS PER MINUTE, or NONE)\n"
      "  binary_min .. hysteresis  analog points: the calibration as its dialog shows it\n"
      "                  (signed yes / no, values like +250.0, hysteresis like 10%)\n"
      "Cells that do not apply to a point's type are empty.");
  auto expFile = std::make_shared<std::string>();
  auto expOut = std::make_shared<std::string>();
  exp->add_option("FILE", *expFile, "the .dat file")->required();
  // Left unset, the output name stays empty, which WriteOutput takes as standard output.
  exp->add_option("-o,--output", *expOut, "write the CSV here instead of to standard output");
  exp->callback([expFile, expOut] { Export(*expFile, *expOut); });

  auto* imp = points->add_subcommand(
      "import",
      "Apply a CSV sheet to FILE.dat as if each row were typed into that point's editor and\n"
      "confirmed with OK.");
  imp->footer(
      "The header row names the columns (as export writes them); only `point` is required, and\n"
      "a column left out keeps what the point holds. A new type first gives the point that\n"
      "type's defaults, as the editor's type change does; then every check of the editor runs\n"
      "in its order, with its message; changed calibration cells run the calibration dialog's\n"
      "checks and are stored as its OK stores them. Rows equal to what export writes change\n"
      "nothing.\n"
      "Every refused row is reported as IN.csv:LINE: Point N: message, and then nothing is\n"
      "written. On success the file is saved as File > Save does, and the number of changed\n"
      "points is printed. Exit status 1 on any refusal or error.");
  auto impFile = std::make_shared<std::string>();
  auto impIn = std::make_shared<std::string>();
  imp->add_option("FILE", *impFile, "the .dat file to change")->required();
  imp->add_option("IN", *impIn, "the CSV sheet")->required();
  imp->callback([impFile, impIn] { Import(*impFile, *impIn); });
}

// Order 21 places this command after `new` (10).
const kvr::cli::Command registerPoints(21, AddPoints);

}  // namespace
