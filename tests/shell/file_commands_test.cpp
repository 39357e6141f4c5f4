// File > Open, Save, Save As, New Database and the close query, driven through the main frame's
// commands with scripted file dialogs and answers.
#include <gmock/gmock.h>
#include <sys/stat.h>

#include "resources/shell_resources.h"
#include "shell_fixture.h"

namespace kvr::testing {
namespace {

using namespace resources;
using ::testing::ElementsAre;

// Error texts as the boxes show them, padded with spaces; ElementsAre compares them exactly.
constexpr const char* kBadExtension = " FILE NAME MUST HAVE .DAT EXTENSION ";
constexpr const char* kWrongSize = " FILE IS NOT THE CORRECT SIZE ";
constexpr const char* kCannotOpen = " CANNOT OPEN FILE ";
constexpr const char* kSaveQuestion = "Do you want to save changed data?";

// Each test starts with KVR.dat written before StartQuietly, and the tests rely on it being the
// working file afterwards.
class FileCommandsTest : public ShellTest {
 protected:
  // Starts with a valid KVR.dat (the blank SLC-500 database) in the folder.
  void SetUp() override {
    ShellTest::SetUp();
    WriteDatabase("KVR.dat", kSlc500Blank);
    StartQuietly();
  }
  bool Run(int command) { return app_->Frame()->Command(command); }
  std::string Caption() const { return app_->Frame()->Caption(); }
};

// A clean open shows one open dialog seeded with the working file name and no message box, and
// loads the PLC-5 example's type 4. The caption shows the absolute path, while workingFile keeps
// the name as chosen.
TEST_F(FileCommandsTest, OpenLoadsFileAndNamesItInTheCaption) {
  WriteDatabase("plant.dat", kPlc5Example);
  ui_.QueueFile("plant.dat");
  EXPECT_TRUE(Run(CM_FILEOPEN));

  ASSERT_EQ(ui_.FileDialogs().size(), 1u);
  const auto& dialog = ui_.FileDialogs()[0];
  EXPECT_FALSE(dialog.save);
  EXPECT_EQ(dialog.initialName, "KVR.dat");
  EXPECT_EQ(dialog.filter, "Data files (*.dat)|*.dat|");
  EXPECT_EQ(dialog.defaultExt, "dat");
  EXPECT_TRUE(Texts().empty());
  EXPECT_EQ(gen.PlcType(), 4);
  EXPECT_EQ(workingFile, "plant.dat");
  EXPECT_EQ(Caption(), "Caltone KVR Programmer - " + (fs::current_path() / "plant.dat").string());
  EXPECT_FALSE(DatabaseChanged);
}

TEST_F(FileCommandsTest, OpenRefusesBadFilesAndChangesNothing) {
  WriteDatabase("good.txt", kPlc5Example);
  WriteDatabase("dir.data.dat.bak", kPlc5Example);  // ".dat" inside the name is accepted
  std::vector<uint8_t> image = ReadBytes("good.txt");
  // One byte short of a valid image. The two pushes below make it one byte long, so the size check
  // must be exact in both directions.
  image.pop_back();
  WriteBytes("short.dat", image);
  image.push_back(0);
  image.push_back(0);
  WriteBytes("long.dat", image);
  fs::create_directory("folder.dat");
  // The .dat in the folder part does not make this file acceptable, while dir.data.dat.bak passes.
  WriteDatabase("folder.dat/inside.txt", kPlc5Example);
  ASSERT_EQ(::mkfifo("fifo.dat", 0644), 0);  // no writer: opening it must not wait for one

  struct Case {
    const char* path;
    const char* message;
  };
  const Case cases[] = {
      {"good.txt", kBadExtension},  {"folder.dat/inside.txt", kBadExtension},
      {"short.dat", kWrongSize},    {"long.dat", kWrongSize},
      {"missing.dat", kCannotOpen}, {"fifo.dat", kCannotOpen},
  };
  // Marked changed so every open first asks the save question, answered No. Each refusal must then
  // leave the image, the changed flag and the working file as they were.
  DatabaseChanged = true;
  const auto before = GetImage();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    ui_.ClearRecords();
    ui_.QueueAnswer(ui::IDNO);  // do not save first
    ui_.QueueFile(c.path);
    Run(CM_FILEOPEN);
    ASSERT_THAT(Texts(), ElementsAre(kSaveQuestion, c.message));
    // The second box is the error, shown after the save question.
    const auto& box = ui_.MessageBoxes()[1];
    EXPECT_EQ(box.caption, "File Error");
    EXPECT_EQ(box.icon, ui::Icon::Exclamation);
    EXPECT_EQ(box.owner, app_->Frame());
    EXPECT_EQ(GetImage(), before);
    EXPECT_TRUE(DatabaseChanged);
    EXPECT_EQ(workingFile, "KVR.dat");
  }

