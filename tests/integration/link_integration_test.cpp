// The link engine and the kvr tool against kvr-unit-sim over a pseudo-terminal.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "database/dat_file.h"
#include "database/database.h"
#include "database/examples.h"
#include "link/database_store.h"
#include "link/link_engine.h"
#include "platform/serial/posix_serial_port.h"
#include "scratch_dir.h"
#include "sim_process.h"

namespace kvr::test {
namespace {

namespace fs = std::filesystem;
using link::Outcome;

std::vector<uint8_t> FileBytes(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  // A file that cannot be opened yields an empty vector, since the stream reads nothing.
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Lines of `text` that start with `prefix`.
int LinesStartingWith(const std::string& text, const std::string& prefix) {
  // Walks the text one line at a time; the last line counts even without a trailing newline. For
  // example, "kvr: a\nx\nkvr: b" with prefix "kvr: " gives 2, and an empty text gives 0.
  int n = 0;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    n += text.compare(at, prefix.size(), prefix) == 0;
    at = end + 1;
  }
  return n;
}

// A console-less user interface that keeps the texts it was given.
class QuietUi final : public link::LinkUi {
 public:
  // statuses keeps every SetStatus text in order, while statusLine keeps only the last
  // SetStatusLine text.
  std::vector<std::string> statuses;
  std::string statusLine;
  void OpenProgress(link::ProgressKind) override {}
  void CloseProgress() override {}
  void SetActivity(const std::string&) override {}
  void SetStatus(const std::string& t) override { statuses.push_back(t); }
  void ShowPercent(int) override {}
  void SetStatusLine(const std::string& t) override { statusLine = t; }
  // Every question is answered with false.
  bool AskQuestion(const std::string&) override { return false; }
  void ShowMessage(const std::string&, const std::string&, link::MessageIcon) override {}
  void Pump() override {}
  bool Saw(const std::string& t) const {
    return std::find(statuses.begin(), statuses.end(), t) != statuses.end();
  }
};

class LinkIntegration : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch.Valid());
    // Clears the process-wide database state, then loads the example. `original` snapshots the
    // resulting records for later comparisons.
    ResetProcessState();
    CreateData example(kModiconExample);
    original = GetImage();
  }

  // The simulator with a database file of its own; --no-pacing unless asked.
  std::unique_ptr<SimProcess> StartSim(std::vector<std::string> args, bool pacing = false) {
    // "--db" goes first so the simulator keeps its database in the scratch directory. Pacing is
    // off unless a test asks for it.
    args.insert(args.begin(), {"--db", (dir / "unit.dat").string()});
    if (!pacing) args.push_back("--no-pacing");
    return std::make_unique<SimProcess>(args);
  }

  // One engine over a real port to the simulator. The port keeps the line's time, as it does for
  // kvr: the unit answers a frame only once it can have arrived, paced or not.
  struct Link {
    // engine is declared after port, ui and store, so they exist when it is built from them and
    // outlive it on destruction. The destructor signs off even when a test returns early.
    explicit Link(const std::string& device) : engine(port, ui, store) { engine.SetDevice(device); }
    ~Link() { engine.SignOff(); }
    platform::PosixSerialPort port;
    QuietUi ui;
    link::DatabaseStore store;
    link::LinkEngine engine;
  };

  testing::ScratchDir scratch;
  fs::path dir = scratch.Path();
  std::array<uint8_t, dbasesize> original{};
};

TEST_F(LinkIntegration, HighSpeedWriteThenReadRoundTrip) {
  auto sim = StartSim({});
  Link link(sim->device());
  ASSERT_EQ(link.engine.Send(link::kDatabaseKind), Outcome::Success) << link.engine.FailureText();
  EXPECT_EQ(GetImage(), original);  // a write leaves the records as they were
  EXPECT_TRUE(link.engine.highSpeed());

  // Clearing the records first means the comparison below only holds if the receive really
  // restored them.
  ResetProcessState();
  ASSERT_EQ(link.engine.Receive(link::kDatabaseKind), Outcome::Success)
      << link.engine.FailureText();
  EXPECT_EQ(GetImage(), original);
  EXPECT_EQ(link.ui.statusLine, "Configuration data read from the KVR");

  // The unit saved what it got as a .dat file, in the file's byte order.
  const auto fileImage = FileImage();
  // The unit's file must match the file image byte for byte, not the in-memory records.
  EXPECT_EQ(FileBytes(dir / "unit.dat"), std::vector<uint8_t>(fileImage.begin(), fileImage.end()));
}

