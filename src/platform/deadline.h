// A deadline on a Clock: the one place where "now + ms", "has it passed" and "how long is left"
// are worked out, robust to the 32-bit tick counter wrapping.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/clock.h"

namespace kvr::platform {

class Deadline {
 public:
  // Passes `ms` milliseconds from now.
  Deadline(Clock& clock, uint32_t ms) : clock_(&clock), at_(clock.NowMs() + ms) {}

  // Moves the deadline to `ms` milliseconds from now.
  void Restart(uint32_t ms) { at_ = clock_->NowMs() + ms; }
  // Brings the deadline forward to `other` when that one passes first.
  void Cap(const Deadline& other) {
    if (static_cast<int32_t>(other.at_ - at_) < 0) at_ = other.at_;
  }

  bool Passed() const { return DeadlinePassed(clock_->NowMs(), at_); }
  // Milliseconds left; 0 once passed.
  uint32_t Left() const {
    const uint32_t now = clock_->NowMs();
    return DeadlinePassed(now, at_) ? 0 : at_ - now;
  }
  // The time to sleep before looking again: what is left, but no more than `slice`.
  int Slice(uint32_t slice) const { return static_cast<int>(std::min(Left(), slice)); }
  uint32_t at() const { return at_; }

 private:
  Clock* clock_;
  uint32_t at_;
};

}  // namespace kvr::platform
