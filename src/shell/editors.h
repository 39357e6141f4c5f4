// The editors the main window opens, kept behind one small interface so the shell builds while
// some of them are still to come.
#pragma once

#include "platform/ui/owner.h"

namespace kvr {

// Each runs its editor modally; false when this build has no such editor.
bool RunGeneralEditor(ui::Owner* parent);
bool RunGroupEditor(ui::Owner* parent, int groupIndex);
bool RunProgramEditor(ui::Owner* parent);

}  // namespace kvr
