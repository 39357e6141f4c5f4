#include "shell/base_window.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <utility>

#include "database/dat_file.h"
#include "database/database.h"
#include "directories/copy_dir_dialog.h"
#include "directories/dir_win.h"
#include "general/general_dialog.h"
#include "groups/group_dialog.h"
#include "link/pgm_dialog.h"
#include "platform/files/atomic_file.h"
#include "platform/ui/services.h"
#include "points/points_win.h"
#include "resources/shell_resources.h"
#include "shell/main_app.h"
#include "site/compare_win.h"
#include "summary/printout_win.h"

namespace kvr {

using namespace resources;

namespace {

constexpr uint32_t kConfigCreated = 1u;
constexpr uint32_t kDatabaseCreated = 2u;

// Creates a new file holding `size` bytes; never replaces one that is there already.
bool CreateNewFile(const char* path, const uint8_t* data, std::size_t size) {
  files::WriteOptions once;
  once.replace = false;
  return files::WriteFile(path, std::string_view(reinterpret_cast<const char*>(data), size),
                          nullptr, once);
}

// Reads up to `size` bytes of a file; false when it cannot be opened or read, or is not a
// regular file.
bool ReadFilePrefix(const char* path, uint8_t* data, std::size_t size) {
  const int fd = files::OpenRegularFile(path, nullptr);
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

BaseWindow::BaseWindow(Main& app) : ui::Window(nullptr), app_(app) {
  RegisterCommands();
}

ui::Owner* BaseWindow::Owner() const {
  return app_.Frame();
}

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
    OnCommand(resources::DirCommand(i), [this, i] { CmDir(i); });
    OnEnable(resources::DirCommand(i), [i] { return DirOnFlag(static_cast<std::size_t>(i)) != 0; });
  }
  OnCommand(CM_COPYDIR, [this] { CmCopyDir(); });
  OnCommand(CM_PROGRAM, [this] { CmProgram(); });
  OnEnable(CM_PROGRAM, [] { return pgmon != 0; });
  OnCommand(CM_COMPARE, [this] { CompareWithUnit(Owner()); });
  OnEnable(CM_COMPARE, [] { return pgmon != 0; });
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
  bool created =
      !PathTaken(kDatabaseFile) && SaveDatabaseFile(kDatabaseFile, true) == FileError::None;
  if (!created) {
    ui::MessageBox(Owner(), FileErrorText(FileError::CannotOpen), "File Error", ui::Buttons::Ok,
                   ui::Icon::Exclamation);
  }
}

namespace {

const char* PlcTypeName(int type) {
  switch (type) {
    case 0:
      return "Modicon Master";
    case 1:
      return "Modicon Slave";
    case 2:
      return "AB SLC-500 Master";
    case 4:
      return "AB PLC-5 Master";
  }
  return "unknown";
}

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
  return text;
}

}  // namespace

void BaseWindow::Paint(ui::DC& dc) {
  const ui::Size size = ClientSize();
  dc.FillRect({0, 0, size.cx, size.cy}, ui::colors::White);
  dc.SetBkOpaque(false);

  int points = 0;
  for (const auto& a : alm) points += a.Off() == 0 ? 1 : 0;
  int groups = 0;
  for (const auto& g : group) groups += g.Enabled() != 0 ? 1 : 0;
  std::string site = Trimmed(gen.TagText());

  const std::pair<std::string, std::string> rows[] = {
      {"Database file",
       workingFile.empty() ? "none yet - File > Save As keeps this database" : workingFile},
      {"Site name", site.empty() ? "(none)" : site},
      {"PLC type", PlcTypeName(gen.PlcType())},
      {"Points enabled", std::to_string(points) + " of " + std::to_string(kAlarmCount)},
      {"Groups enabled", std::to_string(groups) + " of " + std::to_string(kGroupCount)},
      {"Changes", DatabaseChanged ? "not saved yet" : "none since the last open or save"},
  };

  ui::Font heading{"Arial", 14, true};
  ui::Font text{"Arial", 11};
  dc.SelectFont(heading);
  dc.SetTextColor(ui::colors::Highlight);
  const int margin = 24;
  int y = margin;
  dc.TextOut(margin, y, "KVR configuration in memory");
  y += dc.LineHeight() * 3 / 2;

  dc.SelectFont(text);
  const int line = dc.LineHeight() + 4;
  int labelWidth = 0;
  for (const auto& row : rows) labelWidth = std::max(labelWidth, dc.GetTextExtent(row.first).cx);
  for (const auto& row : rows) {
    dc.SetTextColor(ui::colors::DarkGray);
    dc.TextOut(margin, y, row.first);
    dc.SetTextColor(ui::colors::Black);
    dc.TextOut(margin + labelWidth + 16, y, row.second);
    y += line;
  }
}

void BaseWindow::cmExit() {
  if (ui::Frame* f = app_.Frame()) f->EvClose();
}

void BaseWindow::CmSummary() {
  // One summary at a time: a new one replaces the open one and starts at General.
  if (summary::PWin != nullptr) summary::PWin->Destroy();
  (new summary::PrintoutWin(Owner()))->Create();
}

void BaseWindow::CmGeneral() {
  GeneralDialog(Owner()).Execute();
  Invalidate();
}

void BaseWindow::CmGroup(int index) {
  GroupDialog(Owner(), index).Execute();
  Invalidate();
}

void BaseWindow::CmPoints() {
  // One list at a time; while it is open the file and programming commands wait for it.
  if (PW != nullptr) return;
  pointson = 0;
  UpdateAvailability();
  (new PointsWin(Owner()))->Create();
}

void BaseWindow::CmDir(int index) {
  // One window per directory; while any is open the file and programming commands wait for it.
  OpenDirWin(index, Owner());
}

void BaseWindow::CmCopyDir() {
  CopyDirDialog(Owner()).Execute();
  Invalidate();
}

void BaseWindow::CmProgram() {
  PgmDialog(Owner()).Execute();
  Invalidate();
}

}  // namespace kvr
