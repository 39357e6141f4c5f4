// The application object: start-up, the main frame, the file commands, context help, closing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/services.h"
#include "platform/ui/window.h"

namespace kvr {

class BaseWindow;

// The decorated main frame; closing it asks the application first.
class MainFrame : public ui::Frame {
 public:
  MainFrame(class Main& app, std::string_view caption, ui::Window* client);
  bool CanClose() override;
  void CleanupWindow() override;

 private:
  class Main& app_;
};

// The main frame while the application runs (owner of the file dialogs and file messages).
extern ui::Frame* frame;

class Main {
 public:
  static constexpr const char* kName = "Caltone KVR PROGRAMMER";
  static constexpr const char* kStartCaption = " KVR Programmer";
  static constexpr const char* kFileCaption = "Caltone KVR Programmer - ";
  static constexpr uint32_t kStartupMessageDelayMs = 500;

  Main();
  virtual ~Main();
  Main(const Main&) = delete;
  Main& operator=(const Main&) = delete;

  // Creates the main window (which loads "KVR.cfg" and "KVR.dat"), installs the help topics and
  // schedules the start-up messages. Call once.
  void InitInstance();
  // Builds the frame, its client, menu, toolbar and hints.
  void InitMainWindow();
  // InitInstance, then the event loop until the main window closes; returns the exit code.
  int Run();

  // File menu.
  void CmFileOpen();
  bool CmFileSave();    // true when the file was written
  bool CmFileSaveAs();  // true when the file was written
  void CmClearDbase();
  bool CeFileOpen() const;
  bool CeFileSave() const;
  bool CeFileSaveAs() const;
  bool CeClearDbase() const;
  // True when the name in the file dialog data has a ".dat" extension (see the file commands).
  bool CheckFileExt() const;

  // Help menu.
  void CmHelpContents();
  void CmHelpUsing();
  void CmHelpAbout();

  // The close query of the main window: every open list window first (points list, directories
  // A to F, summary), then the save question.
  bool CanClose();

  // The deferred start-up messages: shown once, from the event loop, after the start-up delay.
  void ProcessStartupMessages();
  bool StartupMessagesPending() const { return startupPending_; }

  // Context help: the keys and the commands reach these before anything else.
  bool FilterKey(int key, int modifiers, bool down);
  bool FilterCommand(int id);
  bool HelpMode() const { return helpMode_; }
  bool HelpOpened() const { return helpOpened_; }
  const std::string& HelpFile() const { return helpFile_; }

  ui::Frame* Frame() const { return frame_.get(); }
  BaseWindow* Client() const { return client_.get(); }
  ui::FileDialogData& FileData() { return fileData_; }

 private:
  void RegisterCommands();
  void SetupSpeedBar();
  void EnterHelpMode();
  void LeaveHelpMode();
  bool OpenHelp(ui::HelpCommand command, int contextId);
  // The message box; a cause, when there is one, goes on the status line with the text.
  void ShowFileError(const char* text, const std::string& cause = "");
  void SetFileCaption(const std::string& path);
  void ScheduleStartupMessages();
  // The save question before an Open: IDYES, IDNO, or IDCANCEL (Escape); IDNO when nothing changed.
  int AskSaveBeforeOpen();
  // The list windows the frame owns, in the order the close query asks them.
  std::vector<ui::Window*> ListWindows() const;

  std::unique_ptr<BaseWindow> client_;
  std::unique_ptr<MainFrame> frame_;
  ui::FileDialogData fileData_;
  std::string helpFile_;
  uint32_t startupDeadline_ = 0;
  bool startupPending_ = false;
  bool helpMode_ = false;
  bool f1Down_ = false;
  bool helpOpened_ = false;
  // Lets callbacks posted to the event loop notice that the application has gone.
  std::shared_ptr<Main*> self_;
};

}  // namespace kvr
