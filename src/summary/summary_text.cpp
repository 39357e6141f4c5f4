#include "summary/summary_text.h"

#include "summary/text_grid.h"

namespace kvr::summary {

std::vector<Section> SectionsOf(Section section) {
  if (section == Section::All)
    return {Section::General, Section::Groups, Section::Points, Section::Directories};
  return {section};
}

PageSequence::PageSequence(Section section, int lineHeight)
    : sections_(SectionsOf(section)), lineHeight_(lineHeight), drawer_(lineHeight) {}

void PageSequence::Draw(ui::DC& dc) {
  drawer_.Draw(dc, sections_[index_]);
}

bool PageSequence::Next() {
  // Each page either ends its section or hands the next page its first item; a page that does
  // neither would repeat forever.
  if (drawer_.nextPage > drawer_.page) {
    ++drawer_.page;
    return true;
  }
  if (++index_ >= sections_.size()) {
    index_ = sections_.size() - 1;
    return false;
  }
  drawer_ = SummaryPages(lineHeight_);
  return true;
}

int LayOutPages(SummaryPages& pages, Section section) {
  pages.page = 0;
  for (;;) {
    TextGridDC dc;
    pages.Draw(dc, section);
    // Each page either ends its section or hands the next page its first item.
    if (pages.nextPage <= pages.page) return pages.page + 1;
    ++pages.page;
  }
}

std::vector<std::string> PagesAsText(Section section) {
  std::vector<std::string> pages;
  PageSequence sequence(section, TextGridDC::kCellHeight);
  do {
    TextGridDC dc;
    sequence.Draw(dc);
    pages.push_back(dc.Text());
  } while (sequence.Next());
  return pages;
}

}  // namespace kvr::summary
