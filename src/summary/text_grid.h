// A DC that lays the summary's texts out on a fixed character grid, so that a page can be read
// and compared as plain text: a text drawn at (x, y) lands in column x / kCellWidth of row
// y / kCellHeight. Rules and fills are ignored.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/dc.h"
#include "summary/summary_pages.h"

namespace kvr::summary {

class TextGridDC final : public ui::DC {
 public:
  // One cell of the grid: the metrics of the 8-point font the pages are drawn with.
  static constexpr int kCellWidth = 6;
  static constexpr int kCellHeight = 10;

  void SelectFont(const ui::Font&) override {}
  void SetTextColor(ui::Color) override {}
  void SetBkColor(ui::Color) override {}
  void SetBkOpaque(bool) override {}
  void TextOut(int x, int y, std::string_view text) override;
  ui::Size GetTextExtent(std::string_view text) override;
  int LineHeight() override { return kCellHeight; }
  void FillRect(const ui::Rect&, ui::Color) override {}
  void SetPen(ui::Color, int) override {}
  void MoveTo(int, int) override {}
  void LineTo(int, int) override {}
  ui::Size DeviceSize() override { return {kWindowWidth, 60 * kCellHeight}; }
  int DotsPerInch() override { return 72; }

  // The page as text: its rows with trailing blanks removed, blank rows at the end dropped.
  std::string Text() const;

 private:
  std::vector<std::string> rows_;
};

}  // namespace kvr::summary
