// Spoken units: the code tables, the two texts, and the chooser on the headless backend.
#include "points/spoken_units.h"

#include <gtest/gtest.h>

#include "editor_test.h"
#include "points/unit_dialog.h"
#include "resources/points_templates.h"

namespace kvr {
namespace {

using namespace resources;

// After NONE the list is alphabetical, so a list position and its stored code differ. Each row
// checks both directions: position 1 is AMPS, GetUnitIndex(1) gives code 15, and SetUnitIndex(15)
// gives back 1.
TEST(SpokenUnitsTest, UnitListPositionsMapToCodesBothWays) {
  // The alphabetical list and its codes, as the chooser shows them.
  const struct {
    const char* item;
    uint8_t code;
  } list[] = {{"NONE", 0},         {"AMPS", 15},       {"BARRELS", 9},  {"CUBIC FEET", 3},
              {"CUBIC METERS", 1}, {"CUBIC YARDS", 2}, {"DEGREES", 18}, {"FEET", 12},
              {"GALLONS", 8},      {"GRAMS", 17},      {"INCHES", 11},  {"kPa", 13},
              {"LITRES", 10},      {"METERS", 6},      {"POUNDS", 5},   {"PSI", 4},
              {"RPM", 7},          {"VOLTS", 14},      {"WATTS", 16}};
  // Stops the test before the loop can index past either table when kUnitCount and the list
  // disagree.
  ASSERT_EQ(std::size(list), static_cast<std::size_t>(kUnitCount));
  for (int i = 0; i < kUnitCount; ++i) {
    SCOPED_TRACE(list[i].item);
    EXPECT_STREQ(kUnitItems[i], list[i].item);
    EXPECT_EQ(GetUnitIndex(i), list[i].code);
    EXPECT_EQ(SetUnitIndex(list[i].code), i);
  }
  // 19 is one past the largest code, 18, so it has no position and SetUnitIndex answers -1.
  // Positions outside 0..kUnitCount-1 give code 0, the NONE entry.
  EXPECT_EQ(SetUnitIndex(19), -1);
  EXPECT_EQ(GetUnitIndex(-1), 0);
  EXPECT_EQ(GetUnitIndex(kUnitCount), 0);
}

// Each triple is a prefix position, a unit code and a suffix position: {5, 8, 3} reads KILO,
// GALLONS, PER MINUTE. The preview is upper case and leaves nothing after "UNITS: " when no part
// is named, where the line says None. The expected strings also fix each trailing space exactly.
TEST(SpokenUnitsTest, PreviewAndUnitsLine) {
  const struct {
    SpokenUnits units;
    const char* preview;
    const char* line;
  } cases[] = {
      {{5, 8, 3}, "UNITS: KILO GALLONS PER MINUTE ", "Units: Kilo Gallons per Minute "},
      {{0, 0, 0}, "UNITS: ", "Units: None"},
      {{1, 1, 4},
       "UNITS: THOUSAND CUBIC METERS PER SECOND",
       "Units: Thousand Cubic Meters per Second"},
      {{0, 13, 0}, "UNITS: kPa ", "Units: kPa "},
      {{3, 0, 2}, "UNITS: MILLI PER HOUR ", "Units: Milli per Hour "},
      // Codes a damaged record can hold say nothing.
      {{8, 19, 5}, "UNITS: ", "Units: None"},
      {{255, 18, 255}, "UNITS: DEGREES ", "Units: Degrees "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(UnitPreview(c.units), c.preview);
    EXPECT_EQ(UnitsLine(c.units), c.line);
  }
}

class UnitDialogTest : public testing::UiTest {};

// Selections are list positions. The unit list starts at 8 because code 8 is also position 8, and
// choosing position 11 (kPa) must come back as code 13 once OK is pressed.
TEST_F(UnitDialogTest, ShowsTheCodesAndStoresTheChoiceOnOk) {
  SpokenUnits units{5, 8, 3};
  // The script runs while ChooseUnits has the chooser open, so it must be registered before that
  // call.
  ui.OnDialogOnce(kUnitTemplateName, [](ui::Dialog& d) {
    EXPECT_EQ(d.Caption(), "SPOKEN UNITS");
    EXPECT_EQ(d.GetSelIndex(IDC_UNIT_PREFIX), 5);
    EXPECT_EQ(d.GetSelIndex(IDC_UNIT_UNITS), 8);  // GALLONS
    EXPECT_EQ(d.GetSelIndex(IDC_UNIT_SUFFIX), 3);
    EXPECT_EQ(d.GetText(IDC_UNIT_PREVIEW), "UNITS: KILO GALLONS PER MINUTE ");
    // The preview follows each selection at once, before OK.
    d.UserSelect(IDC_UNIT_UNITS, 1);  // AMPS
    EXPECT_EQ(d.GetText(IDC_UNIT_PREVIEW), "UNITS: KILO AMPS PER MINUTE ");
    d.UserSelect(IDC_UNIT_PREFIX, 0);
    d.UserSelect(IDC_UNIT_SUFFIX, 0);
    d.UserSelect(IDC_UNIT_UNITS, 11);  // kPa
    EXPECT_EQ(d.GetText(IDC_UNIT_PREVIEW), "UNITS: kPa ");
    d.UserClick(ui::IDOK);
  });
  EXPECT_TRUE(ChooseUnits(nullptr, units));
  EXPECT_EQ(units, (SpokenUnits{0, 13, 0}));
}

// Cancel returns false and leaves all three codes as they were, though two lists were changed.
TEST_F(UnitDialogTest, CancelKeepsTheUnitsWhateverWasChosen) {
  SpokenUnits units{5, 8, 3};
  ui.OnDialogOnce(kUnitTemplateName, [](ui::Dialog& d) {
    d.UserSelect(IDC_UNIT_UNITS, 1);
    d.UserSelect(IDC_UNIT_PREFIX, 7);
    d.UserClick(ui::IDCANCEL);
  });
  EXPECT_FALSE(ChooseUnits(nullptr, units));
  EXPECT_EQ(units, (SpokenUnits{5, 8, 3}));
}

// A damaged code selects nothing; OK without touching that list keeps it.
TEST_F(UnitDialogTest, DamagedCodesAreKeptUntilChosen) {
  // 9, 40 and 7 all lie outside their lists. Only the suffix is chosen, so it alone is replaced,
  // by position 2.
  SpokenUnits units{9, 40, 7};
  ui.OnDialogOnce(kUnitTemplateName, [](ui::Dialog& d) {
    EXPECT_EQ(d.GetSelIndex(IDC_UNIT_PREFIX), -1);
    EXPECT_EQ(d.GetSelIndex(IDC_UNIT_UNITS), -1);
    EXPECT_EQ(d.GetSelIndex(IDC_UNIT_SUFFIX), -1);
    d.UserSelect(IDC_UNIT_SUFFIX, 2);
    d.UserClick(ui::IDOK);
  });
  EXPECT_TRUE(ChooseUnits(nullptr, units));
  EXPECT_EQ(units, (SpokenUnits{9, 40, 2}));
}

}  // namespace
}  // namespace kvr
