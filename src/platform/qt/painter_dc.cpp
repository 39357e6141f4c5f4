/*
 * Implements ui::DC by drawing with a QPainter. The DC keeps its own text colour, background
 * colour, opaque flag and current point, because the painter has no matching state for them.
 * TextOut sets the text colour only for its own drawing and then restores the pen, so lines keep
 * the pen chosen with SetPen. Fonts from the shared UI are mapped onto Liberation faces where a
 * common face name matches.
 */
#include "platform/qt/painter_dc.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPen>

namespace kvr::qtui {

namespace {
QColor ToQColor(ui::Color c) {
  return QColor(c.r, c.g, c.b);
}
}  // namespace

QString ToQString(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QFont ToQFont(const ui::Font& font) {
  QString face = ToQString(font.face);
  const QString lower = face.toLower();
  QFont::StyleHint hint = QFont::AnyStyle;
  // Face names are matched case-insensitively; any other face is passed through unchanged with no
  // style hint.
  if (lower == "courier new" || lower == "courier") {
    face = "Liberation Mono";
    hint = QFont::TypeWriter;
  } else if (lower == "arial" || lower == "helvetica" || lower == "ms sans serif") {
    face = "Liberation Sans";
    hint = QFont::SansSerif;
  } else if (lower == "times new roman" || lower == "times") {
    face = "Liberation Serif";
    hint = QFont::Serif;
  }
  QFont f(face);
  f.setStyleHint(hint);
  // A size of zero or less falls back to 10 points.
  f.setPointSize(font.points > 0 ? font.points : 10);
  f.setBold(font.bold);
  f.setUnderline(font.underline);
  return f;
}

PainterDC::PainterDC(QPainter& painter) : painter_(painter) {
  // Each new DC resets the painter's font and pen, which is how a fresh DC per printed page starts
  // from the defaults.
  painter_.setFont(ToQFont(ui::Font{}));
  painter_.setPen(QPen(Qt::black, 1));
}

void PainterDC::SelectFont(const ui::Font& font) {
  painter_.setFont(ToQFont(font));
}

void PainterDC::TextOut(int x, int y, std::string_view text) {
  const QString s = ToQString(text);
  const QFontMetrics fm = painter_.fontMetrics();
  // In opaque mode, the background box is exactly the text's advance wide and one font height
  // tall, starting at (x, y).
  if (opaque_) painter_.fillRect(QRect(x, y, fm.horizontalAdvance(s), fm.height()), ToQColor(bk_));
  const QPen pen = painter_.pen();
  painter_.setPen(ToQColor(text_));
  // y is the top of the text cell. Adding the ascent turns it into the baseline that drawText
  // expects.
  painter_.drawText(QPoint(x, y + fm.ascent()), s);
  painter_.setPen(pen);
}

ui::Size PainterDC::GetTextExtent(std::string_view text) {
  const QFontMetrics fm = painter_.fontMetrics();
  return {fm.horizontalAdvance(ToQString(text)), fm.height()};
}

int PainterDC::LineHeight() {
  // lineSpacing adds the font's leading to its height, so it can exceed GetTextExtent's height.
  return painter_.fontMetrics().lineSpacing();
}

void PainterDC::FillRect(const ui::Rect& rect, ui::Color color) {
  painter_.fillRect(QRect(rect.left, rect.top, rect.Width(), rect.Height()), ToQColor(color));
}

void PainterDC::SetPen(ui::Color color, int width) {
  painter_.setPen(QPen(ToQColor(color), width));
}

void PainterDC::MoveTo(int x, int y) {
  pos_ = QPoint(x, y);
}

void PainterDC::LineTo(int x, int y) {
  painter_.drawLine(pos_, QPoint(x, y));
  // The end point becomes the new current point, so consecutive LineTo calls draw a connected
  // polyline.
  pos_ = QPoint(x, y);
}

ui::Size PainterDC::DeviceSize() {
  QPaintDevice* d = painter_.device();
  // Without a device, the size is empty. The DPI below falls back to 96 in the same case.
  return d ? ui::Size{d->width(), d->height()} : ui::Size{};
}

int PainterDC::DotsPerInch() {
  QPaintDevice* d = painter_.device();
  return d ? d->logicalDpiY() : 96;
}

}  // namespace kvr::qtui
