// Drawing through the QPainter DC, on an image, a window and PDF pages.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "platform/qt/painter_dc.h"
#include "platform/ui/ui.h"

namespace kvr {
namespace {

QColor At(const QImage& img, int x, int y) {
  return img.pixelColor(x, y);
}

TEST(PainterDC, DrawsTextRectsAndLinesWhereAsked) {
  QImage img(320, 120, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter painter(&img);
  qtui::PainterDC dc(painter);
  // The DC reports the painted image's own DPI and pixel size, not the screen's.
  EXPECT_EQ(dc.DotsPerInch(), img.logicalDpiY());
  EXPECT_EQ(dc.DeviceSize(), (ui::Size{320, 120}));

  // "Courier New" is drawn monospaced: texts of the same length are as wide.
  ui::Size one = dc.GetTextExtent("M");
  // "Mi.W" mixes wide and narrow glyphs while "iiii" has only narrow ones; equal widths show the
  // font is monospaced.
  EXPECT_EQ(dc.GetTextExtent("Mi.W").cx, dc.GetTextExtent("iiii").cx);
  EXPECT_NEAR(dc.GetTextExtent("Mi.W").cx, 4 * one.cx, 2);
  EXPECT_GE(dc.LineHeight(), one.cy);
  // Rules out a degenerate zero-width font, for which the equalities above would hold trivially.
  EXPECT_GT(one.cx, 4);

  dc.FillRect({10, 10, 30, 30}, ui::colors::Red);
  dc.SetBkColor(ui::colors::Blue);
  dc.SetTextColor(ui::colors::White);
  dc.TextOut(100, 20, "AB");  // opaque by default: the cell is blue
  dc.SetBkOpaque(false);
  dc.TextOut(100, 60, "AB");  // transparent: only the glyphs
  dc.SetPen(ui::colors::Black, 1);
  dc.MoveTo(0, 100);
  dc.LineTo(300, 100);
  painter.end();

  EXPECT_EQ(At(img, 20, 20), QColor(Qt::red));
  EXPECT_EQ(At(img, 5, 5), QColor(Qt::white));
  // (101,21) lies just inside the text cell that starts at (100,20), where only the background is
  // painted.
  EXPECT_EQ(At(img, 101, 21), QColor(Qt::blue));  // corner of the opaque cell
  int blue = 0, whiteOnWhite = 0;
  // Scans the transparent text's cell, one line high and two glyphs wide. There must be no blue,
  // since no background was drawn, and some white must remain between the white glyphs.
  for (int y = 60; y < 60 + one.cy; ++y)
    for (int x = 100; x < 100 + 2 * one.cx; ++x) {
      if (At(img, x, y) == QColor(Qt::blue)) ++blue;
      if (At(img, x, y) == QColor(Qt::white)) ++whiteOnWhite;
    }
  EXPECT_EQ(blue, 0);
  EXPECT_GT(whiteOnWhite, 0);
  // The 1-pixel pen draws only row 100; row 102 stays white.
  EXPECT_EQ(At(img, 150, 100), QColor(Qt::black));
  EXPECT_EQ(At(img, 150, 102), QColor(Qt::white));
}

TEST(PainterDC, WindowPaintsThroughIt) {
  struct Swatch : ui::Window {
    Swatch() : ui::Window(nullptr, "Swatch") { SetAutoDelete(false); }
    void Paint(ui::DC& dc) override {
      dc.FillRect({10, 10, 60, 40}, {0, 160, 0});
      dc.TextOut(0, 50, "Point 1");
    }
  } win;
  win.SetInitialSize({200, 100});
  win.Create();
  auto* host = static_cast<QWidget*>(win.NativeHandle());
  auto* canvas = host->findChild<QAbstractScrollArea*>();
  ASSERT_NE(canvas, nullptr);
  QImage img = canvas->viewport()->grab().toImage();
  // The exact colour read back from the viewport grab shows the window's Paint ran through the DC
  // onto the canvas.
  EXPECT_EQ(img.pixelColor(30, 20), QColor(0, 160, 0));
  EXPECT_EQ(img.pixelColor(100, 20), QColor(Qt::white));
  win.Destroy();
}

struct Pages : ui::Printout {
  std::string Title() const override { return "Summary"; }
  void BeginPrinting(ui::DC& dc) override {
    // Device size and DPI are recorded once, at the start of printing, for the checks after
    // PrintToPdf.
    device = dc.DeviceSize();
    dpi = dc.DotsPerInch();
  }
  int PageCount() const override { return 3; }
  void PrintPage(ui::DC& dc, int page) override {
    // The text is placed one inch in from the top-left corner, measured in the page's own dots per
    // inch.
    dc.TextOut(dc.DotsPerInch(), dc.DotsPerInch(), "Page " + std::to_string(page));
    dc.FillRect({0, 0, dc.DotsPerInch(), dc.DotsPerInch() / 10}, ui::colors::Black);
    printed.push_back(page);
  }
  ui::Size device;
  int dpi = 0;
  std::vector<int> printed;
};

TEST(Printing, PrintToPdfWritesEveryPageOrFails) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string path = dir.filePath("summary.pdf").toStdString();
  Pages pages;
  ASSERT_TRUE(ui::PrintToPdf(pages, path));
  EXPECT_THAT(pages.printed, ::testing::ElementsAre(1, 2, 3));
  EXPECT_GE(pages.dpi, 300);  // a printer's resolution, not the screen's
  EXPECT_GT(pages.device.cy, pages.device.cx);
  EXPECT_GT(pages.device.cx, 7 * pages.dpi);  // at least 7 inches of A4 or Letter

  QFile file(QString::fromStdString(path));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray pdf = file.readAll();
  EXPECT_TRUE(pdf.startsWith("%PDF-"));
  // Page objects are counted in three spellings of the "/Type /Page" key. The character after
  // "Page" must be a newline, ">>" or a space, so "/Type /Pages" entries are not counted.
  EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page>>") + pdf.count("/Type /Page "), 3);
  // No file named after the target plus ".tmp" may remain after a successful print.
  EXPECT_FALSE(QFile::exists(QString::fromStdString(path + ".tmp")));

  Pages again;
  // A target in a directory that does not exist makes PrintToPdf return false.
  EXPECT_FALSE(ui::PrintToPdf(again, dir.filePath("no/such/dir/x.pdf").toStdString()));
}

}  // namespace
}  // namespace kvr
