// Directory command letters, their display texts, the unit's DTMF digit code, the small
// input checks shared by the editors, and a safe reader for a stored directory.
//
// The classic helpers work in place on NUL-terminated strings, as every editor expects.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "database/records.h"

namespace kvr {

// One directory command: the letter stored in a directory and the text editors show for it.
struct CommandText {
  char letter;
  const char* text;
};

// Every command with a display text, in the order of the line editor's buttons.
inline constexpr std::array<CommandText, 16> kCommandTexts = {{
    {'P', " [DIAL]"},
    {'W', " [WAIT]"},
    {'Q', " [DTMF]"},
    {'N', " [ALERT]"},
    {'X', " [AUTO ACK]"},
    {'M', " [ANSWER]"},
    {'V', " [VOICE]"},
    {'S', " [SIGNAL]"},
    {'R', " [RADIO]"},
    {'Z', " [PATCH]"},
    {'G', " [VOICE+]"},
    {'L', " [VOICE-]"},
    {'T', " [2 TONE]"},
    {'F', " [5 TONE]"},
    {'H', " [TAP]"},
    {' ', " "},
}};

// Longest display text (" [AUTO ACK]"); ExpandCommand's buffer needs this plus the NUL.
constexpr std::size_t kCommandTextMax = 11;

constexpr char kLineEnd = '&';           // ends a directory line
constexpr unsigned char kTapBit = 0x80;  // set on every character of a TAP argument

// The display text of a letter, or nullptr (U, blank-less letters, 0 and others have none).
const char* CommandDisplayText(char letter);

// True for the letters that start a command when a stored directory is read:
// F G H L M N P Q R S T U V W X Z.
bool IsCommandLetter(char c);

// True for the letters whose argument is DTMF-coded digits (Dial, DTMF, Patch).
inline bool IsDtmfCommand(char letter) {
  return letter == 'P' || letter == 'Q' || letter == 'Z';
}

// The letter whose display text equals `text` exactly (leading blank included); 0 if none.
char ShrinkCommand(const char* text);

// Copies the display text of `letter` into `out` (kCommandTextMax + 1 bytes); leaves `out`
// unchanged for a letter without display text.
void ExpandCommand(char letter, char* out);

// In place, typed digits to the unit's code: '#' '<', '*' ';', '0' ':', A-D (any case) '=' '>'
// '?' '0'. Each character converts at most once. Returns the length.
int ASCII2DTMF(char* text);
// In place, the reverse; letters come back in upper case. Returns the length.
int DTMF2ASCII(char* text);

// std::string forms of the two conversions.
std::string ToDtmfCode(std::string_view text);
std::string FromDtmfCode(std::string_view code);

// The checks return true when the text is INVALID, false when it is acceptable (and for "").
bool CheckDTMF(const char* text);    // 0-9 * # ! A-D a-d
bool CheckNumber(const char* text);  // 0-9
bool CheckPhone(char* text);         // removes blanks and '-' in place, then 0-9 * # !
bool CheckFloat(const char* text);   // 0-9 and '.', a leading '+' or '-'

// ---- Reading a stored directory ---------------------------------------------------------

constexpr std::size_t kDirLines = 20;      // lines a directory holds
constexpr std::size_t kLineCommands = 12;  // commands a line holds
constexpr std::size_t kArgumentMax = 39;   // characters of one argument (40-byte buffers)

// One command of a stored line.
struct DirCommand {
  char letter = 0;       // the stored letter; 0 for text that came before any letter
  std::string stored;    // the argument bytes as stored
  std::string argument;  // the argument as shown: DTMF decoded (P, Q, Z), bit 7 cleared (H)
};

struct DirLineCommands {
  std::vector<DirCommand> commands;  // at most kLineCommands
};

// A directory read by ReadDirectory, with what was wrong with the stored text.
struct DirectoryContents {
  std::vector<DirLineCommands> lines;  // non-empty lines in order, at most kDirLines
  std::size_t textLength = 0;          // bytes up to the end of the text (the NUL not counted)
  bool unterminated = false;           // no NUL ended the text inside the 256 bytes
  bool tooManyLines = false;           // lines after the 20th were dropped
  bool tooManyCommands = false;        // commands after a line's 12th were dropped
  bool argumentTooLong = false;        // an argument was cut to kArgumentMax characters
  bool strayText = false;              // argument bytes came before any command in a line
  bool unclosedLine = false;           // the last line had no '&' before the end of the text
  bool emptyLines = false;             // a line held no command at all (skipped, harmless)

  bool Damaged() const {
    return unterminated || tooManyLines || tooManyCommands || argumentTooLong || strayText ||
           unclosedLine;
  }
};

// Splits the packed text of a directory into lines of commands.
// The scan reads at most the 256 bytes of the record: a NUL ends it; '&' ends a line (and the
// text when the next byte is NUL); a command letter (IsCommandLetter) starts the next command;
// any other byte belongs to the current command's argument. It never fails: damage is limited
// (12 commands a line, 20 lines, kArgumentMax characters an argument) and reported in the flags.
DirectoryContents ReadDirectory(const Directory& directory);

}  // namespace kvr
