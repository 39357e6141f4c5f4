// The in-memory user interface: no screen, every control a value in its Dialog, every drawing call
// recorded. Tests script it (dialog drivers, queued message-box and file-dialog answers) and read
// back what the program showed; the command-line tool uses it as a quiet backend.
//
// Typical test:
//
//   kvr::headless::TestUi ui;                       // installed until the end of the scope
//   ui.OnDialog("GENERAL", [](ui::Dialog& d) {      // runs when a "GENERAL" dialog is executed
//     d.UserSetText(416, "256");
//     d.UserClick(ui::IDOK);                        // validation fails: an error box appears
//     d.UserSetText(416, "25");
//     d.UserClick(ui::IDOK);                        // now the dialog ends
//   });
//   ui.QueueAnswer(ui::IDNO);                       // for the next Yes/No box
//   EXPECT_EQ(kvr::GeneralDialog(nullptr).Execute(), ui::IDOK);
//   EXPECT_EQ(ui.MessageBoxes().at(0).text, "...");
//   EXPECT_TRUE(ui.Errors().empty());               // no unhandled dialog, no unanswered question
//
// Dialog drivers. `OnDialog(name, fn)` registers a persistent driver for a template name: it runs
// at every Execute() of such a dialog until replaced or removed. `OnDialogOnce(name, fn)` queues a
// driver for one run; queued drivers of a name run first, in order, before the persistent one. A
// driver runs after SetupWindow, types, clicks and selects through Dialog::User...(), and should
// end the dialog (a button, UserClose, CloseWindow). Nested modal dialogs run their own drivers
// from inside. A dialog without a driver, or left open by its driver, is ended with IDCANCEL and
// reported in UnhandledDialogs() and Errors(). Modeless dialogs (Create) run a driver only if one
// is registered, and stay open until the program destroys them.
//
// Message boxes. Yes/No and OK/Cancel boxes take the next answer from the queue; an empty queue is
// an error (recorded) and answers IDNO or IDCANCEL. OK boxes answer IDOK and take an answer from
// the queue only when the next queued answer is IDOK, so queued answers for questions are never
// eaten by error boxes in between. A Yes/No box also takes IDCANCEL (Escape on screen). An answer
// that does not fit the box is an error and the box gives its negative answer. Every box is
// recorded with its answer.
//
// File dialogs take the next queued path (nullopt cancels); an empty queue is an error and cancels.
// The chosen path gets the default extension when it has none, as on screen.
//
// Windows keep their state in a HeadlessWindowPeer (shown, destroyed, repaint requests, client
// size); tests call EvKeyDown, Paint, Command ... on the Window itself. A frame creates its client
// window when it is shown (see ui::Frame for who deletes it). Window::ExecuteModal runs the next
// driver queued with OnModalWindow and then returns; without one the window is closed and the fact
// recorded as an error.
//
// Printing draws every page into a RecordingDC (a US Letter page, see recording_dc.h) and records
// it; the print dialog answers SetPrintDialogAnswer. PrintToPdf records the pages the same way and
// writes the file with the writer given to SetPdfWriter (a test that wants a real PDF passes the
// one of platform/pdf, which draws the printout a second time with the PDF's font metrics; this
// library links no cairo); it returns false when the file cannot be written or no writer is set.
//
// Time. PostDelayed callbacks fall due by platform::GetClock(): a test with a FakeClock advances it
// and calls Pump() (or RunDueCallbacks()). Run(frame) creates the frame if needed, runs the due
// callbacks and returns at once with the Quit code (0 unless Quit was called).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless/recording_dc.h"
#include "platform/ui/backend.h"

