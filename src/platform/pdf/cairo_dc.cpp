/*
 * Renders DC calls straight onto a cairo context. FontSet maps each requested face to a
 * fontconfig-installed family and caches the result per family and boldness. CairoDC keeps the
 * current font, colours, opacity, pen and position, and turns each drawing call into cairo paths
 * immediately. Every string goes through DrawableText before cairo measures or shows it.
 */
#include "platform/pdf/cairo_dc.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>

namespace kvr::pdf {

namespace {

constexpr const char* kFallbackFamily = "Liberation Mono";

// The family the Qt backend shows for a face: the Liberation twins of the common faces.
std::string FamilyOf(const std::string& face) {
  // Faces are compared without regard to case; an empty face counts as Courier.
  std::string lower = face;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (lower == "courier new" || lower == "courier" || lower.empty()) return kFallbackFamily;
  if (lower == "arial" || lower == "helvetica" || lower == "ms sans serif")
    return "Liberation Sans";
  if (lower == "times new roman" || lower == "times") return "Liberation Serif";
  return face;
}

// The installed face of `family`, or nullptr: fontconfig substitutes some other font for a
// missing family, which is refused here so that the PDF never quietly changes its font.
cairo_font_face_t* Match(const std::string& family, bool bold) {
  FcPattern* want = FcPatternCreate();
  if (!want) return nullptr;
  FcPatternAddString(want, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(want, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(want, FC_SLANT, FC_SLANT_ROMAN);
  FcConfigSubstitute(nullptr, want, FcMatchPattern);
  FcDefaultSubstitute(want);
  FcResult result = FcResultNoMatch;
  FcPattern* found = FcFontMatch(nullptr, want, &result);
  FcPatternDestroy(want);
  if (!found) return nullptr;
  bool same = false;
  FcChar8* name = nullptr;
  // A matched pattern may list several family names, so each one is checked until an exact match
  // is found.
  for (int i = 0; !same && FcPatternGetString(found, FC_FAMILY, i, &name) == FcResultMatch; ++i)
    same = strcasecmp(reinterpret_cast<const char*>(name), family.c_str()) == 0;
  cairo_font_face_t* face = same ? cairo_ft_font_face_create_for_pattern(found) : nullptr;
  FcPatternDestroy(found);  // the face keeps its own reference
  if (face && cairo_font_face_status(face) != CAIRO_STATUS_SUCCESS) {
    cairo_font_face_destroy(face);
    face = nullptr;
  }
  return face;
}

}  // namespace

FontSet::~FontSet() {
  for (auto& [key, face] : faces_)
    if (face) cairo_font_face_destroy(face);
}

cairo_font_face_t* FontSet::Face(const ui::Font& font) {
  // Example: bold "Arial" is stored under ("Liberation Sans", true). If that family is missing,
  // Liberation Mono Bold is tried instead.
  const auto key = std::make_pair(FamilyOf(font.face), font.bold);
  auto it = faces_.find(key);
  if (it != faces_.end()) return it->second;
  cairo_font_face_t* face = Match(key.first, key.second);
  if (!face && key.first != kFallbackFamily) face = Match(kFallbackFamily, key.second);
  if (!face && error_.empty())
    error_ = std::string("the font ") + kFallbackFamily +
             " is not installed (Debian package fonts-liberation)";
  // A null result is cached as well, so a missing font is looked up only once and the error is set
  // only once.
  faces_.emplace(key, face);
  return face;
}

CairoDC::CairoDC(cairo_t* cr, FontSet& fonts, ui::Size size, int dotsPerInch)
    : cr_(cr), fonts_(fonts), size_(size), dpi_(dotsPerInch > 0 ? dotsPerInch : 96) {
  // Unhinted metrics: text widths are the font's own, the same on every surface and scale.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_set_font_options(cr_, options);
  cairo_font_options_destroy(options);
  // Applies the default font and size at once, so text can be drawn without an earlier SelectFont.
  SelectFont(ui::Font{});
}

void CairoDC::SetSource(ui::Color color) {
  cairo_set_source_rgb(cr_, color.r / 255.0, color.g / 255.0, color.b / 255.0);
}

void CairoDC::SelectFont(const ui::Font& font) {
  font_ = font;
  if (cairo_font_face_t* face = fonts_.Face(font)) cairo_set_font_face(cr_, face);
  const int points = font.points > 0 ? font.points : 10;
  // The size is converted from points to device units: 10 pt at 96 dpi is 13.33 units.
  cairo_set_font_size(cr_, points * dpi_ / 72.0);
}

int CairoDC::LineHeight() {
  cairo_font_extents_t fe;
  cairo_font_extents(cr_, &fe);
  // This is the font's own line height rounded, with a minimum of 1 unit.
  return std::max(1, static_cast<int>(std::lround(fe.height)));
}

ui::Size CairoDC::GetTextExtent(std::string_view text) {
  const std::string s = DrawableText(text);
  cairo_text_extents_t te;
  cairo_text_extents(cr_, s.c_str(), &te);
  return {static_cast<int>(std::lround(te.x_advance)), LineHeight()};
}

void CairoDC::TextOut(int x, int y, std::string_view text) {
  const std::string s = DrawableText(text);
  if (s.empty()) return;
  cairo_font_extents_t fe;
  cairo_font_extents(cr_, &fe);
  cairo_text_extents_t te;
  cairo_text_extents(cr_, s.c_str(), &te);
  if (opaque_) {
    SetSource(bk_);
    cairo_rectangle(cr_, x, y, te.x_advance, LineHeight());
    cairo_fill(cr_);
  }
  SetSource(text_);
  // The text's y is the top of its line, so the baseline is placed one ascent lower.
  cairo_move_to(cr_, x, y + fe.ascent);
  cairo_show_text(cr_, s.c_str());
  if (font_.underline) {
    const double size = (font_.points > 0 ? font_.points : 10) * dpi_ / 72.0;
    // At 13.33 units, the underline sits 1.6 below the baseline and is 0.95 wide.
    const double under = y + fe.ascent + size * 0.12;
    cairo_set_line_width(cr_, std::max(0.5, size / 14));
    cairo_move_to(cr_, x, under);
    cairo_line_to(cr_, x + te.x_advance, under);
    cairo_stroke(cr_);
  }
}

void CairoDC::FillRect(const ui::Rect& rect, ui::Color color) {
  const int left = std::min(rect.left, rect.right), right = std::max(rect.left, rect.right);
  const int top = std::min(rect.top, rect.bottom), bottom = std::max(rect.top, rect.bottom);
  // Corners may be given in either order. A rect with no width or no height draws nothing.
  if (left == right || top == bottom) return;
  SetSource(color);
  cairo_rectangle(cr_, left, top, right - left, bottom - top);
  cairo_fill(cr_);
}

void CairoDC::SetPen(ui::Color color, int width) {
  pen_ = color;
  penWidth_ = width > 0 ? width : 1;  // width 0 is the thinnest line, as on screen
}

void CairoDC::MoveTo(int x, int y) {
  posX_ = x;
  posY_ = y;
}

void CairoDC::LineTo(int x, int y) {
  // A line of odd width is centred on the middle of its device unit, as on screen.
  const double shift = penWidth_ % 2 ? 0.5 : 0.0;
  SetSource(pen_);
  cairo_set_line_width(cr_, penWidth_);
  cairo_move_to(cr_, posX_ + shift, posY_ + shift);
  cairo_line_to(cr_, x + shift, y + shift);
  cairo_stroke(cr_);
  posX_ = x;
  posY_ = y;
}

std::string CairoDC::DrawableText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t len = 0;
    uint32_t cp = 0, least = 0;
    if (lead < 0x80) {
      len = 1, cp = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      len = 2, cp = lead & 0x1Fu, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      len = 3, cp = lead & 0x0Fu, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      len = 4, cp = lead & 0x07u, least = 0x10000;
    }
    // A sequence cut off by the end of the text, or a byte that cannot start a sequence (len 0),
    // is invalid.
    bool valid = len > 0 && i + len <= text.size();
    for (std::size_t k = 1; valid && k < len; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      valid = (next & 0xC0) == 0x80;
      cp = (cp << 6) | (next & 0x3Fu);
    }
    // Overlong forms, surrogates and code points beyond Unicode are not UTF-8.
    if (valid && len > 1) valid = cp >= least && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
    if (!valid) {
      out += '?';
      ++i;
      continue;
    }
    // C0 and C1 control characters, including tab and newline, become '?'.
    if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0))
      out += '?';
    else
      out.append(text.substr(i, len));
    i += len;
  }
  return out;
}

}  // namespace kvr::pdf
