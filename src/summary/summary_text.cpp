#include "summary/summary_text.h"

#include <algorithm>

#include "directories/dir_lines.h"
#include "summary/text_grid.h"
#include "summary/transform_dc.h"

namespace kvr::summary {

namespace {

// Where the Directories page starts its lines and what it leaves free at the right.
constexpr int kLineLeft = 30;
constexpr int kRightMargin = 10;

// The width, in the pages' units, that the widest line a page may hold needs: the window's 720,
// or more where a directory line of kLineTextMax characters runs past it. `dc` measures in the
// pages' units.
int PageWidth(ui::DC& dc) {
  dc.SelectFont(kPageFont);
  const int widest = dc.GetTextExtent(std::string(kLineTextMax, 'W')).cx;
  return std::max(kWindowWidth, kLineLeft + widest + kRightMargin);
}

}  // namespace

void DrawFitted(ui::DC& dc, const std::function<void(ui::DC&)>& draw) {
  const int deviceWidth = std::max(1, dc.DeviceSize().cx);
  // The font follows the positions; measured at the window's scale first, the text's width in
  // the pages' units does not depend on the scale.
  const double perInch = 96.0 / std::max(1, dc.DotsPerInch());
  double scale = static_cast<double>(deviceWidth) / kWindowWidth;
  int width = kWindowWidth;
  {
    TransformDC probe(dc, scale, 0, 0, scale * perInch);
    width = PageWidth(probe);
  }
  scale = static_cast<double>(deviceWidth) / width;
  TransformDC page(dc, scale, 0, 0, scale * perInch);
  page.SelectFont(kPageFont);
  draw(page);
}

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
