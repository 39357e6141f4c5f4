/*
 * Edits the 110 point records in a scrolling list. Setup copies alm into working_, Paint draws
 * each row with PointRow, and keys and mouse clicks move selected_. EditLine runs the point editor
 * on a copy and keeps it only on OK. CanClose either writes working_ back into alm or, after a
 * warning, drops it. Scroll positions 0 and 1 differ from the rest: they scroll away the title and
 * the blank line rather than points, so ScreenRow, FirstVisible, LastVisible and the mouse code
 * each treat them separately. The global PW points at the window while it exists.
 */
#include "points/points_win.h"

#include <algorithm>

#include "database/database.h"
#include "database/field_text.h"
#include "editors/warning_dialog.h"
#include "platform/ui/services.h"
#include "points/alarm_dialog.h"
#include "points/points_list.h"
#include "resources/points_templates.h"

namespace kvr {

using namespace resources;

// Set by the constructor and cleared by the destructor only while it still names that window.
PointsWin* PW = nullptr;

namespace {

// The list is drawn in this font: 10 point on any screen wide enough for the 720-pixel window.
const ui::Font kRowFont{"Courier New", 10};
constexpr int kWindowWidth = 720;
constexpr int kDefaultRowHeight = 16;

// Rows the window shows: the title, a blank row and 29 points at the top of the list.
constexpr int kWindowRows = 31;

// The return after the switch covers a value outside the enumerators, which the switch does not
// catch.
ui::Color ToColor(RowColor c) {
  switch (c) {
    case RowColor::Black:
      return ui::colors::Black;
    case RowColor::Green:
      return ui::colors::Green;
    case RowColor::Red:
      return ui::colors::Red;
    case RowColor::Cyan:
      return ui::colors::Cyan;
    case RowColor::Yellow:
      return ui::colors::Yellow;
    case RowColor::White:
      return ui::colors::White;
    case RowColor::Magenta:
      return ui::colors::Magenta;
  }
  return ui::colors::Black;
}

// Draws `text` at (x, y) and returns the x after it.
int DrawPiece(ui::DC& dc, int x, int y, std::string_view text, ui::Color fg, ui::Color bg) {
  dc.SetTextColor(fg);
  dc.SetBkColor(bg);
  dc.TextOut(x, y, text);
  return x + dc.GetTextExtent(text).cx;
}

}  // namespace

PointsWin::PointsWin(ui::Owner* parent) : ui::Window(parent, kPointsListCaption) {
  // CanClose counts AnalogChanged as a change, so it starts false for each window.
  AnalogChanged = false;
  SetMenu(PointsListMenu());
  SetInitialSize({kWindowWidth, kWindowRows * kDefaultRowHeight});
  // Centred across the screen, just below its top edge.
  SetInitialPosition({(ui::ScreenSize().cx - kWindowWidth) / 2, 20});
  // One scroll step is one row, and the furthest position is kMaxScroll (80), where point 80 is
  // the top row.
  SetScroller(kDefaultRowHeight, kMaxScroll);
  OnCommand(CM_WINEXIT, [this] { CmWinExit(); });
  OnCommand(CM_WINCANCEL, [this] { CmWinCancel(); });
  OnCommand(CM_EDITLINE, [this] { EditLine(); });
  PW = this;
}

PointsWin::~PointsWin() {
  // A newer window that has already set PW keeps its pointer.
  if (PW == this) PW = nullptr;
}

// The AB output bytes are cleared in alm itself before the copy. working_ and alm therefore match
// on them, and CanClose does not count them as a change.
void PointsWin::SetupWindow() {
  save_ = false;
  selected_ = 0;
  ScrollTo(0);
  // An AB output address has no file number, sub-element or spare byte. On a Modicon PLC those
  // bytes are the register type and offset, so nothing is cleared there.
  const int plcType = gen.PlcType();
  if (IsAbPlcType(plcType)) {
    for (Alarm& a : alm) {
      const AbAddress o(a);
      if (o.Letter() == 'O') {
        o.SetFile(0);
        o.SetSpare(0);
        o.SetSubElement(0);
      }
    }
  }
  std::copy(std::begin(alm), std::end(alm), working_.begin());
}

// Positions 0 and 1 still start at point 0, because they only hide title rows.
int PointsWin::FirstVisible() const {
  return ScrollPos() < 2 ? 0 : ScrollPos();
}

int PointsWin::LastVisible() const {
  // The max with 1 keeps a client area shorter than one row from giving zero rows. At position 0
  // with 31 rows the last visible point is 0 + 31 - 2 - 1 = 28, so 29 points show.
  const int rows = std::max(1, ClientSize().cy / rowHeight_);
  const int titleRows = ScrollPos() == 0 ? 2 : ScrollPos() == 1 ? 1 : 0;
  return std::min(kRows - 1, FirstVisible() + rows - titleRows - 1);
}

// This is the inverse of the mouse mapping in EvLButtonDown. At position 0 point 0 is on screen
// row 2; at position 5 point 8 is on row 3.
int PointsWin::ScreenRow(int index) const {
  switch (ScrollPos()) {
    case 0:
      return index + 2;
    case 1:
      return index + 1;
    default:
      return index - ScrollPos();
  }
}

void PointsWin::Paint(ui::DC& dc) {
  dc.SelectFont(kRowFont);
  dc.SetBkOpaque(true);
  // The row height comes from the font actually selected. When it differs, the scroller and the
  // window height are reset to fit 31 whole rows.
  const int measured = dc.GetTextExtent("SIZETEST").cy;
  if (measured > 0 && measured != rowHeight_) {
    rowHeight_ = measured;
    SetScroller(rowHeight_, kMaxScroll);
    // Every row of the window whole, the last point too, in whatever height the font has.
    ResizeClient({ClientSize().cx, kWindowRows * rowHeight_});
  }
  // The larger of the client and device sizes is filled, so no stale pixels remain past either
  // edge.
  const int width = std::max(ClientSize().cx, dc.DeviceSize().cx);
  const ui::Color black = ToColor(RowColor::Black);
  dc.FillRect({0, 0, width, std::max(ClientSize().cy, dc.DeviceSize().cy)}, black);

  const int plcType = gen.PlcType();
  if (ScrollPos() < 2) DrawPiece(dc, 0, 0, PointsTitle(plcType), ToColor(RowColor::Green), black);

  const int height = std::max(ClientSize().cy, dc.DeviceSize().cy);
  for (int i = FirstVisible(); i < kRows; ++i) {
    const int y = ScreenRow(i) * rowHeight_;
    // Rows are drawn down to the bottom edge and no further.
    if (y >= height) break;
    const bool selected = i == selected_;
    const ui::Color bg = ToColor(selected ? RowColor::Magenta : RowColor::Black);
    int x = 0;
    for (const RowPiece& piece : PointRow(working_[i], static_cast<std::size_t>(i), plcType))
      x = DrawPiece(dc, x, y, piece.text, ToColor(selected ? piece.selectedColor : piece.color),
                    bg);
    // The rest of the line gets the row's background, so the magenta selection reaches the right
    // edge.
    if (x < width) dc.FillRect({x, y, width, y + rowHeight_}, bg);
  }
}

void PointsWin::Select(int index) {
  selected_ = std::clamp(index, 0, kRows - 1);
  Invalidate();
}

void PointsWin::ScrollBy(int rows) {
  ScrollTo(std::clamp(ScrollPos() + rows, 0, kMaxScroll));
  Invalidate();
}

// Scrolls one row at a time until the selected row lies between FirstVisible and LastVisible, or
// until the scroll limit is reached.
void PointsWin::KeepSelectionVisible() {
  while (selected_ < FirstVisible() && ScrollPos() > 0) ScrollBy(-1);
  while (selected_ > LastVisible() && ScrollPos() < kMaxScroll) ScrollBy(1);
}

void PointsWin::EvKeyDown(int key, int) {
  switch (key) {
    case ui::key::Up:
    case ui::key::Subtract:
      Select(selected_ - 1);
      KeepSelectionVisible();
      break;
    case ui::key::Down:
    case ui::key::Add:
      Select(selected_ + 1);
      KeepSelectionVisible();
      break;
    case ui::key::Prior:
      // Page Up moves the selection 31 rows only if it is above 29, so 40 becomes 9 and 20 stays
      // where it is. Page Down adds 29 only below 81, so the selection never passes 109.
      ScrollBy(-31);
      if (selected_ > 29) Select(selected_ - 31);
      KeepSelectionVisible();
      break;
    case ui::key::Next:
      ScrollBy(29);
      if (selected_ < 81) Select(selected_ + 29);
      KeepSelectionVisible();
      break;
    case ui::key::Home:
      Select(0);
      // Scrolling back by the full range also brings back the title and the blank row.
      ScrollBy(-kMaxScroll);  // the title rows too
      break;
    case ui::key::End:
      Select(kRows - 1);
      KeepSelectionVisible();
      break;
    case ui::key::Return:
      EditLine();
      break;
    default:
      break;
  }
}

void PointsWin::EvLButtonDown(ui::Point p, int) {
  // At position 0, row 1 gives index -1 and is ignored; at position 5, row 3 gives point 8. A
  // click below the last point selects point 109.
  const int row = p.y / rowHeight_;
  int index = 0;
  switch (ScrollPos()) {
    case 0:
      index = row - 2;
      break;
    case 1:
      index = row - 1;
      break;
    default:
      index = ScrollPos() + row;
      break;
  }
  if (index < 0) return;  // the title rows
  Select(std::min(index, kRows - 1));
}

void PointsWin::EvLButtonDblClk(ui::Point p, int modifiers) {
  const int position = ScrollPos();
  EvLButtonDown(p, modifiers);
  // A double click on a title row selects nothing and opens no editor.
  if (p.y / rowHeight_ < 2 && position == 0) return;
  if (p.y / rowHeight_ < 1 && position == 1) return;
  EditLine();
  // The scroll position from before the click is restored after the editor closes.
  ScrollTo(position);
  Invalidate();
}

void PointsWin::EditLine() {
  const auto index = static_cast<std::size_t>(selected_);
  Alarm temp = working_[index];
  // A type no editor knows opens as an unused point in the digital editor.
  const uint8_t type = temp.Type();
  // Points 0 and 1 keep whatever type byte they have. The substitute type lives only in temp, so
  // it reaches working_ only through OK.
  if (index >= 2 && type != kPointDigital && type != kPointAnalog && type != kPointTotalizer &&
      type != kPointCommWatch && type != kPointUnused)
    temp.SetType(kPointUnused);
  // Cancel hands back nothing, not even the type a damaged record was opened as.
  if (EditPoint(this, index, &temp) == ui::IDOK) working_[index] = temp;
  Invalidate();
}

void PointsWin::CmWinExit() {
  save_ = true;
  CloseWindow();
}

void PointsWin::CmWinCancel() {
  save_ = false;
  CloseWindow();
}

// Without save, the records are compared byte for byte and the loop stops at the first difference.
// If RunWarningDialog returns nonzero the window stays open; otherwise DatabaseChanged is set and
// working_ is dropped.
bool PointsWin::CanClose() {
  if (!save_) {
    bool changed = AnalogChanged;
    for (std::size_t i = 0; i < kAlarmCount && !changed; ++i)
      changed = working_[i].raw != alm[i].raw;
    if (changed) {
      if (RunWarningDialog(this, "Points") != 0) return false;
      DatabaseChanged = true;
    }
  } else {
    // Saving copies every record and marks the database changed only when some record differs.
    for (std::size_t i = 0; i < kAlarmCount; ++i) {
      if (working_[i].raw != alm[i].raw) DatabaseChanged = true;
      alm[i] = working_[i];
    }
  }
  // Both ways of closing end by setting pointson, updating availability and setting every group's
  // flag.
  pointson = 1;
  UpdateAvailability();
  for (std::size_t i = 0; i < kGroupCount; ++i) GroupOnFlag(i) = 1;
  return true;
}

}  // namespace kvr