TEST_F(LinkIntegration, LowSpeedFallBackWriteThenRead) {
  auto sim = StartSim({"--low-speed-only"});
  Link link(sim->device());
  ASSERT_EQ(link.engine.Send(link::kDatabaseKind), Outcome::Success) << link.engine.FailureText();
  // With the simulator refusing high speed, the engine fell back and reports it is not on high
  // speed.
  EXPECT_FALSE(link.engine.highSpeed());
  EXPECT_EQ(link.ui.statusLine, "Database transferred to the KVR");
  EXPECT_EQ(GetImage(), original);

  ResetProcessState();
  ASSERT_EQ(link.engine.Receive(link::kDatabaseKind), Outcome::Success)
      << link.engine.FailureText();
  EXPECT_EQ(GetImage(), original);
}

TEST_F(LinkIntegration, PacedHighSpeedWrite) {
  auto sim = StartSim({}, true);
  Link link(sim->device());
  ASSERT_EQ(link.engine.Send(link::kDatabaseKind), Outcome::Success) << link.engine.FailureText();
  // Signing off and stopping the simulator before reading unit.dat ensures the unit has finished
  // writing it.
  link.engine.SignOff();
  sim->Stop();
  ResetProcessState();
  ASSERT_EQ(LoadDatabaseFile((dir / "unit.dat").string()), FileError::None);
  EXPECT_EQ(GetImage(), original);
}

struct Fault {
  // PrintTo makes gtest show the case name instead of raw bytes when a parameter appears in a
  // message.
  friend void PrintTo(const Fault& f, std::ostream* os) { *os << f.name; }
  const char* name;
  std::vector<std::string> simArgs;
  bool write;
  Outcome outcome;
  std::string failure;  // FailureText, empty on success
  std::string status;   // a Status line that must have been shown
};

class Faults : public LinkIntegration, public ::testing::WithParamInterface<Fault> {};

TEST_P(Faults, EndWithTheirTextAndLoseNothing) {
  const Fault& f = GetParam();
  // The unit starts with a database of its own that only a complete write may replace.
  ResetProcessState();
  CreateData other(kSlc500Example);
  ASSERT_EQ(SaveDatabaseFile((dir / "unit.dat").string(), false), FileError::None);
  const auto unitBefore = FileBytes(dir / "unit.dat");
  ASSERT_EQ(LoadDatabaseFile((dir / "unit.dat").string()), FileError::None);
  const auto unitRecords = GetImage();
  ResetProcessState();
  CreateData example(kModiconExample);

  auto sim = StartSim(f.simArgs);
  Link link(sim->device());
  const Outcome outcome =
      f.write ? link.engine.Send(link::kDatabaseKind) : link.engine.Receive(link::kDatabaseKind);
  EXPECT_EQ(outcome, f.outcome);
  EXPECT_EQ(link.engine.FailureText(), f.failure);
  // The outcome stays on the status line, whatever the speed.
  const std::string result = !f.failure.empty() ? f.failure
                             : f.write          ? link::text::kWritten
                                                : link::text::kReadDone;
  EXPECT_EQ(link.ui.statusLine, result);
  if (!f.status.empty()) {
    EXPECT_TRUE(link.ui.Saw(f.status)) << f.status;
  }
  // A write or a failed read leaves the records alone; a good read brings the unit's.
  const bool replaced = !f.write && f.outcome == Outcome::Success;
  EXPECT_EQ(GetImage(), replaced ? unitRecords : original);

  link.engine.SignOff();
  // The simulator must exit with status 0 even after a faulty exchange.
  EXPECT_EQ(sim->Stop(), 0);
  // Only a complete write may change the unit's file; a failed write must leave it byte-identical.
  if (f.write && f.outcome == Outcome::Success) {
    EXPECT_NE(FileBytes(dir / "unit.dat"), unitBefore);
  } else {
    EXPECT_EQ(FileBytes(dir / "unit.dat"), unitBefore);
  }
}

