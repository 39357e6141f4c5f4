// `kvr summary --pdf` end to end: every page of the PDF holds its lines whole, on A4 and on letter.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "pdf_tools.h"
#include "scratch_dir.h"
#include "tool_run.h"

namespace kvr {
namespace {

testing::ToolRun Kvr(const testing::ScratchDir& tmp, const std::string& args) {
  return testing::RunTool(KVR_TOOL, tmp, args);
}

// Directory lines of 118 characters, the widest the editor allows, are shown whole in the PDF on
// both paper sizes (pdftotext reads each back as one line).
TEST(SummaryPdfTest, TheWidestDirectoryLinesFitThePaper) {
  testing::ScratchDir tmp;
  const std::string file = tmp.File("site.dat");
  ASSERT_EQ(Kvr(tmp, "new cleared '" + file + "'").code, 0);
  const std::string digits(39, '1');
  const std::string wide =
      "[DIAL]" + digits + " [DTMF]" + digits + " [DTMF]" + std::string(19, '9');
  ASSERT_EQ(wide.size() + 1, 118u);  // the window shows a blank before the first command
  const std::string text = tmp.File("dirs.txt");
  std::ofstream(text) << "A1 " << wide << "\nB1 [RADIO] [VOICE]\nC1 " << wide << "\n";
  const testing::ToolRun imported = Kvr(tmp, "dirs import '" + file + "' '" + text + "'");
  ASSERT_EQ(imported.code, 0) << imported.err;

  for (const char* paper : {"a4", "letter"}) {
    SCOPED_TRACE(paper);
    const std::string pdf = tmp.File(std::string(paper) + ".pdf");
    const testing::ToolRun run = Kvr(
        tmp, "summary '" + file + "' --section directories --pdf '" + pdf + "' --paper " + paper);
    ASSERT_EQ(run.code, 0) << run.err;
    const std::vector<std::string> pages = testing::PdfPagesText(pdf);
    ASSERT_EQ(pages.size(), 1u);
    const std::vector<std::string> lines = testing::NormalisedLines(pages[0]);
    int whole = 0;
    for (const std::string& line : lines) whole += line == wide ? 1 : 0;
    EXPECT_EQ(whole, 2) << pages[0];
  }
}

}  // namespace
}  // namespace kvr
