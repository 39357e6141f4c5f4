#include "shell/about_dialog.h"

#include <string>

#include "kvr_version.h"
#include "resources/shell_resources.h"

namespace kvr {

using namespace resources;

KVRAboutDlg::KVRAboutDlg(ui::Owner* parent) : ui::Dialog(parent, AboutTemplate()) {}

void KVRAboutDlg::SetupWindow() {
  // The version line keeps its own word between the product name and the version number.
  SetText(IDC_ABOUT_VERSION, std::string(KVR_PRODUCT_NAME) + " " + GetText(IDC_ABOUT_VERSION) +
                                 " " + KVR_PRODUCT_VERSION);
  SetText(IDC_ABOUT_COPYRIGHT, KVR_COPYRIGHT);
#ifdef KVR_TRADEMARKS
  SetText(IDC_ABOUT_TRADEMARK, KVR_TRADEMARKS);
#endif
#ifdef KVR_SPECIAL_BUILD
  SetText(IDC_ABOUT_SPECIAL, KVR_SPECIAL_BUILD);
#endif
  // Lines this build has nothing for take no room.
  for (int id : {IDC_ABOUT_TRADEMARK, IDC_ABOUT_SPECIAL}) Show(id, !GetText(id).empty());
}

}  // namespace kvr
