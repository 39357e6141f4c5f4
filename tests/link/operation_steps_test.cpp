// Each operation's own steps as transition tables: for a reply scenario of the simulated unit,
// the steps visited (by their numbers in the protocol's state tables) and the one result. The
// operations run directly on a session over a fake port and a fake clock, after the link set-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "database/database.h"
#include "fake_link.h"
#include "link/read_operation.h"
#include "link/voice_commands.h"
#include "link/write_operation.h"

namespace kvr::test {
namespace {

using link::Outcome;

struct Case {
  const char* name;
  std::set<int> badReplies;  // the unit's replies spoiled, counted from 1
  int recordPolls;           // polls the unit answers "recording" (record only)
  std::vector<int> steps;    // the steps visited, in order
  Outcome outcome;
  const char* text;
  int endAfterPackets = -1;  // the unit has no more data from this packet number on
};

class OperationSteps : public ::testing::Test {
 protected:
  // Runs `op` to its end and returns the steps it visited.
  std::vector<int> RunSteps(link::Operation& op) {
    std::vector<int> steps;
    while (!op.Over() && steps.size() < 100) {
      session.SitOutPause();
      steps.push_back(op.DesignNumber());
      op.Advance();
    }
    return steps;
  }

  void UseUnit(const Case& c) {
    sim::UnitFaults faults;
    faults.badCrc = c.badReplies;
    faults.endAfterPackets = c.endAfterPackets;
    unit = sim::UnitModel(faults);
    unit.SetRecordPolls(c.recordPolls);
    ConnectUnit(port, unit);
    ASSERT_TRUE(session.SetUpPort("/dev/fake0"));
    session.ResetRetries();  // as a good link check leaves it
  }

  void Check(const Case& c, link::Operation& op) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RunSteps(op), c.steps);
    CheckResult(c, op);
  }

  // The operation, run to its end, left the case's result.
  static void CheckResult(const Case& c, const link::Operation& op) {
    ASSERT_TRUE(op.result().has_value());
    EXPECT_EQ(op.result()->outcome, c.outcome);
    EXPECT_EQ(op.result()->text, c.text);
  }

  platform::FakeClock clock{5000};
  FakePort port{clock};
  RecordingUi ui{clock};
  sim::UnitModel unit;
  link::LinkSession session{port, ui, clock};
};

TEST_F(OperationSteps, Clear) {
  const Case cases[] = {
      {"accepted",
       {},
       0,
       {7, 8, 11, 12, 13, 14},
       Outcome::Success,
       "Voice messages have been cleared."},
      // A spoiled acceptance sends the command again; the third ends without the texts.
      {"accepted_on_the_third_try",
       {1, 2},
       0,
       {7, 8, 7, 8, 7, 8, 11, 12, 13, 14},
       Outcome::Success,
       "Voice messages have been cleared."},
      {"refused",
       {1, 2, 3},
       0,
       {7, 8, 7, 8, 7, 8},
       Outcome::Failed,
       "The KVR did not accept the command."},
  };
  for (const Case& c : cases) {
    UseUnit(c);
    link::ClearOperation op(session);
    Check(c, op);
  }
}

TEST_F(OperationSteps, Record) {
  const Case cases[] = {
      // Two polls answered "recording", then three others end the session.
      {"two_polls",
       {},
       2,
       {7, 8, 11, 12, 13, 12, 13, 12, 13, 12, 13, 12, 13},
       Outcome::Success,
       "Recording session ended."},
      // A spoiled poll counts as a miss: with two more the session ends though the unit records.
      {"misses_count_in_all",
       {2, 4, 5},
       5,
       {7, 8, 11, 12, 13, 12, 13, 12, 13, 12, 13},
       Outcome::Success,
       "Recording session ended."},
      {"refused",
       {1, 2, 3},
       2,
       {7, 8, 7, 8, 7, 8},
       Outcome::Failed,
       "The KVR did not accept the command."},
  };
  for (const Case& c : cases) {
    UseUnit(c);
    link::RecordOperation op(session);
    Check(c, op);
  }
}

