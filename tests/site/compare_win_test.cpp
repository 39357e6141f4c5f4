// Compare with KVR against the simulated unit, on the headless user interface: the read's
// progress window, the list of differences or the message that nothing differs, a link failure
// as a read shows it, and the open database untouched in every case.
#include "site/compare_win.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "database/dat_file.h"
#include "database/database.h"
#include "database/examples.h"
#include "platform/headless/headless_backend.h"
#include "scratch_dir.h"
#include "sim_process.h"

namespace kvr {
namespace {

// The unit file holds the same example the test opens, so any difference must come from edits the
// test makes after SetUp.
class CompareWinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProcessState();
    // Constructing the temporary fills the open database that SaveDatabaseFile then writes as the
    // unit's file.
    CreateData{kSlc500Example};
    unitFile_ = dir_.File("unit.dat");
    ASSERT_EQ(SaveDatabaseFile(unitFile_, false), FileError::None);
    cfg[0] = 0;  // COM 1
  }
  void TearDown() override {
    // Any error the headless UI recorded turns into a failure, so a test cannot pass over a UI
    // problem.
    for (const std::string& e : ui_.Errors()) ADD_FAILURE() << "headless UI: " << e;
    ::unsetenv("KVR_COM1");
    ResetProcessState();
  }

  // A unit holding the database saved in SetUp, on COM 1.
  std::unique_ptr<test::SimProcess> StartUnit() {
    auto sim = std::make_unique<test::SimProcess>(
        std::vector<std::string>{"--no-pacing", "--db", unitFile_});
    ::setenv("KVR_COM1", sim->device().c_str(), 1);
    return sim;
  }

  bool ProgressShown() const {
    for (const std::string& name : ui_.DialogNames())
      if (name == "DATA TRANSFER PROGRESS") return true;
    return false;
  }

  testing::ScratchDir dir_;
  std::string unitFile_;
  headless::TestUi ui_;
};

TEST_F(CompareWinTest, TheSameSettingsGiveAMessage) {
  auto sim = StartUnit();
  const auto before = GetImage();
  // A null return means no window was made; the only result is the message box.
  EXPECT_EQ(CompareWithUnit(nullptr), nullptr);
  EXPECT_TRUE(ProgressShown());
  ASSERT_EQ(ui_.MessageBoxes().size(), 1u) << ::testing::PrintToString(ui_.MessageTexts());
  EXPECT_EQ(ui_.MessageBoxes()[0].text, kCompareSame);
  EXPECT_EQ(ui_.MessageBoxes()[0].caption, kCompareCaption);
  EXPECT_EQ(GetImage(), before);
  EXPECT_FALSE(DatabaseChanged);
  EXPECT_TRUE(ui_.OpenWindows().empty());
}

TEST_F(CompareWinTest, DifferencesAreListedAndTheOpenDatabaseStaysAsItIs) {
  auto sim = StartUnit();
  const std::string unitName = alm[11].TagText();
  // Both edits come after the unit file was saved: element 11 appears as point 12 and element 1 as
  // group 2 in the rows below.
  alm[11].SetTag("PUMP 1 FAULT");
  group[1].SetAutoAck(1);
  const auto before = GetImage();

  CompareWin* win = CompareWithUnit(nullptr);
  ASSERT_NE(win, nullptr) << ::testing::PrintToString(ui_.MessageTexts());
  EXPECT_TRUE(ProgressShown());
  EXPECT_TRUE(ui_.MessageBoxes().empty()) << ::testing::PrintToString(ui_.MessageTexts());
  EXPECT_EQ(GetImage(), before);
  EXPECT_EQ(win->Caption(), kCompareCaption);

  const auto rows = win->Rows();
  // One title row, then one row per difference, with the group row before the point row.
  ASSERT_EQ(rows.size(), 3u) << ::testing::PrintToString(rows);
  EXPECT_EQ(rows[0].rfind("SETTING ", 0), 0u);
  EXPECT_NE(rows[0].find("THIS FILE"), std::string::npos);
  EXPECT_NE(rows[0].find("THE UNIT"), std::string::npos);
  EXPECT_EQ(rows[1].rfind("group 2 auto_ack ", 0), 0u) << rows[1];
  EXPECT_NE(rows[1].find("true"), std::string::npos);
  EXPECT_EQ(rows[2].rfind("point 12 name ", 0), 0u) << rows[2];
  EXPECT_NE(rows[2].find("\"PUMP 1 FAULT\""), std::string::npos) << rows[2];
  // The columns line up under the title.
  EXPECT_EQ(rows[2].find('"'), rows[0].find("THIS FILE"));

  // What the window draws: the title and both rows.
  auto* peer = headless::PeerOf(*win);
  ASSERT_NE(peer, nullptr);
  // PaintNow draws the window and returns its text, so the check covers what is painted, not just
  // the row data.
  const std::vector<std::string> drawn = peer->PaintNow().TextLines();
  std::string all;
  for (const std::string& line : drawn) all += line + "\n";
  EXPECT_NE(all.find("THE UNIT"), std::string::npos) << all;
  EXPECT_NE(all.find("PUMP 1 FAULT"), std::string::npos) << all;
  // The window outlives CompareWithUnit and has to be destroyed here.
  win->Destroy();
}

TEST_F(CompareWinTest, ALinkFailureEndsAsAReadsDoes) {
  ::setenv("KVR_COM1", dir_.File("no-such-device").c_str(), 1);
  const auto before = GetImage();
  EXPECT_EQ(CompareWithUnit(nullptr), nullptr);
  ASSERT_FALSE(ui_.MessageBoxes().empty());
  // Some message must show, and it must not be the one saying nothing differs.
  EXPECT_NE(ui_.MessageBoxes().back().text, kCompareSame);
  EXPECT_TRUE(ui_.OpenWindows().empty());
  EXPECT_EQ(GetImage(), before);
}

}  // namespace
}  // namespace kvr
