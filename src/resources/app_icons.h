// The program's icons as plain data: the toolbar pictures and the program's own icon ("kvr").
#pragma once

#include "platform/ui/icon.h"

namespace kvr::resources {

// Names: "open", "save", "saveas", "new", "summary", "print", "program", "general",
// "group1".."group8", "points", "dirA".."dirF", "copydir", "help" and "kvr" (32 x 32).
const ui::IconTable& AppIcons();

}  // namespace kvr::resources
