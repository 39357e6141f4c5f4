// The summary window on screen: it measures its line height from the real font and draws its pages
// with it. With KVR_SCREENSHOT_DIR set, saves the General and the Points page.
#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QWidget>

#include "database/database.h"
#include "database/examples.h"
#include "platform/qt/qt_backend.h"
#include "summary/printout_win.h"

namespace kvr::summary {
namespace {

void Save(QWidget* w, const char* name) {
  const QString dir = qEnvironmentVariable("KVR_SCREENSHOT_DIR");
  if (!dir.isEmpty()) w->grab().save(QDir(dir).filePath(name));
}

TEST(SummaryGui, DrawsGeneralAndPointsPages) {
  qtui::QtBackend backend;
  ResetProcessState();
  CreateData{kModiconExample};
  auto* win = new PrintoutWin(nullptr);
  win->Create();
  auto* w = static_cast<QWidget*>(win->NativeHandle());
  w->show();
  QApplication::processEvents();
  w->repaint();
  QApplication::processEvents();
  EXPECT_GT(win->LineHeight(), 8) << "measured from the window's font";
  Save(w->window(), "summary_general.png");
  win->ShowSection(Section::Points);
  w->repaint();
  QApplication::processEvents();
  EXPECT_TRUE(win->NextEnabled()) << "the Points section has more than one page";
  Save(w->window(), "summary_points.png");
  win->CloseWindow();
  EXPECT_EQ(PWin, nullptr);
}

}  // namespace
}  // namespace kvr::summary
