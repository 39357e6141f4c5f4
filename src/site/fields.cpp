/*
 * Ties each document key to the dialog controls an editor uses and converts between control state
 * and typed Values. The General and PLC tables are written out; the shift and group tables are
 * built by looping over control-id helpers. Every table is built once, on its first call.
 * ReadField turns control state into a Value by FieldKind. WriteField does the reverse through the
 * dialog's User* calls, so the dialog reacts as it would to an operator, and it returns a message
 * instead of typing a value the dialog cannot take. KeyType and IsKnownTable give the document
 * checks each key's type, including the point, directories and unit_internal tables, which have no
 * Field table here.
 */
#include "site/fields.h"

#include <algorithm>
#include <cstdio>

#include "points/point_table.h"
#include "resources/general_templates.h"
#include "resources/groups_templates.h"

namespace kvr::site {

using namespace resources;

namespace {

// The shift code comes first. Then each shift gets its start time, built from an hour id and a
// minute id, followed by its days field.
std::vector<Field> MakeShiftFields() {
  static const char* const kStartKeys[kShiftCount] = {"shift_1_start_time", "shift_2_start_time",
                                                      "shift_3_start_time", "shift_4_start_time"};
  static const char* const kDaysKeys[kShiftCount] = {"shift_1_days", "shift_2_days", "shift_3_days",
                                                     "shift_4_days"};
  std::vector<Field> fields = {{"shift_change_code", FieldKind::Text, {IDC_SHIFT_CODE}}};
  for (int s = 0; s < static_cast<int>(kShiftCount); ++s) {
    fields.push_back({kStartKeys[s], FieldKind::StartTime, {ShiftHourId(s), ShiftMinuteId(s)}});
    std::vector<int> days;
    // The seven day boxes go in ShiftDayId(s, 0..6) order; WriteField and ReadField pair each box
    // with its label by this same position.
    for (int d = 0; d < 7; ++d) days.push_back(ShiftDayId(s, d));
    fields.push_back({kDaysKeys[s], FieldKind::Days, days});
  }
  return fields;
}

std::vector<Field> MakeGroupFields() {
  std::vector<Field> fields = {
      {"group_name", FieldKind::Text, {IDC_GRP_NAME}},
      {"acknowledge_code", FieldKind::Text, {IDC_GRP_ACK_CODE}},
      {"interrogate_code", FieldKind::Text, {IDC_GRP_INTERROGATE_CODE}},
      {"short_timer", FieldKind::Text, {IDC_GRP_SHORT_TIMER}},
      {"short_cycles", FieldKind::Text, {IDC_GRP_SHORT_CYCLES}},
      {"long_timer", FieldKind::Text, {IDC_GRP_LONG_TIMER}},
      {"this_group", FieldKind::Check, {IDC_GRP_ENABLED}},
      {"auto_ack", FieldKind::Check, {IDC_GRP_AUTO_ACK}},
      {"ack_request", FieldKind::Check, {IDC_GRP_ACK_REQUEST}},
  };
  // Each shift's directory is a radio field over one button per directory, so reading it gives the
  // checked button's label.
  static const char* const kKeys[kShiftCount] = {"shift_1_directory", "shift_2_directory",
                                                 "shift_3_directory", "shift_4_directory"};
  for (int s = 0; s < static_cast<int>(kShiftCount); ++s) {
    std::vector<int> ids;
    for (int d = 0; d < static_cast<int>(kDirectoryCount); ++d) ids.push_back(GroupDirId(s, d));
    fields.push_back({kKeys[s], FieldKind::Radio, ids});
  }
  return fields;
}

// The label of a control as its template gives it.
std::string Label(const ui::Dialog& d, int id) {
  // Gives an empty string when the template has no such control.
  const ui::ControlSpec* control = d.Template().Find(id);
  return control ? control->text : std::string();
}

std::string Choices(const std::vector<std::string>& items) {
  std::string out;
  // {"a", "b"} gives "a", "b" with each item in double quotes and a comma between; an empty list
  // gives an empty string.
  for (const std::string& item : items) out += (out.empty() ? "\"" : ", \"") + item + "\"";
  return out;
}

bool HasControlCharacter(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    // Bytes below 0x20 and DEL count as control characters; bytes from 0x80 up pass.
    return u < 0x20 || u == 0x7F;
  });
}

