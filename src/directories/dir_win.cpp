/*
 * Shows one directory's lines in a window and edits a private copy of them. The constructor claims
 * the directory by setting its DirOnFlag entry to 0. SetupWindow reads the lines from `dir` and
 * keeps them as `original_`. Keys, clicks and menu commands then move the selection or run
 * EditLine, InsertLine and DeleteLine, and each of these ends with Invalidate to repaint. CanClose
 * packs the lines into a Directory block and stores it only after Exit and Save, then sets the
 * flag back to 1; the destructor sets it back itself when CanClose never ran.
 */
#include "directories/dir_win.h"

#include <algorithm>

#include "database/database.h"
#include "directories/dir_dialog.h"
#include "directories/line_rules.h"
#include "editors/warning_dialog.h"
#include "platform/ui/services.h"
#include "resources/directory_templates.h"

namespace kvr {

using namespace resources;

// Set by every DirWin constructor, and reset only by the destructor of the window it still points
// at.
DirWin* DW = nullptr;

// Counts the directories whose flag is 0, which a window sets while it holds the directory; with
// windows open on directories A and C this reads 2.
OpenDirectoryCount::operator int() const {
  int open = 0;
  for (std::size_t i = 0; i < kDirectoryCount; ++i) open += DirOnFlag(i) == 0 ? 1 : 0;
  return open;
}

namespace {

const ui::Font kRowFont{"Courier New", 10};
constexpr int kWindowWidth = 720;
constexpr int kDefaultRowHeight = 16;
constexpr int kWindowRows = 22;  // the title, a blank row and 20 lines
constexpr std::size_t kRowColumns = 120;
constexpr std::size_t kLabelColumns = 5;  // " 12  "
// Index of the last directory line; painting, selection and insertion all stop here.
constexpr int kLastLine = static_cast<int>(kDirLines) - 1;

// Right-aligns the one-based number in three columns and adds two blanks: i = 2 gives "  3  ", i =
// 11 gives " 12  ", both five characters like kLabelColumns.
std::string Label(int i) {
  std::string label = " ";
  if (i + 1 < 10) label += " ";
  return label + std::to_string(i + 1) + "  ";
}

// Draws pieces left to right, never past the row's 120 columns.
class RowPainter {
 public:
  // x_ advances by the measured pixel width and columns_ by characters, so the 120-column limit
  // holds whatever the font's widths.
  RowPainter(ui::DC& dc, int y, ui::Color bg) : dc_(dc), y_(y), bg_(bg) {}
  void Draw(std::string_view text, ui::Color fg) {
    // Once 120 columns are drawn further pieces are dropped; otherwise the piece is cut to what is
    // left, e.g. after 115 columns only 5 characters of a 10-character piece are drawn.
    if (columns_ >= kRowColumns) return;
    text = text.substr(0, kRowColumns - columns_);
    dc_.SetTextColor(fg);
    dc_.SetBkColor(bg_);
    dc_.TextOut(x_, y_, text);
    x_ += dc_.GetTextExtent(text).cx;
    columns_ += text.size();
  }
  // Blanks to the 120th column, so the whole row is repainted.
  void Pad(ui::Color fg) {
    // The min keeps the subtraction from wrapping below zero when columns_ has already reached
    // 120.
    Draw(std::string(kRowColumns - std::min(columns_, kRowColumns), ' '), fg);
  }

