// Command letters and texts, the DTMF digit code, input checks and the directory reader.
#include "database/encoding.h"

#include <cstring>

namespace kvr {

namespace {

// Maps typed digits to the unit's code. '0' becomes ':' while 'D' takes '0', so '0' and 'D' stay
// distinct; characters not listed, such as '1'..'9' and '!', pass unchanged.
char ToDtmf(char c) {
  switch (c) {
    case '#':
      return '<';
    case '*':
      return ';';
    case '0':
      return ':';
    case 'A':
    case 'a':
      return '=';
    case 'B':
    case 'b':
      return '>';
    case 'C':
    case 'c':
      return '?';
    case 'D':
    case 'd':
      return '0';
    default:
      return c;
  }
}

// The inverse of ToDtmf: "0D" codes to ":0" and decodes back to "0D", and lower-case letters come
// back in upper case.
char FromDtmf(char c) {
  switch (c) {
    case '=':
      return 'A';
    case '>':
      return 'B';
    case '?':
      return 'C';
    case '0':
      return 'D';
    case ';':
      return '*';
    case '<':
      return '#';
    case ':':
      return '0';
    default:
      return c;
  }
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Argument byte as an editor shows it, for the command it follows.
char DecodeArgument(char letter, char c) {
  // Dial, DTMF and Patch arguments are stored coded; TAP arguments carry kTapBit on each
  // character, and it is cleared here for display.
  if (IsDtmfCommand(letter)) return FromDtmf(c);
  if (letter == 'H') return static_cast<char>(static_cast<unsigned char>(c) & 0x7F);
  return c;
}

}  // namespace

const char* CommandDisplayText(char letter) {
  // Linear search of the 16 entries; ' ' has the text " ", so a blank command expands to a single
  // blank.
  for (const auto& command : kCommandTexts) {
    if (command.letter == letter) return command.text;
  }
  return nullptr;
}

bool IsCommandLetter(char c) {
  // The NUL test is needed because strchr also finds the terminating NUL of the letter list, which
  // would otherwise make '\0' a command.
  return c != '\0' && std::strchr("FGHLMNPQRSTUVWXZ", c) != nullptr;
}

char ShrinkCommand(const char* text) {
  for (const auto& command : kCommandTexts) {
    // The match is exact, leading blank included: "[DIAL]" without the blank gives 0.
    if (std::strcmp(command.text, text) == 0) return command.letter;
  }
  return 0;
}

void ExpandCommand(char letter, char* out) {
  const char* text = CommandDisplayText(letter);
  // An unknown letter leaves `out` untouched, so the caller's previous text stays.
  if (text != nullptr) std::strcpy(out, text);
}

int ASCII2DTMF(char* text) {
  int n = 0;
  // A single pass converts each character once; a second pass would turn the '0' that came from
  // 'D' into ':'.
  for (; text[n] != '\0'; ++n) text[n] = ToDtmf(text[n]);
  return n;
}

int DTMF2ASCII(char* text) {
  int n = 0;
  for (; text[n] != '\0'; ++n) text[n] = FromDtmf(text[n]);
  return n;
}

std::string ToDtmfCode(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ToDtmf(c);
  return out;
}

std::string FromDtmfCode(std::string_view code) {
  std::string out(code);
  for (char& c : out) c = FromDtmf(c);
  return out;
}

bool CheckDTMF(const char* text) {
  // Stops at the first character outside the set and reports the text invalid; an empty string
  // passes.
  for (; *text != '\0'; ++text) {
    char c = *text;
    bool ok = IsDigit(c) || c == '*' || c == '#' || c == '!' || (c >= 'A' && c <= 'D') ||
              (c >= 'a' && c <= 'd');
    if (!ok) return true;
  }
  return false;
}

bool CheckNumber(const char* text) {
  for (; *text != '\0'; ++text) {
    if (!IsDigit(*text)) return true;
  }
  return false;
}

bool CheckPhone(char* text) {
  // Drop blanks and dashes first: the caller keeps the shortened number.
  char* out = text;
  // Compacts in place with a write pointer that never passes the read pointer: "555-12 34" becomes
  // "5551234".
  for (const char* in = text; *in != '\0'; ++in) {
    if (*in != ' ' && *in != '-') *out++ = *in;
  }
  *out = '\0';
  // The check then runs on the shortened text; the letters A-D are not allowed here, unlike in
  // CheckDTMF.
  for (; *text != '\0'; ++text) {
    char c = *text;
    if (!(IsDigit(c) || c == '*' || c == '#' || c == '!')) return true;
  }
  return false;
}

bool CheckFloat(const char* text) {
  for (std::size_t i = 0; text[i] != '\0'; ++i) {
    char c = text[i];
    if (IsDigit(c) || c == '.') continue;
    // A sign is accepted only as the first character: "-1.5" passes and "1-5" fails.
    if (i == 0 && (c == '+' || c == '-')) continue;
    return true;
  }
  return false;
}

DirectoryContents ReadDirectory(const Directory& directory) {
  DirectoryContents contents;
  DirLineCommands line;
  DirCommand* current = nullptr;  // command that takes the next argument byte
  bool dropping = false;          // past the 12th command: ignore until the line ends

  // A line with no command is never stored, and lines past kDirLines are dropped; either way the
  // state resets so the next line starts fresh.
  auto finishLine = [&]() {
    if (line.commands.empty()) {
      contents.emptyLines = true;
    } else if (contents.lines.size() < kDirLines) {
      contents.lines.push_back(std::move(line));
    } else {
      contents.tooManyLines = true;
    }
    line = DirLineCommands{};
    current = nullptr;
    dropping = false;
  };

  // Starts a command slot; false when the line is already full.
  auto startCommand = [&](char letter) {
    // A full line drops the new command, and all its argument bytes up to the next '&' are dropped
    // with it.
    if (line.commands.size() >= kLineCommands) {
      contents.tooManyCommands = true;
      dropping = true;
      current = nullptr;
      return;
    }
    line.commands.push_back(DirCommand{letter, {}, {}});
    current = &line.commands.back();
  };

  const auto& raw = directory.raw;
  std::size_t i = 0;
  bool ended = false;
  while (i < raw.size()) {
    const char c = static_cast<char>(raw[i]);
    if (c == '\0') {
      ended = true;
      break;
    }
    ++i;
    if (c == kLineEnd) {
      finishLine();
      // An '&' followed by a NUL ends the text; textLength then counts the '&' but not the NUL.
      if (i < raw.size() && raw[i] == 0) {
        ended = true;
        break;
      }
      continue;
    }
    if (IsCommandLetter(c)) {
      // While dropping, letters are ignored too, so nothing more enters this line.
      if (!dropping) startCommand(c);
      continue;
    }
    if (dropping) continue;
    if (current == nullptr) {
      contents.strayText = true;
      // Argument bytes that come before any letter go into a command with letter 0; if the line is
      // already full, they are dropped.
      startCommand('\0');
      if (current == nullptr) continue;
    }
    // Extra characters are skipped rather than stored, but the scan goes on so later commands
    // still load.
    if (current->stored.size() >= kArgumentMax) {
      contents.argumentTooLong = true;
      continue;
    }
    current->stored.push_back(c);
    // `stored` keeps the raw byte, and `argument` keeps the display form from DecodeArgument.
    current->argument.push_back(DecodeArgument(current->letter, c));
  }
  // When no NUL was found, `i` equals raw.size().
  contents.textLength = i;
  if (!ended) contents.unterminated = true;
  // A line cut off by the end of the text is still kept, but it is flagged.
  if (!line.commands.empty()) {
    contents.unclosedLine = true;
    finishLine();
  }
  return contents;
}

}  // namespace kvr
