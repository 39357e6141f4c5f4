// The New Database chooser: six buttons that replace the database with a blank or an example one.
#pragma once

#include "platform/ui/dialog.h"

namespace kvr {

class ExampleDialog : public ui::Dialog {
 public:
  explicit ExampleDialog(ui::Owner* parent);

  void SelectModicon();
  void SelectModiconExample();
  void SelectSLC500();
  void SelectSLC500Example();
  void SelectPLC5();
  void SelectPLC5Example();

  // Asks before the database is replaced with the database of `kind`; true when it was.
  bool ChangeWarning(int kind);
};

}  // namespace kvr
