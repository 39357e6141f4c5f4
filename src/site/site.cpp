/*
 * Converts between the database records and a Document of tables by driving the real editor
 * dialogs on an in-memory user interface. To export, ReadEditors opens each editor, reads its
 * fields and cancels; points and directories come from their export helpers. ReadRecords then
 * rebuilds a database from that document and keeps any bytes that still differ as unit_internal
 * runs. To import, Applier clears the database to the document's PLC type, types each table into
 * its dialog and presses OK, and collects every refusal with its document line. Points and
 * directories go through their importers, and raw bytes are patched last. ImportToml puts the old
 * image back when anything is refused.
 */
#include "site/site.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "database/database.h"
#include "database/examples.h"
#include "database/field_text.h"
#include "directories/dir_lines.h"
#include "directories/dir_text.h"
#include "general/general_dialog.h"
#include "general/general_rules.h"
#include "general/plc_dialogs.h"
#include "general/shift_dialog.h"
#include "groups/group_dialog.h"
#include "platform/headless/headless_backend.h"
#include "points/point_table.h"
#include "resources/general_templates.h"
#include "resources/groups_templates.h"
#include "site/fields.h"

namespace kvr::site {

using namespace resources;

namespace {

// A handler is registered for each template name, since which PLC dialog opens depends on the PLC
// type.
const char* const kPlcTemplates[] = {kModiconMasterTemplateName, kModiconSlaveTemplateName,
                                     kABMasterTemplateName};
// This order is used both for looking up a name and for the "one of" message.
constexpr int kPlcTypes[] = {kModiconMaster, kModiconSlave, kSlc500Master, kPlc5Master};

// The editors run on the in-memory user interface while this object lives; the installed one
// (the desktop's, when there is one) comes back afterwards.
using QuietUi = headless::TestUi;

// The records and the flags an editor sets, put back when this object goes.
class KeepRecords {
 public:
  // Takes the image and both flags on construction, and the destructor writes them back.
  // ReadRecords needs this because Applier clears the database.
  KeepRecords() : image_(GetImage()), changed_(DatabaseChanged), analog_(AnalogChanged) {}
  ~KeepRecords() {
    SetImage(image_.data());
    DatabaseChanged = changed_;
    AnalogChanged = analog_;
  }