  // After all the refusals, this name passes every check: only the save question is shown and the
  // PLC-5 example is loaded.
  ui_.ClearRecords();
  ui_.QueueAnswer(ui::IDNO);
  ui_.QueueFile("dir.data.dat.bak");
  Run(CM_FILEOPEN);
  EXPECT_THAT(Texts(), ElementsAre(kSaveQuestion));
  EXPECT_EQ(gen.PlcType(), 4);
  EXPECT_TRUE(ui_.Errors().empty());
}

// Escape on the save question backs out of the Open: no file dialog, the edits stay.
TEST_F(FileCommandsTest, EscapeOnTheSaveQuestionCancelsTheOpen) {
  WriteDatabase("other.dat", kPlc5Example);
  gen.SetPollInterval(77);
  DatabaseChanged = true;
  const auto before = GetImage();
  ui_.QueueAnswer(ui::IDCANCEL);
  Run(CM_FILEOPEN);
  EXPECT_THAT(Texts(), ElementsAre(kSaveQuestion));
  EXPECT_TRUE(ui_.FileDialogs().empty());
  EXPECT_EQ(GetImage(), before);
  EXPECT_TRUE(DatabaseChanged);
}

// Yes on the save question opens a Save As dialog before the open dialog. Cancelling Save As does
// not stop the open, which still loads other.dat.
TEST_F(FileCommandsTest, YesToSaveQuestionShowsSaveAsFirstAndOpenFollowsEvenIfCancelled) {
  WriteDatabase("other.dat", kPlc5Example);
  gen.SetPollInterval(77);
  DatabaseChanged = true;

  ui_.QueueAnswer(ui::IDYES);
  ui_.QueueFile(std::nullopt);  // Save As cancelled
  ui_.QueueFile("other.dat");
  Run(CM_FILEOPEN);

  EXPECT_THAT(Texts(), ElementsAre(kSaveQuestion));
  EXPECT_EQ(ui_.MessageBoxes()[0].caption, "Query");
  EXPECT_EQ(ui_.MessageBoxes()[0].buttons, ui::Buttons::YesNo);
  EXPECT_EQ(ui_.MessageBoxes()[0].icon, ui::Icon::Question);
  ASSERT_EQ(ui_.FileDialogs().size(), 2u);
  EXPECT_TRUE(ui_.FileDialogs()[0].save);
  EXPECT_FALSE(ui_.FileDialogs()[1].save);
  EXPECT_EQ(gen.PlcType(), 4);
  EXPECT_EQ(workingFile, "other.dat");

  // Saved this time, under a new name, before the open.
  gen.SetPollInterval(77);
  DatabaseChanged = true;
  ui_.ClearRecords();
  ui_.QueueAnswer(ui::IDYES);
  // Second round: Save As names saved.dat, so the open dialog is seeded with it. Cancelling the
  // open leaves saved.dat as the working file, the save has cleared the changed flag, and
  // reloading it shows 77 was written.
  ui_.QueueFile("saved.dat");
  ui_.QueueFile(std::nullopt);  // then the open is cancelled
  Run(CM_FILEOPEN);
  ASSERT_EQ(ui_.FileDialogs().size(), 2u);
  EXPECT_EQ(ui_.FileDialogs()[1].initialName, "saved.dat");
  EXPECT_EQ(workingFile, "saved.dat");
  EXPECT_FALSE(DatabaseChanged);
  ASSERT_EQ(LoadDatabaseFile("saved.dat"), FileError::None);
  EXPECT_EQ(gen.PollInterval(), 77);
}

// With nothing changed since start, the open dialog comes at once, with no question.
TEST_F(FileCommandsTest, NoSaveQuestionWithoutChanges) {
  ui_.QueueFile(std::nullopt);
  Run(CM_FILEOPEN);
  EXPECT_TRUE(Texts().empty());
  EXPECT_EQ(ui_.FileDialogs().size(), 1u);
}

// Save writes to workingFile with no dialog. The reset and reload prove 42 reached KVR.dat, and
// the caption is the same as before.
TEST_F(FileCommandsTest, SaveRewritesWorkingFileWithoutDialog) {
  gen.SetTempAckTime(42);
  DatabaseChanged = true;
  EXPECT_TRUE(Run(CM_FILESAVE));
  EXPECT_TRUE(ui_.FileDialogs().empty());
  EXPECT_TRUE(Texts().empty());
  EXPECT_FALSE(DatabaseChanged);
  const std::string caption = Caption();

  ResetProcessState();
  ASSERT_EQ(LoadDatabaseFile("KVR.dat"), FileError::None);
  EXPECT_EQ(gen.TempAckTime(), 42);
  EXPECT_EQ(Caption(), caption);
}

// An empty working file is refused as unopenable and a non-.dat one by extension. Neither writes
// anything or clears the changed flag.
TEST_F(FileCommandsTest, SaveWithoutFileOrWithBadNameIsRefused) {
  const auto before = ReadBytes("KVR.dat");
  DatabaseChanged = true;
  struct Case {
    const char* workingFile;
    const char* message;
  };
  for (const Case& c : {Case{"", kCannotOpen}, Case{"notes.txt", kBadExtension}}) {
    SCOPED_TRACE(c.workingFile);
    ui_.ClearRecords();
    workingFile = c.workingFile;
    Run(CM_FILESAVE);
    EXPECT_THAT(Texts(), ElementsAre(c.message));
    EXPECT_TRUE(DatabaseChanged);
  }
  EXPECT_FALSE(fs::exists("notes.txt"));
  EXPECT_EQ(ReadBytes("KVR.dat"), before);
}

// The scripted dialog appends the default extension, as the real one does, so copy becomes
// copy.dat. The whole image, dbasesize bytes, is written there.
TEST_F(FileCommandsTest, SaveAsWritesNewFileAndMakesItCurrent) {
  gen.SetPollInterval(9);
  DatabaseChanged = true;
  ui_.QueueFile("copy");  // the dialog adds the default extension
  Run(CM_FILESAVEAS);

  ASSERT_EQ(ui_.FileDialogs().size(), 1u);
  EXPECT_TRUE(ui_.FileDialogs()[0].save);
  EXPECT_TRUE(ui_.FileDialogs()[0].overwritePrompt);
  EXPECT_EQ(ui_.FileDialogs()[0].initialName, "KVR.dat");
  EXPECT_TRUE(Texts().empty());
  EXPECT_EQ(workingFile, "copy.dat");
  EXPECT_EQ(Caption(), "Caltone KVR Programmer - " + (fs::current_path() / "copy.dat").string());
  EXPECT_FALSE(DatabaseChanged);
  EXPECT_EQ(ReadBytes("copy.dat").size(), dbasesize);
}

TEST_F(FileCommandsTest, SaveAsRefusesOtherExtensionAndCreatesNothing) {
  DatabaseChanged = true;
  ui_.QueueFile("summary.txt");
  Run(CM_FILESAVEAS);
  EXPECT_THAT(Texts(), ElementsAre(kBadExtension));
  EXPECT_FALSE(fs::exists("summary.txt"));
  EXPECT_EQ(workingFile, "KVR.dat");
  EXPECT_TRUE(DatabaseChanged);
}

// The folder does not exist, so the file cannot be created; the working file and the changed flag
// stay.
TEST_F(FileCommandsTest, SaveAsIntoMissingFolderFails) {
  DatabaseChanged = true;
  ui_.QueueFile("no/such/folder/x.dat");
  Run(CM_FILESAVEAS);
  EXPECT_THAT(Texts(), ElementsAre(kCannotOpen));
  // The box keeps its text; the status line says why.
  EXPECT_EQ(app_->Frame()->StatusText(), " CANNOT OPEN FILE (No such file or directory)");
  EXPECT_EQ(workingFile, "KVR.dat");
  EXPECT_TRUE(DatabaseChanged);
}

// ---- New Database ----

TEST_F(FileCommandsTest, NewDatabaseReplacesMemoryOnlyAfterYes) {
  // Each New or Example button, with the PLC type it must set and whether it loads example data;
  // the first group's tag tells the two kinds apart.
  struct Case {
    int button;
    int plcType;
    bool example;
  };
  const Case cases[] = {
      {IDC_NEW_MODICON, 0, false},   {IDC_EXAMPLE_MODICON, 0, true}, {IDC_NEW_SLC500, 2, false},
      {IDC_EXAMPLE_SLC500, 2, true}, {IDC_NEW_PLC5, 4, false},       {IDC_EXAMPLE_PLC5, 4, true},
  };
  const auto file = ReadBytes("KVR.dat");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // Each case starts from a reset state with type 9, a value no button sets, so any change is
    // visible.
    ResetProcessState();
    workingFile = "KVR.dat";
    gen.SetPlcType(9);
    ui_.ClearRecords();
    // The chooser's first click is answered No and changes nothing. The second is answered Yes and
    // replaces the data in memory, while the chooser stays open for OK.
    ui_.OnDialogOnce("5", [&](ui::Dialog& d) {
      EXPECT_EQ(d.Caption(), "");
      d.UserClick(c.button);  // answered No: nothing happens
      EXPECT_EQ(gen.PlcType(), 9);
      d.UserClick(c.button);  // answered Yes
      d.UserClick(ui::IDOK);
    });
    // Answers are consumed in queue order: No for the first click, Yes for the second.
    ui_.QueueAnswer(ui::IDNO);
    ui_.QueueAnswer(ui::IDYES);
    EXPECT_TRUE(Run(CM_CLEARDBASE));

    EXPECT_THAT(Texts(), ElementsAre("All data will be erased - Continue?",
                                     "All data will be erased - Continue?"));
    EXPECT_EQ(ui_.MessageBoxes()[0].caption, "Query");
    EXPECT_EQ(ui_.MessageBoxes()[0].icon, ui::Icon::Question);
    EXPECT_EQ(ui_.MessageBoxes()[0].defaultButton, ui::DefaultButton::Second);  // Enter keeps data
    EXPECT_EQ(gen.PlcType(), c.plcType);
    // Only the example databases have PLANT ELECTRICAL as the first group's tag.
    EXPECT_EQ(group[0].TagText() == "PLANT ELECTRICAL", c.example);
    EXPECT_FALSE(DatabaseChanged);
    EXPECT_EQ(ReadBytes("KVR.dat"), file) << "nothing is saved";
    EXPECT_TRUE(ui_.Errors().empty());
  }
}

