// Draws the icons the application describes as plain data (platform/ui/icon.h); no image files
// to ship and no knowledge here of which icons exist.
#pragma once

#include <QIcon>
#include <string>

#include "platform/ui/icon.h"

namespace kvr::qtui {

QIcon RenderIcon(const ui::IconSpec& icon);
// The registered icon of that name; a name nobody registered becomes a grey badge with its first
// three letters.
QIcon NamedIcon(const std::string& name);

}  // namespace kvr::qtui