 private:
  Image image_;
  bool changed_;
  bool analog_;
};

const Table* FindTable(const Document& doc, std::string_view name) {
  for (const Table& t : doc.tables)
    if (t.name == name) return &t;
  return nullptr;
}

Table ReadDialog(const ui::Dialog& d, const std::vector<Field>& fields, const char* name,
                 std::string comment) {
  Table t;
  t.name = name;
  t.section = name;
  t.comment = std::move(comment);
  for (const Field& f : fields)
    if (auto v = ReadField(d, f)) t.items.push_back({f.key, *v, 0});
  return t;
}

// ---- Reading the editors

void ReadGeneral(Document& doc) {
  QuietUi ui;
  Table general, plc, shift;
  // Clicking PLC Comms and Shifts opens the PLC and shift dialogs, whose handlers below fill `plc`
  // and `shift`. Every dialog is then cancelled, so nothing is stored.
  ui.OnDialog(kGeneralTemplateName, [&](ui::Dialog& d) {
    general = ReadDialog(d, GeneralFields(), "general", "General settings: the GENERAL editor");
    d.UserClick(IDC_GEN_PLC_COMMS);
    d.UserClick(IDC_GEN_SHIFTS);
    d.Destroy(ui::IDCANCEL);
  });
  for (const char* name : kPlcTemplates) {
    ui.OnDialog(name, [&](ui::Dialog& d) {
      plc = ReadDialog(d, PlcLinkFields(), "plc_link",
                       "PLC link: the " + d.Caption() + " editor (PLC Comms in GENERAL)");
      d.Destroy(ui::IDCANCEL);
    });
  }
  // A damaged PLC type has no settings dialog, only the chooser.
  ui.OnDialog(kChangePlcTemplateName, [](ui::Dialog& d) { d.Destroy(ui::IDCANCEL); });
  ui.OnDialog(kShiftTemplateName, [&](ui::Dialog& d) {
    shift = ReadDialog(d, ShiftFields(), "shift",
                       "Shift schedule: the SHIFT CHANGE CONTROL editor (Shifts in GENERAL)");
    d.Destroy(ui::IDCANCEL);
  });
  GeneralDialog(nullptr).Execute();
  doc.tables.push_back(general);
  // An empty comment means no PLC settings dialog ran, only the chooser, so a table with no items
  // stands in.
  if (plc.comment.empty()) {
    plc.name = plc.section = "plc_link";
    plc.comment = "PLC link: no settings for an unknown PLC type";
  }
  doc.tables.push_back(plc);
  doc.tables.push_back(shift);
}

void ReadGroups(Document& doc) {
  QuietUi ui;
  for (int g = 0; g < static_cast<int>(kGroupCount); ++g) {
    // Each handler serves one dialog opening. It captures `g` by reference, which holds because
    // Execute runs within the same loop pass.
    ui.OnDialogOnce(kGroupTemplateName, [&](ui::Dialog& d) {
      Table t =
          ReadDialog(d, GroupFields(), "group", "Alarm group: the " + d.Caption() + " editor");
      t.array = true;
      t.section = "group " + std::to_string(g + 1);
      // The 1-based group number goes first.
      t.items.insert(t.items.begin(), Item{"number", std::int64_t{g + 1}, 0});
      doc.tables.push_back(std::move(t));
      d.Destroy(ui::IDCANCEL);
    });
    GroupDialog(nullptr, g).Execute();
  }
}

void ReadPoints(Document& doc) {
  const int plcType = gen.PlcType();
  for (std::size_t i = 0; i < kAlarmCount; ++i) {
    const std::vector<std::string> cells = ExportPointRow(i, plcType);
    Table t;
    t.name = "point";
    t.array = true;
    t.section = "point " + std::to_string(i + 1);
    t.comment = "Alarm point " + std::to_string(i + 1) + ": the point editor";
    t.items.push_back({"point", std::int64_t(i + 1), 0});
    // Column 0 is skipped because the point number is added as an integer; only columns that apply
    // to the point's type are kept.
    for (std::size_t c = 1; c < cells.size(); ++c)
      if (PointColumnApplies(c, i, alm[i].Type()))
        t.items.push_back({kPointColumns[c], cells[c], 0});
    doc.tables.push_back(std::move(t));
  }
}

void ReadDirectories(Document& doc) {
  // Each used line as the directories' text export writes it after "A1 ".
  std::array<std::vector<std::string>, kDirectoryCount> lines;
  for (std::size_t d = 0; d < kDirectoryCount; ++d)
    for (const DirLine& line : ReadDirLines(dir[d])) {
      // Reading stops at the first unused line, so lines after it are not exported.
      if (!line.Used()) break;
      lines[d].push_back(LineText(line).substr(1));
    }
  Table t;
  t.name = t.section = "directories";
  t.comment = "Call-out directories: the directory windows A to F, one text per line";
  for (std::size_t d = 0; d < kDirectoryCount; ++d)
    t.items.push_back({DirectoryLetter(static_cast<int>(d)), lines[d], 0});
  doc.tables.push_back(std::move(t));
}

// The tables come in this order: general, plc_link, shift, the groups, the points, then
// directories.
Document ReadEditors() {
  Document doc;
  doc.plcType = PlcTypeName(gen.PlcType());
  ReadGeneral(doc);
  ReadGroups(doc);
  ReadPoints(doc);
  ReadDirectories(doc);
  return doc;
}

// ---- Applying a document

int PlcTypeFromName(const std::string& name) {
  for (int type : kPlcTypes)
    if (PlcTypeName(type) == name) return type;
  return -1;
}

// A cleared database of the PLC type: the new database of that type, and for a slave the change
// of type the PLC type chooser makes.
void ClearedDatabase(int plcType) {
  // A Modicon master, like any other value, gets the plain Modicon blank. A slave gets that blank,
  // and then the chooser runs on a copy of `gen` that is copied back.
  switch (plcType) {
    case kSlc500Master:
      CreateData{kSlc500Blank};
      break;
    case kPlc5Master:
      CreateData{kPlc5Blank};
      break;
    case kModiconSlave: {
      CreateData{kModiconBlank};
      QuietUi ui;
      ui.OnDialog(kChangePlcTemplateName, [&ui](ui::Dialog& d) {
        d.UserClick(IDC_CHG_MODICON_SLAVE);
        // The Yes is queued before OK is clicked, so the question that OK raises is answered Yes.
        // The dialog is cancelled if it is still open.
        ui.QueueAnswer(ui::IDYES);
        d.UserClick(ui::IDOK);
        if (!d.Ended()) d.Destroy(ui::IDCANCEL);
      });
      General working = gen;
      ChangePLCDialog(nullptr, &working).Execute();
      gen = working;
      break;
    }
    default:
      CreateData{kModiconBlank};
      break;
  }
}

class Applier {
 public:
  Applier(const Document& doc, std::vector<Refusal>* warnings) : doc_(doc), warnings_(warnings) {}

