// The document as TOML text and back. Texts hold the unit's bytes: each byte is one character
// U+0000..U+00FF, written as itself when it is printable ASCII and as a \u escape otherwise, so
// the file stays plain ASCII and every byte comes back as it was.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>

// Set before the include so toml++ is built without its formatters; the text is put together by
// WriteToml itself, so only the parser is needed.
#define TOML_ENABLE_FORMATTERS 0
#include <toml++/toml.h>

#include "site/fields.h"
#include "site/site.h"

namespace kvr::site {

namespace {

std::string Quote(std::string_view text) {
  return QuoteText(text, "\\u%04X");
}

// A line of [unit_internal] names the record its bytes belong to.
std::string Note(const std::string& run) {
  // Only an entry that starts with a digit gets a note. strtoul stops at the first non-digit, so
  // "1234 ..." reads as 1234, and an offset at or past dbasesize gets no note.
  if (run.empty() || run[0] < '0' || run[0] > '9') return {};
  const unsigned long offset = std::strtoul(run.c_str(), nullptr, 10);
  return offset < dbasesize ? "  # " + DescribeOffset(offset) : std::string();
}

// Only lists depend on `multiline`: each entry goes on its own line with a trailing comma, and
// with `notes` a # comment follows that comma. An empty list stays "[]" either way.
std::string ValueToml(const Value& value, bool multiline, bool notes = false) {
  if (const auto* s = std::get_if<std::string>(&value)) return Quote(*s);
  if (const auto* b = std::get_if<bool>(&value)) return *b ? "true" : "false";
  if (const auto* i = std::get_if<std::int64_t>(&value)) return std::to_string(*i);
  // Any value that is not text, bool or integer is the list of texts.
  const auto& items = std::get<std::vector<std::string>>(value);
  if (items.empty()) return "[]";
  std::string out = "[";
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (multiline) {
      out += "\n  " + Quote(items[i]) + "," + (notes ? Note(items[i]) : std::string());
    } else {
      out += (i ? ", " : "") + Quote(items[i]);
    }
  }
  return out + (multiline ? "\n]" : "]");
}

// UTF-8 text as the unit's bytes; false when it holds a character above U+00FF.
bool ToBytes(std::string_view utf8, std::string* bytes, unsigned* bad) {
  // Each character's length is decided by its lead byte alone: 0xF0 and above takes 4 bytes, 0xE0
  // and above 3, 0xC0 and above 2, anything else 1. For example C3 A9 gives (0x03 << 6) | 0x29 =
  // 0xE9, which is stored as the single byte 0xE9.
  bytes->clear();
  for (std::size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    unsigned cp = c;
    std::size_t n = 1;
    if (c >= 0xF0) {
      cp = c & 0x07;
      n = 4;
    } else if (c >= 0xE0) {
      cp = c & 0x0F;
      n = 3;
    } else if (c >= 0xC0) {
      cp = c & 0x1F;
      n = 2;
    }
    // A sequence cut short by the end of the text uses only the bytes that are there; i still
    // advances by n, which ends the loop.
    for (std::size_t k = 1; k < n && i + k < utf8.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    // The first code point above 0xFF stops the conversion and is reported through `bad`.
    if (cp > 0xFF) {
      *bad = cp;
      return false;
    }
    *bytes += static_cast<char>(cp);
    i += n;
  }
  return true;
}

int LineOf(const toml::node& node) {
  return static_cast<int>(node.source().begin.line);
}

// Adds each refusal to the caller's vector and keeps going, so a single pass reports every bad
// setting rather than stopping at the first.
class Reader {
 public:
  explicit Reader(std::vector<Refusal>* refusals) : refusals_(refusals) {}

  void Refuse(int line, std::string section, std::string message) {
    refusals_->push_back({line, std::move(section), std::move(message)});
  }

  // A text value as the unit's bytes.
  bool Text(const toml::node& node, const std::string& section, const std::string& key,
            std::string* out) {
    unsigned bad = 0;
    // Callers check is_string() first, so the optional always holds the text here.
    if (!ToBytes(*node.value<std::string_view>(), out, &bad)) {
      char cp[16];
      std::snprintf(cp, sizeof cp, "U+%04X", bad);
      Refuse(LineOf(node), section,
             key + ": the character " + cp + " is not one the unit can store");
      return false;
    }
    return true;
  }

  // One key of a table, checked against its type.
  std::optional<Value> Read(const toml::node& node, ValueType type, const std::string& section,
                            const std::string& key, std::vector<int>* lines) {
    const int line = LineOf(node);
    // The shared refusal for a value of the wrong TOML type. It returns nullopt, so each case can
    // return it directly.
    auto wrong = [&] {
      Refuse(line, section, key + " must be " + TypeName(type));
      return std::nullopt;
    };
    switch (type) {
      case ValueType::String: {
        if (!node.is_string()) return wrong();
        std::string text;
        if (!Text(node, section, key, &text)) return std::nullopt;
        return Value(text);
      }
      case ValueType::Bool:
        if (!node.is_boolean()) return wrong();
        return Value(*node.value<bool>());
      case ValueType::Integer:
        if (!node.is_integer()) return wrong();
        return Value(*node.value<std::int64_t>());
      // A single bad element refuses the whole list. `lines` gets one entry per accepted element,
      // in order, so elementLines[i] is the line of entry i.
      case ValueType::StringArray: {
        const toml::array* array = node.as_array();
        if (!array) return wrong();
        std::vector<std::string> items;
        for (const toml::node& element : *array) {
          if (!element.is_string()) return wrong();
          std::string text;
          if (!Text(element, section, key, &text)) return std::nullopt;
          items.push_back(text);
          lines->push_back(LineOf(element));
        }
        return Value(items);
      }
    }
    return std::nullopt;
  }

  // Unknown keys are refused and skipped. A known key whose value fails Read is refused there and
  // left out, so the table holds only well-formed items.
  Table ReadTable(const std::string& name, bool array, const toml::table& source) {
    Table t;
    t.name = name;
    t.array = array;
    t.section = name;
    t.line = LineOf(source);
    for (const auto& [key, node] : source) {
      const std::string k(key.str());
      ValueType type;
      // A key with no source line falls back to the table's header line.
      const int line = static_cast<int>(key.source().begin.line);
      if (!KeyType(name, k, &type)) {
        Refuse(line ? line : t.line, name, "unknown key \"" + k + "\"");
        continue;
      }
      std::vector<int> lines;
      if (auto value = Read(node, type, name, k, &lines))
        t.items.push_back({k, *value, line ? line : t.line, lines});
    }
    // toml++ walks a table in key order, so the items are sorted by line to restore the order the
    // text gave them.
    std::stable_sort(t.items.begin(), t.items.end(),
                     [](const Item& a, const Item& b) { return a.line < b.line; });
    return t;
  }

 private:
  std::vector<Refusal>* refusals_;
};

// The number that names an entry of [[group]] or [[point]]: present, in range, not repeated.
bool Numbered(Reader& reader, Table& t, const char* key, const char* what, std::int64_t max,
              std::set<std::int64_t>& seen) {
  // On any failure the entry is refused, and ParseToml drops the whole entry. On success the
  // section becomes, for example, "point 12", so that later messages name the entry.
  const Item* item = t.Find(key);
  if (!item) {
    reader.Refuse(t.line, t.name, std::string(key) + " is missing");
    return false;
  }
  const std::int64_t n = std::get<std::int64_t>(item->value);
  if (n < 1 || n > max) {
    reader.Refuse(item->line, t.name,
                  std::string(key) + " must be a " + what + " number 1 to " + std::to_string(max));
    return false;
  }
  // With two [[point]] entries both giving point = 12, the first is kept and the second is refused
  // and dropped.
  if (!seen.insert(n).second) {
    reader.Refuse(item->line, t.name,
                  std::string(what) + " " + std::to_string(n) + " is given twice");
    return false;
  }
  t.section = std::string(what) + " " + std::to_string(n);
  return true;
}

}  // namespace

// A linear search that returns the first item with the key, or null if there is none.
const Item* Table::Find(std::string_view key) const {
  for (const Item& item : items)
    if (item.key == key) return &item;
  return nullptr;
}

// format and plc_type are written before any table header, because TOML puts every key after a
// header into that table.
std::string WriteToml(const Document& doc) {
  std::string out = "# A KVR site: every setting of the programmer's editors, one per line.\n";
  out += "format = " + Quote(kFormat) + "\n";
  out += "plc_type = " + Quote(doc.plcType) + "\n";
  for (const Table& t : doc.tables) {
    out += "\n# " + t.comment + "\n";
    out += t.array ? "[[" + t.name + "]]\n" : "[" + t.name + "]\n";
    // Only directories and unit_internal put their list entries one per line, and only
    // unit_internal adds offset notes.
    const bool multiline = t.name == "directories" || t.name == "unit_internal";
    for (const Item& item : t.items)
      out += item.key + " = " + ValueToml(item.value, multiline, t.name == "unit_internal") + "\n";
  }
  return out;
}

// A syntax error, or a missing or wrong format, refuses and returns an empty document at once.
// Past that point every problem is refused and reading goes on.
Document ParseToml(std::string_view text, std::vector<Refusal>* refusals) {
  Document doc;
  Reader reader(refusals);
  toml::table root;
  try {
    root = toml::parse(text);
  } catch (const toml::parse_error& e) {
    // The section "toml" marks a refusal from the parser itself.
    reader.Refuse(static_cast<int>(e.source().begin.line), "toml", std::string(e.description()));
    return doc;
  }

  const toml::node* format = root.get("format");
  if (!format) {
    reader.Refuse(
        1, "document",
        std::string("format is missing; the document must say format = \"") + kFormat + "\"");
    return doc;
  }
  if (!format->is_string() || *format->value<std::string_view>() != kFormat) {
    reader.Refuse(LineOf(*format), "document",
                  std::string("format must be \"") + kFormat +
                      "\": this is not a document this program reads");
    return doc;
  }

  std::set<std::int64_t> groups, points;
  for (const auto& [key, node] : root) {
    const std::string k(key.str());
    const int line = static_cast<int>(key.source().begin.line);
    if (k == "format") continue;
    if (k == "plc_type") {
      if (!node.is_string()) {
        reader.Refuse(line, "document", "plc_type must be a text in quotes");
      } else {
        doc.plcType = std::string(*node.value<std::string_view>());
        doc.plcTypeLine = line;
      }
      continue;
    }
    bool array = false;
    if (!IsKnownTable(k, &array)) {
      reader.Refuse(line, "document", "unknown key or table \"" + k + "\"");
      continue;
    }
    // A single table must be written as [name]; the same name given as a plain value is refused.
    if (!array) {
      if (!node.is_table()) {
        reader.Refuse(line, "document", "\"" + k + "\" must be a table [" + k + "]");
        continue;
      }
      doc.tables.push_back(reader.ReadTable(k, false, *node.as_table()));
      continue;
    }
    if (!node.is_array_of_tables()) {
      reader.Refuse(line, "document", "\"" + k + "\" must be tables [[" + k + "]]");
      continue;
    }
    // Each entry of an array table is read, then kept only if its number check passes. group
    // entries are checked by their number key; every other array table is checked as points.
    for (const toml::node& entry : *node.as_array()) {
      Table t = reader.ReadTable(k, true, *entry.as_table());
      const bool ok = k == "group" ? Numbered(reader, t, "number", "group", kGroupCount, groups)
                                   : Numbered(reader, t, "point", "point", kAlarmCount, points);
      if (ok) doc.tables.push_back(std::move(t));
    }
  }
  // A missing plc_type is refused only if no refusal already starts with "plc_type", so a plc_type
  // of the wrong type is not reported twice.
  if (doc.plcTypeLine == 0 &&
      !std::any_of(refusals->begin(), refusals->end(),
                   [](const Refusal& r) { return r.message.rfind("plc_type", 0) == 0; }))
    reader.Refuse(1, "document", "plc_type is missing");
  // The order the editors apply them in: general, PLC link, shift, groups, points, directories.
  static const char* const kOrder[] = {"general", "plc_link",    "shift",        "group",
                                       "point",   "directories", "unit_internal"};
  // A name not found in kOrder gets rank 7, after every listed name.
  auto rank = [](const Table& t) {
    return std::find(std::begin(kOrder), std::end(kOrder), t.name) - std::begin(kOrder);
  };
  // Tables are sorted by editor order, then by line, so [[group]] entries keep the order the text
  // gave them.
  std::stable_sort(doc.tables.begin(), doc.tables.end(), [&](const Table& a, const Table& b) {
    return rank(a) != rank(b) ? rank(a) < rank(b) : a.line < b.line;
  });
  return doc;
}

}  // namespace kvr::site
