// Replays every input kept under data/fuzz (the generated databases used as seeds, damaged
// images, and any input that once made the fuzz target fail) through the fuzz target's path.
#include <gtest/gtest.h>

#include <filesystem>

#include "show/database_view.h"
#include "test_util.h"

namespace kvr {
namespace {

TEST(FuzzReplayTest, EveryKeptInputLoadsAndShows) {
  std::size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(KVR_FUZZ_DATA_DIR)) {
    if (!entry.is_regular_file()) continue;
    SCOPED_TRACE(entry.path().filename().string());
    const auto bytes = test::ReadBytes(entry.path().string());
    show::ExerciseImage(bytes.data(), bytes.size());
    ++count;
  }
  ResetProcessState();
  EXPECT_GE(count, 7u) << "the seed databases are missing from " << KVR_FUZZ_DATA_DIR;
}

}  // namespace
}  // namespace kvr