  std::vector<Refusal> Run() {
    const int type = PlcTypeFromName(doc_.plcType);
    if (type < 0) {
      std::string names;
      for (int t : kPlcTypes) names += (names.empty() ? "\"" : ", \"") + PlcTypeName(t) + "\"";
      Refuse(doc_.plcTypeLine ? doc_.plcTypeLine : 1, "document",
             "plc_type must be one of " + names);
      return refused_;
    }
    // Raw bytes go in last, so they override what the editors wrote. The stable sort keeps
    // refusals on the same line in the order they were found.
    ClearedDatabase(type);
    General();
    for (const Table& t : doc_.tables)
      if (t.name == "group") Group(t);
    for (const Table& t : doc_.tables)
      if (t.name == "point") Point(t);
    Directories();
    Internal();
    std::stable_sort(refused_.begin(), refused_.end(),
                     [](const Refusal& a, const Refusal& b) { return a.line < b.line; });
    return refused_;
  }

 private:
  void Refuse(int line, const std::string& section, const std::string& message) {
    refused_.push_back({line, section, message});
  }

  // Types a table into its dialog and presses OK; a refusal names the field the editor focused.
  // `beforeOk` presses the dialog's other buttons (General's PLC Comms and Shifts).
  void Fill(QuietUi& ui, ui::Dialog& d, const Table* t, const std::vector<Field>& fields,
            const std::function<void()>& beforeOk = {}) {
    if (t) {
      for (const Item& item : t->items) {
        const Field* f = FindField(fields, item.key);
        // Keys with no field are skipped. A field whose control this PLC's dialog lacks is
        // refused. Typing goes on after a refused value, so every bad item is reported.
        if (!f) continue;  // the entry's number
        if (!d.HasControl(f->ids[0])) {
          Refuse(item.line, t->section,
                 item.key + " is not a setting of a " + doc_.plcType + " PLC");
          continue;
        }
        if (auto m = WriteField(d, *f, item.value)) {
          Refuse(item.line, t->section, *m);
        }
      }
    }
    if (beforeOk) beforeOk();
    // OK is pressed even after a value that could not be typed, so that the editor's own
    // refusal is reported with the others.
    const std::size_t boxes = ui.MessageBoxes().size();
    d.UserClick(ui::IDOK);
    if (d.Ended()) return;
    std::string message = "refused";
    for (std::size_t b = boxes; b < ui.MessageBoxes().size(); ++b)
      if (ui.MessageBoxes()[b].buttons == ui::Buttons::Ok) message = ui.MessageBoxes()[b].text;
    // The refusal goes to the item whose field holds the focus, or to the table's line (1 without
    // a table). A field already refused in the document's words is not reported twice.
    int line = t ? t->line : 1;
    bool untyped = false;
    if (t) {
      for (const Item& item : t->items) {
        const Field* f = FindField(fields, item.key);
        if (f && std::find(f->ids.begin(), f->ids.end(), d.FocusId()) != f->ids.end()) {
          line = item.line;
          untyped = std::any_of(refused_.begin(), refused_.end(), [&](const Refusal& r) {
            return r.line == item.line && r.section == t->section;
          });
        }
      }
    }
    d.Destroy(ui::IDCANCEL);
    // The field the editor complains about was refused already, in the document's words.
    if (untyped) return;
    Refuse(line, t ? t->section : "general", message);
  }

