// The link engine against a simulated unit on a fake port and a fake clock: every path of the
// handshake, the database write and the database read, with the texts the operator sees.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "database/database.h"
#include "fake_link.h"
#include "link/database_store.h"
#include "link/frames.h"
#include "link/link_engine.h"
#include "point_words.h"
#include "unit_model.h"

namespace kvr::test {
namespace {

using link::Outcome;
using namespace std::string_literals;

// Activity lines the engine shows as it starts the handshake at each speed. Tests that go through
// set-up expect them in this order, high speed first and low speed only after the high-speed tries
// fail.
constexpr const char* kHigh = "activity: Trying to set up high speed link";
constexpr const char* kLow = "activity: Trying to set up low speed link";

// Each test gets a fresh fixture: a fake clock, a fake port wired to a simulated unit, a UI that
// records every entry as text, and an in-memory store.
class LinkTest : public ::testing::Test {
 protected:
  // The device name is set before any operation so the engine has something to open. The unit is
  // connected to the port once here; later fault changes go through UseUnit.
  void SetUp() override {
    engine.SetDevice("/dev/fake0");
    ConnectUnit(port, unit);
    // A recognisable database: every byte different from its neighbours.
    for (std::size_t i = 0; i < store.image.size(); ++i) {
      // i * 31 + 7 taken mod 256 gives 7, 38, 69, ... Since 31 is odd, the pattern only repeats
      // every 256 bytes and no byte equals its neighbour. A packet sent out of place or a byte
      // swapped in the wrong spot therefore shows up in an image comparison.
      store.image[i] = static_cast<uint8_t>(i * 31 + 7);
    }
  }

  // Replaces the simulated unit by assignment into the same member, without calling ConnectUnit
  // again. A default-constructed UnitFaults ({} in some tests) gives a well-behaved unit.
  void UseUnit(const sim::UnitFaults& faults) { unit = sim::UnitModel(faults); }

  // Takes the image by value, so the caller's copy stays in memory order. Applying SwapPointWords
  // yields the order the unit holds. The swap is its own inverse, so Wire(store.image) can be
  // compared with unit.image() either way round.
  std::array<uint8_t, link::kImageSize> Wire(std::array<uint8_t, link::kImageSize> image) {
    link::SwapPointWords(image.data());
    return image;
  }

  // Frames sent with the given code.
  std::vector<FakePort::Sent> SentWith(uint8_t code) const {
    // Keeps only frames whose third byte (the code, as laid out by MakeFrame) matches. The size
    // check skips anything shorter than three bytes, so indexing bytes[2] stays in range.
    std::vector<FakePort::Sent> out;
    for (const auto& s : port.sent) {
      if (s.bytes.size() > 2 && s.bytes[2] == code) out.push_back(s);
    }
    return out;
  }

