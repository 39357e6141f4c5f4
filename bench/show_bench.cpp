// Speed of `kvr show`'s views: the text, the JSON and the indented JSON of the largest example
// database and of a random image (every byte random: most texts escaped, unknown values named,
// damaged directories). Reports the median of many runs against its budget; exit status 1 when a
// budget is missed.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "database/dat_file.h"
#include "database/database.h"
#include "database/examples.h"
#include "show/database_view.h"

namespace {

using Clock = std::chrono::steady_clock;

double MedianMs(int runs, const std::function<std::size_t()>& body) {
  std::vector<double> times;
  std::size_t bytes = 0;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    bytes += body();
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::nth_element(times.begin(), times.begin() + runs / 2, times.end());
  return bytes > 0 ? times[static_cast<std::size_t>(runs / 2)] : 0.0;
}

bool Report(const std::string& what, double ms, double budget) {
  const bool ok = ms <= budget;
  std::printf("%-48s %8.3f ms  (budget %g ms)%s\n", what.c_str(), ms, budget, ok ? "" : "  MISSED");
  return ok;
}

}  // namespace

int main() {
  using namespace kvr;
  std::mt19937 rng(1);
  std::vector<uint8_t> random(dbasesize);
  for (auto& b : random) b = static_cast<uint8_t>(rng());

  bool ok = true;
  for (const bool example : {true, false}) {
    ResetProcessState();
    if (example)
      CreateData{kPlc5Example};
    else
      LoadDatabaseBytes(random.data(), random.size());
    const std::string of = example ? " (PLC-5 example)" : " (random image)";
    ok &= Report("kvr show text" + of, MedianMs(500, [] { return show::FormatDatabase().size(); }),
                 1.0);
    ok &= Report("kvr show --json, compact" + of,
                 MedianMs(500, [] { return show::DatabaseJson().size(); }), 2.0);
    ok &= Report("kvr show --json" + of, MedianMs(500, [] { return show::DatabaseJson(2).size(); }),
                 2.0);
  }
  return ok ? 0 : 1;
}
