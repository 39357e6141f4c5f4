// A DC that draws on a cairo context: the pages of a PDF file (pdf_file.h), without a windowing
// system. Text is set in the fonts the Qt window uses ("Courier New" is its metric twin Liberation
// Mono, found through fontconfig), so cairo embeds the same glyphs the screen shows.
//
// Device units are 1/dpi inch with the origin at the top-left of the drawable area; the caller
// sets that mapping up on the context. A fresh DC draws black text, opaque on white, in
// "Courier New" 10.
#pragma once

#include <cairo.h>

#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "platform/ui/dc.h"

namespace kvr::pdf {

// The font faces of one document, found once each. A face that is not installed becomes Liberation
// Mono; when that is missing too, Face() returns nullptr and Error() says so.
class FontSet {
 public:
  FontSet() = default;
  ~FontSet();
  FontSet(const FontSet&) = delete;
  FontSet& operator=(const FontSet&) = delete;

  cairo_font_face_t* Face(const ui::Font& font);
  const std::string& Error() const { return error_; }

 private:
  std::map<std::pair<std::string, bool>, cairo_font_face_t*> faces_;
  std::string error_;
};

class CairoDC final : public ui::DC {
 public:
  // `cr` and `fonts` outlive the DC. `size` is the drawable area in device units.
  CairoDC(cairo_t* cr, FontSet& fonts, ui::Size size, int dotsPerInch);

  void SelectFont(const ui::Font& font) override;
  void SetTextColor(ui::Color color) override { text_ = color; }
  void SetBkColor(ui::Color color) override { bk_ = color; }
  void SetBkOpaque(bool opaque) override { opaque_ = opaque; }
  void TextOut(int x, int y, std::string_view text) override;
  ui::Size GetTextExtent(std::string_view text) override;
  int LineHeight() override;
  void FillRect(const ui::Rect& rect, ui::Color color) override;
  void SetPen(ui::Color color, int width = 1) override;
  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;
  ui::Size DeviceSize() override { return size_; }
  int DotsPerInch() override { return dpi_; }

  // `text` as cairo accepts it: valid UTF-8 without control characters. Invalid bytes and
  // control characters become '?' (cairo refuses a whole document over one bad string).
  static std::string DrawableText(std::string_view text);

 private:
  void SetSource(ui::Color color);

  cairo_t* cr_;
  FontSet& fonts_;
  ui::Size size_;
  int dpi_;
  ui::Font font_;
  ui::Color text_ = ui::colors::Black;
  ui::Color bk_ = ui::colors::White;
  bool opaque_ = true;
  ui::Color pen_ = ui::colors::Black;
  int penWidth_ = 1;
  double posX_ = 0;
  double posY_ = 0;
};

}  // namespace kvr::pdf
