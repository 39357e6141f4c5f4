// Writing a file so that it is either wholly replaced or left as it was, and opening one for
// reading without being caught by something that is not a regular file.
//
// Every file the programs write goes through AtomicFile: the bytes go to a fresh file beside the
// target (unnamed where the file system allows it, so a killed process leaves nothing), which is
// synced and then put in the target's place in one step. Errors carry their cause in words
// ("No space left on device", "folder not writable") for the command line and the status line.
// Standard library and POSIX only.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kvr::files {

// A file's identity: the same file through any symbolic or hard link has the same one.
struct FileId {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileId&) const = default;
};

// The identity of the file `path` names (following symbolic links); nothing when there is none.
std::optional<FileId> IdentifyFile(const std::string& path);

// The reason of a failure: the errno value (0 for a refusal of our own) and the words for people.
struct FileFailure {
  int code = 0;
  std::string cause;
};

struct WriteOptions {
  // Files that must not be replaced, because the program reads them (its own input).
  std::vector<FileId> inputs;
  // False: never replace an existing file; the write fails with EEXIST when one is there.
  bool replace = true;
  // False: a named temporary file from the start, as on a file system without unnamed ones.
  bool unnamedFirst = true;
};

// The checks made before anything is written: a name that names a folder or nothing, a target
// that is not a regular file, is write-protected or is one of the inputs, a folder that is
// missing or cannot be written. Nothing is created. The failure when the write would be refused.
std::optional<FileFailure> CheckTarget(const std::string& target, const WriteOptions& options = {});

// One replacement of `target`, written in pieces: construct, Write() as often as needed, then
// Commit(). Destroying it without a successful Commit() leaves the target as it was and no
// temporary file behind. After the first failure every call fails with that failure.
//
// A symbolic link at `target` is followed: the file it points to is replaced. The new file keeps
// the old one's permission bits and, where the process may, its owner and group. A hard link to
// the old file keeps the old contents (the new file is a different file).
class AtomicFile {
 public:
  explicit AtomicFile(const std::string& target, const WriteOptions& options = {});
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  bool Ok() const { return !failure_.has_value(); }
  bool Write(const void* data, std::size_t size);
  bool Write(std::string_view bytes) { return Write(bytes.data(), bytes.size()); }
  // Syncs the data, puts the file in place and syncs the folder.
  bool Commit();
  // Removes what was written; the target stays as it was.
  void Discard();

  // The first failure's cause ("" while all is well) and errno value.
  const std::string& Cause() const;
  int Code() const { return failure_ ? failure_->code : 0; }

 private:
  bool Fail(int code, std::string cause);
  bool FailErrno(int code);
  // A failure to create or name a file in the folder (a refusal there is the folder's fault).
  bool FailFolder(int code);
  bool Open(const std::string& given, const WriteOptions& options);
  bool Finish();

  std::string target_;  // the file to replace, symbolic links resolved
  std::string name_;    // its last component, in the folder of folderFd_
  int folderFd_ = -1;
  int fd_ = -1;
  std::string tempName_;  // empty while the file has no name (O_TMPFILE)
  bool replace_ = true;
  bool committed_ = false;
  std::optional<FileFailure> failure_;
};

// The whole of `bytes` as the new contents of `target`; false with the cause in `cause`.
bool WriteFile(const std::string& target, std::string_view bytes, std::string* cause,
               const WriteOptions& options = {});

// Opens `path` for reading; -1 with the cause when it cannot be opened or is not a regular file
// (a FIFO is refused without waiting for a writer, a folder as "Is a directory").
int OpenRegularFile(const std::string& path, std::string* cause);

// The prefix of the temporary files of AtomicFile where unnamed ones are not available; a file of
// this prefix whose process is gone is removed by the next write into the same folder.
inline constexpr const char* kTempPrefix = ".kvr-tmp.";

}  // namespace kvr::files
