/*
 * Exports the points as a CSV sheet and imports such a sheet back, running each changed row
 * through the same form functions the point editors use. RowOf renders a record as cells through
 * ShowPoint, blanking columns whose field the point's editor lacks. ImportRow compares a row with
 * that rendering, applies a type change and the cells to a PointForm and a CalibForm, then runs
 * CheckPoint. CsvReader parses records from a stream buffer, keeping line numbers for messages.
 * ImportPointsCsv checks the header and each row's shape and writes staged changes into alm only
 * when no row was malformed or refused.
 */
#include "points/point_table.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <map>
#include <optional>
#include <sstream>

#include "database/database.h"
#include "database/field_text.h"
#include "database/plc_address.h"
#include "points/calib_check.h"
#include "points/point_form.h"

namespace kvr {

// The sheet's columns in header order, each written once: the name the code uses for it and
// its header text. The analog calibration comes last, as the calibration dialog shows it.
#define KVR_POINT_COLUMNS(X)          \
  X(kPoint, "point")                  \
  X(kName, "name")                    \
  X(kEnabled, "enabled")              \
  X(kType, "type")                    \
  X(kGroup, "group")                  \
  X(kDtmfTag, "dtmf_tag")             \
  X(kAlarmState, "alarm_state")       \
  X(kAlarmWhen, "alarm_when")         \
  X(kRemoteControl, "remote_control") \
  X(kNode, "node")                    \
  X(kAddress, "address")              \
  X(kSetpoint, "setpoint")            \
  X(kDecimals, "decimals")            \
  X(kUnits, "units")                  \
  X(kBinaryMin, "binary_min")         \
  X(kBinaryMax, "binary_max")         \
  X(kSigned, "signed")                \
  X(kDecimalMin, "decimal_min")       \
  X(kDecimalMax, "decimal_max")       \
  X(kLowSetpoint, "low_setpoint")     \
  X(kHighSetpoint, "high_setpoint")   \
  X(kHysteresisColumn, "hysteresis")

// Expands the column list into header strings; the Column enum below expands the same list, so
// both share one order.
#define KVR_COLUMN_NAME(id, name) name,
const char* const kPointColumns[kPointColumnCount] = {KVR_POINT_COLUMNS(KVR_COLUMN_NAME)};
#undef KVR_COLUMN_NAME

namespace {

#define KVR_COLUMN_ID(id, name) id,
// kColumnEnd ends up equal to the number of columns, which the assertion ties to the header's
// count.
enum Column { KVR_POINT_COLUMNS(KVR_COLUMN_ID) kColumnEnd };
#undef KVR_COLUMN_ID
static_assert(kColumnEnd == kPointColumnCount, "kPointColumnCount counts the columns");

#undef KVR_POINT_COLUMNS

// Relies on the calibration columns coming last: every column from kBinaryMin on.
bool IsCalibration(Column column) {
  return column >= kBinaryMin;
}

std::string Upper(std::string_view text) {
  std::string out(text);
  // Each byte is cast to unsigned char first, because passing a negative char to toupper is
  // undefined.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Only spaces and tabs are removed; a CR or other whitespace stays in the text.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

const char* YesNo(bool value) {
  return value ? "yes" : "no";
}

// The field a column belongs to.
PointField FieldOf(Column column) {
  // The header text links this enum to kPointFields, so a column renamed in one table only falls
  // to Number.
  const std::string_view name = kPointColumns[column];
  for (const PointFieldRow& row : kPointFields)
    for (const char* c : row.columns)
      if (c != nullptr && name == c) return row.field;
  return PointField::Number;  // not reached: every column has a row
}

// Whether a column means something for a point edited in the editor of `kind`.
bool Applies(Column column, std::size_t index, PointKind kind) {
  // A column applies exactly when its field does, so all eight calibration columns share the
  // Calibration row's answer.
  return HasField(FieldOf(column), kind, index);
}

// The cells are the editor's display text, so a row exported and imported unchanged compares equal
// and is skipped.
std::array<std::string, kPointColumnCount> RowOf(const Alarm& p, std::size_t index, int plcType) {
  const PointKind kind = KindFor(index, p.Type());
  const PointForm f = ShowPoint(p, index, kind, plcType);
  std::array<std::string, kPointColumnCount> row;
  // Point numbers are 1-based: index 0 is "1".
  row[kPoint] = std::to_string(index + 1);
  row[kName] = f.name;
  row[kEnabled] = YesNo(f.enabled);
  row[kType] = TypeText(index, p.Type());
  // Items 0..7 show as 1..8, undone on import by g[0] - '1'.
  row[kGroup] = std::to_string(f.group + 1);
  row[kDtmfTag] = f.dtmfTag;
  row[kAlarmState] = f.latched ? "latched" : "momentary";
  row[kAlarmWhen] = f.alarmOnZero ? "zero" : "one";
  row[kRemoteControl] = YesNo(f.remoteControl);
  row[kNode] = f.node;
  row[kAddress] = f.address;
  row[kSetpoint] = f.setpoint;
  // The -1 of damaged flags exports as an empty cell.
  row[kDecimals] = f.decimals >= 0 ? kDecimalNames[f.decimals] : "";
  row[kUnits] = UnitsCell(f.units);
  // Calibration cells are filled only for the analog editor; for other kinds they keep their empty
  // default.
  if (HasField(PointField::Calibration, kind, index)) {
    const CalibForm cal = CalibFormOf(LoadAnalog(p));
    row[kBinaryMin] = cal.binaryMin;
    row[kBinaryMax] = cal.binaryMax;
    row[kSigned] = YesNo(cal.isSigned);
    row[kDecimalMin] = cal.decimalMin;
    row[kDecimalMax] = cal.decimalMax;
    row[kLowSetpoint] = cal.lowSetpoint;
    row[kHighSetpoint] = cal.highSetpoint;
    row[kHysteresisColumn] = HysteresisFor(cal.hystIndex).text;
  }
  // Blanks every column the kind lacks, e.g. a digital point's setpoint or an internal point's
  // node and address, even though ShowPoint filled them.
  for (std::size_t c = 0; c < kPointColumnCount; ++c)
    if (!Applies(static_cast<Column>(c), index, kind)) row[c].clear();
  return row;
}

// A yes/no, momentary/latched or zero/one cell: true for `yes`, false for `no`, in any case.
std::optional<bool> Choice(std::string_view cell, const char* yes, const char* no) {
  // Trimmed and lower-cased first, so " YES " is true.
  const std::string v = Lower(Trim(cell));
  if (v == yes) return true;
  if (v == no) return false;
  return std::nullopt;
}

// The words of each unit table in the chooser's spelling, by code.
std::string Words(const char* item) {
  // Upper-casing matches the upper-cased cell text ParseUnitsCell compares against.
  return Upper(item);
}

// The names a choice cell takes, for its refusal: "A, B, C", or with `last` " or ", "A, B or C".
template <class Items, class Name>
std::string NameList(const Items& items, Name name, const char* last = ", ") {
  // Only the separator before the final item is `last`: three items with " or " give "A, B or C";
  // with the default every separator is ", ".
  std::string out;
  const std::size_t count = std::size(items);
  std::size_t n = 0;
  for (const auto& item : items) {
    if (n > 0) out += n + 1 == count ? last : ", ";
    out += name(item);
    ++n;
  }
  return out;
}
const char* Itself(const char* name) {
  return name;
}

// The longest cell the editor's field of a column holds; 0 where the editor's own check speaks
// (name, DTMF tag) or the cell is a choice.
std::size_t CellLimit(Column column) {
  // Signed and hysteresis are choices and get no limit; the other calibration columns use
  // kCalibTextChars.
  switch (column) {
    case kSetpoint:
      return kSetpointChars;
    case kNode:
    case kAddress:
      return kAddressChars;
    default:
      return IsCalibration(column) && column != kSigned && column != kHysteresisColumn
                 ? kCalibTextChars
                 : 0;
  }
}

// "a DIGITAL point", "an ANALOG point".
std::string PointWords(std::string_view type) {
  // Only the first letter is tested, so "ANALOG" gives "an ANALOG point".
  const bool vowel = !type.empty() && std::string_view("AEIOU").find(type[0]) != std::string::npos;
  return std::string(vowel ? "an " : "a ") + std::string(type) + " point";
}

// One row of the sheet for point `i`: refusals go to `result`, a point the row changes to
// `staged`.
void ImportRow(const std::array<std::string, kPointColumnCount>& cells,
               const std::array<bool, kPointColumnCount>& present, std::size_t i, int plcType,
               const std::string& at, ImportResult* result,
               std::vector<std::pair<std::size_t, Alarm>>* staged) {
  // Each refusal is prefixed with the file and line text `at`, and through refusePoint with "Point
  // N: ".
  auto refuse = [&](const std::string& message) { result->refused.push_back(at + message); };
  const std::string point = "Point " + std::to_string(i + 1) + ": ";
  auto refusePoint = [&](const std::string& message) { refuse(point + message); };

  // The row is compared with the exported rendering of the stored point, cell by cell and
  // untrimmed.
  const auto stored = RowOf(alm[i], i, plcType);
  bool same = true;
  for (std::size_t c = 0; c < kPointColumnCount; ++c) {
    // Only changed cells are scanned, and a row with no changed cell returns before any check, so
    // a row equal to the export is never refused.
    if (!present[c] || cells[c] == stored[c]) continue;
    same = false;
    // A control character would split the list's row or cut the text it is stored in.
    const std::string& cell = cells[c];
    const auto bad = std::find_if(cell.begin(), cell.end(), [](char ch) {
      const auto u = static_cast<unsigned char>(ch);
      return u < 0x20 || u == 0x7F;
    });
    if (bad != cell.end()) {
      char code[8];
      // Shows the byte as two hex digits, e.g. a tab as 0x09.
      std::snprintf(code, sizeof code, "0x%02X", static_cast<unsigned char>(*bad));
      refusePoint(std::string(kPointColumns[c]) + " holds a control character (" + code +
                  "); remove it");
      return;
    }
  }
  if (same) return;

  // A copy: alm[i] changes only when the staged list is applied at the end of the import.
  Alarm p = alm[i];
  // Trimmed and upper-cased before comparing, so "digital" for a DIGITAL point is no change.
  if (present[kType] && Upper(Trim(cells[kType])) != stored[kType]) {
    const std::string wanted = Upper(Trim(cells[kType]));
    // Internal points refuse any type text other than their own.
    if (i < 2) {
      refusePoint("the type of an internal point is INTERNAL");
      return;
    }
    const auto* item = std::find(std::begin(kPointTypeNames), std::end(kPointTypeNames), wanted);
    if (item == std::end(kPointTypeNames)) {
      refusePoint("type must be " + NameList(kPointTypeNames, Itself, " or "));
      return;
    }
    const uint8_t type = TypeForItem(static_cast<int>(item - std::begin(kPointTypeNames)));
    // Defaults apply only when the stored value differs: a point stored with type 10 shows UNUSED,
    // and choosing DIGITAL stores 0 and resets it.
    if (type != p.Type()) {
      // As a confirmed type change: the new type's defaults first.
      p.SetType(type);
      ApplyTypeDefaults(p, type, plcType);
    }
  }

  // The kind comes from the possibly new type, so the cells are judged against the new editor: a
  // setpoint cell on a row turned ANALOG is refused.
  const PointKind kind = KindFor(i, p.Type());
  PointForm f = ShowPoint(p, i, kind, plcType);
  // Kept to compare read-only node and address cells with what the editor would show.
  const PointForm shown = f;
  // The calibration as the analog editor opens it; Calibrate counts as pressed when a
  // calibration cell differs from what the dialog would show.
  AnalogBuffer analog = LoadAnalog(p);
  const AnalogBuffer snapshot = analog;
  // The cells are written into cal; comparing it with shownCal later decides whether Calibrate
  // counts as pressed.
  const CalibForm shownCal = CalibFormOf(analog);
  CalibForm cal = shownCal;
  for (std::size_t c = 0; c < kPointColumnCount; ++c) {
    const Column column = static_cast<Column>(c);
    // The point column only locates the row and the type was handled above.
    if (!present[c] || column == kPoint || column == kType) continue;
    const std::string& cell = cells[c];
    if (!Applies(column, i, kind)) {
      // Whitespace-only cells are accepted for fields the kind lacks; any other text is refused.
      if (!Trim(cell).empty()) {
        refusePoint(std::string(kPointColumns[c]) + " does not apply to " +
                    PointWords(TypeText(i, p.Type())) + "; leave it empty");
        return;
      }
      continue;
    }
    // The editor's field holds so many characters that the operator cannot type more; a longer
    // cell is refused rather than read in part.
    if (const std::size_t limit = CellLimit(column); limit > 0 && cell.size() > limit) {
      refusePoint(std::string(kPointColumns[c]) + " \"" + cell + "\" is longer than the " +
                  std::to_string(limit) + " characters its field holds");
      return;
    }
    bool ok = true;
    auto choice = [&](bool* target, const char* yes, const char* no) {
      const auto v = Choice(cell, yes, no);
      if (!v) {
        refusePoint(std::string(kPointColumns[c]) + " must be " + yes + " or " + no);
        ok = false;
      } else {
        *target = *v;
      }
    };
    // What the editor shows read-only (a Modicon Slave's node and register) is not changed.
    auto readOnly = [&](const std::string& value) {
      // Under other PLC types this always passes; under a slave the cell must equal the shown text
      // exactly.
      if (!FieldReadOnly(FieldOf(column), plcType) || cell == value) return true;
      refusePoint(std::string(kPointColumns[c]) +
                  " cannot be changed on a Modicon Slave; leave it " + "as \"" + value + "\"");
      return false;
    };
    switch (column) {
      case kName:
        f.name = cell;
        break;
      case kEnabled:
        choice(&f.enabled, "yes", "no");
        break;
      case kGroup: {
        const std::string g(Trim(cell));
        // Exactly one digit 1..8 after trimming: "08" and "9" are refused.
        if (g.size() != 1 || g[0] < '1' || g[0] > '8') {
          refusePoint("group must be 1 to 8");
          ok = false;
        } else {
          f.group = g[0] - '1';
        }
        break;
      }
      case kDtmfTag:
        f.dtmfTag = cell;
        break;
      case kAlarmState:
        choice(&f.latched, "latched", "momentary");
        break;
      case kAlarmWhen:
        choice(&f.alarmOnZero, "zero", "one");
        break;
      case kRemoteControl:
        choice(&f.remoteControl, "yes", "no");
        break;
      case kNode:
        // f.node is set even when refused, but the row returns at the check below before it is
        // used.
        ok = readOnly(shown.node);
        f.node = cell;
        break;
      case kAddress:
        ok = readOnly(shown.address);
        f.address = cell;
        break;
      case kSetpoint:
        f.setpoint = cell;
        break;
      case kDecimals: {
        const std::string d = Upper(Trim(cell));
        const auto* item = std::find(std::begin(kDecimalNames), std::end(kDecimalNames), d);
        if (item == std::end(kDecimalNames)) {
          refusePoint("decimals must be one of " + NameList(kDecimalNames, Itself));
          ok = false;
        } else {
          f.decimals = static_cast<int>(item - std::begin(kDecimalNames));
        }
        break;
      }
      case kUnits:
        // An empty cell or NONE is accepted as no units.
        if (!ParseUnitsCell(cell, &f.units)) {
          refusePoint("units \"" + cell + "\" are not words the unit can speak");
          ok = false;
        }
        break;
      case kBinaryMin:
        cal.binaryMin = cell;
        break;
      case kBinaryMax:
        cal.binaryMax = cell;
        break;
      case kSigned:
        choice(&cal.isSigned, "yes", "no");
        break;
      case kDecimalMin:
        cal.decimalMin = cell;
        break;
      case kDecimalMax:
        cal.decimalMax = cell;
        break;
      case kLowSetpoint:
        cal.lowSetpoint = cell;
        break;
      case kHighSetpoint:
        cal.highSetpoint = cell;
        break;
      case kHysteresisColumn: {
        const std::string h(Trim(cell));
        int item = -1;
        // Exact, case-sensitive match against each step's text after trimming.
        for (int k = 0; k < kHysteresisSteps; ++k)
          if (h == kHysteresis[k].text) item = k;
        if (item < 0) {
          refusePoint("hysteresis must be one of " +
                      NameList(kHysteresis, [](const HysteresisStep& s) { return s.text; }));
          ok = false;
        } else {
          cal.hystIndex = item;
        }
        break;
      }
      default:
        break;
    }
    // The first bad cell ends the row, so a row reports at most one refusal.
    if (!ok) return;
  }
  if (HasField(PointField::Calibration, kind, i)) {
    // The calibration dialog's check runs only when some calibration cell differs; otherwise
    // analog stays as loaded.
    if (cal != shownCal) {
      // As typed into the calibration dialog, accepted with its OK and taken into the editor.
      const CalibCheck check = AcceptCalibration(cal, analog);
      if (!check) {
        refusePoint(check.message);
        return;
      }
    }
    // Pointers to locals of this call; CheckPoint uses them before the row returns.
    f.analog = &analog;
    f.analogSnapshot = &snapshot;
  }
  const PointCheck check = CheckPoint(f, i, kind, plcType, p);
  if (!check) {
    refusePoint(check.message);
    return;
  }
  // Staged only when the record's bytes differ, so cells that differ only in spelling, like "YES"
  // for "yes", stage nothing.
  if (p.raw != alm[i].raw) staged->emplace_back(i, p);
}

}  // namespace

// A column index out of range answers false.
bool PointColumnApplies(std::size_t column, std::size_t index, uint8_t type) {
  return column < kPointColumnCount &&
         Applies(static_cast<Column>(column), index, KindFor(index, type));
}

std::vector<std::string> ExportPointRow(std::size_t index, int plcType) {
  const auto row = RowOf(alm[index], index, plcType);
  return std::vector<std::string>(row.begin(), row.end());
}

// Quoted only when the text holds a comma, quote, CR or LF; quotes are doubled, so a"b becomes
// "a""b".
std::string CsvCell(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

// The header row, then one row per point, each ended by CRLF.
std::string ExportPointsCsv(int plcType) {
  std::string out;
  auto addRow = [&out](const auto& cells) {
    bool first = true;
    for (const auto& cell : cells) {
      if (!first) out += ',';
      out += CsvCell(cell);
      first = false;
    }
    out += "\r\n";
  };
  addRow(kPointColumns);
  for (std::size_t i = 0; i < kAlarmCount; ++i) addRow(RowOf(alm[i], i, plcType));
  return out;
}

// Reads through the stream's buffer directly, so the istream's own state and formatting play no
// part.
CsvReader::CsvReader(std::istream& in) : in_(*in.rdbuf()) {
  // A leading UTF-8 byte-order mark is skipped.
  static constexpr char kBom[] = "\xEF\xBB\xBF";
  int matched = 0;
  // Consumes mark bytes while they match and stops at the first mismatch.
  while (matched < 3 && in_.sgetc() == static_cast<unsigned char>(kBom[matched])) {
    in_.sbumpc();
    ++matched;
  }
  // A partial mark is text: it is handed out before the rest.
  pending_.assign(kBom, static_cast<std::size_t>(matched < 3 ? matched : 0));
}

int CsvReader::Get() {
  // Bytes are returned as unsigned values, so bytes above 0x7F are not negative and never equal
  // kEnd.
  if (pendingAt_ < pending_.size()) return static_cast<unsigned char>(pending_[pendingAt_++]);
  const int c = in_.sbumpc();
  return c == std::char_traits<char>::eof() ? kEnd : c;
}

int CsvReader::Peek() {
  if (pendingAt_ < pending_.size()) return static_cast<unsigned char>(pending_[pendingAt_]);
  const int c = in_.sgetc();
  return c == std::char_traits<char>::eof() ? kEnd : c;
}

// Returns false both at the end of input and on error; callers tell them apart by whether `error`
// was set. line_ counts physical lines, including newlines inside quoted cells, and record->line
// is the line a record starts on.
bool CsvReader::Next(CsvRecord* record, std::string* error) {
  for (;;) {
    if (Peek() == kEnd) return false;
    record->line = line_;
    record->cells.clear();
    std::string cell;
    bool rowDone = false;
    while (!rowDone) {
      cell.clear();
      auto add = [&](int c) {
        // The limit is per cell in bytes; the message names the record's first line.
        if (cell.size() >= kMaxCsvCellChars) {
          *error = std::to_string(record->line) + ": a cell longer than " +
                   std::to_string(kMaxCsvCellChars) + " characters";
          return false;
        }
        cell += static_cast<char>(c);
        return true;
      };
      // A quote opens a quoted cell only at a cell's start; one later in an unquoted cell is
      // refused below.
      if (Peek() == '"') {
        const int opened = line_;
        Get();
        for (;;) {
          const int c = Get();
          if (c == kEnd) {
            *error = std::to_string(opened) + ": a quoted cell is never closed";
            return false;
          }
          if (c == '"') {
            // A doubled quote inside a quoted cell is one quote character.
            if (Peek() == '"') {
              Get();
              if (!add('"')) return false;
              continue;
            }
            break;
          }
          // The newline stays in the cell but advances the line count for later messages.
          if (c == '\n') ++line_;
          if (!add(c)) return false;
        }
        const int next = Peek();
        // After the closing quote only a comma, a line end or the end of input may follow: "ab"c
        // is refused.
        if (next != kEnd && next != ',' && next != '\r' && next != '\n') {
          *error = std::to_string(line_) + ": text after a closing quote";
          return false;
        }
      } else {
        for (int c = Peek(); c != kEnd && c != ',' && c != '\r' && c != '\n'; c = Peek()) {
          if (c == '"') {
            *error = std::to_string(line_) + ": a quote inside an unquoted cell";
            return false;
          }
          Get();
          if (!add(c)) return false;
        }
      }
      // Tested before adding, so a row may hold kMaxCsvCells cells but no more.
      if (record->cells.size() >= kMaxCsvCells) {
        *error = std::to_string(record->line) + ": more than " + std::to_string(kMaxCsvCells) +
                 " cells in a row";
        return false;
      }
      record->cells.push_back(cell);
      if (Peek() == ',') {
        Get();
        continue;
      }
      // End of the record: CRLF, LF, a lone CR, or the end of the text.
      if (Peek() == '\r') Get();
      if (Peek() == '\n') Get();
      ++line_;
      rowDone = true;
    }
    // An empty line reads as one empty cell and is skipped; a line holding only "," gives two
    // cells and is kept.
    const bool blank = record->cells.size() == 1 && record->cells[0].empty();
    if (!blank) return true;
  }
}

bool ParseCsv(std::string_view text, std::vector<CsvRecord>* records, std::string* error) {
  records->clear();
  // The text is copied into a string stream for the reader.
  std::istringstream in{std::string(text)};
  CsvReader reader(in);
  CsvRecord record;
  error->clear();
  while (reader.Next(&record, error)) records->push_back(record);
  // Records read before an error are still left in `records`.
  return error->empty();
}

std::string UnitsCell(const SpokenUnits& units) {
  // Trailing blanks are removed; no words export as NONE, which ParseUnitsCell reads back as empty
  // units.
  std::string words = UnitPreview(units).substr(7);  // after "UNITS: "
  while (!words.empty() && words.back() == ' ') words.pop_back();
  return words.empty() ? "NONE" : words;
}

bool ParseUnitsCell(std::string_view text, SpokenUnits* units) {
  std::string rest = Upper(Trim(text));
  SpokenUnits u;
  // Empty and NONE both give a default-constructed SpokenUnits.
  if (rest == "NONE" || rest.empty()) {
    *units = u;
    return true;
  }
  // The added blank lets the last word match its item followed by a blank, like every other word.
  rest += ' ';
  // Takes the longest item of `items` that starts `rest` (followed by a blank); its position.
  auto take = [&rest](const char* const* items, int count) -> int {
    int best = -1;
    std::size_t bestLength = 0;
    // Starts at 1, so item 0 of each table is never matched; a result of 0 or -1 is stored as 0.
    for (int i = 1; i < count; ++i) {
      const std::string word = Words(items[i]) + ' ';
      // The longest match wins: if items "A" and "A B" both start "A B C ", the second is taken.
      if (rest.compare(0, word.size(), word) == 0 && word.size() > bestLength) {
        best = i;
        bestLength = word.size();
      }
    }
    if (best >= 0) rest.erase(0, bestLength);
    while (!rest.empty() && rest.front() == ' ') rest.erase(0, 1);
    return best;
  };
  // Prefix, unit and suffix are each optional but must come in this order; any text left over
  // refuses the cell.
  const int prefix = take(kPrefixItems, kPrefixCount);
  const int unit = take(kUnitItems, kUnitCount);
  const int suffix = take(kSuffixItems, kSuffixCount);
  if (!rest.empty()) return false;
  u.multiplier = static_cast<uint8_t>(prefix > 0 ? prefix : 0);
  // The unit's table position goes through GetUnitIndex, while prefix and suffix positions are
  // stored as they are.
  u.type = unit > 0 ? GetUnitIndex(unit) : 0;
  u.rate = static_cast<uint8_t>(suffix > 0 ? suffix : 0);
  *units = u;
  return true;
}

ImportResult ImportPointsCsv(std::string_view text, std::string_view name, int plcType) {
  // Copies the text into a stream and uses the stream overload.
  std::istringstream in{std::string(text)};
  return ImportPointsCsv(in, name, plcType);
}

ImportResult ImportPointsCsv(std::istream& in, std::string_view name, int plcType) {
  ImportResult result;
  const std::string where(name);
  CsvReader reader(in);
  CsvRecord header;
  std::string error;
  // An empty input sets no error text, hence the "1: no header row" message.
  if (!reader.Next(&header, &error)) {
    result.malformed = where + ":" + (error.empty() ? "1: no header row" : error);
    return result;
  }

  // The header names the columns.
  std::vector<int> columnOf(header.cells.size(), -1);
  std::array<bool, kPointColumnCount> present{};
  for (std::size_t c = 0; c < header.cells.size(); ++c) {
    // Labels are trimmed and lower-cased, so " Name " matches "name".
    const std::string label = Lower(Trim(header.cells[c]));
    const auto* found = std::find(std::begin(kPointColumns), std::end(kPointColumns), label);
    if (found == std::end(kPointColumns)) {
      result.malformed = where + ":" + std::to_string(header.line) + ": unknown column \"" +
                         header.cells[c] + "\"";
      return result;
    }
    const int column = static_cast<int>(found - std::begin(kPointColumns));
    if (present[column]) {
      result.malformed =
          where + ":" + std::to_string(header.line) + ": column \"" + label + "\" appears twice";
      return result;
    }
    present[column] = true;
    columnOf[c] = column;
  }
  if (!present[kPoint]) {
    result.malformed = where + ":" + std::to_string(header.line) + ": the point column is missing";
    return result;
  }

  // Row by row: the shape of the row, then its values as an operator would type them into the
  // point's editor. A malformed row ends the reading; refusals are collected.
  std::map<std::size_t, int> firstLine;
  std::vector<std::pair<std::size_t, Alarm>> staged;
  CsvRecord rec;
  while (reader.Next(&rec, &error)) {
    const std::string at = where + ":" + std::to_string(rec.line) + ": ";
    if (rec.cells.size() != header.cells.size()) {
      result.malformed = at + "expected " + std::to_string(header.cells.size()) + " cells, found " +
                         std::to_string(rec.cells.size());
      break;
    }
    std::array<std::string, kPointColumnCount> cells;
    // Columns absent from the header stay empty, and present[] keeps ImportRow from reading them.
    for (std::size_t c = 0; c < rec.cells.size(); ++c) cells[columnOf[c]] = std::move(rec.cells[c]);
    const std::string pointText(Trim(cells[kPoint]));
    // At most three digits, so stoi cannot overflow; "007" reads as 7, while "+5" or "1.0" is
    // refused.
    const bool digits = !pointText.empty() && pointText.size() <= 3 &&
                        pointText.find_first_not_of("0123456789") == std::string::npos;
    const int point = digits ? std::stoi(pointText) : 0;
    if (point < 1 || point > static_cast<int>(kAlarmCount)) {
      result.malformed = at + "point \"" + cells[kPoint] + "\" is not a point number 1 to 110";
      break;
    }
    const auto index = static_cast<std::size_t>(point - 1);
    // Keeps each point's first line for the duplicate message.
    const auto [it, inserted] = firstLine.emplace(index, rec.line);
    if (!inserted) {
      result.malformed = at + "point " + std::to_string(point) + " is given twice (first on line " +
                         std::to_string(it->second) + ")";
      break;
    }
    // Tested only once a data row is reached, so a file holding just the header gives no such
    // message.
    if (!IsKnownPlcType(plcType)) {
      // Without a PLC type no address can be read: every row would skip its address cell.
      result.malformed = at + "the database's PLC type is damaged; repair it in General > PLC " +
                         "Comms before importing points";
      break;
    }
    ImportRow(cells, present, index, plcType, at, &result, &staged);
  }
  // A reader error ends the loop with `error` set; the message already carries its line number.
  if (!error.empty()) result.malformed = where + ":" + error;
  if (!result.malformed.empty()) {
    // For a malformed file only that message is reported; the refusals are dropped and nothing is
    // written.
    result.refused.clear();
    return result;
  }

  // Any refusal stops the import: no row is applied, not even those that passed.
  if (!result.refused.empty()) return result;
  // The only write to alm, after every row passed.
  for (const auto& [i, p] : staged) alm[i] = p;
  // Counts the points whose bytes changed.
  result.changed = static_cast<int>(staged.size());
  return result;
}

}  // namespace kvr
