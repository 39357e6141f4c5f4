// "ANALOG POINT CALIBRATION": the binary and engineering limits of an analog point, its
// setpoints and hysteresis, and the resets they give. The dialog works on a copy of the analog
// editor's buffer and writes it back only on a valid OK, so Cancel keeps whatever the editor had,
// including an earlier calibration of the same editing session.
//
// Focusing a value shows a notice that changes are applied on OK; the first valid OK after that
// only recomputes and shows the resets, so the operator sees them before the second OK closes.
#pragma once

#include "editors/editor_dialog.h"
#include "points/analog.h"
#include "points/calib_check.h"

namespace kvr {

class CalibDialog : public EditorDialog {
 public:
  CalibDialog(ui::Owner* parent, AnalogBuffer* buffer);

  void SetupWindow() override;
  bool CanClose() override;

  // The hysteresis list changed: recompute the resets from the values as typed and show them.
  void UpdateHyst();
  // The focus entered one of the values the notice is about.
  void PutNotice();

  bool NoticeShown() const { return notice_; }
  const AnalogBuffer& Working() const { return working_; }

 private:
  CalibForm ReadForm() const;
  void ShowResets();

  AnalogBuffer* buffer_;  // the editor's buffer: written on a valid OK only
  AnalogBuffer working_;
  bool notice_ = false;
};

// Runs the calibration dialog on `buffer`; true when it closed with a valid OK (the buffer then
// holds the new calibration, marked accepted).
bool RunCalibration(ui::Owner* parent, AnalogBuffer& buffer);

}  // namespace kvr
