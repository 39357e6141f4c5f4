// Every page of one or all summary sections, drawn in turn: on the text grid (what `kvr summary`
// prints, and the form the tests compare) or on any other DC, such as a PDF page.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "summary/summary_pages.h"

namespace kvr::summary {

// The pages of `section` (All: General, Groups, Points and Directories), each as text.
std::vector<std::string> PagesAsText(Section section);

// The sections a section stands for, in printing order.
std::vector<Section> SectionsOf(Section section);

// Lays out every page of `section` (not All) from the first, so that each page's start is known;
// `pages` is left on the last page. Returns the number of pages.
int LayOutPages(SummaryPages& pages, Section section);

// Draws a page (`draw` draws it in the pages' units) onto a printed or PDF page `dc`, scaled so
// that the page's widest possible line fits the width of `dc`; the page font is selected.
void DrawFitted(ui::DC& dc, const std::function<void(ui::DC&)>& draw);

// Steps through the pages of a section (All: the sections of SectionsOf) in printing order:
//   PageSequence pages(section, lineHeight);
//   do pages.Draw(dc_of_this_page); while (pages.Next());
class PageSequence {
 public:
  // `lineHeight`: the line height of the font the pages are drawn with.
  PageSequence(Section section, int lineHeight);

  // Draws the current page.
  void Draw(ui::DC& dc);
  // Moves to the page after the one drawn last; false when that one was the last.
  bool Next();

 private:
  std::vector<Section> sections_;
  std::size_t index_ = 0;
  int lineHeight_;
  SummaryPages drawer_;
};

}  // namespace kvr::summary
