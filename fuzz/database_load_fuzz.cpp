// Fuzz target: any bytes as a database file, loaded as File > Open loads it and repaired; a file of
// the wrong size is read as start-up reads it. No text or JSON views: this one runs fast, so it
// explores the loader itself (fuzz_database_view covers the views).
#include <cstddef>
#include <cstdint>

#include "database/dat_file.h"
#include "database/database.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kvr::ResetProcessState();
  if (kvr::LoadDatabaseBytes(data, size) != kvr::FileError::None) {
    kvr::ClearDatabase();
    kvr::LoadDatabaseBytesUnchecked(data, size);
  }
  (void)kvr::FileImage();
  return 0;
}
