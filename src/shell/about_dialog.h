// The About box: product name, version and copyright of this build.
#pragma once

#include "platform/ui/dialog.h"

namespace kvr {

class KVRAboutDlg : public ui::Dialog {
 public:
  explicit KVRAboutDlg(ui::Owner* parent);
  void SetupWindow() override;
};

}  // namespace kvr
