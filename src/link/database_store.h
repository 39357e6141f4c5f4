// The link's image store over the process-wide record sets.
#pragma once

#include "link/link_engine.h"

namespace kvr::link {

// Reads the image from `dir`, `group`, `alm`, `gen` and writes a received one back, all four at
// once. Neither touches DatabaseChanged: a read from the unit stays in memory until saved.
class DatabaseStore final : public ImageStore {
 public:
  void ReadImage(uint8_t* image) override;
  void WriteImage(const uint8_t* image) override;
};

}  // namespace kvr::link
