/*
 * Runs the calibration dialog over working_, a copy of the editor's buffer taken at construction.
 * The hysteresis list and OK pass the edits through ReadForm into the calib_check functions;
 * afterwards only the reset edits are rewritten from working_. The notice flag links focus events
 * to CanClose: while it is set, a valid OK recomputes and shows the resets and stays open, and the
 * next valid OK copies working_, marked accepted, into the editor's buffer.
 */
#include "points/calib_dialog.h"

#include "resources/calib_templates.h"

namespace kvr {

using namespace resources;

namespace {

constexpr const char* kNotice = "Changes will be updated when OK is pressed";

int ControlId(CalibField field) {
  switch (field) {
    case CalibField::BinaryMin:
      return IDC_CAL_BINARY_MIN;
    case CalibField::BinaryMax:
      return IDC_CAL_BINARY_MAX;
    case CalibField::DecimalMin:
      return IDC_CAL_DECIMAL_MIN;
    case CalibField::DecimalMax:
      return IDC_CAL_DECIMAL_MAX;
    case CalibField::LowSetpoint:
      return IDC_CAL_LOW_SETPOINT;
    case CalibField::HighSetpoint:
      return IDC_CAL_HIGH_SETPOINT;
  }
  // Reached only for a value outside the six enumerators; it falls back to the first edit.
  return IDC_CAL_BINARY_MIN;
}

}  // namespace

CalibDialog::CalibDialog(ui::Owner* parent, AnalogBuffer* buffer)
    : EditorDialog(parent, CalibTemplate()), buffer_(buffer), working_(*buffer) {
  OnSelChange(IDC_CAL_HYSTERESIS, [this] { UpdateHyst(); });
  // Not the high setpoint: the notice is about values that move the resets.
  for (int id : {IDC_CAL_BINARY_MAX, IDC_CAL_BINARY_MIN, IDC_CAL_DECIMAL_MIN, IDC_CAL_DECIMAL_MAX,
                 IDC_CAL_LOW_SETPOINT})
    OnSetFocus(id, [this] { PutNotice(); });
}

void CalibDialog::SetupWindow() {
  // The resets as the working values give them, so the texts match the hysteresis shown.
  Analog(&working_).ShowResets();
  SetText(IDC_CAL_BINARY_MAX, working_.binaryMaxText);
  SetText(IDC_CAL_BINARY_MIN, working_.binaryMinText);
  SetText(IDC_CAL_DECIMAL_MAX, working_.decimalMaxText);
  SetText(IDC_CAL_DECIMAL_MIN, working_.decimalMinText);
  SetText(IDC_CAL_LOW_SETPOINT, working_.lowSetpointText);
  SetText(IDC_CAL_HIGH_SETPOINT, working_.highSetpointText);
  for (const HysteresisStep& step : kHysteresis) AddString(IDC_CAL_HYSTERESIS, step.text);
  const int index = working_.hystIndex;
  // A hysteresis index outside the list shows no selection (-1) instead of an unrelated item.
  SetSelIndex(IDC_CAL_HYSTERESIS, index >= 0 && index < kHysteresisSteps ? index : -1);
  ShowResets();
  Check(working_.IsSigned() ? IDC_CAL_SIGNED : IDC_CAL_UNSIGNED);
  SetText(IDC_CAL_NOTICE, "");
  notice_ = false;
}

CalibForm CalibDialog::ReadForm() const {
  // Applies the same 10-character cut as calib_check, so the dialog and the CLI import check the
  // same texts.
  auto text = [this](int id) { return GetText(id).substr(0, kCalibTextChars); };
  CalibForm f;
  f.binaryMin = text(IDC_CAL_BINARY_MIN);
  f.binaryMax = text(IDC_CAL_BINARY_MAX);
  f.decimalMin = text(IDC_CAL_DECIMAL_MIN);
  f.decimalMax = text(IDC_CAL_DECIMAL_MAX);
  f.lowSetpoint = text(IDC_CAL_LOW_SETPOINT);
  f.highSetpoint = text(IDC_CAL_HIGH_SETPOINT);
  f.isSigned = IsChecked(IDC_CAL_SIGNED);
  f.hystIndex = GetSelIndex(IDC_CAL_HYSTERESIS);
  return f;
}

void CalibDialog::ShowResets() {
  SetText(IDC_CAL_LOW_RESET, working_.lowResetText);
  SetText(IDC_CAL_HIGH_RESET, working_.highResetText);
}

void CalibDialog::UpdateHyst() {
  // Qualified with kvr:: so it calls the free function instead of this member.
  kvr::UpdateHyst(ReadForm(), working_);
  ShowResets();
}

void CalibDialog::PutNotice() {
  // Sets the notice only once; CanClose clears the flag after the preview OK, so a later focus can
  // show it again.
  if (notice_) return;
  SetText(IDC_CAL_NOTICE, kNotice);
  notice_ = true;
}

bool CalibDialog::CanClose() {
  if (!ExitRequested()) return true;  // Cancel and the close box store nothing
  const CalibCheck check = CheckError(ReadForm(), working_);
  // The resets are shown before the verdict, because CheckError updated them even when it refuses.
  ShowResets();
  if (!check) return Refuse(ControlId(check.field), check.message);
  if (notice_) {
    // Show what OK will store before it is stored.
    ShowStored(working_);
    ShowResets();
    SetText(IDC_CAL_NOTICE, "");
    notice_ = false;
    return false;
  }
  // Copying only here keeps the editor's buffer untouched by refusals, by the preview OK and by
  // Cancel.
  working_.accepted = true;
  *buffer_ = working_;
  return true;
}

bool RunCalibration(ui::Owner* parent, AnalogBuffer& buffer) {
  return CalibDialog(parent, &buffer).Execute() == ui::IDOK;
}

}  // namespace kvr
