// The ten 16-bit point fields by name and record offset, with their accessors: the table the
// record tests and the link tests walk.
#pragma once

#include <cstddef>
#include <cstdint>

#include "database/records.h"

namespace kvr::testing {

struct PointWord {
  const char* name;
  std::size_t offset;
  void (Alarm::*set)(uint16_t);
  uint16_t (Alarm::*get)() const;
};

inline constexpr PointWord kPointWords[] = {
    {"LowSetBinary", 26, &Alarm::SetLowSetBinary, &Alarm::LowSetBinary},
    {"HighSetBinary", 28, &Alarm::SetHighSetBinary, &Alarm::HighSetBinary},
    {"DecimalMax", 46, &Alarm::SetDecimalMax, &Alarm::DecimalMax},
    {"BinaryMin", 48, &Alarm::SetBinaryMin, &Alarm::BinaryMin},
    {"LowResetBinary", 50, &Alarm::SetLowResetBinary, &Alarm::LowResetBinary},
    {"HighResetBinary", 55, &Alarm::SetHighResetBinary, &Alarm::HighResetBinary},
    {"DecimalMin", 57, &Alarm::SetDecimalMin, &Alarm::DecimalMin},
    {"BinaryMax", 62, &Alarm::SetBinaryMax, &Alarm::BinaryMax},
    {"LowSetpoint", 64, &Alarm::SetLowSetpoint, &Alarm::LowSetpoint},
    {"HighSetpoint", 66, &Alarm::SetHighSetpoint, &Alarm::HighSetpoint},
};

}  // namespace kvr::testing
