/*
 * Gives the application its millisecond clock, the steady system clock unless a test installs
 * another.
 */
#include "platform/clock.h"

#include <chrono>

namespace kvr::platform {

uint32_t SteadyClock::NowMs() {
  using namespace std::chrono;
  // Truncating to 32 bits wraps about every 49.7 days (2^32 ms).
  return static_cast<uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

namespace {
SteadyClock steadyClock;
Clock* current = &steadyClock;
}  // namespace

Clock& GetClock() {
  return *current;
}
void SetClock(Clock* clock) {
  current = clock ? clock : &steadyClock;
}

}  // namespace kvr::platform
