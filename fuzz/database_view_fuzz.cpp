// Fuzz target: any bytes as a database file, loaded, repaired and shown as `kvr show` shows it
// (text, and JSON for about half of the inputs). Slow per input; fuzz_database_load covers the
// loader at full speed.
#include <cstddef>
#include <cstdint>

#include "show/database_view.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The JSON document costs most of the time under the sanitizers; build it for about half
  // of the inputs, chosen by the last byte (a reserved byte of the general record).
  const bool json = size > 0 && (data[size - 1] & 1) != 0;
  kvr::show::ExerciseImage(data, size, json);
  return 0;
}