// Each case names the simulator's fault options, whether the engine writes or reads, the expected
// outcome and failure text, and one status line that must have been shown. Hang-ups give
// DeviceGone rather than Failed. The name lambda uses each case's name as its test name.
INSTANTIATE_TEST_SUITE_P(
    Sim, Faults,
    ::testing::Values(
        Fault{"silent",
              {"--silent"},
              true,
              Outcome::Failed,
              "Communications Failure - Check connection.",
              "No response - retry 3"},
        Fault{"noise", {"--noise"}, false, Outcome::Success, "", "Received packet 3"},
        Fault{"bad_crc_on_packet_ack",
              {"--bad-crc", "3"},
              true,
              Outcome::Success,
              "",
              "The KVR did not acknowledge transfer - sending second time."},
        Fault{"ack_dropped_three_times",
              {"--drop-ack", "1", "--drop-ack", "2", "--drop-ack", "3"},
              true,
              Outcome::Failed,
              "Failure! Database did NOT transfer to the KVR",
              "The KVR did not acknowledge transfer - sending third time."},
        Fault{"end_after_one_packet",
              {"--end-after-packets", "1"},
              false,
              Outcome::Failed,
              "Transfer failed at packet number 2",
              "Transfer failed at packet number 2"},
        Fault{"short_low_speed_message",
              {"--low-speed-only", "--short-after", "10000"},
              false,
              Outcome::Failed,
              "Data transfer from KVR failed - data message short by 962 characters.",
              "Comm error - data message short by 962 characters."},
        Fault{"bad_check_byte_low_speed",
              {"--low-speed-only", "--bad-crc", "3"},
              false,
              Outcome::Success,
              "",
              "Checksum error in received data."},
        // Every reply twice: the stale copy is never the answer to the next request.
        Fault{"repeated_replies_write", {"--repeat-replies"}, true, Outcome::Success, "", ""},
        Fault{"repeated_replies_read", {"--repeat-replies"}, false, Outcome::Success, "", ""},
        Fault{"repeated_acks_packet_3_never_acknowledged",
              {"--repeat-replies", "--drop-ack", "3", "--drop-ack", "4", "--drop-ack", "5"},
              true,
              Outcome::Failed,
              "Failure! Database did NOT transfer to the KVR",
              "The KVR did not acknowledge transfer - sending third time."},
        // A wrong device that never stops talking: the waits stay bounded.
        Fault{"babbling_line",
              {"--babble"},
              false,
              Outcome::Failed,
              "Communications Failure - Check connection.",
              "No response - retry 3"},
        Fault{"slow_but_in_time", {"--reply-delay", "300"}, true, Outcome::Success, "", ""},
        // Link check, "read database" and packet 1 are 4117 bytes: packet 2 stops.
        Fault{"stall_in_packet_2",
              {"--stall-after", "5000"},
              false,
              Outcome::Failed,
              "Transfer failed at packet number 2",
              "Transfer failed at packet number 2"},
        Fault{"hangup_during_write",
              {"--hangup-after", "4"},
              true,
              Outcome::DeviceGone,
              "Failure! Database did NOT transfer to the KVR",
              ""},
        Fault{"hangup_during_read",
              {"--hangup-after", "4"},
              false,
              Outcome::DeviceGone,
              "Transfer failed at packet number 2",
              ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LinkIntegration, SimulatorPublishesItsDeviceAsALink) {
  const fs::path published = dir / "ttyKVR";
  auto sim = StartSim({"--link", published.string()});
  // The simulator publishes its device as a symlink at the path given with --link.
  EXPECT_EQ(fs::read_symlink(published), sim->device());
  Link viaLink(published.string());
  EXPECT_EQ(viaLink.engine.Receive(link::kDatabaseKind), Outcome::Success);
  viaLink.engine.SignOff();
  EXPECT_EQ(sim->Stop(), 0);
  // The symlink is removed when the simulator exits.
  EXPECT_FALSE(fs::is_symlink(published));  // removed on exit
}

// ---------------------------------------------------------------------------------------------
// The kvr tool

TEST_F(LinkIntegration, KvrWriteVerifyAndRead) {
  const fs::path source = dir / "source.dat";
  // Saves the records loaded in SetUp as the file the tool will write.
  ASSERT_EQ(SaveDatabaseFile(source.string(), false), FileError::None);
  auto sim = StartSim({});

  // --trace writes each frame to stderr, which the TX checks read. --verify makes the tool read
  // back and compare after writing.
  const CliResult w = RunKvr({"write", "--port", sim->device(), "--verify", "--trace", source});
  ASSERT_EQ(w.status, 0) << w.out << w.err;
  EXPECT_NE(w.out.find("Activity: Transmitting packet 3 of 3"), std::string::npos);
  EXPECT_NE(w.out.find("Result: Database transferred to the KVR\n"), std::string::npos) << w.out;
  EXPECT_NE(w.out.find("Verified"), std::string::npos);
  EXPECT_NE(w.err.find("TX"), std::string::npos);
  // One trace line is checked exactly, so a change to the trace format shows here.
  EXPECT_NE(w.err.find("4103 bytes 38400 crc good: 02 00 20 00 02"), std::string::npos) << w.err;

  const fs::path copy = dir / "copy.dat";
  const CliResult r = RunKvr({"read", "--port", sim->device(), copy});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("Result: Configuration data read from the KVR\n"), std::string::npos);
  // A read after the write gives back the source file byte for byte.
  EXPECT_EQ(FileBytes(copy), FileBytes(source));
}

TEST_F(LinkIntegration, KvrWriteVerifyReportsTheFirstDifference) {
  const fs::path source = dir / "source.dat";
  ASSERT_EQ(SaveDatabaseFile(source.string(), false), FileError::None);
  // The simulator alters its stored copy at offset 4100, so the verify step finds a mismatch
  // there.
  auto sim = StartSim({"--corrupt-stored", "4100"});

  const CliResult w = RunKvr({"write", "--port", sim->device(), "--verify", source});
  EXPECT_EQ(w.status, 1) << w.out << w.err;
  // The offset is reported in decimal and in hex; 4100 is 0x1004.
  EXPECT_NE(w.err.find("differs at offset 4100 (0x1004)"), std::string::npos) << w.err;
}

TEST_F(LinkIntegration, KvrReadFailureWritesNoFile) {
  // The simulator stops after two packets, so the read fails at packet 3.
  auto sim = StartSim({"--end-after-packets", "2"});
  const fs::path target = dir / "read.dat";
  const CliResult r = RunKvr({"read", "--port", sim->device(), target});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Transfer failed at packet number 3"), std::string::npos) << r.err;
  // One line says it (beside the progress bar); no result line claims otherwise.
  EXPECT_EQ(LinesStartingWith(r.err, "kvr: "), 1) << r.err;
  EXPECT_EQ(r.out.find("Result:"), std::string::npos) << r.out;
  EXPECT_FALSE(fs::exists(target));
  // The scratch directory held nothing before this run, so any leftover file would show here.
  EXPECT_TRUE(fs::is_empty(dir));  // no temporary file left behind either
}

TEST_F(LinkIntegration, KvrInterruptedReadReleasesThePortAndWritesNothing) {
  // Pacing makes the transfer take real time, so the signal can arrive mid-read. The callback gets
  // the child's pid and the output so far; `sent` makes it signal once.
  auto sim = StartSim({}, true);
  const fs::path target = dir / "read.dat";
  bool sent = false;
  const CliResult r =
      RunKvr({"read", "--port", sim->device(), target}, [&](pid_t pid, const std::string& out) {
        if (!sent && out.find("Waiting for packet 2") != std::string::npos) {
          ::kill(pid, SIGINT);
          sent = true;
        }
      });
  ASSERT_TRUE(sent) << r.out << r.err;
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Cancelled."), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(target));

  // The port is free again and the unit answers.
  const CliResult again = RunKvr({"read", "--port", sim->device(), target});
  EXPECT_EQ(again.status, 0) << again.out << again.err;
  EXPECT_TRUE(fs::exists(target));
}

TEST_F(LinkIntegration, KvrDeviceThatGoesAwayNamesTheCause) {
  const fs::path source = dir / "source.dat";
  ASSERT_EQ(SaveDatabaseFile(source.string(), false), FileError::None);
  // The simulator hangs up after three frames, partway through the write.
  auto sim = StartSim({"--hangup-after", "3"});
  const CliResult w = RunKvr({"write", "--port", sim->device(), source});
  EXPECT_EQ(w.status, 1);
  // The database's configuration warnings come first; then the failure, on one line.
  const std::string failure =
      "kvr: " + sim->device() +
      ": Failure! Database did NOT transfer to the KVR (the device went away)\n";
  ASSERT_GE(w.err.size(), failure.size()) << w.err;
  // The failure line must be the very last thing on stderr.
  EXPECT_EQ(w.err.substr(w.err.size() - failure.size()), failure) << w.err;
  // The failure line has its colons after "kvr" and after the device path. An equal colon count
  // means no other stderr line carries one, so no second failure line was printed.
  EXPECT_EQ(std::count(w.err.begin(), w.err.end(), ':'),
            std::count(failure.begin(), failure.end(), ':'))
      << "no other line is a failure: " << w.err;
  EXPECT_EQ(w.out.find("Result:"), std::string::npos) << w.out;
}

TEST_F(LinkIntegration, KvrReadFromARepeatingUnitSavesItsDatabase) {
  const fs::path source = dir / "source.dat";
  ASSERT_EQ(SaveDatabaseFile(source.string(), false), FileError::None);
  // The unit starts with the same database the test will compare against.
  fs::copy_file(source, dir / "unit.dat");
  auto sim = StartSim({"--repeat-replies"});
  const fs::path copy = dir / "copy.dat";
  const CliResult r = RunKvr({"read", "--port", sim->device(), copy});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(FileBytes(copy), FileBytes(source));
}

TEST_F(LinkIntegration, KvrReadFromAUnitWithoutADatabaseFileGivesACleanDatabase) {
  auto sim = StartSim({});
  const fs::path copy = dir / "copy.dat";
  const CliResult r = RunKvr({"read", "--port", sim->device(), copy});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  // Builds a cleared database through the normal save path, to compare with what a unit lacking
  // unit.dat sends.
  ResetProcessState();
  ClearDatabase();
  const fs::path cleared = dir / "cleared.dat";
  ASSERT_EQ(SaveDatabaseFile(cleared.string(), true), FileError::None);
  EXPECT_EQ(FileBytes(copy), FileBytes(cleared));
  sim->Stop();
  // A read must not make the simulator create its database file.
  EXPECT_FALSE(fs::exists(dir / "unit.dat"));  // nothing was written to the unit
}

TEST_F(LinkIntegration, KvrPortErrors) {
  const std::string path = (dir / "no-such-tty").string();
  const CliResult missing = RunKvr({"read", "--port", path, dir / "x.dat"});
  EXPECT_EQ(missing.status, 1);
  // One line, no more: the reason and the port's own words.
  EXPECT_EQ(missing.err.rfind("kvr: " + path + ": Error opening COM port (", 0), 0u) << missing.err;
  // Exactly one newline: the whole error is a single line.
  EXPECT_EQ(std::count(missing.err.begin(), missing.err.end(), '\n'), 1) << missing.err;
  EXPECT_EQ(missing.out, "");

  // A port another program holds is refused.
  auto sim = StartSim({});
  // The test process itself holds the port open, so the tool must find it busy.
  platform::PosixSerialPort holder;
  ASSERT_TRUE(holder.Open(sim->device())) << holder.ErrorText();
  const CliResult busy = RunKvr({"read", "--port", sim->device(), dir / "x.dat"});
  EXPECT_EQ(busy.status, 1);
  std::string self;
  // The tool names the holding program and its pid. /proc/self/comm gives this test process's name
  // for the expected text.
  std::getline(std::ifstream("/proc/self/comm"), self);
  EXPECT_EQ(busy.err, "kvr: " + sim->device() + ": in use by " + self + " (pid " +
                          std::to_string(::getpid()) + ")\n");
  EXPECT_FALSE(fs::exists(dir / "x.dat"));
}

TEST_F(LinkIntegration, KvrWriteRefusesABadFileBeforeOpeningThePort) {
  const fs::path bad = dir / "short.dat";
  std::ofstream(bad, std::ios::binary) << "too short";
  // The port path does not exist. Seeing no "COM port" error shows the file was checked before any
  // port was opened.
  const CliResult r = RunKvr({"write", "--port", "/dev/null-port", bad});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("FILE IS NOT THE CORRECT SIZE"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("COM port"), std::string::npos);
}

// ---------------------------------------------------------------------------------------------
// Voices

std::vector<uint8_t> VoicePattern(std::size_t packets) {
  // 4096 bytes per packet. Byte i is (i*13 + i/4096) mod 256, so each packet is the previous one
  // shifted by 1. For example, byte 0 is 0 and byte 4096 is (53248 + 1) mod 256 = 1.
  std::vector<uint8_t> b(packets * 4096);
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(i * 13 + i / 4096);
  return b;
}

void PutFile(const fs::path& p, const std::vector<uint8_t>& bytes) {
  std::ofstream(p, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

TEST_F(LinkIntegration, KvrVoiceWriteThenReadBackAcrossBlocks) {
  const fs::path source = dir / "source.msg";
  PutFile(source, VoicePattern(12));  // blocks of 10 and 2
  auto sim = StartSim({"--voice", (dir / "unit.msg").string()});

  const CliResult w = RunKvr({"voice", "write", "--port", sim->device(), source});
  ASSERT_EQ(w.status, 0) << w.out << w.err;
  // The progress output names each packet against the total of 12.
  EXPECT_NE(w.out.find("Activity: Transmitting packet 12 of 12\n"), std::string::npos) << w.out;
  EXPECT_NE(w.out.find("Result: Voices transferred to the KVR\n"), std::string::npos) << w.out;

  const fs::path copy = dir / "copy.msg";
  const CliResult r = RunKvr({"voice", "read", "--port", sim->device(), "--trace", copy});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("Result: Voice data read from the KVR\n"), std::string::npos) << r.out;
  // With --trace on the read, stderr lists the frames; this checks one line exactly.
  EXPECT_NE(r.err.find("7 bytes 38400 crc good: 02 00 41"), std::string::npos) << r.err;
  EXPECT_EQ(FileBytes(copy), FileBytes(source));

  sim->Stop();
  // The simulator stored the voices it received in the file given with --voice.
  EXPECT_EQ(FileBytes(dir / "unit.msg"), FileBytes(source));  // the unit kept it as a .msg file
  // Nothing but the files named and the unit's own.
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  // Only the named files and the unit's own remain: no temporary file was left behind.
  EXPECT_EQ(names, (std::vector<std::string>{"copy.msg", "source.msg", "unit.msg"}));
}

TEST_F(LinkIntegration, VoiceRecordAndClearThroughTheEngine) {
  PutFile(dir / "unit.msg", VoicePattern(2));
  // With --record-polls 1, the recording session ends after one poll, so Record returns on its
  // own.
  auto sim = StartSim({"--voice", (dir / "unit.msg").string(), "--record-polls", "1"});
  Link link(sim->device());
  ASSERT_EQ(link.engine.Record(), Outcome::Success) << link.engine.FailureText();
  EXPECT_EQ(link.ui.statusLine, "Recording session ended.");
  EXPECT_TRUE(link.ui.Saw("Recording"));

  ASSERT_EQ(link.engine.Clear(), Outcome::Success) << link.engine.FailureText();
  EXPECT_EQ(link.ui.statusLine, "Voice messages have been cleared.");
  link.engine.SignOff();
  EXPECT_EQ(sim->Stop(), 0);
  // Clearing empties the unit's voice file but does not delete it.
  EXPECT_EQ(fs::file_size(dir / "unit.msg"), 0u);
}

TEST_F(LinkIntegration, KvrVoiceFailures) {
  const fs::path bad = dir / "bad.msg";
  // 8000 bytes of 1 are refused as a voice file before anything is sent.
  PutFile(bad, std::vector<uint8_t>(8000, 1));
  // With --end-after-packets 0 the unit sends no voice packets, so a read gets too little data.
  auto sim = StartSim({"--voice", (dir / "unit.msg").string(), "--end-after-packets", "0"});
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"voice", "write", "--port", sim->device(), bad.string()},
       "kvr: " + bad.string() + ": VOICE MESSAGE FILE IS NOT VALID\n"},
      {{"voice", "read", "--port", sim->device(), (dir / "none.msg").string()},
       "kvr: " + sim->device() + ": Not enough voice data to be valid.\n"},
      {{"voice", "clear", "--port", sim->device()},
       "kvr: voice clear: not a terminal to ask on: add --yes to clear the unit's voices\n"},
  };
  // Each failure is one exact stderr line, exit status 1, and no "Result:" line.
  for (const auto& c : cases) {
    const CliResult r = RunKvr(c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out.find("Result:"), std::string::npos) << r.out;
  }
  EXPECT_FALSE(fs::exists(dir / "none.msg"));
  EXPECT_FALSE(fs::exists(dir / "none.msg.voice.tmp"));
}

