/*
 * Runs the copy-directory dialog. The constructor ties each of the From and To buttons and OK to
 * handlers, SetupWindow clears both sides, and SelectFrom and SelectTo disable the chosen index on
 * the opposite side. Copy reads both choices and refuses when DirOnFlag of the target is 0. It
 * then asks for confirmation and overwrites the target record with the source's bytes.
 */
#include "directories/copy_dir_dialog.h"

#include <algorithm>
#include <string>

#include "database/database.h"
#include "platform/ui/services.h"
#include "resources/directory_templates.h"

namespace kvr {

using namespace resources;

namespace {
constexpr int kDirs = static_cast<int>(kDirectoryCount);
}

std::string CopyDirDialog::OpenTargetMessage(int to) {
  // Index 0..5 maps to letters A..F, so 2 gives 'C'.
  const char letter = static_cast<char>('A' + to);
  return std::string("Directory ") + letter + " is open in its window. Close Directory " + letter +
         " before copying onto it.";
}

CopyDirDialog::CopyDirDialog(ui::Owner* parent) : ui::Dialog(parent, CopyDirTemplate()) {
  for (int i = 0; i < kDirs; ++i) {
    OnClicked(IDC_COPY_FROM + i, [this] { SelectFrom(); });
    OnClicked(IDC_COPY_TO + i, [this] { SelectTo(); });
  }
  OnClicked(ui::IDOK, [this] { Copy(); });
}

void CopyDirDialog::SetupWindow() {
  for (int i = 0; i < kDirs; ++i) {
    Uncheck(IDC_COPY_FROM + i);
    Uncheck(IDC_COPY_TO + i);
  }
}

// Scans all six buttons from firstId and keeps the last checked index, so it gives -1 only when
// none is checked.
int CopyDirDialog::Checked(int firstId) const {
  int found = -1;
  for (int i = 0; i < kDirs; ++i)
    if (IsChecked(firstId + i)) found = i;
  return found;
}

void CopyDirDialog::SelectFrom() {
  // With nothing checked, max turns -1 into 0, so A is disabled on the To side.
  const int from = std::max(0, Checked(IDC_COPY_FROM));
  for (int i = 0; i < kDirs; ++i) {
    if (i == from && IsChecked(IDC_COPY_TO + i)) Uncheck(IDC_COPY_TO + i);
    Enable(IDC_COPY_TO + i, i != from);
  }
}

void CopyDirDialog::SelectTo() {
  const int to = std::max(0, Checked(IDC_COPY_TO));
  for (int i = 0; i < kDirs; ++i) {
    if (i == to && IsChecked(IDC_COPY_FROM + i)) Uncheck(IDC_COPY_FROM + i);
    Enable(IDC_COPY_FROM + i, i != to);
  }
}

void CopyDirDialog::Copy() {
  const int from = Checked(IDC_COPY_FROM);
  const int to = Checked(IDC_COPY_TO);
  // A side left unchosen, or the same index on both sides, ends the copy silently with no message.
  if (from < 0 || to < 0 || from == to) return;
  // An open window holds the target's lines and would store them over the copy on Exit and Save.
  if (DirOnFlag(static_cast<std::size_t>(to)) == 0) {
    ui::MessageBox(this, OpenTargetMessage(to), "Warning", ui::Buttons::Ok, ui::Icon::Exclamation);
    return;
  }
  const std::string question = std::string("The contents of Directory ") +
                               static_cast<char>('A' + to) + " will be replaced with Directory " +
                               static_cast<char>('A' + from) + " - Proceed?";
  if (ui::MessageBox(this, question, "Warning", ui::Buttons::YesNo, ui::Icon::Exclamation,
                     ui::DefaultButton::Second) != ui::IDYES)
    return;
  // The comparison must come before the assignment, since afterwards the two records are always
  // equal.
  if (dir[to].raw != dir[from].raw) DatabaseChanged = true;  // the database did change
  dir[to] = dir[from];
}

}  // namespace kvr
