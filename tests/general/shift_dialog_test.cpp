/*
 * Drives the shift schedule dialog through scripted user actions and checks what it writes into a
 * copy of the example General settings. Each test copies gen, runs the dialog modally with a
 * driver that acts on it, then reads the stored bytes back. Start hours and minutes are stored as
 * BCD, days as a bit mask and the shift change code as encoded text. Shift indexes in control ids
 * count from zero, while the error messages count from one.
 */
#include "general/shift_dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "editor_test.h"
#include "resources/general_templates.h"

namespace kvr {
namespace {

using namespace resources;
using testing::Driver;

class ShiftDialogTest : public testing::UiTest {
 protected:
  // Queues the driver for the next dialog built from the shift template, then runs the dialog
  // modally on w. The driver acts while Execute is blocked, and the return value is the button
  // that ended the dialog.
  int Run(General& w, Driver driver) {
    ui.OnDialogOnce(kShiftTemplateName, std::move(driver));
    return ShiftDialog(nullptr, &w).Execute();
  }
};

TEST_F(ShiftDialogTest, StartTimeAndDaysStoreAsBcdAndDayMask) {
  General w = gen;
  Run(w, [](ui::Dialog& d) {
    d.UserSelect(ShiftHourId(1), 17);
    d.UserSelect(ShiftMinuteId(1), 3);
    for (int day = 0; day < 7; ++day)
      if (d.IsChecked(ShiftDayId(1, day)) != (day < 5)) d.UserClick(ShiftDayId(1, day));
    for (int day = 0; day < 7; ++day)
      if (d.IsChecked(ShiftDayId(3, day))) d.UserClick(ShiftDayId(3, day));
    d.UserClick(ui::IDOK);
  });
  // Checking days 0-4 sets bits 0-4, giving 0x1F. Hour item 17 stores 0x17 and minute item 3
  // stores 0x45, so the minute list holds the quarter hours 00, 15, 30 and 45.
  EXPECT_EQ(w.ShiftDays(1), 0x1F);
  EXPECT_EQ(w.ShiftHour(1), 0x17);
  EXPECT_EQ(w.ShiftMinute(1), 0x45);
  EXPECT_EQ(w.ShiftDays(3), 0);
  // Untouched shifts keep the example's schedule.
  EXPECT_EQ(w.ShiftDays(0), 0x3F);
  EXPECT_EQ(w.ShiftHour(0), 0x07);

  // Reopening on the same w shows the stored BCD bytes back as list items and day boxes.
  Run(w, [](ui::Dialog& d) {
    EXPECT_EQ(d.GetString(ShiftHourId(1), d.GetSelIndex(ShiftHourId(1))), "17");
    EXPECT_EQ(d.GetString(ShiftMinuteId(1), d.GetSelIndex(ShiftMinuteId(1))), "45");
    for (int day = 0; day < 7; ++day) EXPECT_EQ(d.IsChecked(ShiftDayId(1, day)), day < 5);
    d.UserClick(ui::IDCANCEL);
  });
}

TEST_F(ShiftDialogTest, OddStoredMinuteShowsItsQuarterAndStoresIt) {
  General w = gen;
  // 0x20 is no quarter. It is shown as the quarter it falls in, 15, and OK writes that quarter
  // even though the user picked nothing.
  w.SetShiftMinute(2, 0x20);
  Run(w, [](ui::Dialog& d) {
    EXPECT_EQ(d.GetString(ShiftMinuteId(2), d.GetSelIndex(ShiftMinuteId(2))), "15");
    d.UserClick(ui::IDOK);
  });
  EXPECT_EQ(w.ShiftMinute(2), 0x15);
}

TEST_F(ShiftDialogTest, CancelStoresNothing) {
  General w = gen;
  const General before = w;
  Run(w, [](ui::Dialog& d) {
    d.UserSelect(ShiftHourId(0), 3);
    d.UserSetText(IDC_SHIFT_CODE, "999");
    d.UserClick(ui::IDCANCEL);
  });
  EXPECT_EQ(w.raw, before.raw);
}

TEST_F(ShiftDialogTest, ShiftChangeCode) {
  struct Case {
    const char* typed;
    const char* message;  // nullptr: accepted
    const char* stored;
  };
  // Typed text is stored in its encoded form, not as typed, and lowercase a and d are accepted. An
  // empty code is accepted and stored empty, and seven characters is the most allowed.
  const Case cases[] = {
      {"12*#", nullptr, "12;<"},
      {"0ad", nullptr, ":=0"},
      {"", nullptr, ""},
      {"1234567", nullptr, "1234567"},
      {"12345678", "The Shift Change code has too may digits - maximum is 7", nullptr},
      {"12E", "Invalid digit found in the Shift Change code, use 0-9, *, #, A, B, C and D only.",
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    General w = gen;
    const General before = w;
    Run(w, [&](ui::Dialog& d) {
      // The example's code reads 572 when the dialog opens.
      EXPECT_EQ(d.GetText(IDC_SHIFT_CODE), "572");
      d.UserSetText(IDC_SHIFT_CODE, c.typed);
      d.UserClick(ui::IDOK);
      if (c.message) {
        ExpectError(ui, d, IDC_SHIFT_CODE, c.message);
        d.UserClick(ui::IDCANCEL);
      }
    });
    if (c.message) {
      EXPECT_EQ(w.raw, before.raw);
    } else {
      EXPECT_EQ(w.ShiftChangeCodeText(), c.stored);
      // The byte after the seventh character stays zero in each accepted case, whatever length was
      // typed.
      EXPECT_EQ(w.ShiftChangeCode()[7], 0);
    }
  }
}

// An hour byte of a damaged file that no list item shows: Cancel keeps it, OK asks for an hour
// and stores a valid one once chosen.
TEST_F(ShiftDialogTest, UnshowableStartTimeMustBeChosen) {
  // 0x24 lies past the last hour item (23) and 0x99 is no quarter, so neither list has a
  // selection. OK then points at each one in turn, the hour of Shift 3 first.
  General w = gen;
  w.SetShiftHour(2, 0x24);
  w.SetShiftMinute(3, 0x99);
  Run(w, [&](ui::Dialog& d) {
    EXPECT_EQ(d.GetSelIndex(ShiftHourId(2)), -1);
    EXPECT_EQ(d.GetSelIndex(ShiftMinuteId(3)), -1);
    d.UserClick(ui::IDOK);
    ExpectError(ui, d, ShiftHourId(2), "Select the start hour of Shift 3.", false);
    d.UserSelect(ShiftHourId(2), 23);
    d.UserClick(ui::IDOK);
    ExpectError(ui, d, ShiftMinuteId(3), "Select the start minute of Shift 4.", false);
    d.UserSelect(ShiftMinuteId(3), 2);
    d.UserClick(ui::IDOK);
    EXPECT_TRUE(d.Ended());
  });
  // Hour item 23 stores 0x23 and minute item 2 stores 0x30.
  EXPECT_EQ(w.ShiftHour(2), 0x23);
  EXPECT_EQ(w.ShiftMinute(3), 0x30);
}

}  // namespace
}  // namespace kvr
