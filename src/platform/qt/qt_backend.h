// The Qt user interface: real widgets for dialogs, windows and the main frame, QMessageBox,
// QFileDialog, QPrinter and a help viewer. This header includes no Qt header.
//
// The desktop program installs it first thing in main():
//
//   int main(int argc, char** argv) {
//     kvr::qtui::QtBackend backend(argc, argv);  // creates the QApplication, installs itself
//     ... build the main frame ...
//     return kvr::ui::Run(frame);                // shows the frame, runs the event loop
//   }
//
// A program or test that has its own QApplication uses the default constructor instead. The
// backend is installed (ui::SetBackend) for its lifetime and the previous one restored after.
//
// Keys: every key press and release in the application goes first to the Frame's key filter
// (Frame::FilterKey) of the frame on screen; auto-repeated keys are not passed. Menu commands and
// tool buttons run Frame::Command; enablers are asked when a menu opens and five times a second
// for the toolbar. Deferred calls (PostDelayed) run from the event loop on Qt timers. Escape and
// the close box of a dialog without a close box do nothing.
#pragma once

#include <memory>

#include "platform/ui/backend.h"

namespace kvr::qtui {

class QtBackend : public ui::Backend {
 public:
  QtBackend();
  QtBackend(int& argc, char** argv);
  ~QtBackend() override;
  QtBackend(const QtBackend&) = delete;
  QtBackend& operator=(const QtBackend&) = delete;

  // The frame whose key filter sees every key (the last frame created that is still there).
  ui::Frame* ActiveFrame() const;
  // The help viewer window (a QWidget*), or nullptr before help was first shown.
  void* HelpWindow() const;

  std::unique_ptr<ui::DialogPeer> CreateDialogPeer(ui::Dialog& dialog) override;
  std::unique_ptr<ui::WindowPeer> CreateWindowPeer(ui::Window& window) override;
  int MessageBox(ui::Owner* owner, std::string_view text, std::string_view caption,
                 ui::Buttons buttons, ui::Icon icon, ui::DefaultButton defaultButton) override;
  bool FileDialog(ui::Owner* owner, bool save, ui::FileDialogData& data) override;
  ui::PrintResult Print(ui::Owner* owner, ui::Printout& printout, bool prompt) override;
  bool PrinterSetup(ui::Owner* owner) override;
  bool PrintToPdf(ui::Printout& printout, const std::string& path) override;
  bool PrinterAvailable() override;
  bool ShowHelp(ui::Owner* owner, const std::string& file, ui::HelpCommand command,
                int contextId) override;
  void ApplicationNameChanged() override;
  ui::Size ScreenSize() override;
  void Pump() override;
  void PostDelayed(uint32_t ms, std::function<void()> fn) override;
  int Run(ui::Frame& frame) override;
  void Quit(int code) override;

  // Used by the frame and window peers.
  void FrameCreated(ui::Frame* frame);
  void FrameGone(ui::Frame* frame);
  void EmbedNextWindow(ui::Window* client);

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

}  // namespace kvr::qtui
