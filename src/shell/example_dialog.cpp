/*
 * Makes the New Database chooser's six buttons each hand one database kind to ChangeWarning.
 * ChangeWarning asks a Yes/No question with No as the default button. Only on Yes does it build
 * the chosen blank or example database through CreateData. The chooser then stays open.
 */
#include "shell/example_dialog.h"

#include "database/examples.h"
#include "platform/ui/services.h"
#include "resources/shell_resources.h"

namespace kvr {

using namespace resources;

ExampleDialog::ExampleDialog(ui::Owner* parent) : ui::Dialog(parent, ExampleTemplate()) {
  // The handlers differ only in the kind constant they pass. A new button needs its own id,
  // handler and kind.
  OnClicked(IDC_NEW_MODICON, [this] { SelectModicon(); });
  OnClicked(IDC_EXAMPLE_MODICON, [this] { SelectModiconExample(); });
  OnClicked(IDC_NEW_SLC500, [this] { SelectSLC500(); });
  OnClicked(IDC_EXAMPLE_SLC500, [this] { SelectSLC500Example(); });
  OnClicked(IDC_NEW_PLC5, [this] { SelectPLC5(); });
  OnClicked(IDC_EXAMPLE_PLC5, [this] { SelectPLC5Example(); });
}

void ExampleDialog::SelectModicon() {
  ChangeWarning(kModiconBlank);
}
void ExampleDialog::SelectModiconExample() {
  ChangeWarning(kModiconExample);
}
void ExampleDialog::SelectSLC500() {
  ChangeWarning(kSlc500Blank);
}
void ExampleDialog::SelectSLC500Example() {
  ChangeWarning(kSlc500Example);
}
void ExampleDialog::SelectPLC5() {
  ChangeWarning(kPlc5Blank);
}
void ExampleDialog::SelectPLC5Example() {
  ChangeWarning(kPlc5Example);
}

bool ExampleDialog::ChangeWarning(int kind) {
  // Any answer but Yes, including a box closed without a choice, leaves the database untouched and
  // returns false.
  if (ui::MessageBox(this, "All data will be erased - Continue?", "Query", ui::Buttons::YesNo,
                     ui::Icon::Question, ui::DefaultButton::Second) != ui::IDYES) {
    return false;
  }
  // The chooser stays open: the operator may pick again or close it.
  CreateData{kind};
  return true;
}

}  // namespace kvr
