#include "shell/main_app.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "database/dat_file.h"
#include "database/database.h"
#include "database/examples.h"
#include "directories/dir_win.h"
#include "link/pgm_dialog.h"
#include "platform/clock.h"
#include "platform/ui/types.h"
#include "points/points_win.h"
#include "resources/app_icons.h"
#include "resources/shell_resources.h"
#include "shell/about_dialog.h"
#include "shell/base_window.h"
#include "shell/example_dialog.h"
#include "summary/printout_win.h"

namespace kvr {

using namespace resources;

ui::Frame* frame = nullptr;

MainFrame::MainFrame(Main& app, std::string_view caption, ui::Window* client)
    : ui::Frame(caption, client), app_(app) {}

bool MainFrame::CanClose() {
  return app_.CanClose();
}

// The main window is gone: the event loop has nothing left to run.
void MainFrame::CleanupWindow() {
  for (ui::Window* w : ui::Window::OwnedWindows(this))
    if (ui::Window::IsOpen(w)) w->Destroy();
  if (PW != nullptr) PW->Destroy();
  if (summary::PWin != nullptr) summary::PWin->Destroy();
  ui::Quit(0);
}

Main::Main() : self_(std::make_shared<Main*>(this)) {
  ui::SetApplicationName(kName);
  fileData_.fileName.clear();
  fileData_.filter = "Data files (*.dat)|*.dat|";
  fileData_.defaultExt = "dat";
  fileData_.hideReadOnly = true;
  fileData_.overwritePrompt = true;
  startupDeadline_ = platform::GetClock().NowMs() + kStartupMessageDelayMs;
  startupPending_ = true;
  // Before a database write the programming dialog offers the summary: it runs modally, owned by
  // the dialog, in place of any summary window already open.
  SetSummaryHook([](ui::Owner* parent) {
    if (summary::PWin != nullptr) summary::PWin->Destroy();
    summary::PrintoutWin window(parent);
    window.ExecuteModal();
  });
}

Main::~Main() {
  SetSummaryHook(nullptr);
  *self_ = nullptr;
  if (frame == frame_.get()) frame = nullptr;
  // The frame goes first: it refers to its client.
  frame_.reset();
  client_.reset();
}

void Main::InitMainWindow() {
  client_ = std::make_unique<BaseWindow>(*this);
  client_->SetAutoDelete(false);
  frame_ = std::make_unique<MainFrame>(*this, kStartCaption, client_.get());
  frame_->SetMaximized(true);
  ui::SetIcons(AppIcons());
  frame_->SetIcon("kvr");
  SetupSpeedBar();
  frame_->SetMenu(MainMenu());
  frame_->SetHints(MainHints());
  frame_->SetAccelerators(MainAccelerators());
  frame_->SetKeyFilter(
      [this](int key, int modifiers, bool down) { return FilterKey(key, modifiers, down); });
  frame_->SetCommandFilter([this](int id) { return FilterCommand(id); });
  // F1 on a highlighted menu item: help mode, and the item chosen is answered with its topic.
  frame_->SetMenuHelp([this](int id) {
    EnterHelpMode();
    FilterCommand(id);
  });
  RegisterCommands();
  frame = frame_.get();
}

void Main::SetupSpeedBar() {
  frame_->SetToolbar(MainToolbar());
}

void Main::RegisterCommands() {
  frame_->OnCommand(CM_FILEOPEN, [this] { CmFileOpen(); });
  frame_->OnCommand(CM_FILESAVE, [this] { CmFileSave(); });
  frame_->OnCommand(CM_FILESAVEAS, [this] { CmFileSaveAs(); });
  frame_->OnCommand(CM_CLEARDBASE, [this] { CmClearDbase(); });
  frame_->OnEnable(CM_FILEOPEN, [this] { return CeFileOpen(); });
  frame_->OnEnable(CM_FILESAVE, [this] { return CeFileSave(); });
  frame_->OnEnable(CM_FILESAVEAS, [this] { return CeFileSaveAs(); });
  frame_->OnEnable(CM_CLEARDBASE, [this] { return CeClearDbase(); });
  frame_->OnCommand(CM_HELPCONTENTS, [this] { CmHelpContents(); });
  frame_->OnCommand(CM_HELPUSING, [this] { CmHelpUsing(); });
  frame_->OnCommand(CM_HELPABOUT, [this] { CmHelpAbout(); });
}

void Main::InitInstance() {
  if (!frame_) InitMainWindow();
  frame_->Create();
  // The client is normally set up with the frame; make sure the files are loaded either way.
  if (!client_->IsSetUp()) client_->SetupWindow();
  helpFile_ = (std::filesystem::path(startingDir) / "kvr_help.hlp").string();
  ui::SetHelpTopics(ShellHelpTopics());
  ScheduleStartupMessages();
}

int Main::Run() {
  InitInstance();
  return ui::Run(*frame_);
}

void Main::ScheduleStartupMessages() {
  if (!startupPending_) return;
  uint32_t now = platform::GetClock().NowMs();
  uint32_t wait = platform::DeadlinePassed(now, startupDeadline_) ? 0 : startupDeadline_ - now;
  std::weak_ptr<Main*> self = self_;
  ui::PostDelayed(wait, [self] {
    if (auto app = self.lock(); app && *app) (*app)->ProcessStartupMessages();
  });
}

void Main::ProcessStartupMessages() {
  if (!startupPending_) return;
  if (!platform::DeadlinePassed(platform::GetClock().NowMs(), startupDeadline_)) {
    // Called early: wait for the rest of the delay.
    ScheduleStartupMessages();
    return;
  }
  startupPending_ = false;
  if (StartupFailures & 1u) {
    ui::MessageBox(nullptr, " CANNOT OPEN KVR.CFG FILE - DEFAULT CREATED.", "File Error",
                   ui::Buttons::Ok, ui::Icon::Exclamation);
  }
  if (StartupFailures & 2u) {
    ui::MessageBox(nullptr, " CANNOT OPEN KVR.DAT FILE - DEFAULT MODBUS MASTER CREATED.",
                   "File Error", ui::Buttons::Ok, ui::Icon::Exclamation);
    // Only memory gets the example; the operator saves it when wanted.
    CreateData{kModiconExample};
    if (client_) client_->Invalidate();
  }
}

// ---- File commands ----

void Main::ShowFileError(const char* text, const std::string& cause) {
  // The box keeps the design's text; the status line says why.
  if (frame_ && !cause.empty()) frame_->SetStatusText(std::string(text) + "(" + cause + ")");
  ui::MessageBox(frame_.get(), text, "File Error", ui::Buttons::Ok, ui::Icon::Exclamation);
}

void Main::SetFileCaption(const std::string& path) {
  std::error_code ec;
  std::filesystem::path full = std::filesystem::absolute(path, ec);
  std::string shown = ec ? path : full.lexically_normal().string();
  if (frame_) frame_->SetCaption(kFileCaption + shown);
}

bool Main::CheckFileExt() const {
  // Only the file's own name counts: a folder called "x.data" must not let "notes.txt" through.
  return kvr::CheckPathExt(fileData_.fileName);
}

int Main::AskSaveBeforeOpen() {
  if (!DatabaseChanged) return ui::IDNO;
  return ui::MessageBox(frame_.get(), "Do you want to save changed data?", "Query",
                        ui::Buttons::YesNo, ui::Icon::Question);
}

void Main::CmFileOpen() {
  // The answer to the save question does not stop the Open, whatever Save As does; Escape on
  // it backs out of the Open.
  const int answer = AskSaveBeforeOpen();
  if (answer == ui::IDCANCEL) return;
  if (answer == ui::IDYES) CmFileSaveAs();
  fileData_.fileName = workingFile;
  if (!ui::OpenFileDialog(frame_.get(), fileData_)) return;
  if (!CheckFileExt()) {
    ShowFileError(FileErrorText(FileError::BadExtension));
    return;
  }
  const std::string path = fileData_.fileName;
  std::string cause;
  kvr::FileError error = LoadDatabaseFile(path, &cause);
  if (error != FileError::None) {
    ShowFileError(FileErrorText(error), cause);
    return;
  }
  workingFile = path;
  SetFileCaption(path);
  if (client_) client_->Invalidate();
}

bool Main::CmFileSave() {
  fileData_.fileName = workingFile;
  if (workingFile.empty()) {
    ShowFileError(FileErrorText(FileError::CannotOpen));
    return false;
  }
  if (!CheckFileExt()) {
    ShowFileError(FileErrorText(FileError::BadExtension));
    return false;
  }
  std::string cause;
  kvr::FileError error = SaveDatabaseFile(workingFile, true, &cause);
  if (error != FileError::None) {
    ShowFileError(FileErrorText(error), cause);
    return false;
  }
  if (client_) client_->Invalidate();
  return true;
}

bool Main::CmFileSaveAs() {
  fileData_.fileName = workingFile;
  if (!ui::SaveFileDialog(frame_.get(), fileData_)) return false;
  if (!CheckFileExt()) {
    ShowFileError(FileErrorText(FileError::BadExtension));
    return false;
  }
  const std::string path = fileData_.fileName;
  std::string cause;
  kvr::FileError error = SaveDatabaseFile(path, false, &cause);
  if (error != FileError::None) {
    ShowFileError(FileErrorText(error), cause);
    return false;
  }
  workingFile = path;
  SetFileCaption(path);
  if (client_) client_->Invalidate();
  return true;
}

void Main::CmClearDbase() {
  ExampleDialog(frame_.get()).Execute();
  if (client_) client_->Invalidate();
}

bool Main::CeFileOpen() const {
  return fileon != 0;
}
bool Main::CeFileSave() const {
  return fileon != 0;
}
bool Main::CeFileSaveAs() const {
  return fileon != 0;
}
bool Main::CeClearDbase() const {
  return fileon != 0;
}

// ---- Closing ----

std::vector<ui::Window*> Main::ListWindows() const {
  // The points list, the directories A to F, the summary, then anything else the frame owns.
  auto rank = [](ui::Window* w) {
    if (w == PW) return 0;
    if (auto* d = dynamic_cast<DirWin*>(w)) return 1 + d->DirIndex();
    if (w == summary::PWin) return 1 + static_cast<int>(kDirectoryCount);
    return 2 + static_cast<int>(kDirectoryCount);
  };
  std::vector<ui::Window*> windows = ui::Window::OwnedWindows(frame_.get());
  std::stable_sort(windows.begin(), windows.end(),
                   [&](ui::Window* a, ui::Window* b) { return rank(a) < rank(b); });
  return windows;
}

bool Main::CanClose() {
  // The list windows hold edits of their own: each is asked in turn, as its own Exit would ask,
  // and goes once it agrees; the first that refuses keeps the application open.
  for (ui::Window* w : ListWindows()) {
    if (!ui::Window::IsOpen(w)) continue;  // gone with an earlier one
    if (!w->CanClose()) return false;
    w->Destroy();
  }
  if (!DatabaseChanged) return true;
  int answer =
      ui::MessageBox(frame_.get(), "Do you want to save changed data before closing application?",
                     "Query", ui::Buttons::YesNo, ui::Icon::Question);
  if (answer == ui::IDCANCEL) return false;  // Escape: back to work, nothing lost
  if (answer != ui::IDYES) return true;
  // With no working file yet (the first start) there is nowhere to save: ask for a name.
  // A save that failed or was cancelled has already said why; stay open so nothing is lost.
  return workingFile.empty() ? CmFileSaveAs() : CmFileSave();
}

// ---- Help ----

bool Main::OpenHelp(ui::HelpCommand command, int contextId) {
  helpOpened_ = ui::ShowHelp(frame_.get(), helpFile_, command, contextId);
  return helpOpened_;
}

void Main::CmHelpContents() {
  OpenHelp(ui::HelpCommand::Contents, 0);
}
void Main::CmHelpUsing() {
  OpenHelp(ui::HelpCommand::HelpOnHelp, CM_HELPUSING);  // its own topic, not the contents
}
void Main::CmHelpAbout() {
  KVRAboutDlg(frame_.get()).Execute();
}

void Main::EnterHelpMode() {
  helpMode_ = true;
  if (frame_) frame_->SetHelpCursor(true);
}

void Main::LeaveHelpMode() {
  helpMode_ = false;
  if (frame_) frame_->SetHelpCursor(false);
}

bool Main::FilterKey(int key, int modifiers, bool down) {
  if (key == ui::key::F1) {
    if (!down) {
      f1Down_ = false;
      return true;
    }
    if (f1Down_) return true;  // auto-repeat of a held key
    f1Down_ = true;
    if (modifiers & ui::mod::Shift) {
      EnterHelpMode();
    } else {
      OpenHelp(ui::HelpCommand::Contents, 0);
    }
    return true;
  }
  if (key == ui::key::Escape && down && helpMode_) {
    LeaveHelpMode();
    return true;
  }
  return false;
}

bool Main::FilterCommand(int id) {
  if (!helpMode_ && !f1Down_) return false;
  // The command is answered with its help topic instead of being run.
  LeaveHelpMode();
  OpenHelp(ui::HelpCommand::Context, id);
  return true;
}

}  // namespace kvr