TEST_F(LinkIntegration, KvrVoiceReadInterruptedLeavesNoFiles) {
  PutFile(dir / "unit.msg", VoicePattern(12));
  // Pacing keeps the read slow enough that the signal lands while waiting for the last of 12
  // packets.
  auto sim = StartSim({"--voice", (dir / "unit.msg").string()}, true);
  const fs::path target = dir / "out.msg";
  bool sent = false;
  const CliResult r = RunKvr(
      {"voice", "read", "--port", sim->device(), target}, [&](pid_t pid, const std::string& out) {
        if (!sent && out.find("Waiting for packet 12") != std::string::npos) {
          ::kill(pid, SIGINT);
          sent = true;
        }
      });
  ASSERT_TRUE(sent) << r.out << r.err;
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Cancelled."), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(target));
  EXPECT_FALSE(fs::exists(dir / "out.msg.voice.tmp"));  // a whole block had been collected
}

TEST_F(LinkIntegration, KvrVoiceRecordEndsCleanlyOnCtrlC) {
  // 1000 polls keep the recording running long enough for the signal to arrive during it.
  auto sim = StartSim({"--record-polls", "1000"});
  bool sent = false;
  const CliResult r =
      RunKvr({"voice", "record", "--port", sim->device()}, [&](pid_t pid, const std::string& out) {
        if (!sent && out.find("Status: Recording") != std::string::npos) {
          ::kill(pid, SIGINT);
          sent = true;
        }
      });
  ASSERT_TRUE(sent) << r.out << r.err;
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Cancelled."), std::string::npos) << r.err;
}