  // Every timing check below works on differences of NowMs(), so this starting value only acts as
  // an offset.
  platform::FakeClock clock{5000};
  FakePort port{clock};
  RecordingUi ui{clock};
  MemoryStore store;
  sim::UnitModel unit;
  // Declared last, because members are built in declaration order: the port, UI, store and clock
  // it is given already exist when it is constructed.
  link::LinkEngine engine{port, ui, store, clock};
};

// ---------------------------------------------------------------------------------------------
// Writing

TEST_F(LinkTest, HighSpeedWriteSendsThreeNumberedPacketsAndKeepsTheRecords) {
  // A copy taken before the write, to show that sending changes neither the store nor its write
  // count.
  const auto before = store.image;
  ASSERT_EQ(engine.Send(link::kDatabaseKind), Outcome::Success);

  // The expected order is: link check (0x88), "database follows" (0x00), three data packets
  // (0x20), then the closing link check.
  EXPECT_EQ(port.Codes(), (std::vector<int>{0x88, 0x00, 0x20, 0x20, 0x20, 0x88}));
  const auto packets = SentWith(link::kDataPacket);
  ASSERT_EQ(packets.size(), 3u);
  // Bytes 3 and 4 hold the packet number high byte first, counting from 0. The activity lines
  // count the same packets from 1 ("packet 1 of 3").
  for (int n = 0; n < 3; ++n) {
    EXPECT_EQ(packets[n].bytes.size(), 4103u);
    EXPECT_EQ(packets[n].bytes[3], 0);
    EXPECT_EQ(packets[n].bytes[4], n);
  }
  // The last packet ends with zero filler after the image.
  const auto& last = packets[2].bytes;
  // Each packet carries 4096 payload bytes (4103 minus the 5 header bytes and 2 CRC bytes). The
  // 10960-byte image fills packets 0 and 1 (8192 bytes) and 10960 - 8192 = 2768 bytes of packet 2.
  // From offset 5 + 2768 up to the CRC, packet 2 must be zero.
  EXPECT_TRUE(std::all_of(last.begin() + 5 + (10960 - 8192), last.end() - 2,
                          [](uint8_t b) { return b == 0; }));

  // The first line is the high-speed set-up and the last is "Success", with one Transmitting line
  // per packet and no repeats.
  EXPECT_EQ(ui.Only("activity"), (std::vector<std::string>{
                                     kHigh, "activity: Transmitting packet 1 of 3",
                                     "activity: Transmitting packet 2 of 3",
                                     "activity: Transmitting packet 3 of 3", "activity: Success"}));
  EXPECT_TRUE(ui.Has("status: Database transferred to the KVR"));
  // The result stays on the programming dialog after the progress window has closed.
  EXPECT_EQ(ui.Only("line"),
            (std::vector<std::string>{"line: ", "line: Database transferred to the KVR"}));
  // The first thing asked is whether to view the summary. ui.answers is empty here, so the
  // recording UI supplies its own answer, and that answer leads straight to the write.
  EXPECT_EQ(ui.log.front(), "ask: "s + link::text::kAskSummary);
  EXPECT_EQ(ui.log.back(), "close");

  // Sending must not write the store or change its image. The unit receives exactly one whole
  // database, in wire order.
  EXPECT_EQ(store.image, before);
  EXPECT_EQ(store.writes, 0);
  EXPECT_EQ(unit.databaseWrites(), 1);
  EXPECT_EQ(unit.image(), Wire(before));
  // A successful operation leaves the port open; WriteThenReadGivesTheSameRecords relies on this
  // to see a single open.
  EXPECT_TRUE(engine.portOpen());
}

// The point records start at 2048 and are 80 bytes each, so point 3's field at offset 26 sits at
// 2048 + 240 + 26 = 2314.
TEST_F(LinkTest, PointFieldIsSentHighByteFirst) {
  // Point 3, field at offset 26 holds 0x1A2B in memory.
  const std::size_t at = 2048 + 80 * 3 + 26;
  store.image[at] = 0x2B;
  store.image[at + 1] = 0x1A;
  ASSERT_EQ(engine.Send(link::kDatabaseKind), Outcome::Success);
  EXPECT_EQ(unit.image()[at], 0x1A);
  EXPECT_EQ(unit.image()[at + 1], 0x2B);
}

// ui.answers are consumed in order by the ask prompts. The first answer chooses whether to view
// the summary; the second, if the summary was shown, chooses whether to continue.
TEST_F(LinkTest, SummaryQuestions) {
  struct Case {
    std::vector<bool> answers;
    Outcome outcome;
    bool summaryShown;
    bool dialogClosed;
  } cases[] = {
      {{false}, Outcome::Success, false, false},       // No: straight to the write
      {{true, true}, Outcome::Success, true, false},   // viewed, then continue
      {{true, false}, Outcome::Declined, true, true},  // viewed, then stop
  };
  // The cases share one engine, so the port opened by the first case stays open for the next. Only
  // the log and the sent list are cleared between cases.
  for (const auto& c : cases) {
    ui.log.clear();
    ui.answers = c.answers;
    port.sent.clear();
    EXPECT_EQ(engine.Send(link::kDatabaseKind), c.outcome);
    EXPECT_EQ(ui.Has("summary"), c.summaryShown);
    EXPECT_EQ(ui.Has("close dialog"), c.dialogClosed);
    // A declined write must not put a single byte on the line. Every other case sends frames.
    EXPECT_EQ(port.sent.empty(), c.outcome == Outcome::Declined);
    if (c.summaryShown) {
      EXPECT_TRUE(ui.Has("ask: "s + link::text::kAskContinue));
    }
  }
}

// The dropAck numbers fit counting data packets as the unit receives them, repeats included. Under
// that count, {2, 3} drops both the first and the second sending of packet 1, which gives "second
// time" and then "third time" for the same packet.
TEST_F(LinkTest, UnacknowledgedPacketsAreRepeatedThenTheWriteFails) {
  struct Case {
    std::set<int> dropped;
    Outcome outcome;
    std::vector<std::string> statuses;
  } cases[] = {
      {{1},
       Outcome::Success,
       {"status: The KVR did not acknowledge transfer - sending second time."}},
      {{2, 3},
       Outcome::Success,
       {"status: The KVR did not acknowledge transfer - sending second time.",
        "status: The KVR did not acknowledge transfer - sending third time."}},
      {{1, 2, 3},
       Outcome::Failed,
       {"status: The KVR did not acknowledge transfer - sending second time.",
        "status: The KVR did not acknowledge transfer - sending third time.",
        "status: Failure! Database did NOT transfer to the KVR"}},
  };
  for (const auto& c : cases) {
    // SCOPED_TRACE labels any failure inside this iteration with the dropped set, since the cases
    // share the same assertions.
    SCOPED_TRACE(::testing::PrintToString(c.dropped));
    sim::UnitFaults faults;
    faults.dropAck = c.dropped;
    UseUnit(faults);
    ui.log.clear();
    port.sent.clear();
    EXPECT_EQ(engine.Send(link::kDatabaseKind), c.outcome);

    std::vector<std::string> statuses;
    // Only the acknowledgement and failure statuses are compared. Other status lines the engine
    // may show in between are filtered out here.
    for (const auto& s : ui.Only("status: ")) {
      if (s.find("acknowledge") != std::string::npos || s.find("Failure") != std::string::npos) {
        statuses.push_back(s);
      }
    }
    EXPECT_EQ(statuses, c.statuses);
    const auto packets = SentWith(link::kDataPacket);
    if (c.outcome == Outcome::Failed) {
      // Three unacknowledged sendings of packet 0 end the write. Packets 1 and 2 are never sent
      // and the unit records no database write.
      ASSERT_EQ(packets.size(), 3u);  // packet 0 three times, nothing after it
      for (const auto& p : packets) EXPECT_EQ(p.bytes[4], 0);
      EXPECT_EQ(ui.Only("line"),
                (std::vector<std::string>{"line: ",
                                          "line: Failure! Database did NOT transfer to the KVR"}));
      EXPECT_EQ(engine.FailureText(), "Failure! Database did NOT transfer to the KVR");
      EXPECT_EQ(unit.databaseWrites(), 0);
    } else {
      // Each dropped acknowledgement costs exactly one extra sending. Three packets plus one per
      // dropped number gives 4 for {1} and 5 for {2, 3}.
      EXPECT_EQ(packets.size(), 3 + c.dropped.size());
      // A repeated packet goes out 2 s after the attempt that failed.
      for (std::size_t i = 1; i < packets.size(); ++i) {
        // Only consecutive sendings with the same packet number are repeats. Between different
        // packets no minimum gap is required.
        if (packets[i].bytes[4] == packets[i - 1].bytes[4]) {
          EXPECT_GE(packets[i].at - packets[i - 1].at, 2000u);
        }
      }
      EXPECT_EQ(unit.databaseWrites(), 1);
    }
  }
}

// Replies are numbered from 1: reply 1 answers the link check, and replies 2 to 4 answer the three
// tries of "database follows".
TEST_F(LinkTest, UnitThatRefusesDatabaseFollowsGivesUpAfterThreeTries) {
  sim::UnitFaults faults;
  faults.badCrc = {2, 3, 4};  // every answer to "database follows"
  UseUnit(faults);
  EXPECT_EQ(engine.Send(link::kDatabaseKind), Outcome::Failed);
  // Three "database follows" frames and then the closing link check. No data packet is ever sent.
  EXPECT_EQ(port.Codes(), (std::vector<int>{0x88, 0x00, 0x00, 0x00, 0x88}));
  // The progress window gets no reason; the failure text is shown only on the dialog's line and
  // through FailureText().
  EXPECT_TRUE(ui.Only("status: The KVR").empty());  // the progress window shows no reason
  EXPECT_EQ(ui.Only("line"),
            (std::vector<std::string>{"line: ", "line: "s + link::text::kNotAccepted}));
  EXPECT_EQ(engine.FailureText(), link::text::kNotAccepted);
}

// At 10 bits per byte, 4103 bytes take 4103 * 10 / 38400 ≈ 1.07 s.
TEST_F(LinkTest, SendGaugeCountsTenthsOfSeconds) {
  ASSERT_EQ(engine.Send(link::kDatabaseKind), Outcome::Success);
  // A 4103-byte packet takes about 1.07 s at 38400 baud: the gauge climbs by 10 to 100.
  const auto percents = ui.Only("percent");
  // std::find returns end() when the entry is missing, so these check that both 10 and 100 appear
  // somewhere among the gauge updates.
  EXPECT_NE(std::find(percents.begin(), percents.end(), "percent: 10"), percents.end());
  EXPECT_NE(std::find(percents.begin(), percents.end(), "percent: 100"), percents.end());
}

// The records live in the process-wide alm array, so it is reset before and after to keep other
// tests unaffected. This test uses the real link::DatabaseStore, so the values travel from the alm
// fields into the image and back.
TEST(PointWords, AllTenTravelHighByteFirstAndComeBack) {
  using Field = testing::PointWord;
  const auto& fields = testing::kPointWords;
  constexpr std::size_t kPoint = 7;
  // Field i gets 0x1A2B + 0x0101 * i, so each field has different high and low bytes; for example,
  // i = 9 gives 0x2334.
  auto value = [](std::size_t i) { return static_cast<uint16_t>(0x1A2B + 0x0101 * i); };

  ResetProcessState();
  // Through a reference: GCC's bounds sanitizer misreads a member-pointer call on `fields[i]`.
  for (std::size_t i = 0; i < std::size(fields); ++i) {
    const Field& f = fields[i];
    (alm[kPoint].*f.set)(value(i));
  }
  // The test builds its own objects instead of the fixture's, because it needs a DatabaseStore in
  // place of MemoryStore.
  platform::FakeClock clock{100};
  FakePort port{clock};
  RecordingUi ui{clock};
  link::DatabaseStore store;
  sim::UnitModel unit;
  ConnectUnit(port, unit);
  link::LinkEngine engine{port, ui, store, clock};
  engine.SetDevice("/dev/fake0");
  ASSERT_EQ(engine.Send(link::kDatabaseKind), Outcome::Success);

  for (std::size_t i = 0; i < std::size(fields); ++i) {
    SCOPED_TRACE(fields[i].name);
    // Point 7's record starts at 2048 + 80 * 7 = 2608. On the wire each field's high byte comes
    // first.
    const std::size_t at = 2048 + 80 * kPoint + fields[i].offset;
    EXPECT_EQ(unit.image()[at], value(i) >> 8);
    EXPECT_EQ(unit.image()[at + 1], value(i) & 0xFF);
  }
  // Clearing the records between the write and the read means the values checked afterwards can
  // only have come back from the unit.
  ResetProcessState();
  ASSERT_EQ(engine.Receive(link::kDatabaseKind), Outcome::Success);
  for (std::size_t i = 0; i < std::size(fields); ++i) {
    const Field& f = fields[i];
    EXPECT_EQ((alm[kPoint].*f.get)(), value(i)) << f.name;
  }
  ResetProcessState();
}

// ---------------------------------------------------------------------------------------------
// Link set-up

TEST_F(LinkTest, SilentUnitWrite) {
  // A silent unit answers nothing, so the engine runs through every set-up attempt at both speeds.
  sim::UnitFaults faults;
  faults.silent = true;
  UseUnit(faults);
  EXPECT_EQ(engine.Send(link::kDatabaseKind), Outcome::Failed);

  // Two link checks and four waits at high speed, four link checks at low speed, then the
  // closing link check.
  ASSERT_EQ(port.sent.size(), 7u);
  // The first two frames are 7-byte high-speed link checks at 38400 baud. The remaining five are
  // 4-byte low-speed frames at 4800 baud, including the closing link check, which goes out at the
  // last speed used.
  for (int i = 0; i < 7; ++i) {
    const bool high = i < 2;
    EXPECT_EQ(port.sent[i].baud, high ? 38400 : 4800) << i;
    EXPECT_EQ(port.sent[i].bytes.size(), high ? 7u : 4u) << i;
    EXPECT_EQ(port.sent[i].bytes[2], 0x88) << i;
  }
  EXPECT_EQ(ui.Only("activity"), (std::vector<std::string>{kHigh, kLow}));
  // The retry count restarts when the engine drops to low speed, and an empty status clears the
  // high-speed retries from the window before the low-speed ones.
  EXPECT_EQ(ui.Only("status"), (std::vector<std::string>{
                                   "status: No response - retry 1", "status: No response - retry 2",
                                   "status: ", "status: No response - retry 1",
                                   "status: No response - retry 2", "status: No response - retry 3",
                                   "status: Communications Failure - Check connection."}));
  EXPECT_EQ(ui.Only("line"), (std::vector<std::string>{
                                 "line: ", "line: Communications Failure - Check connection."}));
  EXPECT_EQ(engine.FailureText(), "Communications Failure - Check connection.");
  EXPECT_EQ(ui.log.back(), "close");
}

// A read reports no retries while trying high speed: the only statuses are the three low-speed
// retries and the final failure.
TEST_F(LinkTest, SilentUnitReadShowsRetriesOnlyAtLowSpeed) {
  sim::UnitFaults faults;
  faults.silent = true;
  UseUnit(faults);
  EXPECT_EQ(engine.Receive(link::kDatabaseKind), Outcome::Failed);
  EXPECT_EQ(ui.Only("status"), (std::vector<std::string>{
                                   "status: No response - retry 1", "status: No response - retry 2",
                                   "status: No response - retry 3",
                                   "status: Communications Failure - Check connection."}));
  // A failed read leaves the store unwritten.
  EXPECT_EQ(store.writes, 0);
}

// badCrc {1} spoils the reply to the first link check. The engine sends a second link check with
// no "No response" status, and the write then proceeds.
TEST_F(LinkTest, FirstLostReplyIsASilentResend) {
  sim::UnitFaults faults;
  faults.badCrc = {1};
  UseUnit(faults);
  EXPECT_EQ(engine.Send(link::kDatabaseKind), Outcome::Success);
  EXPECT_EQ(port.Codes(), (std::vector<int>{0x88, 0x88, 0x00, 0x20, 0x20, 0x20, 0x88}));
  EXPECT_TRUE(ui.Only("status: No response").empty());
}

// This unit answers only at 4800 baud, so the high-speed tries fail and the whole write happens at
// low speed.
TEST_F(LinkTest, LowSpeedWrite) {
  sim::UnitFaults faults;
  faults.lowSpeedOnly = true;
  UseUnit(faults);
  const auto before = store.image;
  ASSERT_EQ(engine.Send(link::kDatabaseKind), Outcome::Success);

  std::vector<std::size_t> lowLengths;
  for (const auto& s : port.sent) {
    if (s.baud == 4800) lowLengths.push_back(s.bytes.size());
  }
  // At low speed the frames are: link check (4 bytes), "database follows" (4), one database
  // message of 2 header bytes + 10960 image bytes + 1 check byte = 10963, and the closing link
  // check (4).
  EXPECT_EQ(lowLengths, (std::vector<std::size_t>{4, 4, 10963, 4}));
  EXPECT_EQ(
      ui.Only("activity"),
      (std::vector<std::string>{kHigh, kLow, "activity: Transmitting data.", "activity: Success"}));
  // At low speed the result stays on the programming dialog.
  EXPECT_EQ(ui.Only("line").back(), "line: Database transferred to the KVR");
  EXPECT_EQ(unit.image(), Wire(before));
  EXPECT_EQ(store.image, before);
  // The engine remembers that the link ended up at low speed.
  EXPECT_FALSE(engine.highSpeed());
}

// ---------------------------------------------------------------------------------------------
// Reading

TEST_F(LinkTest, HighSpeedReadRequestsThreePacketsAndReplacesTheRecords) {
  // A different pattern from the fixture's (i * 13 + 1), so a read that left the store alone would
  // not match.
  std::array<uint8_t, link::kImageSize> wire;
  for (std::size_t i = 0; i < wire.size(); ++i) wire[i] = static_cast<uint8_t>(i * 13 + 1);
  const std::size_t at = 2048 + 80 * 7 + 26;
  wire[at] = 0x1A;
  wire[at + 1] = 0x2B;
  unit.image() = wire;

  ASSERT_EQ(engine.Receive(link::kDatabaseKind), Outcome::Success);
  // Link check, "read database" (0x40), requests for packets 0, 1 and 2 (0x21), then the closing
  // link check.
  EXPECT_EQ(port.Codes(), (std::vector<int>{0x88, 0x40, 0x21, 0x21, 0x21, 0x88}));
  const auto requests = SentWith(link::kRequestPacket);
  for (int n = 0; n < 3; ++n) EXPECT_EQ(requests[n].bytes[4], n);
  EXPECT_EQ(
      ui.Only("activity: Waiting"),
      (std::vector<std::string>{"activity: Waiting for packet 1", "activity: Waiting for packet 2",
                                "activity: Waiting for packet 3"}));
  EXPECT_TRUE(ui.Has("activity: Receiving packet 3"));
  EXPECT_EQ(ui.Only("line").back(), "line: Configuration data read from the KVR");

  EXPECT_EQ(store.writes, 1);
  // The store holds memory order, so it is swapped back before being compared with the wire image.
  // It is written exactly once.
  EXPECT_EQ(Wire(store.image), wire);
  // In memory the field is 0x1A2B again, low byte first.
  EXPECT_EQ(store.image[at], 0x2B);
  EXPECT_EQ(store.image[at + 1], 0x1A);
}

// After a write and a read over the same open port, the records come back unchanged. This shows
// the swap in each direction undoes the other.
TEST_F(LinkTest, WriteThenReadGivesTheSameRecords) {
  const auto before = store.image;
  ASSERT_EQ(engine.Send(link::kDatabaseKind), Outcome::Success);
  store.image.fill(0);
  ASSERT_EQ(engine.Receive(link::kDatabaseKind), Outcome::Success);
  EXPECT_EQ(store.image, before);
  EXPECT_EQ(port.opens, 1);  // the second operation found the port open
}

// endAfterPackets lets the unit deliver that many packets and then stop. The read fails at the
// next packet, counted from 1.
TEST_F(LinkTest, EndOfDataBeforeTheLastPacketFailsAndLeavesTheRecords) {
  for (int delivered : {0, 1, 2}) {
    SCOPED_TRACE(delivered);
    sim::UnitFaults faults;
    faults.endAfterPackets = delivered;
    UseUnit(faults);
    ui.log.clear();
    port.sent.clear();
    const auto before = store.image;
    EXPECT_EQ(engine.Receive(link::kDatabaseKind), Outcome::Failed);
    const std::string why = "Transfer failed at packet number " + std::to_string(delivered + 1);
    EXPECT_TRUE(ui.Has("activity: Data transfer from KVR"));
    EXPECT_TRUE(ui.Has("status: " + why));
    EXPECT_EQ(engine.FailureText(), why);
    EXPECT_EQ(store.writes, 0);
    EXPECT_EQ(store.image, before);
    // The failing request is sent only once: delivered + 1 requests in all, with no retries after
    // the unit stops.
    EXPECT_EQ(SentWith(link::kRequestPacket).size(), static_cast<std::size_t>(delivered + 1));
  }
}

// Replies 3, 4 and 5 answer requests, in the order the requests go out, including repeats.
TEST_F(LinkTest, EachFailedRequestCountsOnce) {
  struct Case {
    std::set<int> bad;  // replies 1 and 2 answer the link check and "read database"
    Outcome outcome;
    std::vector<std::string> waits;
  } cases[] = {
      {{4},
       Outcome::Success,
       {"activity: Waiting for packet 1", "activity: Waiting for packet 2",
        "activity: Waiting for packet 2 - second try.", "activity: Waiting for packet 3"}},
      {{3, 4, 5},
       Outcome::Failed,
       {"activity: Waiting for packet 1", "activity: Waiting for packet 1 - second try.",
        "activity: Waiting for packet 1 - third try."}},
  };
  // Each case resets store.writes, so the success case's single write is counted on its own.
  for (const auto& c : cases) {
    sim::UnitFaults faults;
    faults.badCrc = c.bad;
    UseUnit(faults);
    ui.log.clear();
    port.sent.clear();
    store.writes = 0;
    EXPECT_EQ(engine.Receive(link::kDatabaseKind), c.outcome);
    EXPECT_EQ(ui.Only("activity: Waiting"), c.waits);
    if (c.outcome == Outcome::Failed) {
      EXPECT_TRUE(ui.Has("status: Transfer failed at packet number 1"));
      EXPECT_EQ(store.writes, 0);
      const auto requests = SentWith(link::kRequestPacket);
      ASSERT_EQ(requests.size(), 3u);
      // A failed request is repeated only after at least 3 s.
      EXPECT_GE(requests[1].at - requests[0].at, 3000u);
    } else {
      EXPECT_EQ(store.writes, 1);
    }
  }
}

// Low-speed read: the 10960-byte image arrives in one message and replaces the store's records.
TEST_F(LinkTest, LowSpeedRead) {
  sim::UnitFaults faults;
  faults.lowSpeedOnly = true;
  UseUnit(faults);
  for (std::size_t i = 0; i < link::kImageSize; ++i) unit.image()[i] = static_cast<uint8_t>(i);
  ASSERT_EQ(engine.Receive(link::kDatabaseKind), Outcome::Success);
  EXPECT_EQ(Wire(store.image), unit.image());
  EXPECT_TRUE(ui.Has("activity: Receiving data."));
  // The recording UI is expected to log a "focus" entry during a low-speed read.
  EXPECT_TRUE(ui.Has("focus"));
  EXPECT_EQ(ui.Only("line").back(), "line: Configuration data read from the KVR");
}

// Each low-speed failure is tried three times. The retry status appears after the first and second
// tries, and the third failure ends the read with the final status.
TEST_F(LinkTest, LowSpeedReadFailures) {
  struct Case {
    const char* what;
    int shortAfter;
    std::set<int> bad;
    std::string retryStatus;
    std::string finalStatus;
  } cases[] = {
      {"short",
       10000,
       {},
       "status: Comm error - data message short by 962 characters.",
       "status:  - data message short by 962 characters."},
      {"checksum",
       -1,
       {3, 4, 5},
       "status: Checksum error in received data.",
       "status:  - checksum error in received data."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    sim::UnitFaults faults;
    faults.lowSpeedOnly = true;
    faults.shortAfter = c.shortAfter;
    faults.badCrc = c.bad;
    UseUnit(faults);
    ui.log.clear();
    const auto before = store.image;
    EXPECT_EQ(engine.Receive(link::kDatabaseKind), Outcome::Failed);
    EXPECT_EQ(ui.Only("activity: Receiving"),
              (std::vector<std::string>{"activity: Receiving data.",
                                        "activity: Receiving data - second try.",
                                        "activity: Receiving data - third try."}));
    const auto statuses = ui.Only("status: ");
    // Exactly two retry statuses, one after each of the first two failed tries.
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), c.retryStatus), 2);
    EXPECT_TRUE(ui.Has("activity: Data transfer from KVR failed"));
    EXPECT_EQ(statuses.back(), c.finalStatus);
    // Every failed try leaves the store's image and write count as they were.
    EXPECT_EQ(store.image, before);
    EXPECT_EQ(store.writes, 0);
  }
}

