// The directory line editor and the copy dialog as real widgets: every control of each template
// shown whole inside its dialog; the directory window drawn on screen. With KVR_SCREENSHOT_DIR
// set, saves a picture of each.
#include <gtest/gtest.h>
#include <stdlib.h>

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
#include "resources/directory_templates.h"

namespace kvr {
namespace {

void Save(QWidget* w, const char* name) {
  const QString dir = qEnvironmentVariable("KVR_SCREENSHOT_DIR");
  if (!dir.isEmpty()) w->grab().save(QDir(dir).filePath(name));
}

// Runs `check` on the next modal widget, then closes it.
void WhenModal(std::function<void(QWidget*)> check) {
  auto* timer = new QTimer;
  timer->setInterval(20);
  QObject::connect(timer, &QTimer::timeout, [timer, check] {
    QWidget* w = QApplication::activeModalWidget();
    if (w == nullptr) return;
    timer->stop();
    timer->deleteLater();
    QApplication::processEvents();
    check(w);
    if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
  });
  timer->start();
}

void ExpectInside(QWidget* w, const ui::DialogTemplate& tpl) {
  const QRect inside = w->rect();
  for (const ui::ControlSpec& c : tpl.controls) {
    if (c.id == ui::IDC_STATIC) continue;
    auto* widget = w->findChild<QWidget*>(QString("ctl%1").arg(c.id));
    ASSERT_NE(widget, nullptr) << tpl.name << " control " << c.id;
    if (!widget->isVisible()) continue;
    const QRect r(widget->mapTo(w, QPoint(0, 0)), widget->size());
    EXPECT_TRUE(inside.contains(r)) << tpl.name << " control " << c.id << " is clipped";
  }
}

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
  Save(w->window(), "directory-window.png");

  WhenModal([](QWidget* d) {
    ExpectInside(d, resources::DirLineTemplate());
    Save(d, "directory-line-editor.png");
  });
  win->EditLine();
  win->Destroy();

  WhenModal([](QWidget* d) {
    ExpectInside(d, resources::CopyDirTemplate());
    Save(d, "directory-copy.png");
  });
  CopyDirDialog(nullptr).Execute();
}

}  // namespace
}  // namespace kvr

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication qapp(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
