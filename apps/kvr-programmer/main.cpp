// The desktop programmer: the Qt user interface around the application object.
#include <signal.h>

#include "platform/qt/qt_backend.h"
#include "shell/main_app.h"

int main(int argc, char** argv) {
  // A save beyond the file size limit must fail with EFBIG and keep the edits, not end the program.
  ::signal(SIGXFSZ, SIG_IGN);
  // Creates the QApplication and installs itself as the user interface for the whole run.
  kvr::qtui::QtBackend backend(argc, argv);
  int result = 0;
  {
    kvr::Main app;
    result = app.Run();
  }
  return result;
}
