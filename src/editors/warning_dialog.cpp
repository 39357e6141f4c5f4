/*
 * Shows the discard warning modally and reports the answer through the global UniversalFlag, which
 * its two buttons set before closing.
 */
#include "editors/warning_dialog.h"

#include <string>

#include "database/database.h"
#include "resources/common_templates.h"

namespace kvr {

using namespace resources;

WarningDialog::WarningDialog(ui::Owner* parent, std::string_view name)
    : ui::Dialog(parent, WarningTemplate()), name_(name) {
  // Preset to 1 so that closing without either button reads as No.
  UniversalFlag = 1;
  OnClicked(IDC_WARNING_YES, [this] {
    UniversalFlag = 0;
    Destroy(ui::IDYES);
  });
  OnClicked(IDC_WARNING_NO, [this] {
    UniversalFlag = 1;
    Destroy(ui::IDNO);
  });
}

void WarningDialog::SetupWindow() {
  SetText(IDC_WARNING_LINE1, "All changes made to " + name_ + " will be lost.");
  // Enter keeps the changes: No is the default and has the focus.
  Focus(IDC_WARNING_NO);
}

int RunWarningDialog(ui::Owner* parent, std::string_view name) {
  // The flag is read after Execute returns, once a button has set it.
  WarningDialog(parent, name).Execute();
  return UniversalFlag;
}

}  // namespace kvr
