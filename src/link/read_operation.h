// The database read ("Read from KVR") and the voice read ("Read Voices"), after the link set-up:
// "read database" (or "read voices"), then at high speed a request for each packet (0x90 instead
// of a packet: no more data), at low speed one request for the 10963-byte database message; each
// asked for up to three times. Only a complete image replaces the records. A voice read asks for
// packets until the unit answers 0x90 (at most 1000), keeps them ten at a time in a temporary
// file, and asks where to keep the file once every packet is in; voices travel only at high
// speed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "link/operation.h"

namespace kvr::link {

// Where a read's data goes.
struct ReadSink {
  bool voice = false;  // the voice memory, else the database
  // The database image is in (the session's packets, or its low-speed message): it replaces the
  // records.
  std::function<void()> takeImage;
  // Keeps `count` packets of the session's buffer in the temporary file; empty, or why not.
  std::function<std::string(int count)> append;
  // Closes the temporary file, telling how many bytes it holds; empty, or why not.
  std::function<std::string(long& bytes)> close;
  // The temporary file goes.
  std::function<void()> discard;
  // Asks where to keep the voice file and copies it there: success, declined or a file error.
  std::function<Result()> save;
};

class ReadOperation final : public Operation {
 public:
  enum class Step {
    kSendCommand,  // 7: "read database" or "read voices"
    kWaitCommand,  // 8: its acceptance
    kFirstPacket,  // 11: the counters reset
    kSendPacket,   // 12: a request for a packet or the message
    kWaitPacket,   // 13: the packet or the message
    kNextPacket,   // 16: on to the next packet, or done
    kFinish,       // 17: the image taken apart, or the voice file closed
    kReadFailed,   // 18: the read gave up: close once its text has been seen
    kSelectFile,   // 19: voice: "Select a file for storage"
    kSaveFile,     // 20: voice: the save dialog and the copy
    kOver,         // the closing steps follow
  };
  ReadOperation(LinkSession& session, ReadSink sink);
  void Advance() override;
  bool Over() const override { return step_ == Step::kOver; }
  int DesignNumber() const override;
  Step step() const { return step_; }

 private:
  // The command that opens the operation, for the memory it moves.
  uint8_t Command() const;
  void SendReadCommand();
  void AwaitCommand();
  void RequestPacket();
  void ReceiveHighPacket();
  void ReceiveLowMessage();
  void LowMessageFailed(Verdict verdict, const std::string& missing);
  void NextPacket();
  void Finish();
  void FinishVoice();
  bool Append(int count);
  void VoiceFailed(const std::string& why);
  void Wait(uint32_t ms, Step next);

  LinkSession& session_;
  ReadSink sink_;
  int packets_;  // the most packets asked for
  Step step_ = Step::kSendCommand;
};

}  // namespace kvr::link
