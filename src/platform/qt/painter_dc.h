// A DC that draws with a QPainter: a window's client area, a printer page, a PDF page or an image.
#pragma once

#include <QFont>
#include <QPainter>
#include <QString>

#include "platform/ui/dc.h"

namespace kvr::qtui {

// Qt font for one of ours: "Courier New" becomes the metric-compatible "Liberation Mono" (and the
// other common faces their Liberation twins), at the same point size.
QFont ToQFont(const ui::Font& font);
QString ToQString(std::string_view utf8);

class PainterDC : public ui::DC {
 public:
  // The painter must be active on its device for the lifetime of the DC. Selects the default
  // font and colours (black text, opaque on white, "Courier New" 10).
  explicit PainterDC(QPainter& painter);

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
  ui::Size DeviceSize() override;
  int DotsPerInch() override;

 private:
  QPainter& painter_;
  ui::Color text_ = ui::colors::Black;
  ui::Color bk_ = ui::colors::White;
  bool opaque_ = true;
  QPoint pos_;
};

}  // namespace kvr::qtui