std::optional<std::string> WriteText(ui::Dialog& d, const Field& f, const std::string& text) {
  const int id = f.ids[0];
  // A limit of 0 or less means no length check. The length is checked before control characters,
  // so an overlong text reports only its length; with limit 8, a 9-character site_name gives
  // "site_name takes at most 8 characters".
  const int limit = d.State(id).limit;
  // The field on screen takes no more than its limit; a longer text is refused, never cut.
  if (limit > 0 && static_cast<int>(text.size()) > limit)
    return std::string(f.key) + " takes at most " + std::to_string(limit) +
           (limit == 1 ? " character" : " characters");
  if (HasControlCharacter(text)) return std::string(f.key) + " holds a control character";
  d.UserSetText(id, text);
  return std::nullopt;
}

std::optional<std::string> WriteStartTime(ui::Dialog& d, const Field& f, const std::string& text) {
  const int hourId = f.ids[0];
  const int minuteId = f.ids[1];
  // An empty text clears both lists, which matches ReadField's "" for a time with no selection.
  if (text.empty()) {
    d.SetSelIndex(hourId, -1);
    d.SetSelIndex(minuteId, -1);
    return std::nullopt;
  }
  std::vector<std::string> minutes;
  // The accepted minutes are whatever the dialog's minute list holds, and the error message lists
  // them.
  for (int i = 0; i < d.GetCount(minuteId); ++i) minutes.push_back(d.GetString(minuteId, i));
  const std::string bad =
      std::string(f.key) + " must be a time HH:MM, minutes one of " + Choices(minutes);
  const auto colon = text.find(':');
  // The colon must be at position 1 or 2, so "7:30" and "07:30" pass while ":30" and "123:00" are
  // refused.
  if (colon == std::string::npos || colon == 0 || colon > 2) return bad;
  const std::string hour = text.substr(0, colon);
  // With one or two digits and nothing else, std::stoi cannot fail or overflow here.
  if (hour.find_first_not_of("0123456789") != std::string::npos) return bad;
  const int h = std::stoi(hour);
  // The hour number is used as an index into the hour list, so it must be below the list's item
  // count.
  if (h >= d.GetCount(hourId)) return bad;
  // The text after the colon must equal a minute item exactly; "7:5" is refused when the list
  // holds "05".
  const auto m = std::find(minutes.begin(), minutes.end(), text.substr(colon + 1));
  if (m == minutes.end()) return bad;
  // Nothing is selected until both parts pass, so a refused time leaves the lists as they were.
  d.UserSelect(hourId, h);
  d.UserSelect(minuteId, static_cast<int>(m - minutes.begin()));
  return std::nullopt;
}

}  // namespace

const std::vector<Field>& GeneralFields() {
  static const std::vector<Field> fields = {
      {"site_name", FieldKind::Text, {IDC_GEN_SITE_NAME}},
      {"temporary_ack_time", FieldKind::Text, {IDC_GEN_TEMP_ACK}},
      {"access_code", FieldKind::Text, {IDC_GEN_ACCESS_CODE}},
      {"remote_control_code", FieldKind::Text, {IDC_GEN_REMOTE_CODE}},
      {"tap_password", FieldKind::Text, {IDC_GEN_TAP_PASSWORD}},
      {"security", FieldKind::Radio, {IDC_GEN_LEVEL1, IDC_GEN_LEVEL2, IDC_GEN_LEVEL3}},
      {"radio_settings", FieldKind::Radio, {IDC_GEN_BUSY_HIGH, IDC_GEN_BUSY_LOW}},
      {"radio_warmup_time", FieldKind::Text, {IDC_GEN_RADIO_WARMUP}},
      {"rings_before_answer", FieldKind::List, {IDC_GEN_RINGS}},
      {"dial_tone_detect", FieldKind::Check, {IDC_GEN_DIAL_TONE}},
      {"tone_dialling", FieldKind::Check, {IDC_GEN_TONE_DIALLING}},
      {"printer_enable", FieldKind::Check, {IDC_GEN_PRINTER_ENABLE}},
      {"printer_baud_rate", FieldKind::List, {IDC_GEN_PRINTER_BAUD}},
  };
  return fields;
}

