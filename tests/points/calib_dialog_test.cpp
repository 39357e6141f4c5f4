// The calibration dialog on the headless backend: what it shows, each refusal with its focus in
// check order, the notice and the two-step OK, the hysteresis update, and the analog editor
// storing a calibration only on its own OK.
#include "points/calib_dialog.h"

#include <gtest/gtest.h>

#include "database/database.h"
#include "editor_test.h"
#include "points/alarm_dialog.h"
#include "resources/calib_templates.h"
#include "resources/points_templates.h"

namespace kvr {
namespace {

using namespace resources;

// Index into alm, so alm[4] is the fifth record; each test copies that record and never edits alm
// itself.
constexpr std::size_t kAnalogPoint = 4;  // POINT 5 of the example: the default calibration

class CalibDialogTest : public testing::UiTest {
 protected:
  // The six values in the order the dialog lays them out, then signedness and hysteresis item.
  struct Values {
    // The defaults are exactly what the dialog shows for the example's calibration, so a case that
    // changes one or two fields leaves every other field valid.
    const char* bmin = "0";
    const char* bmax = "4095";
    const char* dmin = "+000.0";
    const char* dmax = "+999.9";
    const char* low = "+250.0";
    const char* high = "+750.0";
    bool isSigned = false;
    // An item index of the hysteresis list rather than a percentage; item 5 is 10 %.
    int hyst = 5;
  };
  // Fills every field in layout order, so each case is checked against the whole set of values
  // rather than whatever the dialog started with.
  static void Type(ui::Dialog& d, const Values& v) {
    d.UserSetText(IDC_CAL_BINARY_MIN, v.bmin);
    d.UserSetText(IDC_CAL_BINARY_MAX, v.bmax);
    d.UserSetText(IDC_CAL_DECIMAL_MIN, v.dmin);
    d.UserSetText(IDC_CAL_DECIMAL_MAX, v.dmax);
    d.UserSetText(IDC_CAL_LOW_SETPOINT, v.low);
    d.UserSetText(IDC_CAL_HIGH_SETPOINT, v.high);
    d.UserClick(v.isSigned ? IDC_CAL_SIGNED : IDC_CAL_UNSIGNED);
    d.UserSelect(IDC_CAL_HYSTERESIS, v.hyst);
  }
  // A fresh buffer each call, so a test can compare the dialog's result with an untouched copy.
  AnalogBuffer DefaultBuffer() const { return LoadAnalog(alm[kAnalogPoint]); }
};

TEST_F(CalibDialogTest, ShowsTheEditorsCalibration) {
  AnalogBuffer b = DefaultBuffer();
  const AnalogBuffer before = b;
  // The handler must be registered before the call that opens the dialog, because it is run inside
  // that dialog.
  ui.OnDialogOnce(kCalibTemplateName, [](ui::Dialog& d) {
    EXPECT_EQ(d.Caption(), "ANALOG POINT CALIBRATION");
    EXPECT_EQ(d.GetText(IDC_CAL_BINARY_MIN), "0");
    EXPECT_EQ(d.GetText(IDC_CAL_BINARY_MAX), "4095");
    EXPECT_EQ(d.GetText(IDC_CAL_DECIMAL_MIN), "+000.0");
    EXPECT_EQ(d.GetText(IDC_CAL_DECIMAL_MAX), "+999.9");
    EXPECT_EQ(d.GetText(IDC_CAL_LOW_SETPOINT), "+250.0");
    EXPECT_EQ(d.GetText(IDC_CAL_HIGH_SETPOINT), "+750.0");
    // Ten hysteresis items; the last one, item 9, is 25 %.
    EXPECT_EQ(d.GetCount(IDC_CAL_HYSTERESIS), 10);
    EXPECT_EQ(d.GetString(IDC_CAL_HYSTERESIS, 9), "25%");
    EXPECT_EQ(d.GetSelIndex(IDC_CAL_HYSTERESIS), 5);  // 10 %, as the resets were stored
    EXPECT_EQ(d.GetText(IDC_CAL_LOW_RESET), "+349.6");
    EXPECT_EQ(d.GetText(IDC_CAL_HIGH_RESET), "+649.9");
    EXPECT_TRUE(d.IsChecked(IDC_CAL_UNSIGNED));
    EXPECT_FALSE(d.IsChecked(IDC_CAL_SIGNED));
    EXPECT_EQ(d.GetText(IDC_CAL_NOTICE), "");
    // 10 % to 25 %: the resets move 4095 / 4 = 1023 counts from the setpoints 1023 and 3071.
    d.UserSelect(IDC_CAL_HYSTERESIS, 9);
    // The working buffer changes as soon as a hysteresis item is picked, before OK is pressed.
    const AnalogBuffer& w = static_cast<CalibDialog&>(d).Working();
    // 2046 = 1023 + 1023 and 2048 = 3071 - 1023: the low reset rises above its setpoint and the
    // high reset falls below its setpoint.
    EXPECT_EQ(w.lowResetRaw, 2046);
    EXPECT_EQ(w.highResetRaw, 2048);
    EXPECT_EQ(d.GetText(IDC_CAL_LOW_RESET), w.lowResetText);
    EXPECT_EQ(d.GetText(IDC_CAL_LOW_RESET), "+499.5");
    d.UserClick(ui::IDCANCEL);
  });
  // Cancel returns false and discards the working buffer, so the new hysteresis item and resets
  // never reach b.
  EXPECT_FALSE(RunCalibration(nullptr, b));
  EXPECT_EQ(b.hystIndex, before.hystIndex);
  EXPECT_EQ(b.lowResetRaw, before.lowResetRaw);
  EXPECT_FALSE(b.accepted);
}

// Every refusal in check order, with the field that gets the focus.
TEST_F(CalibDialogTest, RefusalsInOrder) {
  struct Case {
    Values values;
    int field;
    std::string message;
  };
  // Builds a default Values and applies one lambda to it, so each case lists only the fields it
  // spoils.
  auto with = [](auto change) {
    Values v;
    change(v);
    return v;
  };
  const Case cases[] = {
      {with([](Values& v) {
         // Both binary fields are bad, but only the Binary Minimum is reported, because the first
         // failed check wins.
         v.bmin = "x";
         v.bmax = "y";
       }),
       IDC_CAL_BINARY_MIN, "The Binary Minimum is not a valid number."},
      {with([](Values& v) {
         // Trailing letters spoil the whole number. The bad Decimal Minimum is not reported
         // because the Binary Maximum is checked first.
         v.bmax = "1a";
         v.dmin = "z";
       }),
       IDC_CAL_BINARY_MAX, "The Binary Maximum is not a valid number."},
      {with([](Values& v) { v.dmin = "1-"; }), IDC_CAL_DECIMAL_MIN,
       "The Decimal Minimum is not a valid number."},
      {with([](Values& v) { v.dmax = "abc"; }), IDC_CAL_DECIMAL_MAX,
       "The Decimal Maximum is not a valid number."},
      {with([](Values& v) { v.low = "--1"; }), IDC_CAL_LOW_SETPOINT,
       "The Low Setpoint is not a valid number."},
      {with([](Values& v) { v.high = "1e3"; }), IDC_CAL_HIGH_SETPOINT,
       "The High Setpoint is not a valid number."},
      {with([](Values& v) { v.bmin = "5000"; }), IDC_CAL_BINARY_MIN,
       "The Binary Minimum cannot be more than the Binary Maximum."},
      {with([](Values& v) {
         // Both pairs are equal. The binary equality is reported, and the focus goes to the Binary
         // Maximum, not the Binary Minimum.
         v.bmin = "4095";
         v.dmin = "999.9";
       }),
       IDC_CAL_BINARY_MAX, "The Binary Minimum and Binary Maximum cannot be equal."},
      {with([](Values& v) { v.dmin = "999.9"; }), IDC_CAL_BINARY_MAX,
       "The Decimal Minimum and Decimal Maximum cannot be equal."},
      {with([](Values& v) { v.bmax = "50"; }), IDC_CAL_BINARY_MAX,
       "The Decimal to Binary ratio out of range.  Increase the Binary span."},
      {with([](Values& v) {
         // The digit count of the High Setpoint is checked before the range of the Binary Maximum,
         // so the 70000 is not reported here.
         v.high = "1000";
         v.bmax = "70000";
       }),
       IDC_CAL_HIGH_SETPOINT,
       "High Setpoint is too large.  It cannot have more digits to the left of the decimal place "
       "than the Decimal Maximum."},
      {with([](Values& v) { v.bmax = "70000"; }), IDC_CAL_BINARY_MAX,
       "The Binary Maximum is too large.  The maximum value is 65,535."},
      {with([](Values& v) {
         // With both binary limits below 0, the maximum is reported before the minimum.
         v.bmin = "-100";
         v.bmax = "-5";
       }),
       IDC_CAL_BINARY_MAX, "The Binary Maximum is too small.  The minimum value is 0."},
      {with([](Values& v) { v.bmin = "-1"; }), IDC_CAL_BINARY_MIN,
       "The Binary Minimum is too small.  The minimum value is 0."},
      {with([](Values& v) {
         // Ticking Signed changes the binary limits from 0..65,535 to -32,768..32,767.
         v.isSigned = true;
         v.bmax = "40000";
       }),
       IDC_CAL_BINARY_MAX, "The Binary Maximum is too large.  The maximum value is 32,767."},
      {with([](Values& v) {
         v.isSigned = true;
         v.bmin = "-50000";
         v.bmax = "-40000";
       }),
       IDC_CAL_BINARY_MAX, "The Binary Maximum is too small.  The minimum value is -32,768."},
      {with([](Values& v) {
         v.isSigned = true;
         v.bmin = "-40000";
       }),
       IDC_CAL_BINARY_MIN, "The Binary Minimum is too small.  The minimum value is -32,768."},
      {with([](Values& v) {
         // A reversed decimal range is refused at the Decimal Maximum.
         v.dmin = "500";
         v.dmax = "100";
       }),
       IDC_CAL_DECIMAL_MAX, "Decimal Maximum cannot be less than Decimal Minimum."},
      {with([](Values& v) { v.dmax = "1000"; }), IDC_CAL_DECIMAL_MAX,
       "Decimal Maximum cannot be more than 999.9"},
      {with([](Values& v) {
         v.dmin = "-2000";
         v.dmax = "-1000";
       }),
       IDC_CAL_DECIMAL_MAX, "Decimal Maximum cannot be less than -999.9"},
      {with([](Values& v) { v.dmin = "-1000"; }), IDC_CAL_DECIMAL_MIN,
       "Decimal Minimum cannot be less than -999.9"},
      {with([](Values& v) { v.low = "-10"; }), IDC_CAL_LOW_SETPOINT,
       "Low Setpoint is too small.  It must be greater than +0.000"},
      {with([](Values& v) {
         // The message gives the Decimal Maximum with its sign and one decimal place.
         v.bmax = "65535";
         v.low = "1000";
       }),
       IDC_CAL_LOW_SETPOINT, "Low Setpoint is too large.  It must be less than +999.9"},
      {with([](Values& v) { v.high = "-10"; }), IDC_CAL_HIGH_SETPOINT,
       "High Setpoint is too small.  It must be greater than +0.000"},
      {with([](Values& v) {
         // The limit in the message follows the typed Decimal Maximum, 500 shown as +500.0, not
         // the fixed 999.9.
         v.bmax = "65535";
         v.dmax = "500";
         v.high = "600";
       }),
       IDC_CAL_HIGH_SETPOINT, "High Setpoint is too large.  It must be less than +500.0"},
      {with([](Values& v) {
         v.isSigned = true;
         v.bmin = "-100";
         v.bmax = "100";
         v.dmax = "100";
         v.low = "-40000";
         v.high = "75";
       }),
       IDC_CAL_LOW_SETPOINT, "Low Setpoint is too small.  It must be greater than -16333.5"},
      {with([](Values& v) {
         // Equal setpoints are refused: the High Setpoint must be strictly above the Low Setpoint.
         v.low = "500";
         v.high = "500";
       }),
       IDC_CAL_HIGH_SETPOINT, "High Setpoint cannot be less than the Low Setpoint."},
      {with([](Values& v) {
         // The setpoints are only 10.0 apart, while item 5 moves each reset by about 100.0 (409 of
         // 4095 counts). The high reset therefore falls below the low setpoint, and the focus goes
         // to the low setpoint.
         v.low = "250.0";
         v.high = "260.0";
       }),
       IDC_CAL_LOW_SETPOINT, "High Reset cannot be less than Low Setpoint."},
      // Setpoints the four-digit form of the limits cannot hold.
      {with([](Values& v) {
         v.bmin = "30000";
         v.bmax = "30100";
         v.dmin = "0";
         v.dmax = "50";
         v.low = "-150";
         v.high = "40";
       }),
       IDC_CAL_LOW_SETPOINT,
       "Low Setpoint has too many digits.  It cannot have more digits to the left of the decimal "
       "place than the Decimal Minimum or Maximum."},
      {with([](Values& v) {
         v.bmax = "1000";
         v.dmin = "-90";
         v.dmax = "-10";
         v.low = "-50";
         v.high = "100";
       }),
       IDC_CAL_HIGH_SETPOINT,
       "High Setpoint has too many digits.  It cannot have more digits to the left of the "
       "decimal place than the Decimal Minimum or Maximum."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // A fresh buffer for each case, so one refusal cannot leave state that changes the next case.
    AnalogBuffer b = DefaultBuffer();
    const AnalogBuffer before = b;
    // Capturing by reference is fine because the handler runs inside RunCalibration, during this
    // iteration.
    ui.OnDialogOnce(kCalibTemplateName, [&](ui::Dialog& d) {
      Type(d, c.values);
      // A refused OK leaves the dialog open, so the handler can check the error and must then
      // close it with Cancel.
      d.UserClick(ui::IDOK);
      ExpectError(ui, d, c.field, c.message);
      d.UserClick(ui::IDCANCEL);
    });
    // A dialog closed after a refusal stores nothing, not even the fields that passed their
    // checks.
    EXPECT_FALSE(RunCalibration(nullptr, b));
    EXPECT_EQ(b.lowSetpointText, before.lowSetpointText);
    EXPECT_EQ(b.binaryMaxText, before.binaryMaxText);
  }
}

TEST_F(CalibDialogTest, AcceptedValues) {
  struct Case {
    const char* name;
    Values values;
  };
  Values narrow;
  narrow.bmax = "100";  // 999.9 over 100 counts: within 16 units per count
  Values signedRange;
  signedRange.isSigned = true;
  // A signed range that lies well inside -32,768..32,767.
  signedRange.bmin = "-2048";
  signedRange.bmax = "2047";
  for (const Case& c : {Case{"binary 0..100", narrow}, Case{"signed", signedRange}}) {
    SCOPED_TRACE(c.name);
    AnalogBuffer b = DefaultBuffer();
    ui.OnDialogOnce(kCalibTemplateName, [&](ui::Dialog& d) {
      Type(d, c.values);
      d.UserClick(ui::IDOK);
    });
    // OK on valid values closes at once here because Type moves the focus into the Low Setpoint,
    // not from typing as such. A text set without focus raises no notice, so the two-step OK does
    // not apply.
    EXPECT_TRUE(RunCalibration(nullptr, b));
    EXPECT_TRUE(b.accepted);
    EXPECT_EQ(b.binaryMaxText, c.values.bmax);
    EXPECT_EQ(b.IsSigned(), c.values.isSigned);
    // The signed choice is stored as a bit in flags, and IsSigned must agree with it.
    EXPECT_EQ((b.flags & kAnalogSignedFlag) != 0, c.values.isSigned);
  }
}

// Entering a value shows the notice; the first valid OK then recomputes and shows the resets, the
// second closes. The high setpoint does not show the notice.
TEST_F(CalibDialogTest, NoticeMakesOkTwoSteps) {
  AnalogBuffer b = DefaultBuffer();
  ui.OnDialogOnce(kCalibTemplateName, [&](ui::Dialog& d) {
    // Focusing the High Setpoint leaves the notice empty, while focusing the Low Setpoint sets it.
    d.UserFocus(IDC_CAL_HIGH_SETPOINT);
    EXPECT_EQ(d.GetText(IDC_CAL_NOTICE), "");
    d.UserFocus(IDC_CAL_LOW_SETPOINT);
    EXPECT_EQ(d.GetText(IDC_CAL_NOTICE), "Changes will be updated when OK is pressed");
    d.UserSetText(IDC_CAL_LOW_SETPOINT, "300");
    // Item 5 is already selected, so this changes nothing by itself. The first OK below is held
    // back only by the notice.
    d.UserSelect(IDC_CAL_HYSTERESIS, 5);
    // The first OK only recomputes: the dialog stays open, no message box appears and the notice
    // is cleared.
    d.UserClick(ui::IDOK);
    EXPECT_FALSE(d.Ended());
    EXPECT_TRUE(ui.MessageBoxes().empty());
    EXPECT_EQ(d.GetText(IDC_CAL_NOTICE), "");
    // Low setpoint 300.0 is raw 1228; 10 % of 4095 is 409: reset raw 1637.
    const AnalogBuffer& w = static_cast<CalibDialog&>(d).Working();
    EXPECT_EQ(w.lowSetRaw, 1228);
    EXPECT_EQ(w.lowResetRaw, 1637);
    EXPECT_EQ(d.GetText(IDC_CAL_LOW_RESET), w.lowResetText);
    // With the notice now empty, the same values pass and the dialog closes.
    d.UserClick(ui::IDOK);
    EXPECT_TRUE(d.Ended());
  });
  EXPECT_TRUE(RunCalibration(nullptr, b));
  // The typed "300" is stored reformatted with sign and one decimal place.
  EXPECT_EQ(b.lowSetpointText, "+300.0");
  EXPECT_EQ(b.hystIndex, 5);
}

class AnalogEditorTest : public CalibDialogTest {
 protected:
  // Opens the analog editor on `point`, presses Calibrate, types `values` and presses OK in the
  // calibration dialog; `closeEditor` is pressed in the editor afterwards.
  int Edit(Alarm& point, const Values& values, int closeEditor) {
    // Registered before the editor's handler. It runs when the editor's Calibrate button opens the
    // calibration dialog, and must end that dialog with its OK.
    ui.OnDialogOnce(kCalibTemplateName, [values](ui::Dialog& c) {
      Type(c, values);
      c.UserClick(ui::IDOK);
      EXPECT_TRUE(c.Ended());
    });
    ui.OnDialogOnce(kAnalogTemplateName, [closeEditor](ui::Dialog& d) {
      // The setpoint line shows the stored calibration before Calibrate and the new one after it,
      // while the editor is still open.
      EXPECT_EQ(d.GetText(IDC_PT_SETPOINT_LINE), "Low setpoint: +250.0, High setpoint: +750.0");
      d.UserClick(IDC_PT_CALIBRATE);
      EXPECT_EQ(d.GetText(IDC_PT_SETPOINT_LINE), "Low setpoint: +100.0, High setpoint: +900.0");
      d.UserClick(closeEditor);
    });
    // Returns the id of the button that closed the editor.
    return AnalogDialog(nullptr, kAnalogPoint, &point).Execute();
  }
  static Values NewValues() {
    Values v;
    v.low = "100";
    v.high = "900";
    return v;
  }
};

TEST_F(AnalogEditorTest, CalibrationIsStoredOnlyByTheEditorsOk) {
  Alarm p = alm[kAnalogPoint];
  const Alarm before = p;
  // Cancelling the editor drops a calibration that its own dialog accepted: no byte of the point
  // changes and AnalogChanged stays clear.
  EXPECT_EQ(Edit(p, NewValues(), ui::IDCANCEL), ui::IDCANCEL);
  EXPECT_EQ(p.raw, before.raw);
  EXPECT_FALSE(AnalogChanged);

  EXPECT_EQ(Edit(p, NewValues(), ui::IDOK), ui::IDOK);
  EXPECT_TRUE(AnalogChanged);
  // Setpoints are stored in tenths, so 100.0 is 1000 and 900.0 is 9000.
  EXPECT_EQ(p.LowSetpoint(), 1000);
  EXPECT_EQ(p.HighSetpoint(), 9000);
  EXPECT_EQ(p.LowSetBinary(), 409);  // 1000 x 65536 / 160023
  // The low reset sits 409 counts above the low setpoint, which is 10 % of the 4095-count span.
  EXPECT_EQ(p.LowResetBinary(), 409 + 409);
  EXPECT_EQ(p.DecPerCount(), 160023);
  // Reading the stored record back gives the text the dialog showed.
  EXPECT_EQ(LoadAnalog(p).lowSetpointText, "+100.0");
}

TEST_F(AnalogEditorTest, RefusedEditorOkStoresNoCalibration) {
  Alarm p = alm[kAnalogPoint];
  const Alarm before = p;
  ui.OnDialogOnce(kCalibTemplateName, [](ui::Dialog& c) {
    Type(c, NewValues());
    c.UserClick(ui::IDOK);
  });
  ui.OnDialogOnce(kAnalogTemplateName, [this](ui::Dialog& d) {
    d.UserClick(IDC_PT_CALIBRATE);
    // A node above 255 makes the editor's OK fail after the calibration was accepted, and the
    // refusal names the node field.
    d.UserSetText(IDC_PT_NODE, "256");
    d.UserClick(ui::IDOK);
    ExpectError(ui, d, IDC_PT_NODE, "The PLC Address is too large - The maximum is 255.");
    d.UserClick(ui::IDCANCEL);
  });
  // The calibration accepted before the refused OK is still not written once the editor is
  // cancelled.
  EXPECT_EQ(AnalogDialog(nullptr, kAnalogPoint, &p).Execute(), ui::IDCANCEL);
  EXPECT_EQ(p.raw, before.raw);
  EXPECT_FALSE(AnalogChanged);
}

// A second calibration cancelled keeps the first one of the same editing session.
TEST_F(AnalogEditorTest, CancelledSecondCalibrationKeepsTheFirst) {
  Alarm p = alm[kAnalogPoint];
  ui.OnDialogOnce(kCalibTemplateName, [](ui::Dialog& c) {
    Type(c, NewValues());
    c.UserClick(ui::IDOK);
  });
  // Handlers are taken in order: the first Calibrate click uses the handler above, the second uses
  // this one.
  ui.OnDialogOnce(kCalibTemplateName, [](ui::Dialog& c) {
    // The second dialog opens on the first calibration of this session, not on the stored record.
    EXPECT_EQ(c.GetText(IDC_CAL_LOW_SETPOINT), "+100.0");
    c.UserSetText(IDC_CAL_LOW_SETPOINT, "200");
    c.UserClick(ui::IDCANCEL);
  });
  ui.OnDialogOnce(kAnalogTemplateName, [](ui::Dialog& d) {
    d.UserClick(IDC_PT_CALIBRATE);
    d.UserClick(IDC_PT_CALIBRATE);
    // The cancelled second dialog left the first calibration in place in the editor.
    EXPECT_EQ(d.GetText(IDC_PT_SETPOINT_LINE), "Low setpoint: +100.0, High setpoint: +900.0");
    d.UserClick(ui::IDOK);
  });
  EXPECT_EQ(AnalogDialog(nullptr, kAnalogPoint, &p).Execute(), ui::IDOK);
  EXPECT_EQ(p.LowSetpoint(), 1000);
}

// OK without a calibration change stores no calibration field and leaves AnalogChanged clear.
TEST_F(AnalogEditorTest, UnchangedCalibrationIsNotRewritten) {
  // The editor's OK without Calibrate must leave every calibration field and the AnalogChanged
  // flag as they were.
  Alarm p = alm[kAnalogPoint];
  const Alarm before = p;
  ui.OnDialogOnce(kAnalogTemplateName, [](ui::Dialog& d) { d.UserClick(ui::IDOK); });
  EXPECT_EQ(AnalogDialog(nullptr, kAnalogPoint, &p).Execute(), ui::IDOK);
  EXPECT_FALSE(AnalogChanged);
  EXPECT_EQ(p.LowResetBinary(), before.LowResetBinary());
  EXPECT_EQ(p.DecPerCount(), before.DecPerCount());
  // Also pins the stored value of the example record, so the check does not depend only on before.
  EXPECT_EQ(p.CountPerDec(), 26839);
}

}  // namespace
}  // namespace kvr
