/*
 * Converts between the unit's in-memory database image and its .dat file, and loads and saves the
 * raw voice memory. A loaded file is accepted only at exactly kImageBytes bytes, and its
 * byte-swapped point field is turned back into wire order. Saving copies the image, swaps that
 * field again and hands the bytes to ReplaceWith, the one path by which both the database and the
 * voice file are written. BlankImage supplies the image used when no file exists yet.
 */
#include "unit_files.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/files/atomic_file.h"
#include "unit_wire.h"

namespace kvr::sim {

namespace {

namespace fs = std::filesystem;
using wire::kImageBytes;

// Record layout of the image.
constexpr std::size_t kDirectories = 6;
constexpr std::size_t kDirectoryBytes = 256;
constexpr std::size_t kGroups = 8;
constexpr std::size_t kGroupBytes = 64;
constexpr std::size_t kGroupsAt = kDirectories * kDirectoryBytes;
constexpr std::size_t kGeneralAt = wire::kPointsAt + wire::kPoints * wire::kPointBytes;
constexpr std::size_t kTagBytes = 16;
// The one point field the files keep low byte first.
constexpr std::size_t kFileLowFirstWord = 57;

// Swaps bytes 57 and 58 of every point record, so one function serves both directions: applied
// twice it leaves the image unchanged, and load and save each apply it once.
void FlipFileWords(UnitModel::Image& image) {
  for (std::size_t p = 0; p < wire::kPoints; ++p) {
    uint8_t* w = image.data() + wire::kPointsAt + p * wire::kPointBytes + kFileLowFirstWord;
    std::swap(w[0], w[1]);
  }
}

void BlankTag(uint8_t* record) {
  std::fill_n(record, kTagBytes, ' ');
}

}  // namespace

UnitModel::Image BlankImage() {
  UnitModel::Image image{};
  // Only the first byte of each 256-byte directory is set; with kGroupsAt = 6 * 256 the eight
  // 64-byte group records start at offset 1536 and end at 2048.
  for (std::size_t d = 0; d < kDirectories; ++d) image[d * kDirectoryBytes] = '&';
  for (std::size_t g = 0; g < kGroups; ++g) {
    uint8_t* group = image.data() + kGroupsAt + g * kGroupBytes;
    BlankTag(group);
    group[33] = 5;   // short cycles
    group[34] = 4;   // short timer
    group[35] = 30;  // long timer
  }
  for (std::size_t p = 0; p < wire::kPoints; ++p) {
    uint8_t* point = image.data() + wire::kPointsAt + p * wire::kPointBytes;
    BlankTag(point);
    point[30] = 1;  // off
    point[56] = 1;  // high reset 1, high byte first
  }
  uint8_t* general = image.data() + kGeneralAt;
  BlankTag(general);
  general[42] = 5;   // poll interval, 25 ms units
  general[58] = 4;   // radio warm-up, 25 ms units
  general[60] = 15;  // temporary acknowledgement, minutes
  general[63] = 5;   // poll time-out, 25 ms units
  return image;
}

bool LoadImageFile(const std::string& path, UnitModel::Image& image) {
  std::error_code ec;
  if (!fs::exists(path, ec)) {
    image = BlankImage();
    return true;
  }
  std::ifstream f(path, std::ios::binary);
  // One byte more than an image is read, so a longer file gives a count of kImageBytes + 1 and is
  // rejected like a short one; only a file of exactly kImageBytes bytes passes.
  std::vector<char> bytes(kImageBytes + 1);
  const bool regular = fs::is_regular_file(path, ec);
  if (regular && f) f.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!regular || f.bad() || static_cast<std::size_t>(f.gcount()) != kImageBytes) {
    std::fprintf(stderr, "kvr-unit-sim: %s: not a database file (%zu bytes)\n", path.c_str(),
                 kImageBytes);
    return false;
  }
  std::copy_n(bytes.begin(), kImageBytes, image.begin());
  FlipFileWords(image);
  return true;
}

namespace {

// Through the programs' one file writer: the unit's file is either wholly replaced or left as it
// was, whatever ends the simulator.
bool ReplaceWith(const std::string& path, const uint8_t* data, std::size_t size) {
  std::string cause;
  if (files::WriteFile(path, std::string_view(reinterpret_cast<const char*>(data), size), &cause))
    return true;
  std::fprintf(stderr, "kvr-unit-sim: %s: %s\n", path.c_str(), cause.c_str());
  return false;
}

}  // namespace

bool SaveImageFile(const std::string& path, const UnitModel::Image& image) {
  UnitModel::Image file = image;
  FlipFileWords(file);
  return ReplaceWith(path, file.data(), file.size());
}

bool LoadVoiceFile(const std::string& path, std::vector<uint8_t>& voice) {
  std::error_code ec;
  // A missing file returns true without touching `voice`, so the memory keeps whatever the caller
  // held.
  if (!fs::exists(path, ec)) return true;  // an empty memory; the file comes later
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    std::fprintf(stderr, "kvr-unit-sim: %s: cannot be read\n", path.c_str());
    return false;
  }
  std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
  using wire::kDataBytes;
  // A zero-length file passes both tests and becomes an empty memory; any size that is not a
  // multiple of kDataBytes, or more than kVoicePackets packets, is refused.
  if (bytes.size() % kDataBytes != 0 || bytes.size() / kDataBytes > wire::kVoicePackets) {
    std::fprintf(stderr,
                 "kvr-unit-sim: %s: not a voice file (whole packets of 4096 bytes, at most "
                 "%zu)\n",
                 path.c_str(), wire::kVoicePackets);
    return false;
  }
  voice = std::move(bytes);
  return true;
}

void SaveVoice(const std::string& path, const std::vector<uint8_t>& voice) {
  // The result of ReplaceWith is dropped, so a failed voice save shows only as its message on
  // stderr.
  ReplaceWith(path, voice.data(), voice.size());
}

}  // namespace kvr::sim
