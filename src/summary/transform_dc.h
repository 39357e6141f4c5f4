// A DC that draws into another one moved and scaled: the summary window draws its pages shifted up
// by the scroll position, and a printed page draws them scaled from the window's units to the
// printer's.
#pragma once

#include <algorithm>
#include <cmath>

#include "platform/ui/dc.h"

namespace kvr::summary {

class TransformDC final : public ui::DC {
 public:
  // Draws (x, y) at (x * scale + dx, y * scale + dy); fonts are sized by `fontScale` (in whole
  // points, rounded down).
  TransformDC(ui::DC& target, double scale, int dx, int dy, double fontScale)
      : target_(target), scale_(scale), dx_(dx), dy_(dy), fontScale_(fontScale) {}

  void SelectFont(const ui::Font& font) override {
    ui::Font f = font;
    // Rounded down: text never runs wider than the positions it was laid out for.
    f.points = std::max(1, static_cast<int>(std::floor(font.points * fontScale_ + 1e-6)));
    target_.SelectFont(f);
  }
  void SetTextColor(ui::Color c) override { target_.SetTextColor(c); }
  void SetBkColor(ui::Color c) override { target_.SetBkColor(c); }
  void SetBkOpaque(bool opaque) override { target_.SetBkOpaque(opaque); }
  void TextOut(int x, int y, std::string_view text) override { target_.TextOut(X(x), Y(y), text); }
  ui::Size GetTextExtent(std::string_view text) override {
    const ui::Size s = target_.GetTextExtent(text);
    return {Back(s.cx), Back(s.cy)};
  }
  int LineHeight() override { return Back(target_.LineHeight()); }
  void FillRect(const ui::Rect& r, ui::Color c) override {
    // A rule one unit high stays at least one device unit high.
    const int top = Y(r.top);
    const int bottom = std::max(Y(r.bottom), top + 1);
    target_.FillRect({X(r.left), top, X(r.right), bottom}, c);
  }
  void SetPen(ui::Color c, int width) override {
    target_.SetPen(c, std::max(1, static_cast<int>(std::lround(width * scale_))));
  }
  void MoveTo(int x, int y) override { target_.MoveTo(X(x), Y(y)); }
  void LineTo(int x, int y) override { target_.LineTo(X(x), Y(y)); }
  ui::Size DeviceSize() override {
    const ui::Size s = target_.DeviceSize();
    return {Back(s.cx), Back(s.cy)};
  }
  int DotsPerInch() override { return target_.DotsPerInch(); }

 private:
  int X(int x) const { return static_cast<int>(std::lround(x * scale_)) + dx_; }
  int Y(int y) const { return static_cast<int>(std::lround(y * scale_)) + dy_; }
  int Back(int v) const { return static_cast<int>(std::lround(v / scale_)); }

  ui::DC& target_;
  double scale_;
  int dx_;
  int dy_;
  double fontScale_;
};

}  // namespace kvr::summary
