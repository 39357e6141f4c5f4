// The summary window ("SUMMARY"): one summary page at a time, the section chosen from the menu,
// stepping through pages (and, in All, from section to section), and printing every page of the
// section shown, one summary page per sheet.
#pragma once

#include <array>
#include <memory>

#include "platform/ui/window.h"
#include "summary/summary_pages.h"

namespace kvr::summary {

class PrintoutWin : public ui::Window {
 public:
  explicit PrintoutWin(ui::Owner* parent);
  ~PrintoutWin() override;

  void SetupWindow() override;
  void Paint(ui::DC& dc) override;
  void EvKeyDown(int key, int modifiers) override;

  void CmNextPage();
  void CmLastPage();
  void CmPrintSummary();
  void CmPrinterSetup();
  // The sections of the "&More" menu and "&Warnings".
  void ShowSection(Section mode);

  Section Mode() const { return mode_; }
  // The section shown: the mode, or in All the section reached.
  Section Shown() const { return mode_ == Section::All ? section_ : mode_; }
  int Page() const { return Pages().page; }
  bool NextEnabled() const { return nextOn_; }
  bool LastEnabled() const { return lastOn_; }
  int LineHeight() const { return lineHeight_; }

 private:
  SummaryPages& Pages() { return *pages_[static_cast<int>(Shown())]; }
  const SummaryPages& Pages() const { return *pages_[static_cast<int>(Shown())]; }
  // Draws the page shown without showing it, so that where it ends is known.
  void Layout();
  void Refresh();
  void ResetPages();

  Section mode_ = Section::General;
  Section section_ = Section::General;
  std::array<std::unique_ptr<SummaryPages>, 6> pages_;
  int lineHeight_ = 16;
  bool nextOn_ = false;
  bool lastOn_ = false;
};

// The open summary window, or nullptr (one at a time).
extern PrintoutWin* PWin;

}  // namespace kvr::summary
