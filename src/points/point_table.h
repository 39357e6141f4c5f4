// The 110 points as a spreadsheet (RFC 4180 CSV): one row per point, each cell the text its
// editor shows. Importing a sheet applies each row as if an operator typed it into the point's
// editor and pressed OK, with the editor's own checks and messages, and changes nothing unless
// every row passes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "points/spoken_units.h"

namespace kvr {

// The header row, in order.
inline constexpr std::size_t kPointColumnCount = 22;
extern const char* const kPointColumns[kPointColumnCount];

// Whether column `column` means something for point `index` (0..109) of type `type`; the
// export leaves the other cells empty and the import refuses them filled.
bool PointColumnApplies(std::size_t column, std::size_t index, uint8_t type);

// The cells of point `index` (0..109) of `alm` under PLC type `plcType`.
std::vector<std::string> ExportPointRow(std::size_t index, int plcType);
// The whole sheet: the header and 110 rows, CRLF line ends.
std::string ExportPointsCsv(int plcType);

// One CSV record and the line it starts on.
struct CsvRecord {
  int line = 0;
  std::vector<std::string> cells;
};
// Splits RFC 4180 text into records (blank lines skipped, a leading UTF-8 byte-order mark
// ignored). On malformed text returns false with `*error` naming the line.
bool ParseCsv(std::string_view text, std::vector<CsvRecord>* records, std::string* error);
// One cell as CSV writes it: quoted when it holds a comma, quote, CR or LF.
std::string CsvCell(std::string_view text);

struct ImportResult {
  // A malformed sheet (bad quoting, unknown or repeated column, no `point` column, a point
  // outside 1..110 or given twice): one line, "NAME:LINE: reason"; nothing else is checked.
  std::string malformed;
  // Every refused row, "NAME:LINE: Point N: message", in sheet order.
  std::vector<std::string> refused;
  int changed = 0;  // points whose bytes the import changed
  bool Ok() const { return malformed.empty() && refused.empty(); }
};

// Applies the sheet `text` (named `name` in messages) to `alm` under `plcType`. Every row is
// checked first; `alm` changes only when all pass. A row whose cells all equal what the export
// writes for the stored point leaves that point's bytes exactly as they are.
ImportResult ImportPointsCsv(std::string_view text, std::string_view name, int plcType);

// Spoken units as one cell: the chooser's words without "UNITS: " ("KILO GALLONS PER MINUTE"),
// "NONE" when the point says nothing; and back (words in any case; false when unknown).
std::string UnitsCell(const SpokenUnits& units);
bool ParseUnitsCell(std::string_view text, SpokenUnits* units);

}  // namespace kvr
