// The process-wide database, its reset, byte order, tag padding, defaults and clearing.
#include "database/database.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace kvr {

Directory dir[kDirectoryCount];
Group group[kGroupCount];
Alarm alm[kAlarmCount];
General gen;

bool DatabaseChanged = false;
int UniversalFlag = 0;
bool AnalogChanged = false;

std::string workingFile;
std::array<uint8_t, 16> cfg{};
uint32_t StartupFailures = 0;
std::string startingDir;

uint8_t fileon = 1, pgmon = 1, pointson = 1, diron = 1;
uint8_t dirAon = 1, dirBon = 1, dirCon = 1, dirDon = 1, dirEon = 1, dirFon = 1;
uint8_t grp1on = 1, grp2on = 1, grp3on = 1, grp4on = 1, grp5on = 1, grp6on = 1, grp7on = 1,
        grp8on = 1;

namespace {

// Maps index 0..5 to the named directory flags so that loops can reach them; the index is not
// range-checked, so `i` must be below kDirectoryCount.
uint8_t* const kDirFlags[kDirectoryCount] = {&dirAon, &dirBon, &dirCon, &dirDon, &dirEon, &dirFon};
uint8_t* const kGroupFlags[kGroupCount] = {&grp1on, &grp2on, &grp3on, &grp4on,
                                           &grp5on, &grp6on, &grp7on, &grp8on};

// Pads one 16-byte tag field in place, as PadTag does for a terminated string.
void PadTagField(char* field) {
  // A tag field holds 16 bytes with no room for a terminator; the 17-byte copy lets PadTag write
  // its NUL at index 16 without touching the next field.
  char buffer[kTagLength + 1];
  std::memcpy(buffer, field, kTagLength);
  buffer[kTagLength] = '\0';
  PadTag(buffer);
  std::memcpy(field, buffer, kTagLength);
}

}  // namespace

uint8_t& DirOnFlag(std::size_t i) {
  return *kDirFlags[i];
}

// A flag of 0 means that directory's window is open, and one open window is enough to give false.
bool AllDirectoriesClosed() {
  for (std::size_t i = 0; i < kDirectoryCount; ++i)
    if (DirOnFlag(i) == 0) return false;
  return true;
}

void UpdateAvailability() {
  // Example: pointson 1 and every directory flag 1 give fileon = pgmon = 1, while any directory
  // flag of 0 gives 0 for both.
  fileon = pgmon = (pointson != 0 && AllDirectoriesClosed()) ? 1 : 0;
}

uint8_t& GroupOnFlag(std::size_t i) {
  return *kGroupFlags[i];
}

// The records are zeroed directly rather than through ClearDatabase, so no '&' line ends and no
// DefaultValues repairs are applied.
void ResetProcessState() {
  for (auto& d : dir) d.raw.fill(0);
  for (auto& g : group) g.raw.fill(0);
  for (auto& a : alm) a.raw.fill(0);
  gen.raw.fill(0);

  DatabaseChanged = false;
  UniversalFlag = 0;
  AnalogChanged = false;
  workingFile.clear();
  cfg.fill(0);
  StartupFailures = 0;
  startingDir.clear();

  fileon = pgmon = pointson = diron = 1;
  for (auto* flag : kDirFlags) *flag = 1;
  for (auto* flag : kGroupFlags) *flag = 1;
}

std::array<uint8_t, dbasesize> GetImage() {
  std::array<uint8_t, dbasesize> image;
  uint8_t* p = image.data();
  // std::copy returns the end of what it wrote, so each set follows the previous one with no gap:
  // directories, groups, alarms, then general.
  for (const auto& d : dir) p = std::copy(d.raw.begin(), d.raw.end(), p);
  for (const auto& g : group) p = std::copy(g.raw.begin(), g.raw.end(), p);
  for (const auto& a : alm) p = std::copy(a.raw.begin(), a.raw.end(), p);
  std::copy(gen.raw.begin(), gen.raw.end(), p);
  return image;
}

