/*
 * Paints icons described as data into QIcons. Each IconShape of a spec is drawn, in order, onto a
 * transparent square pixmap with antialiasing. Draw picks the drawing by shape kind, Through turns
 * a flat x,y list into a path, and Badge draws a rounded square with centred white text. NamedIcon
 * renders the registered spec for a name, or else builds a one-badge spec from the name's first
 * letters.
 */
#include "platform/qt/icon_painter.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace kvr::qtui {

namespace {

QColor ToQColor(ui::Color c) {
  return QColor(c.r, c.g, c.b);
}

QPainterPath Through(const std::vector<double>& xy, bool closed) {
  QPainterPath path;
  // Coordinates are read in x,y pairs, and a trailing odd value is ignored. For example, {0,0,
  // 10,0, 10,10} gives moveTo(0,0), lineTo(10,0), lineTo(10,10). An empty list gives an empty
  // path.
  for (size_t i = 0; i + 1 < xy.size(); i += 2) {
    if (i == 0)
      path.moveTo(xy[i], xy[i + 1]);
    else
      path.lineTo(xy[i], xy[i + 1]);
  }
  if (closed) path.closeSubpath();
  return path;
}

// Text centred on a rounded square with a darker rim.
void Badge(QPainter& p, const QString& text, QColor fill, QRectF rect) {
  // The rim uses the fill colour darkened to make the edge visible.
  p.setPen(QPen(fill.darker(140), 1));
  p.setBrush(fill);
  p.drawRoundedRect(rect, 4, 4);
  if (text.isEmpty()) return;
  QFont f("Liberation Sans");
  f.setBold(true);
  // Sized for a 22-pixel badge and scaled with it.
  const double scale = rect.height() / 22.0;
  // Longer text gets a smaller font: 9, 11 or 14 pixels at a height of 22. At a height of 44, two
  // letters give 11*2+0.5, which rounds down to 22 pixels, and no size drops below 6.
  const int px = text.size() >= 3 ? 9 : (text.size() == 2 ? 11 : 14);
  f.setPixelSize(std::max(6, static_cast<int>(px * scale + 0.5)));
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(rect, Qt::AlignCenter, text);
}

void Draw(QPainter& p, const ui::IconShape& s) {
  using K = ui::IconShape::Kind;
  const auto& c = s.coords;
  // The first four coordinates are x, y, width and height. With fewer than four, the rectangle is
  // null.
  auto rect = [&] { return c.size() >= 4 ? QRectF(c[0], c[1], c[2], c[3]) : QRectF(); };
  if (s.kind == K::Badge) {
    Badge(p, QString::fromStdString(s.text), ToQColor(s.fill), rect());
    return;
  }
  p.setPen(s.outlined ? QPen(ToQColor(s.pen), s.penWidth) : QPen(Qt::NoPen));
  // Open polylines are never filled, even when filled is set.
  p.setBrush(s.filled && s.kind != K::Lines ? QBrush(ToQColor(s.fill)) : QBrush(Qt::NoBrush));
  switch (s.kind) {
    case K::Polygon:
      p.drawPath(Through(c, true));
      break;
    case K::Lines:
      p.drawPath(Through(c, false));
      break;
    case K::Rect:
      if (s.radius > 0)
        p.drawRoundedRect(rect(), s.radius, s.radius);
      else
        p.drawRect(rect());
      break;
    case K::Ellipse:
      // For an ellipse, the coordinates are a centre and two radii, not a bounding rectangle.
      if (c.size() >= 4) p.drawEllipse(QPointF(c[0], c[1]), c[2], c[3]);
      break;
    case K::Badge:
      break;
  }
}

}  // namespace

QIcon RenderIcon(const ui::IconSpec& icon) {
  // A size of zero or less falls back to 24 pixels.
  const int size = icon.size > 0 ? icon.size : 24;
  QPixmap pix(size, size);
  pix.fill(Qt::transparent);
  QPainter p(&pix);
  p.setRenderHint(QPainter::Antialiasing);
  for (const ui::IconShape& shape : icon.shapes) Draw(p, shape);
  // Painting is ended before the pixmap is wrapped in the icon.
  p.end();
  return QIcon(pix);
}

QIcon NamedIcon(const std::string& name) {
  if (const ui::IconSpec* icon = ui::FindIcon(name)) return RenderIcon(*icon);
  ui::IconSpec letters;
  ui::IconShape badge;
  badge.kind = ui::IconShape::Kind::Badge;
  // A 22-pixel badge at (1,1) leaves a one-pixel margin in a 24-pixel icon.
  badge.coords = {1, 1, 22, 22};
  badge.fill = {100, 100, 100};
  // A name like "save" becomes "SAV". An empty name shows "?".
  const QString text = QString::fromStdString(name).left(3).toUpper();
  badge.text = text.isEmpty() ? "?" : text.toStdString();
  letters.shapes.push_back(badge);
  return RenderIcon(letters);
}

}  // namespace kvr::qtui
