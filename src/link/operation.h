// What every operation of the link has: its own steps, run between the shared link set-up and
// the shared closing, and one result, set where it becomes known.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "link/link_session.h"
#include "link/shared_steps.h"

namespace kvr::link {

// How an operation ended and the text the status line keeps: the success text, or why it failed.
struct Result {
  Outcome outcome = Outcome::Failed;
  std::string text;
};

class Operation {
 public:
  virtual ~Operation() = default;
  // Runs one of the operation's own steps. A step that waits has started the session's pause.
  virtual void Advance() = 0;
  // True once the operation's own steps are over: the closing steps follow.
  virtual bool Over() const = 0;
  // The number of the step at hand in the protocol's state tables, for traces.
  virtual int DesignNumber() const = 0;
  // Empty until the result is known; once set it never changes.
  const std::optional<Result>& result() const { return result_; }

 protected:
  void SetResult(Outcome outcome, std::string text) {
    if (!result_) result_ = Result{outcome, std::move(text)};
  }
  // The wait for the unit to accept the operation's command (the step kWaitCommand): true once
  // it is accepted; otherwise the command goes out again (kSendCommand) or, refused for good, the
  // operation ends with `refusal` (kOver).
  template <class StepType>
  bool CommandAccepted(LinkSession& session, uint8_t command, StepType& step, const char* refusal) {
    const Acceptance answer = AwaitAcceptance(session, command);
    if (answer == Acceptance::Accepted) return true;
    if (answer == Acceptance::Again) {
      step = StepType::kSendCommand;
    } else {
      SetResult(Outcome::Failed, refusal);  // the progress window just closes
      step = StepType::kOver;
    }
    return false;
  }

 private:
  std::optional<Result> result_;
};

}  // namespace kvr::link
