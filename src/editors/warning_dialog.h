// The shared confirmation an editor shows before it discards changed data.
#pragma once

#include <string_view>

#include "platform/ui/dialog.h"

namespace kvr {

// "All changes made to <name> will be lost." / "Proceed?" with Yes and No.
// Yes sets UniversalFlag to 0 (discard), No sets it to 1 (keep editing); closing the box any other
// way counts as No, so nothing is lost by accident.
class WarningDialog : public ui::Dialog {
 public:
  WarningDialog(ui::Owner* parent, std::string_view name);
  void SetupWindow() override;

 private:
  std::string name_;
};

// Runs the warning modally and returns UniversalFlag (0 discard, 1 stay).
int RunWarningDialog(ui::Owner* parent, std::string_view name);

}  // namespace kvr
