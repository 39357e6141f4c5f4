// A directory as the directory window holds it: 20 lines of up to 12 commands, each a letter and
// its argument as the operator typed it. Reading a stored block, packing it back, the fill count
// and its gauge, and the two checks that keep a directory within its 256 bytes and a line within
// the window's width. No user interface: the window, the CLI and the fuzz target share these.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "database/encoding.h"
#include "database/records.h"

namespace kvr {

// One line: slot i holds letter[i] (0 = empty) and its argument (at most kArgumentMax characters,
// DTMF digits decoded, TAP bit 7 cleared). Used slots are contiguous from slot 0.
struct DirLine {
  std::array<char, kLineCommands> letter{};
  std::array<std::string, kLineCommands> argument;

  bool Used() const { return letter[0] != 0; }
  int Commands() const;
  void Clear() { *this = DirLine{}; }
  friend bool operator==(const DirLine&, const DirLine&) = default;
};

// Used lines are contiguous from line 0.
using DirLines = std::array<DirLine, kDirLines>;

// The title row of the directory window, before the gauge.
inline constexpr const char* kDirTitle =
    " SEQUENCE            DESCRIPTION OF OPERATION           % USED = ";

// Longest display text of a line the window shows (120 columns less the 2-column margin).
constexpr std::size_t kLineTextMax = 118;
// The bytes an operator can type into a command's value: printable ASCII.
inline bool IsTypable(char c) {
  return c >= 0x20 && c < 0x7F;
}

// Bytes the commands and arguments of all lines may take, so that the line ends and the
// terminating NUL still fit in the 256-byte block.
constexpr int kFillMax = 252;

inline constexpr const char* kTooManyEntriesMessage =
    "There are too many entries in this directory - this line is not allowed.";
inline constexpr const char* kLineTooLongMessage =
    "This directory line has too many entries - excess entries have been deleted.";

// What reading a stored block found wrong, beyond what ReadDirectory reports.
struct DirReadReport {
  DirectoryContents contents;  // the raw reading
  bool droppedText = false;    // argument bytes before any command, a "U" not after 5 Tone, or
                               // bytes that are not printable ASCII
  bool recoded = false;        // argument bytes the writer stores differently (a raw "D" after
                               // a DTMF command, a TAP digit without bit 7)
  bool emptyLine = false;      // a line without any command between others
  bool trimmed = false;        // commands dropped from the end to fit the 256 bytes
  // False when writing the lines back gives the stored text unchanged (an empty text comes
  // back as "&").
  bool Damaged() const {
    return contents.Damaged() || droppedText || recoded || emptyLine || trimmed;
  }
};

// Unpacks a stored block into lines. Safe on any 256 bytes: at most 20 lines of 12 commands,
// arguments cut at kArgumentMax; a "U" right after a 5 Tone argument is the end of that argument
// (".20517U"), any other "U" and text before a line's first command are dropped; lines that
// would not fit back into the block lose their last commands.
DirLines ReadDirLines(const Directory& block, DirReadReport* report = nullptr);

// Packs the lines into the block: each command's letter and its stored argument (DTMF coded for
// Dial, DTMF and Patch, bit 7 set for TAP), "&" after each line, a NUL after the last line ("&"
// and NUL when there is none). Bytes after the NUL keep their value. Lines that do not fit are
// cut from the end first, so no more than the block's 256 bytes are ever written; returns false
// when it had to cut.
bool WriteDirLines(const DirLines& lines, Directory& block);

// The argument of `letter` as stored in the block.
std::string StoredArgument(char letter, const std::string& argument);

// Packed size of one used line's commands and arguments, without its line end.
int LineBytes(const DirLine& line);
// Packed size of the used lines: commands, arguments and one line end each.
int FillCount(const DirLines& lines);
// Used lines (the index of the first empty line).
int UsedLines(const DirLines& lines);
// Percentage of the block in use: (fill count, plus the terminator when fewer than 20 lines
// are used) x 100 / 256, rounded down.
int Gauge(const DirLines& lines);

// True when the lines do not fit: adding them in order, the commands and arguments so far
// exceed kFillMax bytes.
bool CheckFill(const DirLines& lines);

// The line as the window shows it after its label: each command's display text followed by its
// argument (" [DIAL]5553817 [VOICE]").
std::string LineText(const DirLine& line);
// Empties the slot whose display text takes the line past kLineTextMax characters and every slot
// after it; true when it did.
bool CheckLine(DirLine& line);

// Removes commands from the end of the last lines until CheckFill passes; true when it removed any.
bool TrimToFit(DirLines& lines);

}  // namespace kvr