// Holds every PLC type's fields. ReadField skips any field whose control the open dialog lacks.
const std::vector<Field>& PlcLinkFields() {
  static const std::vector<Field> fields = {
      {"bits_per_char", FieldKind::List, {IDC_PLC_BITS}},
      {"plc_baud_rate", FieldKind::List, {IDC_PLC_BAUD}},
      {"poll_retries", FieldKind::List, {IDC_PLC_RETRIES}},
      {"poll_interval", FieldKind::Text, {IDC_PLC_POLL_INTERVAL}},
      {"poll_timeout", FieldKind::Text, {IDC_PLC_POLL_TIMEOUT}},
      {"slave_address", FieldKind::Text, {IDC_PLC_SLAVE_ADDRESS}},
      {"stop_bits", FieldKind::Radio, {IDC_PLC_STOP1, IDC_PLC_STOP2}},
      {"parity", FieldKind::Radio, {IDC_PLC_PARITY_NONE, IDC_PLC_PARITY_ODD, IDC_PLC_PARITY_EVEN}},
      {"error_check", FieldKind::Radio, {IDC_PLC_CRC, IDC_PLC_BCC}},
  };
  return fields;
}

const std::vector<Field>& ShiftFields() {
  static const std::vector<Field> fields = MakeShiftFields();
  return fields;
}

const std::vector<Field>& GroupFields() {
  static const std::vector<Field> fields = MakeGroupFields();
  return fields;
}

const Field* FindField(const std::vector<Field>& fields, std::string_view key) {
  // A linear search; the first key that matches wins, and nullptr means the key is not in the
  // table.
  for (const Field& f : fields)
    if (key == f.key) return &f;
  return nullptr;
}

ValueType TypeOf(FieldKind kind) {
  // Only Check (Bool) and Days (StringArray) differ; Text, Radio, List and StartTime all hold
  // strings.
  switch (kind) {
    case FieldKind::Check:
      return ValueType::Bool;
    case FieldKind::Days:
      return ValueType::StringArray;
    default:
      return ValueType::String;
  }
}

const char* TypeName(ValueType type) {
  switch (type) {
    case ValueType::String:
      return "a text in quotes";
    case ValueType::Bool:
      return "true or false";
    case ValueType::Integer:
      return "a whole number";
    case ValueType::StringArray:
      return "a list of texts in quotes";
  }
  // Reached only for a value outside the enum.
  return "";
}

bool IsKnownTable(std::string_view table, bool* array) {
  *array = table == "group" || table == "point";
  return *array || table == "general" || table == "plc_link" || table == "shift" ||
         table == "directories" || table == "unit_internal";
}

// Tables with a Field list answer from that list; group also has an integer "number". For such
// tables `*type` is written only when the key is found.
bool KeyType(std::string_view table, std::string_view key, ValueType* type) {
  const std::vector<Field>* fields = nullptr;
  if (table == "general") fields = &GeneralFields();
  if (table == "plc_link") fields = &PlcLinkFields();
  if (table == "shift") fields = &ShiftFields();
  if (table == "group") {
    if (key == "number") {
      *type = ValueType::Integer;
      return true;
    }
    fields = &GroupFields();
  }
  if (fields) {
    const Field* f = FindField(*fields, key);
    if (f) *type = TypeOf(f->kind);
    return f != nullptr;
  }
  // In point, "point" is an integer and every other key is a string allowed only when it is one of
  // kPointColumns.
  if (table == "point") {
    if (key == "point") {
      *type = ValueType::Integer;
      return true;
    }
    *type = ValueType::String;
    return std::find(std::begin(kPointColumns), std::end(kPointColumns), key) !=
           std::end(kPointColumns);
  }
  *type = ValueType::StringArray;
  // A directory key is a single letter from A to F.
  if (table == "directories") return key.size() == 1 && key[0] >= 'A' && key[0] <= 'F';
  if (table == "unit_internal") return key == "bytes";
  return false;
}