// Both clicks are answered Yes, so the later one, New Modicon, wins. Cancel on the chooser does
// not undo it, and the blank tag is 16 spaces.
TEST_F(FileCommandsTest, NewDatabaseChooserCanBeUsedTwiceAndCancelled) {
  ui_.OnDialogOnce("5", [](ui::Dialog& d) {
    d.UserClick(IDC_EXAMPLE_PLC5);
    d.UserClick(IDC_NEW_MODICON);
    d.UserClick(ui::IDCANCEL);
  });
  ui_.QueueAnswer(ui::IDYES);
  ui_.QueueAnswer(ui::IDYES);
  Run(CM_CLEARDBASE);
  EXPECT_EQ(gen.PlcType(), 0);
  EXPECT_EQ(group[0].TagText(), std::string(16, ' '));
  EXPECT_EQ(Texts().size(), 2u);
}

// ---- Closing ----

TEST_F(FileCommandsTest, CloseQuery) {
  // Snapshot used to prove that No writes nothing. CanClose asks only when something changed, and
  // Yes saves to the working file and clears the changed flag.
  const auto file = ReadBytes("KVR.dat");
  // Unchanged: no question.
  EXPECT_TRUE(app_->CanClose());
  EXPECT_TRUE(Texts().empty());

  // No: leaves without writing.
  gen.SetPollInterval(55);
  DatabaseChanged = true;
  ui_.QueueAnswer(ui::IDNO);
  EXPECT_TRUE(app_->CanClose());
  EXPECT_THAT(Texts(), ElementsAre("Do you want to save changed data before closing application?"));
  EXPECT_EQ(ui_.MessageBoxes()[0].caption, "Query");
  EXPECT_EQ(ui_.MessageBoxes()[0].icon, ui::Icon::Question);
  EXPECT_EQ(ReadBytes("KVR.dat"), file);

  // Yes: saves to the working file.
  ui_.ClearRecords();
  ui_.QueueAnswer(ui::IDYES);
  EXPECT_TRUE(app_->CanClose());
  EXPECT_FALSE(DatabaseChanged);
  ASSERT_EQ(LoadDatabaseFile("KVR.dat"), FileError::None);
  EXPECT_EQ(gen.PollInterval(), 55);
}

