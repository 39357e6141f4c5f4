// Helpers for driving modal Qt windows from a test: the test body runs from the event loop once
// the modal window is up; a guard closes anything left open so a failing test cannot hang.
#pragma once

#include <gtest/gtest.h>
#include <QApplication>

#include <QDialog>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace kvr::test {

// Runs `fn` with the active modal widget as soon as one other than `except` is up.
inline void WhenModal(std::function<void(QWidget*)> fn, QWidget* except = nullptr) {
  auto* timer = new QTimer;
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, except, fn = std::move(fn)] {
    QWidget* w = QApplication::activeModalWidget();
    if (w && w != except) {
      timer->stop();
      timer->deleteLater();
      // The offscreen platform does not activate windows by itself; focus needs an active one.
      w->activateWindow();
      if (!QTest::qWaitForWindowActive(w)) ADD_FAILURE() << "window did not become active";
      fn(w);
    }
  });
  timer->start();
}

// Closes every modal window after a long while: only matters when a test is already failing.
class HangGuard {
 public:
  HangGuard() {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [] {
      while (QWidget* w = QApplication::activeModalWidget()) {
        if (auto* d = qobject_cast<QDialog*>(w))
          d->done(QDialog::Rejected);
        else
          w->close();
        QApplication::processEvents();
        if (QApplication::activeModalWidget() == w) break;
      }
    });
    timer_.start(20000);
  }

 private:
  QTimer timer_;
};

}  // namespace kvr::test
