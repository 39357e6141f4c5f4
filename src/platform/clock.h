// Millisecond tick count for deadlines, and a fake one that tests move by hand.
#pragma once

#include <cstdint>

namespace kvr::platform {

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since an arbitrary start; wraps like a 32-bit tick counter.
  virtual uint32_t NowMs() = 0;
};

// The steady clock of the system.
class SteadyClock final : public Clock {
 public:
  uint32_t NowMs() override;
};

// A clock that only moves when told to.
class FakeClock final : public Clock {
 public:
  explicit FakeClock(uint32_t start = 0) : now_(start) {}
  uint32_t NowMs() override { return now_; }
  void Advance(uint32_t ms) { now_ += ms; }
  void Set(uint32_t ms) { now_ = ms; }

 private:
  uint32_t now_;
};

// The clock the application uses; the steady clock unless a test installs another.
Clock& GetClock();
void SetClock(Clock* clock);  // nullptr restores the steady clock

// True once `now` has reached `deadline`, robust to the counter wrapping.
inline bool DeadlinePassed(uint32_t now, uint32_t deadline) {
  return static_cast<int32_t>(now - deadline) >= 0;
}

}  // namespace kvr::platform
