/*
 * Reads the unit's database image over the serial link and lists, in a scrolling text window,
 * every setting where it differs from the open database. CompareWithUnit drives the work. A
 * UnitReader runs the link engine's receive and takes the image into its own buffer through the
 * ImageStore write hook, so the records are left alone; it also sends the engine's progress and
 * questions to a progress dialog. The open image and the unit's image then go to site::Compare. An
 * empty result gives a message box; otherwise a CompareWin is created. CompareWin measures its
 * column widths once, rebuilds the padded rows on each paint and scrolls them under a fixed title
 * row.
 */
#include "site/compare_win.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "database/database.h"
#include "link/link_engine.h"
#include "link/link_ui.h"
#include "link/pgm_dialog.h"
#include "platform/serial/port_names.h"
#include "platform/serial/posix_serial_port.h"
#include "platform/ui/services.h"
#include "resources/link_templates.h"

namespace kvr {

using namespace resources;

namespace {

// A fixed-pitch font, because the columns are lined up by padding with spaces.
const ui::Font kRowFont{"Courier New", 10};
// Caps the window's first height; further rows are reached by scrolling.
constexpr int kVisibleRows = 24;
constexpr std::size_t kGap = 2;

// The read of a compare: the link engine with the read's progress window, keeping the image it
// receives aside instead of putting it into the records.
class UnitReader final : public link::LinkUi, public link::ImageStore {
 public:
  // The engine is given this object as both its user interface and its image store, so every
  // callback below comes back here.
  UnitReader(ui::Owner* parent, platform::SerialPort& port, platform::Clock& clock)
      : parent_(parent), engine_(port, *this, *this, clock) {}

  bool Read(const std::string& device, site::Image* image) {
    engine_.SetDevice(device);
    // An engine success that never called WriteImage still counts as a failure, because
    // `received_` is required as well.
    const bool ok = engine_.Receive(link::kDatabaseKind) == link::Outcome::Success && received_;
    const std::string why = engine_.FailureText();
    // Sign-off and closing the progress window happen on success and on failure alike.
    engine_.SignOff();
    CloseProgress();
    // `*image` is written only on success. A failure shows a box only when the engine showed
    // nothing itself and gave a reason.
    if (ok) {
      *image = image_;
    } else if (!messageShown_ && !why.empty()) {
      // Without the programming dialog's status line, the reason gets a box of its own.
      ui::MessageBox(parent_, why, kCompareCaption, ui::Buttons::Ok, ui::Icon::Exclamation);
    }
    return ok;
  }

  // link::ImageStore: a database read only ever writes.
  void ReadImage(uint8_t* image) override {
    // Hands the engine the open database's image, copying its full size, so `image` must hold a
    // whole image.
    const auto current = GetImage();
    std::memcpy(image, current.data(), current.size());
  }
  void WriteImage(const uint8_t* image) override {
    // Copies exactly one Image's worth of bytes and records that an image arrived; Read depends on
    // that flag.
    std::memcpy(image_.data(), image, image_.size());
    received_ = true;
  }

  // link::LinkUi, as the programming dialog shows a read.
  void OpenProgress(link::ProgressKind) override {
    // Any earlier dialog is closed first, so a second OpenProgress leaves only one dialog open.
    CloseProgress();
    progress_ = std::make_unique<ComDialog>(parent_);
    progress_->Create();
  }
  void CloseProgress() override {
    // Returns at once when no dialog is open, so Read's closing call after the engine's own close
    // does nothing.
    if (!progress_) return;
    progress_->Destroy();
    progress_.reset();
  }
  void SetActivity(const std::string& text) override {
    if (progress_) progress_->SetText(IDC_COM_ACTIVITY, text);
  }
  void SetStatus(const std::string& text) override {
    if (progress_) progress_->SetText(IDC_COM_STATUS, text);
  }
  void ShowPercent(int percent) override {
    if (progress_) progress_->ShowPercent(percent);
  }
  // The status line is dropped here, which is why Read shows the failure reason in a box of its
  // own.
  void SetStatusLine(const std::string&) override {}
  void FocusProgress() override {
    if (progress_) progress_->Focus(IDC_COM_GAUGE);
  }
  bool AskQuestion(const std::string& text) override {
    return AskLinkQuestion(parent_, text) == ui::IDYES;
  }
  void ShowMessage(const std::string& text, const std::string& caption,
                   link::MessageIcon icon) override {
    // Marks that the engine reported something itself, so Read does not show a second box.
    messageShown_ = true;
    ShowLinkMessage(parent_, text, caption, icon);
  }
  void Pump() override { ui::Pump(); }

