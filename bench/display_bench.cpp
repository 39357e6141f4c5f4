// Drawing speed of the lists and the summary: painting all 110 rows of the points list on the
// headless DC with every row text built, drawing every page of every summary section of the
// largest example database, and `kvr summary --pdf` writing all sections of it. Reports the median
// of many runs against its budget; exit status 1 when a budget is missed.
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "database/database.h"
#include "database/examples.h"
#include "platform/headless/headless_backend.h"
#include "points/points_list.h"
#include "points/points_win.h"
#include "summary/summary_pages.h"
#include "summary/text_grid.h"

namespace {

using Clock = std::chrono::steady_clock;

double MedianMs(int runs, const std::function<void()>& body) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    body();
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::nth_element(times.begin(), times.begin() + runs / 2, times.end());
  return times[static_cast<std::size_t>(runs / 2)];
}

bool Report(const char* what, double ms, double budget) {
  const bool ok = ms <= budget;
  std::printf("%-48s %8.3f ms  (budget %g ms)%s\n", what, ms, budget, ok ? "" : "  MISSED");
  return ok;
}

}  // namespace

int main() {
  using namespace kvr;
  headless::TestUi ui;
  ResetProcessState();
  CreateData{kPlc5Example};

  bool ok = true;
  auto* list = new PointsWin(nullptr);
  list->Create();
  auto* peer = headless::PeerOf(*list);
  peer->SetClientSize({720, 110 * 16 + 40});  // every row on screen
  const double listMs = MedianMs(200, [&] {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < kAlarmCount; ++i)
      chars += PointRowText(alm[i], i, gen.PlcType()).size();
    const auto dc = peer->PaintNow();
    if (chars == 0 || dc.Calls().empty()) std::abort();
  });
  ok &= Report("points list: 110 rows painted and built", listMs, 2.0);
  list->Destroy();

  const double summaryMs = MedianMs(50, [&] {
    using summary::Section;
    for (Section s : {Section::General, Section::Groups, Section::Points, Section::Directories,
                      Section::Warnings}) {
      summary::SummaryPages pages(16);
      for (;;) {
        headless::RecordingDC dc(headless::RecordingDC::kPageSize);
        pages.Draw(dc, s);
        if (pages.nextPage <= pages.page) break;
        ++pages.page;
      }
    }
  });
  ok &= Report("summary: every page of every section drawn", summaryMs, 5.0);

#ifdef KVR_TOOL
  // The whole command: start, load, draw and write the PDF of all sections.
  const std::string dir = "/tmp/kvr-display-bench-" + std::to_string(::getpid());
  const std::string dat = dir + "/site.dat";
  const std::string tool = KVR_TOOL;
  if (std::system(
          ("mkdir -p '" + dir + "' && '" + tool + "' new plc5-example '" + dat + "' >/dev/null")
              .c_str()) != 0)
    return 1;
  const std::string command =
      "'" + tool + "' summary '" + dat + "' --pdf '" + dir + "/summary.pdf' >/dev/null";
  const double pdfMs = MedianMs(7, [&] {
    if (std::system(command.c_str()) != 0) std::abort();
  });
  ok &= Report("kvr summary --pdf: all sections of the example", pdfMs, 300.0);
  (void)std::system(("rm -rf '" + dir + "'").c_str());
#endif

  return ok ? 0 : 1;
}
