// Reading and writing .dat files. Saving replaces the file atomically so that a failure at any
// point (disk full, file size limit, I/O error) leaves the previous file as it was.
#include "database/dat_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "database/database.h"

namespace kvr {

namespace {

// Opens for reading, retrying when interrupted.
int OpenForReading(const std::string& path) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Reads until `size` bytes or end of file; -1 on a read error.
ssize_t ReadFully(int fd, uint8_t* buffer, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = ::read(fd, buffer + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

// Writes all bytes; false when any write fails or stops short.
bool WriteFully(int fd, const uint8_t* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = ::write(fd, data + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Reads up to one byte more than an image so that a long file shows as the wrong size.
// Returns the byte count, or -1 when the file cannot be opened or read.
ssize_t ReadUpToImage(const std::string& path, std::array<uint8_t, dbasesize + 1>& buffer) {
  int fd = OpenForReading(path);
  if (fd < 0) return -1;
  ssize_t n = ReadFully(fd, buffer.data(), buffer.size());
  ::close(fd);
  return n;
}

// Writes `image` to a new file beside `target` and renames it over `target`.
bool ReplaceFile(const std::string& target, const uint8_t* data, std::size_t size) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path path(target);
  // Saving through a symbolic link replaces the file it points to, not the link.
  if (fs::is_symlink(path, ec)) {
    fs::path resolved = fs::canonical(path, ec);
    if (ec) return false;
    path = resolved;
  }
  if (path.filename().empty()) return false;
  fs::path folder = path.parent_path();

  // Renaming needs only a writable folder, so a write-protected file would be replaced all the
  // same: refuse a file that could not be opened for writing, or whose write bits are all off
  // (which even a privileged user has asked to keep).
  struct stat old {};
  const bool exists = ::stat(path.c_str(), &old) == 0;
  if (exists) {
    if (!S_ISREG(old.st_mode) || (old.st_mode & 0222) == 0) return false;
    int probe;
    do {
      probe = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);  // no O_TRUNC: leaves the file alone
    } while (probe < 0 && errno == EINTR);
    if (probe < 0) return false;
    ::close(probe);
  }
  std::string folderName = folder.empty() ? std::string(".") : folder.string();

  // A fresh name in the same folder, so the rename stays on one file system.
  static std::atomic<unsigned> counter{0};
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = (folder / ("." + path.filename().string() + ".tmp" + std::to_string(::getpid()) + "-" +
                      std::to_string(counter++)))
               .string();
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST && errno != EINTR) return false;
  }
  if (fd < 0) return false;

  // Keep the owner, group and permissions of the file being replaced. Only a privileged process
  // may give the file away; otherwise the group is kept where the owner belongs to it. The mode
  // goes last, since a change of owner clears the set-id bits.
  if (exists) {
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) (void)::fchown(fd, (uid_t)-1, old.st_gid);
    (void)::fchmod(fd, old.st_mode & 07777);
  }

  bool ok = WriteFully(fd, data, size) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = ::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }

  // Make the rename itself durable; the new file is already in place, so this is best effort.
  int folderFd = ::open(folderName.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd >= 0) {
    (void)::fsync(folderFd);
    ::close(folderFd);
  }
  return true;
}

}  // namespace

const char* FileErrorText(FileError error) {
  switch (error) {
    case FileError::None:
      return "";
    case FileError::CannotOpen:
      return " CANNOT OPEN FILE ";
    case FileError::WrongSize:
      return " FILE IS NOT THE CORRECT SIZE ";
    case FileError::BadExtension:
      return " FILE NAME MUST HAVE .DAT EXTENSION ";
  }
  return " CANNOT OPEN FILE ";
}

bool CheckFileExt(std::string_view name) {
  for (std::size_t i = 0; i + 4 <= name.size(); ++i) {
    if (name[i] == '.' && std::tolower(static_cast<unsigned char>(name[i + 1])) == 'd' &&
        std::tolower(static_cast<unsigned char>(name[i + 2])) == 'a' &&
        std::tolower(static_cast<unsigned char>(name[i + 3])) == 't') {
      return true;
    }
  }
  return false;
}

FileError ReadImageFile(const std::string& path, std::array<uint8_t, dbasesize>& image) {
  std::array<uint8_t, dbasesize + 1> buffer;
  ssize_t n = ReadUpToImage(path, buffer);
  if (n < 0) return FileError::CannotOpen;
  if (static_cast<std::size_t>(n) != dbasesize) return FileError::WrongSize;
  std::copy(buffer.begin(), buffer.begin() + dbasesize, image.begin());
  return FileError::None;
}

FileError LoadDatabaseBytes(const uint8_t* data, std::size_t size) {
  if (size != dbasesize) return FileError::WrongSize;
  SetImage(data);
  DefaultValues();
  SwapBytes();
  DatabaseChanged = false;
  return FileError::None;
}

FileError LoadDatabaseFile(const std::string& path) {
  std::array<uint8_t, dbasesize> image;
  FileError error = ReadImageFile(path, image);
  if (error != FileError::None) return error;
  return LoadDatabaseBytes(image.data(), image.size());
}

FileError LoadDatabaseBytesUnchecked(const uint8_t* data, std::size_t size) {
  std::array<uint8_t, dbasesize> image = GetImage();
  if (size > 0) std::memcpy(image.data(), data, size < dbasesize ? size : dbasesize);
  SetImage(image.data());
  DefaultValues();
  SwapBytes();
  DatabaseChanged = false;
  return FileError::None;
}

FileError LoadDatabaseFileUnchecked(const std::string& path) {
  std::array<uint8_t, dbasesize + 1> buffer;
  ssize_t n = ReadUpToImage(path, buffer);
  if (n < 0) return FileError::CannotOpen;
  return LoadDatabaseBytesUnchecked(buffer.data(), static_cast<std::size_t>(n));
}

std::array<uint8_t, dbasesize> FileImage() {
  SwapBytes();
  std::array<uint8_t, dbasesize> image = GetImage();
  SwapBytes();
  return image;
}

FileError SaveDatabaseFile(const std::string& path, bool runDefaults) {
  if (path.empty()) return FileError::CannotOpen;
  const std::array<uint8_t, dbasesize> before = GetImage();
  if (runDefaults) DefaultValues();
  const std::array<uint8_t, dbasesize> image = FileImage();
  if (!ReplaceFile(path, image.data(), image.size())) {
    SetImage(before.data());
    return FileError::CannotOpen;
  }
  DatabaseChanged = false;
  return FileError::None;
}

}  // namespace kvr
