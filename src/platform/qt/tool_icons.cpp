/*
 * Paints toolbar and program icons with QPainter instead of loading images. Draw lowercases the
 * requested name and matches it against fixed names and prefixes. It composes the picture from
 * small shape helpers (folder, disk, page, arrows) or a lettered badge, and an unknown name falls
 * back to a grey badge with its first three letters. ToolIcon wraps the 24 x 24 result, while
 * AppIcon paints a 32 x 32 badge directly.
 */
#include "platform/qt/tool_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cctype>

namespace kvr::qtui {

namespace {

constexpr int kSize = 24;

// Goes through unsigned char because std::tolower is undefined for negative char values.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Text centred in the icon on a rounded badge.
void Badge(QPainter& p, const QString& text, QColor fill, QRectF rect = QRectF(1, 1, 22, 22)) {
  // The outline is a darker shade of the fill.
  p.setPen(QPen(fill.darker(140), 1));
  p.setBrush(fill);
  p.drawRoundedRect(rect, 4, 4);
  QFont f("Liberation Sans");
  f.setBold(true);
  // The font shrinks with the text: three or more characters get 9 px, two get 11 px, one or none
  // get 14 px.
  f.setPixelSize(text.size() >= 3 ? 9 : (text.size() == 2 ? 11 : 14));
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(rect, Qt::AlignCenter, text);
}

void Folder(QPainter& p) {
  p.setPen(QPen(QColor(150, 110, 20), 1));
  p.setBrush(QColor(240, 200, 80));
  QPainterPath back;
  back.moveTo(2, 6);
  back.lineTo(9, 6);
  back.lineTo(11, 8);
  back.lineTo(21, 8);
  back.lineTo(21, 20);
  back.lineTo(2, 20);
  back.closeSubpath();
  p.drawPath(back);
  p.setBrush(QColor(250, 220, 120));
  QPainterPath front;
  front.moveTo(2, 20);
  front.lineTo(5, 11);
  front.lineTo(23, 11);
  front.lineTo(21, 20);
  front.closeSubpath();
  p.drawPath(front);
}

void Disk(QPainter& p, QColor body) {
  p.setPen(QPen(body.darker(160), 1));
  p.setBrush(body);
  // Coordinates ending in .5 put 1-pixel strokes on pixel centres, so edges stay sharp under
  // antialiasing.
  p.drawRoundedRect(QRectF(2.5, 2.5, 19, 19), 2, 2);
  p.setBrush(Qt::white);
  p.drawRect(QRectF(6.5, 2.5, 11, 7));  // label
  p.setBrush(QColor(60, 60, 60));
  p.drawRect(QRectF(7.5, 14.5, 9, 7));  // shutter
}

void Page(QPainter& p) {
  p.setPen(QPen(QColor(90, 90, 90), 1));
  p.setBrush(Qt::white);
  QPainterPath page;
  page.moveTo(5.5, 2.5);
  page.lineTo(15.5, 2.5);
  page.lineTo(19.5, 6.5);
  page.lineTo(19.5, 21.5);
  page.lineTo(5.5, 21.5);
  page.closeSubpath();
  p.drawPath(page);
}

void Arrows(QPainter& p) {
  // Two arrows: to and from the unit.
  QPen pen(QColor(30, 110, 30), 2.5);
  p.setPen(pen);
  p.drawLine(QPointF(3, 8), QPointF(19, 8));
  p.drawLine(QPointF(15, 4), QPointF(20, 8));
  p.drawLine(QPointF(15, 12), QPointF(20, 8));
  pen.setColor(QColor(170, 40, 40));
  p.setPen(pen);
  p.drawLine(QPointF(21, 17), QPointF(5, 17));
  p.drawLine(QPointF(9, 13), QPointF(4, 17));
  p.drawLine(QPointF(9, 21), QPointF(4, 17));
}

QPixmap Draw(const std::string& rawName) {
  QPixmap pix(kSize, kSize);
  // A transparent fill so only the drawn shapes show.
  pix.fill(Qt::transparent);
  QPainter p(&pix);
  p.setRenderHint(QPainter::Antialiasing);
  const std::string name = Lower(rawName);
  // Returns what follows prefix only when name is strictly longer and starts with it: "group3"
  // gives "3", but "group" alone gives "" and falls through to the later tests.
  auto suffix = [&](const std::string& prefix) -> std::string {
    return name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0
               ? name.substr(prefix.size())
               : "";
  };

  if (name == "open") {
    Folder(p);
  } else if (name == "save") {
    Disk(p, QColor(40, 80, 160));
  } else if (name == "saveas" || name == "save_as" || name == "save-as") {
    Disk(p, QColor(40, 80, 160));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(220, 60, 40));
    // Save-as adds a red disc with a white plus at the lower right of the disk.
    p.drawEllipse(QPointF(19, 19), 4.5, 4.5);
    p.setPen(QPen(Qt::white, 1.5));
    p.drawLine(QPointF(17, 19), QPointF(21, 19));
    p.drawLine(QPointF(19, 17), QPointF(19, 21));
  } else if (name == "new") {
    Page(p);
  } else if (name == "summary" || name == "print") {
    Page(p);
    p.setPen(QPen(QColor(80, 80, 80), 1));
    // Draws four text lines, at y = 7, 10, 13 and 16.
    for (int y = 7; y <= 18; y += 3) p.drawLine(QPointF(8, y + 0.5), QPointF(17, y + 0.5));
  } else if (name == "program") {
    Arrows(p);
  } else if (name == "general") {
    Badge(p, "GEN", QColor(90, 90, 110));
  } else if (!suffix("group").empty()) {
    // "group3" becomes the badge "G3".
    Badge(p, "G" + QString::fromStdString(suffix("group")).toUpper(), QColor(40, 100, 170));
  } else if (!suffix("directory").empty() || !suffix("dir").empty()) {
    // "directory" is tested before "dir" because every "directory…" name also starts with "dir":
    // "directoryb" gives "B" and "dirc" gives "C".
    std::string letter = !suffix("directory").empty() ? suffix("directory") : suffix("dir");
    Badge(p, QString::fromStdString(letter).toUpper(), QColor(30, 130, 80));
  } else if (name == "points") {
    Badge(p, "P", QColor(200, 110, 20));
  } else if (name == "copydir" || name == "copy") {
    // Two overlapping blank badges, the second one lower right over the first.
    Badge(p, "", QColor(30, 130, 80), QRectF(1, 1, 15, 15));
    Badge(p, "", QColor(60, 170, 110), QRectF(8, 8, 15, 15));
  } else if (name == "help") {
    Badge(p, "?", QColor(40, 100, 170));
  } else {
    // Uses the name as given rather than lowercased and uppercases its first three characters; an
    // empty name shows "?".
    QString text = QString::fromStdString(rawName).left(3).toUpper();
    Badge(p, text.isEmpty() ? "?" : text, QColor(100, 100, 100));
  }
  return pix;
}

}  // namespace

QIcon ToolIcon(const std::string& name) {
  return QIcon(Draw(name));
}

QIcon AppIcon() {
  QPixmap pix(32, 32);
  pix.fill(Qt::transparent);
  QPainter p(&pix);
  p.setRenderHint(QPainter::Antialiasing);
  Badge(p, "KVR", QColor(170, 40, 40), QRectF(1, 1, 30, 30));
  return QIcon(pix);
}

}  // namespace kvr::qtui
