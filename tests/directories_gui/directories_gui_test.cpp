// The directory line editor and the copy dialog as real widgets: every control of each template
// shown whole inside its dialog; the directory window drawn on screen. With KVR_SCREENSHOT_DIR
// set, saves a picture of each.
#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "database/database.h"
#include "database/examples.h"
#include "directories/copy_dir_dialog.h"
#include "directories/dir_win.h"
#include "platform/qt/qt_backend.h"
#include "qt_dialog_checks.h"
#include "resources/directory_templates.h"

namespace kvr {
namespace {

TEST(DirectoriesGui, WindowEditorAndCopyDialog) {
  qtui::QtBackend backend;
  ResetProcessState();
  CreateData{kModiconExample};

  auto* win = new DirWin(0, nullptr);
  win->Create();
  auto* w = static_cast<QWidget*>(win->NativeHandle());
  w->show();
  QApplication::processEvents();
  EXPECT_GT(win->RowHeight(), 0);
  testing::SaveScreenshot(w->window(), "directory-window.png");

  testing::WhenModal([](QWidget* d) {
    testing::ExpectLaidOut(d, resources::DirLineTemplate());
    testing::SaveScreenshot(d, "directory-line-editor.png");
  });
  win->EditLine();
  win->Destroy();

  testing::WhenModal([](QWidget* d) {
    testing::ExpectLaidOut(d, resources::CopyDirTemplate());
    testing::SaveScreenshot(d, "directory-copy.png");
  });
  CopyDirDialog(nullptr).Execute();
}

}  // namespace
}  // namespace kvr
