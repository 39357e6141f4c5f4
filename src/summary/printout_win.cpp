/*
 * A window that previews the site summary one page at a time and prints it, or saves it as a PDF
 * when no printer is installed. ShowSection chooses what is shown and rebuilds every page set;
 * CmNextPage and CmLastPage then step through the pages and, in All mode, across sections up to
 * Directories, keeping the Next and Previous enables (nextOn_, lastOn_) in step. Layout and Paint
 * draw the current page, and either can switch Next on when drawing reports a further page. Paint
 * also measures the window font and passes a changed line height to every page set. Printing
 * builds a separate SummaryPrintout, so the preview's position is not touched.
 */
#include "summary/printout_win.h"

#include <string>
#include <utility>
#include <vector>

#include "database/database.h"
#include "platform/ui/services.h"
#include "resources/summary_resources.h"
#include "summary/summary_text.h"
#include "summary/text_grid.h"
#include "summary/transform_dc.h"

namespace kvr::summary {

using namespace resources;

// Set by the constructor and cleared by the destructor only while it still points at that window,
// so closing an older window cannot clear a newer window's pointer.
PrintoutWin* PWin = nullptr;

namespace {

// The window's font sets the line height; the pages are drawn in the page font.
const ui::Font kLargeFont{"Courier New", 10};
// The initial window height in lines; kScrollLines is the scroll range in lines given to
// SetScroller.
constexpr int kWindowLines = 25;
constexpr int kScrollLines = 70;

// Every page of the chosen sections, in order, each scaled so its widest line fits the paper.
class SummaryPrintout final : public ui::Printout {
 public:
  // Every chosen section is laid out up front so PageCount is known before printing starts. order_
  // maps each printed page to (drawer index, page within the section); the index is taken before
  // the push, so it names the drawer about to be added. Two pages of one section and three of the
  // next give (0,0), (0,1), (1,0), (1,1), (1,2).
  SummaryPrintout(Section mode, int lineHeight) {
    for (Section s : SectionsOf(mode)) {
      auto pages = std::make_unique<SummaryPages>(lineHeight);
      const int count = LayOutPages(*pages, s);
      for (int page = 0; page < count; ++page) order_.emplace_back(drawers_.size(), page);
      drawers_.push_back({s, std::move(pages)});
    }
  }
  std::string Title() const override { return kPrintoutTitle; }
  int PageCount() const override { return static_cast<int>(order_.size()); }
  void PrintPage(ui::DC& dc, int page) override {
    // Printed pages are numbered from 1; a page outside 1..PageCount draws nothing.
    if (page < 1 || page > PageCount()) return;
    const auto [drawer, number] = order_[static_cast<std::size_t>(page - 1)];
    SummaryPages& pages = *drawers_[drawer].second;
    pages.page = number;
    DrawFitted(dc, [&](ui::DC& fitted) { pages.Draw(fitted, drawers_[drawer].first); });
  }