  void General() {
    const Table* general = FindTable(doc_, "general");
    const Table* plc = FindTable(doc_, "plc_link");
    const Table* shift = FindTable(doc_, "shift");
    // With any of the three tables present, the General dialog runs; a missing table only has its
    // buttons and OK pressed.
    if (!general && !plc && !shift) return;
    QuietUi ui;
    for (const char* name : kPlcTemplates)
      ui.OnDialog(name, [&](ui::Dialog& d) { Fill(ui, d, plc, PlcLinkFields()); });
    ui.OnDialog(kShiftTemplateName, [&](ui::Dialog& d) { Fill(ui, d, shift, ShiftFields()); });
    ui.OnDialog(kGeneralTemplateName, [&](ui::Dialog& d) {
      Fill(ui, d, general, GeneralFields(), [&] {
        if (plc) d.UserClick(IDC_GEN_PLC_COMMS);
        if (shift) d.UserClick(IDC_GEN_SHIFTS);
        // The question about a TAP password without "VS4" is answered No: keep it as written.
        if (d.GetText(IDC_GEN_TAP_PASSWORD).compare(0, 3, kTapPrefix) != 0)
          ui.QueueAnswer(ui::IDNO);
      });
    });
    GeneralDialog(nullptr).Execute();
  }

  void Group(const Table& t) {
    // The "number" item is dereferenced and read as an integer, so a group table must carry one.
    // Group 3 opens dialog index 2.
    const auto n = static_cast<int>(std::get<std::int64_t>(t.Find("number")->value));
    QuietUi ui;
    ui.OnDialog(kGroupTemplateName, [&](ui::Dialog& d) { Fill(ui, d, &t, GroupFields()); });
    GroupDialog(nullptr, n - 1).Execute();
  }

  // A message of the spreadsheet import without its place (":2: Point 12: " or ":1: ").
  static std::string Unplaced(const std::string& text) {
    // ":2: Point 12: bad cell" gives "bad cell", and ":1: header" gives "header". A text with no
    // leading colon only loses a leading "Point N: ".
    std::size_t at = 0;
    if (!text.empty() && text[0] == ':') {
      const auto end = text.find(": ");
      at = end == std::string::npos ? 0 : end + 2;
    }
    if (text.compare(at, 6, "Point ") == 0) {
      const auto end = text.find(": ", at);
      if (end != std::string::npos) at = end + 2;
    }
    return text.substr(at);
  }

  // As the spreadsheet import applies a row: a sheet of the point's keys and its one row.
  void Point(const Table& t) {
    std::string header, row;
    for (const Item& item : t.items) {
      // Builds a two-line sheet, for example "point,name\r\n12,<cell>\r\n". The point number is
      // written as decimal text and every other cell goes through CsvCell.
      header += (header.empty() ? "" : ",") + item.key;
      const std::string cell = item.key == "point"
                                   ? std::to_string(std::get<std::int64_t>(item.value))
                                   : std::get<std::string>(item.value);
      row += (row.empty() ? "" : ",") + CsvCell(cell);
    }
    const std::string sheet = header + "\r\n" + row + "\r\n";
    const kvr::ImportResult result = ImportPointsCsv(sheet, "", gen.PlcType());
    // All of the importer's messages are placed at the table's line.
    if (!result.malformed.empty()) Refuse(t.line, t.section, Unplaced(result.malformed));
    for (const std::string& m : result.refused) Refuse(t.line, t.section, Unplaced(m));
  }

