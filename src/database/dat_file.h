// The .dat database file: exactly the 10960-byte image, nine point fields big-endian.
// No user interface here: callers show `FileErrorText` in their own message box.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "database/records.h"

namespace kvr {

enum class FileError { None, CannotOpen, WrongSize, BadExtension };

// The message for a failure (" CANNOT OPEN FILE " and so on, with their blanks); "" for None.
const char* FileErrorText(FileError error);

// The message with its cause in brackets after it (" CANNOT OPEN FILE (No space left on
// device)"); the message alone when there is no cause.
std::string FileErrorMessage(FileError error, std::string_view cause);

// True when the name contains a period followed by "dat" in any case, anywhere in the name.
bool CheckFileExt(std::string_view name);
// CheckFileExt of the file's own name: a folder called "x.data" does not let "notes.txt" through.
bool CheckPathExt(std::string_view path);

// Reads a whole file that must be exactly dbasesize bytes into `image`, bytes as stored.
// `image` is only written on success. Anything but a regular file (a folder, a FIFO) cannot be
// opened; `cause`, when given, receives the reason a file could not be opened or read.
FileError ReadImageFile(const std::string& path, std::array<uint8_t, dbasesize>& image,
                        std::string* cause = nullptr);

// Opens a database file (File > Open): size check, read, DefaultValues, SwapBytes, clears
// DatabaseChanged. Does not change workingFile. On any failure the records are unchanged.
FileError LoadDatabaseFile(const std::string& path, std::string* cause = nullptr);

// The same from bytes in memory (size must be dbasesize): used by the file loader, tools and
// the fuzz target.
FileError LoadDatabaseBytes(const uint8_t* data, std::size_t size);

// The start-up read: no size check; the bytes present (at most dbasesize) fill the record sets
// in order and the rest keeps what it held; then DefaultValues, SwapBytes, and DatabaseChanged
// is cleared. CannotOpen when the file cannot be opened or read.
FileError LoadDatabaseFileUnchecked(const std::string& path, std::string* cause = nullptr);
FileError LoadDatabaseBytesUnchecked(const uint8_t* data, std::size_t size);

// Saves the database (Save: runDefaults = true; Save As: false). Runs DefaultValues if asked,
// writes the image with the file byte order and clears DatabaseChanged.
// The file is replaced atomically: a temporary file beside it is written, synced and renamed
// over the target, keeping its permissions (and, where the process may, its owner and group).
// A file that cannot be opened for writing, or that has no write permission at all, is refused,
// and so is anything but a regular file. A hard link to the old file keeps the old contents.
// On any failure the old file is intact, no temporary file is left, the records are exactly as
// before the call, the result is CannotOpen and `cause`, when given, says why ("No space left on
// device", "folder not writable", "file is write-protected").
// The ".dat" check is the caller's (see CheckFileExt).
FileError SaveDatabaseFile(const std::string& path, bool runDefaults, std::string* cause = nullptr);

// The configuration file (the serial port choice, `cfg`), in the folder the program was started
// in (startingDir; the current folder while that is not known).
inline constexpr const char* kConfigFileName = "KVR.cfg";
std::string ConfigFilePath();
// Replaces the configuration file with `cfg` in one step; false with the reason in `cause`.
bool SaveConfigFile(std::string* cause = nullptr);

// The bytes SaveDatabaseFile would write for the current records (without DefaultValues).
std::array<uint8_t, dbasesize> FileImage();

}  // namespace kvr