// ---------------------------------------------------------------------------------------------
// A misbehaving unit or port

TEST_F(LinkTest, RepeatedRepliesAreNeverTakenForTheNextAnswer) {
  // repeatReplies makes the unit send every reply twice. The copies must never be taken as the
  // answer to the frame sent after them.
  struct Case {
    const char* what;
    bool write;
    std::set<int> dropped;
    Outcome outcome;
    std::string failure;
  } cases[] = {
      {"write", true, {}, Outcome::Success, ""},
      {"read", false, {}, Outcome::Success, ""},
      // Every acknowledgement twice, and packet 3 never acknowledged: the stale second
      // acknowledgement of packet 2 must not count for it.
      {"packet 3 unacknowledged", true, {3, 4, 5}, Outcome::Failed, link::text::kWriteFailed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    sim::UnitFaults faults;
    faults.repeatReplies = true;
    faults.dropAck = c.dropped;
    UseUnit(faults);
    // Setting the unit's image gives the read cases something to compare against; the write cases
    // overwrite it with the store's image.
    for (std::size_t i = 0; i < link::kImageSize; ++i) unit.image()[i] = static_cast<uint8_t>(i);
    const auto before = store.image;
    store.writes = 0;
    const Outcome outcome =
        c.write ? engine.Send(link::kDatabaseKind) : engine.Receive(link::kDatabaseKind);
    EXPECT_EQ(outcome, c.outcome);
    EXPECT_EQ(engine.FailureText(), c.failure);
    if (c.write) {
      EXPECT_EQ(store.image, before);
      // A failed write leaves the unit with no recorded database write.
      EXPECT_EQ(unit.databaseWrites(), c.outcome == Outcome::Success ? 1 : 0);
    } else {
      EXPECT_EQ(store.writes, 1);
      EXPECT_EQ(Wire(store.image), unit.image());
    }
  }
}

// The responder sits between the engine and the unit. It rewrites a 7-byte request for packet 1 in
// place into a request for packet 0 before the unit sees it.
TEST_F(LinkTest, PacketWithAnotherNumberIsAFailedAttempt) {
  // The unit answers every request for packet 1 with packet 0.
  port.responder = [this](const Bytes& sent, int baud) {
    Bytes asked = sent;
    // Only high-speed requests for packet 1 are rewritten; every other frame reaches the unit
    // unchanged.
    if (asked.size() == 7 && asked[2] == link::kRequestPacket && asked[4] == 1) {
      link::MakeFrame(asked.data(), true, link::kRequestPacket, 0);
    }
    return unit.Receive(asked.data(), asked.size(), baud);
  };
  const auto before = store.image;
  EXPECT_EQ(engine.Receive(link::kDatabaseKind), Outcome::Failed);
  // The second request (packet 2 in the operator's count) gets packet 0 back on each of its three
  // tries, and the read gives up there.
  EXPECT_EQ(
      ui.Only("activity: Waiting"),
      (std::vector<std::string>{"activity: Waiting for packet 1", "activity: Waiting for packet 2",
                                "activity: Waiting for packet 2 - second try.",
                                "activity: Waiting for packet 2 - third try."}));
  EXPECT_EQ(engine.FailureText(), "Transfer failed at packet number 2");
  EXPECT_EQ(store.writes, 0);
  EXPECT_EQ(store.image, before);
}

// With the responder removed, nothing answers the engine's frames. The only input is 600000 bytes
// of 'G', injected from time 0 at 1 ms apart.
TEST_F(LinkTest, BabblingLineEndsInCommunicationsFailure) {
  // A wrong device: text without a 0x02, a byte every millisecond, for ten minutes.
  port.responder = nullptr;
  port.Inject(Bytes(600000, 'G'), 0, 1);
  const uint32_t start = clock.NowMs();
  EXPECT_EQ(engine.Receive(link::kDatabaseKind), Outcome::Failed);
  EXPECT_EQ(engine.FailureText(), link::text::kCommFailure);
  // Eight reply waits, each stretched by the bytes to at most three first-byte waits, the pauses
  // between them and the closing second.
  EXPECT_LE(clock.NowMs() - start, 8u * 3 * 600 + 2000 + 1000);
}

// vanishAfterWrites makes the device disappear after that many writes. For the read case, 4 writes
// are: link check, "read database", request for packet 0 and request for packet 1, so the read
// fails at packet number 2.
TEST_F(LinkTest, DeviceThatGoesAwayEndsTheOperationWithTheStepsText) {
  struct Case {
    const char* what;
    bool write;
    int vanishAfterWrites;
    std::string failure;
  } cases[] = {
      {"during the link check", false, 1, link::text::kCommFailure},
      {"during a write", true, 4, link::text::kWriteFailed},
      {"during a read", false, 4, "Transfer failed at packet number 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    UseUnit({});
    // Each case starts with the port released, so the case's writes are counted from a fresh open.
    engine.ReleasePort();
    port.vanishAfterWrites = c.vanishAfterWrites;
    port.sent.clear();
    port.readsWhileGone = 0;
    ui.log.clear();
    const auto before = store.image;
    store.writes = 0;
    const Outcome outcome =
        c.write ? engine.Send(link::kDatabaseKind) : engine.Receive(link::kDatabaseKind);
    // The time of the last write that got through, taken as the moment the device went away.
    const uint32_t vanishedAt = port.sent.back().at;
    EXPECT_EQ(outcome, Outcome::DeviceGone);
    EXPECT_EQ(engine.FailureText(), c.failure);
    EXPECT_EQ(ui.Only("line").back(), "line: " + c.failure);
    EXPECT_EQ(port.sent.size(), static_cast<std::size_t>(c.vanishAfterWrites));  // no retries
    EXPECT_LE(port.readsWhileGone, 1);                                           // no spinning
    // 1100 ms covers the ≈1069 ms a 4103-byte packet spends on the line at 38400 baud, leaving no
    // room for retry pauses.
    EXPECT_LE(clock.NowMs() - vanishedAt, 1100u);  // the packet's time on the line, no pauses
    EXPECT_EQ(ui.log.back(), "close");
    EXPECT_FALSE(engine.portOpen());  // let go: the next operation opens the device afresh
    EXPECT_EQ(store.image, before);
    EXPECT_EQ(store.writes, 0);
  }
  // -1 turns vanishing off. The next read must open the device again and succeed.
  port.vanishAfterWrites = -1;
  const int opens = port.opens;
  EXPECT_EQ(engine.Receive(link::kDatabaseKind), Outcome::Success);
  EXPECT_EQ(port.opens, opens + 1);
}

// ---------------------------------------------------------------------------------------------
// The reply wait's timing (what the reply is made of: reply_collector_test.cpp)

class WaitResponseTest : public LinkTest {
 protected:
  // The responder is removed so that only bytes injected by each test arrive. The port is opened
  // directly, because WaitResponse is called without Send or Receive having opened it.
  void SetUp() override {
    LinkTest::SetUp();
    port.responder = nullptr;
    ASSERT_TRUE(port.Open("/dev/fake0"));
  }
};

// The cases bracket two limits: the first byte must arrive within a limit between 550 and 650 ms,
// and a pause after it must stay below a gap between 190 and 210 ms.
TEST_F(WaitResponseTest, FirstByteLimitAndGapBetweenBytes) {
  const Bytes ack = {0x02, 0x01, 0x90, 0x00, 0x00, 0x11, 0x5C};
  struct Case {
    const char* what;
    Bytes bytes;
    uint32_t delayMs;
    uint32_t pauseMs;  // after the third byte
    bool result;
  } cases[] = {
      {"at once", ack, 0, 0, true},
      {"noise first", {0xFF, 0x00, 0x13, 0x02, 0x01, 0x90, 0x00, 0x00, 0x11, 0x5C}, 0, 0, true},
      {"first byte in time", ack, 550, 0, true},
      {"first byte late", ack, 650, 0, false},
      {"a pause of 190 ms", ack, 0, 190, true},
      {"a pause of 210 ms", ack, 0, 210, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The last four bytes are injected separately, after an extra pause. For the 7-byte
    // acknowledgement the pause falls after its third byte; in the noise case the noise and the
    // first three reply bytes go before it.
    const auto split = c.bytes.end() - 4;
    port.Inject(Bytes(c.bytes.begin(), split), c.delayMs);
    port.Inject(Bytes(split, c.bytes.end()), c.delayMs + c.pauseMs);
    // 0x90 is the acknowledgement code, the same third byte the ack frame carries.
    EXPECT_EQ(engine.WaitResponse(0x90), c.result);
    // Anything left over from a case is delivered and purged, so it cannot leak into the next
    // case's wait.
    clock.Advance(3000);  // let anything left over arrive; the next wait starts clean
    port.PurgeInput();
  }
}

TEST_F(WaitResponseTest, AcknowledgementWhilePacketAwaitedEndsTheWaitAtOnce) {
  const Bytes ack = {0x02, 0x01, 0x90, 0x00, 0x00, 0x11, 0x5C};
  port.Inject(ack);
  const uint32_t start = clock.NowMs();
  // An acknowledgement while a data packet is awaited is rejected as WrongCode. Its 7 bytes are
  // still kept in rxBuffer.
  EXPECT_FALSE(engine.WaitResponse(link::kDataPacket));
  EXPECT_EQ(engine.lastVerdict(), link::Verdict::WrongCode);
  EXPECT_EQ(engine.rxCount(), 7);
  EXPECT_EQ(Bytes(engine.rxBuffer(), engine.rxBuffer() + 7), ack);
  // Its length came from its code: no wait for the 200 ms gap.
  EXPECT_LT(clock.NowMs() - start, 200u);
}

// Sixty seconds of 0x55 bytes, one every 100 ms, never start a reply. The wait still ends within
// 100 ms below its cap of three first-byte waits, with verdict Short.
TEST_F(WaitResponseTest, NoiseStretchesTheWaitForTheStartOnlyToItsCap) {
  // Bytes other than 0x02 every 100 ms, for a minute: the wait ends at three first-byte waits.
  port.Inject(Bytes(600, 0x55), 0, 100);
  const uint32_t start = clock.NowMs();
  EXPECT_FALSE(engine.WaitResponse(0x90));
  EXPECT_EQ(engine.lastVerdict(), link::Verdict::Short);
  EXPECT_LE(clock.NowMs() - start, 3 * link::timing::kFirstByte);
  EXPECT_GE(clock.NowMs() - start, 3 * link::timing::kFirstByte - 100);
}

// The tail's values, i * 11 + 5 mod 256, cycle through every byte value, 0x02 included. The data
// packet's payload is all 0x02, so a reply start has to be told apart from 0x02 bytes inside data.
TEST_F(WaitResponseTest, ReplyBehindTheTailOfARepeatedPacketIsTaken) {
  // The unit is still sending the copy of the last packet (its middle, with 0x02 bytes in the
  // data) for 900 ms after the request; the packet asked for follows at once.
  Bytes tail(900);
  for (std::size_t i = 0; i < tail.size(); ++i) tail[i] = static_cast<uint8_t>(i * 11 + 5);
  port.Inject(tail, 0, 1);
  Bytes payload(link::kPacketLength, 0x02);
  Bytes packet(link::kPacketFrameLength);
  link::MakeFrame(packet.data(), true, link::kDataPacket, 0, payload.data(), link::kFromUnit);
  port.Inject(packet, 900);
  EXPECT_TRUE(engine.WaitResponse(link::kDataPacket));
  EXPECT_EQ(engine.packetIndex(), 1);
}

// 4103 bytes at 10 bits each and 38400 baud take 41030000 / 38400 ≈ 1068.5 ms, rounded up to 1069
// ms.
TEST_F(WaitResponseTest, SlowRepliesWithinTheGapAreTakenAndEndlessOnesCut) {
  Bytes payload(link::kPacketLength, 0x5A);
  Bytes packet(link::kPacketFrameLength);
  link::MakeFrame(packet.data(), true, link::kDataPacket, 0, payload.data(), link::kFromUnit);
  const uint32_t lineMs = (4103 * 10 * 1000 + 38399) / 38400;
  // A packet at the line's pace whose unit stops three times for 180 ms on the way.
  const std::size_t quarter = packet.size() / 4;
  for (std::size_t i = 0; i < packet.size(); ++i) {
    const uint32_t pauses = 180 * static_cast<uint32_t>(std::min<std::size_t>(i / quarter, 3));
    port.Inject({packet[i]}, static_cast<uint32_t>(i * lineMs / packet.size()) + pauses);
  }
  const uint32_t began = clock.NowMs();
  EXPECT_TRUE(engine.WaitResponse(link::kDataPacket));
  // The wait must last through the whole slowed packet: at least 1069 + 540 ms, less 5 ms of
  // rounding in the injected times.
  EXPECT_GE(clock.NowMs() - began, lineMs + 3 * 180 - 5);
  clock.Advance(3000);
  port.PurgeInput();

  // A started packet whose bytes come just inside the 200 ms gap, one by one, for ever: the wait
  // ends at the bound, twice the packet's time on the line and two seconds past the longest wait
  // for a start.
  Bytes slow(4000, 0x00);
  // The bytes 0x02, 0x01, 0x20 start what looks like a data packet from the unit. After that, a
  // zero byte arrives every 150 ms, inside the 200 ms gap, for 600 s.
  slow[0] = 0x02;
  slow[1] = 0x01;
  slow[2] = 0x20;
  port.Inject(slow, 0, 150);
  const uint32_t start = clock.NowMs();
  EXPECT_FALSE(engine.WaitResponse(link::kDataPacket));
  EXPECT_EQ(engine.lastVerdict(), link::Verdict::Short);
  // 1800 + 2 * 1069 + 2000 = 5938 ms. The wait must end within 150 ms, one byte interval, below
  // this bound.
  const uint32_t limit = 3 * 600 + 2 * lineMs + 2000;
  EXPECT_LE(clock.NowMs() - start, limit);
  EXPECT_GE(clock.NowMs() - start, limit - 150);
}

// ---------------------------------------------------------------------------------------------
// Outcomes

TEST_F(LinkTest, EveryOperationLeavesItsOutcomeOnTheStatusLine) {
  enum Op { kWrite, kRead };
  struct Case {
    const char* what;
    Op op;
    sim::UnitFaults faults;
    bool openFails;
    bool cancel;
    std::string line;
  };
  // Fault sets by reply number: refuseRead spoils replies 2 to 4 (the "read database" tries), and
  // endEarly stops the unit after one packet.
  sim::UnitFaults none, low, refuseRead, endEarly;
  low.lowSpeedOnly = true;
  refuseRead.badCrc = {2, 3, 4};
  endEarly.endAfterPackets = 1;
  const Case cases[] = {
      {"high speed write", kWrite, none, false, false, "Database transferred to the KVR"},
      {"low speed write", kWrite, low, false, false, "Database transferred to the KVR"},
      {"high speed read", kRead, none, false, false, "Configuration data read from the KVR"},
      {"low speed read", kRead, low, false, false, "Configuration data read from the KVR"},
      {"read refused", kRead, refuseRead, false, false, link::text::kNotAccepted},
      {"read ended early", kRead, endEarly, false, false, "Transfer failed at packet number 2"},
      {"port error", kRead, none, true, false, "Error opening COM port"},
      {"cancelled", kWrite, none, false, true, "Cancelled."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    UseUnit(c.faults);
    engine.ReleasePort();
    port.openFails = c.openFails;
    // Cancelling is triggered from the recording UI when the second packet's Transmitting line is
    // logged.
    ui.cancelOn = c.cancel ? "activity: Transmitting packet 2 of 3" : "";
    ui.log.clear();
    const Outcome outcome =
        c.op == kWrite ? engine.Send(link::kDatabaseKind) : engine.Receive(link::kDatabaseKind);
    // FailureText is empty exactly when the operation succeeded.
    EXPECT_EQ(outcome == Outcome::Success, engine.FailureText().empty());
    EXPECT_EQ(ui.Only("line").back(), "line: " + c.line);
    // Already there while the progress window closes.
    const auto line = std::find(ui.log.begin(), ui.log.end(), "line: " + c.line);
    // Comparing positions in the log puts the line entry before the first "close". Without the
    // line entry, find returns end() and the comparison fails.
    EXPECT_LT(line - ui.log.begin(),
              std::find(ui.log.begin(), ui.log.end(), "close") - ui.log.begin());
  }
}

// dropAck {2} makes the unit ignore the second data packet it receives. A copy of packet 0's
// acknowledgement is injected 300 ms into that packet's sending.
TEST_F(LinkTest, LateCopyOfAnAcknowledgementIsNotTakenForTheNextOne) {
  // The unit drops packet 2; a copy of packet 1's acknowledgement arrives while packet 2 is
  // still on the line. Packet 2 is sent again, and the unit ends up with the whole database.
  sim::UnitFaults faults;
  faults.dropAck = {2};
  UseUnit(faults);
  const Bytes ack = {0x02, 0x01, 0x90, 0x00, 0x00, 0x11, 0x5C};
  ui.watch = [&](const std::string& entry) {
    // The size check makes the injection happen only on the first sending of that packet, not on
    // its repeat.
    if (entry == "activity: Transmitting packet 2 of 3" && SentWith(link::kDataPacket).size() == 1)
      port.Inject(ack, 300);
  };
  ASSERT_EQ(engine.Send(link::kDatabaseKind), Outcome::Success);
  // Three packets plus one repeat: the stale acknowledgement did not count for the dropped packet.
  EXPECT_EQ(SentWith(link::kDataPacket).size(), 4u);
  EXPECT_TRUE(ui.Has("status: The KVR did not acknowledge transfer - sending second time."));
  EXPECT_EQ(unit.image(), Wire(store.image));
}

// Cancelling takes effect only while the result is still open. Once every packet is acknowledged,
// or the records are replaced, a cancel leaves the outcome a Success.
TEST_F(LinkTest, CtrlCAfterTheUnitConfirmedIsASuccess) {
  enum Op { kWrite, kRead };
  struct Case {
    const char* what;
    Op op;
    std::string cancelOn;
    Outcome outcome;
  } cases[] = {
      {"write, before the last acknowledgement", kWrite, "activity: Transmitting packet 3 of 3",
       Outcome::Cancelled},
      {"write, every packet acknowledged", kWrite, "status: Database transferred to the KVR",
       Outcome::Success},
      {"read, the records replaced", kRead, "line: Configuration data read from the KVR",
       Outcome::Success},
  };
  // The cases share one engine and port; only the log and the cancel trigger change between them.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ui.log.clear();
    ui.cancelOn = c.cancelOn;
    const Outcome outcome =
        c.op == kWrite ? engine.Send(link::kDatabaseKind) : engine.Receive(link::kDatabaseKind);
    EXPECT_EQ(outcome, c.outcome);
    EXPECT_EQ(engine.FailureText().empty(), c.outcome == Outcome::Success);
    EXPECT_EQ(ui.log.back(), "close");
  }
}

// ---------------------------------------------------------------------------------------------
// The port over several operations

TEST_F(LinkTest, PortThatCannotBeOpened) {
  // A failed open ends the read with PortError, one message box and no frames. The next read
  // succeeds once opening works again.
  port.openFails = true;
  EXPECT_EQ(engine.Receive(link::kDatabaseKind), Outcome::PortError);
  EXPECT_EQ(ui.Only("message"), (std::vector<std::string>{"message: Error opening COM port | "}));
  EXPECT_EQ(ui.log.back(), "close");  // no progress window stays up
  EXPECT_TRUE(port.sent.empty());
  EXPECT_FALSE(engine.portOpen());

  port.openFails = false;
  EXPECT_EQ(engine.Receive(link::kDatabaseKind), Outcome::Success);
}

// The unit answers only at low speed. Two reads run on one open of the port, with 38400 baud set
// once and 4800 baud set twice across them.
TEST_F(LinkTest, SecondOperationBoostsTheOpenPortAndSignOffUsesTheLastSpeed) {
  sim::UnitFaults faults;
  faults.lowSpeedOnly = true;
  UseUnit(faults);
  ASSERT_EQ(engine.Receive(link::kDatabaseKind), Outcome::Success);
  ASSERT_EQ(engine.Receive(link::kDatabaseKind), Outcome::Success);
  EXPECT_EQ(port.opens, 1);
  EXPECT_EQ(std::count(port.events.begin(), port.events.end(), "baud 38400"), 1);
  EXPECT_EQ(std::count(port.events.begin(), port.events.end(), "baud 4800"), 2);

  port.sent.clear();
  // Sign-off sends the single 4-byte frame 02 00 83 DB, the low-speed form because that is the
  // speed last used, then closes the port.
  engine.SignOff();
  ASSERT_EQ(port.sent.size(), 1u);
  EXPECT_EQ(port.sent[0].bytes, (Bytes{0x02, 0x00, 0x83, 0xDB}));
  EXPECT_EQ(port.events.back(), "close");
  EXPECT_FALSE(engine.portOpen());
  EXPECT_EQ(unit.signOffs(), 1);
}

// With no operation run, the port was never opened, so sign-off neither sends a frame nor touches
// the port.
TEST_F(LinkTest, SignOffWithoutAnOperationDoesNothing) {
  engine.SignOff();
  EXPECT_TRUE(port.sent.empty());
  EXPECT_TRUE(port.events.empty());
}

// ReleasePort closes the port without the sign-off frame. The next read opens the newly set device
// and starts again at 38400 baud.
TEST_F(LinkTest, ReleasingThePortSendsNothingAndTheNextOperationReopens) {
  ASSERT_EQ(engine.Receive(link::kDatabaseKind), Outcome::Success);
  port.sent.clear();
  engine.ReleasePort();
  EXPECT_TRUE(port.sent.empty());
  EXPECT_EQ(port.events.back(), "close");
  engine.SetDevice("/dev/fake1");
  ASSERT_EQ(engine.Receive(link::kDatabaseKind), Outcome::Success);
  EXPECT_EQ(port.events[port.events.size() - 1], "open /dev/fake1");
  EXPECT_EQ(port.opens, 2);
  EXPECT_EQ(port.sent.front().baud, 38400);
}

// ---------------------------------------------------------------------------------------------
// The user interface keeps running

TEST_F(LinkTest, PumpRunsAtLeastEvery50Ms) {
  // Every recorded pump time must lie within 50 ms of the one before, measured from the start of
  // the write and on through the time it returns.
  const uint32_t start = clock.NowMs();
  ASSERT_EQ(engine.Send(link::kDatabaseKind), Outcome::Success);
  ASSERT_FALSE(ui.pumps.empty());
  uint32_t previous = start;
  for (uint32_t t : ui.pumps) {
    EXPECT_LE(t - previous, 50u);
    previous = t;
  }
  EXPECT_LE(clock.NowMs() - previous, 50u);
}

// A cancel while waiting for the third packet ends the read with kCancelled, leaving the records
// untouched and the window closed.
TEST_F(LinkTest, CancelEndsAReadWithTheRecordsUntouched) {
  ui.cancelOn = "activity: Waiting for packet 3";
  const auto before = store.image;
  EXPECT_EQ(engine.Receive(link::kDatabaseKind), Outcome::Cancelled);
  EXPECT_EQ(store.writes, 0);
  EXPECT_EQ(store.image, before);
  EXPECT_EQ(ui.log.back(), "close");
  EXPECT_EQ(engine.FailureText(), link::text::kCancelled);
}

}  // namespace
}  // namespace kvr::test
