// Draws one of the program's icons (src/resources/app_icons.cpp) into the files a desktop theme
// wants: PNGs at the given pixel sizes and one SVG, laid out as in the hicolor theme:
//
//   kvr-render-icon ICON FILE-NAME OUT-DIR SIZE...
//   -> OUT-DIR/SIZExSIZE/apps/FILE-NAME.png, OUT-DIR/scalable/apps/FILE-NAME.svg
//
// The shapes are drawn as the Qt backend draws them on the toolbar and the window frame, so the
// menu shows the same picture as the running program.
#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/ui/icon.h"
#include "resources/app_icons.h"

namespace {

namespace fs = std::filesystem;
using kvr::ui::Color;
using kvr::ui::IconShape;
using kvr::ui::IconSpec;

// Cairo takes each channel in 0..1, so each 0..255 byte is divided by 255.
void SetColor(cairo_t* cr, Color c) {
  cairo_set_source_rgb(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0);
}

// The rim of a badge: the fill darkened as the Qt backend darkens it (factor 140).
Color Darker(Color c) {
  // Integer arithmetic on the promoted byte: 200 gives 20000 / 140 = 142, and 255 gives 182, so
  // the result always fits back in a byte.
  auto d = [](uint8_t v) { return static_cast<uint8_t>(v * 100 / 140); };
  return {d(c.r), d(c.g), d(c.b)};
}

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // The radius is kept to half the shorter side so the corner arcs never overlap: w 10, h 6, r 4
  // gives r 3.
  r = std::min({r, w / 2, h / 2});
  cairo_new_sub_path(cr);
  // Four quarter arcs run clockwise from the top-right corner; cairo joins each arc to the last
  // with a straight edge.
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void Through(cairo_t* cr, const std::vector<double>& xy, bool closed) {
  // The list holds x, y pairs; a trailing odd value is ignored by the i + 1 bound.
  for (std::size_t i = 0; i + 1 < xy.size(); i += 2) {
    if (i == 0)
      cairo_move_to(cr, xy[i], xy[i + 1]);
    else
      cairo_line_to(cr, xy[i], xy[i + 1]);
  }
  if (closed) cairo_close_path(cr);
}

void FillAndStroke(cairo_t* cr, const IconShape& s, bool fill) {
  if (fill) {
    SetColor(cr, s.fill);
    // fill_preserve keeps the path so the outline can be stroked along the same edge.
    if (s.outlined)
      cairo_fill_preserve(cr);
    else
      cairo_fill(cr);
  }
  if (s.outlined) {
    SetColor(cr, s.pen);
    cairo_set_line_width(cr, s.penWidth);
    cairo_stroke(cr);
  }
  // The path is cleared in every case so that no leftover path joins the next shape, including one
  // neither filled nor outlined.
  cairo_new_path(cr);
}

void Badge(cairo_t* cr, const IconShape& s) {
  const auto& c = s.coords;
  // The coordinates are x, y, width, height; fewer than four draw nothing.
  if (c.size() < 4) return;
  RoundedRect(cr, c[0], c[1], c[2], c[3], 4);
  SetColor(cr, s.fill);
  cairo_fill_preserve(cr);
  SetColor(cr, Darker(s.fill));
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  if (s.text.empty()) return;
  // Sized for a 22-pixel badge and scaled with it.
  const double scale = c[3] / 22.0;
  // The text size is chosen by length for a 22-high badge: a badge 11 high with two letters gives
  // floor(11 × 0.5 + 0.5) = 6, which the minimum of 6 keeps.
  const int px = s.text.size() >= 3 ? 9 : (s.text.size() == 2 ? 11 : 14);
  cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, std::max(6.0, std::floor(px * scale + 0.5)));
  cairo_text_extents_t ext{};
  cairo_text_extents(cr, s.text.c_str(), &ext);
  // Subtracting the bearings centres the ink box of the glyphs rather than their origin point.
  const double x = c[0] + (c[2] - ext.width) / 2 - ext.x_bearing;
  const double y = c[1] + (c[3] - ext.height) / 2 - ext.y_bearing;
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_move_to(cr, x, y);
  cairo_show_text(cr, s.text.c_str());
  cairo_new_path(cr);
}