TEST_F(FileCommandsTest, CloseStaysOpenWhenTheSaveFails) {
  ASSERT_EQ(::chmod("KVR.dat", 0444), 0);  // write-protected: Save refuses it
  DatabaseChanged = true;
  ui_.QueueAnswer(ui::IDYES);
  // A failed save after Yes keeps the program open: CanClose is false, the cannot-open box follows
  // the question, and the changes stay marked.
  EXPECT_FALSE(app_->CanClose());
  EXPECT_THAT(Texts(), ElementsAre("Do you want to save changed data before closing application?",
                                   kCannotOpen));
  EXPECT_TRUE(DatabaseChanged);
}

// The first start has no working file: Yes offers Save As; a cancelled dialog keeps the window
// (and the changes), a chosen name saves there and lets it close.
TEST_F(FileCommandsTest, CloseWithoutAWorkingFileOffersSaveAs) {
  workingFile.clear();
  gen.SetPollInterval(55);
  DatabaseChanged = true;
  ui_.QueueAnswer(ui::IDYES);
  ui_.QueueFile(std::nullopt);
  EXPECT_FALSE(app_->CanClose());
  EXPECT_THAT(Texts(), ElementsAre("Do you want to save changed data before closing application?"));
  ASSERT_EQ(ui_.FileDialogs().size(), 1u);
  EXPECT_TRUE(ui_.FileDialogs()[0].save);
  EXPECT_TRUE(DatabaseChanged);

  // The second attempt names site.dat: the close goes ahead, and site.dat becomes the working file
  // holding poll interval 55.
  ui_.ClearRecords();
  ui_.QueueAnswer(ui::IDYES);
  ui_.QueueFile("site.dat");
  EXPECT_TRUE(app_->CanClose());
  EXPECT_THAT(Texts(), ElementsAre("Do you want to save changed data before closing application?"));
  EXPECT_TRUE(ui_.Errors().empty());
  EXPECT_FALSE(DatabaseChanged);
  EXPECT_EQ(workingFile, "site.dat");
  ASSERT_EQ(LoadDatabaseFile("site.dat"), FileError::None);
  EXPECT_EQ(gen.PollInterval(), 55);
}

// Exit goes through the same close query. With No, the frame is destroyed and the backend is asked
// to quit.
TEST_F(FileCommandsTest, ExitClosesTheMainWindowThroughTheQuery) {
  DatabaseChanged = true;
  ui_.QueueAnswer(ui::IDNO);
  Run(CM_EXIT);
  EXPECT_THAT(Texts(), ElementsAre("Do you want to save changed data before closing application?"));
  EXPECT_FALSE(app_->Frame()->IsCreated());
  EXPECT_TRUE(ui_.QuitRequested());
}

}  // namespace
}  // namespace kvr::testing
