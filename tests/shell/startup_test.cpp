// Start-up: the configuration and database files in the current folder, the deferred messages,
// the captions.
#include <gmock/gmock.h>

#include "shell/base_window.h"
#include "shell_fixture.h"

namespace kvr::testing {
namespace {

using ::testing::ElementsAre;

// The exact texts of the two deferred start-up messages; each begins with a space, and the later
// tests expect the configuration one before the database one.
constexpr const char* kCfgMessage = " CANNOT OPEN KVR.CFG FILE - DEFAULT CREATED.";
constexpr const char* kDatMessage = " CANNOT OPEN KVR.DAT FILE - DEFAULT MODBUS MASTER CREATED.";

TEST_F(ShellTest, EmptyFolderCreatesBothFilesAndReportsThemLaterInOrder) {
  Main& app = Start();

  EXPECT_EQ(ReadBytes("KVR.cfg"), std::vector<uint8_t>(16, 0));
  const std::vector<uint8_t> datFile = ReadBytes("KVR.dat");
  EXPECT_EQ(datFile.size(), dbasesize);
  EXPECT_TRUE(Texts().empty()) << "the messages wait for the start-up delay";

  // One millisecond short of the delay, pumping shows nothing; the extra millisecond below reaches
  // the delay and both boxes come up together.
  clock_.Advance(Main::kStartupMessageDelayMs - 1);
  ui_.Pump();
  EXPECT_TRUE(Texts().empty());

  clock_.Advance(1);
  ui_.Pump();
  ASSERT_THAT(Texts(), ElementsAre(kCfgMessage, kDatMessage));
  for (const auto& box : ui_.MessageBoxes()) {
    EXPECT_EQ(box.caption, "File Error");
    EXPECT_EQ(box.icon, ui::Icon::Exclamation);
    EXPECT_EQ(box.buttons, ui::Buttons::Ok);
    // Deferred messages have no owner window, unlike the immediate read failures below, which
    // belong to the frame.
    EXPECT_EQ(box.owner, nullptr);
  }

  // Memory holds the Modicon master example; the file keeps the empty database.
  EXPECT_EQ(gen.PlcType(), 0);
  EXPECT_EQ(alm[4].TagText(), "COOLING H2O FLOW");
  EXPECT_EQ(std::string(dir[0].Text()), "P5553817W5Q274V&P5553829W5Q385V&RQ916V&");
  EXPECT_EQ(ReadBytes("KVR.dat"), datFile);
  // The file's first byte differs from the start of directory A's text in memory, so the file was
  // written before the example was loaded and was not rewritten afterwards.
  EXPECT_NE(datFile[0], 'P');
  EXPECT_FALSE(DatabaseChanged);
  EXPECT_TRUE(workingFile.empty());
  // With no working file the caption has a leading space and no path.
  EXPECT_EQ(app.Frame()->Caption(), " KVR Programmer");
  EXPECT_EQ(startingDir, fs::current_path().string());

  // Once only.
  clock_.Advance(5000);
  ui_.Pump();
  EXPECT_EQ(Texts().size(), 2u);
  EXPECT_TRUE(ui_.Errors().empty());
}

TEST_F(ShellTest, ValidFilesLoadWithoutMessages) {
  // Configuration byte 0 is set to 3 so its arrival in cfg[0] can be checked; the SLC-500 example
  // gives PLC type 2.
  WriteDatabase("KVR.dat", kSlc500Example);
  std::vector<uint8_t> config(16, 0);
  config[0] = 3;
  WriteBytes("KVR.cfg", config);

  Main& app = Start();
  PassStartupDelay();

  EXPECT_TRUE(Texts().empty());
  EXPECT_EQ(cfg[0], 3);
  EXPECT_EQ(gen.PlcType(), 2);
  EXPECT_EQ(group[0].TagText(), "PLANT ELECTRICAL");
  EXPECT_EQ(workingFile, "KVR.dat");
  // Once a working file is set, the caption carries its full path, built from the current folder.
  EXPECT_EQ(app.Frame()->Caption(),
            "Caltone KVR Programmer - " + (fs::current_path() / "KVR.dat").string());
  EXPECT_FALSE(DatabaseChanged);
  EXPECT_EQ(StartupFailures, 0u);
}

TEST_F(ShellTest, DatabaseOfWrongSizeIsReadWithoutSizeCheck) {
  // Both a shorter file (300 bytes) and a longer one (one byte over dbasesize) load, with no
  // message.
  for (std::size_t size : {std::size_t{300}, dbasesize + 1}) {
    SCOPED_TRACE(size);
    // Each pass clears the records first, so values left by the previous pass cannot stand in for
    // what this pass reads.
    ResetProcessState();
    std::vector<uint8_t> bytes(size, 0);
    const std::string text = "P5551234V&";
    std::copy(text.begin(), text.end(), bytes.begin());
    bytes[256] = 'R';  // first byte of directory B
    WriteBytes("KVR.dat", bytes);
    WriteBytes("KVR.cfg", std::vector<uint8_t>(16, 0));

    Main& app = Start();
    PassStartupDelay();

    EXPECT_TRUE(Texts().empty());
    EXPECT_EQ(std::string(dir[0].Text()), text);
    EXPECT_EQ(dir[1].raw[0], 'R');
    EXPECT_EQ(workingFile, "KVR.dat");
    EXPECT_EQ(ReadBytes("KVR.dat").size(), size) << "the start-up read never rewrites the file";
    EXPECT_NE(app.Frame()->Caption(), " KVR Programmer");
    // The Main is destroyed and the records are cleared, so the next pass starts a new program and
    // sees only its own messages.
    app_.reset();
    ui_.ClearRecords();
  }
}

TEST_F(ShellTest, UnreadableDatabaseIsNeverReplaced) {
  // Something named KVR.dat that cannot be read as a file (a folder here, since tests may run as
  // root, which ignores file permissions).
  fs::create_directory("KVR.dat");
  fs::create_directory("KVR.cfg");

  // Folders in place of both files give two immediate owned boxes, then the usual deferred ones;
  // memory still gets the example.
  Start();
  // Both failures are reported at once, the deferred messages follow.
  EXPECT_THAT(Texts(), ElementsAre(" CANNOT OPEN FILE ", " CANNOT OPEN FILE "));
  EXPECT_EQ(ui_.MessageBoxes()[0].caption, "File Error");
  EXPECT_EQ(ui_.MessageBoxes()[0].owner, app_->Frame());
  PassStartupDelay();
  EXPECT_THAT(Texts(),
              ElementsAre(" CANNOT OPEN FILE ", " CANNOT OPEN FILE ", kCfgMessage, kDatMessage));

  EXPECT_TRUE(fs::is_directory("KVR.dat"));
  EXPECT_TRUE(fs::is_directory("KVR.cfg"));
  EXPECT_TRUE(workingFile.empty());
  EXPECT_EQ(gen.PlcType(), 0);
  EXPECT_EQ(alm[4].TagText(), "COOLING H2O FLOW");
}

TEST_F(ShellTest, MissingDatabaseOnlyIsReportedAlone) {
  // A configuration of sixteen 5s loads unchanged, so only the database message follows.
  WriteBytes("KVR.cfg", std::vector<uint8_t>(16, 5));
  Start();
  PassStartupDelay();
  EXPECT_THAT(Texts(), ElementsAre(kDatMessage));
  EXPECT_EQ(cfg[0], 5);
  EXPECT_EQ(ReadBytes("KVR.cfg"), std::vector<uint8_t>(16, 5));
}

TEST_F(ShellTest, MainWindowIsSetUpOnce) {
  Main& app = Start();
  EXPECT_TRUE(app.Client()->IsSetUp());
  EXPECT_TRUE(app.Frame()->IsCreated());
  EXPECT_TRUE(app.Frame()->Maximized());
  EXPECT_EQ(app.HelpFile(), (fs::current_path() / "kvr_help.hlp").string());
  EXPECT_EQ(kvr::frame, app.Frame());
  // A second set-up (as a backend might do) does not read the files again.
  gen.SetPlcType(4);
  app.Client()->SetupWindow();
  EXPECT_EQ(gen.PlcType(), 4);
}

TEST_F(ShellTest, RunStartsTheProgramAndReturnsTheLoopResult) {
  WriteDatabase("KVR.dat", kPlc5Blank);
  // A local Main is used here, not app_, so Run does the whole start-up itself; kPlc5Blank gives
  // PLC type 4.
  Main app;
  EXPECT_EQ(app.Run(), 0);
  EXPECT_TRUE(app.Frame()->IsCreated());
  EXPECT_EQ(gen.PlcType(), 4);
}

}  // namespace
}  // namespace kvr::testing