// A write's source: `packets` packets of zeros, of which those from `failAt` on cannot be had.
link::WriteSource Source(bool voice, int packets, int failAt = -1) {
  link::WriteSource source;
  source.voice = voice;
  source.packets = packets;
  source.load = [failAt](int first, int count, uint8_t* to) {
    std::fill(to, to + count * link::kPacketLength, 0);
    return failAt < 0 || first + count <= failAt;
  };
  source.release = [] {};
  return source;
}

TEST_F(OperationSteps, DatabaseWrite) {
  // Replies: 1 the acceptance, 2.. the packets' acknowledgements.
  const Case cases[] = {
      {"acknowledged",
       {},
       0,
       {7, 8, 10, 11, 12, 13, 16, 12, 13, 16, 12, 13, 16, 17},
       Outcome::Success,
       "Database transferred to the KVR"},
      {"second_packet_sent_again",
       {3},
       0,
       {7, 8, 10, 11, 12, 13, 16, 12, 13, 12, 13, 16, 12, 13, 16, 17},
       Outcome::Success,
       "Database transferred to the KVR"},
      {"refused",
       {1, 2, 3},
       0,
       {7, 8, 7, 8, 7, 8},
       Outcome::Failed,
       "The KVR did not accept the transfer command."},
      {"never_acknowledged",
       {2, 3, 4},
       0,
       {7, 8, 10, 11, 12, 13, 12, 13, 12, 13},
       Outcome::Failed,
       "Failure! Database did NOT transfer to the KVR"},
  };
  for (const Case& c : cases) {
    UseUnit(c);
    link::WriteOperation op(session, Source(false, 3), link::text::kWritten);
    Check(c, op);
  }
}

TEST_F(OperationSteps, VoiceWrite) {
  {
    const Case c{"twelve_packets_in_two_blocks", {}, 0, {7, 8, 10, 11}, Outcome::Success,
                 "Voices transferred to the KVR"};
    UseUnit(c);
    link::WriteOperation op(session, Source(true, 12), link::text::kVoicesWritten);
    std::vector<int> steps = RunSteps(op);
    ASSERT_TRUE(op.result().has_value());
    EXPECT_EQ(op.result()->outcome, c.outcome);
    EXPECT_EQ(std::count(steps.begin(), steps.end(), 12), 12);
    EXPECT_EQ(steps.back(), 17);
  }
  {
    // The file can no longer be read for the second block: nothing made up is sent.
    const Case c{"file_fails_at_the_second_block",
                 {},
                 0,
                 {},
                 Outcome::FileError,
                 "Failure! Voice data did NOT transfer to the KVR - the voice file could not be "
                 "read."};
    UseUnit(c);
    port.sent.clear();
    link::WriteOperation op(session, Source(true, 12, 10), link::text::kVoicesWritten);
    const std::vector<int> steps = RunSteps(op);
    EXPECT_EQ(std::count(steps.begin(), steps.end(), 12), 11);  // the 11th finds no packet
    EXPECT_EQ(port.sent.size(), 1u + 10u);                      // the command and ten packets
    CheckResult(c, op);
  }
}

// A read's sink that counts what it is given.
struct CountingSink {
  int images = 0;
  std::vector<int> appended;  // packets per append
  long bytes = 0;

  link::ReadSink Sink(bool voice) {
    link::ReadSink sink;
    sink.voice = voice;
    sink.takeImage = [this] { ++images; };
    sink.append = [this](int count) {
      appended.push_back(count);
      bytes += static_cast<long>(count) * static_cast<long>(link::kPacketLength);
      return std::string();
    };
    sink.close = [this](long& kept) {
      kept = bytes;
      return std::string();
    };
    sink.discard = [] {};
    sink.save = [] { return link::Result{Outcome::Success, link::text::kVoiceReadDone}; };
    return sink;
  }
};