void Draw(cairo_t* cr, const IconShape& s) {
  using K = IconShape::Kind;
  const auto& c = s.coords;
  switch (s.kind) {
    case K::Badge:
      Badge(cr, s);
      break;
    case K::Polygon:
      Through(cr, c, true);
      FillAndStroke(cr, s, s.filled);
      break;
    case K::Lines:
      Through(cr, c, false);
      // Lines are only stroked, never filled, whatever the filled flag says.
      FillAndStroke(cr, s, false);
      break;
    case K::Rect:
      if (c.size() < 4) break;
      if (s.radius > 0)
        RoundedRect(cr, c[0], c[1], c[2], c[3], s.radius);
      else
        cairo_rectangle(cr, c[0], c[1], c[2], c[3]);
      FillAndStroke(cr, s, s.filled);
      break;
    case K::Ellipse:
      // The ellipse is centred on the first pair, with the second pair as its radii; zero or
      // negative radii are skipped because scaling by them gives no usable matrix.
      if (c.size() < 4 || c[2] <= 0 || c[3] <= 0) break;
      cairo_save(cr);
      cairo_translate(cr, c[0], c[1]);
      cairo_scale(cr, c[2], c[3]);
      cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
      // The transform is restored before stroking, so the pen width is not stretched by the radii.
      cairo_restore(cr);
      FillAndStroke(cr, s, s.filled);
      break;
  }
}

// Draws the icon scaled to `pixels` on a transparent surface.
void Paint(cairo_surface_t* surface, const IconSpec& icon, int pixels) {
  cairo_t* cr = cairo_create(surface);
  // An icon without a size is taken as 24 units, so 48 pixels gives a scale of 2.
  const double scale = static_cast<double>(pixels) / (icon.size > 0 ? icon.size : 24);
  cairo_scale(cr, scale, scale);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  for (const IconShape& shape : icon.shapes) Draw(cr, shape);
  cairo_destroy(cr);
}

bool Check(cairo_surface_t* surface, const fs::path& file) {
  // Flushing first lets drawing errors still pending on the surface show in its status.
  cairo_surface_flush(surface);
  const cairo_status_t status = cairo_surface_status(surface);
  if (status == CAIRO_STATUS_SUCCESS) return true;
  std::fprintf(stderr, "kvr-render-icon: %s: %s\n", file.c_str(), cairo_status_to_string(status));
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: kvr-render-icon ICON FILE-NAME OUT-DIR SIZE...\n");
    return 2;
  }
  // The icons are registered before the lookup, which only finds icons set this way.
  kvr::ui::SetIcons(kvr::resources::AppIcons());
  const IconSpec* icon = kvr::ui::FindIcon(argv[1]);
  if (!icon) {
    std::fprintf(stderr, "kvr-render-icon: %s: no such icon\n", argv[1]);
    return 1;
  }
  const std::string name = argv[2];
  const fs::path out = argv[3];
  std::error_code ec;
  for (int i = 4; i < argc; ++i) {
    const int px = std::atoi(argv[i]);
    // atoi gives 0 for text that is not a number, so such a size is refused here too.
    if (px <= 0 || px > 1024) {
      std::fprintf(stderr, "kvr-render-icon: %s: not a size\n", argv[i]);
      return 2;
    }
    const std::string dim = std::to_string(px) + "x" + std::to_string(px);
    const fs::path dir = out / dim / "apps";
    // A failed directory is not reported here; it shows up when the file cannot be written.
    fs::create_directories(dir, ec);
    const fs::path file = dir / (name + ".png");
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, px, px);
    Paint(s, *icon, px);
    // The PNG is only written when the surface is sound; a write succeeds when it returns
    // CAIRO_STATUS_SUCCESS, which is 0.
    const bool ok = Check(s, file) && cairo_surface_write_to_png(s, file.c_str()) == 0;
    cairo_surface_destroy(s);
    if (!ok) {
      std::fprintf(stderr, "kvr-render-icon: %s: cannot write the file\n", file.c_str());
      return 1;
    }
  }
  const fs::path dir = out / "scalable" / "apps";
  fs::create_directories(dir, ec);
  const fs::path file = dir / (name + ".svg");
  // The SVG is drawn at the icon's own size, so Paint scales it by 1.
  const int side = icon->size > 0 ? icon->size : 24;
  cairo_surface_t* s = cairo_svg_surface_create(file.c_str(), side, side);
  Paint(s, *icon, side);
  // Finishing writes the SVG out before the status check, so write errors are caught too.
  cairo_surface_finish(s);
  const bool ok = Check(s, file);
  cairo_surface_destroy(s);
  return ok ? 0 : 1;
}
