// The spoken-units chooser ("SPOKEN UNITS"), reached from the analog and totalizer editors.
#pragma once

#include "platform/ui/dialog.h"
#include "points/spoken_units.h"

namespace kvr {

// Edits the three codes of `units` in place: every change of a list is stored at once and the
// preview rebuilt. Callers hand it a copy and keep the result only on OK (see ChooseUnits).
class UnitDialog : public ui::Dialog {
 public:
  UnitDialog(ui::Owner* parent, SpokenUnits* units);

  void SetupWindow() override;
  bool CanClose() override;
  // A selection changed in any of the three lists.
  void SetUnitString();

 private:
  void StoreSelections();
  SpokenUnits* units_;
};

// Runs the chooser on a copy of `units`; true (and `units` updated) only when it ends with OK.
bool ChooseUnits(ui::Owner* parent, SpokenUnits& units);

}  // namespace kvr