 private:
  ui::Owner* parent_;
  link::LinkEngine engine_;
  std::unique_ptr<ComDialog> progress_;
  site::Image image_{};
  bool received_ = false;
  bool messageShown_ = false;
};

// Pads with spaces up to `width` and never cuts a longer text: ("ab", 5) gives "ab   ", ("abcdef",
// 3) stays "abcdef".
std::string Padded(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

}  // namespace

CompareWin::CompareWin(ui::Owner* parent, std::vector<site::Difference> diffs)
    : ui::Window(parent, kCompareCaption), diffs_(std::move(diffs)) {
  // The headings set the minimum widths: 7, 9 and 8 characters. Only the first two widths are
  // kept, because Rows pads those columns; the last column is left unpadded.
  settingWidth_ = std::string("SETTING").size();
  fileWidth_ = std::string("THIS FILE").size();
  for (const site::Difference& d : diffs_) {
    settingWidth_ = std::max(settingWidth_, d.path.size());
    fileWidth_ = std::max(fileWidth_, site::ValueText(d.a).size());
  }
  std::size_t unitWidth = std::string("THE UNIT").size();
  for (const site::Difference& d : diffs_)
    unitWidth = std::max(unitWidth, site::ValueText(d.b).size());
  // For example, widths 12, 9 and 8 give 12 + 9 + 8 + 2·2 + 1 = 34 characters.
  const auto columns = static_cast<int>(settingWidth_ + fileWidth_ + unitWidth + 2 * kGap + 1);
  // Wide enough for every row and the scroll bar, tall enough for the rows up to a screenful.
  const int rows = std::min(static_cast<int>(diffs_.size()), kVisibleRows) + 2;
  // The width is capped at 160 characters, at 9 px each plus 24. Three differences give 5 rows, so
  // 5·16 + 8 = 88 px high, and 34 characters give 330 px wide.
  SetInitialSize({std::min(columns, 160) * 9 + 24, rows * 16 + 8});
  // The scroll unit starts at 16 px a row; Paint replaces it once the font's real height is
  // measured.
  SetScroller(16, static_cast<int>(diffs_.size()) + 2);
}

std::vector<std::string> CompareWin::Rows() const {
  std::vector<std::string> rows;
  auto row = [this](const std::string& setting, const std::string& file, const std::string& unit) {
    return Padded(setting, settingWidth_ + kGap) + Padded(file, fileWidth_ + kGap) + unit;
  };
  rows.push_back(row("SETTING", "THIS FILE", "THE UNIT"));
  for (const site::Difference& d : diffs_)
    rows.push_back(row(d.path, site::ValueText(d.a), site::ValueText(d.b)));
  return rows;
}

void CompareWin::Paint(ui::DC& dc) {
  dc.SelectFont(kRowFont);
  dc.SetBkOpaque(true);
  // The row height is measured on every paint. A zero measurement is ignored, and the scroller is
  // reset only when the height changes.
  const int measured = dc.GetTextExtent("SIZETEST").cy;
  if (measured > 0 && measured != rowHeight_) {
    rowHeight_ = measured;
    SetScroller(rowHeight_, static_cast<int>(diffs_.size()) + 2);
  }
  // Fills the larger of the client and device sizes, so no part of the surface keeps old drawing.
  const int width = std::max(ClientSize().cx, dc.DeviceSize().cx);
  const int height = std::max(ClientSize().cy, dc.DeviceSize().cy);
  dc.FillRect({0, 0, width, height}, ui::colors::White);
  const std::vector<std::string> rows = Rows();
  // The title stays on top; the rows scroll under it.
  dc.SetBkColor(ui::colors::White);
  dc.SetTextColor(ui::colors::Blue);
  dc.TextOut(0, 0, rows[0]);
  dc.SetTextColor(ui::colors::Black);
  // The title is drawn at y = 0. Rows start after the scroll position with half a row of space
  // under the title; with ScrollPos 3 and a 16 px row, row 4 goes at (4−3)·16 + 8 = 24. Drawing
  // stops at the first row below the bottom.
  for (std::size_t i = 1 + static_cast<std::size_t>(ScrollPos()); i < rows.size(); ++i) {
    const int y = (static_cast<int>(i) - ScrollPos()) * rowHeight_ + rowHeight_ / 2;
    if (y >= height) break;
    dc.TextOut(0, y, rows[i]);
  }
}

void CompareWin::EvKeyDown(int key, int) {
  // One page is the rows that fit, less two, and at least 1; a 400 px client with 16 px rows gives
  // 25 − 2 = 23. The inner max guards against a zero height.
  const int page = std::max(1, ClientSize().cy / std::max(1, rowHeight_) - 2);
  switch (key) {
    case ui::key::Up:
      ScrollTo(ScrollPos() - 1);
      break;
    case ui::key::Down:
      ScrollTo(ScrollPos() + 1);
      break;
    case ui::key::Prior:
      ScrollTo(ScrollPos() - page);
      break;
    case ui::key::Next:
      ScrollTo(ScrollPos() + page);
      break;
    // Escape and all other keys return before Invalidate; only the scroll keys cause a repaint.
    case ui::key::Escape:
      CloseWindow();
      return;
    default:
      return;
  }
  Invalidate();
}

CompareWin* CompareWithUnit(ui::Owner* parent, platform::SerialPort* port, platform::Clock* clock) {
  std::unique_ptr<platform::SerialPort> own;
  // A real port is made only when none was passed; `own` keeps it alive until the function
  // returns, which covers the read.
  if (!port) {
    own = std::make_unique<platform::PosixSerialPort>();
    port = own.get();
  }
  site::Image unit{};
  {
    // The port the programming dialog uses.
    UnitReader reader(parent, *port, clock ? *clock : platform::GetClock());
    // The reader's scope ends here, so the engine and its dialog are gone before either result
    // appears. A failed read returns nullptr; its reason was already shown.
    if (!reader.Read(platform::ComDevicePath(ConfiguredComPort()), &unit)) return nullptr;
  }
  // The open database is the first argument, so its values fill the "THIS FILE" column (`a`) and
  // the unit's values fill `b`.
  std::vector<site::Difference> diffs = site::Compare(GetImage(), unit);
  if (diffs.empty()) {
    ui::MessageBox(parent, kCompareSame, kCompareCaption, ui::Buttons::Ok, ui::Icon::Information);
    return nullptr;
  }
  auto* win = new CompareWin(parent, std::move(diffs));
  win->Create();
  return win;
}

}  // namespace kvr
