// The voice operations of the programming dialog.
//
// Record: after the link set-up, "record voices" (0x86) puts the unit into its record mode; the
// PC then polls it with the link check every 2 s while the operator records at the unit. The unit
// answers 0x91 while it records; three polls answered otherwise (in all, not in a row) end the
// session. The "Recording" status blinks with each good poll.
// Clear: "clear voices" (0x81), then two short texts.
// Write and read: the voice rows of the database write and read. The .msg file is a plain run of
// 4096-byte packets; it is read, and a read is collected, ten packets (40960 bytes) at a time,
// so the voice memory is never held whole. A read collects into a temporary file that is removed
// on every ending; the operator's file is written only once the save dialog is confirmed.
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
// Record and clear

Outcome LinkEngine::Record() {
  return StartVoiceCommand(Op::Record);
}

Outcome LinkEngine::Clear() {
  return StartVoiceCommand(Op::Clear);
}

Outcome LinkEngine::StartVoiceCommand(Op op) {
  ForgetResult();
  transferKind_ = kVoiceKind;
  Begin(ProgressKind::Voice, op == Op::Record ? text::kSessionEnded : text::kVoicesCleared);
  return Run(op);
}

bool LinkEngine::StepVoiceCommand(uint8_t command) {
  if (state_ == State::kSendCommand) {
    SendCommand(command);
    state_ = State::kWaitCommand;
    return false;
  }
  return AwaitAcceptance(command, text::kCommandNotAccepted);
}

void LinkEngine::StepRecord() {
  switch (state_) {
    case State::kSendCommand:
    case State::kWaitCommand:
      if (StepVoiceCommand(kRecordVoices)) {
        ui_.SetActivity(text::kRecordMode);
        ui_.SetStatus(text::kRecording);
        UniversalFlag = 1;
        Pause(timing::kShort, State::kStartPolls);
      }
      break;

    case State::kStartPolls:
      retries_ = 0;
      state_ = State::kSendPoll;
      break;

    case State::kSendPoll:
      SendCommand(kLinkCheck);
      state_ = State::kWaitPoll;
      break;

    case State::kWaitPoll:
      if (WaitResponse(kRecording)) {
        // Still recording: the word blinks. Good polls do not reset the count of bad ones.
        UniversalFlag = !UniversalFlag;
        ui_.SetStatus(UniversalFlag ? text::kRecording : "");
        Pause(timing::kRecordPoll, State::kSendPoll);
      } else if (!GiveUp()) {
        state_ = State::kSendPoll;
      } else {
        ui_.SetStatus(text::kSessionEnded);
        SetStatusLine(text::kSessionEnded);
        succeeded_ = !deviceGone_;
        if (deviceGone_) Fail(text::kSessionEnded);
        state_ = State::kClosing;
      }
      break;

    default:
      state_ = State::kClosing;
      break;
  }
}

void LinkEngine::StepClear() {
  switch (state_) {
    case State::kSendCommand:
    case State::kWaitCommand:
      if (StepVoiceCommand(kClearVoices)) {
        succeeded_ = true;  // the unit has taken the command: its voices are gone
        Pause(timing::kShort, State::kStartClear);
      }
      break;

    case State::kStartClear:
      retries_ = 0;
      state_ = State::kClearing;
      break;

    case State::kClearing:
      ui_.SetActivity(text::kClearingVoices);
      ui_.SetStatus("");
      Pause(timing::kClearing, State::kCleared);
      break;

    case State::kCleared:
      ui_.SetActivity(text::kDone);
      Pause(timing::kClearDone, State::kClearResult);
      break;

    case State::kClearResult:
      SetStatusLine(text::kVoicesCleared);
      succeeded_ = true;
      state_ = State::kClosing;
      break;

    default:
      state_ = State::kClosing;
      break;
  }
}

// ---------------------------------------------------------------------------------------------
// Voice files

