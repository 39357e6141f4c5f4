/*
 * Copies the whole database image out of the record sets and back into them through GetImage and
 * SetImage.
 */
#include "link/database_store.h"

#include <cstring>

#include "database/database.h"

namespace kvr::link {

void DatabaseStore::ReadImage(uint8_t* image) {
  const auto current = GetImage();
  std::memcpy(image, current.data(), current.size());
}

void DatabaseStore::WriteImage(const uint8_t* image) {
  SetImage(image);
}

}  // namespace kvr::link
