// Fuzz target: any bytes as a stored directory (first 256 bytes) and as editor input text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "database/database.h"
#include "database/encoding.h"
#include "show/database_view.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kvr::Directory directory;
  // The rest of the 256-byte block is zeroed first, so an input shorter than the block reads as
  // that input padded with zero bytes.
  directory.raw.fill(0);
  std::memcpy(directory.raw.data(), data, std::min(size, directory.raw.size()));
  const kvr::DirectoryContents contents = kvr::ReadDirectory(directory);
  // The reader must never give more than kDirLines lines, nor a line with no commands or more than
  // kLineCommands; the trap makes the fuzzer record the input.
  if (contents.lines.size() > kvr::kDirLines) __builtin_trap();
  for (const auto& line : contents.lines) {
    if (line.commands.empty() || line.commands.size() > kvr::kLineCommands) __builtin_trap();
    (void)kvr::show::DirectoryLineText(line).size();
  }

  // The in-place helpers on a NUL-terminated copy of the input.
  std::vector<char> text(data, data + size);
  // The appended NUL makes the bytes a C string, so the text stops at the input's first NUL and
  // length can be less than size.
  text.push_back('\0');
  const std::size_t length = std::strlen(text.data());
  if (kvr::ASCII2DTMF(text.data()) != static_cast<int>(length)) __builtin_trap();
  if (kvr::DTMF2ASCII(text.data()) != static_cast<int>(length)) __builtin_trap();
  (void)kvr::CheckDTMF(text.data());
  (void)kvr::CheckNumber(text.data());
  (void)kvr::CheckFloat(text.data());
  (void)kvr::CheckPhone(text.data());
  // The checks may cut the text short in place but must never make it longer than before.
  if (std::strlen(text.data()) > length) __builtin_trap();
  char expanded[kvr::kCommandTextMax + 1] = "";
  // text[0] is the terminator when the input is empty or starts with a NUL byte.
  kvr::ExpandCommand(text[0], expanded);
  (void)kvr::ShrinkCommand(text.data());
  return 0;
}
