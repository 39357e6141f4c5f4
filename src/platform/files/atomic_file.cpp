// Replacing a file in one step. The order of the steps is what makes it safe:
//  1. check the target and its folder, so a refusal costs nothing and names its reason;
//  2. create the new file beside the target (same file system, so the rename cannot copy),
//     unnamed where O_TMPFILE works, otherwise under a fresh name made with O_EXCL, which a
//     symbolic link planted under that name cannot redirect;
//  3. give it the old file's owner and mode, write, fsync;
//  4. name it and rename it over the target (or link it in, when nothing may be replaced);
//  5. fsync the folder, so the rename itself survives a power cut.
#include "platform/files/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace kvr::files {

namespace fs = std::filesystem;

namespace {

// Fresh names tried before giving up (each taken one was planted or left by someone).
constexpr int kAttempts = 1000;

constexpr const char* kFolderNotWritable = "folder not writable";
constexpr const char* kFileWriteProtected = "file is write-protected";
constexpr const char* kNotRegular = "not a regular file";
constexpr const char* kIsFolder = "Is a directory";
constexpr const char* kIsInput = "is the input file itself";

FileFailure Errno(int code) {
  return {code, code != 0 ? std::strerror(code) : "write failed"};
}

// A creation in the folder that was refused for lack of permission is the folder's fault.
FileFailure FolderErrno(int code) {
  if (code == EACCES || code == EPERM) return {code, kFolderNotWritable};
  return Errno(code);
}

// What the checks learn about the target, for the write that follows them.
struct Target {
  std::string path;    // symbolic links resolved
  std::string folder;  // "." for a bare name
  std::string name;    // the last component
  bool exists = false;
  struct stat old {};
};

std::optional<FileFailure> Examine(const std::string& given, const WriteOptions& options,
                                   Target& t) {
  if (given.empty()) return FileFailure{ENOENT, "no file name"};
  fs::path path(given);
  std::error_code ec;
  // Saving through a symbolic link replaces the file it points to, not the link.
  if (fs::is_symlink(fs::symlink_status(path, ec))) {
    fs::path resolved = fs::canonical(path, ec);
    if (ec) return Errno(ec.value());
    path = resolved;
  }
  if (!path.has_filename()) return FileFailure{EISDIR, kIsFolder};
  t.path = path.string();
  t.name = path.filename().string();
  t.folder = path.has_parent_path() ? path.parent_path().string() : std::string(".");

  struct stat folder {};
  if (::stat(t.folder.c_str(), &folder) != 0) return Errno(errno);
  if (!S_ISDIR(folder.st_mode)) return Errno(ENOTDIR);

  t.exists = ::stat(t.path.c_str(), &t.old) == 0;
  if (!t.exists && errno != ENOENT) return Errno(errno);
  if (t.exists) {
    if (S_ISDIR(t.old.st_mode)) return FileFailure{EISDIR, kIsFolder};
    if (!S_ISREG(t.old.st_mode)) return FileFailure{EINVAL, kNotRegular};
    for (const FileId& input : options.inputs) {
      if (input == FileId{t.old.st_dev, t.old.st_ino}) return FileFailure{EINVAL, kIsInput};
    }
    if (!options.replace) return Errno(EEXIST);
    // Renaming needs only a writable folder, so a write-protected file would be replaced all
    // the same: refuse a file whose write bits are all off (which even a privileged user has
    // asked to keep) or that this process could not open for writing.
    if ((t.old.st_mode & 0222) == 0) return FileFailure{EACCES, kFileWriteProtected};
    // The kernel's own answer for this process's effective ids (ACLs, a read-only mount and an
    // immutable file included), without opening the target.
    if (::faccessat(AT_FDCWD, t.path.c_str(), W_OK, AT_EACCESS) != 0) {
      if (errno == EACCES || errno == EPERM) return FileFailure{errno, kFileWriteProtected};
      return Errno(errno);
    }
  }
  return std::nullopt;
}

bool WriteFully(int fd, const uint8_t* data, std::size_t size, int& err) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      return false;
    }
    if (n == 0) {
      err = EIO;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// A fresh, short name: it stays far below the 255-byte limit whatever the target is called.
std::string TempName() {
  static std::atomic<unsigned> counter{0};
  return std::string(kTempPrefix) + std::to_string(::getpid()) + "." + std::to_string(counter++);
}

// Removes temporary files left in `folder` by processes that are gone (killed mid-write).
void RemoveStale(const std::string& folder, int folderFd) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  const std::size_t prefix = std::strlen(kTempPrefix);
  while (const dirent* entry = ::readdir(dir)) {
    const char* name = entry->d_name;
    if (std::strncmp(name, kTempPrefix, prefix) != 0) continue;
    char* end = nullptr;
    const long pid = std::strtol(name + prefix, &end, 10);
    if (end == name + prefix || *end != '.' || pid <= 0 || pid == ::getpid()) continue;
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
      (void)::unlinkat(folderFd, name, 0);
    }
  }
  ::closedir(dir);
}

}  // namespace