  // As the directories' text import builds a line: "A1 text" per line of the document.
  void Directories() {
    const Table* t = FindTable(doc_, "directories");
    if (!t) return;
    std::string text;
    struct Origin {
      int line;
      std::string section;
    };
    std::vector<Origin> origins;  // by text line - 1
    std::array<bool, kDirectoryCount> given{};
    for (const Item& item : t->items) {
      const char letter = item.key[0];
      // A letter is marked given even when its list is empty.
      given[letter - 'A'] = true;
      const auto& lines = std::get<std::vector<std::string>>(item.value);
      for (std::size_t n = 0; n < lines.size(); ++n) {
        const std::string section =
            std::string("directory ") + letter + " line " + std::to_string(n + 1);
        // One text line a directory line: a line break would start another.
        if (lines[n].find_first_of("\r\n") != std::string::npos) {
          // The refused line is not added to the text, so `origins` stays one entry per text line.
          Refuse(item.line, section, "a directory line is one line of text");
          continue;
        }
        text += letter + std::to_string(n + 1) + " " + lines[n] + "\n";
        // Uses the element's own line when it is known, otherwise the item's line.
        origins.push_back(
            {n < item.elementLines.size() ? item.elementLines[n] : item.line, section});
      }
    }
    DirTextImport result = ImportDirectoriesText(text, "");
    auto place = [&](const std::string& m, std::vector<Refusal>& out, const char* prefix) {
      // ":LINE: Directory A, Line n: message" or ":LINE: warning: message"
      std::size_t end = m.find(": ", 1);
      const int at = end == std::string::npos ? 0 : std::atoi(m.c_str() + 1);
      std::string message = end == std::string::npos ? m : m.substr(end + 2);
      if (message.compare(0, 10, "Directory ") == 0) {
        const auto colon = message.find(": ");
        if (colon != std::string::npos) message = message.substr(colon + 2);
      }
      // A text line that cannot be matched to an origin falls back to the table's line and
      // section.
      const bool known = at >= 1 && at <= static_cast<int>(origins.size());
      out.push_back({known ? origins[at - 1].line : t->line,
                     known ? origins[at - 1].section : t->section, prefix + message});
    };
    for (const std::string& m : result.refused) place(m, refused_, "");
    if (warnings_)
      for (const std::string& m : result.warnings) place(m, *warnings_, "");
    // Nothing is stored when any line was refused.
    if (!result.Ok()) return;
    // A directory given as [] is emptied.
    for (std::size_t d = 0; d < kDirectoryCount; ++d)
      result.mentioned[d] = result.mentioned[d] || given[d];
    StoreImportedDirectories(result);
  }

  // "OFFSET: HH HH ...": bytes put back as they were.
  void Internal() {
    const Table* t = FindTable(doc_, "unit_internal");
    if (!t) return;
    const Item* item = t->Find("bytes");
    if (!item) return;
    Image image = GetImage();
    for (const std::string& run : std::get<std::vector<std::string>>(item->value)) {
      unsigned long offset = 0;
      int used = 0;
      bool ok = std::sscanf(run.c_str(), "%lu:%n", &offset, &used) == 1 && used > 0;
      std::vector<uint8_t> bytes;
      const char* p = run.c_str() + used;
      while (ok && *p) {
        unsigned value = 0;
        int n = 0;
        if (*p == ' ') {
          ++p;
          continue;
        }
        // Needs exactly two hex digits per byte: "0A0" reads 0A, then fails on the lone "0".
        ok = std::sscanf(p, "%2x%n", &value, &n) == 1 && n == 2;
        bytes.push_back(static_cast<uint8_t>(value));
        p += n;
      }
      // The end check is written as size − offset after offset < size, so adding the two can never
      // overflow.
      if (!ok || bytes.empty() || offset >= image.size() || bytes.size() > image.size() - offset) {
        Refuse(item->line, t->section,
               "\"" + run + "\" is not OFFSET: HEX BYTES inside the " +
                   std::to_string(image.size()) + "-byte database");
        continue;
      }
      std::copy(bytes.begin(), bytes.end(), image.begin() + static_cast<std::ptrdiff_t>(offset));
    }
    SetImage(image.data());
  }

