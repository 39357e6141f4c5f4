// The point editors and the units chooser as real widgets: every control of each template shown
// whole inside its dialog, nothing overlapping; and the points list window drawn on screen. With
// KVR_SCREENSHOT_DIR set, saves a picture of each.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>

#include "database/database.h"
#include "database/examples.h"
#include "platform/qt/qt_backend.h"
#include "points/alarm_dialog.h"
#include "points/calib_dialog.h"
#include "points/points_win.h"
#include "points/unit_dialog.h"
#include "resources/calib_templates.h"
#include "resources/points_templates.h"

namespace kvr {
namespace {

using namespace resources;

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

void ExpectLaidOut(QWidget* w, const ui::DialogTemplate& tpl) {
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
    for (const auto& [id, other] : placed)
      if (widget->parentWidget() ==
          w->findChild<QWidget*>(QString("ctl%1").arg(id))->parentWidget())
        EXPECT_FALSE(r.intersects(other)) << tpl.name << " controls " << id << " and " << c.id;
    placed.emplace_back(c.id, r);
  }
}

class PointsGui : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProcessState();
    CreateData{kModiconExample};
  }
  qtui::QtBackend backend_;
};

TEST_F(PointsGui, EditorsLayOutEveryControl) {
  struct Case {
    std::function<int(Alarm*)> run;
    const ui::DialogTemplate& tpl;
    const char* picture;
    uint8_t type;
  };
  const Case cases[] = {
      {[](Alarm* p) { return DigitalDialog(nullptr, 3, p).Execute(); }, DigitalTemplate(),
       "point_digital.png", kPointDigital},
      {[](Alarm* p) { return AnalogDialog(nullptr, 4, p).Execute(); }, AnalogTemplate(),
       "point_analog.png", kPointAnalog},
      {[](Alarm* p) { return TotalDialog(nullptr, 6, p).Execute(); }, TotalTemplate(),
       "point_totalizer.png", kPointTotalizer},
      {[](Alarm* p) { return CommWatchDialog(nullptr, 7, p).Execute(); }, CommWatchTemplate(),
       "point_commwatch.png", kPointCommWatch},
      {[](Alarm* p) { return InternalDialog(nullptr, 0, p).Execute(); }, InternalTemplate(),
       "point_internal.png", kPointDigital},
  };
  for (const Case& c : cases) {
    Alarm p = alm[4];
    p.SetType(c.type);
    WhenModal([&](QWidget* w) {
      ExpectLaidOut(w, c.tpl);
      Save(w, c.picture);
    });
    c.run(&p);
  }
  SpokenUnits units{5, 8, 3};
  WhenModal([](QWidget* w) {
    ExpectLaidOut(w, UnitTemplate());
    Save(w, "spoken_units.png");
  });
  ChooseUnits(nullptr, units);

  AnalogBuffer analog = LoadAnalog(alm[4]);
  WhenModal([](QWidget* w) {
    ExpectLaidOut(w, CalibTemplate());
    Save(w, "calibration.png");
  });
  RunCalibration(nullptr, analog);
}

TEST_F(PointsGui, PointsListDrawsItsRows) {
  auto* list = new PointsWin(nullptr);
  list->Create();
  list->EvKeyDown(ui::key::Down, 0);
  list->EvKeyDown(ui::key::Down, 0);
  auto* w = static_cast<QWidget*>(list->NativeHandle());
  w->show();
  QApplication::processEvents();
  EXPECT_GT(list->RowHeight(), 0);
  Save(w->window(), "points_list.png");
  list->CmWinExit();
}

}  // namespace
}  // namespace kvr

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication qapp(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
