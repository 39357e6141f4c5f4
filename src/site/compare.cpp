// Two databases compared setting by setting: each is read as the export reads it, and the
// settings are matched by their key path.
#include <algorithm>
#include <cstdio>
#include <map>

#include <nlohmann/json.hpp>

#include "database/database.h"
#include "site/fields.h"
#include "site/site.h"

namespace kvr::site {

namespace {

using Flat = std::vector<std::pair<std::string, Value>>;

// The document's settings under their key paths, in the export's order.
Flat Flatten(const Document& doc, std::vector<std::size_t>* internal) {
  Flat flat;
  // The PLC type always comes first, so it heads the comparison.
  flat.emplace_back("plc_type", doc.plcType);
  for (const Table& t : doc.tables) {
    if (t.name == "unit_internal") {
      // Each run is an offset followed by a colon and three characters per byte. For "12: 0A 0B",
      // stoul reads 12 and (9 - 2) / 3 gives 2, so offsets 12 and 13 are collected. Both documents
      // add to the same vector; Compare removes duplicates later.
      for (const std::string& run : std::get<std::vector<std::string>>(t.items.at(0).value)) {
        const std::size_t offset = std::stoul(run);
        const std::size_t count = (run.size() - run.find(':')) / 3;
        for (std::size_t k = 0; k < count; ++k) internal->push_back(offset + k);
      }
      continue;
    }
    if (t.name == "directories") {
      for (const Item& item : t.items) {
        const auto& lines = std::get<std::vector<std::string>>(item.value);
        for (std::size_t n = 0; n < lines.size(); ++n)
          flat.emplace_back("directory " + item.key + " line " + std::to_string(n + 1), lines[n]);
      }
      continue;
    }
    for (const Item& item : t.items) {
      if (item.key == "number" || item.key == "point") continue;  // the entry's name
      // The path is the table's section and the item key, for example a section "shift" with key
      // "days" gives "shift days".
      flat.emplace_back(t.section + " " + item.key, item.value);
    }
  }
  return flat;
}

std::string Quote(const std::string& text) {
  return QuoteText(text, "\\x%02X");
}

// The unit's bytes as JSON text: each byte one character U+0000..U+00FF.
std::string Utf8(const std::string& bytes) {
  std::string out;
  for (char c : bytes) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x80) {
      out += c;
    } else {
      // Bytes from 0x80 up take two UTF-8 bytes: 0xE9 gives 0xC3 then 0xA9.
      out += static_cast<char>(0xC0 | (u >> 6));
      out += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  return out;
}

nlohmann::ordered_json Json(const std::optional<Value>& value) {
  // An absent value becomes JSON null. Any type that is not a string, bool or integer is read as a
  // list of strings.
  if (!value) return nullptr;
  if (const auto* s = std::get_if<std::string>(&*value)) return Utf8(*s);
  if (const auto* b = std::get_if<bool>(&*value)) return *b;
  if (const auto* i = std::get_if<std::int64_t>(&*value)) return *i;
  nlohmann::ordered_json array = nlohmann::ordered_json::array();
  for (const std::string& s : std::get<std::vector<std::string>>(*value)) array.push_back(Utf8(s));
  return array;
}

}  // namespace

std::vector<Difference> Compare(const Image& a, const Image& b) {
  // ReadRecords reads the global image, so each side is loaded in turn, and the image that was
  // there before is put back afterwards.
  const Image kept = GetImage();
  std::vector<std::size_t> internal;
  SetImage(a.data());
  const Flat flatA = Flatten(ReadRecords(), &internal);
  SetImage(b.data());
  const Flat flatB = Flatten(ReadRecords(), &internal);
  SetImage(kept.data());

  // The paths of both sides in order: b's own paths go in after the path they follow in b.
  std::vector<std::string> order;
  std::map<std::string, std::optional<Value>> valueA, valueB;
  for (const auto& [path, value] : flatA) {
    order.push_back(path);
    valueA[path] = value;
  }
  std::string previous;
  for (const auto& [path, value] : flatB) {
    valueB[path] = value;
    if (!valueA.count(path)) {
      // A path only b has goes right after the path before it in b, or at the front if it is b's
      // first. For a = [x, z] and b = [x, y, z], this gives [x, y, z].
      auto at =
          previous.empty() ? order.begin() : std::find(order.begin(), order.end(), previous) + 1;
      order.insert(at, path);
    }
    previous = path;
  }

  std::vector<Difference> diffs;
  for (const std::string& path : order) {
    // A side without the path counts as none, so a setting present on only one side is a
    // difference.
    const std::optional<Value> va = valueA.count(path) ? valueA[path] : std::nullopt;
    const std::optional<Value> vb = valueB.count(path) ? valueB[path] : std::nullopt;
    if (va != vb) diffs.push_back({path, va, vb});
  }
  // Bytes no editor covers, wherever either side keeps some. A record whose settings already
  // differ is named by them: the editor's OK rewrites such bytes along with the setting.
  auto settingDiffers = [&diffs](const std::string& record) {
    std::vector<std::string> prefixes = {record + " "};
    // The general record's editor also covers the PLC link, shift and PLC type settings.
    if (record == "general") prefixes = {"general ", "plc_link ", "shift ", "plc_type"};
    return std::any_of(diffs.begin(), diffs.end(), [&](const Difference& d) {
      return std::any_of(prefixes.begin(), prefixes.end(),
                         [&](const std::string& p) { return d.path.rfind(p, 0) == 0; });
    });
  };
  std::sort(internal.begin(), internal.end());
  internal.erase(std::unique(internal.begin(), internal.end()), internal.end());
  std::vector<Difference> bytes;
  for (std::size_t offset : internal) {
    // Only offsets inside a with unequal bytes are reported.
    if (offset >= a.size() || a[offset] == b[offset]) continue;
    const std::string where = DescribeOffset(offset);
    // The record name is the description's text before " byte ". If that text is missing, the
    // whole description is used.
    if (settingDiffers(where.substr(0, where.find(" byte ")))) continue;
    char ha[8], hb[8];
    // Two upper-case hex digits: byte 10 is shown as "0A".
    std::snprintf(ha, sizeof ha, "%02X", a[offset]);
    std::snprintf(hb, sizeof hb, "%02X", b[offset]);
    bytes.push_back({"unit_internal byte " + std::to_string(offset) + " (" + where + ")",
                     Value(std::string(ha)), Value(std::string(hb))});
  }
  // Byte differences always follow every setting difference.
  diffs.insert(diffs.end(), bytes.begin(), bytes.end());
  return diffs;
}

std::string ValueText(const std::optional<Value>& value) {
  if (!value) return "(none)";
  if (const auto* s = std::get_if<std::string>(&*value)) return Quote(*s);
  if (const auto* b = std::get_if<bool>(&*value)) return *b ? "true" : "false";
  if (const auto* i = std::get_if<std::int64_t>(&*value)) return std::to_string(*i);
  std::string out = "[";
  for (const std::string& s : std::get<std::vector<std::string>>(*value))
    out += (out.size() > 1 ? ", " : "") + Quote(s);
  return out + "]";
}

std::string DifferenceLine(const Difference& d) {
  // For example: path: "A" -> (none).
  return d.path + ": " + ValueText(d.a) + " -> " + ValueText(d.b);
}

std::string DifferencesJson(const std::vector<Difference>& diffs) {
  nlohmann::ordered_json array = nlohmann::ordered_json::array();
  for (const Difference& d : diffs) {
    nlohmann::ordered_json entry;
    entry["path"] = d.path;
    entry["a"] = Json(d.a);
    entry["b"] = Json(d.b);
    array.push_back(std::move(entry));
  }
  // Indented by two spaces, with a final newline.
  return array.dump(2) + "\n";
}

}  // namespace kvr::site
