// The PLC link settings: one dialog per PLC type, each editing the general settings editor's
// working copy, and the PLC type chooser. Settings reach `gen` only when the general settings
// are accepted; what a type change or a slave address does to the points goes to `alm` at once.
#pragma once

#include "database/records.h"
#include "editors/editor_dialog.h"

namespace kvr {

// What the three settings dialogs share: character format, baud rate, and by type the retries,
// poll timing, slave address and error check. Cancel stores nothing; OK stores into the
// working copy only once every check has passed.
class PlcSettingsDialog : public EditorDialog {
 public:
  enum class Kind { ModiconMaster, ModiconSlave, ABMaster };

  void SetupWindow() override;
  bool CanClose() override;

  // Button "Change PLC Type": runs the chooser; a new type closes this dialog.
  void ChangePLC();
  bool TypeChanged() const { return typeChanged_; }

 protected:
  PlcSettingsDialog(ui::Owner* parent, General* working, const ui::DialogTemplate& tpl, Kind kind);

 private:
  General* working_;
  Kind kind_;
  bool typeChanged_ = false;
};

class ModiconMasterDialog : public PlcSettingsDialog {
 public:
  ModiconMasterDialog(ui::Owner* parent, General* working);
};

// Accepting it also makes every point's node the slave address and turns input and input
// register addresses (register types 1 and 3) into coils and holding registers (0 and 4).
class ModiconSlaveDialog : public PlcSettingsDialog {
 public:
  ModiconSlaveDialog(ui::Owner* parent, General* working);
};

// Caption "AB SLC-500 MASTER" for type 2, "AB PLC-5 MASTER" otherwise.
class ABMasterDialog : public PlcSettingsDialog {
 public:
  ABMasterDialog(ui::Owner* parent, General* working, int plcType);
};

// Chooses the PLC type. A new type is confirmed, stored in the working copy and applied at once:
// Modicon Slave numbers the points' registers by point, the Allen-Bradley types replace the
// whole database with the blank one of that type.
class ChangePLCDialog : public EditorDialog {
 public:
  ChangePLCDialog(ui::Owner* parent, General* working);
  void SetupWindow() override;
  bool CanClose() override;

 private:
  General* working_;
};

}  // namespace kvr
