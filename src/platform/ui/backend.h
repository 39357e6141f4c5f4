// The interface a backend implements: peers that put dialogs and windows on a screen (or keep
// them in memory), and the services of services.h. One backend is installed at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/dialog.h"
#include "platform/ui/services.h"
#include "platform/ui/window.h"

namespace kvr::ui {

// The on-screen side of a Dialog. The dialog owns the control values; the peer shows them and
// reports user actions back through Dialog::User...().
class DialogPeer {
 public:
  virtual ~DialogPeer() = default;
  // Runs the modal loop until EndModal; returns its result.
  virtual int RunModal() = 0;
  virtual void EndModal(int result) = 0;
  virtual void ShowModeless() = 0;
  virtual void DestroyWindow() = 0;
  // A control's value changed in the model: update the widget.
  virtual void ControlChanged(int id) = 0;
  virtual void FocusChanged(int id) = 0;
  virtual void CaptionChanged() = 0;
  virtual void* NativeHandle() const = 0;
  // The selected text of an edit field was set by the program (SelectAll).
  virtual void SelectionChanged(int id) { (void)id; }
};

class WindowPeer {
 public:
  virtual ~WindowPeer() = default;
  virtual void Show() = 0;
  virtual void RunModal() = 0;  // returns once the window is destroyed
  virtual void DestroyWindow() = 0;
  virtual void Invalidate() = 0;
  virtual void CaptionChanged() = 0;
  virtual void MenuChanged() = 0;
  virtual void ScrollerChanged() = 0;
  virtual Size ClientSize() const = 0;
  virtual void* NativeHandle() const = 0;
  // The client area should become `client`; a backend without a screen keeps the size asked for.
  virtual void ResizeClient(Size client) { (void)client; }
  // Frames only: toolbar, hints, status text, help cursor changed.
  virtual void FrameChanged() {}
};

class Backend {
 public:
  virtual ~Backend() = default;

  virtual std::unique_ptr<DialogPeer> CreateDialogPeer(Dialog& dialog) = 0;
  virtual std::unique_ptr<WindowPeer> CreateWindowPeer(Window& window) = 0;

  virtual int MessageBox(Owner* owner, std::string_view text, std::string_view caption,
                         Buttons buttons, Icon icon, DefaultButton defaultButton) = 0;
  virtual bool FileDialog(Owner* owner, bool save, FileDialogData& data) = 0;

  virtual PrintResult Print(Owner* owner, Printout& printout, bool prompt) = 0;
  virtual bool PrinterSetup(Owner* owner) = 0;
  virtual bool PrintToPdf(Printout& printout, const std::string& path) = 0;
  virtual bool PrinterAvailable() = 0;

  virtual bool ShowHelp(Owner* owner, const std::string& file, HelpCommand command,
                        int contextId) = 0;

  // The screen the windows open on; a backend without one has a 1280 x 1024 desktop.
  virtual Size ScreenSize() { return {1280, 1024}; }

  // ui::ApplicationName() changed; a backend that shows it somewhere takes the new one.
  virtual void ApplicationNameChanged() {}

  virtual void Pump() = 0;
  virtual void PostDelayed(uint32_t ms, std::function<void()> fn) = 0;
  virtual int Run(Frame& frame) = 0;
  virtual void Quit(int code) = 0;
};

// The installed backend. Installing replaces the previous one (not owned).
Backend& GetBackend();
void SetBackend(Backend* backend);
// The installed backend, or nullptr when none is.
Backend* InstalledBackend();

}  // namespace kvr::ui
