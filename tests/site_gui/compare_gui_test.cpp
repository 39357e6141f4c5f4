// Compare with KVR on screen, against the simulated unit: the list of differences drawn in its
// window. With KVR_SCREENSHOT_DIR set, saves a picture of it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QWidget>

#include "database/dat_file.h"
#include "database/database.h"
#include "database/examples.h"
#include "platform/qt/qt_backend.h"
#include "qt_dialog_checks.h"
#include "scratch_dir.h"
#include "sim_process.h"
#include "site/compare_win.h"

namespace kvr {
namespace {

TEST(CompareGui, DifferencesWithTheUnitInTheirWindow) {
  qtui::QtBackend backend;
  ResetProcessState();
  CreateData{kModiconExample};
  testing::ScratchDir dir;
  const std::string unitFile = dir.File("unit.dat");
  ASSERT_EQ(SaveDatabaseFile(unitFile, false), FileError::None);
  test::SimProcess sim({"--no-pacing", "--db", unitFile});
  ::setenv("KVR_COM1", sim.device().c_str(), 1);
  cfg[0] = 0;

  // The file after a site visit's edits.
  alm[11].SetTag("PUMP 1 FAULT");
  alm[4].SetTag("COOLING WATER");
  gen.SetToneDialingDisabled(1);
  group[2].SetLongTimer(30);
  const auto before = GetImage();

  CompareWin* win = CompareWithUnit(nullptr);
  ASSERT_NE(win, nullptr);
  EXPECT_EQ(GetImage(), before);
  auto* w = static_cast<QWidget*>(win->NativeHandle());
  ASSERT_NE(w, nullptr);
  w->show();
  QApplication::processEvents();
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->window()->windowTitle().toStdString(), kCompareCaption);
  EXPECT_EQ(win->Differences().size(), 4u);
  testing::SaveScreenshot(w->window(), "compare-with-kvr.png");
  win->Destroy();
  ::unsetenv("KVR_COM1");
}

}  // namespace
}  // namespace kvr
