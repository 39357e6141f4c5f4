// The spoken units of analog and totalizer points: three codes (multiplier prefix, unit, rate
// suffix) that the unit speaks after a value, as in "KILO" "GALLONS" "PER MINUTE". The code
// tables, the chooser's word lists and the two texts built from them: the chooser's preview and
// the editors' units line.
#pragma once

#include <cstdint>
#include <string>

#include "database/records.h"

namespace kvr {

// The three unit bytes of a point (UnitMultiplier, UnitType, UnitRate).
struct SpokenUnits {
  uint8_t multiplier = 0;
  uint8_t type = 0;
  uint8_t rate = 0;
  friend bool operator==(const SpokenUnits&, const SpokenUnits&) = default;
};
SpokenUnits UnitsOf(const Alarm& point);
void SetUnits(Alarm& point, const SpokenUnits& units);

// The chooser's lists, upper case. Prefix and suffix positions equal their codes; the units list
// is alphabetical, so its positions map to codes through SetUnitIndex / GetUnitIndex.
inline constexpr int kPrefixCount = 8;
inline constexpr int kUnitCount = 19;
inline constexpr int kSuffixCount = 5;
extern const char* const kPrefixItems[kPrefixCount];
extern const char* const kUnitItems[kUnitCount];
extern const char* const kSuffixItems[kSuffixCount];
// List position of a stored unit code; -1 for a code outside the table.
int SetUnitIndex(uint8_t code);
// Code of a list position; 0 for a position outside the list.
uint8_t GetUnitIndex(int position);

// "UNITS: " and the upper-case words, each with a trailing blank but the last rate
// ("UNITS: KILO GALLONS PER MINUTE ").
std::string UnitPreview(const SpokenUnits& units);
// "Units: " and the mixed-case words ("Units: Kilo Gallons per Minute "), "Units: None" when all
// three words are empty. Codes outside the tables add nothing.
std::string UnitsLine(const SpokenUnits& units);

}  // namespace kvr
