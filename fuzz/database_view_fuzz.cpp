// Fuzz target: any bytes as a database file, loaded, repaired and shown as `kvr show` shows it
// (text, and JSON for one input in 32). fuzz_database_load covers the loader at full speed.
#include <cstddef>
#include <cstdint>

#include "show/database_view.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The JSON document is a tree of small allocations and costs ten times the text under the
  // sanitizers; build it for one input in 32, chosen by the last byte (a reserved byte of the
  // general record), so that the text of every input is explored at speed. The JSON holds the
  // same decoded values as the text.
  const bool json = size > 0 && (data[size - 1] & 31) == 31;
  kvr::show::ExerciseImage(data, size, json);
  return 0;
}
