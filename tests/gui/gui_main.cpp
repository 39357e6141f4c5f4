// One QApplication and one Qt backend for all GUI tests.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QtGlobal>

#include "platform/qt/qt_backend.h"

int main(int argc, char** argv) {
  // Listing the tests at build time must work without a display too.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  kvr::qtui::QtBackend backend(argc, argv);
  return RUN_ALL_TESTS();
}