 private:
  ui::DC& dc_;
  int y_;
  int x_ = 0;
  std::size_t columns_ = 0;
  ui::Color bg_;
};

}  // namespace

// Returns false for an index outside the directories and for a directory whose flag is 0, i.e.
// whose window is open; the new window is not kept here, only recorded in DW by its constructor.
bool OpenDirWin(int directory, ui::Owner* parent) {
  if (directory < 0 || directory >= static_cast<int>(kDirectoryCount)) return false;
  if (DirOnFlag(static_cast<std::size_t>(directory)) == 0) return false;
  (new DirWin(directory, parent))->Create();
  return true;
}

DirWin::DirWin(int directory, ui::Owner* parent)
    : ui::Window(parent, DirWinCaption(directory)), directory_(directory) {
  // Cleared first, so a second OpenDirWin for the same directory returns false while this window
  // lives.
  DirOnFlag(static_cast<std::size_t>(directory_)) = 0;
  UpdateAvailability();
  SetMenu(DirWinMenu());
  // 22 rows of 18 pixels give an initial height of 396.
  SetInitialSize({kWindowWidth, kWindowRows * (kDefaultRowHeight + 2)});
  OnCommand(CM_DIR_WINEXIT, [this] { CmWinExit(); });
  OnCommand(CM_DIR_WINCANCEL, [this] { CmWinCancel(); });
  OnCommand(CM_DIR_EDITLINE, [this] { EditLine(); });
  OnCommand(CM_DIR_INSERTLINE, [this] { InsertLine(); });
  OnCommand(CM_DIR_DELETELINE, [this] { DeleteLine(); });
  DW = this;
}

DirWin::~DirWin() {
  // released_ is set only by CanClose, after it has already given the flag back.
  if (!released_) {
    // Destroyed without the close query (the application going away): give the flags back.
    DirOnFlag(static_cast<std::size_t>(directory_)) = 1;
    UpdateAvailability();
  }
  // A newer window may have replaced DW; only a pointer to this window is cleared.
  if (DW == this) DW = nullptr;
}

// Reloads from `dir` and resets all editing state, so original_ is the stored directory as of
// set-up and Cancel compares against it.
void DirWin::SetupWindow() {
  save_ = false;
  inserting_ = false;
  selected_ = 0;
  lines_ = ReadDirLines(dir[directory_]);
  original_ = lines_;
}

// With 3 used lines the result is 3, so Down can reach the first empty line to start a new one;
// when every line is used it stops at kLastLine.
int DirWin::LineCount() const {
  return std::min(UsedLines(lines_), kLastLine);
}

std::string DirWin::MakeLine(int i) const {
  const DirLine& line = lines_[static_cast<std::size_t>(i)];
  return Label(i) + LineText(line);
}

void DirWin::Paint(ui::DC& dc) {
  dc.SelectFont(kRowFont);
  dc.SetBkOpaque(true);
  // The row height is measured again on every paint; a zero measurement keeps the previous height.
  const int measured = dc.GetTextExtent("S").cy;
  if (measured > 0) rowHeight_ = measured;
  const int width = std::max(ClientSize().cx, dc.DeviceSize().cx);
  const int height = std::max(ClientSize().cy, dc.DeviceSize().cy);
  dc.FillRect({0, 0, width, height}, ui::colors::Black);

  RowPainter title(dc, 0, ui::colors::Black);
  title.Draw(kDirTitle + std::to_string(Gauge(lines_)), ui::colors::Green);

  // Line i sits on row i + 2: row 0 is the title, row 1 stays blank.
  for (int i = 0; i <= kLastLine; ++i) {
    const DirLine& line = lines_[static_cast<std::size_t>(i)];
    const bool selected = i == selected_;
    const ui::Color name = selected ? ui::colors::White : ui::colors::Cyan;
    const ui::Color text = selected ? ui::colors::Black : ui::colors::Yellow;
    RowPainter row(dc, (i + 2) * rowHeight_, selected ? ui::colors::Magenta : ui::colors::Black);
    std::string label = Label(i);
    // Commands end at the first empty letter slot.
    for (std::size_t s = 0; s < kLineCommands && line.letter[s] != 0; ++s) {
      std::string shown = CommandDisplayText(line.letter[s]);
      // The blank before a command name: green after the label, yellow between commands.
      if (s == 0) {
        // The first character of the display text goes with the label in green; the rest of the
        // name follows in cyan, or white on the selected row.
        row.Draw(label + shown.substr(0, 1), ui::colors::Green);
      } else {
        row.Draw(shown.substr(0, 1), text);
      }
      row.Draw(shown.substr(1), name);
      row.Draw(line.argument[s], text);
    }
    if (!line.Used()) row.Draw(label, ui::colors::Green);
    // Padding with blanks carries the selected row's magenta background across all 120 columns.
    row.Pad(text);
    // The first empty line shows only its number, so that a new line can be selected there;
    // during an insertion the blank inserted line is not the end.
    if (!line.Used() && !(inserting_ && i == selected_)) break;
  }
}

void DirWin::Select(int line) {
  selected_ = std::clamp(line, 0, LineCount());
  Invalidate();
}

void DirWin::EvKeyDown(int key, int) {
  switch (key) {
    case ui::key::Up:
    case ui::key::Subtract:
      Select(selected_ - 1);
      break;
    case ui::key::Down:
    case ui::key::Add:
      Select(selected_ + 1);
      break;
    case ui::key::Return:
      EditLine();
      break;
    case ui::key::Insert:
      InsertLine();
      break;
    case ui::key::Delete:
      DeleteLine();
      break;
    default:
      break;
  }
}

void DirWin::EvLButtonDown(ui::Point p, int) {
  // Row index from the y coordinate: with rowHeight_ 16, y = 50 gives (50 - 32) / 16 = 1, the
  // second line; Select clamps rows past the first empty line.
  if (p.y > 2 * rowHeight_ && p.y < 23 * rowHeight_) Select((p.y - 2 * rowHeight_) / rowHeight_);
}

void DirWin::EvLButtonDblClk(ui::Point p, int modifiers) {
  // A double click outside the line rows does nothing; inside, it selects the row and edits the
  // line that Select settled on.
  if (!(p.y > 2 * rowHeight_ && p.y < 23 * rowHeight_)) return;
  EvLButtonDown(p, modifiers);
  EditLine();
}

void DirWin::EditLine() {
  const auto index = static_cast<std::size_t>(selected_);
  // Reset first so that InsertLine can tell afterwards whether this edit was kept.
  lineStored_ = false;
  // A line directly after an Auto Ack line ('X') cannot be edited.
  if (selected_ > 0 && lines_[index - 1].letter[0] == 'X') {
    ui::MessageBox(this, kAfterAutoAckMessage, "Error", ui::Buttons::Ok, ui::Icon::Stop);
    return;
  }
  Editline edit = ToEditline(lines_[index]);
  DirDialog(this, directory_, selected_, &edit).Execute();
  // Only an accepted dialog changes lines_.
  if (!edit.accepted) return;

  const DirLine before = lines_[index];
  lines_[index] = FromEditline(edit);
  Invalidate();
  // A line CheckLine refuses stays as FromEditline built it, unless the directory then no longer
  // fits; lineStored_ stays false in both cases.
  if (CheckLine(lines_[index])) {
    ui::MessageBox(this, kLineTooLongMessage, "Error", ui::Buttons::Ok, ui::Icon::Stop);
    // The truncated line stays, but never at the price of a directory that does not fit.
    if (CheckFill(lines_)) {
      ui::MessageBox(this, kTooManyEntriesMessage, "Error", ui::Buttons::Ok, ui::Icon::Stop);
      lines_[index] = before;
    }
    return;
  }
  if (CheckFill(lines_)) {
    ui::MessageBox(this, kTooManyEntriesMessage, "Error", ui::Buttons::Ok, ui::Icon::Stop);
    lines_[index] = before;
    return;
  }
  // An Auto Ack line ends the directory: every later line is cleared.
  if (lines_[index].letter[0] == 'X') {
    for (std::size_t j = index + 1; j < kDirLines; ++j) lines_[j].Clear();
  }
  lineStored_ = true;
}

void DirWin::InsertLine() {
  // Refused when the last line is in use, since shifting would push it out, or when the last line
  // is selected.
  if (lines_[kDirLines - 1].Used() || selected_ == kLastLine) return;
  const auto index = static_cast<std::size_t>(selected_);
  if (!lines_[index].Used()) {
    EditLine();
    return;
  }
  inserting_ = true;
  for (std::size_t j = kDirLines - 1; j > index; --j) lines_[j] = lines_[j - 1];
  lines_[index].Clear();
  Invalidate();
  EditLine();
  // An edit that was not stored takes the blank line out again by shifting the later lines back
  // up.
  if (!lineStored_) {
    for (std::size_t j = index; j + 1 < kDirLines; ++j) lines_[j] = lines_[j + 1];
    lines_[kDirLines - 1].Clear();
  }
  inserting_ = false;
  Invalidate();
}

void DirWin::DeleteLine() {
  const auto index = static_cast<std::size_t>(selected_);
  // An empty line has nothing to delete; otherwise later lines move up one, the last becomes
  // empty, and the selection stays where it was.
  if (!lines_[index].Used()) return;
  for (std::size_t j = index; j + 1 < kDirLines; ++j) lines_[j] = lines_[j + 1];
  lines_[kDirLines - 1].Clear();
  Invalidate();
}

void DirWin::CmWinExit() {
  // save_ is what CanClose reads to choose between storing and discarding.
  save_ = true;
  CloseWindow();
}

void DirWin::CmWinCancel() {
  save_ = false;
  CloseWindow();
}

bool DirWin::CanClose() {
  // Packs into a copy of the stored block; `differs` compares the packed bytes, so lines that pack
  // to the same bytes mark nothing as changed.
  kvr::Directory block = dir[directory_];
  WriteDirLines(lines_, block);
  const bool differs = block.raw != dir[directory_].raw;
  if (save_) {
    dir[directory_] = block;
    if (differs) DatabaseChanged = true;
  } else if (lines_ != original_) {
    // A nonzero answer from the warning dialog keeps the window open; otherwise closing goes on
    // without storing the block.
    if (RunWarningDialog(this, "this Directory") != 0) return false;
    if (differs) DatabaseChanged = true;
  }
  // Set before the flag is restored, so the destructor does not restore it a second time.
  released_ = true;
  DirOnFlag(static_cast<std::size_t>(directory_)) = 1;
  UpdateAvailability();
  return true;
}

}  // namespace kvr
