/*
 * Implements the programming dialog and its two progress windows. Each button goes through
 * RunOperation, which marks the dialog busy, points the engine at the configured port's device and
 * runs one engine call to its end. While that call runs, the engine reports back through the
 * LinkUi overrides below, which send text to whichever progress window is open and pump events
 * through Pump. busy_ turns away every other button until the call returns. closeAfter_ lets the
 * engine ask for the close from inside that call; the close itself waits until the call has
 * returned, and every close signs off from the unit first.
 */
#include "link/pgm_dialog.h"

#include "database/dat_file.h"
#include "database/database.h"
#include "platform/clock.h"
#include "platform/serial/port_names.h"
#include "platform/serial/posix_serial_port.h"
#include "platform/ui/services.h"
#include "resources/link_templates.h"

namespace kvr {

using namespace resources;

namespace {

// A function-local static, so the hook exists on first use; it stays empty until SetSummaryHook
// installs one.
SummaryHook& Summary() {
  static SummaryHook hook;
  return hook;
}

// A port passed in is used as it is; otherwise a PosixSerialPort is made and kept in `own`, so the
// dialog owns it for its whole life.
platform::SerialPort* MakePort(std::unique_ptr<platform::SerialPort>& own,
                               platform::SerialPort* given) {
  if (given) return given;
  own = std::make_unique<platform::PosixSerialPort>();
  return own.get();
}

}  // namespace

void SetSummaryHook(SummaryHook hook) {
  Summary() = std::move(hook);
}

ComDialog::ComDialog(ui::Owner* parent) : ui::Dialog(parent, ComTemplate()) {
  SetCaption("DATA TRANSFER PROGRESS");
}

void ComDialog::SetupWindow() {
  // The gauge runs 0-100 and starts empty for each new progress window.
  SetRange(IDC_COM_GAUGE, 0, 100);
  SetValue(IDC_COM_GAUGE, 0);
}

void ComDialog::ShowPercent(int percent) {
  SetValue(IDC_COM_GAUGE, percent);
  // For example, 42 puts the gauge at 42 and "42% complete." on the Status line.
  SetText(IDC_COM_STATUS, std::to_string(percent) + "% complete.");
}

int ConfiguredComPort() {
  const int index = cfg[0];
  // A stored index of kComPortCount or more falls back to 0, the first port.
  return index < platform::kComPortCount ? index : 0;
}

int AskLinkQuestion(ui::Owner* owner, const std::string& text) {
  return ui::MessageBox(owner, text, "Question", ui::Buttons::YesNo, ui::Icon::Question);
}

void ShowLinkMessage(ui::Owner* owner, const std::string& text, const std::string& caption,
                     link::MessageIcon icon) {
  // Any icon other than Exclamation shows the box with no icon.
  ui::MessageBox(owner, text, caption, ui::Buttons::Ok,
                 icon == link::MessageIcon::Exclamation ? ui::Icon::Exclamation : ui::Icon::None);
}

VoiceComDialog::VoiceComDialog(ui::Owner* parent) : ui::Dialog(parent, VoiceComTemplate()) {
  SetCaption("VOICE OPERATIONS");
}

PgmDialog::PgmDialog(ui::Owner* parent) : PgmDialog(parent, nullptr, nullptr) {}

// Relies on the members' declaration order: ownPort_ exists before MakePort fills it, and port_
// and store_ exist before engine_ takes references to them. A null clock takes the platform clock.
PgmDialog::PgmDialog(ui::Owner* parent, platform::SerialPort* port, platform::Clock* clock)
    : ui::Dialog(parent, PgmTemplate()),
      port_(*MakePort(ownPort_, port)),
      engine_(port_, *this, store_, clock ? *clock : platform::GetClock()) {
  OnClicked(IDC_PGM_WRITE, [this] { CmSendData(); });
  OnClicked(IDC_PGM_READ, [this] { CmReceiveData(); });
  OnClicked(IDC_PGM_RECORD, [this] { CmRecord(); });
  OnClicked(IDC_PGM_CLEAR, [this] { CmClear(); });
  OnClicked(IDC_PGM_WRITE_VOICES, [this] { CmSendVoice(); });
  OnClicked(IDC_PGM_READ_VOICES, [this] { CmReceiveVoice(); });
  OnSelChange(IDC_PGM_PORT_LIST, [this] { CmComPort(); });
}

PgmDialog::~PgmDialog() {
  // Closing through OK or Cancel has signed off already. Otherwise (the dialog destroyed some
  // other way) sign off now, handing no events to the windows behind the dialog.
  engine_.SignOff(false);
}

void PgmDialog::SetupWindow() {
  ClearList(IDC_PGM_PORT_LIST);
  for (int i = 0; i < platform::kComPortCount; ++i) {
    AddString(IDC_PGM_PORT_LIST, platform::ComPortLabel(i));
  }
  SetSelIndex(IDC_PGM_PORT_LIST, ConfiguredComPort());
  ShowPortDevice();
}

void PgmDialog::ShowPortDevice() {
  SetText(IDC_PGM_PORT_DEVICE,
          platform::PortInfoText(platform::DescribeComPort(ConfiguredComPort())));
}

void PgmDialog::CmComPort() {
  const int index = GetSelIndex(IDC_PGM_PORT_LIST);
  // While an operation runs, or for a selection outside the port list, the list snaps back to the
  // stored port and nothing changes.
  if (busy_ || index < 0 || index >= platform::kComPortCount) {
    SetSelIndex(IDC_PGM_PORT_LIST, ConfiguredComPort());
    return;
  }
  cfg[0] = static_cast<uint8_t>(index);
  SavePort();
  engine_.ReleasePort();  // the next operation opens the new port
  ShowPortDevice();
}

void PgmDialog::SavePort() {
  std::string cause;
  // On failure the cause goes into the status line, after the message box.
  if (SaveConfigFile(&cause)) return;
  ui::MessageBox(this, " CANNOT OPEN .CFG FILE ", "File Error", ui::Buttons::Ok,
                 ui::Icon::Exclamation);
  SetStatusLine(" CANNOT OPEN .CFG FILE (" + cause + ")");
}

void PgmDialog::RunOperation(const std::function<void()>& operation) {
  // A click pumped in while an operation runs is ignored here.
  if (busy_) return;
  busy_ = true;
  // The device is set before every operation, so a port changed in the list takes effect on the
  // next one.
  engine_.SetDevice(platform::ComDevicePath(ConfiguredComPort()));
  operation();
  busy_ = false;
  // CloseDialog, called by the engine during operation(), only sets closeAfter_; the sign-off and
  // the destroy happen here, after the engine call has returned. Destroy with IDCANCEL ends the
  // dialog as a Cancel would.
  if (closeAfter_) {
    closeAfter_ = false;
    SignOffAndEnd([this] { Destroy(ui::IDCANCEL); });
  }
}

void PgmDialog::SignOffAndEnd(const std::function<void()>& end) {
  // The sign-off and its 1000 ms wait happen while the dialog is still modal: the events pumped
  // meanwhile reach no other window, and the dialog's own buttons are ignored (busy).
  busy_ = true;
  engine_.SignOff();
  busy_ = false;
  end();
}

void PgmDialog::CmSendData() {
  RunOperation([this] { engine_.Send(link::kDatabaseKind); });
}

void PgmDialog::CmReceiveData() {
  RunOperation([this] { engine_.Receive(link::kDatabaseKind); });
}

void PgmDialog::CmRecord() {
  RunOperation([this] { engine_.Record(); });
}

void PgmDialog::CmClear() {
  // The unit's recordings cannot be had back: ask first, with No for a stray Enter.
  if (ui::MessageBox(this, "Clear every voice message in the unit? This cannot be undone.",
                     "Question", ui::Buttons::YesNo, ui::Icon::Question,
                     ui::DefaultButton::Second) != ui::IDYES)
    return;
  RunOperation([this] { engine_.Clear(); });
}

void PgmDialog::CmSendVoice() {
  RunOperation([this] { engine_.Send(link::kVoiceKind); });
}

void PgmDialog::CmReceiveVoice() {
  RunOperation([this] { engine_.Receive(link::kVoiceKind); });
}

void PgmDialog::CmOk() {
  // Ignored while an operation runs; otherwise the modal loop ends only after the sign-off.
  if (!busy_) SignOffAndEnd([this] { ui::Dialog::CmOk(); });
}

void PgmDialog::CmCancel() {
  if (!busy_) SignOffAndEnd([this] { ui::Dialog::CmCancel(); });
}

// ---------------------------------------------------------------------------------------------
// What the engine shows

ui::Dialog* PgmDialog::ProgressWindow() const {
  // At most one window is open, because OpenProgress closes both before it opens one; the data
  // window is checked first.
  if (progress_) return progress_.get();
  return voiceProgress_.get();
}

void PgmDialog::OpenProgress(link::ProgressKind kind) {
  // Any earlier window closes first, so a second operation never leaves two progress windows up.
  // The new one is created modeless, owned by this dialog.
  CloseProgress();
  if (kind == link::ProgressKind::Data) {
    progress_ = std::make_unique<ComDialog>(this);
    progress_->Create();
  } else {
    voiceProgress_ = std::make_unique<VoiceComDialog>(this);
    voiceProgress_->Create();
  }
}

void PgmDialog::CloseProgress() {
  if (progress_) {
    progress_->Destroy();
    progress_.reset();
  }
  if (voiceProgress_) {
    voiceProgress_->Destroy();
    voiceProgress_.reset();
  }
}

void PgmDialog::SetActivity(const std::string& text) {
  // With no progress window open the text is dropped.
  if (auto* w = ProgressWindow()) w->SetText(IDC_COM_ACTIVITY, text);
}

void PgmDialog::SetStatus(const std::string& text) {
  if (auto* w = ProgressWindow()) w->SetText(IDC_COM_STATUS, text);
}

void PgmDialog::ShowPercent(int percent) {
  // Only the data window has a gauge; a percent sent during a voice operation shows nothing.
  if (progress_) progress_->ShowPercent(percent);
}

void PgmDialog::SetStatusLine(const std::string& text) {
  SetText(IDC_PGM_STATUS, text);
}

void PgmDialog::FocusProgress() {
  if (progress_) progress_->Focus(IDC_COM_GAUGE);
}

bool PgmDialog::AskQuestion(const std::string& text) {
  return AskLinkQuestion(this, text) == ui::IDYES;
}

std::optional<bool> PgmDialog::AskOrBackOut(const std::string& text) {
  const int answer = AskLinkQuestion(this, text);
  // Escape gives IDCANCEL, reported as backing out (nullopt); otherwise Yes is true and No is
  // false.
  if (answer == ui::IDCANCEL) return std::nullopt;
  return answer == ui::IDYES;
}

void PgmDialog::ShowMessage(const std::string& text, const std::string& caption,
                            link::MessageIcon icon) {
  ShowLinkMessage(this, text, caption, icon);
}

void PgmDialog::ShowFileError(const std::string& text, bool owned) {
  // When `owned` is false the box has no owner window.
  ui::MessageBox(owned ? this : nullptr, text, "File Error", ui::Buttons::Ok,
                 ui::Icon::Exclamation);
}

// `path` is both the starting name and the result; it is left as it was when the operator cancels.
bool PgmDialog::ChooseVoiceFile(bool save, std::string& path) {
  ui::FileDialogData data;
  data.fileName = path;
  data.filter = link::text::kVoiceFilter;
  data.defaultExt = "msg";
  data.hideReadOnly = true;
  data.overwritePrompt = true;
  // The file to send is chosen over the main window, the place to keep a read over this dialog.
  const bool ok = save ? ui::SaveFileDialog(this, data) : ui::OpenFileDialog(Parent(), data);
  if (ok) path = data.fileName;
  return ok;
}

void PgmDialog::ShowSummary() {
  // Without an installed hook nothing is shown.
  if (Summary()) Summary()(this);
}

void PgmDialog::CloseDialog() {
  // The operator chose not to program: the dialog closes once the handler returns.
  closeAfter_ = true;
}

void PgmDialog::Pump() {
  ui::Pump();
}

void RunProgramDialog(ui::Owner* parent) {
  // The dialog lives only for the modal run; its destructor signs off again once Execute returns.
  PgmDialog(parent).Execute();
}

}  // namespace kvr
