// A test runs in a fresh temporary folder (the programmer reads and writes its files in the
// current folder), with fresh process state, a fake clock and the headless user interface.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "database/dat_file.h"
#include "database/database.h"
#include "database/examples.h"
#include "platform/clock.h"
#include "platform/headless/headless_backend.h"
#include "scratch_dir.h"
#include "shell/main_app.h"

namespace kvr::testing {

namespace fs = std::filesystem;

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch_.Valid());
    ResetProcessState();
    platform::SetClock(&clock_);
  }

  void TearDown() override {
    app_.reset();
    platform::SetClock(nullptr);
  }

  // Starts the programmer as main() does, without the event loop.
  Main& Start() {
    app_ = std::make_unique<Main>();
    app_->InitInstance();
    return *app_;
  }

  // Lets the start-up delay pass and runs what the event loop would run.
  void PassStartupDelay() {
    clock_.Advance(Main::kStartupMessageDelayMs);
    ui_.Pump();
  }

  // Starts and gets past the start-up messages (with "KVR.dat" present there are none).
  Main& StartQuietly() {
    Main& app = Start();
    PassStartupDelay();
    ui_.ClearRecords();
    return app;
  }

  static std::vector<uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  static void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }

  // Writes a database file of `kind` and leaves the records cleared again.
  static void WriteDatabase(const fs::path& path, int kind) {
    CreateData{kind};
    ASSERT_EQ(SaveDatabaseFile(path.string(), false), FileError::None);
    for (auto& d : dir) d.raw.fill(0);
    for (auto& g : group) g.raw.fill(0);
    for (auto& a : alm) a.raw.fill(0);
    gen.raw.fill(0);
    DatabaseChanged = false;
  }

  std::vector<std::string> Texts() const { return ui_.MessageTexts(); }

  headless::TestUi ui_;
  platform::FakeClock clock_{1000};
  std::unique_ptr<Main> app_;
  ScratchDir scratch_{true};  // the current folder: KVR.cfg and KVR.dat go there
};

}  // namespace kvr::testing
