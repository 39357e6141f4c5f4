// Services of the windowing system that are not windows: message boxes, common file dialogs,
// printing, the help viewer, the event loop and deferred calls. Each forwards to the backend.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/dc.h"
#include "platform/ui/types.h"

namespace kvr::ui {

class Owner;
class Frame;

// A modal message box; returns IDOK, IDCANCEL, IDYES or IDNO. The caption may be empty. Escape
// (or the close box) on a Yes/No box returns IDCANCEL: the caller backs out of what it was doing
// (an exit or an editor's close stays cancelled), and a caller that only tests for IDYES treats
// it as No.
int MessageBox(Owner* owner, std::string_view text, std::string_view caption,
               Buttons buttons = Buttons::Ok, Icon icon = Icon::None,
               DefaultButton defaultButton = DefaultButton::First);

// Data shared by the common open and save dialogs.
struct FileDialogData {
  std::string fileName;                              // in: initial name; out: chosen path
  std::string filter = "Data files (*.dat)|*.dat|";  // pairs of description|pattern|
  std::string defaultExt = "dat";                    // appended when the name has no extension
  bool overwritePrompt = true;                       // save: ask before replacing a file
  bool hideReadOnly = true;
  std::string title;  // empty: the backend's own title
};

// Return false when the user cancels.
bool OpenFileDialog(Owner* owner, FileDialogData& data);
bool SaveFileDialog(Owner* owner, FileDialogData& data);
// `path` with ".ext" appended when its file name has no extension (and `ext` is not empty);
// what both backends do with a name chosen in a file dialog.
std::string AppendDefaultExtension(std::string_view path, std::string_view ext);

// Something to print, one page at a time, drawn through a DC.
class Printout {
 public:
  virtual ~Printout() = default;
  virtual std::string Title() const = 0;
  // Called once before the first page with a DC of the target device.
  virtual void BeginPrinting(DC& dc) { (void)dc; }
  // Number of pages, known after BeginPrinting.
  virtual int PageCount() const = 0;
  // Draws page `page` (1-based) on `dc`.
  virtual void PrintPage(DC& dc, int page) = 0;
};

enum class PrintResult { Printed, Cancelled, Failed };

// The print dialog (when `prompt`), then the pages to the chosen printer.
PrintResult Print(Owner* owner, Printout& printout, bool prompt = true);
// The printer set-up dialog; false when cancelled.
bool PrinterSetup(Owner* owner);
// Renders every page into a PDF file without asking; false on failure.
bool PrintToPdf(Printout& printout, const std::string& path);
// Whether any printer is installed; without one, printing is offered as a PDF file instead.
bool PrinterAvailable();

// Help viewer. Topics are keyed by command id; 0 is the contents page.
struct HelpTopic {
  int id = 0;
  std::string title;
  std::string body;  // plain text; blank lines separate paragraphs
};
enum class HelpCommand { Context = 1, Contents = 3, HelpOnHelp = 4 };
void SetHelpTopics(std::vector<HelpTopic> topics);
const std::vector<HelpTopic>& HelpTopics();
// Opens the help viewer; returns false when there is no such topic. HelpOnHelp shows the topic
// `contextId` when there is one, else the viewer's own page on itself.
bool ShowHelp(Owner* owner, const std::string& file, HelpCommand command, int contextId = 0);

// The size of the screen the windows open on, in device pixels.
Size ScreenSize();

// The program's name: the title of a window that has no caption of its own.
void SetApplicationName(std::string name);
const std::string& ApplicationName();

// Processes pending user-interface events (repaints, clicks on a progress window) and returns.
// Long operations call it at least every 50 ms.
void Pump();
// Runs `fn` once, at least `ms` milliseconds from now, from the event loop.
void PostDelayed(uint32_t ms, std::function<void()> fn);
// Shows the main frame and runs the event loop until it closes; returns the exit code.
int Run(Frame& frame);
// Ends the event loop.
void Quit(int code = 0);

}  // namespace kvr::ui
