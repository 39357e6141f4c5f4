/*
 * Holds process-wide state (the backend pointer, help topics and the application name) and
 * forwards each service call to the installed backend. Every forwarding call made before
 * SetBackend aborts through GetBackend. SetApplicationName is the only call that works without a
 * backend.
 */
#include "platform/ui/services.h"

#include <cstdio>
#include <cstdlib>

#include "platform/ui/backend.h"

namespace kvr::ui {

namespace {
// Not owned: the caller must keep the backend alive while it is installed, and SetBackend(nullptr)
// uninstalls it.
Backend* installed = nullptr;
std::vector<HelpTopic>& Topics() {
  static std::vector<HelpTopic> topics;
  return topics;
}
}  // namespace

Backend& GetBackend() {
  if (!installed) {
    // No backend is a programming error of the front end, not something a user can cause.
    std::fputs("kvr: no user-interface backend installed\n", stderr);
    std::abort();
  }
  return *installed;
}

void SetBackend(Backend* backend) {
  installed = backend;
}
Backend* InstalledBackend() {
  return installed;
}

std::string AppendDefaultExtension(std::string_view path, std::string_view ext) {
  std::string out(path);
  size_t slash = out.find_last_of('/');
  size_t base = slash == std::string::npos ? 0 : slash + 1;
  // Only the part after the last '/' is checked. Example: "/home/a.b/report" with "dat" becomes
  // "/home/a.b/report.dat", because the dot in a directory name does not count. A path ending in
  // '/', or an empty ext, is returned unchanged.
  if (!ext.empty() && base < out.size() && out.find('.', base) == std::string::npos) {
    out += '.';
    out += ext;
  }
  return out;
}

int MessageBox(Owner* owner, std::string_view text, std::string_view caption, Buttons buttons,
               Icon icon, DefaultButton defaultButton) {
  return GetBackend().MessageBox(owner, text, caption, buttons, icon, defaultButton);
}

bool OpenFileDialog(Owner* owner, FileDialogData& data) {
  return GetBackend().FileDialog(owner, false, data);
}

bool SaveFileDialog(Owner* owner, FileDialogData& data) {
  return GetBackend().FileDialog(owner, true, data);
}

PrintResult Print(Owner* owner, Printout& printout, bool prompt) {
  return GetBackend().Print(owner, printout, prompt);
}

bool PrinterSetup(Owner* owner) {
  return GetBackend().PrinterSetup(owner);
}

bool PrintToPdf(Printout& printout, const std::string& path) {
  return GetBackend().PrintToPdf(printout, path);
}

bool PrinterAvailable() {
  return GetBackend().PrinterAvailable();
}

void SetHelpTopics(std::vector<HelpTopic> topics) {
  Topics() = std::move(topics);
}
const std::vector<HelpTopic>& HelpTopics() {
  return Topics();
}

bool ShowHelp(Owner* owner, const std::string& file, HelpCommand command, int contextId) {
  return GetBackend().ShowHelp(owner, file, command, contextId);
}

namespace {
std::string& AppName() {
  static std::string name;
  return name;
}
}  // namespace

void SetApplicationName(std::string name) {
  AppName() = std::move(name);
  // The name may be set before any backend is installed; a backend present at the time is told
  // about the change.
  if (Backend* backend = InstalledBackend()) backend->ApplicationNameChanged();
}
const std::string& ApplicationName() {
  return AppName();
}

Size ScreenSize() {
  return GetBackend().ScreenSize();
}

void Pump() {
  GetBackend().Pump();
}
void PostDelayed(uint32_t ms, std::function<void()> fn) {
  GetBackend().PostDelayed(ms, std::move(fn));
}
int Run(Frame& frame) {
  return GetBackend().Run(frame);
}
void Quit(int code) {
  GetBackend().Quit(code);
}

}  // namespace kvr::ui
