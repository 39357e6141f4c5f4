// main() of the GUI test programs: the Qt backend under the offscreen platform unless a display
// platform is asked for by name. Test discovery runs the programs without the tests' environment,
// so they must never need a display of their own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QtGlobal>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
