// "COPY DIRECTORY": copies one stored directory over another. Choosing a directory on one side
// disables it on the other, so a directory is never copied onto itself; a directory open in its
// window is not copied onto (the window would store its own lines over the copy); Copy asks first,
// and the dialog stays open for further copies until Exit.
#pragma once

#include <string>

#include "platform/ui/dialog.h"

namespace kvr {

class CopyDirDialog : public ui::Dialog {
 public:
  explicit CopyDirDialog(ui::Owner* parent);

  void SetupWindow() override;
  void SelectFrom();
  void SelectTo();
  void Copy();

  // The refusal of a copy onto directory `to` while its window is open.
  static std::string OpenTargetMessage(int to);

 private:
  // The checked directory of a side (first id 201 or 207), or -1.
  int Checked(int firstId) const;
};

}  // namespace kvr
