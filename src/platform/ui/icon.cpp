/*
 * Holds one function-local static icon table. SetIcons replaces it whole, and FindIcon looks up a
 * string_view without copying it.
 */
#include "platform/ui/icon.h"

#include <utility>

namespace kvr::ui {

namespace {
IconTable& Icons() {
  static IconTable icons;
  return icons;
}
}  // namespace

void SetIcons(IconTable icons) {
  Icons() = std::move(icons);
}

const IconSpec* FindIcon(std::string_view name) {
  const IconTable& icons = Icons();
  auto it = icons.find(name);
  // The returned pointer stays valid only until the next SetIcons call.
  return it == icons.end() ? nullptr : &it->second;
}

}  // namespace kvr::ui
