// What the link engine shows and asks while it runs an operation. The programming dialog
// implements it with its progress windows; the command-line tool prints to the console.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace kvr::link {

// Which progress window an operation opens.
enum class ProgressKind {
  Data,   // "DATA TRANSFER PROGRESS": Activity, Status and a 0-100 gauge
  Voice,  // "VOICE OPERATIONS": Activity and Status only
};

enum class MessageIcon { None, Exclamation };

class LinkUi {
 public:
  virtual ~LinkUi() = default;

  virtual void OpenProgress(ProgressKind kind) = 0;
  virtual void CloseProgress() = 0;
  virtual void SetActivity(const std::string& text) = 0;  // progress window, static 351
  virtual void SetStatus(const std::string& text) = 0;    // progress window, static 352
  // Gauge value 0-100; the Status line shows the same value followed by "% complete.".
  virtual void ShowPercent(int percent) = 0;
  virtual void SetStatusLine(const std::string& text) = 0;  // the programming dialog's own line
  virtual void FocusProgress() {}

  // Yes/No message box with the caption "Question" and a question icon; true for Yes.
  virtual bool AskQuestion(const std::string& text) = 0;
  // The same question where backing out (Escape, the close box) means "do not go on": true for
  // Yes, false for No, nothing when the operator backed out. Front ends that cannot back out
  // answer as AskQuestion does.
  virtual std::optional<bool> AskOrBackOut(const std::string& text) { return AskQuestion(text); }
  // Modal message box with an OK button.
  virtual void ShowMessage(const std::string& text, const std::string& caption,
                           MessageIcon icon) = 0;
  // A "File Error" message box with an exclamation icon; `owned` by the programming dialog, or
  // without an owner.
  virtual void ShowFileError(const std::string& text, bool owned) {
    (void)owned;
    ShowMessage(text, "File Error", MessageIcon::Exclamation);
  }
  // The file dialogs of the voice transfers: the .msg file to send (open) or the path to keep a
  // read under (save). `path` holds the suggested name and returns the choice; false: cancelled.
  virtual bool ChooseVoiceFile(bool save, std::string& path) {
    (void)save;
    (void)path;
    return false;
  }
  // Shows the summary with its warnings, modally (before a database write).
  virtual void ShowSummary() {}
  // The operator chose not to program after viewing the summary: close the programming dialog.
  virtual void CloseDialog() {}

  // Lets the user interface process pending events; called at least every 50 ms while the
  // engine waits.
  virtual void Pump() = 0;
  // True when the user asked to stop the running operation (the command-line tool's Ctrl-C).
  virtual bool CancelRequested() { return false; }
};

// Sees every frame sent and every reply collected (the command-line tool's --trace).
class LinkTrace {
 public:
  virtual ~LinkTrace() = default;
  virtual void Frame(bool sent, const uint8_t* data, std::size_t n, bool highSpeed) = 0;
};

}  // namespace kvr::link
