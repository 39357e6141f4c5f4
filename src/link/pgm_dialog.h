// The "PROGRAMMING" dialog: the operator's window on the unit. It owns the serial port while it is
// open, runs the link operations from its buttons and shows their progress in modeless progress
// windows; it signs off from the unit when it closes.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "link/database_store.h"
#include "link/link_engine.h"
#include "platform/ui/dialog.h"

namespace kvr {

namespace platform {
class SerialPort;
class Clock;
}  // namespace platform

// "DATA TRANSFER PROGRESS": Activity and Status lines and a gauge 0-100.
class ComDialog : public ui::Dialog {
 public:
  explicit ComDialog(ui::Owner* parent);
  void SetupWindow() override;
  // The gauge at `percent` and "N% complete." on the Status line.
  void ShowPercent(int percent);
};

// "VOICE OPERATIONS": Activity and Status lines.
class VoiceComDialog : public ui::Dialog {
 public:
  explicit VoiceComDialog(ui::Owner* parent);
};

// What every window that runs a link operation shows alike.
// The COM port index KVR.cfg holds (0 is COM 1); one outside 0-7, from an old or damaged file,
// names no port and means COM 1.
int ConfiguredComPort();
// A question of the link as a Yes/No box owned by `owner`; the box's answer (IDCANCEL when it was
// backed out of with Escape).
int AskLinkQuestion(ui::Owner* owner, const std::string& text);
// A message of the link as an OK box owned by `owner`.
void ShowLinkMessage(ui::Owner* owner, const std::string& text, const std::string& caption,
                     link::MessageIcon icon);

class PgmDialog : public ui::Dialog, private link::LinkUi {
 public:
  explicit PgmDialog(ui::Owner* parent);
  // Tests give a port and a clock of their own; nullptr takes the real ones.
  PgmDialog(ui::Owner* parent, platform::SerialPort* port, platform::Clock* clock);
  ~PgmDialog() override;

  void SetupWindow() override;

  void CmSendData();
  void CmReceiveData();
  // The Voices group.
  void CmRecord();
  void CmClear();
  void CmSendVoice();
  void CmReceiveVoice();
  void CmComPort();
  void SavePort();

  // While an operation runs the dialog takes no other input. Both sign off from the unit before
  // the dialog's modal loop ends.
  void CmOk() override;
  void CmCancel() override;

  link::LinkEngine& Engine() { return engine_; }
  ComDialog* progress() const { return progress_.get(); }
  VoiceComDialog* voiceProgress() const { return voiceProgress_.get(); }

 private:
  void ShowPortDevice();
  void RunOperation(const std::function<void()>& operation);
  void SignOffAndEnd(const std::function<void()>& end);

  // link::LinkUi
  void OpenProgress(link::ProgressKind kind) override;
  void CloseProgress() override;
  void SetActivity(const std::string& text) override;
  void SetStatus(const std::string& text) override;
  void ShowPercent(int percent) override;
  void SetStatusLine(const std::string& text) override;
  void FocusProgress() override;
  bool AskQuestion(const std::string& text) override;
  std::optional<bool> AskOrBackOut(const std::string& text) override;
  void ShowMessage(const std::string& text, const std::string& caption,
                   link::MessageIcon icon) override;
  void ShowFileError(const std::string& text, bool owned) override;
  bool ChooseVoiceFile(bool save, std::string& path) override;
  void ShowSummary() override;
  void CloseDialog() override;
  void Pump() override;

  ui::Dialog* ProgressWindow() const;

  std::unique_ptr<platform::SerialPort> ownPort_;
  platform::SerialPort& port_;
  link::DatabaseStore store_;
  link::LinkEngine engine_;
  std::unique_ptr<ComDialog> progress_;
  std::unique_ptr<VoiceComDialog> voiceProgress_;
  bool busy_ = false;
  bool closeAfter_ = false;
};

// Runs the programming dialog modally (the main window's Program command).
void RunProgramDialog(ui::Owner* parent);

// Shows the summary with its warnings modally, owned by the programming dialog, when the operator
// asks for it before a write. The summary window installs it; without one nothing is shown.
using SummaryHook = std::function<void(ui::Owner* parent)>;
void SetSummaryHook(SummaryHook hook);

}  // namespace kvr