bool LinkEngine::OpenVoiceFile() {
  std::string path = text::kVoiceFileName;
  if (!ui_.ChooseVoiceFile(false, path)) {
    declined_ = true;
    return false;
  }
  auto refuse = [&](const char* message) {
    fileError_ = true;
    failure_ = message;
    ui_.ShowFileError(message, false);
    CloseVoiceFile();
    return false;
  };
  // Only a regular file: a FIFO would wait for a writer for ever.
  const int fd = files::OpenRegularFile(path, nullptr);
  voiceFile_ = fd >= 0 ? ::fdopen(fd, "rb") : nullptr;
  if (fd >= 0 && voiceFile_ == nullptr) ::close(fd);
  std::error_code ec;
  if (voiceFile_ == nullptr || fs::is_directory(path, ec)) return refuse(text::kCannotOpenVoice);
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
  voiceSlot_ = 0;
  return true;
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
  voiceFile_ = std::fopen(tempPath_.c_str(), "wb");
  if (voiceFile_ == nullptr) {
    fileError_ = true;
    failure_ = text::kCannotOpenTemp;
    ui_.ShowFileError(text::kCannotOpenTemp, true);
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

bool LinkEngine::ReadVoiceBlock() {
  const int packets = std::min(kVoiceBlockPackets, packetCount_ - packetIndex_);
  const std::size_t bytes = static_cast<std::size_t>(packets) * kPacketLength;
  if (voiceFile_ != nullptr && std::fread(dataBuffer_.data(), 1, bytes, voiceFile_) == bytes) {
    return true;
  }
  // The file shrank or could not be read after it was checked: nothing made up is sent.
  const std::string why =
      std::string(text::kVoiceWriteFailed) + " - the voice file could not be read.";
  ui_.SetStatus(why);
  SetStatusLine(why);
  Fail(why);
  fileError_ = true;
  CloseVoiceFile();
  return false;
}

bool LinkEngine::AppendVoicePackets(int packets) {
  const std::size_t bytes = static_cast<std::size_t>(packets) * kPacketLength;
  if (bytes == 0) return true;
  errno = 0;
  if (voiceFile_ != nullptr && std::fwrite(dataBuffer_.data(), 1, bytes, voiceFile_) == bytes &&
      std::fflush(voiceFile_) == 0) {
    voiceBytes_ += static_cast<long>(bytes);
    return true;
  }
  VoiceReadFailed("Cannot write " + tempPath_ + ": " + Cause(errno));
  return false;
}

void LinkEngine::VoiceReadFailed(const std::string& why) {
  ui_.SetActivity(text::kVoiceReadFailed);
  ui_.SetStatus(why);
  Fail(std::string(text::kVoiceReadFailed) + " - " + why);
  CloseVoiceFile();
  RemoveVoiceTemp();
  Pause(timing::kResult, State::kReadFailed);
}

void LinkEngine::FinishVoiceRead() {
  errno = 0;
  const bool closed = voiceFile_ != nullptr && std::fclose(voiceFile_) == 0;
  voiceFile_ = nullptr;
  if (!closed) {
    VoiceReadFailed("Cannot write " + tempPath_ + ": " + Cause(errno));
    return;
  }
  if (voiceBytes_ < static_cast<long>(kPacketLength)) {
    ui_.SetActivity(text::kVoiceReadFailed);
    ui_.SetStatus(text::kNotEnoughVoice);
    Fail(text::kNotEnoughVoice);
    RemoveVoiceTemp();
    state_ = State::kClosing;  // the text stays up for the closing pause
    return;
  }
  ui_.SetActivity(text::kVoiceReadDone);
  ui_.SetStatus(text::kSuccess);
  Pause(timing::kResult, State::kSelectFile);
}

void LinkEngine::SaveVoiceRead() {
  std::string path = text::kVoiceFileName;
  if (!ui_.ChooseVoiceFile(true, path)) {
    declined_ = true;  // nothing is kept
    return;
  }
  const std::string cause = CopyVoiceFile(tempPath_, path);
  if (!cause.empty()) {
    fileError_ = true;
    Fail(std::string(text::kCannotSaveVoice) + "(" + cause + ")");
    ui_.ShowFileError(text::kCannotSaveVoice, true);
    return;
  }
  succeeded_ = true;
}

}  // namespace kvr::link
