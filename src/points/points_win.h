// The points list ("POINT SUMMARY"): one row per point, the selected row in magenta, and the
// point editor on Enter, a double click or "&Edit Line". It edits private copies of the 110
// records; "E&xit and Save" stores them in `alm`, "&Cancel" asks before it discards changes.
#pragma once

#include <array>
#include <cstddef>

#include "database/records.h"
#include "platform/ui/window.h"

namespace kvr {

class PointsWin : public ui::Window {
 public:
  static constexpr int kRows = static_cast<int>(kAlarmCount);
  // The furthest the list scrolls: the last point then sits at the bottom of 31 rows.
  static constexpr int kMaxScroll = 80;

  explicit PointsWin(ui::Owner* parent);
  ~PointsWin() override;

  void SetupWindow() override;
  bool CanClose() override;
  void Paint(ui::DC& dc) override;
  void EvKeyDown(int key, int modifiers) override;
  void EvLButtonDown(ui::Point p, int modifiers) override;
  void EvLButtonDblClk(ui::Point p, int modifiers) override;

  void CmWinExit();
  void CmWinCancel();
  // Opens the editor of the selected point on a copy of its record, again while the type changes.
  void EditLine();

  int Selected() const { return selected_; }
  int RowHeight() const { return rowHeight_; }
  const Alarm& Working(std::size_t index) const { return working_[index]; }

 private:
  // The row on screen that shows point `index` at the current scroll position, or -1.
  int ScreenRow(int index) const;
  int FirstVisible() const;
  int LastVisible() const;
  void Select(int index);
  void ScrollBy(int rows);
  // Scrolls as little as needed for the selected row to be on screen.
  void KeepSelectionVisible();

  std::array<Alarm, kAlarmCount> working_{};
  int selected_ = 0;
  int rowHeight_ = 16;  // measured from the font at the first paint
  bool save_ = false;
};

// The open points list, or nullptr (one at a time).
extern PointsWin* PW;

}  // namespace kvr
