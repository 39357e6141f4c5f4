// The shift schedule ("SHIFT CHANGE CONTROL"): start time and days of the four shifts and the
// shift change code, edited in the general settings editor's working copy.
#pragma once

#include "database/records.h"
#include "editors/editor_dialog.h"

namespace kvr {

class ShiftDialog : public EditorDialog {
 public:
  ShiftDialog(ui::Owner* parent, General* working);
  void SetupWindow() override;
  bool CanClose() override;

 private:
  General* working_;
};

}  // namespace kvr