namespace kvr::headless {

class HeadlessBackend;

// A dialog executed or created.
struct DialogRecord {
  std::string name;     // template name
  std::string caption;  // the caption last shown
  bool modal = true;
  bool ended = false;
  int result = 0;  // valid once ended
};

class HeadlessDialogPeer final : public ui::DialogPeer {
 public:
  HeadlessDialogPeer(HeadlessBackend& backend, ui::Dialog& dialog, size_t record);
  ~HeadlessDialogPeer() override;
  int RunModal() override;
  void EndModal(int result) override;
  void ShowModeless() override;
  void DestroyWindow() override;
  void ControlChanged(int id) override { (void)id; }
  void FocusChanged(int id) override { (void)id; }
  void CaptionChanged() override;
  void* NativeHandle() const override { return const_cast<HeadlessDialogPeer*>(this); }

  ui::Dialog& GetDialog() const { return dialog_; }
  bool Shown() const { return shown_; }
  bool Destroyed() const { return destroyed_; }

 private:
  friend class HeadlessBackend;
  DialogRecord* Record() const;
  HeadlessBackend* backend_;  // nullptr once the backend is gone
  ui::Dialog& dialog_;
  size_t record_;
  bool shown_ = false;
  bool destroyed_ = false;
};

class HeadlessWindowPeer : public ui::WindowPeer {
 public:
  HeadlessWindowPeer(HeadlessBackend& backend, ui::Window& window);
  ~HeadlessWindowPeer() override;
  void Show() override;
  void RunModal() override;
  void DestroyWindow() override;
  void Invalidate() override { ++invalidations_; }
  void CaptionChanged() override {}
  void MenuChanged() override {}
  void ScrollerChanged() override {}
  ui::Size ClientSize() const override { return clientSize_; }
  void* NativeHandle() const override { return const_cast<HeadlessWindowPeer*>(this); }

  ui::Window& GetWindow() const { return window_; }
  friend class HeadlessBackend;
  bool Shown() const { return shown_; }
  bool Destroyed() const { return destroyed_; }
  bool Modal() const { return modal_; }
  // Repaint requests since the window was created (or since ResetInvalidations).
  int Invalidations() const { return invalidations_; }
  void ResetInvalidations() { invalidations_ = 0; }
  // Resizes the client area and tells the window (EvSize).
  void SetClientSize(ui::Size size);
  // Paints the window into a fresh recording DC of its client size.
  RecordingDC PaintNow();

 protected:
  HeadlessBackend* backend_;  // nullptr once the backend is gone
  ui::Window& window_;
  ui::Size clientSize_;
  int invalidations_ = 0;
  bool shown_ = false;
  bool destroyed_ = false;
  bool modal_ = false;
};

class HeadlessFramePeer final : public HeadlessWindowPeer {
 public:
  HeadlessFramePeer(HeadlessBackend& backend, ui::Frame& frame);
  // Creates the frame's client the first time (the Frame destroys it).
  void Show() override;
  void FrameChanged() override { ++frameChanges_; }
  int FrameChanges() const { return frameChanges_; }

 private:
  ui::Frame& frame_;  // used only while the frame is shown
  int frameChanges_ = 0;
};

// The headless peer of a window or dialog, or nullptr when it has none (or another backend's).
HeadlessWindowPeer* PeerOf(const ui::Window& window);
HeadlessDialogPeer* PeerOf(const ui::Dialog& dialog);

class HeadlessBackend : public ui::Backend {
 public:
  HeadlessBackend();
  ~HeadlessBackend() override;
  HeadlessBackend(const HeadlessBackend&) = delete;
  HeadlessBackend& operator=(const HeadlessBackend&) = delete;

  // ---- Dialogs
  using Driver = std::function<void(ui::Dialog&)>;
  void OnDialog(const std::string& templateName, Driver driver);
  void OnDialogOnce(const std::string& templateName, Driver driver);
  // Removes the persistent and queued drivers of a name (all names when empty).
  void RemoveDrivers(const std::string& templateName = {});

  using DialogRecord = headless::DialogRecord;
  // Every dialog executed or created, in order of creation.
  const std::vector<DialogRecord>& Dialogs() const { return dialogs_; }
  std::vector<std::string> DialogNames() const;
  // The newest open dialog (modal or modeless, created and not ended) of that template, or nullptr.
  ui::Dialog* FindDialog(std::string_view templateName) const;
  // Template names of the dialogs that had no driver or were left open by it, in order.
  const std::vector<std::string>& UnhandledDialogs() const { return unhandled_; }

