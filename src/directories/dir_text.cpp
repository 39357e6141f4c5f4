#include "directories/dir_text.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "database/database.h"
#include "directories/line_rules.h"

namespace kvr {

namespace {

// Display texts of the commands, without their leading blank: "[DIAL]".
std::optional<DirCmd> CommandAt(std::string_view text, std::size_t at, std::size_t* length) {
  for (int c = 0; c < kCommandKinds; ++c) {
    const std::string_view name = CommandDisplay(static_cast<DirCmd>(c)) + 1;
    if (text.substr(at, name.size()) == name) {
      *length = name.size();
      return static_cast<DirCmd>(c);
    }
  }
  return std::nullopt;
}

struct Parsed {
  std::vector<std::pair<DirCmd, std::string>> commands;
  std::string error;
};

// "[DIAL]5553817 [VOICE]": each name, then its argument up to the blank before the next name.
// A blank and "[" that start no known name are an unknown command, not part of an argument.
Parsed ParseCommands(std::string_view text) {
  Parsed p;
  std::size_t at = 0;
  auto unknown = [&](std::size_t from) {
    const std::size_t close = text.find(']', from);
    const std::size_t length = close == std::string_view::npos ? 12 : close + 1 - from;
    p.error = "unknown command \"" +
              std::string(text.substr(from, std::min<std::size_t>(length, 20))) + "\"";
  };
  while (at < text.size()) {
    std::size_t length = 0;
    const auto cmd = CommandAt(text, at, &length);
    if (!cmd) {
      if (text[at] == '[')
        unknown(at);
      else
        p.error = "no command at \"" + std::string(text.substr(at, 12)) + "\"";
      return p;
    }
    at += length;
    std::size_t end = at;
    std::size_t next = 0;
    while (end < text.size() && !(text[end] == ' ' && CommandAt(text, end + 1, &next))) {
      if (text[end] == ' ' && end + 1 < text.size() && text[end + 1] == '[') {
        unknown(end + 1);
        return p;
      }
      ++end;
    }
    p.commands.emplace_back(*cmd, std::string(text.substr(at, end - at)));
    at = end < text.size() ? end + 1 : end;
  }
  return p;
}

std::string Trimmed(std::string_view s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t'))
    s.remove_suffix(1);
  return std::string(s);
}

}  // namespace

std::string ExportDirectoriesText(std::vector<std::string>* damaged) {
  std::string out;
  for (std::size_t d = 0; d < kDirectoryCount; ++d) {
    DirReadReport report;
    const DirLines lines = ReadDirLines(dir[d], &report);
    const char letter = static_cast<char>('A' + d);
    if (report.Damaged() && damaged)
      damaged->push_back(std::string("Directory ") + letter + kDamagedExportNote);
    if (!lines[0].Used()) {
      out += letter;
      out += '\n';
    }
    for (std::size_t i = 0; i < kDirLines && lines[i].Used(); ++i) {
      out += letter;
      out += std::to_string(i + 1) + " " + LineText(lines[i]).substr(1) + "\n";
    }
  }
  return out;
}

DirTextImport ImportDirectoriesText(std::string_view text, std::string_view fileName) {
  DirTextImport result;
  // A byte order mark before the first line is not part of it.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::array<int, kDirectoryCount> expected{};  // the number the next line of each should have
  expected.fill(1);
  std::array<bool, kDirectoryCount> cleared{};  // named by its letter alone
  int directoryLines = 0;
  std::size_t lineNo = 0;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view raw = text.substr(pos, end - pos);
    const std::string row = Trimmed(raw);
    pos = end + 1;
    ++lineNo;
    if (row.empty() || row[0] == '#') continue;

    const std::string where = std::string(fileName) + ":" + std::to_string(lineNo) + ": ";
    if (++directoryLines > kMaxTextLines) {
      result.refused.push_back(where +
                               "more lines than six directories of 20 lines can hold; "
                               "the rest of the text was not read");
      break;
    }
    const char letter = row[0];
    const std::size_t blank = row.find(' ');
    if (row.size() == 1 && letter >= 'A' && letter <= 'F') {
      // The letter alone: the directory is empty.
      const auto d = static_cast<std::size_t>(letter - 'A');
      if (result.mentioned[d]) {
        result.refused.push_back(where + "Directory " + letter +
                                 ": an empty directory is given by its letter alone, without "
                                 "other lines");
        continue;
      }
      result.mentioned[d] = true;
      cleared[d] = true;
      continue;
    }
    int number = 0;
    bool wellFormed =
        letter >= 'A' && letter <= 'F' && blank != std::string::npos && blank > 1 && blank <= 3;
    for (std::size_t i = 1; wellFormed && i < blank; ++i) {
      wellFormed = row[i] >= '0' && row[i] <= '9';
      number = number * 10 + (row[i] - '0');
    }
    // Every byte must be one an operator can type: a NUL or a control byte would cut the line.
    const auto bad = std::find_if(row.begin(), row.end(), [](char c) { return !IsTypable(c); });
    std::string badByte;
    if (bad != row.end()) {
      char code[48];
      std::snprintf(code, sizeof code, "the line holds the byte 0x%02X",
                    static_cast<unsigned>(static_cast<unsigned char>(*bad)));
      badByte = std::string(code) + ", which is not a printable character";
    }
    if (!wellFormed) {
      if (!badByte.empty()) {
        result.refused.push_back(where + badByte);
        continue;
      }
      result.refused.push_back(where +
                               "not a directory line (expected e.g. \"A1 [DIAL]5553817 [VOICE]\")");
      continue;
    }
    const auto d = static_cast<std::size_t>(letter - 'A');
    const std::string prefix =
        where + "Directory " + letter + ", Line " + std::to_string(number) + ": ";
    auto refuse = [&](const std::string& message) { result.refused.push_back(prefix + message); };
    if (cleared[d]) {
      refuse("an empty directory is given by its letter alone, without other lines");
      continue;
    }
    result.mentioned[d] = true;

    // A refused line still takes its number: the lines after it are judged on their own.
    const int want = expected[d];
    expected[d] = number + 1;
    if (!badByte.empty()) {
      refuse(badByte);
      continue;
    }
    if (number != want) {
      refuse("expected line " + std::to_string(want) + " (lines are numbered in order)");
      continue;
    }
    if (number > static_cast<int>(kDirLines)) {
      refuse("a directory holds at most 20 lines");
      continue;
    }
    DirLines& lines = result.lines[d];
    const auto index = static_cast<std::size_t>(number - 1);
    // The directory window's rule about the line before comes first, as the window refuses
    // the new line before its editor opens.
    if (index > 0 && lines[index - 1].letter[0] == 'X') {
      refuse(kAfterAutoAckMessage);
      continue;
    }
    const Parsed parsed = ParseCommands(std::string_view(row).substr(blank + 1));
    if (!parsed.error.empty()) {
      refuse(parsed.error);
      continue;
    }
    // The buttons, pressed in turn on an empty line, each appending at the next slot.
    Editline edit;
    std::string problem;
    int current = 0;
    for (const auto& [cmd, argument] : parsed.commands) {
      if (current >= static_cast<int>(kLineCommands)) {
        problem = "a line holds at most 12 commands";
        break;
      }
      const ButtonRule rule = CheckCommandButton(edit, current, cmd);
      if (rule.kind != ButtonRule::Insert) {
        problem = rule.message ? rule.message : "this command cannot go here";
        break;
      }
      const int limit = ArgumentLimit(CommandLetter(cmd));
      if (static_cast<int>(argument.size()) > limit) {
        problem = std::string(CommandDisplay(cmd) + 1) +
                  (limit == 0 ? " takes no argument"
                              : " takes at most " + std::to_string(limit) + " characters");
        break;
      }
      InsertSlot(edit, current, cmd);
      edit.value[static_cast<std::size_t>(current)] = argument;
      ++current;
    }
    if (!problem.empty()) {
      refuse(problem);
      continue;
    }
    const auto finding = CheckOk(edit, [&](const OkFinding& f) {
      result.warnings.push_back(where + "warning: " + f.message);
      return false;  // kept, as an operator answering No keeps it
    });
    if (finding) {
      refuse(finding->message);
      continue;
    }
    // The directory window's rules.
    DirLine line = FromEditline(edit);
    if (CheckLine(line)) {
      refuse(kLineTooWideMessage);
      continue;
    }
    lines[index] = line;
    if (CheckFill(lines)) {
      lines[index].Clear();
      refuse(kTooManyEntriesMessage);
      continue;
    }
  }
  return result;
}

int StoreImportedDirectories(const DirTextImport& import) {
  int changed = 0;
  for (std::size_t d = 0; d < kDirectoryCount; ++d) {
    if (!import.mentioned[d]) continue;
    // A directory that already reads as these lines keeps its bytes (an empty one stored as ""
    // as well as "&").
    DirReadReport report;
    if (ReadDirLines(dir[d], &report) == import.lines[d] && !report.Damaged()) continue;
    Directory block = dir[d];
    WriteDirLines(import.lines[d], block);
    if (block.raw != dir[d].raw) {
      dir[d] = block;
      ++changed;
    }
  }
  return changed;
}

}  // namespace kvr
