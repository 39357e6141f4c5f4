// The shift schedule ("SHIFT CHANGE CONTROL"): start time and days of the four shifts and the
// shift change code, edited in the general settings editor's working copy.
#pragma once

#include "database/records.h"
#include "platform/ui/dialog.h"

namespace kvr {

class ShiftDialog : public ui::Dialog {
 public:
  ShiftDialog(ui::Owner* parent, General* working);
  void SetupWindow() override;
  bool CanClose() override;

 private:
  bool Fail(int control, const char* message, bool selectText = true);

  General* working_;
};

}  // namespace kvr
