// The voice operations on a fake port and a fake clock against the simulated unit: record,
// clear, write and read with their texts, retries, file dialogs and file errors.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "database/database.h"
#include "fake_link.h"
#include "link/link_engine.h"
#include "scratch_dir.h"
#include "unit_model.h"

namespace kvr::test {
namespace {

namespace fs = std::filesystem;
using link::Outcome;
using namespace std::string_literals;

// Bytes per voice packet. File sizes in these tests are multiples of it, e.g. 13 packets make
// 53248 bytes.
constexpr std::size_t kPacket = 4096;

// Fills whole packets with a pattern that also adds the packet index, so a packet stored out of
// order shows up. With seed 0, byte 4096 is 4096*7 + 1 = 28673, which wraps to 1, while byte 0 is
// 0.
Bytes Pattern(std::size_t packets, uint8_t seed) {
  Bytes b(packets * kPacket);
  for (std::size_t i = 0; i < b.size(); ++i)
    b[i] = static_cast<uint8_t>(i * 7 + i / kPacket + seed);
  return b;
}

// The stream is a temporary that closes at the end of the statement, so the file is complete
// before the engine opens it.
void WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// Reads the whole file; a missing file gives an empty vector.
Bytes ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

class VoiceTest : public ::testing::Test {
 protected:
  // Each test starts from fresh process state, with the fake unit connected to the fake port.
  void SetUp() override {
    ASSERT_TRUE(scratch.Valid());
    ResetProcessState();
    engine.SetDevice("/dev/fake0");
    ConnectUnit(port, unit);
  }

  // Assigns a model with the given faults into the unit member that SetUp connected. recordPolls
  // sets how many polls the unit answers as recording.
  void UseUnit(const sim::UnitFaults& faults, int recordPolls = 3) {
    unit = sim::UnitModel(faults);
    unit.SetRecordPolls(recordPolls);
  }

  // Counts how often a command code was sent on the port.
  int Count(uint8_t code) const {
    const auto codes = port.Codes();
    return static_cast<int>(std::count(codes.begin(), codes.end(), code));
  }
  // Returns the index of the first log entry equal to entry, or the log's size when there is none.
  // Comparing the result with ui.log.size() therefore checks that the entry exists.
  std::size_t StartOf(const std::string& entry) const {
    return static_cast<std::size_t>(std::find(ui.log.begin(), ui.log.end(), entry) -
                                    ui.log.begin());
  }