// ---------------------------------------------------------------------------------------------
// A misbehaving unit, signals and limits

TEST_F(LinkIntegration, KvrLateCopyOfAnAcknowledgementIsNotTakenForTheNextPacket) {
  // The unit repeats every reply 300 ms late and drops one packet: the copy of the previous
  // acknowledgement arrives while the dropped packet is still on the line.
  const fs::path sourceDat = dir / "source.dat";
  // The database and voice sources are written first, so both cases in the loop can use them.
  ASSERT_EQ(SaveDatabaseFile(sourceDat.string(), false), FileError::None);
  const fs::path sourceMsg = dir / "source.msg";
  PutFile(sourceMsg, VoicePattern(6));
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string dropAck;
    fs::path source;
    fs::path unitFile;
  } cases[] = {
      {"database", {"write"}, "2", sourceDat, dir / "unit.dat"},
      {"voices", {"voice", "write"}, "5", sourceMsg, dir / "unit.msg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Every reply is repeated 300 ms late and one acknowledgement is dropped. The late copy of the
    // previous acknowledgement arrives while the resent packet is pending, and must not be taken
    // as its acknowledgement.
    auto sim = StartSim({"--voice", (dir / "unit.msg").string(), "--late-duplicate", "300",
                         "--drop-ack", c.dropAck},
                        true);
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--port", sim->device(), c.source.string()});
    const CliResult r = RunKvr(args);
    // The write still succeeds, after one resend reported in the output.
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("The KVR did not acknowledge transfer - sending second time."),
              std::string::npos)
        << r.out;
    sim->Stop();
    // The unit's file matches the source byte for byte, so no packet was skipped or duplicated.
    EXPECT_EQ(FileBytes(c.unitFile), FileBytes(c.source));
  }
}

