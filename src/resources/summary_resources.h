// The summary window: caption and menu 1005.
#pragma once

#include "platform/ui/menu.h"

namespace kvr::resources {

// Each command name has a fixed id. The ids are not listed in ascending order, so check a new id
// against every entry.
enum SummaryCommand : int {
  CM_WINCLOSE = 5024,
  CM_PRINTSUMMARY = 5039,
  CM_PRINTERSETUP = 5041,
  CM_PRINTGENERAL = 5030,
  CM_PRINTGROUPS = 5029,
  CM_PRINTPOINTS = 5031,
  CM_PRINTDIRS = 5036,
  CM_PRINTALL = 5032,
  CM_PRINTWARNINGS = 5033,
  CM_LASTPAGE = 5035,
  CM_NEXTPAGE = 5034,
};
inline constexpr const char* kSummaryCaption = "SUMMARY";
inline constexpr const char* kPrintoutTitle = "PRINTOUT";
// Only declared here. Callers get a const reference to the spec of the summary window's menu.
const ui::MenuSpec& SummaryMenu();

}  // namespace kvr::resources