  // ---- Message boxes
  struct MessageBoxRecord {
    std::string text;
    std::string caption;
    ui::Buttons buttons = ui::Buttons::Ok;
    ui::Icon icon = ui::Icon::None;
    ui::DefaultButton defaultButton = ui::DefaultButton::First;  // what Enter would press
    ui::Owner* owner = nullptr;  // as passed; may dangle once the owner is gone
    int answer = 0;
  };
  void QueueAnswer(int answer);
  size_t PendingAnswers() const { return answers_.size(); }
  // Called whenever a box appears, after it is recorded with its answer and before it returns.
  // The owner is still open then (a dialog's FocusId() tells which field an error is about).
  void OnMessageBox(std::function<void(const MessageBoxRecord&)> callback);
  const std::vector<MessageBoxRecord>& MessageBoxes() const { return boxes_; }
  // Texts of all boxes, in order (handy for EXPECT_THAT(..., ElementsAre(...))).
  std::vector<std::string> MessageTexts() const;

  // ---- File dialogs
  struct FileDialogRecord {
    bool save = false;
    std::string initialName;
    std::string filter;
    std::string defaultExt;
    bool overwritePrompt = false;
    std::string title;
    std::optional<std::string> answer;  // the path returned, or nullopt for cancel
  };
  void QueueFile(std::optional<std::string> path);
  size_t PendingFiles() const { return files_.size(); }
  const std::vector<FileDialogRecord>& FileDialogs() const { return fileDialogs_; }

  // ---- Printing (pages are drawn into RecordingDCs of RecordingDC::kPageSize at 96 dpi)
  struct PrintRecord {
    std::string title;
    bool toPdf = false;
    bool prompted = false;
    std::string path;  // PDF file name
    std::vector<RecordingDC> pages;
    ui::PrintResult result = ui::PrintResult::Printed;
  };
  // Answer of the print dialog (true: print) and the printer set-up dialog (true: OK).
  void SetPrintDialogAnswer(bool print) { printAnswer_ = print; }
  void SetPrinterSetupAnswer(bool ok) { setupAnswer_ = ok; }
  // Whether a printer is installed (true unless a test says otherwise).
  void SetPrinterAvailable(bool available) { printerAvailable_ = available; }
  // How PrintToPdf writes its file (see above).
  using PdfWriter = std::function<bool(ui::Printout&, const std::string& path)>;
  void SetPdfWriter(PdfWriter writer) { pdfWriter_ = std::move(writer); }
  const std::vector<PrintRecord>& Prints() const { return prints_; }
  int PrinterSetupCalls() const { return setupCalls_; }

  // ---- Help
  struct HelpRecord {
    std::string file;
    ui::HelpCommand command = ui::HelpCommand::Contents;
    int contextId = 0;
    bool found = true;  // false: a context id without a topic
  };
  const std::vector<HelpRecord>& HelpCalls() const { return helpCalls_; }

  // ---- Windows
  // Client size of new windows without an initial size (640 x 480 unless changed).
  void SetDefaultClientSize(ui::Size size) { defaultSize_ = size; }
  ui::Size DefaultClientSize() const { return defaultSize_; }
  // Open windows (created, not destroyed), oldest first; frames included.
  std::vector<ui::Window*> OpenWindows() const;
  // The newest open window whose caption is `caption`, or nullptr.
  ui::Window* FindWindow(std::string_view caption) const;
  // A driver for the next Window::ExecuteModal (queued, one run each). It may close the window;
  // the window is destroyed after it returns in any case.
  void OnModalWindow(std::function<void(ui::Window&)> driver);