 private:
  std::vector<std::pair<Section, std::unique_ptr<SummaryPages>>> drawers_;
  std::vector<std::pair<std::size_t, int>> order_;
};

}  // namespace

PrintoutWin::PrintoutWin(ui::Owner* parent) : ui::Window(parent, kSummaryCaption) {
  SetMenu(SummaryMenu());
  // This height uses lineHeight_ before Paint has measured the real font.
  SetInitialSize({kWindowWidth, kWindowLines * lineHeight_});
  // Centred across the screen, a third of the way down the room it leaves.
  const ui::Size screen = ui::ScreenSize();
  // On a 1920 by 1080 screen an 800 by 500 window is placed at (560, 193).
  SetInitialPosition({(screen.cx - InitialSize().cx) / 2, (screen.cy - InitialSize().cy) / 3});
  SetScroller(lineHeight_, kScrollLines);
  ResetPages();
  OnCommand(CM_WINCLOSE, [this] { CloseWindow(); });
  OnCommand(ui::IDCANCEL, [this] { CloseWindow(); });
  OnCommand(CM_PRINTSUMMARY, [this] { CmPrintSummary(); });
  OnCommand(CM_PRINTERSETUP, [this] { CmPrinterSetup(); });
  OnCommand(CM_PRINTGENERAL, [this] { ShowSection(Section::General); });
  OnCommand(CM_PRINTGROUPS, [this] { ShowSection(Section::Groups); });
  OnCommand(CM_PRINTPOINTS, [this] { ShowSection(Section::Points); });
  OnCommand(CM_PRINTDIRS, [this] { ShowSection(Section::Directories); });
  OnCommand(CM_PRINTALL, [this] { ShowSection(Section::All); });
  OnCommand(CM_PRINTWARNINGS, [this] { ShowSection(Section::Warnings); });
  OnCommand(CM_NEXTPAGE, [this] { CmNextPage(); });
  OnCommand(CM_LASTPAGE, [this] { CmLastPage(); });
  // The menu enables follow nextOn_ and lastOn_, which the page steps and the drawing keep up to
  // date.
  OnEnable(CM_NEXTPAGE, [this] { return nextOn_; });
  OnEnable(CM_LASTPAGE, [this] { return lastOn_; });
  PWin = this;
}

PrintoutWin::~PrintoutWin() {
  if (PWin == this) PWin = nullptr;
}

void PrintoutWin::ResetPages() {
  for (auto& p : pages_) p = std::make_unique<SummaryPages>(lineHeight_);
}

// The window opens on the General section.
void PrintoutWin::SetupWindow() {
  ShowSection(Section::General);
}

// Drawing into a TextGridDC only finds out whether another page follows. This can switch Next on
// but never off, and the flag is cleared afterwards so a stale value does not carry into the next
// draw.
void PrintoutWin::Layout() {
  TextGridDC dc;  // lays the page out to learn where it ends
  SummaryPages& pages = Pages();
  pages.nextPageAvailable = false;
  pages.Draw(dc, Shown());
  if (pages.nextPageAvailable) nextOn_ = true;
  pages.nextPageAvailable = false;
}

void PrintoutWin::Refresh() {
  Layout();
  Invalidate();
}

// Starts a fresh view: back to the first section, every page set rebuilt, Previous off and the
// scroll back at the top.
void PrintoutWin::ShowSection(Section mode) {
  mode_ = mode;
  section_ = Section::General;
  ResetPages();
  lastOn_ = false;
  // Groups always have a second page; All always has a next section.
  nextOn_ = mode == Section::Groups || mode == Section::All;
  // Groups begin with nextPage = 1, so Next can reach their second page.
  if (mode == Section::Groups) Pages().nextPage = 1;
  ScrollTo(0);
  Refresh();
}

// Moves forward within the section while page has not reached nextPage. At the last known page,
// outside All, Next is simply switched off. In All mode it moves to the next section by enum value
// and starts that section at page 0; Next goes off on the last page of Directories.
void PrintoutWin::CmNextPage() {
  SummaryPages& pages = Pages();
  if (pages.page != pages.nextPage) {
    ++pages.page;
    lastOn_ = true;
    if (pages.page == pages.nextPage && (mode_ != Section::All || section_ == Section::Directories))
      nextOn_ = false;
  } else if (mode_ != Section::All) {
    nextOn_ = false;
  } else {
    if (section_ == Section::Directories) return;
    section_ = static_cast<Section>(static_cast<int>(section_) + 1);
    lastOn_ = true;
    if (section_ == Section::Directories) nextOn_ = false;
    SummaryPages& next = Pages();
    next.page = 0;
    next.nextPage = section_ == Section::General ? 0 : 1;
  }
  ScrollTo(0);
  Refresh();
}

// Mirrors CmNextPage going backwards. In All mode, stepping back into a section lands on that
// section's last page: 1 for Groups, lastPointsPage for Points and 0 otherwise. Previous goes off
// at page 0 of General, or at page 0 of a section shown on its own.
void PrintoutWin::CmLastPage() {
  ScrollTo(0);
  SummaryPages& pages = Pages();
  if (pages.page > 0) {
    nextOn_ = true;
    --pages.page;
    if (pages.page == 0 && (mode_ != Section::All || section_ == Section::General)) lastOn_ = false;
  } else if (mode_ != Section::All) {
    lastOn_ = false;
  } else {
    if (section_ == Section::General) return;
    section_ = static_cast<Section>(static_cast<int>(section_) - 1);
    if (section_ == Section::General) lastOn_ = false;
    nextOn_ = true;
    SummaryPages& previous = Pages();
    int last = 0;
    if (section_ == Section::Points) {
      // The last Points page is known once every Points page has been laid out.
      LayOutPages(previous, Section::Points);
      last = previous.lastPointsPage;
    } else if (section_ == Section::Groups) {
      last = 1;
    }
    previous.page = last;
    previous.nextPage = last;
  }
  Refresh();
}

// The line height is the measured height of the window font. When it changes, every page set and
// the scroller take the new height before anything is drawn, so the scroll steps match the drawn
// lines.
void PrintoutWin::Paint(ui::DC& dc) {
  dc.SelectFont(kLargeFont);
  const int measured = dc.GetTextExtent("SIZETEST").cy;
  if (measured > 0 && measured != lineHeight_) {
    lineHeight_ = measured;
    for (auto& p : pages_) p->SetLineHeight(lineHeight_);
    SetScroller(lineHeight_, kScrollLines);
  }
  const ui::Size size = dc.DeviceSize();
  dc.FillRect({0, 0, size.cx, size.cy}, ui::colors::White);
  dc.SetTextColor(ui::colors::Black);
  dc.SetBkColor(ui::colors::White);
  // Drawing is moved up by the scroll position in lines: scroll 3 at a line height of 16 draws
  // everything 48 units higher.
  TransformDC shifted(dc, 1.0, 0, -ScrollPos() * lineHeight_, 1.0);
  shifted.SelectFont(kPageFont);
  SummaryPages& pages = Pages();
  pages.nextPageAvailable = false;
  pages.Draw(shifted, Shown());
  if (pages.nextPageAvailable) nextOn_ = true;
  pages.nextPageAvailable = false;
}

// Down or plus and Up or minus scroll one line; Page Down and Page Up step pages as the menu
// commands do.
void PrintoutWin::EvKeyDown(int key, int) {
  switch (key) {
    case ui::key::Down:
    case ui::key::Add:
      ScrollTo(ScrollPos() + 1);
      Invalidate();
      break;
    case ui::key::Up:
    case ui::key::Subtract:
      ScrollTo(ScrollPos() - 1);
      Invalidate();
      break;
    case ui::key::Next:
      CmNextPage();
      break;
    case ui::key::Prior:
      CmLastPage();
      break;
    default:
      break;
  }
}

void PrintoutWin::CmPrintSummary() {
  // The printout lays out its own page sets, so printing leaves the preview's current section and
  // page as they were.
  SummaryPrintout printout(mode_, lineHeight_);
  if (ui::PrinterAvailable()) {
    ui::Print(this, printout, true);
  } else {
    // Without a printer the paper summary can still be had as a PDF file.
    if (ui::MessageBox(this,
                       "There is no printer installed. Do you want to save the summary as a PDF "
                       "file instead?",
                       "Print", ui::Buttons::YesNo, ui::Icon::Question) != ui::IDYES)
      return;
    // Without a printer, a Yes answer leads to a save dialog for a .pdf file, offered as
    // summary.pdf.
    ui::FileDialogData data;
    data.fileName = "summary.pdf";
    data.filter = "PDF files (*.pdf)|*.pdf|";
    data.defaultExt = "pdf";
    if (!ui::SaveFileDialog(this, data)) return;
    if (!ui::PrintToPdf(printout, data.fileName))
      ui::MessageBox(this, "The PDF file could not be written.", "Print", ui::Buttons::Ok,
                     ui::Icon::Exclamation);
    else if (auto* main = dynamic_cast<ui::Frame*>(Parent()))
      main->SetStatusText("Summary saved to " + data.fileName);
  }
  // The preview is laid out and drawn again once printing or saving is over.
  Refresh();
}

void PrintoutWin::CmPrinterSetup() {
  ui::PrinterSetup(this);
}

}  // namespace kvr::summary
