/*
 * Runs the General, Group and Program editors modally, each only when the build sets its KVR_HAVE_
 * flag. Without the flag, the function discards its arguments and returns false, so the caller can
 * tell that nothing was shown.
 */
#include "shell/editors.h"

#if KVR_HAVE_GENERAL
#include "general/general_dialog.h"
#endif
#if KVR_HAVE_GROUPS
#include "groups/group_dialog.h"
#endif
#if KVR_HAVE_LINK
#include "link/pgm_dialog.h"
#endif

namespace kvr {

bool RunGeneralEditor(ui::Owner* parent) {
#if KVR_HAVE_GENERAL
  GeneralDialog(parent).Execute();
  return true;
#else
  (void)parent;
  return false;
#endif
}

bool RunGroupEditor(ui::Owner* parent, int groupIndex) {
#if KVR_HAVE_GROUPS
  // The group index goes to the dialog as given, with no range check here.
  GroupDialog(parent, groupIndex).Execute();
  return true;
#else
  (void)parent;
  (void)groupIndex;
  return false;
#endif
}

bool RunProgramEditor(ui::Owner* parent) {
#if KVR_HAVE_LINK
  PgmDialog(parent).Execute();
  return true;
#else
  (void)parent;
  return false;
#endif
}

}  // namespace kvr
