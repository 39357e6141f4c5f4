// The main frame's client window: loads the start-up files and runs the editors.
#pragma once

#include "database/dat_file.h"
#include "platform/ui/window.h"

namespace kvr {

class Main;

class BaseWindow : public ui::Window {
 public:
  static constexpr const char* kConfigFile = kConfigFileName;
  static constexpr const char* kDatabaseFile = "KVR.dat";

  explicit BaseWindow(Main& app);

  // Clears StartupFailures and loads the files (InitFile). Runs once.
  void SetupWindow() override;
  bool IsSetUp() const { return setUp_; }
  // Reads or creates "KVR.cfg" and "KVR.dat" in the current folder.
  void InitFile();

  // A short overview of the database in memory: file, site, PLC type, what is switched on.
  void Paint(ui::DC& dc) override;

  void cmExit();
  void CmSummary();
  void CmGeneral();
  void CmGroup(int index);  // 0..7
  void CmPoints();
  void CmDir(int index);  // 0..5
  void CmCopyDir();
  void CmProgram();

 private:
  void RegisterCommands();
  void InitConfigFile();
  void InitDatabaseFile();
  ui::Owner* Owner() const;

  Main& app_;
  bool setUp_ = false;
};

}  // namespace kvr
