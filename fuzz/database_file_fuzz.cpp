// Fuzz target: any bytes as a database file, loaded, repaired and shown.
#include <cstddef>
#include <cstdint>

#include "show/database_view.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kvr::show::ExerciseImage(data, size);
  return 0;
}
