// `kvr show`'s text and JSON held to stored views: those of every `kvr new` kind and of damaged
// images made from them by a fixed-seed generator (data/show/), and the JSON writer held to
// nlohmann's own serialization of the same values over random and damaged images.
//
// After a deliberate change to what `kvr show` prints, run the test with KVR_UPDATE_EXPECTED=1 to
// rewrite the stored views, and review their diff like code.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "database/dat_file.h"
#include "database/database.h"
#include "database/examples.h"
#include "show/database_view.h"
#include "test_util.h"

namespace kvr {
namespace {

using test::DatabaseTest;
using Image = std::array<uint8_t, dbasesize>;

// Under the sanitizers each image costs some twenty times as much; a few hundred cover the paths.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KVR_SHOW_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(KVR_SHOW_SANITIZED)
constexpr int kRandomImages = 300;
#else
constexpr int kRandomImages = 3000;
#endif

Image KindImage(int kind) {
  ResetProcessState();
  if (kind < 0)
    ClearDatabase();
  else
    CreateData generate(kind);
  return FileImage();
}

// Bytes that mean something somewhere: directory letters and ends, blanks, quotes, escapes,
// control bytes, the sign bit, file letters.
constexpr uint8_t kInteresting[] = {0,    '&', 'F',  'U',  'P',  'H', 'Z', ' ', '"', '\\',
                                    '\n', 1,   0x7F, 0x80, 0xFF, 'B', 'N', 'I', 'O', 'b'};

// A database of some kind with up to 64 bytes changed: nearly valid texts, the paths most damaged
// files take. Only the generator's raw output is used, which the standard fixes on every host.
Image Damaged(std::mt19937& rng) {
  Image image = KindImage(static_cast<int>(rng() % kDatabaseKindCount));
  const int changes = 1 + static_cast<int>(rng() % 64);
  for (int c = 0; c < changes; ++c) {
    const uint32_t r = rng();
    image[r % dbasesize] = (r >> 16) & 1 ? kInteresting[(r >> 17) % std::size(kInteresting)]
                                         : static_cast<uint8_t>(r >> 24);
  }
  return image;
}

void Load(const Image& image) {
  ResetProcessState();
  ASSERT_EQ(LoadDatabaseBytes(image.data(), image.size()), FileError::None);
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Compares `got` with the stored view `name`, or stores it when asked to.
void ExpectStored(const std::string& name, const std::string& got) {
  const std::string path = std::string(KVR_SHOW_DATA_DIR) + "/" + name;
  if (std::getenv("KVR_UPDATE_EXPECTED") != nullptr) {
    std::ofstream(path, std::ios::binary) << got;
    return;
  }
  const std::string want = Slurp(path);
  ASSERT_FALSE(want.empty()) << path << " is missing: run with KVR_UPDATE_EXPECTED=1";
  if (got == want) return;
  const auto mismatch = std::mismatch(got.begin(), got.end(), want.begin(), want.end());
  const std::size_t at = static_cast<std::size_t>(mismatch.first - got.begin());
  const std::size_t from = at < 40 ? 0 : at - 40;
  // Quoted, so that line ends and escapes show as they are.
  ADD_FAILURE() << name << " differs at byte " << at
                << "\n  shown:  " << nlohmann::json(got.substr(from, 80)).dump()
                << "\n  stored: " << nlohmann::json(want.substr(from, 80)).dump();
}

// Every `kvr new` kind (the cleared database too) and three damaged images: the text, and the
// JSON of the PLC-5 example and of the damaged images.
TEST_F(DatabaseTest, ViewsMatchTheStoredViews) {
  const char* const names[] = {"cleared", "slc500-example",  "plc5-example", "slc500",
                               "plc5",    "modicon-example", "modicon"};
  static_assert(std::size(names) == kDatabaseKindCount + 1);
  for (int kind = -1; kind < kDatabaseKindCount; ++kind) {
    SCOPED_TRACE(names[kind + 1]);
    Load(KindImage(kind));
    ExpectStored(std::string(names[kind + 1]) + ".txt", show::FormatDatabase());
    if (kind == kPlc5Example) ExpectStored("plc5-example.json", show::DatabaseJson(2));
  }
  std::mt19937 rng(20261213);
  for (int n = 1; n <= 3; ++n) {
    Load(Damaged(rng));
    ExpectStored("damaged-" + std::to_string(n) + ".txt", show::FormatDatabase());
    ExpectStored("damaged-" + std::to_string(n) + ".json", show::DatabaseJson());
  }
}

// The JSON is written as nlohmann writes the same values, compact and indented, for any image:
// every byte random, damaged databases, and images of one repeated byte.
TEST_F(DatabaseTest, JsonIsWrittenAsNlohmannWritesIt) {
  std::mt19937 rng(7);
  const auto check = [](const std::string& what) {
    const std::string compact = show::DatabaseJson();
    const std::string indented = show::DatabaseJson(2);
    const auto parsed = nlohmann::ordered_json::parse(compact);
    EXPECT_EQ(parsed.dump(), compact) << what;
    EXPECT_EQ(parsed.dump(2), indented) << what;
    EXPECT_EQ(show::DescribeDatabase(), parsed) << what;
  };
  for (int n = 0; n < kRandomImages && !HasFailure(); ++n) {
    Load(n % 2 == 0 ? test::RandomImage(rng()) : Damaged(rng));
    check("image " + std::to_string(n));
  }
  for (int fill = 0; fill < 256; fill += 5) {
    Image image;
    image.fill(static_cast<uint8_t>(fill));
    Load(image);
    check("every byte " + std::to_string(fill));
  }
}

}  // namespace
}  // namespace kvr
