// Small helpers shared by the database tests: a fresh state per test and a scratch folder.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "database/database.h"
#include "scratch_dir.h"

namespace kvr::test {

// Every test starts from the process state of a fresh start.
class DatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetProcessState(); }
  void TearDown() override { ResetProcessState(); }
};

using testing::ScratchDir;

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

inline std::array<uint8_t, dbasesize> RandomImage(uint32_t seed) {
  std::mt19937 rng(seed);
  std::array<uint8_t, dbasesize> image;
  for (auto& b : image) b = static_cast<uint8_t>(rng());
  return image;
}

}  // namespace kvr::test
