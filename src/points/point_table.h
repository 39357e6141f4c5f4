// The 110 points as a spreadsheet (RFC 4180 CSV): one row per point, each cell the text its
// editor shows. Importing a sheet applies each row as if an operator typed it into the point's
// editor and pressed OK, with the editor's own checks and messages, and changes nothing unless
// every row passes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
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
// The most a sheet cell and a sheet row may hold: far beyond any real sheet, so a file that is no
// sheet (a binary file, /dev/zero, a quote never closed) is refused before it fills the memory.
inline constexpr std::size_t kMaxCsvCellChars = 4096;
inline constexpr std::size_t kMaxCsvCells = 64;

// Reads RFC 4180 records one at a time from a stream (blank lines skipped, a leading UTF-8
// byte-order mark ignored), so a sheet of any size is read in constant memory.
class CsvReader {
 public:
  explicit CsvReader(std::istream& in);
  // The next record: true with `*record` filled; false at the end of the text, or on malformed
  // text with `*error` set to "LINE: reason" (the caller clears `*error` first).
  bool Next(CsvRecord* record, std::string* error);

 private:
  static constexpr int kEnd = -1;
  int Get();
  int Peek();

  std::streambuf& in_;
  std::string pending_;  // bytes read while looking for the byte-order mark
  std::size_t pendingAt_ = 0;
  int line_ = 1;
};

// Splits RFC 4180 text into records with CsvReader. On malformed text returns false with
// `*error` naming the line.
bool ParseCsv(std::string_view text, std::vector<CsvRecord>* records, std::string* error);
// One cell as CSV writes it: quoted when it holds a comma, quote, CR or LF.
std::string CsvCell(std::string_view text);

struct ImportResult {
  // A malformed sheet (bad quoting, an over-long cell, unknown or repeated column, no `point`
  // column, a point outside 1..110 or given twice) or a database whose PLC type is damaged: one
  // line, "NAME:LINE: reason"; reading stops there and nothing else is reported.
  std::string malformed;
  // Every refused row, "NAME:LINE: Point N: message", in sheet order.
  std::vector<std::string> refused;
  int changed = 0;  // points whose bytes the import changed
  bool Ok() const { return malformed.empty() && refused.empty(); }
};

// Applies the sheet read from `in` (named `name` in messages) to `alm` under `plcType`, row by
// row, so its memory does not grow with the sheet. Every row is checked first; `alm` changes only
// when all pass. A row whose cells all equal what the export writes for the stored point leaves
// that point's bytes exactly as they are. A cell that differs from the export must fit the
// editor's field (the limits below) and hold no control characters.
ImportResult ImportPointsCsv(std::istream& in, std::string_view name, int plcType);
// The same for a sheet held in memory.
ImportResult ImportPointsCsv(std::string_view text, std::string_view name, int plcType);

// Spoken units as one cell: the chooser's words without "UNITS: " ("KILO GALLONS PER MINUTE"),
// "NONE" when the point says nothing; and back (words in any case; false when unknown).
std::string UnitsCell(const SpokenUnits& units);
bool ParseUnitsCell(std::string_view text, SpokenUnits* units);

}  // namespace kvr
