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

// Every used line of directories A to F in `dir`, each ended by "\n"; an empty directory is its
// letter alone ("B"). A damaged directory is written as the directory window reads it, and
// "Directory B" + kDamagedExportNote is added to `damaged`.
std::string ExportDirectoriesText(std::vector<std::string>* damaged = nullptr);

inline constexpr const char* kDamagedExportNote =
    " is damaged; the text shows it as the directory window reads it";
// Lines of a text that name a directory line; more cannot fit six directories of 20 lines.
constexpr int kMaxTextLines = static_cast<int>(kDirectoryCount * kDirLines);
inline constexpr const char* kLineTooWideMessage =
    "This directory line has too many entries - it would be wider than 118 characters.";

struct DirTextImport {
  std::array<bool, kDirectoryCount> mentioned{};  // directories the text names
  std::array<DirLines, kDirectoryCount> lines;    // their new lines (DirLine starts empty)
  std::vector<std::string> refused;               // "IN.txt:LINE: Directory A, Line n: message"
  std::vector<std::string> warnings;              // "IN.txt:LINE: warning: message"
  bool Ok() const { return refused.empty(); }
};

// Reads the text (a byte order mark, blank lines and lines starting with "#" are skipped; a line
// with a byte outside printable ASCII is refused; a directory's letter alone empties it; reading
// stops after kMaxTextLines directory lines). Each line: its commands
// pressed in turn on an empty line, the arguments typed, OK's checks (a warning is reported and
// answered No), then the directory window's rules (Auto Ack, line width, capacity).
DirTextImport ImportDirectoriesText(std::string_view text, std::string_view fileName);

// Stores the imported directories in `dir`; returns how many changed.
int StoreImportedDirectories(const DirTextImport& import);

}  // namespace kvr
