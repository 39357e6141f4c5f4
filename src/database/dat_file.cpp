// Reading and writing .dat files. Saving replaces the file atomically (files::AtomicFile) so that
// a failure at any point (disk full, file size limit, I/O error) leaves the previous file as it
// was.
#include "database/dat_file.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "database/database.h"
#include "platform/files/atomic_file.h"

namespace kvr {

namespace {

// Reads until `size` bytes or end of file; -1 on a read error.
ssize_t ReadFully(int fd, uint8_t* buffer, std::size_t size) {
  // Counts the bytes already in the buffer; a short read only advances the count and loops again,
  // so only end of file or an error stops the loop before `size` bytes.
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = ::read(fd, buffer + done, size - done);
    if (n < 0) {
      // A signal that interrupts the read is not a failure: the same read is tried again.
      if (errno == EINTR) continue;
      return -1;
    }
    // At end of file the count so far is returned, which may be less than `size`, so callers must
    // compare it with what they asked for.
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

// Reads up to one byte more than an image so that a long file shows as the wrong size.
// Returns the byte count, or -1 when the file cannot be opened or read, or is not a regular file
// (a FIFO would wait for a writer for ever).
ssize_t ReadUpToImage(const std::string& path, std::array<uint8_t, dbasesize + 1>& buffer,
                      std::string* cause) {
  std::string why;
  // Any failure to open, including a path that is not a regular file, gives -1, and the reason is
  // copied to `cause` when one is given.
  int fd = files::OpenRegularFile(path, &why);
  if (fd < 0) {
    if (cause) *cause = why;
    return -1;
  }
  // Asks for dbasesize + 1 bytes: a file of exactly the image size gives dbasesize, and any longer
  // file gives dbasesize + 1, never more, so the buffer cannot overflow.
  ssize_t n = ReadFully(fd, buffer.data(), buffer.size());
  // errno is read before close, so the reason reported is the read's and not the close's.
  if (n < 0 && cause) *cause = std::strerror(errno);
  ::close(fd);
  return n;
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
  // Reached only for a value outside the four enumerators.
  return " CANNOT OPEN FILE ";
}

bool CheckFileExt(std::string_view name) {
  // Tries every start position that leaves four characters, so a name shorter than four gives
  // false; "x.DaT" and "a.data" both match.
  for (std::size_t i = 0; i + 4 <= name.size(); ++i) {
    if (name[i] == '.' && std::tolower(static_cast<unsigned char>(name[i + 1])) == 'd' &&
        std::tolower(static_cast<unsigned char>(name[i + 2])) == 'a' &&
        std::tolower(static_cast<unsigned char>(name[i + 3])) == 't') {
      return true;
    }
  }
  return false;
}

std::string FileErrorMessage(FileError error, std::string_view cause) {
  std::string text = FileErrorText(error);
  if (!cause.empty()) text.append("(").append(cause).append(")");
  return text;
}

bool CheckPathExt(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  // Only the part after the last '/' is tested: "a/x.data/notes.txt" checks "notes.txt" and fails,
  // and a path with no '/' is tested whole.
  return CheckFileExt(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

FileError ReadImageFile(const std::string& path, std::array<uint8_t, dbasesize>& image,
                        std::string* cause) {
  std::array<uint8_t, dbasesize + 1> buffer;
  ssize_t n = ReadUpToImage(path, buffer, cause);
  if (n < 0) return FileError::CannotOpen;
  // A short file and one longer than the image both land here, since a longer file reads as
  // dbasesize + 1.
  if (static_cast<std::size_t>(n) != dbasesize) return FileError::WrongSize;
  // `image` is written only after both checks pass, so a failed read leaves the caller's array
  // untouched.
  std::copy(buffer.begin(), buffer.begin() + dbasesize, image.begin());
  return FileError::None;
}

// The size is checked before any record is touched, so a wrong size changes nothing; the raw bytes
// go in first, then the repairs, then the change from file to memory byte order.
FileError LoadDatabaseBytes(const uint8_t* data, std::size_t size) {
  if (size != dbasesize) return FileError::WrongSize;
  SetImage(data);
  DefaultValues();
  SwapBytes();
  DatabaseChanged = false;
  return FileError::None;
}

FileError LoadDatabaseFile(const std::string& path, std::string* cause) {
  std::array<uint8_t, dbasesize> image;
  // Reading into a local array first keeps the records unchanged when the open fails or the size
  // is wrong.
  FileError error = ReadImageFile(path, image, cause);
  if (error != FileError::None) return error;
  return LoadDatabaseBytes(image.data(), image.size());
}

FileError LoadDatabaseBytesUnchecked(const uint8_t* data, std::size_t size) {
  // Starting from the current image means that bytes beyond `size` keep what the records held: a
  // 100-byte file replaces only the first 100 bytes.
  std::array<uint8_t, dbasesize> image = GetImage();
  // The copy is capped at dbasesize, so the extra byte that ReadUpToImage may deliver from a long
  // file is dropped; a size of 0 copies nothing.
  if (size > 0) std::memcpy(image.data(), data, size < dbasesize ? size : dbasesize);
  SetImage(image.data());
  DefaultValues();
  SwapBytes();
  DatabaseChanged = false;
  return FileError::None;
}

FileError LoadDatabaseFileUnchecked(const std::string& path, std::string* cause) {
  std::array<uint8_t, dbasesize + 1> buffer;
  ssize_t n = ReadUpToImage(path, buffer, cause);
  if (n < 0) return FileError::CannotOpen;
  // Any byte count, short or long, is accepted; only a failure to open or read is reported.
  return LoadDatabaseBytesUnchecked(buffer.data(), static_cast<std::size_t>(n));
}

std::string ConfigFilePath() {
  // Without a known start folder the bare name is used, which resolves against the current folder.
  if (startingDir.empty()) return kConfigFileName;
  return (std::filesystem::path(startingDir) / kConfigFileName).string();
}

bool SaveConfigFile(std::string* cause) {
  // The whole 16-byte `cfg` array is written as raw bytes.
  const std::string_view bytes(reinterpret_cast<const char*>(cfg.data()), cfg.size());
  return files::WriteFile(ConfigFilePath(), bytes, cause);
}

std::array<uint8_t, dbasesize> FileImage() {
  // Swaps into file order, copies the image, then swaps back, so the records end in memory order
  // just as they began.
  SwapBytes();
  std::array<uint8_t, dbasesize> image = GetImage();
  SwapBytes();
  return image;
}

FileError SaveDatabaseFile(const std::string& path, bool runDefaults, std::string* cause) {
  if (path.empty()) {
    if (cause) *cause = "no file name";
    return FileError::CannotOpen;
  }
  // The snapshot is taken before DefaultValues, so a failed write also undoes the repairs it made.
  const std::array<uint8_t, dbasesize> before = GetImage();
  if (runDefaults) DefaultValues();
  const std::array<uint8_t, dbasesize> image = FileImage();
  const std::string_view bytes(reinterpret_cast<const char*>(image.data()), image.size());
  if (!files::WriteFile(path, bytes, cause)) {
    // Restores every record byte, including any change made by DefaultValues; DatabaseChanged
    // keeps the value it had.
    SetImage(before.data());
    return FileError::CannotOpen;
  }
  // Only a successful write clears the flag; the repairs made by DefaultValues stay in memory.
  DatabaseChanged = false;
  return FileError::None;
}

}  // namespace kvr