std::optional<FileId> IdentifyFile(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return std::nullopt;
  return FileId{st.st_dev, st.st_ino};
}

std::optional<FileFailure> CheckTarget(const std::string& target, const WriteOptions& options) {
  Target t;
  if (auto failure = Examine(target, options, t)) return failure;
  if (::access(t.folder.c_str(), W_OK | X_OK) != 0) return FolderErrno(errno);
  return std::nullopt;
}

AtomicFile::AtomicFile(const std::string& target, const WriteOptions& options)
    : replace_(options.replace) {
  Open(target, options);
}

bool AtomicFile::Open(const std::string& given, const WriteOptions& options) {
  Target t;
  if (auto failure = Examine(given, options, t)) return Fail(failure->code, failure->cause);
  target_ = t.path;
  name_ = t.name;
  do {
    folderFd_ = ::open(t.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (folderFd_ < 0 && errno == EINTR);
  // A folder that may be written but not listed still takes the file.
  if (folderFd_ < 0) folderFd_ = ::open(t.folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (folderFd_ < 0) return FailErrno(errno);

  RemoveStale(t.folder, folderFd_);
  // Unnamed first: until it is linked in, no crash can leave it behind.
  fd_ = -1;
  if (options.unnamedFirst) fd_ = ::openat(folderFd_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd_ < 0) {
    const int err = options.unnamedFirst ? errno : EOPNOTSUPP;
    if (err != EOPNOTSUPP && err != EISDIR && err != EINVAL && err != ENOENT) {
      return FailFolder(err);
    }
    for (int attempt = 0; attempt < kAttempts && fd_ < 0; ++attempt) {
      const std::string name = TempName();
      // O_EXCL never follows a symbolic link planted under the name; the next name is tried.
      fd_ = ::openat(folderFd_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                     0666);
      if (fd_ >= 0) {
        tempName_ = name;
      } else if (errno != EEXIST && errno != EINTR) {
        return FailFolder(errno);
      }
    }
    if (fd_ < 0) return FailErrno(EEXIST);
  }

  // Keep the owner, group and permissions of the file being replaced. Only a privileged process
  // may give the file away; otherwise the group is kept where the owner belongs to it. The mode
  // goes last, since a change of owner clears the set-id bits.
  if (t.exists) {
    if (::fchown(fd_, t.old.st_uid, t.old.st_gid) != 0)
      (void)::fchown(fd_, (uid_t)-1, t.old.st_gid);
    (void)::fchmod(fd_, t.old.st_mode & 07777);
  }
  return true;
}

AtomicFile::~AtomicFile() {
  Discard();
}

const std::string& AtomicFile::Cause() const {
  static const std::string none;
  return failure_ ? failure_->cause : none;
}

bool AtomicFile::Fail(int code, std::string cause) {
  if (!failure_) failure_ = FileFailure{code, std::move(cause)};
  Discard();
  return false;
}

bool AtomicFile::FailErrno(int code) {
  const FileFailure f = Errno(code);
  return Fail(f.code, f.cause);
}

bool AtomicFile::FailFolder(int code) {
  const FileFailure f = FolderErrno(code);
  return Fail(f.code, f.cause);
}

void AtomicFile::Discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!tempName_.empty() && folderFd_ >= 0) (void)::unlinkat(folderFd_, tempName_.c_str(), 0);
  tempName_.clear();
  if (folderFd_ >= 0) ::close(folderFd_);
  folderFd_ = -1;
  if (!committed_ && !failure_) failure_ = FileFailure{ECANCELED, "not written"};
}

bool AtomicFile::Write(const void* data, std::size_t size) {
  if (!Ok()) return false;
  int err = 0;
  if (!WriteFully(fd_, static_cast<const uint8_t*>(data), size, err)) return FailErrno(err);
  return true;
}

namespace {

// Gives the unnamed file `fd` the name `name` in the folder.
bool LinkUnnamed(int fd, int folderFd, const std::string& name) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (::linkat(AT_FDCWD, self.c_str(), folderFd, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
  if (errno != ENOENT) return false;
  // Without /proc: allowed to privileged processes only.
  return ::linkat(fd, "", folderFd, name.c_str(), AT_EMPTY_PATH) == 0;
}

}  // namespace

bool AtomicFile::Commit() {
  if (!Ok()) return false;
  if (::fsync(fd_) != 0) return FailErrno(errno);
  if (tempName_.empty()) {
    if (!replace_) {
      // Linking in fails when a file is there already: nothing is ever replaced.
      if (!LinkUnnamed(fd_, folderFd_, name_)) {
        return FailFolder(errno);
      }
      ::close(fd_);
      fd_ = -1;
      return Finish();
    }
    // A name of its own first: rename() is the one step that replaces a file.
    for (int attempt = 0; attempt < kAttempts && tempName_.empty(); ++attempt) {
      const std::string name = TempName();
      if (LinkUnnamed(fd_, folderFd_, name)) {
        tempName_ = name;
      } else if (errno != EEXIST) {
        return FailFolder(errno);
      }
    }
    if (tempName_.empty()) return FailErrno(EEXIST);
  }
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) return FailErrno(errno);
  if (replace_) {
    if (::renameat(folderFd_, tempName_.c_str(), folderFd_, name_.c_str()) != 0) {
      return FailFolder(errno);
    }
  } else if (::linkat(folderFd_, tempName_.c_str(), folderFd_, name_.c_str(), 0) == 0) {
    (void)::unlinkat(folderFd_, tempName_.c_str(), 0);
  } else {
    int err = errno;
    // A file system without hard links (FAT on a memory stick): look, then rename.
    if (err == EPERM || err == EOPNOTSUPP || err == EMLINK) {
      struct stat st {};
      if (::fstatat(folderFd_, name_.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        err = EEXIST;
      } else if (::renameat(folderFd_, tempName_.c_str(), folderFd_, name_.c_str()) == 0) {
        tempName_.clear();
        return Finish();
      } else {
        err = errno;
      }
    }
    return FailFolder(err);
  }
  tempName_.clear();
  return Finish();
}

bool AtomicFile::Finish() {
  committed_ = true;
  // Make the new name durable; the file is in place already, so this is best effort.
  (void)::fsync(folderFd_);
  ::close(folderFd_);
  folderFd_ = -1;
  return true;
}

bool WriteFile(const std::string& target, std::string_view bytes, std::string* cause,
               const WriteOptions& options) {
  AtomicFile file(target, options);
  if (file.Write(bytes) && file.Commit()) return true;
  if (cause) *cause = file.Cause();
  return false;
}

int OpenRegularFile(const std::string& path, std::string* cause) {
  auto refuse = [&](const char* why) {
    if (cause) *cause = why;
    return -1;
  };
  if (path.empty()) return refuse("no file name");
  int fd;
  do {
    // Non-blocking, so that a FIFO without a writer does not hold the open.
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return refuse(std::strerror(errno));
  struct stat st {};
  const char* why = nullptr;
  if (::fstat(fd, &st) != 0) {
    why = std::strerror(errno);
  } else if (S_ISDIR(st.st_mode)) {
    why = kIsFolder;
  } else if (!S_ISREG(st.st_mode)) {
    why = kNotRegular;
  } else {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) why = std::strerror(errno);
  }
  if (why != nullptr) {
    ::close(fd);
    return refuse(why);
  }
  return fd;
}

}  // namespace kvr::files
