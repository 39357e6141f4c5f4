/*
 * Tests writing a file by way of a temporary file in its folder: the target keeps its old contents
 * until `Commit` or `WriteFile` finishes, keeps its mode, and no other name is left beside it.
 * `CheckTarget` is expected to refuse up front with the same cause `WriteFile` later gives, and
 * such a refusal changes nothing on disk. Further cases cover symbolic links planted at temporary
 * names, removal of temporaries left by dead processes, failure under a file size limit, and
 * `OpenRegularFile` opening without blocking.
 */
#include "platform/files/atomic_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "scratch_dir.h"

namespace kvr::files {
namespace {

namespace fs = std::filesystem;

// Reads the whole file as bytes; a missing file gives an empty string, because the stream fails at
// once.
std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

void Put(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Directory listings come in no set order, so lists are compared after sorting.
std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

// Only the permission bits are kept, 07777, so the file type bits do not enter the comparison; a
// failed `stat` leaves the struct zeroed and gives 0.
mode_t Mode(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

TEST(AtomicFile, ReplacesTheContentsKeepsTheModeAndLeavesNothingBeside) {
  testing::ScratchDir tmp;
  const std::string path = tmp.File("a.dat");
  Put(path, "old contents");
  ::chmod(path.c_str(), 0640);

  std::string cause;
  ASSERT_TRUE(WriteFile(path, "new", &cause)) << cause;
  EXPECT_EQ(Read(path), "new");
  // The replacement keeps the old file's mode, 0640, and does not take on the default mode of a
  // new file.
  EXPECT_EQ(Mode(path), 0640u);
  // The only entry is the target, so no temporary file is left behind after the write.
  EXPECT_EQ(tmp.Entries(), std::vector<std::string>{"a.dat"});

  // A new file, written in pieces.
  AtomicFile file(tmp.File("b.msg"));
  // Each of the 100 writes adds 4096 bytes of one letter, cycling A to Z, so 100 × 4096 = 409600
  // bytes are expected after the commit.
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(file.Write(std::string(4096, char('A' + i % 26))));
  ASSERT_TRUE(file.Commit()) << file.Cause();
  EXPECT_EQ(fs::file_size(tmp.File("b.msg")), 409600u);
  EXPECT_EQ(Sorted(tmp.Entries()), (std::vector<std::string>{"a.dat", "b.msg"}));
}

TEST(AtomicFile, NothingChangesUntilTheCommitAndADiscardLeavesNothing) {
  testing::ScratchDir tmp;
  const std::string path = tmp.File("a.dat");
  Put(path, "old");
  {
    AtomicFile file(path);
    ASSERT_TRUE(file.Write("half of the new"));
    // Mid-write, the target still reads "old": the pieces are not visible under its name.
    EXPECT_EQ(Read(path), "old");
  }  // destroyed without a commit
  EXPECT_EQ(Read(path), "old");
  EXPECT_EQ(tmp.Entries(), std::vector<std::string>{"a.dat"});
}

// 251 'n' plus ".dat" is 255 bytes, the longest file name most Linux file systems accept, so any
// temporary name made by lengthening this one could not be created. Writing it twice exercises
// both creating the file and replacing it.
TEST(AtomicFile, ANameOf255BytesIsWritten) {
  testing::ScratchDir tmp;
  const std::string name = std::string(251, 'n') + ".dat";
  ASSERT_EQ(name.size(), 255u);
  std::string cause;
  ASSERT_TRUE(WriteFile(tmp.File(name), "first", &cause)) << cause;
  ASSERT_TRUE(WriteFile(tmp.File(name), "second", &cause)) << cause;
  EXPECT_EQ(Read(tmp.File(name)), "second");
  EXPECT_EQ(tmp.Entries(), std::vector<std::string>{name});
}

TEST(AtomicFile, ASymbolicLinkAsTargetReplacesTheFileItPointsTo) {
  testing::ScratchDir tmp;
  Put(tmp.File("real.dat"), "old");
  fs::create_symlink("real.dat", tmp.File("link.dat"));
  std::string cause;
  ASSERT_TRUE(WriteFile(tmp.File("link.dat"), "new", &cause)) << cause;
  // The link itself stays a link, and the new contents land in the file it points to.
  EXPECT_TRUE(fs::is_symlink(tmp.File("link.dat")));
  EXPECT_EQ(Read(tmp.File("real.dat")), "new");
}

// Every refusal leaves the target and its folder exactly as they were and names its cause.
TEST(AtomicFile, RefusalsNameTheirCauseAndChangeNothing) {
  struct Case {
    const char* what;
    // `setUp` builds the target in a fresh scratch folder, may adjust the options, and returns the
    // path to write.
    std::function<std::string(const testing::ScratchDir&, WriteOptions&)> setUp;  // the target
    const char* cause;
  };
  const std::vector<Case> cases = {
      {"no name", [](auto&, auto&) { return std::string(); }, "no file name"},
      {"a folder",
       [](const testing::ScratchDir& d, auto&) {
         fs::create_directory(d.File("sub.dat"));
         return d.File("sub.dat");
       },
       "Is a directory"},
      {"a name ending in a slash",
       [](const testing::ScratchDir& d, auto&) { return d.Path() + "/"; }, "Is a directory"},
      {"a FIFO",
       [](const testing::ScratchDir& d, auto&) {
         ::mkfifo(d.File("x.dat").c_str(), 0644);
         return d.File("x.dat");
       },
       "not a regular file"},
      {"a write-protected file",
       [](const testing::ScratchDir& d, auto&) {
         Put(d.File("ro.dat"), "keep");
         ::chmod(d.File("ro.dat").c_str(), 0444);
         return d.File("ro.dat");
       },
       "file is write-protected"},
      {"a missing folder", [](const testing::ScratchDir& d, auto&) { return d.File("none/a.dat"); },
       "No such file or directory"},
      {"the input through a symbolic link",
       [](const testing::ScratchDir& d, WriteOptions& o) {
         Put(d.File("db.dat"), "keep");
         fs::create_symlink("db.dat", d.File("out.txt"));
         // Registering the database as an input makes any path that reaches that same file a
         // refused target, whether through a symbolic link or a hard link.
         o.inputs.push_back(*IdentifyFile(d.File("db.dat")));
         return d.File("out.txt");
       },
       "is the input file itself"},
      {"the input through a hard link",
       [](const testing::ScratchDir& d, WriteOptions& o) {
         Put(d.File("db.dat"), "keep");
         fs::create_hard_link(d.File("db.dat"), d.File("out.txt"));
         o.inputs.push_back(*IdentifyFile(d.File("db.dat")));
         return d.File("out.txt");
       },
       "is the input file itself"},
      {"an existing file where nothing may be replaced",
       [](const testing::ScratchDir& d, WriteOptions& o) {
         Put(d.File("KVR.cfg"), "keep");
         o.replace = false;
         return d.File("KVR.cfg");
       },
       "File exists"},
  };
  // Each case gets its own scratch folder, so one case's leftovers cannot change another's
  // outcome.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::ScratchDir tmp;
    WriteOptions options;
    const std::string target = c.setUp(tmp, options);
    std::vector<std::string> before;
    // The snapshot records every path under the folder, with the contents of regular files, so
    // that any creation, removal or rewrite shows up in the comparison.
    for (const auto& e : fs::recursive_directory_iterator(tmp.Path())) {
      before.push_back(e.path().string() + (e.is_regular_file() ? "=" + Read(e.path()) : ""));
    }

    // `CheckTarget` returns a value only when it refuses, and it must give the same cause that
    // `WriteFile` reports afterwards.
    ASSERT_TRUE(CheckTarget(target, options).has_value());
    EXPECT_EQ(CheckTarget(target, options)->cause, c.cause);
    std::string cause;
    EXPECT_FALSE(WriteFile(target, "new", &cause, options));
    EXPECT_EQ(cause, c.cause);

    std::vector<std::string> after;
    for (const auto& e : fs::recursive_directory_iterator(tmp.Path())) {
      after.push_back(e.path().string() + (e.is_regular_file() ? "=" + Read(e.path()) : ""));
    }
    EXPECT_EQ(Sorted(after), Sorted(before));
  }
}

// Runs `body` in a child process without privileges (as "nobody" when the tests run as root, for
// whom every folder is writable); the child's exit status, or -1 when a signal ended it.
int RunUnprivileged(const std::function<int()>& body) {
  const pid_t child = ::fork();
  if (child == 0) {
    // 65534 is taken as "nobody", as the comment above says. The group is dropped before the user
    // because after `setuid` the process could no longer change its group; failing to drop either
    // exits with 99.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(99);
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Without the right to write, the cause says whether the folder or the file is at fault.
TEST(AtomicFile, WhatCannotBeWrittenIsNamedAsTheCause) {
  // The scratch folder is opened to 0755 so that the unprivileged child can reach the folders
  // inside it.
  testing::ScratchDir tmp;
  ::chmod(tmp.Path().c_str(), 0755);
  fs::create_directory(tmp.File("locked"));
  Put(tmp.File("locked/a.dat"), "keep");
  ::chmod(tmp.File("locked/a.dat").c_str(), 0666);  // the file itself could be written
  ::chmod(tmp.File("locked").c_str(), 0555);
  fs::create_directory(tmp.File("open"));
  ::chmod(tmp.File("open").c_str(), 0777);
  Put(tmp.File("open/theirs.dat"), "keep");  // another user's, not writable by others
  ::chmod(tmp.File("open/theirs.dat").c_str(), 0644);
  // Another owner's file needs a second user: only when the tests run as root.
  const bool privileged = ::geteuid() == 0;
  struct Case {
    std::string target;
    const char* cause;
  };
  for (const Case& c : {Case{tmp.File("locked/a.dat"), "folder not writable"},
                        Case{tmp.File("open/theirs.dat"), "file is write-protected"}}) {
    SCOPED_TRACE(c.target);
    // Without root, the child runs as the owner of theirs.dat and could write it, so that case
    // proves nothing.
    if (!privileged && c.target.find("theirs") != std::string::npos) continue;
    // The body's return codes 1, 2 and 3 tell which step failed: the write succeeded, it gave the
    // wrong cause, or `CheckTarget` disagreed.
    EXPECT_EQ(RunUnprivileged([&] {
                std::string cause;
                if (WriteFile(c.target, "new", &cause)) return 1;
                if (cause != c.cause) return 2;
                auto check = CheckTarget(c.target);
                return check && check->cause == c.cause ? 0 : 3;
              }),
              0);
    EXPECT_EQ(Read(c.target), "keep");
  }
  // Two entries, locked and open, remain at the top, so no temporary was left. The folder is
  // unlocked afterwards so that the file inside it can be deleted.
  EXPECT_EQ(tmp.Entries().size(), 2u);
  ::chmod(tmp.File("locked").c_str(), 0755);
}

TEST(AtomicFile, WithoutReplacingANewFileIsCreated) {
  testing::ScratchDir tmp;
  WriteOptions once;
  // With `replace` off, a name that does not exist yet is still created; only an existing file is
  // refused.
  once.replace = false;
  std::string cause;
  ASSERT_TRUE(WriteFile(tmp.File("KVR.cfg"), "cfg", &cause, once)) << cause;
  EXPECT_EQ(Read(tmp.File("KVR.cfg")), "cfg");
  EXPECT_EQ(tmp.Entries(), std::vector<std::string>{"KVR.cfg"});
}

// Symbolic links planted under the names a temporary file may take are never followed.
TEST(AtomicFile, SymbolicLinksPlantedAtTemporaryNamesAreNotFollowed) {
  testing::ScratchDir tmp;
  Put(tmp.File("victim"), "victim");
  const std::string self = std::to_string(::getpid());
  // Links for this process's id, with suffixes 0 to 299, point at victim, covering the temporary
  // names this process may try.
  for (int i = 0; i < 300; ++i) {
    fs::create_symlink(tmp.File("victim"),
                       tmp.File(std::string(kTempPrefix) + self + "." + std::to_string(i)));
  }
  // Both the `unnamedFirst` path and the named path must avoid the links, and each writes twice so
  // that the second write replaces the first.
  for (bool unnamed : {true, false}) {
    WriteOptions options;
    options.unnamedFirst = unnamed;
    std::string cause;
    ASSERT_TRUE(WriteFile(tmp.File("out.msg"), "voice", &cause, options)) << cause;
    ASSERT_TRUE(WriteFile(tmp.File("out.msg"), "voice again", &cause, options)) << cause;
    EXPECT_EQ(Read(tmp.File("victim")), "victim");
    EXPECT_EQ(Read(tmp.File("out.msg")), "voice again");
    EXPECT_FALSE(fs::is_symlink(tmp.File("out.msg")));
  }
}

TEST(AtomicFile, TemporaryFilesOfProcessesThatAreGoneAreRemoved) {
  testing::ScratchDir tmp;
  // The child exits at once, and after `waitpid` its id names no running process, so a temporary
  // carrying that id counts as stale.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  const std::string stale = std::string(kTempPrefix) + std::to_string(child) + ".0";
  // The parent of the test process is alive, so its temporary must be kept.
  const std::string live = std::string(kTempPrefix) + std::to_string(::getppid()) + ".0";
  Put(tmp.File(stale), "left by a killed save");
  Put(tmp.File(live), "another program is writing");

  std::string cause;
  ASSERT_TRUE(WriteFile(tmp.File("a.dat"), "new", &cause)) << cause;
  EXPECT_EQ(Sorted(tmp.Entries()), Sorted({"a.dat", live}));
}

// Declared ahead because the test below calls it before its definition.
void FileSizeLimitFailsTheWrite(bool unnamed);

// Under a file size limit the write fails with its cause instead of the signal ending the
// program, and the old file stays.
TEST(AtomicFile, AFileSizeLimitFailsTheWriteWithItsCause) {
  for (bool unnamed : {true, false}) {
    SCOPED_TRACE(unnamed ? "unnamed" : "named");
    FileSizeLimitFailsTheWrite(unnamed);
  }
}

void FileSizeLimitFailsTheWrite(bool unnamed) {
  testing::ScratchDir tmp;
  const std::string path = tmp.File("big.msg");
  Put(path, "old");
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  const pid_t child = ::fork();
  // The child sends the cause through the pipe and exits with 2 on failure, so the parent can
  // check both.
  if (child == 0) {
    ::close(pipeFds[0]);
    ::signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, growing the file past 8192 bytes makes the write fail with EFBIG
    // instead of ending the child; 100000 bytes is well past that limit.
    const rlimit limit{8192, 8192};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    WriteOptions options;
    options.unnamedFirst = unnamed;
    std::string cause;
    const bool ok = WriteFile(path, std::string(100000, 'x'), &cause, options);
    (void)!::write(pipeFds[1], cause.data(), cause.size());
    ::_exit(ok ? 0 : 2);
  }
  ::close(pipeFds[1]);
  char buffer[256] = {};
  // At most 255 bytes are read, keeping room for the terminating zero already in the buffer.
  const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer - 1);
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // Ending by a signal would mean the size limit killed the process during the write.
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_EQ(std::string(buffer, n > 0 ? n : 0), "File too large");
  EXPECT_EQ(Read(path), "old");
  // The old contents remain, and the failed temporary was removed.
  EXPECT_EQ(tmp.Entries(), std::vector<std::string>{"big.msg"});
}

TEST(OpenRegularFile, RefusesWhatIsNotARegularFileWithoutWaiting) {
  testing::ScratchDir tmp;
  ::mkfifo(tmp.File("x.dat").c_str(), 0644);  // no writer: a blocking open would hang
  // The FIFO has no writer, so a blocking open of it would hang the test.
  Put(tmp.File("a.dat"), "data");
  struct Case {
    std::string path;
    const char* cause;
  };
  for (const Case& c : std::vector<Case>{{tmp.File("x.dat"), "not a regular file"},
                                         {tmp.Path(), "Is a directory"},
                                         {tmp.File("none.dat"), "No such file or directory"},
                                         {"", "no file name"}}) {
    std::string cause;
    EXPECT_EQ(OpenRegularFile(c.path, &cause), -1) << c.path;
    EXPECT_EQ(cause, c.cause) << c.path;
  }
  std::string cause;
  const int fd = OpenRegularFile(tmp.File("a.dat"), &cause);
  ASSERT_GE(fd, 0) << cause;
  char buffer[8] = {};
  // "data" is 4 bytes; the descriptor reads as usual, and the check below shows O_NONBLOCK cleared
  // once the open is done.
  EXPECT_EQ(::read(fd, buffer, sizeof buffer), 4);  // blocking again, reads as usual
  EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
  ::close(fd);
}

}  // namespace
}  // namespace kvr::files
