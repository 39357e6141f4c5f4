// The desktop programmer: the Qt user interface around the application object.
#include "platform/qt/qt_backend.h"
#include "shell/main_app.h"

int main(int argc, char** argv) {
  // Creates the QApplication and installs itself as the user interface for the whole run.
  kvr::qtui::QtBackend backend(argc, argv);
  int result = 0;
  {
    kvr::Main app;
    result = app.Run();
  }
  return result;
}
