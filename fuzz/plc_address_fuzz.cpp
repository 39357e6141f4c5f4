// Random text through the PLC address parser for every PLC type and point type: no fault, and
// an accepted address displays back to a text that reads to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "address_property.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  constexpr int kPlcTypes[] = {0, 1, 2, 4};
  constexpr int kPointTypes[] = {0, 1, 2, 4, 10};
  // The first byte picks the case; the rest is the typed text.
  const int plcType = kPlcTypes[data[0] & 3];
  const int pointType = kPointTypes[(data[0] >> 2) % 5];
  const bool remote = (data[0] & 0x80) != 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string broken = kvr::testing::CheckAddressProperty(text, pointType, remote, plcType);
  if (!broken.empty()) {
    std::fprintf(stderr, "address property broken: %s\n", broken.c_str());
    std::abort();
  }
  return 0;
}
