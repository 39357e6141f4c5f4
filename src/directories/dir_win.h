// A directory window ("DIRECTORY A".."F"): the directory's lines as a coloured listing under a
// title with the fill gauge, the selected line in magenta, and the line editor on Enter, a double
// click or "&Edit Line". It edits a private copy of the lines; "E&xit and Save" packs them into
// `dir`, "&Cancel" asks before it discards changes. One window per directory.
#pragma once

#include <string>

#include "database/records.h"
#include "directories/dir_lines.h"
#include "platform/ui/window.h"

namespace kvr {

class DirWin : public ui::Window {
 public:
  DirWin(int directory, ui::Owner* parent);
  ~DirWin() override;

  void SetupWindow() override;
  bool CanClose() override;
  void Paint(ui::DC& dc) override;
  void EvKeyDown(int key, int modifiers) override;
  void EvLButtonDown(ui::Point p, int modifiers) override;
  void EvLButtonDblClk(ui::Point p, int modifiers) override;

  void CmWinExit();
  void CmWinCancel();
  void EditLine();
  void InsertLine();
  void DeleteLine();

  int DirIndex() const { return directory_; }
  int Selected() const { return selected_; }
  int RowHeight() const { return rowHeight_; }
  const DirLines& Lines() const { return lines_; }
  // The row text of line i as drawn: label, commands and arguments (not padded).
  std::string MakeLine(int i) const;
  // Whether the last line edit was stored.
  bool LineStored() const { return lineStored_; }

 private:
  int LineCount() const;  // index of the first empty line (the last selectable one)
  void Select(int line);

  int directory_;
  DirLines lines_{};
  DirLines original_{};  // as read at set-up: Cancel asks only when the lines changed
  int selected_ = 0;
  int rowHeight_ = 16;  // measured from the font at the first paint
  bool save_ = false;
  bool inserting_ = false;
  bool lineStored_ = false;
  bool released_ = false;  // the availability flags are given back
};

// The directory window created last (nullptr once it is gone).
extern DirWin* DW;

// The number of open directory windows, counted from the directories' flags; reads as an int.
struct OpenDirectoryCount {
  operator int() const;
};
inline constexpr OpenDirectoryCount DirsOpen{};

// Opens the window of directory 0..5 unless it is open already; false when it was.
bool OpenDirWin(int directory, ui::Owner* parent);

}  // namespace kvr