// `image` must hold dbasesize bytes; it is read in the same order that GetImage writes.
void SetImage(const uint8_t* image) {
  const uint8_t* p = image;
  for (auto& d : dir) {
    std::memcpy(d.raw.data(), p, d.raw.size());
    p += d.raw.size();
  }
  for (auto& g : group) {
    std::memcpy(g.raw.data(), p, g.raw.size());
    p += g.raw.size();
  }
  for (auto& a : alm) {
    std::memcpy(a.raw.data(), p, a.raw.size());
    p += a.raw.size();
  }
  std::memcpy(gen.raw.data(), p, gen.raw.size());
}

unsigned short FixInt(unsigned short value) {
  // Example: 0x1234 becomes 0x3412.
  return static_cast<unsigned short>(((value & 0xFF) << 8) | ((value >> 8) & 0xFF));
}

void SwapBytes() {
  for (auto& a : alm) {
    // Each listed offset starts a two-byte field; swapping that byte with the next one twice
    // restores it, which is why the same call converts in both directions.
    for (std::size_t offset : kAlarmFileSwappedOffsets) {
      std::swap(a.raw[offset], a.raw[offset + 1]);
    }
  }
}

void PadTag(char* text) {
  const void* nul = std::memchr(text, '\0', kTagLength);
  // With no NUL in the first 16 characters, n = 16: nothing is padded, and the NUL at index 16
  // cuts a longer string.
  std::size_t n = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - text) : kTagLength;
  std::memset(text + n, ' ', kTagLength - n);
  text[kTagLength] = '\0';
}

void PadAllTags() {
  PadTagField(gen.Tag());
  for (auto& g : group) PadTagField(g.Tag());
  for (auto& a : alm) PadTagField(a.Tag());
}

void DefaultValues() {
  for (auto& a : alm) {
    // Out-of-range spoken-unit codes fall back to 0; a multiplier of 0..7, a type of 0..18 and a
    // rate of 0..4 are kept.
    if (a.UnitMultiplier() > 7) a.SetUnitMultiplier(0);
    if (a.UnitType() > 18) a.SetUnitType(0);
    if (a.UnitRate() > 4) a.SetUnitRate(0);
  }
  for (auto& g : group) {
    // Only zero timers are replaced; any non-zero value, however large, is kept.
    if (g.ShortCycles() == 0) g.SetShortCycles(5);
    if (g.ShortTimer() == 0) g.SetShortTimer(4);
    if (g.LongTimer() == 0) g.SetLongTimer(30);
  }
  if (gen.RadioWarmup() == 0) gen.SetRadioWarmup(4);    // 100 ms
  if (gen.TempAckTime() == 0) gen.SetTempAckTime(15);   // minutes
  if (gen.PollInterval() == 0) gen.SetPollInterval(5);  // 125 ms
  if (gen.PollTimeout() == 0) gen.SetPollTimeout(5);    // 125 ms
  // Padding comes last, so tags are padded even when no value needed repair.
  PadAllTags();
}

void ClearDatabase() {
  for (auto& d : dir) {
    d.raw.fill(0);
    // A lone '&' is a directory with one empty line: ReadDirectory stops at the NUL after it and
    // sets only emptyLines.
    d.raw[0] = '&';
  }
  for (auto& g : group) g.raw.fill(0);
  for (auto& a : alm) {
    a.raw.fill(0);
    // The point defaults are set after the fill, since the fill wipes every field.
    a.SetOff(1);
    a.SetHighSetBinary(0);
    a.SetLowSetBinary(0);
    a.SetHighResetBinary(1);
    a.SetLowResetBinary(0);
  }
  gen.raw.fill(0);
  // Gives the zeroed groups and general record their default timings and pads their blank tags.
  DefaultValues();
}

}  // namespace kvr
