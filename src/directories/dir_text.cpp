#include "directories/dir_text.h"

#include <cstring>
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
Parsed ParseCommands(std::string_view text) {
  Parsed p;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t length = 0;
    const auto cmd = CommandAt(text, at, &length);
    if (!cmd) {
      p.error = "no command at \"" + std::string(text.substr(at, 12)) + "\"";
      return p;
    }
    at += length;
    std::size_t end = at;
    std::size_t next = 0;
    while (end < text.size() && !(text[end] == ' ' && CommandAt(text, end + 1, &next))) ++end;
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

std::string ExportDirectoriesText() {
  std::string out;
  for (std::size_t d = 0; d < kDirectoryCount; ++d) {
    const DirLines lines = ReadDirLines(dir[d]);
    for (std::size_t i = 0; i < kDirLines && lines[i].Used(); ++i) {
      out += static_cast<char>('A' + d);
      out += std::to_string(i + 1) + " " + LineText(lines[i]).substr(1) + "\n";
    }
  }
  return out;
}

DirTextImport ImportDirectoriesText(std::string_view text, std::string_view fileName) {
  DirTextImport result;
  std::array<int, kDirectoryCount> count{};  // lines taken so far per directory
  std::size_t lineNo = 0;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string row = Trimmed(text.substr(pos, end - pos));
    pos = end + 1;
    ++lineNo;
    if (row.empty() || row[0] == '#') continue;

    const std::string where = std::string(fileName) + ":" + std::to_string(lineNo) + ": ";
    const char letter = row[0];
    const std::size_t blank = row.find(' ');
    int number = 0;
    bool wellFormed =
        letter >= 'A' && letter <= 'F' && blank != std::string::npos && blank > 1 && blank <= 3;
    for (std::size_t i = 1; wellFormed && i < blank; ++i) {
      wellFormed = row[i] >= '0' && row[i] <= '9';
      number = number * 10 + (row[i] - '0');
    }
    if (!wellFormed) {
      result.refused.push_back(where +
                               "not a directory line (expected e.g. \"A1 [DIAL]5553817 [VOICE]\")");
      continue;
    }
    const auto d = static_cast<std::size_t>(letter - 'A');
    result.mentioned[d] = true;
    const std::string prefix =
        where + "Directory " + letter + ", Line " + std::to_string(number) + ": ";
    auto refuse = [&](const std::string& message) { result.refused.push_back(prefix + message); };

    if (number != count[d] + 1) {
      refuse("expected line " + std::to_string(count[d] + 1) + " (lines are numbered in order)");
      continue;
    }
    if (count[d] >= static_cast<int>(kDirLines)) {
      refuse("a directory holds at most 20 lines");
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
    DirLines& lines = result.lines[d];
    const auto index = static_cast<std::size_t>(count[d]);
    if (index > 0 && lines[index - 1].letter[0] == 'X') {
      refuse(kAfterAutoAckMessage);
      continue;
    }
    DirLine line = FromEditline(edit);
    if (CheckLine(line)) {
      refuse(kLineTooLongMessage);
      continue;
    }
    lines[index] = line;
    if (CheckFill(lines)) {
      lines[index].Clear();
      refuse(kTooManyEntriesMessage);
      continue;
    }
    ++count[d];
  }
  return result;
}

int StoreImportedDirectories(const DirTextImport& import) {
  int changed = 0;
  for (std::size_t d = 0; d < kDirectoryCount; ++d) {
    if (!import.mentioned[d]) continue;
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
