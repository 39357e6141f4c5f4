// The summary window on the headless backend: the menu, stepping through pages and sections in
// each mode, the keys, printing every page, and the PDF offered when there is no printer.
#include "summary/printout_win.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "database/database.h"
#include "database/encoding.h"
#include "database/examples.h"
#include "platform/headless/headless_backend.h"
#include "platform/pdf/pdf_file.h"
#include "resources/summary_resources.h"
#include "summary/summary_text.h"

namespace kvr::summary {
namespace {

using namespace resources;

class PrintoutWinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProcessState();
    CreateData{kModiconExample};
    ui.SetPdfWriter([](ui::Printout& p, const std::string& file) {
      return pdf::RenderPdf(p, file, pdf::PageSetup{}, nullptr);
    });
  }
  void TearDown() override {
    if (PWin != nullptr) PWin->Destroy();
    for (const auto& e : ui.Errors()) ADD_FAILURE() << "headless UI: " << e;
  }
  PrintoutWin* Open() {
    auto* w = new PrintoutWin(nullptr);
    w->Create();
    return w;
  }
  // What the window shows now, as the text grid would print it (the title line of the page).
  std::string Title(PrintoutWin* w) {
    const auto dc = headless::PeerOf(*w)->PaintNow();
    for (const auto& t : dc.Texts())
      if (t.text.find("Page") != std::string::npos || t.text == "General Summary") return t.text;
    return "";
  }
  headless::TestUi ui;
};

TEST_F(PrintoutWinTest, OpensOnGeneralWithItsMenu) {
  PrintoutWin* w = Open();
  EXPECT_EQ(PWin, w);
  EXPECT_EQ(w->Caption(), "SUMMARY");
  EXPECT_EQ(w->Menu()->name, "1005");
  EXPECT_EQ(w->Mode(), Section::General);
  EXPECT_EQ(Title(w), "General Summary");
  EXPECT_FALSE(w->IsCommandEnabled(CM_NEXTPAGE));
  EXPECT_FALSE(w->IsCommandEnabled(CM_LASTPAGE));
  w->Command(CM_WINCLOSE);
  EXPECT_EQ(PWin, nullptr);
}

TEST_F(PrintoutWinTest, GroupsHaveTwoPages) {
  PrintoutWin* w = Open();
  w->Command(CM_PRINTGROUPS);
  EXPECT_TRUE(w->NextEnabled());
  EXPECT_FALSE(w->LastEnabled());
  w->Command(CM_NEXTPAGE);
  EXPECT_EQ(Title(w), "Group Summary - Page 2");
  EXPECT_FALSE(w->NextEnabled());
  EXPECT_TRUE(w->LastEnabled());
  w->EvKeyDown(ui::key::Prior, 0);
  EXPECT_EQ(Title(w), "Group Summary - Page 1");
  EXPECT_FALSE(w->LastEnabled());
}

// In All, Page Down on the last page of a section opens the next section, Page Up goes back to
// the last page of the one before; the Points pages break where the text pages do.
TEST_F(PrintoutWinTest, AllCrossesSections) {
  const std::size_t pointsPages = PagesAsText(Section::Points).size();
  ASSERT_GE(pointsPages, 2u);
  PrintoutWin* w = Open();
  w->Command(CM_PRINTALL);
  EXPECT_TRUE(w->NextEnabled());
  w->EvKeyDown(ui::key::Next, 0);
  EXPECT_EQ(w->Shown(), Section::Groups);
  EXPECT_EQ(Title(w), "Group Summary - Page 1");
  w->EvKeyDown(ui::key::Prior, 0);
  EXPECT_EQ(w->Shown(), Section::General);
  EXPECT_FALSE(w->LastEnabled());
  w->EvKeyDown(ui::key::Next, 0);  // Groups 1
  w->EvKeyDown(ui::key::Next, 0);  // Groups 2
  w->EvKeyDown(ui::key::Next, 0);  // Points 1
  EXPECT_EQ(Title(w), "Points Summary - Page 1");
  for (std::size_t i = 1; i < pointsPages; ++i) w->EvKeyDown(ui::key::Next, 0);
  EXPECT_EQ(Title(w), "Points Summary - Page " + std::to_string(pointsPages));
  w->EvKeyDown(ui::key::Next, 0);
  EXPECT_EQ(w->Shown(), Section::Directories);
  while (w->NextEnabled()) w->EvKeyDown(ui::key::Next, 0);
  EXPECT_EQ(w->Shown(), Section::Directories);
  // Back from the first Directories page to the last Points page.
  while (w->Page() > 0) w->EvKeyDown(ui::key::Prior, 0);
  w->EvKeyDown(ui::key::Prior, 0);
  EXPECT_EQ(Title(w), "Points Summary - Page " + std::to_string(pointsPages));
  EXPECT_TRUE(w->NextEnabled());
}

TEST_F(PrintoutWinTest, KeysScrollByLines) {
  PrintoutWin* w = Open();
  w->EvKeyDown(ui::key::Down, 0);
  w->EvKeyDown(ui::key::Down, 0);
  EXPECT_EQ(w->ScrollPos(), 2);
  const auto dc = headless::PeerOf(*w)->PaintNow();
  EXPECT_EQ(dc.FindText("General Summary")->y, 3 * w->LineHeight() - 2 * w->LineHeight());
  w->EvKeyDown(ui::key::Up, 0);
  EXPECT_EQ(w->ScrollPos(), 1);
}

TEST_F(PrintoutWinTest, PrintsEveryPageOfTheSectionShown) {
  PrintoutWin* w = Open();
  w->Command(CM_PRINTALL);
  w->Command(CM_PRINTSUMMARY);
  ASSERT_EQ(ui.Prints().size(), 1u);
  const auto& print = ui.Prints()[0];
  EXPECT_EQ(print.title, "PRINTOUT");
  EXPECT_TRUE(print.prompted);
  const std::size_t expected = PagesAsText(Section::All).size();
  ASSERT_EQ(print.pages.size(), expected);
  EXPECT_NE(print.pages[0].FindText("General Summary"), nullptr);
  EXPECT_NE(print.pages[1].FindText("Group Summary - Page 1"), nullptr);
  EXPECT_NE(print.pages.back().FindText("Directory Summary"), nullptr);
  EXPECT_EQ(w->Shown(), Section::General) << "printing leaves the window where it was";

  w->Command(CM_PRINTERSETUP);
  EXPECT_EQ(ui.PrinterSetupCalls(), 1);
}

TEST_F(PrintoutWinTest, WithoutAPrinterOffersAPdf) {
  ui.SetPrinterAvailable(false);
  PrintoutWin* w = Open();
  ui.QueueAnswer(ui::IDNO);
  w->Command(CM_PRINTSUMMARY);
  EXPECT_TRUE(ui.Prints().empty());
  ui.QueueAnswer(ui::IDYES);
  const std::string path = ::testing::TempDir() + "/kvr-summary-test.pdf";
  ui.QueueFile(path);
  w->Command(CM_PRINTSUMMARY);
  ASSERT_EQ(ui.Prints().size(), 1u);
  EXPECT_TRUE(ui.Prints()[0].toPdf);
  EXPECT_EQ(ui.Prints()[0].path, path);
  EXPECT_EQ(ui.Prints()[0].pages.size(), 1u) << "the General section";
  std::remove(path.c_str());
}

}  // namespace
}  // namespace kvr::summary
