// A drawing surface: a window's client area, a printer page or a recording in tests.
// A fresh DC draws black text, opaque on a white background, in "Courier New" 10 point.
#pragma once

#include <string_view>

#include "platform/ui/types.h"

namespace kvr::ui {

class DC {
 public:
  virtual ~DC() = default;

  virtual void SelectFont(const Font& font) = 0;
  virtual void SetTextColor(Color color) = 0;
  virtual void SetBkColor(Color color) = 0;
  // Opaque text fills its cell with the background colour; transparent text does not.
  virtual void SetBkOpaque(bool opaque) = 0;
  // Draws text with its top-left corner at (x, y), in device units.
  virtual void TextOut(int x, int y, std::string_view text) = 0;
  virtual Size GetTextExtent(std::string_view text) = 0;
  // Height of a line of the current font (ascent + descent + leading).
  virtual int LineHeight() = 0;
  virtual void FillRect(const Rect& rect, Color color) = 0;
  virtual void SetPen(Color color, int width = 1) = 0;
  virtual void MoveTo(int x, int y) = 0;
  virtual void LineTo(int x, int y) = 0;
  // Drawable size in device units, and device resolution (for printers and PDF pages).
  virtual Size DeviceSize() = 0;
  virtual int DotsPerInch() = 0;
};

}  // namespace kvr::ui
