// Any 256 bytes through the directory window's reader and writer: the written block never holds
// more than it may and reads back as the same lines, and a block read without damage is written
// back byte for byte; the rest of the input goes through the text import of `kvr dirs import`
// (the seeds put NUL and control bytes there), whose stored lines must all be printable.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "database/database.h"
#include "directories/dir_lines.h"
#include "directories/dir_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kvr::Directory block{};
  std::memcpy(block.raw.data(), data, std::min(size, block.raw.size()));
  kvr::DirReadReport report;
  const kvr::DirLines lines = kvr::ReadDirLines(block, &report);
  if (kvr::CheckFill(lines)) std::abort();
  kvr::Directory out{};
  kvr::WriteDirLines(lines, out);
  if (std::memchr(out.raw.data(), 0, out.raw.size()) == nullptr) std::abort();
  if (kvr::ReadDirLines(out) != lines) std::abort();
  if (!report.Damaged()) {
    const std::string_view before(block.Text(), strnlen(block.Text(), block.raw.size()));
    const std::string_view after(out.Text(), strnlen(out.Text(), out.raw.size()));
    if (after != (before.empty() ? std::string_view("&") : before)) std::abort();
  }

  if (size > block.raw.size()) {
    const std::string_view text(reinterpret_cast<const char*>(data) + block.raw.size(),
                                size - block.raw.size());
    const kvr::DirTextImport import = kvr::ImportDirectoriesText(text, "fuzz");
    if (import.Ok()) {
      kvr::StoreImportedDirectories(import);
      for (const kvr::DirLines& imported : import.lines)
        for (const kvr::DirLine& line : imported)
          for (char c : kvr::LineText(line))
            if (c < 0x20 || c >= 0x7F) std::abort();
    }
  }
  return 0;
}
