#include "directories/dir_lines.h"

#include <cstring>

namespace kvr {

int DirLine::Commands() const {
  int n = 0;
  while (n < static_cast<int>(kLineCommands) && letter[static_cast<std::size_t>(n)] != 0) ++n;
  return n;
}

namespace {

constexpr char kFiveToneLetter = 'F';
constexpr char kFiveToneEnd = 'U';  // the writer's only "U": the end of a 5 Tone argument

// The argument without the bytes no editor can type (control bytes, DEL, bytes above 127 once a
// TAP argument's bit 7 is cleared); true in `dropped` when it lost any.
std::string PrintableOnly(const std::string& argument, bool& dropped) {
  std::string out;
  for (char c : argument) {
    if (IsTypable(c))
      out.push_back(c);
    else
      dropped = true;
  }
  return out;
}

void Append(std::string& argument, const std::string& more, bool& cut) {
  for (char c : more) {
    if (argument.size() >= kArgumentMax) {
      cut = true;
      return;
    }
    argument.push_back(c);
  }
}

}  // namespace

DirLines ReadDirLines(const Directory& block, DirReadReport* report) {
  DirReadReport local;
  DirReadReport& r = report ? *report : local;
  r = DirReadReport{};
  r.contents = ReadDirectory(block);

  DirLines lines{};
  std::size_t n = 0;
  for (const DirLineCommands& stored : r.contents.lines) {
    DirLine line;
    std::size_t slot = 0;
    for (const DirCommand& command : stored.commands) {
      if (command.letter == kFiveToneEnd) {
        // ".20517U" is stored as F .20517 U: the "U" belongs to the 5 Tone before it.
        if (slot > 0 && line.letter[slot - 1] == kFiveToneLetter) {
          bool cut = false;
          const std::string more = PrintableOnly(command.argument, r.droppedText);
          Append(line.argument[slot - 1], std::string(1, kFiveToneEnd) + more, cut);
          if (cut) r.contents.argumentTooLong = true;
        } else {
          r.droppedText = true;
        }
        continue;
      }
      if (command.letter == 0 || CommandDisplayText(command.letter) == nullptr) {
        r.droppedText = true;
        continue;
      }
      std::string argument = PrintableOnly(command.argument, r.droppedText);
      // Bytes the writer would not give back as they are (a raw "D" after a DTMF command, a TAP
      // digit without bit 7): shown as the writer will store them, and reported.
      if (StoredArgument(command.letter, argument) != command.stored) {
        r.recoded = true;
        if (IsDtmfCommand(command.letter)) argument = FromDtmfCode(ToDtmfCode(argument));
      }
      line.letter[slot] = command.letter;
      line.argument[slot] = std::move(argument);
      ++slot;
    }
    if (slot > 0 && n < kDirLines) lines[n++] = std::move(line);
  }
  // "&" alone is the empty directory; any other line without a command is dropped.
  r.emptyLine = r.contents.emptyLines && r.contents.textLength > 1;
  r.trimmed = TrimToFit(lines);
  return lines;
}

std::string StoredArgument(char letter, const std::string& argument) {
  if (IsDtmfCommand(letter)) return ToDtmfCode(argument);
  if (letter == 'H') {
    std::string out = argument;
    for (char& c : out) c = static_cast<char>(static_cast<unsigned char>(c) | kTapBit);
    return out;
  }
  return argument;
}

bool WriteDirLines(const DirLines& input, Directory& block) {
  DirLines lines = input;
  const bool cut = TrimToFit(lines);
  std::string text;
  for (const DirLine& line : lines) {
    if (!line.Used()) break;
    for (std::size_t s = 0; s < kLineCommands && line.letter[s] != 0; ++s) {
      text.push_back(line.letter[s]);
      text += StoredArgument(line.letter[s], line.argument[s]);
    }
    text.push_back(kLineEnd);
  }
  if (text.empty()) text.push_back(kLineEnd);
  text.push_back('\0');
  // TrimToFit keeps the text within 254 bytes; the bound is checked again all the same.
  const std::size_t length = std::min(text.size(), block.raw.size());
  std::memcpy(block.raw.data(), text.data(), length);
  block.raw[length - 1] = 0;
  return !cut;
}

int LineBytes(const DirLine& line) {
  int bytes = 0;
  for (std::size_t s = 0; s < kLineCommands && line.letter[s] != 0; ++s)
    bytes += 1 + static_cast<int>(line.argument[s].size());
  return bytes;
}

int UsedLines(const DirLines& lines) {
  int n = 0;
  while (n < static_cast<int>(kDirLines) && lines[static_cast<std::size_t>(n)].Used()) ++n;
  return n;
}

int FillCount(const DirLines& lines) {
  int count = 0;
  for (const DirLine& line : lines) {
    if (!line.Used()) break;
    count += LineBytes(line) + 1;
  }
  return count;
}

int Gauge(const DirLines& lines) {
  const int used = UsedLines(lines);
  const int bytes = FillCount(lines) + (used < static_cast<int>(kDirLines) ? 1 : 0);
  return bytes * 100 / static_cast<int>(kDirectorySize);
}

bool CheckFill(const DirLines& lines) {
  int running = 0;
  for (const DirLine& line : lines) {
    if (!line.Used()) break;
    running += LineBytes(line);
    if (running > kFillMax) return true;
    running += 1;
  }
  return false;
}

std::string LineText(const DirLine& line) {
  std::string text;
  for (std::size_t s = 0; s < kLineCommands && line.letter[s] != 0; ++s) {
    const char* shown = CommandDisplayText(line.letter[s]);
    text += shown ? shown : "";
    text += line.argument[s];
  }
  return text;
}

bool CheckLine(DirLine& line) {
  std::size_t width = 0;
  for (std::size_t s = 0; s < kLineCommands && line.letter[s] != 0; ++s) {
    const char* shown = CommandDisplayText(line.letter[s]);
    width += (shown ? std::strlen(shown) : 0) + line.argument[s].size();
    if (width > kLineTextMax) {
      for (std::size_t t = s; t < kLineCommands; ++t) {
        line.letter[t] = 0;
        line.argument[t].clear();
      }
      return true;
    }
  }
  return false;
}

bool TrimToFit(DirLines& lines) {
  bool trimmed = false;
  while (CheckFill(lines)) {
    int last = UsedLines(lines) - 1;
    DirLine& line = lines[static_cast<std::size_t>(last)];
    const auto slot = static_cast<std::size_t>(line.Commands() - 1);
    line.letter[slot] = 0;
    line.argument[slot].clear();
    trimmed = true;
  }
  return trimmed;
}

}  // namespace kvr
