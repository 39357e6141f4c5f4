// The line editor ("EDITING DIRECTORY x - LINE n"): one directory line as twelve slots, each a
// select button, the command's text and its argument; sixteen command buttons that insert or
// delete a command at the selected slot under the line's rules; OK checks every argument before
// the line goes back to the directory window.
//
// The editor's own controls: the slot select buttons (the focus sets `focusedSlot`, Tab moves on
// to the argument or the next slot), the argument edits (Tab moves on to the next slot, Enter to
// the next used slot instead of closing), the Delete button (moving the focus off it starts again
// at slot 0, except right after a Delete), and the command, OK and Cancel buttons.
#pragma once

#include "directories/line_rules.h"
#include "editors/editor_dialog.h"

namespace kvr {

class DirDialog : public EditorDialog {
 public:
  // Edits `record` (line `line` 0..19 of directory 0..5); it is written only when the dialog
  // closes: the checked line with `accepted` set, or unchanged with `accepted` cleared.
  DirDialog(ui::Owner* parent, int directory, int line, Editline* record);
  ~DirDialog() override;

  void SetupWindow() override;
  bool CanClose() override;
  bool EvControlKey(int id, int key, int modifiers) override;

  void CmWinExit() { CmOk(); }
  void CmWinCancel() { CmCancel(); }
  // A command button: its rule checks, then the insert (code 0..14) or the delete (20).
  void CommandButton(int code);
  void InsertCommand(int code);
  void RefreshSelect();
  void UpdateSelect(int slot);

  int Current() const { return current_; }
  int FocusedSlot() const { return focusedSlot_; }
  const Editline& Working() const { return working_; }

 private:
  void ReadSlots();
  // The marker and the checked select button on `current_` only.
  void ShowSelection();
  void MoveToSlot(int slot);
  void LastButtonReset();

  Editline working_;
  Editline* record_;
  int current_ = 0;
  int focusedSlot_ = 0;
};

// The open line editor, or nullptr; and the one-shot guard of the Delete button's reset.
extern DirDialog* dd;
extern int NegateLastButton;

}  // namespace kvr
