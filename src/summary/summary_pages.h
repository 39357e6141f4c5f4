// The summary pages: the General, Groups, Points, Directories and Warnings pages drawn into any
// DC (the summary window, a printer page, the CLI's text grid and PDF), one page at a time, with
// the line counting that decides where each page ends. The warnings are also given as data.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/ui/dc.h"

namespace kvr::summary {

// The header line at the top of every page.
inline constexpr const char* kHeader = "KVR Alarm Reporting Unit  ---  Vantrel Engineering Ltd.";
// The font the pages are drawn in, on screen, on paper and in a PDF.
inline const ui::Font kPageFont{"Courier New", 8};
// The summary window's width: the pages are laid out for it.
inline constexpr int kWindowWidth = 720;
// A page holds this many lines; the Points, Directories and Warnings pages break after it.
inline constexpr int kLinesPerPage = 50;

enum class Section { All = 0, General = 1, Groups = 2, Points = 3, Directories = 4, Warnings = 5 };

// The configuration warnings in the page's order, in four sections (general, groups, points,
// directories); a section without findings is empty.
struct WarningSections {
  std::vector<std::string> general, groups, points, directories;
};
WarningSections CollectWarnings();
// Every warning in order, without the blank separators of the page.
std::vector<std::string> ConfigurationWarnings();

// True for the characters that end a command argument in a stored directory.
bool CheckChar(char c);

// The drawing state of one summary: where the next text goes, the page shown, and where each
// page starts. Draw* draws page `page` of its section; afterwards `nextPage` tells whether more
// pages follow (it is `page` + 1 then, `page` on the last page).
class SummaryPages {
 public:
  explicit SummaryPages(int lineHeight) : lineHeight_(lineHeight > 0 ? lineHeight : 1) {}

  void DrawGeneral(ui::DC& dc);
  void DrawGroups(ui::DC& dc);
  void DrawPoints(ui::DC& dc);
  void DrawDirs(ui::DC& dc);
  void DrawWarnings(ui::DC& dc);
  // The page of `section` (not All) at `page`.
  void Draw(ui::DC& dc, Section section);

  // Moves down one line; true when the page is then full.
  bool Linefeed();

  int page = 0;
  int nextPage = 0;
  int lastPointsPage = 0;
  // Set when a drawn page filled up and more follows (the "&Next Page" command becomes
  // available); the caller clears it.
  bool nextPageAvailable = false;

  int LineHeight() const { return lineHeight_; }
  void SetLineHeight(int lineHeight) { lineHeight_ = lineHeight > 0 ? lineHeight : 1; }
  int LineCount() const { return lineCount_; }
  // First item (point, directory or warning line) of `page`; 0 for pages not reached yet. A
  // page's end is found by drawing it: page n + 1 is known once page n has been drawn.
  int PageStart(int page) const;

 private:
  void StartPage(ui::DC& dc, int x, bool resetLines);
  void Text(ui::DC& dc, int x, std::string_view text);
  void SetPageStart(int page, int first);
  void PageFull(int first);
  // The Warnings page's lines: each section's warnings, then its blank separators.
  const std::vector<std::string>& WarningLines();

  int lineHeight_;
  int x_ = 10;
  int y_ = 0;
  int lineCount_ = 0;
  std::vector<std::string> warningLines_;
  bool warningLinesReady_ = false;
  std::vector<int> pageStart_{0};
};

}  // namespace kvr::summary
