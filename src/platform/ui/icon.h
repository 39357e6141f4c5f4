// Icons as plain data: a few filled or outlined shapes on a small square, drawn by the backend.
// The application registers its icons by name (toolbar buttons, the frame, the About box);
// a name nobody registered is drawn as a grey badge with its first letters.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/types.h"

namespace kvr::ui {

struct IconShape {
  enum class Kind {
    Badge,  // rounded square (coords: x, y, w, h) in `fill`, a darker rim, `text` centred in white
    Polygon,  // closed outline through the points (coords: x1, y1, x2, y2, ...)
    Rect,     // rectangle (coords: x, y, w, h), corners rounded by `radius`
    Ellipse,  // coords: centre x, centre y, radius x, radius y
    Lines,    // open line through the points (coords: x1, y1, x2, y2, ...), no fill
  };
  Kind kind = Kind::Badge;
  std::vector<double> coords;
  Color fill{};
  bool filled = true;
  Color pen{};
  bool outlined = true;
  double penWidth = 1.0;
  double radius = 0.0;
  std::string text;  // Badge only; bold, its size chosen by its length
};

struct IconSpec {
  int size = 24;  // the square's side in pixels; coordinates are in this unit
  std::vector<IconShape> shapes;
};

using IconTable = std::map<std::string, IconSpec, std::less<>>;

// The application's icons, by name. Registering replaces the previous table.
void SetIcons(IconTable icons);
// The registered icon of that name, or nullptr.
const IconSpec* FindIcon(std::string_view name);

}  // namespace kvr::ui
