// The voice files of the voice write and the voice rows of the database write and read. The .msg
// file is a plain run of 4096-byte packets; it is read, and a read is collected, ten packets (40960
// bytes) at a time, so the voice memory is never held whole. A read collects into a temporary file
// that is removed on every ending; the operator's file is written only once the save dialog is
// confirmed.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "database/database.h"
#include "link/link_engine.h"
#include "platform/files/atomic_file.h"

namespace kvr::link {

namespace fs = std::filesystem;

namespace {

std::string Cause(int err) {
  return err != 0 ? std::strerror(err) : "write failed";
}

// Copies `from` to `to` block by block into a new file that replaces `to` only once complete, so
// a failed copy never leaves a partial .msg file behind and a write-protected one is refused.
// Empty on success, else the cause.
std::string CopyVoiceFile(const std::string& from, const std::string& to) {
  files::AtomicFile out(to);
  if (!out.Ok()) return out.Cause();
  std::FILE* in = std::fopen(from.c_str(), "rb");
  if (in == nullptr) return Cause(errno);
  std::string cause;
  static thread_local std::array<char, kVoiceBlockPackets * kPacketLength> block;
  for (;;) {
    const std::size_t n = std::fread(block.data(), 1, block.size(), in);
    if (n > 0 && !out.Write(block.data(), n)) {
      cause = out.Cause();
      break;
    }
    if (n < block.size()) {
      if (std::ferror(in)) cause = Cause(errno);
      break;
    }
  }
  std::fclose(in);
  if (cause.empty() && !out.Commit()) cause = out.Cause();
  return cause;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Voice files

Outcome LinkEngine::OpenVoiceFile() {
  std::string path = text::kVoiceFileName;
  if (!ui_.ChooseVoiceFile(false, path)) return Outcome::Declined;
  auto refuse = [&](const char* message) {
    failure_ = message;
    ui_.ShowFileError(message, false);
    CloseVoiceFile();
    return Outcome::FileError;
  };
  // Only a regular file: a FIFO would wait for a writer for ever, a folder cannot be sent.
  const int fd = files::OpenRegularFile(path, nullptr);
  voiceFile_ = fd >= 0 ? ::fdopen(fd, "rb") : nullptr;
  if (fd >= 0 && voiceFile_ == nullptr) ::close(fd);
  if (voiceFile_ == nullptr) return refuse(text::kCannotOpenVoice);
  if (std::fseek(voiceFile_, 0, SEEK_END) != 0) return refuse(text::kCannotOpenVoice);
  const long length = std::ftell(voiceFile_);
  if (length < 0 || std::fseek(voiceFile_, 0, SEEK_SET) != 0) {
    return refuse(text::kCannotOpenVoice);
  }
  // A usable file holds whole packets, at least one, and no more than a unit can give back.
  const long packet = static_cast<long>(kPacketLength);
  if (length == 0 || length % packet != 0 || length / packet > kMaxVoicePackets) {
    return refuse(text::kVoiceNotValid);
  }
  packetCount_ = static_cast<int>(length / packet);
  return Outcome::Success;
}

bool LinkEngine::CreateVoiceTemp() {
  tempPath_ = voiceTempPath_;
  if (tempPath_.empty()) {
    std::error_code ec;
    tempPath_ = (fs::current_path(ec) / text::kVoiceTempName).string();
  }
  std::error_code ec;
  fs::remove(tempPath_, ec);  // a stale one from an earlier run
  voiceBytes_ = 0;
  // A fresh file of our own: never one that something else put there in the meantime, never
  // through a link planted at its name.
  const int fd =
      ::open(tempPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  voiceFile_ = fd < 0 ? nullptr : ::fdopen(fd, "wb");
  if (voiceFile_ == nullptr) {
    if (fd >= 0) ::close(fd);
    // The design's " CANNOT OPEN voice.tmp FILE ", naming the file this read really collects in.
    const std::string message =
        " CANNOT OPEN " + fs::path(tempPath_).filename().string() + " FILE ";
    failure_ = message;
    ui_.ShowFileError(message, true);
    tempPath_.clear();
    return false;
  }
  return true;
}

void LinkEngine::CloseVoiceFile() {
  if (voiceFile_ == nullptr) return;
  std::fclose(voiceFile_);
  voiceFile_ = nullptr;
}

void LinkEngine::RemoveVoiceTemp() {
  if (tempPath_.empty()) return;
  std::error_code ec;
  fs::remove(tempPath_, ec);
  tempPath_.clear();
}

bool LinkEngine::ReadVoiceBlock(int packets, uint8_t* to) {
  const std::size_t bytes = static_cast<std::size_t>(packets) * kPacketLength;
  return voiceFile_ != nullptr && std::fread(to, 1, bytes, voiceFile_) == bytes;
}

std::string LinkEngine::AppendVoicePackets(int packets) {
  const std::size_t bytes = static_cast<std::size_t>(packets) * kPacketLength;
  if (bytes == 0) return "";
  errno = 0;
  if (voiceFile_ != nullptr && std::fwrite(dataBuffer_.data(), 1, bytes, voiceFile_) == bytes &&
      std::fflush(voiceFile_) == 0) {
    voiceBytes_ += static_cast<long>(bytes);
    return "";
  }
  return "Cannot write " + tempPath_ + ": " + Cause(errno);
}

std::string LinkEngine::CloseVoiceTemp(long& bytes) {
  errno = 0;
  const bool closed = voiceFile_ != nullptr && std::fclose(voiceFile_) == 0;
  voiceFile_ = nullptr;
  bytes = voiceBytes_;
  return closed ? "" : "Cannot write " + tempPath_ + ": " + Cause(errno);
}

link::Result LinkEngine::SaveVoiceRead() {
  std::string path = text::kVoiceFileName;
  if (!ui_.ChooseVoiceFile(true, path)) return {Outcome::Declined, ""};  // nothing is kept
  const std::string cause = CopyVoiceFile(tempPath_, path);
  if (!cause.empty()) {
    ui_.ShowFileError(text::kCannotSaveVoice, true);
    return {Outcome::FileError, std::string(text::kCannotSaveVoice) + "(" + cause + ")"};
  }
  return {Outcome::Success, text::kVoiceReadDone};
}

}  // namespace kvr::link
