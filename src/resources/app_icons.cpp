/*
 * Builds the program's icon table once, as plain shape data. Shape sets every field of one shape,
 * and Badge and Line specialise it. The picture helpers return lists of shapes, and Build
 * assembles each named icon from those lists. AppIcons keeps the table in a function-local static,
 * so Build runs on the first call and every later call returns the same table.
 */
#include "resources/app_icons.h"

#include <string>
#include <utility>

namespace kvr::resources {

namespace {

using Kind = ui::IconShape::Kind;

ui::IconShape Shape(Kind kind, std::vector<double> coords, ui::Color fill, ui::Color pen,
                    double penWidth = 1.0) {
  ui::IconShape s;
  s.kind = kind;
  s.coords = std::move(coords);
  s.fill = fill;
  s.pen = pen;
  s.penWidth = penWidth;
  return s;
}

// A badge is a filled rectangle that carries text and has an empty pen colour; the default
// rectangle suits the default 24-pixel icon.
ui::IconShape Badge(std::string text, ui::Color fill, std::vector<double> rect = {1, 1, 22, 22}) {
  ui::IconShape s = Shape(Kind::Badge, std::move(rect), fill, {});
  s.text = std::move(text);
  return s;
}

// A line gets an empty fill colour and has filled cleared, so only its pen colour and width
// describe it.
ui::IconShape Line(std::vector<double> points, ui::Color pen, double width) {
  ui::IconShape s = Shape(Kind::Lines, std::move(points), {}, pen, width);
  s.filled = false;
  return s;
}

// Size defaults to 24; only "kvr" passes 32.
ui::IconSpec Icon(std::vector<ui::IconShape> shapes, int size = 24) {
  return ui::IconSpec{size, std::move(shapes)};
}

std::vector<ui::IconShape> Folder() {
  return {Shape(Kind::Polygon, {2, 6, 9, 6, 11, 8, 21, 8, 21, 20, 2, 20}, {240, 200, 80},
                {150, 110, 20}),
          Shape(Kind::Polygon, {2, 20, 5, 11, 23, 11, 21, 20}, {250, 220, 120}, {150, 110, 20})};
}

std::vector<ui::IconShape> Disk() {
  constexpr ui::Color body{40, 80, 160};
  ui::IconShape outline = Shape(Kind::Rect, {2.5, 2.5, 19, 19}, body, {25, 50, 100});
  outline.radius = 2;
  return {outline, Shape(Kind::Rect, {6.5, 2.5, 11, 7}, ui::colors::White, {25, 50, 100}),
          Shape(Kind::Rect, {7.5, 14.5, 9, 7}, {60, 60, 60}, {25, 50, 100})};
}

ui::IconShape Page() {
  return Shape(Kind::Polygon, {5.5, 2.5, 15.5, 2.5, 19.5, 6.5, 19.5, 21.5, 5.5, 21.5},
               ui::colors::White, {90, 90, 90});
}

// The loop runs for y = 7, 10, 13 and 16, giving four rules at 7.5, 10.5, 13.5 and 16.5; the next
// y, 19, is past 18.
std::vector<ui::IconShape> TextPage() {
  std::vector<ui::IconShape> shapes{Page()};
  for (int y = 7; y <= 18; y += 3)
    shapes.push_back(Line({8, y + 0.5, 17, y + 0.5}, {80, 80, 80}, 1));
  return shapes;
}

ui::IconTable Build() {
  ui::IconTable t;
  t["open"] = Icon(Folder());
  t["save"] = Icon(Disk());
  {
    // The disk with a red plus: save under another name.
    std::vector<ui::IconShape> s = Disk();
    // The dot and the two white strokes are appended after the disk shapes, and the strokes cross
    // at (19, 19), the dot's first coordinate pair.
    ui::IconShape dot = Shape(Kind::Ellipse, {19, 19, 4.5, 4.5}, {220, 60, 40}, {});
    dot.outlined = false;
    s.push_back(dot);
    s.push_back(Line({17, 19, 21, 19}, ui::colors::White, 1.5));
    s.push_back(Line({19, 17, 19, 21}, ui::colors::White, 1.5));
    t["saveas"] = Icon(std::move(s));
  }
  t["new"] = Icon({Page()});
  t["summary"] = Icon(TextPage());
  // Summary and print share the same lined-page picture.
  t["print"] = Icon(TextPage());
  // Two arrows: to and from the unit.
  t["program"] = Icon(
      {Line({3, 8, 19, 8}, {30, 110, 30}, 2.5), Line({15, 4, 20, 8, 15, 12}, {30, 110, 30}, 2.5),
       Line({21, 17, 5, 17}, {170, 40, 40}, 2.5), Line({9, 13, 4, 17, 9, 21}, {170, 40, 40}, 2.5)});
  t["general"] = Icon({Badge("GEN", {90, 90, 110})});
  // Builds group1..group8, each a blue badge reading "G1".."G8".
  for (int i = 1; i <= 8; ++i)
    t["group" + std::to_string(i)] = Icon({Badge("G" + std::to_string(i), {40, 100, 170})});
  t["points"] = Icon({Badge("P", {200, 110, 20})});
  // Builds dirA..dirF, each a green badge showing its letter.
  for (char letter = 'A'; letter <= 'F'; ++letter)
    t[std::string("dir") + letter] = Icon({Badge(std::string(1, letter), {30, 130, 80})});
  // Two text-less badges: the second, lighter one is placed at 8, 8, so it overlaps the first.
  t["copydir"] =
      Icon({Badge("", {30, 130, 80}, {1, 1, 15, 15}), Badge("", {60, 170, 110}, {8, 8, 15, 15})});
  t["help"] = Icon({Badge("?", {40, 100, 170})});
  // The program's own icon: a 32-pixel icon whose badge rectangle is enlarged to 30 to match.
  t["kvr"] = Icon({Badge("KVR", {170, 40, 40}, {1, 1, 30, 30})}, 32);
  return t;
}

}  // namespace

const ui::IconTable& AppIcons() {
  static const ui::IconTable icons = Build();
  return icons;
}

}  // namespace kvr::resources