  testing::ScratchDir scratch{true};  // the current folder: voice.tmp lives there
  platform::FakeClock clock{5000};
  FakePort port{clock};
  RecordingUi ui{clock};
  MemoryStore store;
  sim::UnitModel unit;
  // Members are built in declaration order, so the clock, port, UI and store exist before the
  // engine that takes them.
  link::LinkEngine engine{port, ui, store, clock};
};

// ---------------------------------------------------------------------------------------------
// Record

TEST_F(VoiceTest, RecordPollsUntilTheUnitLeavesRecordMode) {
  // The unit answers four polls as recording.
  UseUnit({}, 4);
  ASSERT_EQ(engine.Record(), Outcome::Success);

  EXPECT_TRUE(ui.Has("open: voice"));
  EXPECT_FALSE(ui.Has("open: data"));
  // Link check, record, then a poll every 2 s: four answered "recording", then three others.
  EXPECT_EQ(port.Codes(),
            (std::vector<int>{0x88, 0x86, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88}));
  // The polls are the sends between the record command at index 1 and the closing link check at
  // the end.
  const auto polls = std::vector<FakePort::Sent>(port.sent.begin() + 2, port.sent.end() - 1);
  // Good polls are spaced by the 2 s poll interval.
  EXPECT_GE(polls[1].at - polls[0].at, 2000u);
  EXPECT_LT(polls[5].at - polls[4].at, 1000u);  // a missed poll is repeated at once

  EXPECT_EQ(ui.Only("activity"),
            (std::vector<std::string>{"activity: Trying to set up high speed link",
                                      "activity: The KVR is in Voice Record mode."}));
  // "Recording" blinks with each good poll.
  const std::vector<std::string> statuses = ui.Only("status");
  EXPECT_EQ(statuses, (std::vector<std::string>{
                          "status: Recording", "status: ", "status: Recording",
                          "status: ", "status: Recording", "status: Recording session ended."}));
  EXPECT_EQ(ui.Only("line").back(), "line: Recording session ended.");
  // The port is closed last.
  EXPECT_EQ(ui.log.back(), "close");
  EXPECT_EQ(UniversalFlag, 1);
}

TEST_F(VoiceTest, RecordingEndsOnTheThirdMissedPollInAll) {
  struct Case {
    const char* name;
    std::set<int> badReplies;  // replies: 1 link check, 2 record, 3.. polls
    int polls;                 // link checks the PC sends after the record command
  } cases[] = {
      // Ten good polls, one of them spoiled: the recording goes on; then three misses end it.
      {"one_missed", {5}, 10 + 2},
      // Two early misses: after many good polls the first further miss ends it.
      {"two_missed_early", {3, 4}, 10 + 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sim::UnitFaults faults;
    faults.badCrc = c.badReplies;
    // Ten polls are answered as recording; badCrc spoils replies by their order number.
    UseUnit(faults, 10);
    // Cleared for each case, since the loop shares one fixture.
    port.sent.clear();
    ui.log.clear();
    ASSERT_EQ(engine.Record(), Outcome::Success);
    // The first 0x88 is the link set-up and the last is the closing check, so c.polls counts only
    // the polls between them.
    EXPECT_EQ(Count(0x88), 1 + c.polls + 1);  // link set-up, polls, closing
    EXPECT_EQ(ui.Only("status").back(), "status: Recording session ended.");
  }
}

TEST_F(VoiceTest, RecordOrClearRefusedThreeTimesClosesWithoutAMessage) {
  for (const bool record : {true, false}) {
    sim::UnitFaults faults;
    faults.badCrc = {2, 3, 4};  // every answer to the command
    UseUnit(faults);
    port.sent.clear();
    ui.log.clear();
    // Three refused tries end the command with Failed and no message box.
    EXPECT_EQ(record ? engine.Record() : engine.Clear(), Outcome::Failed);
    // A refused command is sent again, three times in all.
    EXPECT_EQ(Count(record ? 0x86 : 0x81), 3);
    EXPECT_EQ(ui.Only("message"), std::vector<std::string>{});
    EXPECT_EQ(ui.Only("activity").size(), 1u);  // only the link set-up
    EXPECT_EQ(engine.FailureText(), "The KVR did not accept the command.");
  }
}

TEST_F(VoiceTest, ClearErasesTheVoiceMemoryWithItsTextsAndPauses) {
  // Three packets of voice data sit in the unit before the clear.
  unit.voice() = Pattern(3, 1);
  ASSERT_EQ(engine.Clear(), Outcome::Success);
  EXPECT_TRUE(unit.voice().empty());
  EXPECT_EQ(port.Codes(), (std::vector<int>{0x88, 0x81, 0x88}));
  EXPECT_EQ(ui.Only("activity"),
            (std::vector<std::string>{"activity: Trying to set up high speed link",
                                      "activity: Clearing Voice Messages.", "activity: Done."}));
  EXPECT_EQ(ui.Only("line").back(), "line: Voice messages have been cleared.");
  EXPECT_TRUE(ui.Has("open: voice"));
  EXPECT_FALSE(ui.Has("ask: "s));  // no confirmation
  // 1000 ms of "Clearing", 500 ms of "Done.", then the closing link check.
  const auto clearAt = port.sent[1].at, closingAt = port.sent[2].at;
  EXPECT_GE(closingAt - clearAt, 1550u);
}

TEST_F(VoiceTest, ClearAtLowSpeedExpectsTheEchoedCommand) {
  sim::UnitFaults faults;
  faults.lowSpeedOnly = true;
  UseUnit(faults);
  unit.voice() = Pattern(1, 1);
  ASSERT_EQ(engine.Clear(), Outcome::Success);
  // The engine fell back to low speed, and the clear is still accepted there.
  EXPECT_FALSE(engine.highSpeed());
  EXPECT_TRUE(unit.voice().empty());
}

// ---------------------------------------------------------------------------------------------
// Write

TEST_F(VoiceTest, WriteSendsTheFileAsNumberedPackets) {
  WriteFile("two.msg", Pattern(2, 9));
  // ui.files holds the dialog answers in order; here it holds the file the open dialog returns.
  ui.files = {"two.msg"};
  ASSERT_EQ(engine.Send(link::kVoiceKind), Outcome::Success) << engine.FailureText();

  EXPECT_EQ(ui.log.front(), "open dialog: KVR.msg");
  // Link check, the command that starts the write, one 0x20 per packet, then the closing link
  // check.
  EXPECT_EQ(port.Codes(), (std::vector<int>{0x88, 0x01, 0x20, 0x20, 0x88}));
  EXPECT_EQ(ui.Only("activity"), (std::vector<std::string>{
                                     "activity: Trying to set up high speed link",
                                     "activity: Transmitting packet 1 of 2",
                                     "activity: Transmitting packet 2 of 2", "activity: Success"}));
  EXPECT_TRUE(ui.Has("status: Voices transferred to the KVR"));
  EXPECT_FALSE(ui.Has("ask: "s + link::text::kAskSummary));  // no summary before voices
  EXPECT_EQ(unit.voice(), Pattern(2, 9));
  // Writing voices leaves the unit's database alone.
  EXPECT_EQ(unit.databaseWrites(), 0);
  // The pause before the first packet.
  EXPECT_GE(port.sent[2].at - port.sent[1].at, 2000u);
}

TEST_F(VoiceTest, WriteStreamsManyBlocks) {
  // 25 packets: blocks of 10, 10 and 5 read from the file as the packets go out.
  const Bytes voice = Pattern(25, 3);
  WriteFile("big.msg", voice);
  ui.files = {"big.msg"};
  sim::UnitFaults faults;
  faults.dropAck = {10, 11};  // packet 10 twice unacknowledged: it is sent again from its block
  UseUnit(faults);
  ASSERT_EQ(engine.Send(link::kVoiceKind), Outcome::Success) << engine.FailureText();
  // 25 packets plus two resends of packet 10 make 27 sends.
  EXPECT_EQ(Count(0x20), 27);
  EXPECT_TRUE(ui.Has("activity: Transmitting packet 25 of 25"));
  EXPECT_TRUE(ui.Has("status: The KVR did not acknowledge transfer - sending third time."));
  EXPECT_EQ(unit.voice(), voice);
}

TEST_F(VoiceTest, WriteRefusesUnusableFilesBeforeSendingAnything) {
  // 8000 bytes is not a whole number of 4096-byte packets. 1001 packets is more than the engine
  // accepts.
  WriteFile("odd.msg", Bytes(8000, 1));
  WriteFile("empty.msg", {});
  WriteFile("huge.msg", Bytes(1001 * kPacket, 1));
  ASSERT_EQ(::mkfifo("fifo.msg", 0644), 0);  // no writer: opening it must not wait for one
  struct Case {
    const char* file;
    Outcome outcome;
    std::string message;
  } cases[] = {
      {"odd.msg", Outcome::FileError, " VOICE MESSAGE FILE IS NOT VALID "},
      {"empty.msg", Outcome::FileError, " VOICE MESSAGE FILE IS NOT VALID "},
      {"huge.msg", Outcome::FileError, " VOICE MESSAGE FILE IS NOT VALID "},
      {"missing.msg", Outcome::FileError, " CANNOT OPEN VOICE MESSAGE FILE "},
      {".", Outcome::FileError, " CANNOT OPEN VOICE MESSAGE FILE "},
      {"fifo.msg", Outcome::FileError, " CANNOT OPEN VOICE MESSAGE FILE "},
      {"", Outcome::Declined, ""},  // the open dialog cancelled
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    ui.log.clear();
    ui.files = {c.file};
    EXPECT_EQ(engine.Send(link::kVoiceKind), c.outcome);
    // A cancelled dialog gives Declined with no file error box.
    if (c.message.empty()) {
      EXPECT_EQ(ui.Only("file error"), std::vector<std::string>{});
    } else {
      EXPECT_EQ(ui.Only("file error"),
                std::vector<std::string>{"file error: " + c.message + " | no owner"});
    }
    // Each file is refused before the port sees any byte, and the data side is never opened.
    EXPECT_TRUE(port.sent.empty());
    EXPECT_FALSE(ui.Has("open: data"));
  }
}

TEST_F(VoiceTest, WriteAtLowSpeedSendsNoData) {
  WriteFile("v.msg", Pattern(2, 1));
  ui.files = {"v.msg"};
  sim::UnitFaults faults;
  faults.lowSpeedOnly = true;
  UseUnit(faults);
  // A unit that talks only at low speed makes the voice write fail after the link set-up.
  EXPECT_EQ(engine.Send(link::kVoiceKind), Outcome::Failed);
  EXPECT_EQ(engine.FailureText(), "Voice transfers need the high-speed link.");
  EXPECT_TRUE(ui.Has("status: Voice transfers need the high-speed link."));
  EXPECT_EQ(ui.Only("line").back(), "line: Voice transfers need the high-speed link.");
  // Link checks only: no "database follows", no "voice follows", no data.
  for (int code : port.Codes()) EXPECT_EQ(code, 0x88);
  EXPECT_EQ(unit.databaseWrites(), 0);
}

TEST_F(VoiceTest, WriteFailsAfterThreeUnacknowledgedTries) {
  WriteFile("v.msg", Pattern(2, 1));
  ui.files = {"v.msg"};
  sim::UnitFaults faults;
  // The unit drops the acks for the first three sends of packet 1.
  faults.dropAck = {1, 2, 3};
  UseUnit(faults);
  EXPECT_EQ(engine.Send(link::kVoiceKind), Outcome::Failed);
  EXPECT_EQ(engine.FailureText(), "Failure! Voice data did NOT transfer to the KVR");
  // Packet 1 is tried three times, then the write gives up.
  EXPECT_EQ(Count(0x20), 3);
}

// ---------------------------------------------------------------------------------------------
// Read

TEST_F(VoiceTest, ReadCollectsBlocksInTheTemporaryFileAndSavesIt) {
  unit.voice() = Pattern(25, 5);
  ui.files = {"kept.msg"};
  // The temporary file grows a block at a time: after packets 10 and 20, and at the end.
  std::vector<std::pair<std::string, uintmax_t>> sizes;
  // ui.watch runs on each log entry. At each "Received packet N" status it stores N and the
  // current size of voice.tmp. The prefix "status: Received packet " is 24 characters long, so
  // substr(24) keeps the number.
  ui.watch = [&](const std::string& entry) {
    if (entry.rfind("status: Received packet ", 0) == 0) {
      sizes.emplace_back(entry.substr(24), fs::file_size("voice.tmp"));
    }
  };
  ASSERT_EQ(engine.Receive(link::kVoiceKind), Outcome::Success) << engine.FailureText();

  ASSERT_EQ(sizes.size(), 25u);
  // Packets are written in blocks of 10. After packet 9 nothing is on disk, after packet 10 there
  // are 10 * 4096 = 40960 bytes, and after packet 20 there are 81920.
  EXPECT_EQ(sizes[8], (std::pair<std::string, uintmax_t>{"9", 0}));
  EXPECT_EQ(sizes[9], (std::pair<std::string, uintmax_t>{"10", 40960}));
  EXPECT_EQ(sizes[18], (std::pair<std::string, uintmax_t>{"19", 40960}));
  EXPECT_EQ(sizes[19], (std::pair<std::string, uintmax_t>{"20", 81920}));
  // When packet 25's status shows, the last five packets are not yet in the file; they are written
  // before the data is saved.
  EXPECT_EQ(sizes[24], (std::pair<std::string, uintmax_t>{"25", 81920}));

  EXPECT_EQ(ReadFile("kept.msg"), unit.voice());
  // The temporary file is gone once the data is saved under the chosen name.
  EXPECT_FALSE(fs::exists("voice.tmp"));
  // 25 requests, the 26th answered "no more data".
  EXPECT_EQ(Count(0x21), 26);
  // The order must be: the success text, then the prompt to pick a file, then the save dialog.
  const auto done = StartOf("activity: Voice data read from the KVR");
  const auto select = StartOf("activity: Select a file for storage");
  const auto dialog = StartOf("save dialog: KVR.msg");
  EXPECT_LT(done, select);
  EXPECT_LT(select, dialog);
  EXPECT_LT(dialog, ui.log.size());
  EXPECT_EQ(ui.Only("line").back(), "line: Voice data read from the KVR");
}

TEST_F(VoiceTest, ReadEndings) {
  struct Case {
    const char* name;
    std::size_t unitPackets;
    int endAfter;        // the unit's data ends after this many packets (-1: its memory)
    std::string saveAs;  // the save dialog's answer ("" cancels)
    bool lowSpeed;
    Outcome outcome;
    std::size_t savedBytes;  // 0: no file
    std::string status;      // a Status line shown
  } cases[] = {
      {"ends_after_13", 30, 13, "v.msg", false, Outcome::Success, 53248, "status: Success"},
      {"no_data_at_once", 5, 0, "v.msg", false, Outcome::Failed, 0,
       "status: Not enough voice data to be valid."},
      {"save_cancelled", 2, -1, "", false, Outcome::Declined, 0, "status: Success"},
      {"low_speed", 2, -1, "v.msg", true, Outcome::Failed, 0,
       "status: Not enough voice data to be valid."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A stale temporary file is never part of a read.
    WriteFile("voice.tmp", Bytes(100, 0xEE));
    sim::UnitFaults faults;
    faults.endAfterPackets = c.endAfter;
    faults.lowSpeedOnly = c.lowSpeed;
    UseUnit(faults);
    // Each case fills the unit with its own number of packets, seeded 2.
    unit.voice() = Pattern(c.unitPackets, 2);
    ui.log.clear();
    ui.files = {c.saveAs};
    EXPECT_EQ(engine.Receive(link::kVoiceKind), c.outcome);
    EXPECT_TRUE(ui.Has(c.status));
    EXPECT_FALSE(fs::exists("voice.tmp"));
    // ends_after_13 saves 13 * 4096 = 53248 bytes, the first 13 packets of the unit's data.
    if (c.savedBytes > 0) {
      const Bytes saved = ReadFile("v.msg");
      ASSERT_EQ(saved.size(), c.savedBytes);
      EXPECT_TRUE(std::equal(saved.begin(), saved.end(), unit.voice().begin()));
      fs::remove("v.msg");
    } else {
      EXPECT_FALSE(fs::exists("v.msg"));
    }
    if (c.outcome == Outcome::Failed) {
      EXPECT_TRUE(ui.Has("activity: Voice transfer failure"));
      EXPECT_FALSE(ui.Has("save dialog: KVR.msg"));
      EXPECT_EQ(engine.FailureText(), "Not enough voice data to be valid.");
    }
    if (c.lowSpeed) {
      EXPECT_EQ(Count(0x41), 0);  // nothing asked for at low speed
    }
    // Cleared here as well, because the next case counts codes from an empty list.
    port.sent.clear();
  }
}

TEST_F(VoiceTest, ReadCancelledOrFailedMidwayLeavesNoFiles) {
  struct Case {
    const char* name;
    std::string cancelOn;
    std::set<int> badCrc;
    Outcome outcome;
  } cases[] = {
      {"cancelled", "status: Received packet 12", {}, Outcome::Cancelled},
      // Replies 1 and 2 answer the link check and the read; the 14th packet fails three times.
      {"packet_lost", "", {16, 17, 18}, Outcome::Failed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sim::UnitFaults faults;
    faults.badCrc = c.badCrc;
    UseUnit(faults);
    unit.voice() = Pattern(20, 4);
    ui.log.clear();
    // Names the log entry at which the cancel comes; an empty name means no cancel.
    ui.cancelOn = c.cancelOn;
    ui.files = {"v.msg"};
    EXPECT_EQ(engine.Receive(link::kVoiceKind), c.outcome);
    EXPECT_FALSE(fs::exists("voice.tmp"));
    EXPECT_FALSE(fs::exists("v.msg"));
    // No file of any name remains in the scratch folder.
    EXPECT_EQ(scratch.Entries(), std::vector<std::string>{});
  }
  // Checked after the loop: ui.log is cleared only when a case starts, so it still holds
  // packet_lost. There, replies 3 to 15 carry packets 1 to 13, and reply 16 is packet 14.
  EXPECT_TRUE(ui.Has("status: Transfer failed at packet number 14"));
}

TEST_F(VoiceTest, CtrlCAfterTheUnitConfirmedIsASuccess) {
  enum Op { kClear, kWrite, kRead };
  struct Case {
    const char* what;
    Op op;
    std::string cancelOn;
    Outcome outcome;
    std::string line;
  } cases[] = {
      {"clear taken by the unit", kClear, "activity: Clearing Voice Messages.", Outcome::Success,
       "Voice messages have been cleared."},
      {"write, every packet acknowledged", kWrite, "status: Voices transferred to the KVR",
       Outcome::Success, "Voices transferred to the KVR"},
      {"write, before the last acknowledgement", kWrite, "activity: Transmitting packet 2 of 2",
       Outcome::Cancelled, "Cancelled."},
      {"read, the file saved", kRead, "save dialog: KVR.msg", Outcome::Success,
       "Voice data read from the KVR"},
  };
  // One input file serves both write cases.
  WriteFile("in.msg", Pattern(2, 9));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    UseUnit({});
    unit.voice() = Pattern(3, 1);
    ui.log.clear();
    ui.cancelOn = c.cancelOn;
    ui.files = {c.op == kWrite ? "in.msg" : "out.msg"};
    const Outcome outcome = c.op == kClear   ? engine.Clear()
                            : c.op == kWrite ? engine.Send(link::kVoiceKind)
                                             : engine.Receive(link::kVoiceKind);
    EXPECT_EQ(outcome, c.outcome);
    // The last line shown reports the result, even when the cancel came midway.
    EXPECT_EQ(ui.Only("line").back(), "line: " + c.line);
    EXPECT_EQ(ui.log.back(), "close");
    if (c.op == kRead) {
      // The saved file holds all three packets despite the cancel at the save dialog.
      EXPECT_EQ(ReadFile("out.msg"), Pattern(3, 1));
    }
    if (c.op == kClear) {
      EXPECT_TRUE(unit.voice().empty());
    }
  }
  EXPECT_FALSE(fs::exists("voice.tmp"));
}

TEST_F(VoiceTest, TemporaryFileThatCannotBeCreated) {
  // The message names the file the read collects in: the design's voice.tmp, or the one given.
  for (const char* name : {"voice.tmp", "out.msg.voice.tmp"}) {
    SCOPED_TRACE(name);
    ui.log.clear();
    // The path points into a folder that does not exist, so the temporary file cannot be created.
    engine.SetVoiceTempPath(std::string("no-such-folder/") + name);
    EXPECT_EQ(engine.Receive(link::kVoiceKind), Outcome::FileError);
    EXPECT_EQ(ui.Only("file error"),
              std::vector<std::string>{std::string("file error:  CANNOT OPEN ") + name +
                                       " FILE  | owned"});
    // The read fails before anything is sent.
    EXPECT_TRUE(port.sent.empty());
  }
}

TEST_F(VoiceTest, ALinkPlantedAtTheTemporaryNameIsNotFollowed) {
  {
    std::FILE* f = std::fopen("victim", "wb");
    std::fputs("keep", f);
    std::fclose(f);
  }
  // A symlink to victim sits at the temporary file's path.
  fs::create_symlink("victim", "planted.tmp");
  engine.SetVoiceTempPath("planted.tmp");
  // The outcome is not checked; only victim's content matters.
  engine.Receive(link::kVoiceKind);
  EXPECT_EQ(ReadFile("victim"), std::vector<uint8_t>({'k', 'e', 'e', 'p'}));
}

// The permissions a new file gets under the process's umask.
fs::perms NewFileMode() {
  // The umask can only be read by setting it, so it is set to 0 and put back at once. With a mask
  // of 022 the result is 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return fs::perms(0666 & ~mask);
}

// The chosen file is replaced in one step: a write-protected one is refused and kept, its mode is
// kept otherwise, and links planted where a temporary file might go are never followed.
TEST_F(VoiceTest, ReadSavesOnlyWhereTheFileMayBeReplaced) {
  // victim must still hold its ten 0x11 bytes at the end.
  WriteFile("victim", Bytes(10, 0x11));
  fs::create_symlink("victim", "planted.msg.part");
  // Fifty links named with this process's id and an index from 0 to 49, plus planted.msg.part, all
  // point at victim, so a write through any of them would show at the last check.
  for (int i = 0; i < 50; ++i) {
    fs::create_symlink("victim",
                       ".kvr-tmp." + std::to_string(::getpid()) + "." + std::to_string(i));
  }
  WriteFile("locked.msg", Bytes(10, 0x22));
  // Owner and group may only read, so the save must be refused.
  fs::permissions("locked.msg", fs::perms::owner_read | fs::perms::group_read);
  WriteFile("shared.msg", Bytes(10, 0x33));
  // A group-writable mode, to check that the replaced file keeps it.
  fs::permissions("shared.msg", fs::perms::owner_read | fs::perms::owner_write |
                                    fs::perms::group_read | fs::perms::group_write);
  struct Case {
    const char* file;
    Outcome outcome;
    fs::perms mode;
  } cases[] = {
      {"locked.msg", Outcome::FileError, fs::perms::owner_read | fs::perms::group_read},
      {"shared.msg", Outcome::Success,
       fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
           fs::perms::group_write},
      {"planted.msg", Outcome::Success, NewFileMode()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    UseUnit({});
    unit.voice() = Pattern(3, 8);
    ui.log.clear();
    ui.files = {c.file};
    EXPECT_EQ(engine.Receive(link::kVoiceKind), c.outcome) << engine.FailureText();
    if (c.outcome == Outcome::FileError) {
      EXPECT_EQ(ui.Only("file error"),
                std::vector<std::string>{"file error:  CANNOT WRITE VOICE MESSAGE FILE  | owned"});
      EXPECT_EQ(engine.FailureText(), " CANNOT WRITE VOICE MESSAGE FILE (file is write-protected)");
      EXPECT_EQ(ReadFile(c.file), Bytes(10, 0x22));
    } else {
      EXPECT_EQ(ReadFile(c.file), unit.voice());
      // The saved file is a plain file, not a link.
      EXPECT_FALSE(fs::is_symlink(c.file));
    }
    // locked.msg stays read-only, shared.msg keeps group write, and the new planted.msg gets the
    // mode the umask gives.
    EXPECT_EQ(fs::status(c.file).permissions(), c.mode);
  }
  EXPECT_EQ(ReadFile("victim"), Bytes(10, 0x11));
}

TEST_F(VoiceTest, FullDiskEndsTheReadAndLeavesNoPartialFile) {
  // The file size limit stands in for a full disk: the second block cannot be written.
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  // Ignoring SIGXFSZ makes an over-limit write fail with an error instead of ending the process.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  // 60000 bytes holds the first block of 40960 bytes but not the second, which would reach 81920.
  small.rlim_cur = 60000;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);

  unit.voice() = Pattern(25, 6);
  ui.files = {"v.msg"};
  const Outcome outcome = engine.Receive(link::kVoiceKind);
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(outcome, Outcome::Failed);
  EXPECT_TRUE(ui.Has("activity: Voice transfer failure"));
  EXPECT_EQ(engine.FailureText().rfind("Voice transfer failure - Cannot write ", 0), 0u)
      << engine.FailureText();
  // The failure text carries the system error for voice.tmp.
  EXPECT_NE(engine.FailureText().find("voice.tmp: File too large"), std::string::npos);
  EXPECT_FALSE(ui.Has("save dialog: KVR.msg"));
  EXPECT_EQ(scratch.Entries(), std::vector<std::string>{});
  EXPECT_LT(Count(0x21), 25);  // it stopped asking
}

}  // namespace
}  // namespace kvr::test
