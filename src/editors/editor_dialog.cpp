/*
 * The shared steps of every editor dialog. OK and Cancel set the exit flag before closing, because
 * the close query reads it. A refusal shows the message and then focuses the field. A discard is
 * confirmed through the warning dialog.
 */
#include "editors/editor_dialog.h"

#include "database/database.h"
#include "editors/warning_dialog.h"
#include "platform/ui/services.h"

namespace kvr {

EditorDialog::EditorDialog(ui::Owner* parent, const ui::DialogTemplate& tpl)
    : ui::Dialog(parent, tpl) {}

void EditorDialog::CmOk() {
  // Set before CloseWindow, whose close query reads ExitRequested() to choose between validating
  // and discarding.
  exitRequested_ = true;
  CloseWindow(ui::IDOK);
}

void EditorDialog::CmCancel() {
  exitRequested_ = false;
  CloseWindow(ui::IDCANCEL);
}

bool EditorDialog::Refuse(int control, std::string_view message, bool selectText) {
  ui::MessageBox(this, message, "Error", ui::Buttons::Ok, ui::Icon::Stop);
  FocusField(control, selectText);
  return false;
}

void EditorDialog::FocusField(int control, bool selectText) {
  Focus(control);
  if (selectText) SelectAll(control);
}

bool EditorDialog::ConfirmDiscard(std::string_view subject, OnDiscard onDiscard) {
  // RunWarningDialog returns 0 only for Yes, so any other result keeps the dialog open.
  if (RunWarningDialog(this, subject) != 0) return false;
  if (onDiscard == OnDiscard::SetDatabaseChanged) DatabaseChanged = true;
  return true;
}

}  // namespace kvr
