// The .dat file: byte order on disk, round trips, refusals, and saves that fail half-way.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "database/dat_file.h"
#include "database/database.h"
#include "database/examples.h"
#include "test_util.h"

namespace kvr {
namespace {

using test::DatabaseTest;
using test::ReadBytes;
using test::ScratchDir;
using test::WriteBytes;

// Gives every W16 field of every point a distinct value with two different bytes.
void FillPointWords() {
  uint16_t v = 0x0102;
  for (auto& a : alm) {
    for (std::size_t offset : kAlarmW16Offsets) {
      bytes::PutLe16(&a.raw[offset], v);
      v = static_cast<uint16_t>(v + 0x0203);
    }
  }
}

TEST_F(DatabaseTest, SavedFileHasNinePointFieldsBigEndianAndDecimalMinLittleEndian) {
  ScratchDir tmp;
  CreateData{kModiconExample};
  FillPointWords();
  const auto memory = GetImage();
  ASSERT_EQ(SaveDatabaseFile(tmp.File("a.dat"), true), FileError::None);
  const auto file = ReadBytes(tmp.File("a.dat"));
  ASSERT_EQ(file.size(), dbasesize);

  for (std::size_t p = 0; p < kAlarmCount; ++p) {
    const uint8_t* m = &memory[kAlarmImageOffset + p * kAlarmSize];
    const uint8_t* f = &file[kAlarmImageOffset + p * kAlarmSize];
    for (std::size_t offset : kAlarmFileSwappedOffsets) {
      EXPECT_EQ(bytes::GetBe16(f + offset), bytes::GetLe16(m + offset))
          << "point " << p + 1 << " offset " << offset;
    }
    EXPECT_EQ(bytes::GetLe16(f + Alarm::kDecimalMin), bytes::GetLe16(m + Alarm::kDecimalMin));
  }
  // Everything else is the memory image byte for byte, and memory is as it was.
  auto unswapped = file;
  for (std::size_t p = 0; p < kAlarmCount; ++p) {
    for (std::size_t offset : kAlarmFileSwappedOffsets) {
      std::swap(unswapped[kAlarmImageOffset + p * kAlarmSize + offset],
                unswapped[kAlarmImageOffset + p * kAlarmSize + offset + 1]);
    }
  }
  EXPECT_TRUE(std::equal(unswapped.begin(), unswapped.end(), memory.begin()));
  EXPECT_EQ(GetImage(), memory);
}

TEST_F(DatabaseTest, SaveThenOpenGivesBackTheSameImage) {
  ScratchDir tmp;
  CreateData{kPlc5Example};
  FillPointWords();
  alm[7].SetDecimalMin(0x8001);  // negative engineering value
  DatabaseChanged = true;
  ASSERT_EQ(SaveDatabaseFile(tmp.File("round.DAT"), true), FileError::None);
  EXPECT_FALSE(DatabaseChanged);
  const auto saved = GetImage();

  ClearDatabase();
  DatabaseChanged = true;
  ASSERT_EQ(LoadDatabaseFile(tmp.File("round.DAT")), FileError::None);
  EXPECT_EQ(GetImage(), saved);
  EXPECT_FALSE(DatabaseChanged);
  EXPECT_TRUE(workingFile.empty());  // the shell decides what the working file is
}

TEST_F(DatabaseTest, SaveRunsDefaultValuesAndSaveAsDoesNot) {
  ScratchDir tmp;
  // Zero group timers and a NUL-filled tag survive only a save without DefaultValues.
  ASSERT_EQ(SaveDatabaseFile(tmp.File("as.dat"), false), FileError::None);
  ASSERT_EQ(SaveDatabaseFile(tmp.File("save.dat"), true), FileError::None);
  const auto as = ReadBytes(tmp.File("as.dat"));
  const auto save = ReadBytes(tmp.File("save.dat"));
  const std::size_t cycles = kGroupImageOffset + Group::kShortCycles;
  EXPECT_EQ(as[cycles], 0);
  EXPECT_EQ(save[cycles], 5);
  EXPECT_EQ(as[kGeneralImageOffset], 0);
  EXPECT_EQ(save[kGeneralImageOffset], ' ');
}

TEST_F(DatabaseTest, OpenRefusesFilesOfTheWrongSizeAndChangesNothing) {
  ScratchDir tmp;
  CreateData{kSlc500Example};
  DatabaseChanged = true;
  const auto before = GetImage();
  struct Case {
    const char* name;
    std::size_t size;
    FileError expected;
  };
  const Case cases[] = {
      {"short.dat", dbasesize - 1, FileError::WrongSize},
      {"long.dat", dbasesize + 1, FileError::WrongSize},
      {"empty.dat", 0, FileError::WrongSize},
      {"missing.dat", 0, FileError::CannotOpen},
  };
  for (const auto& c : cases) {
    if (c.expected != FileError::CannotOpen) {
      WriteBytes(tmp.File(c.name), std::vector<uint8_t>(c.size, 0x41));
    }
    EXPECT_EQ(LoadDatabaseFile(tmp.File(c.name)), c.expected) << c.name;
    EXPECT_EQ(GetImage(), before) << c.name;
    EXPECT_TRUE(DatabaseChanged) << c.name;
  }
  EXPECT_EQ(LoadDatabaseFile(tmp.Path()), FileError::CannotOpen);  // a folder
  EXPECT_EQ(GetImage(), before);
}

// A FIFO named like a database has no writer: opening it must not wait for one.
TEST_F(DatabaseTest, OpenRefusesWhatIsNotARegularFileAndSaysWhy) {
  ScratchDir tmp;
  ASSERT_EQ(::mkfifo(tmp.File("x.dat").c_str(), 0644), 0);
  const auto before = GetImage();
  struct Case {
    std::string path;
    const char* cause;
  };
  for (const Case& c :
       {Case{tmp.File("x.dat"), "not a regular file"}, Case{tmp.Path(), "Is a directory"},
        Case{tmp.File("none.dat"), "No such file or directory"}}) {
    std::string cause;
    EXPECT_EQ(LoadDatabaseFile(c.path, &cause), FileError::CannotOpen) << c.path;
    EXPECT_EQ(cause, c.cause);
    cause.clear();
    EXPECT_EQ(LoadDatabaseFileUnchecked(c.path, &cause), FileError::CannotOpen) << c.path;
    EXPECT_EQ(cause, c.cause);
  }
  EXPECT_EQ(GetImage(), before);
  EXPECT_EQ(FileErrorMessage(FileError::CannotOpen, "not a regular file"),
            " CANNOT OPEN FILE (not a regular file)");
  EXPECT_EQ(FileErrorMessage(FileError::WrongSize, ""), " FILE IS NOT THE CORRECT SIZE ");
}

TEST_F(DatabaseTest, StartUpReadTakesTheBytesThereAre) {
  ScratchDir tmp;
  CreateData{kModiconExample};
  auto before = GetImage();
  // A short file: the directories come from it, everything after keeps what it held.
  WriteBytes(tmp.File("KVR.dat"), std::vector<uint8_t>(kGroupImageOffset, 0));
  ASSERT_EQ(LoadDatabaseFileUnchecked(tmp.File("KVR.dat")), FileError::None);
  EXPECT_EQ(dir[0].raw, Directory{}.raw);
  // Groups and general are as before; points went through SwapBytes as after any read.
  EXPECT_TRUE(std::equal(before.begin() + kGroupImageOffset, before.begin() + kAlarmImageOffset,
                         GetImage().begin() + kGroupImageOffset));
  SwapBytes();
  EXPECT_TRUE(std::equal(before.begin() + kGroupImageOffset, before.end(),
                         GetImage().begin() + kGroupImageOffset));
  EXPECT_EQ(LoadDatabaseFileUnchecked(tmp.File("none.dat")), FileError::CannotOpen);
}

TEST(CheckFileExtTest, NeedsPeriodDatAnywhereInAnyCase) {
  struct Case {
    const char* name;
    bool ok;
  };
  const Case cases[] = {
      {"plant.dat", true},  {"PLANT.DAT", true},  {"a.Dat", true},     {"a.dat.bak", true},
      {"/x/y.dat/z", true}, {"plant.txt", false}, {"plantdat", false}, {"dat", false},
      {".da", false},       {"", false},          {"a.d.a.t", false},  {".dat", true},
  };
  for (const auto& c : cases) EXPECT_EQ(CheckFileExt(c.name), c.ok) << c.name;
}

TEST(CheckFileExtTest, ThePathCheckLooksAtTheFileItselfOnly) {
  EXPECT_TRUE(CheckPathExt("/x/plant.dat"));
  EXPECT_TRUE(CheckPathExt("plant.DAT"));
  EXPECT_FALSE(CheckPathExt("/x.data/notes.txt"));
  EXPECT_FALSE(CheckPathExt("x.dat/"));
}

TEST(FileErrorTextTest, ExactMessages) {
  EXPECT_STREQ(FileErrorText(FileError::CannotOpen), " CANNOT OPEN FILE ");
  EXPECT_STREQ(FileErrorText(FileError::WrongSize), " FILE IS NOT THE CORRECT SIZE ");
  EXPECT_STREQ(FileErrorText(FileError::BadExtension), " FILE NAME MUST HAVE .DAT EXTENSION ");
  EXPECT_STREQ(FileErrorText(FileError::None), "");
}

TEST_F(DatabaseTest, SaveIntoAMissingFolderFailsAndChangesNothing) {
  ScratchDir tmp;
  // Zero timers that Save would repair: the records must not be repaired by a failed save.
  DatabaseChanged = true;
  const auto before = GetImage();
  EXPECT_EQ(SaveDatabaseFile(tmp.File("no/such/folder/a.dat"), true), FileError::CannotOpen);
  EXPECT_EQ(SaveDatabaseFile("", true), FileError::CannotOpen);
  EXPECT_EQ(SaveDatabaseFile(tmp.Path(), true), FileError::CannotOpen);  // a folder
  EXPECT_EQ(GetImage(), before);
  EXPECT_TRUE(DatabaseChanged);
  EXPECT_TRUE(tmp.Entries().empty());
}

TEST_F(DatabaseTest, SaveKeepsThePermissionsOfTheFileItReplaces) {
  ScratchDir tmp;
  const std::string path = tmp.File("perm.dat");
  WriteBytes(path, std::vector<uint8_t>(dbasesize, 0));
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  ASSERT_EQ(SaveDatabaseFile(path, true), FileError::None);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// A privileged save (an installer, a service account) must not hand the file to itself.
TEST_F(DatabaseTest, SaveKeepsTheOwnerAndGroupWhereItMay) {
  if (::geteuid() != 0) GTEST_SKIP() << "only a privileged process may keep another owner";
  ScratchDir tmp;
  const std::string path = tmp.File("owned.dat");
  WriteBytes(path, std::vector<uint8_t>(dbasesize, 0));
  ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0664), 0);
  ASSERT_EQ(SaveDatabaseFile(path, true), FileError::None);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_gid, 65534u);
  EXPECT_EQ(st.st_mode & 0777, 0664u);
}

