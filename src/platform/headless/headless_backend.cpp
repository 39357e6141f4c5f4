/*
 * Implements the in-memory user interface backend: the backend creates a peer for each dialog and
 * window, and the peers report back into the backend's records and live lists. Each dialog peer
 * holds the absolute number of its DialogRecord, and recordBase_ counts the records already
 * cleared, so a peer whose record was cleared finds none and stops updating it. Peers add
 * themselves to the live lists when constructed and remove themselves when destroyed; a dying
 * backend sets each live peer's backend_ to nullptr. Dialogs, modal windows, message boxes and
 * file dialogs take their scripted answers from queues in the order given, and a missing or
 * unfitting answer goes into errors_ with a negative answer used instead.
 */
#include "platform/headless/headless_backend.h"

#include <algorithm>

#include "platform/clock.h"

namespace kvr::headless {

using ui::IDCANCEL;
using ui::IDNO;
using ui::IDOK;
using ui::IDYES;

namespace {
// Names the button set for error texts; "?" is returned only for a value outside the three cases.
const char* ButtonsName(ui::Buttons b) {
  switch (b) {
    case ui::Buttons::Ok:
      return "OK";
    case ui::Buttons::OkCancel:
      return "OK/Cancel";
    case ui::Buttons::YesNo:
      return "Yes/No";
  }
  return "?";
}

// Removes every occurrence of p from v with the erase-remove idiom; a pointer not in v leaves it
// unchanged.
template <typename T>
void Erase(std::vector<T*>& v, T* p) {
  v.erase(std::remove(v.begin(), v.end(), p), v.end());
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Dialog peer

HeadlessDialogPeer::HeadlessDialogPeer(HeadlessBackend& backend, ui::Dialog& dialog, size_t record)
    : backend_(&backend), dialog_(dialog), record_(record) {
  // Registered so that FindDialog can search it and the backend's destructor can detach it.
  backend.liveDialogs_.push_back(this);
}

HeadlessDialogPeer::~HeadlessDialogPeer() {
  // Skipped when the backend is already gone, since its list no longer exists.
  if (backend_) Erase(backend_->liveDialogs_, this);
}

// Maps the absolute record number onto dialogs_. Example: with recordBase_ 3 after three records
// were cleared, record 5 is dialogs_[2]; record 2 was cleared and gives nullptr, as does any
// number past the end.
DialogRecord* HeadlessDialogPeer::Record() const {
  if (!backend_ || record_ < backend_->recordBase_) return nullptr;
  size_t i = record_ - backend_->recordBase_;
  return i < backend_->dialogs_.size() ? &backend_->dialogs_[i] : nullptr;
}

void HeadlessDialogPeer::CaptionChanged() {
  if (auto* r = Record()) r->caption = dialog_.Caption();
}

// Marks the dialog shown and runs its driver, which ends it through the Dialog's user calls;
// without a backend the dialog is cancelled at once.
int HeadlessDialogPeer::RunModal() {
  shown_ = true;
  CaptionChanged();
  if (!backend_) {
    dialog_.Destroy(IDCANCEL);
    return dialog_.Result();
  }
  const std::string name = dialog_.Template().name;
  bool found = false;
  // found is true only for a callable driver; an empty function queued with OnDialogOnce is used
  // up but counts as no driver.
  HeadlessBackend::Driver driver = backend_->TakeDriver(name, &found);
  if (found) driver(dialog_);
  // Checked after the driver returns; a nested modal dialog runs inside driver(dialog_) and
  // settles before its parent is checked.
  if (!dialog_.Ended()) {
    // Never hang: a dialog nobody answers is cancelled, and the test hears of it.
    if (backend_) {
      backend_->unhandled_.push_back(name);
      backend_->Error(found ? "dialog \"" + name + "\" was left open by its driver"
                            : "no driver for dialog \"" + name + "\"");
    }
    dialog_.Destroy(IDCANCEL);
  }
  return dialog_.Result();
}

// Ending a modal dialog also marks it destroyed; its record, if still kept, gets ended and the
// result.
void HeadlessDialogPeer::EndModal(int result) {
  shown_ = false;
  destroyed_ = true;
  if (auto* r = Record()) {
    r->ended = true;
    r->result = result;
  }
}

// A modeless dialog runs a driver only when one is found, and is not cancelled when the driver
// leaves it open.
void HeadlessDialogPeer::ShowModeless() {
  shown_ = true;
  CaptionChanged();
  if (!backend_) return;
  bool found = false;
  HeadlessBackend::Driver driver = backend_->TakeDriver(dialog_.Template().name, &found);
  if (found) driver(dialog_);
}

void HeadlessDialogPeer::DestroyWindow() {
  shown_ = false;
  destroyed_ = true;
  if (auto* r = Record()) {
    r->ended = true;
    // The result comes from the Dialog itself, since DestroyWindow is given none.
    r->result = dialog_.Result();
  }
}

// ---------------------------------------------------------------------------------------------
// Window peers

HeadlessWindowPeer::HeadlessWindowPeer(HeadlessBackend& backend, ui::Window& window)
    : backend_(&backend), window_(window) {
  // A zero or negative dimension makes the window take the backend's default size whole; for
  // example 0 x 300 becomes 640 x 480 with the default unchanged.
  ui::Size initial = window.InitialSize();
  clientSize_ = (initial.cx > 0 && initial.cy > 0) ? initial : backend.defaultSize_;
  backend.liveWindows_.push_back(this);
}

HeadlessWindowPeer::~HeadlessWindowPeer() {
  if (backend_) Erase(backend_->liveWindows_, this);
}

void HeadlessWindowPeer::Show() {
  shown_ = true;
}

void HeadlessWindowPeer::RunModal() {
  shown_ = true;
  modal_ = true;
  if (!backend_) return;
  // Without a queued driver the error is recorded and the call returns, leaving the window to its
  // caller.
  if (backend_->modalWindowDrivers_.empty()) {
    backend_->Error("no driver for modal window \"" + window_.Caption() + "\"");
    return;
  }
  // Taken off the queue before it runs, so a modal window opened by this driver gets the next
  // queued driver.
  auto driver = std::move(backend_->modalWindowDrivers_.front());
  backend_->modalWindowDrivers_.pop_front();
  if (driver) driver(window_);
}

void HeadlessWindowPeer::DestroyWindow() {
  shown_ = false;
  destroyed_ = true;
}

// The stored size changes first so that EvSize sees the new ClientSize().
void HeadlessWindowPeer::SetClientSize(ui::Size size) {
  clientSize_ = size;
  window_.EvSize(size);
}

RecordingDC HeadlessWindowPeer::PaintNow() {
  RecordingDC dc(clientSize_);
  window_.Paint(dc);
  return dc;
}

HeadlessFramePeer::HeadlessFramePeer(HeadlessBackend& backend, ui::Frame& frame)
    : HeadlessWindowPeer(backend, frame), frame_(frame) {}

void HeadlessFramePeer::Show() {
  HeadlessWindowPeer::Show();
  // Only an existing client that is not yet created is created, so showing the frame again does
  // not recreate it.
  ui::Window* client = frame_.Client();
  if (client && !client->IsCreated()) client->Create();
}

// dynamic_cast gives nullptr for a missing peer or a peer of another backend.
HeadlessWindowPeer* PeerOf(const ui::Window& window) {
  return dynamic_cast<HeadlessWindowPeer*>(window.Peer());
}

HeadlessDialogPeer* PeerOf(const ui::Dialog& dialog) {
  return dynamic_cast<HeadlessDialogPeer*>(dialog.Peer());
}

// ---------------------------------------------------------------------------------------------
// Backend

HeadlessBackend::HeadlessBackend() = default;

HeadlessBackend::~HeadlessBackend() {
  // Peers that outlive the backend must not reach back into it.
  for (auto* p : liveDialogs_) p->backend_ = nullptr;
  for (auto* p : liveWindows_) p->backend_ = nullptr;
  // Uninstalled only if it is still the installed backend, so a backend installed later stays in
  // place.
  if (ui::InstalledBackend() == this) ui::SetBackend(nullptr);
}

void HeadlessBackend::OnDialog(const std::string& templateName, Driver driver) {
  // Replaces any earlier persistent driver of the same name.
  drivers_[templateName] = std::move(driver);
}

void HeadlessBackend::OnDialogOnce(const std::string& templateName, Driver driver) {
  onceDrivers_[templateName].push_back(std::move(driver));
}

void HeadlessBackend::RemoveDrivers(const std::string& templateName) {
  if (templateName.empty()) {
    drivers_.clear();
    onceDrivers_.clear();
  } else {
    drivers_.erase(templateName);
    onceDrivers_.erase(templateName);
  }
}

// Queued once-drivers of the name come first, oldest first; the persistent driver is used only
// when that queue is empty or missing.
HeadlessBackend::Driver HeadlessBackend::TakeDriver(const std::string& name, bool* found) {
  auto once = onceDrivers_.find(name);
  if (once != onceDrivers_.end() && !once->second.empty()) {
    Driver d = std::move(once->second.front());
    once->second.pop_front();
    *found = static_cast<bool>(d);
    return d;
  }
  auto it = drivers_.find(name);
  if (it != drivers_.end() && it->second) {
    *found = true;
    return it->second;  // a copy: the driver may replace itself while it runs
  }
  *found = false;
  return {};
}

std::vector<std::string> HeadlessBackend::DialogNames() const {
  std::vector<std::string> names;
  for (const auto& d : dialogs_) names.push_back(d.name);
  return names;
}

// Searched from newest to oldest so the latest matching dialog wins.
ui::Dialog* HeadlessBackend::FindDialog(std::string_view templateName) const {
  for (auto it = liveDialogs_.rbegin(); it != liveDialogs_.rend(); ++it) {
    ui::Dialog& d = (*it)->GetDialog();
    if (d.IsCreated() && !d.Ended() && d.Template().name == templateName) return &d;
  }
  return nullptr;
}

void HeadlessBackend::QueueAnswer(int answer) {
  answers_.push_back(answer);
}

void HeadlessBackend::OnMessageBox(std::function<void(const MessageBoxRecord&)> callback) {
  boxCallback_ = std::move(callback);
}

std::vector<std::string> HeadlessBackend::MessageTexts() const {
  std::vector<std::string> texts;
  for (const auto& b : boxes_) texts.push_back(b.text);
  return texts;
}

void HeadlessBackend::QueueFile(std::optional<std::string> path) {
  files_.push_back(std::move(path));
}

std::vector<ui::Window*> HeadlessBackend::OpenWindows() const {
  std::vector<ui::Window*> out;
  for (auto* p : liveWindows_)
    if (!p->Destroyed() && p->GetWindow().IsCreated()) out.push_back(&p->GetWindow());
  return out;
}

ui::Window* HeadlessBackend::FindWindow(std::string_view caption) const {
  for (auto it = liveWindows_.rbegin(); it != liveWindows_.rend(); ++it) {
    ui::Window& w = (*it)->GetWindow();
    if (!(*it)->Destroyed() && w.IsCreated() && w.Caption() == caption) return &w;
  }
  return nullptr;
}

void HeadlessBackend::OnModalWindow(std::function<void(ui::Window&)> driver) {
  modalWindowDrivers_.push_back(std::move(driver));
}

// recordBase_ grows by the records dropped so the absolute numbers held by live peers stay valid.
// Example: clearing 4 records from base 0 makes base 4; the next dialog gets record 4, stored at
// dialogs_[0].
void HeadlessBackend::ClearRecords() {
  recordBase_ += dialogs_.size();
  dialogs_.clear();
  unhandled_.clear();
  boxes_.clear();
  fileDialogs_.clear();
  prints_.clear();
  helpCalls_.clear();
  errors_.clear();
  setupCalls_ = 0;
}

std::unique_ptr<ui::DialogPeer> HeadlessBackend::CreateDialogPeer(ui::Dialog& dialog) {
  DialogRecord r;
  r.name = dialog.Template().name;
  r.caption = dialog.Caption();
  r.modal = dialog.IsModal();
  // This absolute number survives later ClearRecords calls; Record() subtracts recordBase_ to find
  // the entry.
  size_t index = recordBase_ + dialogs_.size();
  dialogs_.push_back(std::move(r));
  return std::make_unique<HeadlessDialogPeer>(*this, dialog, index);
}

std::unique_ptr<ui::WindowPeer> HeadlessBackend::CreateWindowPeer(ui::Window& window) {
  // Frames get the frame peer so that showing them creates their client.
  if (auto* frame = dynamic_cast<ui::Frame*>(&window))
    return std::make_unique<HeadlessFramePeer>(*this, *frame);
  return std::make_unique<HeadlessWindowPeer>(*this, window);
}

int HeadlessBackend::MessageBox(ui::Owner* owner, std::string_view text, std::string_view caption,
                                ui::Buttons buttons, ui::Icon icon,
                                ui::DefaultButton defaultButton) {
  MessageBoxRecord r;
  r.defaultButton = defaultButton;
  r.text = std::string(text);
  r.caption = std::string(caption);
  r.buttons = buttons;
  r.icon = icon;
  r.owner = owner;
  // An OK box needs no answer; it takes a queued answer only when that answer is IDOK, so answers
  // meant for later questions stay queued.
  if (buttons == ui::Buttons::Ok) {
    r.answer = IDOK;
    if (!answers_.empty() && answers_.front() == IDOK) answers_.pop_front();
  } else {
    const bool yesNo = buttons == ui::Buttons::YesNo;
    // The negative answer replaces both a missing answer and one that does not fit.
    const int negative = yesNo ? IDNO : IDCANCEL;
    if (answers_.empty()) {
      Error(std::string("unanswered ") + ButtonsName(buttons) + " box \"" + r.text + "\"");
      r.answer = negative;
    } else {
      int a = answers_.front();
      answers_.pop_front();
      // Escape closes a Yes/No box with IDCANCEL: the question backed out of.
      bool fits = yesNo ? (a == IDYES || a == IDNO || a == IDCANCEL) : (a == IDOK || a == IDCANCEL);
      if (!fits) {
        Error("answer " + std::to_string(a) + " does not fit the " + ButtonsName(buttons) +
              " box \"" + r.text + "\"");
        a = negative;
      }
      r.answer = a;
    }
  }
  boxes_.push_back(r);
  if (boxCallback_) {
    auto callback = boxCallback_;  // the callback may replace itself
    callback(r);
  }
  return r.answer;
}

bool HeadlessBackend::FileDialog(ui::Owner* owner, bool save, ui::FileDialogData& data) {
  (void)owner;
  FileDialogRecord r;
  r.save = save;
  r.initialName = data.fileName;
  r.filter = data.filter;
  r.defaultExt = data.defaultExt;
  r.overwritePrompt = data.overwritePrompt;
  r.title = data.title;
  // An empty queue records an error and leaves the answer nullopt, so the call reports cancel.
  if (files_.empty()) {
    Error(std::string("unanswered ") + (save ? "save" : "open") + " file dialog");
  } else {
    r.answer = std::move(files_.front());
    files_.pop_front();
    if (r.answer) {
      // The extended path is both recorded and written back into data for the caller.
      r.answer = ui::AppendDefaultExtension(*r.answer, data.defaultExt);
      data.fileName = *r.answer;
    }
  }
  fileDialogs_.push_back(r);
  return r.answer.has_value();
}

HeadlessBackend::PrintRecord HeadlessBackend::RenderPages(ui::Printout& printout) {
  PrintRecord r;
  r.title = printout.Title();
  // BeginPrinting draws into its own page-size DC at 96 dpi, which is not kept; each page then
  // draws into a fresh DC, and a PageCount of zero or less records no pages.
  RecordingDC setup(RecordingDC::kPageSize, 96);
  printout.BeginPrinting(setup);
  int pages = printout.PageCount();
  for (int page = 1; page <= pages; ++page) {
    RecordingDC dc(RecordingDC::kPageSize, 96);
    printout.PrintPage(dc, page);
    r.pages.push_back(std::move(dc));
  }
  return r;
}

ui::PrintResult HeadlessBackend::Print(ui::Owner* owner, ui::Printout& printout, bool prompt) {
  (void)owner;
  // With prompting and a negative print answer nothing is rendered; the record notes the cancelled
  // prompt.
  if (prompt && !printAnswer_) {
    PrintRecord r;
    r.title = printout.Title();
    r.prompted = true;
    r.result = ui::PrintResult::Cancelled;
    prints_.push_back(std::move(r));
    return ui::PrintResult::Cancelled;
  }
  PrintRecord r = RenderPages(printout);
  r.prompted = prompt;
  prints_.push_back(std::move(r));
  return ui::PrintResult::Printed;
}

bool HeadlessBackend::PrinterSetup(ui::Owner* owner) {
  (void)owner;
  ++setupCalls_;
  return setupAnswer_;
}

bool HeadlessBackend::PrintToPdf(ui::Printout& printout, const std::string& path) {
  PrintRecord r = RenderPages(printout);
  r.toPdf = true;
  r.path = path;
  // The recorded pages are for tests; the file is drawn anew by the writer.
  const bool ok = pdfWriter_ && pdfWriter_(printout, path);
  r.result = ok ? ui::PrintResult::Printed : ui::PrintResult::Failed;
  prints_.push_back(std::move(r));
  return ok;
}

bool HeadlessBackend::ShowHelp(ui::Owner* owner, const std::string& file, ui::HelpCommand command,
                               int contextId) {
  (void)owner;
  HelpRecord r;
  r.file = file;
  r.command = command;
  r.contextId = contextId;
  // found stays true for commands other than Context; only a context id is checked against the
  // help topics.
  if (command == ui::HelpCommand::Context) {
    const auto& topics = ui::HelpTopics();
    r.found = std::any_of(topics.begin(), topics.end(),
                          [&](const ui::HelpTopic& t) { return t.id == contextId; });
  }
  helpCalls_.push_back(r);
  return r.found;
}

void HeadlessBackend::Pump() {
  ++pumps_;
  RunDueCallbacks();
  if (pumpHook_) {
    // Copied before the call so that the hook can replace itself with SetPumpHook while it runs.
    auto hook = pumpHook_;
    hook();
  }
}

void HeadlessBackend::PostDelayed(uint32_t ms, std::function<void()> fn) {
  // The deadline is computed in wrapping 32-bit milliseconds; seq breaks ties in posting order.
  callbacks_.push_back({platform::GetClock().NowMs() + ms, nextSeq_++, std::move(fn)});
}

size_t HeadlessBackend::RunDueCallbacks() {
  const uint32_t now = platform::GetClock().NowMs();
  std::vector<Pending> due;
  // Due callbacks are moved out first, so callbacks posted while they run land in callbacks_ and
  // wait for the next call.
  for (auto it = callbacks_.begin(); it != callbacks_.end();) {
    if (platform::DeadlinePassed(now, it->due)) {
      due.push_back(std::move(*it));
      it = callbacks_.erase(it);
    } else {
      ++it;
    }
  }
  // Earliest deadline first (robust to the tick counter wrapping), then in posting order.
  std::stable_sort(due.begin(), due.end(), [now](const Pending& a, const Pending& b) {
    // Signed differences from now order deadlines across a wrap: a due of 4294967290 with now 5
    // gives -11 and comes before a due of 3, which gives -2.
    int32_t da = static_cast<int32_t>(a.due - now);
    int32_t db = static_cast<int32_t>(b.due - now);
    return da != db ? da < db : a.seq < b.seq;
  });
  for (auto& p : due)
    if (p.fn) p.fn();
  return due.size();
}

// Runs no loop: callbacks not yet due are still pending when it returns.
int HeadlessBackend::Run(ui::Frame& frame) {
  if (!frame.IsCreated()) frame.Create();
  RunDueCallbacks();
  return quitCode_;
}

// Only records the request and its code; nothing else happens here.
void HeadlessBackend::Quit(int code) {
  quitRequested_ = true;
  quitCode_ = code;
}

// The previously installed backend is remembered so that the destructor restores it, which lets
// TestUi scopes nest.
TestUi::TestUi() : previous_(ui::InstalledBackend()) {
  ui::SetBackend(this);
}

TestUi::~TestUi() {
  ui::SetBackend(previous_);
}

}  // namespace kvr::headless
