// Fuzz target: any byte stream fed to the reply collector, at both speeds and for every reply it
// can be told to expect. It must never crash, never store past its buffer, and reach a verdict
// within the reply's length (plus the noise dropped before its 0x02).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "link/protocol.h"
#include "link/reply_collector.h"

namespace {

void Require(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kvr::link;
  if (size < 2) return 0;
  // The first two bytes choose the request: speed, expected reply, packet number.
  const bool high = (data[0] & 1) != 0;
  static constexpr uint8_t kExpected[] = {kAcknowledge,  kDataPacket,      kDatabaseFollows,
                                          kReadDatabase, kDatabaseMessage, kRecording};
  const uint8_t expected = kExpected[(data[0] >> 1) % sizeof kExpected];
  const int packet = (data[0] & 0x80) ? -1 : data[1] % 4;
  data += 2;
  size -= 2;

  ReplyCollector r;
  r.Start(high, expected, packet);
  std::size_t fed = 0;
  while (fed < size && !r.Done()) {
    const std::size_t want = r.Wanted();
    Require(want > 0 && want <= kRxBufferSize);
    for (std::size_t k = 0; k < want && fed < size && !r.Done(); ++k) r.Feed(data[fed++]);
  }
  Require(r.count() <= r.length() && r.length() <= kLowDatabaseLength);
  Require(fed <= r.dropped() + r.length());
  if (!r.Done()) Require(r.Finish() == Verdict::Short);
  Require(r.Done() && r.Wanted() == 0);
  return 0;
}