std::optional<Value> ReadField(const ui::Dialog& d, const Field& f) {
  // Only the first id is checked; for a Radio or Days field that is its first button.
  if (!d.HasControl(f.ids[0])) return std::nullopt;
  const int id = f.ids[0];
  switch (f.kind) {
    case FieldKind::Text:
      return d.GetText(id);
    case FieldKind::Check:
      return d.IsChecked(id);
    case FieldKind::Radio:
      // Gives the first checked button's label, or "" when none is checked.
      for (int button : f.ids)
        if (d.IsChecked(button)) return Label(d, button);
      return std::string();
    case FieldKind::List: {
      const int sel = d.GetSelIndex(id);
      return sel < 0 ? std::string() : d.GetString(id, sel);
    }
    case FieldKind::StartTime: {
      const int h = d.GetSelIndex(f.ids[0]);
      const int m = d.GetSelIndex(f.ids[1]);
      if (h < 0 || m < 0) return std::string();
      std::string hour = d.GetString(f.ids[0], h);
      // The hour is padded to two digits and the minute is taken as listed: "7" and "30" give
      // "07:30".
      if (hour.size() < 2) hour.insert(0, 2 - hour.size(), '0');
      return hour + ":" + d.GetString(f.ids[1], m);
    }
    case FieldKind::Days: {
      std::vector<std::string> days;
      // The checked days' labels come in box order.
      for (int box : f.ids)
        if (d.IsChecked(box)) days.push_back(Label(d, box));
      return days;
    }
  }
  return std::nullopt;
}

// std::get needs `value` to hold the alternative TypeOf gives for the kind; any other alternative
// throws std::bad_variant_access.
std::optional<std::string> WriteField(ui::Dialog& d, const Field& f, const Value& value) {
  switch (f.kind) {
    case FieldKind::Text:
      return WriteText(d, f, std::get<std::string>(value));
    case FieldKind::Check:
      // Clicks only when the state differs, so the one user click lands on the wanted state.
      if (d.IsChecked(f.ids[0]) != std::get<bool>(value)) d.UserClick(f.ids[0]);
      return std::nullopt;
    case FieldKind::Radio: {
      const std::string& text = std::get<std::string>(value);
      std::vector<std::string> labels;
      // The first button whose label matches is clicked. The labels are only complete for the
      // message when nothing matched, because the loop then runs to its end.
      for (int button : f.ids) {
        labels.push_back(Label(d, button));
        if (labels.back() == text) {
          d.UserClick(button);
          return std::nullopt;
        }
      }
      if (text.empty()) {  // no choice, as a damaged record shows
        // Clears the buttons with Check rather than a user click.
        for (int button : f.ids) d.Check(button, false);
        return std::nullopt;
      }
      return std::string(f.key) + " must be one of " + Choices(labels);
    }
    case FieldKind::List: {
      const std::string& text = std::get<std::string>(value);
      const int id = f.ids[0];
      std::vector<std::string> items;
      for (int i = 0; i < d.GetCount(id); ++i) {
        items.push_back(d.GetString(id, i));
        if (items.back() == text) {
          d.UserSelect(id, i);
          return std::nullopt;
        }
      }
      if (text.empty()) {
        d.SetSelIndex(id, -1);
        return std::nullopt;
      }
      return std::string(f.key) + " must be one of " + Choices(items);
    }
    case FieldKind::StartTime:
      return WriteStartTime(d, f, std::get<std::string>(value));
    case FieldKind::Days: {
      const auto& wanted = std::get<std::vector<std::string>>(value);
      std::vector<std::string> labels;
      for (int box : f.ids) labels.push_back(Label(d, box));
      // Every wanted day is checked against the labels before any box changes, so a bad day leaves
      // all boxes untouched.
      for (const std::string& day : wanted)
        if (std::find(labels.begin(), labels.end(), day) == labels.end())
          return std::string(f.key) + ": \"" + day + "\" is not one of " + Choices(labels);
      for (std::size_t i = 0; i < f.ids.size(); ++i) {
        // Box i ends up checked exactly when its label is wanted, so a day not named is cleared; a
        // repeated wanted day changes nothing.
        const bool on = std::find(wanted.begin(), wanted.end(), labels[i]) != wanted.end();
        if (d.IsChecked(f.ids[i]) != on) d.UserClick(f.ids[i]);
      }
      return std::nullopt;
    }
  }
  return std::nullopt;
}

std::string QuoteText(std::string_view text, const char* escape) {
  std::string out = "\"";
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20 || u >= 0x7F) {
      char esc[8];
      std::snprintf(esc, sizeof esc, escape, u);
      out += esc;
    } else {
      out += c;
    }
  }
  return out + '"';
}

}  // namespace kvr::site