TEST_F(LinkIntegration, KvrVoiceReadFromARepeatingUnitAsksForEachPacketOnce) {
  // The copy of each packet keeps the line busy when the next one is asked for: its bytes extend
  // the wait for the next packet instead of failing it.
  PutFile(dir / "unit.msg", VoicePattern(3));
  auto sim = StartSim({"--voice", (dir / "unit.msg").string(), "--repeat-replies"}, true);
  const fs::path copy = dir / "copy.msg";
  const CliResult r = RunKvr({"voice", "read", "--port", sim->device(), copy});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  // No "second try" in the output: no packet had to be asked for again.
  EXPECT_EQ(r.out.find("second try"), std::string::npos) << r.out;
  EXPECT_EQ(FileBytes(copy), VoicePattern(3));
}

TEST_F(LinkIntegration, KvrCtrlCAfterTheUnitClearedIsASuccess) {
  PutFile(dir / "unit.msg", VoicePattern(2));
  auto sim = StartSim({"--voice", (dir / "unit.msg").string()}, true);
  bool sent = false;
  const CliResult r = RunKvr(
      {"voice", "clear", "--yes", "--port", sim->device()}, [&](pid_t pid, const std::string& out) {
        // The signal arrives after the clear was sent. The unit is cleared anyway, so the tool
        // reports success and not "Cancelled."
        if (!sent && out.find("Activity: Clearing Voice Messages.") != std::string::npos) {
          ::kill(pid, SIGINT);
          sent = true;
        }
      });
  ASSERT_TRUE(sent) << r.out << r.err;
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("Result: Voice messages have been cleared.\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.err.find("Cancelled."), std::string::npos) << r.err;
  sim->Stop();
  // The unit's voice file was emptied despite the interrupt.
  EXPECT_EQ(fs::file_size(dir / "unit.msg"), 0u);
}

TEST_F(LinkIntegration, KvrStopSignalsEndCleanlyAndSignOff) {
  PutFile(dir / "unit.msg", VoicePattern(3));
  struct Case {
    const char* what;
    // Each case delivers these signals in order to the tool while a paced read waits for packet 2.
    std::vector<int> signals;
  } cases[] = {
      {"hang-up", {SIGHUP}},
      {"Ctrl-C twice", {SIGINT, SIGINT}},
      {"SIGTERM", {SIGTERM}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto sim = StartSim({"--voice", (dir / "unit.msg").string(), "--verbose"}, true);
    const fs::path target = dir / "out.msg";
    bool sent = false;
    const CliResult r = RunKvr(
        {"voice", "read", "--port", sim->device(), target}, [&](pid_t pid, const std::string& out) {
          if (!sent && out.find("Waiting for packet 2") != std::string::npos) {
            for (int sig : c.signals) ::kill(pid, sig);
            sent = true;
          }
        });
    ASSERT_TRUE(sent) << r.out << r.err;
    // Exit status 1 shows the tool ended through its own handling rather than being killed by the
    // signal.
    EXPECT_EQ(r.status, 1) << r.out << r.err;  // exited, not killed
    EXPECT_NE(r.err.find("Cancelled."), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(target));
    EXPECT_FALSE(fs::exists(dir / "out.msg.voice.tmp"));
    // The simulator's log must contain the sign-off frame, so the tool signed off before exiting.
    EXPECT_NE(sim->Log().find(" 02 00 83"), std::string::npos) << "signed off";
  }
}

TEST_F(LinkIntegration, KvrUnderAFileSizeLimitFailsWithItsReasonAndLeavesNoFiles) {
  const fs::path source = dir / "source.dat";
  ASSERT_EQ(SaveDatabaseFile(source.string(), false), FileError::None);
  fs::copy_file(source, dir / "unit.dat");
  PutFile(dir / "unit.msg", VoicePattern(12));
  struct Case {
    const char* what;
    std::vector<std::string> args;
    fs::path target;
    // The file size limit given to the child through RunKvr's third argument. 30000 is under one
    // block of ten 4096-byte packets (40960 bytes).
    long limit;
    // For the database read the transfer completes and only writing the file fails, so a "Result:"
    // line is expected.
    bool readDone;  // the transfer itself ended well; only the save failed
  } cases[] = {
      {"voice read", {"voice", "read"}, dir / "out.msg", 30000, false},  // under one block of ten
      {"database read", {"read"}, dir / "out.dat", 5000, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto sim = StartSim({"--voice", (dir / "unit.msg").string(), "--verbose"});
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--port", sim->device(), c.target.string()});
    const CliResult r = RunKvr(args, {}, c.limit);
    // Exceeding the limit must end in the tool's own failure message and status 1, not in death by
    // SIGXFSZ.
    EXPECT_EQ(r.status, 1) << r.out << r.err;  // not killed by SIGXFSZ
    EXPECT_EQ(LinesStartingWith(r.err, "kvr: "), 1) << r.err;
    EXPECT_EQ(r.out.find("Result:") != std::string::npos, c.readDone) << r.out;
    EXPECT_NE(sim->Log().find(" 02 00 83"), std::string::npos) << "signed off";
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    // Only the files present before the run remain: neither the target nor a temporary file was
    // left.
    EXPECT_EQ(names, (std::vector<std::string>{"source.dat", "unit.dat", "unit.msg"}));
  }
}

}  // namespace
}  // namespace kvr::test
