#include "shell/base_window.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "database/dat_file.h"
#include "database/database.h"
#include "general/general_dialog.h"
#include "groups/group_dialog.h"
#include "link/pgm_dialog.h"
#include "platform/ui/services.h"
#include "resources/shell_resources.h"
#include "shell/main_app.h"

namespace kvr {

using namespace resources;

namespace {

constexpr uint32_t kConfigCreated = 1u;
constexpr uint32_t kDatabaseCreated = 2u;

// Creates a new file holding `size` bytes; never replaces one that is there already.
bool CreateNewFile(const char* path, const uint8_t* data, std::size_t size) {
  int fd;
  do {
    fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  std::size_t done = 0;
  bool ok = true;
  while (ok && done < size) {
    ssize_t n = ::write(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else done += static_cast<std::size_t>(n);
  }
  ok = (::close(fd) == 0) && ok;
  if (!ok) ::unlink(path);
  return ok;
}

// Reads up to `size` bytes of a file; false when it cannot be opened or read.
bool ReadFilePrefix(const char* path, uint8_t* data, std::size_t size) {
  int fd;
  do {
    fd = ::open(path, O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  std::size_t done = 0;
  bool ok = true;
  while (done < size) {
    ssize_t n = ::read(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return ok;
}

bool PathTaken(const char* path) {
  std::error_code ec;
  return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found;
}

}  // namespace

BaseWindow::BaseWindow(Main& app) : ui::Window(nullptr), app_(app) { RegisterCommands(); }

ui::Owner* BaseWindow::Owner() const { return app_.Frame(); }

void BaseWindow::RegisterCommands() {
  OnCommand(CM_EXIT, [this] { cmExit(); });
  OnCommand(CM_SUMMARY, [this] { CmSummary(); });
  OnCommand(CM_GENERAL, [this] { CmGeneral(); });
  for (int i = 0; i < 8; ++i) {
    OnCommand(GroupCommand(i), [this, i] { CmGroup(i); });
    OnEnable(GroupCommand(i), [i] { return GroupOnFlag(static_cast<std::size_t>(i)) != 0; });
  }
  OnCommand(CM_POINTS, [this] { CmPoints(); });
  OnEnable(CM_POINTS, [] { return pointson != 0; });
  for (int i = 0; i < 6; ++i) {
    OnCommand(DirCommand(i), [this, i] { CmDir(i); });
    OnEnable(DirCommand(i), [i] { return DirOnFlag(static_cast<std::size_t>(i)) != 0; });
  }
  OnCommand(CM_COPYDIR, [this] { CmCopyDir(); });
  OnCommand(CM_PROGRAM, [this] { CmProgram(); });
  OnEnable(CM_PROGRAM, [] { return pgmon != 0; });
}

void BaseWindow::SetupWindow() {
  if (setUp_) return;
  setUp_ = true;
  StartupFailures = 0;
  InitFile();
}

void BaseWindow::InitFile() {
  std::error_code ec;
  startingDir = std::filesystem::current_path(ec).string();
  InitConfigFile();
  InitDatabaseFile();
}

void BaseWindow::InitConfigFile() {
  // A short file fills what it has; the rest keeps its default.
  if (ReadFilePrefix(kConfigFile, cfg.data(), cfg.size())) return;
  StartupFailures |= kConfigCreated;
  // A file that is there but cannot be read is left alone: only a missing one is created.
  if (CreateNewFile(kConfigFile, cfg.data(), cfg.size())) {
    DatabaseChanged = false;
  } else {
    ui::MessageBox(Owner(), FileErrorText(FileError::CannotOpen), "File Error", ui::Buttons::Ok,
                   ui::Icon::Exclamation);
  }
}

void BaseWindow::InitDatabaseFile() {
  // The start-up read takes whatever bytes the file has, without a size check.
  if (LoadDatabaseFileUnchecked(kDatabaseFile) == FileError::None) {
    workingFile = kDatabaseFile;
    if (ui::Frame* f = app_.Frame()) {
      f->SetCaption(std::string(Main::kFileCaption) +
                    (std::filesystem::path(startingDir) / kDatabaseFile).string());
    }
    return;
  }
  StartupFailures |= kDatabaseCreated;
  // Never replace a database file that exists but cannot be read.
  bool created = !PathTaken(kDatabaseFile) &&
                 SaveDatabaseFile(kDatabaseFile, true) == FileError::None;
  if (!created) {
    ui::MessageBox(Owner(), FileErrorText(FileError::CannotOpen), "File Error", ui::Buttons::Ok,
                   ui::Icon::Exclamation);
  }
}

void BaseWindow::cmExit() {
  if (ui::Frame* f = app_.Frame()) f->EvClose();
}

void BaseWindow::NotAvailable(const std::string& what) {
  ui::MessageBox(Owner(), what + " is not available in this build yet.", "Information",
                 ui::Buttons::Ok, ui::Icon::Information);
}

void BaseWindow::CmSummary() { NotAvailable("The summary"); }

void BaseWindow::CmGeneral() {
  GeneralDialog(Owner()).Execute();
  Invalidate();
}

void BaseWindow::CmGroup(int index) {
  GroupDialog(Owner(), index).Execute();
  Invalidate();
}

void BaseWindow::CmPoints() { NotAvailable("The points list"); }

void BaseWindow::CmDir(int index) {
  NotAvailable(std::string("The Directory ") + static_cast<char>('A' + index) + " window");
}

void BaseWindow::CmCopyDir() { NotAvailable("Directory copy"); }

void BaseWindow::CmProgram() {
  PgmDialog(Owner()).Execute();
  Invalidate();
}

}  // namespace kvr