TEST_F(OperationSteps, DatabaseRead) {
  // Replies: 1 the acceptance, 2.. the packets.
  const Case cases[] = {
      {"three_packets",
       {},
       0,
       {7, 8, 11, 12, 13, 16, 12, 13, 16, 12, 13, 16, 17},
       Outcome::Success,
       "Configuration data read from the KVR"},
      {"second_packet_asked_again",
       {3},
       0,
       {7, 8, 11, 12, 13, 16, 12, 13, 12, 13, 16, 12, 13, 16, 17},
       Outcome::Success,
       "Configuration data read from the KVR"},
      // No more data before the last packet: the image is never taken apart.
      {"ends_early",
       {},
       0,
       {7, 8, 11, 12, 13, 16, 12, 13, 18},
       Outcome::Failed,
       "Transfer failed at packet number 2",
       1},
      {"refused",
       {1, 2, 3},
       0,
       {7, 8, 7, 8, 7, 8},
       Outcome::Failed,
       "The KVR did not accept the transfer command."},
  };
  for (const Case& c : cases) {
    UseUnit(c);
    CountingSink sink;
    link::ReadOperation op(session, sink.Sink(false));
    Check(c, op);
    EXPECT_EQ(sink.images, c.outcome == Outcome::Success ? 1 : 0);
  }
}

TEST_F(OperationSteps, VoiceRead) {
  {
    const Case c{"twelve_packets", {}, 0, {}, Outcome::Success, "Voice data read from the KVR"};
    UseUnit(c);
    unit.voice().assign(12 * link::kPacketLength, 0x5A);
    CountingSink sink;
    link::ReadOperation op(session, sink.Sink(true));
    const std::vector<int> steps = RunSteps(op);
    EXPECT_EQ(std::count(steps.begin(), steps.end(), 12), 13);  // the 13th answered "no more"
    EXPECT_EQ(std::vector<int>(steps.end() - 3, steps.end()), (std::vector<int>{17, 19, 20}));
    EXPECT_EQ(sink.appended, (std::vector<int>{10, 2}));
    CheckResult(c, op);
  }
  {
    const Case c{"empty_memory",
                 {},
                 0,
                 {7, 8, 11, 12, 13, 17},
                 Outcome::Failed,
                 "Not enough voice data to be valid."};
    UseUnit(c);
    unit.voice().clear();
    CountingSink sink;
    link::ReadOperation op(session, sink.Sink(true));
    Check(c, op);
  }
}

// The result is set once: a clear whose device goes away after the unit took the command stays
// a success, a record whose device goes away is not one.
TEST_F(OperationSteps, DeviceGoneAfterAcceptance) {
  UseUnit({"", {}, 5, {}, Outcome::Success, ""});
  ui.watch = [&](const std::string& entry) {
    if (entry == "activity: Clearing Voice Messages.") port.Vanish();
  };
  link::ClearOperation clear(session);
  EXPECT_EQ(RunSteps(clear), (std::vector<int>{7, 8, 11, 12, 13, 14}));
  EXPECT_TRUE(session.deviceGone());
  ASSERT_TRUE(clear.result().has_value());
  EXPECT_EQ(clear.result()->outcome, Outcome::Success);

  ui.watch = nullptr;
  link::LinkSession fresh{port, ui, clock};
  ASSERT_TRUE(fresh.SetUpPort("/dev/fake0"));
  port.vanishAfterWrites = static_cast<int>(port.sent.size()) + 2;  // the first poll
  link::RecordOperation record(fresh);
  while (!record.Over()) {
    fresh.SitOutPause();
    record.Advance();
  }
  EXPECT_TRUE(fresh.deviceGone());
  ASSERT_TRUE(record.result().has_value());
  EXPECT_EQ(record.result()->outcome, Outcome::DeviceGone);
}

}  // namespace
}  // namespace kvr::test
