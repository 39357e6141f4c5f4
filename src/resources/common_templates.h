// Dialog templates shared by several editors.
#pragma once

#include "platform/ui/dialog_template.h"

namespace kvr::resources {

// "WARNING": all changes will be lost, proceed? Yes/No.
enum WarningIds {
  IDC_WARNING_LINE1 = 101,
  IDC_WARNING_LINE2 = 102,
  IDC_WARNING_YES = 103,
  IDC_WARNING_NO = 104
};
const ui::DialogTemplate& WarningTemplate();

}  // namespace kvr::resources