// Renaming only needs a writable folder; a write-protected file must still be refused, left
// byte for byte as it was, with no temporary file beside it and the records unchanged.
TEST_F(DatabaseTest, SaveRefusesAWriteProtectedFileAndLeavesItAlone) {
  ScratchDir tmp;
  const std::string path = tmp.File("locked.dat");
  const std::vector<uint8_t> old(dbasesize, 0x5A);
  WriteBytes(path, old);
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  CreateData{kModiconExample};
  DatabaseChanged = true;
  const auto before = GetImage();
  for (bool runDefaults : {true, false}) {
    std::string cause;
    EXPECT_EQ(SaveDatabaseFile(path, runDefaults, &cause), FileError::CannotOpen);
    EXPECT_EQ(cause, "file is write-protected");
  }
  EXPECT_EQ(ReadBytes(path), old);
  EXPECT_EQ(GetImage(), before);
  EXPECT_TRUE(DatabaseChanged);
  EXPECT_EQ(tmp.Entries(), std::vector<std::string>{"locked.dat"});
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0444u);
}

// A save that runs out of room half-way (file size limit below the image size) must report the
// failure, keep the old file byte for byte, leave no temporary file and leave memory as it was.
TEST_F(DatabaseTest, SaveThatFailsHalfWayKeepsTheOldFile) {
  ScratchDir tmp;
  const std::string path = tmp.File("KVR.dat");
  CreateData{kSlc500Example};
  ASSERT_EQ(SaveDatabaseFile(path, true), FileError::None);
  const auto oldFile = ReadBytes(path);

  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    CreateData{kModiconExample};
    group[2].SetShortCycles(0);  // something Save's DefaultValues would repair
    DatabaseChanged = true;
    const auto before = GetImage();
    std::string cause;
    FileError result = SaveDatabaseFile(path, true, &cause);
    int code = result == FileError::CannotOpen && cause == "File too large" ? 0 : 1;
    if (GetImage() != before) code |= 2;
    if (!DatabaseChanged) code |= 4;
    _exit(code);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0)
      << "1: not CannotOpen for the size, 2: records changed, 4: flag cleared";
  EXPECT_EQ(ReadBytes(path), oldFile);
  EXPECT_EQ(tmp.Entries(), std::vector<std::string>{"KVR.dat"});
}

}  // namespace
}  // namespace kvr
