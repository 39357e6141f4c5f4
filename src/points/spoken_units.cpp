/*
 * Turns a point's three unit codes (multiplier, type and rate) into the spoken units text, and
 * maps unit codes to and from positions in the chooser's alphabetical list. The word tables are
 * indexed by code, and each word carries its own trailing space, so the words are simply
 * concatenated. Word returns an empty string for a code beyond its table, so a damaged code drops
 * its word and does not read past the array. kUnitCodes joins the order of kUnitItems to the
 * codes: position 1, AMPS, is code 15, the code of "Amps ".
 */
#include "points/spoken_units.h"

#include <iterator>

namespace kvr {

namespace {

// Words by code; index 0 (none) says nothing.
constexpr const char* kPrefixWords[] = {"",       "Thousand ", "Million ", "Milli ",
                                        "Centi ", "Kilo ",     "Mega ",    "Giga "};
constexpr const char* kUnitWords[] = {
    "",       "Cubic Meters ", "Cubic Yards ", "Cubic Feet ", "PSI ",    "Pounds ", "Meters ",
    "RPM ",   "Gallons ",      "Barrels ",     "Litres ",     "Inches ", "Feet ",   "kPa ",
    "Volts ", "Amps ",         "Watts ",       "Grams ",      "Degrees "};
constexpr const char* kRateWords[] = {"", "per Day ", "per Hour ", "per Minute ", "per Second"};

constexpr const char* kPrefixUpper[] = {"",       "THOUSAND ", "MILLION ", "MILLI ",
                                        "CENTI ", "KILO ",     "MEGA ",    "GIGA "};
constexpr const char* kUnitUpper[] = {
    "",       "CUBIC METERS ", "CUBIC YARDS ", "CUBIC FEET ", "PSI ",    "POUNDS ", "METERS ",
    "RPM ",   "GALLONS ",      "BARRELS ",     "LITRES ",     "INCHES ", "FEET ",   "kPa ",
    "VOLTS ", "AMPS ",         "WATTS ",       "GRAMS ",      "DEGREES "};
constexpr const char* kRateUpper[] = {"", "PER DAY ", "PER HOUR ", "PER MINUTE ", "PER SECOND"};

// Unit code of each position of the alphabetical list.
constexpr uint8_t kUnitCodes[kUnitCount] = {0,  15, 9,  3, 1, 2, 18, 12, 8, 17,
                                            11, 13, 10, 6, 5, 4, 7,  14, 16};

// N comes from the array it is given, so each table is bounds-checked against its own length.
template <std::size_t N>
const char* Word(const char* const (&words)[N], uint8_t code) {
  return code < N ? words[code] : "";
}

}  // namespace

const char* const kPrefixItems[kPrefixCount] = {"NONE",  "THOUSAND", "MILLION", "MILLI",
                                                "CENTI", "KILO",     "MEGA",    "GIGA"};
const char* const kUnitItems[kUnitCount] = {
    "NONE",   "AMPS",    "BARRELS", "CUBIC FEET", "CUBIC METERS", "CUBIC YARDS", "DEGREES",
    "FEET",   "GALLONS", "GRAMS",   "INCHES",     "kPa",          "LITRES",      "METERS",
    "POUNDS", "PSI",     "RPM",     "VOLTS",      "WATTS"};
const char* const kSuffixItems[kSuffixCount] = {"NONE", "PER DAY", "PER HOUR", "PER MINUTE",
                                                "PER SECOND"};

// UnitsOf and SetUnits move the same three fields, so passing a record's units through both leaves
// those fields as they were.
SpokenUnits UnitsOf(const Alarm& point) {
  return {point.UnitMultiplier(), point.UnitType(), point.UnitRate()};
}

void SetUnits(Alarm& point, const SpokenUnits& units) {
  point.SetUnitMultiplier(units.multiplier);
  point.SetUnitType(units.type);
  point.SetUnitRate(units.rate);
}

// Searches the list linearly: code 15 gives position 1, and a code no position holds gives -1.
int SetUnitIndex(uint8_t code) {
  for (int i = 0; i < kUnitCount; ++i)
    if (kUnitCodes[i] == code) return i;
  return -1;
}

// A position outside 0..kUnitCount-1 gives code 0, the "NONE" unit.
uint8_t GetUnitIndex(int position) {
  return position >= 0 && position < kUnitCount ? kUnitCodes[position] : 0;
}

// Multiplier 5, type 8 and rate 3 give "UNITS: KILO GALLONS PER MINUTE ", including the rate
// word's trailing space.
std::string UnitPreview(const SpokenUnits& u) {
  return std::string("UNITS: ") + Word(kPrefixUpper, u.multiplier) + Word(kUnitUpper, u.type) +
         Word(kRateUpper, u.rate);
}

// The mixed-case tables are used here, so the line reads "Units: Kilo Gallons per Minute " for the
// same codes.
std::string UnitsLine(const SpokenUnits& u) {
  std::string line = std::string("Units: ") + Word(kPrefixWords, u.multiplier) +
                     Word(kUnitWords, u.type) + Word(kRateWords, u.rate);
  if (line == "Units: ") line += "None";  // nothing to say, codes outside the tables included
  return line;
}

}  // namespace kvr