  const Document& doc_;
  std::vector<Refusal>* warnings_;
  std::vector<Refusal> refused_;
};

}  // namespace

std::string DescribeOffset(std::size_t offset) {
  char text[64];
  // The regions run in offset order: directories, groups, points, then general. kGroupImageOffset
  // + 2·kGroupSize + 5 gives "group 3 byte 5".
  if (offset < kGroupImageOffset) {
    std::snprintf(text, sizeof text, "directory %c byte %zu", 'A' + int(offset / kDirectorySize),
                  offset % kDirectorySize);
  } else if (offset < kAlarmImageOffset) {
    std::snprintf(text, sizeof text, "group %zu byte %zu",
                  (offset - kGroupImageOffset) / kGroupSize + 1,
                  (offset - kGroupImageOffset) % kGroupSize);
  } else if (offset < kGeneralImageOffset) {
    std::snprintf(text, sizeof text, "point %zu byte %zu",
                  (offset - kAlarmImageOffset) / kAlarmSize + 1,
                  (offset - kAlarmImageOffset) % kAlarmSize);
  } else {
    std::snprintf(text, sizeof text, "general byte %zu", offset - kGeneralImageOffset);
  }
  return text;
}

namespace {

// The runs of bytes where `image` differs from `rebuilt`, as "OFFSET: HH HH".
std::vector<std::string> Runs(const Image& image, const Image& rebuilt) {
  std::vector<std::string> runs;
  // A run starts at a differing byte and goes on while bytes differ, recording the database's
  // values rather than the rebuilt ones; bytes 100 to 102 give "100: 0A 0B 0C".
  for (std::size_t i = 0; i < image.size();) {
    if (image[i] == rebuilt[i]) {
      ++i;
      continue;
    }
    std::string run = std::to_string(i) + ":";
    // A run stays within one record so that each line names one.
    const std::string where = DescribeOffset(i);
    const std::string record = where.substr(0, where.find(" byte "));
    // Matching "record byte " with its trailing " byte " keeps point 1 apart from point 12.
    while (i < image.size() && image[i] != rebuilt[i] &&
           DescribeOffset(i).compare(0, record.size() + 6, record + " byte ") == 0) {
      char hex[4];
      std::snprintf(hex, sizeof hex, " %02X", image[i]);
      run += hex;
      ++i;
    }
    runs.push_back(run);
  }
  return runs;
}

}  // namespace

Document ReadRecords() {
  // KeepRecords puts the image and flags back on return. Warnings are dropped by passing nullptr.
  KeepRecords keep;
  const Image image = GetImage();
  Document doc = ReadEditors();
  Image rebuilt{};
  if (Applier(doc, nullptr).Run().empty()) {
    rebuilt = GetImage();
  } else {
    // When the rebuild is refused, the comparison is against the blank database, so every byte
    // that differs from the blank goes into unit_internal.
    const int type = PlcTypeFromName(doc.plcType);
    if (type >= 0) {
      ClearedDatabase(type);
    } else {
      ClearDatabase();
    }
    rebuilt = GetImage();
  }
  const std::vector<std::string> runs = Runs(image, rebuilt);
  if (!runs.empty()) {
    Table t;
    t.name = t.section = "unit_internal";
    t.comment =
        "Bytes no editor sets, kept as the database holds them: image offset, then the bytes in "
        "hex";
    t.items.push_back({"bytes", runs, 0});
    doc.tables.push_back(std::move(t));
  }
  return doc;
}

std::vector<Refusal> ApplyDocument(const Document& doc, std::vector<Refusal>* warnings) {
  // Only the two flags are restored; the image stays as the document left it.
  const bool changed = DatabaseChanged;
  const bool analog = AnalogChanged;
  auto refused = Applier(doc, warnings).Run();
  DatabaseChanged = changed;
  AnalogChanged = analog;
  return refused;
}

std::string ExportToml() {
  return WriteToml(ReadRecords());
}

ImportResult ImportToml(std::string_view text, std::string_view name) {
  ImportResult result;
  std::vector<Refusal> refused, warnings;
  const Document doc = ParseToml(text, &refused);
  const Image before = GetImage();
  // The document is applied when parsing was clean, or when it was not but a PLC type was read, so
  // refusals from both steps are reported together.
  if (refused.empty() || !doc.plcType.empty()) {
    std::vector<Refusal> more = ApplyDocument(doc, &warnings);
    refused.insert(refused.end(), more.begin(), more.end());
  }
  std::stable_sort(refused.begin(), refused.end(),
                   [](const Refusal& a, const Refusal& b) { return a.line < b.line; });
  const std::string where(name);
  for (const Refusal& r : refused)
    result.refused.push_back(where + ":" + std::to_string(r.line) + ": " + r.section + ": " +
                             r.message);
  for (const Refusal& w : warnings)
    result.warnings.push_back(where + ":" + std::to_string(w.line) + ": " + w.section + ": " +
                              w.message);
  // A refusal puts back the image from before, so a partly applied document does not stay;
  // warnings alone do not.
  if (!result.Ok()) SetImage(before.data());
  return result;
}

}  // namespace kvr::site
