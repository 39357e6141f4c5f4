// Record and clear: short command exchanges after the link set-up, shown in the voice progress
// window.
//
// Record: "record voices" (0x86) puts the unit into its record mode; the PC then polls it with
// the link check every 2 s while the operator records at the unit. The unit answers 0x91 while
// it records; three polls answered otherwise (in all, not in a row) end the session. The
// "Recording" status blinks with each good poll.
// Clear: "clear voices" (0x81), then two short texts.
#pragma once

#include <cstdint>

#include "link/operation.h"

namespace kvr::link {

class RecordOperation final : public Operation {
 public:
  enum class Step {
    kSendCommand,  // 7: 0x86
    kWaitCommand,  // 8: its acceptance
    kStartPolls,   // 11: reset the retry count
    kSendPoll,     // 12: 0x88
    kWaitPoll,     // 13: 0x91 while the unit records
    kOver,         // the closing steps follow
  };
  explicit RecordOperation(LinkSession& session) : session_(session) {}
  void Advance() override;
  bool Over() const override { return step_ == Step::kOver; }
  int DesignNumber() const override;
  Step step() const { return step_; }

 private:
  void AwaitPoll();

  LinkSession& session_;
  Step step_ = Step::kSendCommand;
};

class ClearOperation final : public Operation {
 public:
  enum class Step {
    kSendCommand,  // 7: 0x81
    kWaitCommand,  // 8: its acceptance
    kStartClear,   // 11: reset the retry count
    kClearing,     // 12: "Clearing Voice Messages."
    kCleared,      // 13: "Done."
    kClearResult,  // 14: the result on the status line
    kOver,         // the closing steps follow
  };
  explicit ClearOperation(LinkSession& session) : session_(session) {}
  void Advance() override;
  bool Over() const override { return step_ == Step::kOver; }
  int DesignNumber() const override;
  Step step() const { return step_; }

 private:
  LinkSession& session_;
  Step step_ = Step::kSendCommand;
};

}  // namespace kvr::link
