// The database write ("Write to KVR") and the voice write ("Write Voices"), after the link
// set-up: "database follows" (or "voice follows"), a pause, then the packets, each acknowledged by
// the unit and sent up to three times. A database travels as three 4096-byte packets at high
// speed or as one 10963-byte message at low speed; voices as the packets of the .msg file, loaded
// ten at a time, and only at high speed: the low-speed framing carries no voice, so a voice write
// stops there before sending anything.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "link/operation.h"

namespace kvr::link {

// Where a write's packets come from.
struct WriteSource {
  bool voice = false;  // the voice memory, else the database
  int packets = 0;
  // Fills `to` with `count` packets from number `first` on; false when they cannot be had.
  std::function<bool(int first, int count, uint8_t* to)> load;
  // The source is no longer needed (the voice file is closed).
  std::function<void()> release;
};

class WriteOperation final : public Operation {
 public:
  enum class Step {
    kSendCommand,  // 7: "database follows" or "voice follows"
    kWaitCommand,  // 8: its acceptance
    kBeforeData,   // 10: the pause before the first packet
    kFirstPacket,  // 11: the first packets loaded
    kSendPacket,   // 12: a packet or the database message
    kWaitPacket,   // 13: its acknowledgement
    kNextPacket,   // 16: on to the next packet, or done
    kFinish,       // 17: the result shown
    kOver,         // the closing steps follow
  };
  WriteOperation(LinkSession& session, WriteSource source, std::string successText);
  void Advance() override;
  bool Over() const override { return step_ == Step::kOver; }
  int DesignNumber() const override;
  Step step() const { return step_; }

 private:
  // The command that opens the operation, for the memory it moves.
  uint8_t Command() const;
  void SendWriteCommand();
  void AwaitCommand();
  bool LoadBlock();
  void SendPacket();
  void AwaitAcknowledgement();
  void NextPacket();
  void Finish();
  // Shows `why` in the progress window and on the status line and ends with it.
  void Stop(Outcome outcome, const std::string& why);

  LinkSession& session_;
  WriteSource source_;
  std::string successText_;
  std::vector<uint8_t> block_;
  int packet_ = 0;  // the packet being sent
  int slot_ = 0;    // its place in the block loaded
  Step step_ = Step::kSendCommand;
};

}  // namespace kvr::link
