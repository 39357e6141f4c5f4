// The base of every editor dialog: what each of them repeats once, here. OK and Cancel set one
// exit flag before the close query runs; a refusal shows the "Error" box, puts the focus on the
// field and selects its text; and Cancel with changes asks before it discards them.
#pragma once

#include <string>
#include <string_view>

#include "platform/ui/dialog.h"

namespace kvr {

class EditorDialog : public ui::Dialog {
 public:
  void CmOk() override;
  void CmCancel() override;

 protected:
  EditorDialog(ui::Owner* parent, const ui::DialogTemplate& tpl);

  // True while the close query runs for OK; false for Cancel, Escape and the close box.
  bool ExitRequested() const { return exitRequested_; }

  // Refuses the close: the message in an "Error" box with the stop icon, then the focus on
  // `control` with its whole text selected (radio buttons, lists and buttons have none to
  // select). Always returns false, so a check can `return Refuse(...)`.
  bool Refuse(int control, std::string_view message, bool selectText = true);

  // Puts the focus on `control` and selects its text, without a message.
  void FocusField(int control, bool selectText = true);

  // What a confirmed discard does to the unsaved-changes flag: the general settings count a
  // discard as a change (the PLC link settings may already have rewritten the points), the
  // other editors leave the flag alone.
  enum class OnDiscard { KeepFlag, SetDatabaseChanged };

  // The discard step of Cancel: "All changes made to <subject> will be lost." Yes discards
  // (returns true, the dialog may close); No keeps editing (false).
  bool ConfirmDiscard(std::string_view subject, OnDiscard onDiscard = OnDiscard::KeepFlag);

 private:
  bool exitRequested_ = false;
};

}  // namespace kvr
