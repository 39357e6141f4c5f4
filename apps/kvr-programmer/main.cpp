// The desktop programmer: the Qt user interface around the application object.
#include <signal.h>

#include <cstdio>
#include <cstring>

#include "kvr_version.h"
#include "platform/qt/qt_backend.h"
#include "shell/main_app.h"

namespace {

constexpr const char* kHelp =
    "kvr-programmer - the KVR Alarm Reporting Unit programmer for the desktop.\n"
    "Builds and checks the unit's database in editors that enforce the unit's rules, keeps it in\n"
    ".dat files, prints its summary, and moves the database and the voice messages to and from\n"
    "the unit over a serial port (Program > Program KVR). The port chosen there is remembered in\n"
    "KVR.cfg in the folder the program was started from.\n"
    "Usage: kvr-programmer [OPTIONS]\n"
    "\n"
    "Options:\n"
    "  -h,--help                   Print this help message and exit\n"
    "  --version                   Print the version and exit\n"
    "  -platform NAME              Qt's own options (-platform, -style, -display, ...) go to Qt\n";

}  // namespace

int main(int argc, char** argv) {
  // A save beyond the file size limit must fail with EFBIG and keep the edits, not end the program.
  ::signal(SIGXFSZ, SIG_IGN);
  // Asked before any window exists, so that both work without a display.
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kHelp, stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("kvr-programmer %s\n", KVR_PRODUCT_VERSION);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  // Creates the QApplication and installs itself as the user interface for the whole run.
  kvr::qtui::QtBackend backend(argc, argv);
  int result = 0;
  {
    kvr::Main app;
    result = app.Run();
  }
  return result;
}
