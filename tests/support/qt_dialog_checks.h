// Helpers of the offscreen GUI tests: acting on the next modal widget, checking that a dialog
// shows every control of its template whole, and saving a picture when KVR_SCREENSHOT_DIR is set.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <utility>
#include <vector>

#include "platform/ui/dialog_template.h"

namespace kvr::testing {

inline void SaveScreenshot(QWidget* w, const char* name) {
  const QString dir = qEnvironmentVariable("KVR_SCREENSHOT_DIR");
  if (!dir.isEmpty()) w->grab().save(QDir(dir).filePath(name));
}

// Runs `check` on the next modal widget once it is up, then closes it.
inline void WhenModal(std::function<void(QWidget*)> check) {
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

// Every visible control of `tpl` lies inside the dialog at least as wide as it needs, and no two
// controls of the same parent overlap.
inline void ExpectLaidOut(QWidget* w, const ui::DialogTemplate& tpl) {
  const QRect inside = w->rect();
  std::vector<std::pair<int, QRect>> placed;
  for (const ui::ControlSpec& c : tpl.controls) {
    if (c.id == ui::IDC_STATIC) continue;
    auto* widget = w->findChild<QWidget*>(QString("ctl%1").arg(c.id));
    ASSERT_NE(widget, nullptr) << tpl.name << " control " << c.id;
    if (!widget->isVisible()) continue;
    const QRect r(widget->mapTo(w, QPoint(0, 0)), widget->size());
    EXPECT_TRUE(inside.contains(r)) << tpl.name << " control " << c.id << " is clipped";
    EXPECT_GE(r.width(), widget->minimumSizeHint().width()) << tpl.name << " control " << c.id;
    for (const auto& [id, other] : placed) {
      const QWidget* otherWidget = w->findChild<QWidget*>(QString("ctl%1").arg(id));
      if (widget->parentWidget() == otherWidget->parentWidget()) {
        EXPECT_FALSE(r.intersects(other)) << tpl.name << " controls " << id << " and " << c.id;
      }
    }
    placed.emplace_back(c.id, r);
  }
}

}  // namespace kvr::testing
