// The point editors and the units chooser as real widgets: every control of each template shown
// whole inside its dialog, nothing overlapping; and the points list window drawn on screen. With
// KVR_SCREENSHOT_DIR set, saves a picture of each.
#include <gtest/gtest.h>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QTest>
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
#include "qt_dialog_checks.h"
#include "resources/calib_templates.h"
#include "resources/points_templates.h"

namespace kvr {
namespace {

using namespace resources;

// Each test starts from a reset process and the Modicon example data, built by constructing a
// temporary CreateData. backend_ keeps the Qt backend alive for the whole test.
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
    // A copy of point 4, given each editor's type, so the editors never change the shared alm
    // table and each sees a point of its own kind. The internal editor is given a digital point.
    Alarm p = alm[4];
    p.SetType(c.type);
    // Registered before run, because Execute does not return while the dialog is open. The
    // callback receives the dialog widget once it is shown.
    testing::WhenModal([&](QWidget* w) {
      testing::ExpectLaidOut(w, c.tpl);
      testing::SaveScreenshot(w, c.picture);
    });
    c.run(&p);
  }
  SpokenUnits units{5, 8, 3};
  testing::WhenModal([](QWidget* w) {
    testing::ExpectLaidOut(w, UnitTemplate());
    testing::SaveScreenshot(w, "spoken_units.png");
  });
  ChooseUnits(nullptr, units);

  // LoadAnalog fills a buffer from point 4 for the calibration dialog to work on.
  AnalogBuffer analog = LoadAnalog(alm[4]);
  testing::WhenModal([](QWidget* w) {
    testing::ExpectLaidOut(w, CalibTemplate());
    testing::SaveScreenshot(w, "calibration.png");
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
  // Lets Qt lay out and paint the shown widget before the row height is read and the picture
  // taken.
  QApplication::processEvents();
  EXPECT_GT(list->RowHeight(), 0);
  testing::SaveScreenshot(w->window(), "points_list.png");
  list->CmWinExit();
}

// Home and End pressed on the list's real widget reach the first and the last point.
TEST_F(PointsGui, HomeAndEndKeysGoToTheEnds) {
  auto* list = new PointsWin(nullptr);
  list->Create();
  auto* w = static_cast<QWidget*>(list->NativeHandle());
  w->show();
  QApplication::processEvents();
  // The native handle is either the scroll area itself or contains one. Keys are sent to it so
  // they take the real widget's key path.
  auto* canvas = qobject_cast<QAbstractScrollArea*>(w);
  if (canvas == nullptr) canvas = w->findChild<QAbstractScrollArea*>();
  ASSERT_NE(canvas, nullptr);
  QTest::keyClick(canvas, Qt::Key_Down);
  QTest::keyClick(canvas, Qt::Key_End);
  // End, pressed from the second row, lands on 109, the last point of the example. Home then
  // returns to 0 with the view scrolled back to the top.
  EXPECT_EQ(list->Selected(), 109);
  EXPECT_GT(list->ScrollPos(), 60) << "the view follows to the end";
  QTest::keyClick(canvas, Qt::Key_Home);
  EXPECT_EQ(list->Selected(), 0);
  EXPECT_EQ(list->ScrollPos(), 0);
  list->CmWinCancel();
}

}  // namespace
}  // namespace kvr