  // ---- Event loop
  // Runs the PostDelayed callbacks that are due now, earliest first; returns how many ran.
  // Callbacks posted while they run wait for the next call.
  size_t RunDueCallbacks();
  size_t PendingCallbacks() const { return callbacks_.size(); }
  // Called at every Pump() (after the due callbacks): lets a test act while a long operation runs.
  void SetPumpHook(std::function<void()> hook) { pumpHook_ = std::move(hook); }
  int PumpCount() const { return pumps_; }
  bool QuitRequested() const { return quitRequested_; }
  int QuitCode() const { return quitCode_; }

  // ---- Problems with the script: unhandled dialogs, unanswered questions, unexpected answers.
  const std::vector<std::string>& Errors() const { return errors_; }
  // Forgets everything recorded (dialogs, boxes, file dialogs, prints, help, errors); keeps the
  // drivers and queued answers.
  void ClearRecords();

  // ---- ui::Backend
  std::unique_ptr<ui::DialogPeer> CreateDialogPeer(ui::Dialog& dialog) override;
  std::unique_ptr<ui::WindowPeer> CreateWindowPeer(ui::Window& window) override;
  int MessageBox(ui::Owner* owner, std::string_view text, std::string_view caption,
                 ui::Buttons buttons, ui::Icon icon, ui::DefaultButton defaultButton) override;
  bool FileDialog(ui::Owner* owner, bool save, ui::FileDialogData& data) override;
  ui::PrintResult Print(ui::Owner* owner, ui::Printout& printout, bool prompt) override;
  bool PrinterSetup(ui::Owner* owner) override;
  bool PrintToPdf(ui::Printout& printout, const std::string& path) override;
  bool PrinterAvailable() override { return printerAvailable_; }
  bool ShowHelp(ui::Owner* owner, const std::string& file, ui::HelpCommand command,
                int contextId) override;
  void Pump() override;
  void PostDelayed(uint32_t ms, std::function<void()> fn) override;
  int Run(ui::Frame& frame) override;
  void Quit(int code) override;

 private:
  friend class HeadlessDialogPeer;
  friend class HeadlessWindowPeer;
  friend class HeadlessFramePeer;

  void Error(std::string text) { errors_.push_back(std::move(text)); }
  Driver TakeDriver(const std::string& name, bool* found);
  PrintRecord RenderPages(ui::Printout& printout);

  std::map<std::string, Driver> drivers_;
  std::map<std::string, std::deque<Driver>> onceDrivers_;
  std::vector<DialogRecord> dialogs_;
  size_t recordBase_ = 0;  // records cleared so far; peers keep absolute record numbers
  std::vector<HeadlessDialogPeer*> liveDialogs_;
  std::vector<std::string> unhandled_;

  std::deque<int> answers_;
  std::function<void(const MessageBoxRecord&)> boxCallback_;
  std::vector<MessageBoxRecord> boxes_;

  std::deque<std::optional<std::string>> files_;
  std::vector<FileDialogRecord> fileDialogs_;

  bool printAnswer_ = true;
  bool setupAnswer_ = true;
  int setupCalls_ = 0;
  std::vector<PrintRecord> prints_;
  std::vector<HelpRecord> helpCalls_;

  bool printerAvailable_ = true;
  ui::Size defaultSize_ = RecordingDC::kWindowSize;
  std::vector<HeadlessWindowPeer*> liveWindows_;
  std::deque<std::function<void(ui::Window&)>> modalWindowDrivers_;

  struct Pending {
    uint32_t due;
    uint64_t seq;
    std::function<void()> fn;
  };
  std::vector<Pending> callbacks_;
  uint64_t nextSeq_ = 0;
  std::function<void()> pumpHook_;
  PdfWriter pdfWriter_;
  int pumps_ = 0;
  bool quitRequested_ = false;
  int quitCode_ = 0;

  std::vector<std::string> errors_;
};

// A fresh headless backend, installed for the lifetime of this object; the previous backend
// (if any) is installed again on destruction.
class TestUi : public HeadlessBackend {
 public:
  TestUi();
  ~TestUi() override;

 private:
  ui::Backend* previous_;
};

}  // namespace kvr::headless
