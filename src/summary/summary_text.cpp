#include "summary/summary_text.h"

#include "summary/text_grid.h"

namespace kvr::summary {

std::vector<Section> SectionsOf(Section section) {
  if (section == Section::All)
    return {Section::General, Section::Groups, Section::Points, Section::Directories};
  return {section};
}

std::vector<std::string> PagesAsText(Section section) {
  std::vector<std::string> pages;
  for (Section s : SectionsOf(section)) {
    SummaryPages drawer(TextGridDC::kCellHeight);
    for (;;) {
      TextGridDC dc;
      drawer.Draw(dc, s);
      pages.push_back(dc.Text());
      // Each page either ends its section or hands the next page its first item; a page that
      // does neither would repeat forever.
      if (drawer.nextPage <= drawer.page) break;
      ++drawer.page;
    }
  }
  return pages;
}

}  // namespace kvr::summary
