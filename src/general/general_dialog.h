// The site-wide settings editor ("GENERAL"): site name, temporary acknowledge time, security,
// radio, telephone and printer settings, remote control code and TAP password. It edits a
// private copy of `gen`; the "Shifts" and "PLC Comms" buttons edit the same copy, and OK
// validates it and stores it over `gen`.
#pragma once

#include "database/records.h"
#include "editors/editor_dialog.h"

namespace kvr {

class GeneralDialog : public EditorDialog {
 public:
  explicit GeneralDialog(ui::Owner* parent);

  void SetupWindow() override;
  bool CanClose() override;

  // The "Shifts" and "PLC Comms" buttons: their dialogs run modally on the working copy.
  void Shifts();
  void PLCComms();

  // Rewrites the PLC address of every point in `alm` for the PLC type `newType`.
  static void ConvertType(int newType);

  // The working copy (what OK would store once valid).
  const General& Working() const { return working_; }

 private:
  void ShowRecord(const General& g);
  void ReadControls();

  General working_{};
  bool pointsChanged_ = false;  // the PLC link settings have rewritten points in `alm`
};

}  // namespace kvr
