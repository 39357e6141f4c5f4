// A random database image through every summary page of every section and the warnings: no
// fault, no sanitizer report, and no page sequence that fails to end.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "database/database.h"
#include "summary/summary_pages.h"
#include "summary/summary_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::vector<uint8_t> image(kvr::dbasesize, 0);
  for (std::size_t i = 0; i < image.size() && size > 0; ++i) image[i] = data[i % size];
  kvr::SetImage(image.data());
  (void)kvr::summary::ConfigurationWarnings();
  for (auto s : {kvr::summary::Section::All, kvr::summary::Section::Warnings}) {
    // 110 points and the warnings of six directories fit in far fewer pages than this.
    if (kvr::summary::PagesAsText(s).size() > 500) {
      std::fprintf(stderr, "summary pages do not end\n");
      std::abort();
    }
  }
  return 0;
}
