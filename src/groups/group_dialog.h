// The alarm group editor ("GROUP n"): name, acknowledge and interrogate codes, call-out timers
// and cycles, the three switches and the directory used in each of the four shifts. It edits a
// copy of one entry of `group` and stores it on a valid OK.
#pragma once

#include "database/records.h"
#include "editors/editor_dialog.h"

namespace kvr {

class GroupDialog : public EditorDialog {
 public:
  // `groupIndex` 0..7 is the group shown as "GROUP 1" .. "GROUP 8".
  GroupDialog(ui::Owner* parent, int groupIndex);

  void SetupWindow() override;
  bool CanClose() override;

  int GroupIndex() const { return index_; }
  const Group& Working() const { return working_; }

 private:
  void ReadControls();

  int index_;
  Group working_{};
};

}  // namespace kvr
