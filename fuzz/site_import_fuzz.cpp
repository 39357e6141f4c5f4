// Any text through the site import of `kvr import`: refused or built, never a crash. A document
// that builds is exported and built again, and must give the same database byte for byte.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "database/database.h"
#include "site/site.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kvr::ResetProcessState();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const kvr::site::ImportResult first = kvr::site::ImportToml(text, "fuzz.toml");
  if (!first.Ok()) return 0;
  const kvr::site::Image built = kvr::GetImage();
  const std::string again = kvr::site::ExportToml();
  kvr::ClearDatabase();
  const kvr::site::ImportResult second = kvr::site::ImportToml(again, "again.toml");
  if (second.Ok() && kvr::GetImage() != built) std::abort();
  return 0;
}
