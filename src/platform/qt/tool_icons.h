// Toolbar and window icons drawn at run time from their names (no image files to ship).
#pragma once

#include <QIcon>
#include <string>

namespace kvr::qtui {

// A 24 x 24 icon for a toolbar button name (see ui::ToolButton::icon for the names).
QIcon ToolIcon(const std::string& name);
// The program's icon.
QIcon AppIcon();

}  // namespace kvr::qtui
