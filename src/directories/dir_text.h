// Directories as text, one line per directory line: "A1 [DIAL]5553817 [VOICE]", the directory
// letter, the line number, a blank, then the line as the directory window shows it after its label.
// Importing builds each line as an operator would in the line editor, so every rule applies with
// its own message.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "directories/dir_lines.h"

namespace kvr {

// Every used line of directories A to F in `dir`, each ended by "\n".
std::string ExportDirectoriesText();

struct DirTextImport {
  std::array<bool, kDirectoryCount> mentioned{};  // directories the text names
  std::array<DirLines, kDirectoryCount> lines{};  // their new lines
  std::vector<std::string> refused;               // "IN.txt:LINE: Directory A, Line n: message"
  std::vector<std::string> warnings;              // "IN.txt:LINE: warning: message"
  bool Ok() const { return refused.empty(); }
};

// Reads the text (blank lines and lines starting with "#" are skipped). Each line: its commands
// pressed in turn on an empty line, the arguments typed, OK's checks (a warning is reported and
// answered No), then the directory window's rules (Auto Ack, line width, capacity).
DirTextImport ImportDirectoriesText(std::string_view text, std::string_view fileName);

// Stores the imported directories in `dir`; returns how many changed.
int StoreImportedDirectories(const DirTextImport& import);

}  // namespace kvr
