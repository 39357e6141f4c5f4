// A whole site as one TOML document: every setting an operator makes in the editors, in the
// editors' words, one key per line; built back into a database through the editors' own rules;
// and the setting-by-setting comparison of two databases.
//
// Everything here works on the process-wide records (`dir`, `group`, `alm`, `gen`). The editors
// are driven through the headless user interface, so their checks, their order and their
// messages are the ones an operator meets on screen.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "database/records.h"

namespace kvr::site {

// The first line of every document.
inline constexpr const char* kFormat = "kvr-database 1";

using Image = std::array<uint8_t, dbasesize>;

// A setting's value as the document writes it.
using Value = std::variant<std::string, bool, std::int64_t, std::vector<std::string>>;

struct Item {
  Item() = default;
  Item(std::string k, Value v, int at = 0, std::vector<int> lines = {})
      : key(std::move(k)), value(std::move(v)), line(at), elementLines(std::move(lines)) {}

  std::string key;
  Value value;
  int line = 0;                   // where the document gave it (0 when made from the records)
  std::vector<int> elementLines;  // a list's entries, when the document gave them
};

// One table of the document: [general], one [[group]], one [[point]], ...
struct Table {
  std::string name;     // general, plc_link, shift, group, point, directories, unit_internal
  bool array = false;   // written as [[name]]
  std::string section;  // in messages and key paths: "general", "group 3", "point 12"
  std::string comment;  // the editor the settings come from
  std::vector<Item> items;
  int line = 0;

  const Item* Find(std::string_view key) const;
};

struct Document {
  std::string plcType;  // as the PLC type chooser names it ("Modicon Master")
  int plcTypeLine = 0;
  std::vector<Table> tables;
};

// A refused setting: the document's line, the section and the message.
struct Refusal {
  int line = 0;
  std::string section;
  std::string message;
};

// ---- The records as a document, and back

// Every setting of the records as the editors show it, then the bytes that building the result
// back would not restore (the last table, "unit_internal"). The records are left as they were.
Document ReadRecords();

// Replaces the records with a cleared database of the document's PLC type and applies each table
// as an operator would: General (with its PLC link and shift dialogs), the groups, the points as
// the spreadsheet import applies a row, the directories as their text import builds a line, then
// the unit_internal bytes. Returns every refusal; the records then hold no useful database.
// Directory warnings are added to `warnings` as "SECTION: message" with their lines.
std::vector<Refusal> ApplyDocument(const Document& doc, std::vector<Refusal>* warnings = nullptr);

// ---- TOML text

std::string WriteToml(const Document& doc);
// Reads the text (named `name` in nothing but the caller's messages). Refusals for a syntax
// error, an unknown key or table, a missing or wrong format and a value of the wrong type; every
// well-formed setting is kept in the document.
Document ParseToml(std::string_view text, std::vector<Refusal>* refusals);

// The export: the records as TOML text.
std::string ExportToml();

struct ImportResult {
  std::vector<std::string> refused;   // "NAME:LINE: SECTION: message", in document order
  std::vector<std::string> warnings;  // "NAME:LINE: SECTION: warning: message"
  bool Ok() const { return refused.empty(); }
};
// The import: on success the records hold the database the text describes; on refusal the
// records are as they were before.
ImportResult ImportToml(std::string_view text, std::string_view name);

// ---- Comparison

struct Difference {
  std::string path;           // "point 12 name", "directory A line 2", "general site_name"
  std::optional<Value> a, b;  // nullopt: the setting does not exist on that side
};

// The settings of `a` and `b` that differ, in the export's order. The records are left as they
// were.
std::vector<Difference> Compare(const Image& a, const Image& b);

// A value as the comparison prints it: "text" quoted, true / false, [..], (none).
std::string ValueText(const std::optional<Value>& value);
// `point 12 name: "PUMP 1 FAIL" -> "PUMP 1 FAULT"`
std::string DifferenceLine(const Difference& d);
// The differences as a JSON array of {path, a, b} (null where a side has no such setting).
std::string DifferencesJson(const std::vector<Difference>& diffs);

}  // namespace kvr::site
