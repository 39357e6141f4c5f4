// PDF files through cairo: a page per printed page on the chosen paper, the embedded font, text
// cairo would refuse as it stands, and a file that cannot be written.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "pdf_tools.h"
#include "platform/pdf/pdf_file.h"
#include "scratch_dir.h"

namespace kvr::pdf {
namespace {

using kvr::testing::NormalisedLines;
using kvr::testing::PdfInfo;
using kvr::testing::PdfPagesText;
using kvr::testing::ScratchDir;
using ::testing::ContainsRegex;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Pages that say which they are, with a Latin-1 byte and a control character among the text.
class NumberedPages : public ui::Printout {
 public:
  explicit NumberedPages(int pages) : pages_(pages) {}
  std::string Title() const override { return "Numbered"; }
  int PageCount() const override { return pages_; }
  void PrintPage(ui::DC& dc, int page) override {
    dc.TextOut(0, 0, "Page " + std::to_string(page) + " of " + std::to_string(pages_));
    dc.TextOut(0, 20, "Caf\xE9 \x01 t\xC3\xA9");
    dc.FillRect({0, 40, dc.DeviceSize().cx, 41}, ui::colors::Gray);
  }

 private:
  int pages_;
};

TEST(PdfFile, OnePdfPageForEachPrintedPageOnTheChosenPaper) {
  ScratchDir tmp;
  struct Case {
    Paper paper;
    int pages;
    const char* pdfPages;  // a printout without pages still makes a (blank) page
    const char* size;
    ui::Size printable;  // inside half-inch margins, 96 units per inch
  };
  const Case cases[] = {
      {Paper::A4, 3, "3", "595.276 x 841.89 pts (A4)", {697, 1026}},
      {Paper::Letter, 1, "1", "612 x 792 pts (letter)", {720, 960}},
      {Paper::A4, 0, "1", "595.276 x 841.89 pts (A4)", {697, 1026}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pages);
    EXPECT_EQ(PrintableSize(PageSetup{c.paper}), c.printable);
    NumberedPages printout(c.pages);
    const std::string path = tmp.File("out.pdf");
    std::string error;
    ASSERT_TRUE(RenderPdf(printout, path, PageSetup{c.paper}, &error)) << error;
    EXPECT_EQ(PdfInfo(path, "Pages"), c.pdfPages);
    EXPECT_EQ(PdfInfo(path, "Page size"), c.size);
    EXPECT_EQ(PdfInfo(path, "Title"), "Numbered");
    const auto pages = PdfPagesText(path);
    ASSERT_EQ(std::to_string(pages.size()), c.pdfPages);
    if (c.pages == 0) {
      EXPECT_THAT(NormalisedLines(pages[0]), IsEmpty());
    } else {
      const std::string last = std::to_string(c.pages);
      EXPECT_THAT(NormalisedLines(pages.back()),
                  ElementsAre("Page " + last + " of " + last, "Caf? ? t\xC3\xA9"));
    }
  }
  EXPECT_THAT(tmp.Entries(), ElementsAre("out.pdf"));  // no temporary file left behind
}

TEST(PdfFile, TextIsSetInTheEmbeddedMetricTwinOfCourierNew) {
  ScratchDir tmp;
  const std::string path = tmp.File("font.pdf");
  PdfFile file(path, PageSetup{}, "Fonts");
  ui::DC& measure = file.Measure();
  // Courier New 10 at 96 units per inch: 8 units a character, narrow or wide, as on screen.
  EXPECT_EQ(measure.GetTextExtent("iiiiiiiiii").cx, 80);
  EXPECT_EQ(measure.GetTextExtent("WWWWWWWWWW").cx, 80);
  ui::DC& page = file.NewPage();
  page.TextOut(0, 0, "regular");
  page.SelectFont({"Courier New", 8, true});
  EXPECT_EQ(page.GetTextExtent("WWWWW").cx, 32);
  page.TextOut(0, 20, "bold");
  std::string error;
  ASSERT_TRUE(file.Finish(&error)) << error;
  const std::string fonts = kvr::testing::CommandOutput("pdffonts " + path);
  EXPECT_THAT(fonts, ContainsRegex("\\+LiberationMono +TrueType +[A-Za-z]+ +yes"));
  EXPECT_THAT(fonts, ContainsRegex("\\+LiberationMono-Bold +TrueType +[A-Za-z]+ +yes"));
}

TEST(PdfFile, AFileThatCannotBeWrittenGivesTheReasonAndLeavesNothing) {
  ScratchDir tmp;
  std::filesystem::create_directory(tmp.File("folder"));
  const std::pair<std::string, const char*> cases[] = {
      {tmp.File("missing/out.pdf"), "No such file or directory"},
      {tmp.File("folder"), "Is a directory"},
  };
  for (const auto& [path, reason] : cases) {
    NumberedPages printout(1);
    std::string error;
    EXPECT_FALSE(RenderPdf(printout, path, PageSetup{}, &error));
    EXPECT_EQ(error, reason);
  }
  EXPECT_THAT(tmp.Entries(), ElementsAre("folder"));
  EXPECT_TRUE(std::filesystem::is_empty(tmp.File("folder")));
}

}  // namespace
}  // namespace kvr::pdf
