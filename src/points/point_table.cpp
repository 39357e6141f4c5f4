#include "points/point_table.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <optional>

#include "database/database.h"
#include "points/calib_check.h"
#include "points/point_form.h"

namespace kvr {

const char* const kPointColumns[kPointColumnCount] = {
    "point", "name", "enabled", "type", "group", "dtmf_tag", "alarm_state", "alarm_when",
    "remote_control", "node", "address", "setpoint", "decimals", "units",
    // The analog calibration, as the calibration dialog shows it.
    "binary_min", "binary_max", "signed", "decimal_min", "decimal_max", "low_setpoint",
    "high_setpoint", "hysteresis"};

namespace {

enum Column {
  kPoint,
  kName,
  kEnabled,
  kType,
  kGroup,
  kDtmfTag,
  kAlarmState,
  kAlarmWhen,
  kRemoteControl,
  kNode,
  kAddress,
  kSetpoint,
  kDecimals,
  kUnits,
  kBinaryMin,
  kBinaryMax,
  kSigned,
  kDecimalMin,
  kDecimalMax,
  kLowSetpoint,
  kHighSetpoint,
  kHysteresisColumn,
};

bool IsCalibration(Column column) {
  return column >= kBinaryMin;
}

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

const char* TypeText(std::size_t index, uint8_t type) {
  if (index < 2) return "INTERNAL";
  const int item = TypeItem(type);
  return item >= 0 ? kPointTypeNames[item] : "UNUSED";
}

const char* YesNo(bool value) {
  return value ? "yes" : "no";
}

// Whether a column means something for a point edited in the editor of `kind`.
bool Applies(Column column, std::size_t index, PointKind kind) {
  const bool plcPoint = index >= 2;
  switch (column) {
    case kDtmfTag:
    case kAlarmState:
      return kind != PointKind::Totalizer;
    case kAlarmWhen:
      return kind == PointKind::Digital && plcPoint;
    case kRemoteControl:
      return kind != PointKind::CommWatch && plcPoint;
    case kNode:
    case kAddress:
      return plcPoint;
    case kSetpoint:
      return kind == PointKind::CommWatch;
    case kDecimals:
      return kind == PointKind::Totalizer;
    case kUnits:
      return kind == PointKind::Analog || kind == PointKind::Totalizer;
    default:
      return IsCalibration(column) ? kind == PointKind::Analog : true;
  }
}

std::array<std::string, kPointColumnCount> RowOf(const Alarm& p, std::size_t index, int plcType) {
  const PointKind kind = KindFor(index, p.Type());
  const PointForm f = ShowPoint(p, index, kind, plcType);
  std::array<std::string, kPointColumnCount> row;
  row[kPoint] = std::to_string(index + 1);
  row[kName] = f.name;
  row[kEnabled] = YesNo(f.enabled);
  row[kType] = TypeText(index, p.Type());
  row[kGroup] = std::to_string(f.group + 1);
  row[kDtmfTag] = f.dtmfTag;
  row[kAlarmState] = f.latched ? "latched" : "momentary";
  row[kAlarmWhen] = f.alarmOnZero ? "zero" : "one";
  row[kRemoteControl] = YesNo(f.remoteControl);
  row[kNode] = f.node;
  row[kAddress] = f.address;
  row[kSetpoint] = f.setpoint;
  row[kDecimals] = f.decimals >= 0 ? kDecimalNames[f.decimals] : "";
  row[kUnits] = UnitsCell(f.units);
  if (kind == PointKind::Analog) {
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
  for (std::size_t c = 0; c < kPointColumnCount; ++c)
    if (!Applies(static_cast<Column>(c), index, kind)) row[c].clear();
  return row;
}

// A yes/no, momentary/latched or zero/one cell: true for `yes`, false for `no`, in any case.
std::optional<bool> Choice(std::string_view cell, const char* yes, const char* no) {
  const std::string v = Lower(Trim(cell));
  if (v == yes) return true;
  if (v == no) return false;
  return std::nullopt;
}

// The words of each unit table in the chooser's spelling, by code.
std::string Words(const char* item) {
  return Upper(item);
}

// The calibration typed into the dialog and accepted as its OK does (the checks, then the values
// recomputed and shown), then taken into the editor as Calibrate does. False after a refusal.
template <class Refuse>
bool ApplyCalibration(const CalibForm& form, AnalogBuffer& buffer, Refuse refuse) {
  const CalibCheck check = CheckError(form, buffer);
  if (!check) {
    refuse(check.message);
    return false;
  }
  Analog a(&buffer);
  a.CalibtoAlarm();
  a.ShowValues();
  buffer.accepted = true;
  if (buffer.isSigned) buffer.flags |= 0x10;
  Analog(&buffer).CalibtoAlarm();
  return true;
}

}  // namespace

bool PointColumnApplies(std::size_t column, std::size_t index, uint8_t type) {
  return column < kPointColumnCount &&
         Applies(static_cast<Column>(column), index, KindFor(index, type));
}

std::vector<std::string> ExportPointRow(std::size_t index, int plcType) {
  const auto row = RowOf(alm[index], index, plcType);
  return std::vector<std::string>(row.begin(), row.end());
}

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

bool ParseCsv(std::string_view text, std::vector<CsvRecord>* records, std::string* error) {
  records->clear();
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::size_t i = 0;
  int line = 1;
  while (i < text.size()) {
    CsvRecord record;
    record.line = line;
    std::string cell;
    bool rowDone = false;
    while (!rowDone) {
      cell.clear();
      if (i < text.size() && text[i] == '"') {
        const int opened = line;
        ++i;
        for (;;) {
          if (i >= text.size()) {
            *error = std::to_string(opened) + ": a quoted cell is never closed";
            return false;
          }
          const char c = text[i++];
          if (c == '"') {
            if (i < text.size() && text[i] == '"') {
              cell += '"';
              ++i;
              continue;
            }
            break;
          }
          if (c == '\n') ++line;
          cell += c;
        }
        if (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n') {
          *error = std::to_string(line) + ": text after a closing quote";
          return false;
        }
      } else {
        while (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n') {
          if (text[i] == '"') {
            *error = std::to_string(line) + ": a quote inside an unquoted cell";
            return false;
          }
          cell += text[i++];
        }
      }
      record.cells.push_back(cell);
      if (i < text.size() && text[i] == ',') {
        ++i;
        continue;
      }
      // End of the record: CRLF, LF, a lone CR, or the end of the text.
      if (i < text.size() && text[i] == '\r') ++i;
      if (i < text.size() && text[i] == '\n') ++i;
      ++line;
      rowDone = true;
    }
    const bool blank = record.cells.size() == 1 && record.cells[0].empty();
    if (!blank) records->push_back(std::move(record));
  }
  return true;
}

std::string UnitsCell(const SpokenUnits& units) {
  std::string words = UnitPreview(units).substr(7);  // after "UNITS: "
  while (!words.empty() && words.back() == ' ') words.pop_back();
  return words.empty() ? "NONE" : words;
}

bool ParseUnitsCell(std::string_view text, SpokenUnits* units) {
  std::string rest = Upper(Trim(text));
  SpokenUnits u;
  if (rest == "NONE" || rest.empty()) {
    *units = u;
    return true;
  }
  rest += ' ';
  // Takes the longest item of `items` that starts `rest` (followed by a blank); its position.
  auto take = [&rest](const char* const* items, int count) -> int {
    int best = -1;
    std::size_t bestLength = 0;
    for (int i = 1; i < count; ++i) {
      const std::string word = Words(items[i]) + ' ';
      if (rest.compare(0, word.size(), word) == 0 && word.size() > bestLength) {
        best = i;
        bestLength = word.size();
      }
    }
    if (best >= 0) rest.erase(0, bestLength);
    while (!rest.empty() && rest.front() == ' ') rest.erase(0, 1);
    return best;
  };
  const int prefix = take(kPrefixItems, kPrefixCount);
  const int unit = take(kUnitItems, kUnitCount);
  const int suffix = take(kSuffixItems, kSuffixCount);
  if (!rest.empty()) return false;
  u.multiplier = static_cast<uint8_t>(prefix > 0 ? prefix : 0);
  u.type = unit > 0 ? GetUnitIndex(unit) : 0;
  u.rate = static_cast<uint8_t>(suffix > 0 ? suffix : 0);
  *units = u;
  return true;
}

ImportResult ImportPointsCsv(std::string_view text, std::string_view name, int plcType) {
  ImportResult result;
  const std::string where(name);
  std::vector<CsvRecord> records;
  std::string error;
  if (!ParseCsv(text, &records, &error)) {
    result.malformed = where + ":" + error;
    return result;
  }
  if (records.empty()) {
    result.malformed = where + ":1: no header row";
    return result;
  }

  // The header names the columns.
  const CsvRecord& header = records[0];
  std::vector<int> columnOf(header.cells.size(), -1);
  std::array<bool, kPointColumnCount> present{};
  for (std::size_t c = 0; c < header.cells.size(); ++c) {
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

  // The shape of every row before any of its values.
  struct Row {
    int line;
    std::size_t index;
    std::array<std::string, kPointColumnCount> cells;
  };
  std::vector<Row> rows;
  std::map<std::size_t, int> firstLine;
  for (std::size_t r = 1; r < records.size(); ++r) {
    const CsvRecord& rec = records[r];
    const std::string at = where + ":" + std::to_string(rec.line) + ": ";
    if (rec.cells.size() != header.cells.size()) {
      result.malformed = at + "expected " + std::to_string(header.cells.size()) + " cells, found " +
                         std::to_string(rec.cells.size());
      return result;
    }
    Row row{rec.line, 0, {}};
    for (std::size_t c = 0; c < rec.cells.size(); ++c) row.cells[columnOf[c]] = rec.cells[c];
    const std::string pointText(Trim(row.cells[kPoint]));
    const bool digits = !pointText.empty() && pointText.size() <= 3 &&
                        pointText.find_first_not_of("0123456789") == std::string::npos;
    const int point = digits ? std::stoi(pointText) : 0;
    if (point < 1 || point > static_cast<int>(kAlarmCount)) {
      result.malformed = at + "point \"" + row.cells[kPoint] + "\" is not a point number 1 to 110";
      return result;
    }
    row.index = static_cast<std::size_t>(point - 1);
    const auto [it, inserted] = firstLine.emplace(row.index, rec.line);
    if (!inserted) {
      result.malformed = at + "point " + std::to_string(point) + " is given twice (first on line " +
                         std::to_string(it->second) + ")";
      return result;
    }
    rows.push_back(std::move(row));
  }

  // Each row as an operator would type it into the point's editor.
  std::vector<std::pair<std::size_t, Alarm>> staged;
  for (const Row& row : rows) {
    const std::size_t i = row.index;
    const std::string at =
        where + ":" + std::to_string(row.line) + ": Point " + std::to_string(i + 1) + ": ";
    auto refuse = [&](const std::string& message) { result.refused.push_back(at + message); };

    const auto stored = RowOf(alm[i], i, plcType);
    bool same = true;
    for (std::size_t c = 0; c < kPointColumnCount; ++c)
      if (present[c] && row.cells[c] != stored[c]) same = false;
    if (same) continue;

    Alarm p = alm[i];
    if (present[kType] && Upper(Trim(row.cells[kType])) != stored[kType]) {
      const std::string wanted = Upper(Trim(row.cells[kType]));
      if (i < 2) {
        refuse("the type of an internal point is INTERNAL");
        continue;
      }
      const auto* item = std::find(std::begin(kPointTypeNames), std::end(kPointTypeNames), wanted);
      if (item == std::end(kPointTypeNames)) {
        refuse("type must be DIGITAL, ANALOG, TOTALIZER or COMM WATCH");
        continue;
      }
      const uint8_t type = TypeForItem(static_cast<int>(item - std::begin(kPointTypeNames)));
      if (type != p.Type()) {
        // As a confirmed type change: the new type's defaults first.
        p.SetType(type);
        ApplyTypeDefaults(p, type, plcType);
      }
    }

    const PointKind kind = KindFor(i, p.Type());
    PointForm f = ShowPoint(p, i, kind, plcType);
    // The calibration as the analog editor opens it; Calibrate counts as pressed when a
    // calibration cell differs from what the dialog would show.
    AnalogBuffer analog = LoadAnalog(p);
    const AnalogBuffer snapshot = analog;
    const CalibForm shownCal = CalibFormOf(analog);
    CalibForm cal = shownCal;
    bool calibrate = false;
    bool ok = true;
    for (std::size_t c = 0; c < kPointColumnCount && ok; ++c) {
      const Column column = static_cast<Column>(c);
      if (!present[c] || column == kPoint || column == kType) continue;
      const std::string& cell = row.cells[c];
      if (!Applies(column, i, kind)) {
        if (!Trim(cell).empty()) {
          refuse(std::string(kPointColumns[c]) + " does not apply to a " + TypeText(i, p.Type()) +
                 " point; leave it empty");
          ok = false;
        }
        continue;
      }
      auto choice = [&](bool* target, const char* yes, const char* no) {
        const auto v = Choice(cell, yes, no);
        if (!v) {
          refuse(std::string(kPointColumns[c]) + " must be " + yes + " or " + no);
          ok = false;
        } else {
          *target = *v;
        }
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
          if (g.size() != 1 || g[0] < '1' || g[0] > '8') {
            refuse("group must be 1 to 8");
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
          f.node = cell;
          break;
        case kAddress:
          f.address = cell;
          break;
        case kSetpoint:
          f.setpoint = cell;
          break;
        case kDecimals: {
          const std::string d = Upper(Trim(cell));
          const auto* item = std::find(std::begin(kDecimalNames), std::end(kDecimalNames), d);
          if (item == std::end(kDecimalNames)) {
            refuse("decimals must be one of XXXXX., XXXX.Y, XXX.YY, XX.YYY, X.YYYY");
            ok = false;
          } else {
            f.decimals = static_cast<int>(item - std::begin(kDecimalNames));
          }
          break;
        }
        case kUnits:
          if (!ParseUnitsCell(cell, &f.units)) {
            refuse("units \"" + cell + "\" are not words the unit can speak");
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
          for (int k = 0; k < kHysteresisSteps; ++k)
            if (h == kHysteresis[k].text) item = k;
          if (item < 0) {
            std::string list;
            for (const HysteresisStep& step : kHysteresis)
              list += (list.empty() ? "" : ", ") + std::string(step.text);
            refuse("hysteresis must be one of " + list);
            ok = false;
          } else {
            cal.hystIndex = item;
          }
          break;
        }
        default:
          break;
      }
    }
    if (!ok) continue;
    if (kind == PointKind::Analog) {
      calibrate = cal.binaryMin != shownCal.binaryMin || cal.binaryMax != shownCal.binaryMax ||
                  cal.isSigned != shownCal.isSigned || cal.decimalMin != shownCal.decimalMin ||
                  cal.decimalMax != shownCal.decimalMax ||
                  cal.lowSetpoint != shownCal.lowSetpoint ||
                  cal.highSetpoint != shownCal.highSetpoint || cal.hystIndex != shownCal.hystIndex;
      if (calibrate && !ApplyCalibration(cal, analog, refuse)) continue;
      f.analog = &analog;
      f.analogSnapshot = &snapshot;
    }
    const PointCheck check = CheckPoint(f, i, kind, plcType, p);
    if (!check) {
      refuse(check.message);
      continue;
    }
    if (p.raw != alm[i].raw) staged.emplace_back(i, p);
  }

  if (!result.refused.empty()) return result;
  for (const auto& [i, p] : staged) alm[i] = p;
  result.changed = static_cast<int>(staged.size());
  return result;
}

}  // namespace kvr
