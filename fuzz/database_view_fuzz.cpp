// Fuzz target: any bytes as a database file, loaded, repaired and shown as `kvr show` shows it
// (text, and JSON for one input in 32). fuzz_database_load covers the loader at full speed.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "show/database_view.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The JSON document is nearly three times the text's size and costs several times as much to
  // write; build it for one input in 32 so that the text of every input is explored at speed. The
  // JSON holds the same decoded values as the text. The choice is a hash of the whole input: chosen
  // by one byte, the fuzzer would keep the inputs that reach the JSON code and soon spend most of
  // its time there.
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const bool json = std::hash<std::string_view>{}(bytes) % 32 == 0;
  kvr::show::ExerciseImage(data, size, json);
  return 0;
}
