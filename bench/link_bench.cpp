// Database write and read, and a 25-packet voice write and read, against kvr-unit-sim with the
// line paced at its baud rate.
//
// For each transfer it reports the wall time against the least time the protocol allows (every
// byte sent and every reply awaited at the line's baud rate, plus the pauses and reply time-outs
// the protocol prescribes on that path) and the programmer's CPU time as a share of the wall time.
// Targets: wall / limit <= 1.05, CPU <= 3 % of wall. Exit status 1 when a target is missed.
// The voice read once more from a unit that sends every reply twice (--repeat-replies): its limit
// is the plain read's wall time plus the line time of the 25 copied packets, which the line has to
// carry before each next packet can come.
// A last case pulls the unit's plug half-way through a write (kvr-unit-sim --hangup-after): the
// write must end with the device gone, using under 3 % CPU until it does.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "database/database.h"
#include "database/examples.h"
#include "link/database_store.h"
#include "link/link_engine.h"
#include "platform/serial/posix_serial_port.h"

namespace {

using namespace kvr;
using Clock = std::chrono::steady_clock;

class QuietUi final : public link::LinkUi {
 public:
  void OpenProgress(link::ProgressKind) override {}
  void CloseProgress() override {}
  void SetActivity(const std::string&) override {}
  void SetStatus(const std::string&) override {}
  void ShowPercent(int) override {}
  void SetStatusLine(const std::string&) override {}
  bool AskQuestion(const std::string&) override { return false; }
  void ShowMessage(const std::string&, const std::string&, link::MessageIcon) override {}
  bool ChooseVoiceFile(bool, std::string& path) override {
    path = voiceFile;
    return true;
  }
  void Pump() override { ++pumps; }
  long pumps = 0;
  std::string voiceFile;
};

// Adds up the line time of every frame sent and every reply collected.
class WireTime final : public link::LinkTrace {
 public:
  void Frame(bool, const uint8_t*, std::size_t n, bool highSpeed) override {
    const int baud = highSpeed ? link::kHighBaud : link::kLowBaud;
    ms += static_cast<double>(n) * link::kBitsPerByte * 1000.0 / baud;
    bytes += n;
  }
  double ms = 0;
  std::size_t bytes = 0;
};

struct Sim {
  pid_t pid = -1;
  std::string device;
};

Sim StartSim(const std::vector<std::string>& args) {
  int out[2];
  if (::pipe(out) != 0) std::exit(2);
  Sim sim;
  sim.pid = ::fork();
  if (sim.pid == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::close(out[0]);
    std::vector<char*> argv{const_cast<char*>(KVR_UNIT_SIM_PATH)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(KVR_UNIT_SIM_PATH, argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  std::string line;
  char c;
  while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
  ::close(out[0]);
  if (line.rfind("ready ", 0) != 0) {
    std::fprintf(stderr, "link_bench: kvr-unit-sim did not start\n");
    std::exit(2);
  }
  sim.device = line.substr(6);
  return sim;
}

// CPU seconds the process has used (user + system), from /proc.
double ProcessCpu(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
  std::string s((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  const auto close = s.rfind(')');
  if (close == std::string::npos) return 0;
  std::vector<std::string> fields;
  std::size_t pos = close + 2;
  while (pos < s.size()) {
    const auto sp = s.find(' ', pos);
    fields.push_back(s.substr(pos, sp - pos));
    if (sp == std::string::npos) break;
    pos = sp + 1;
  }
  // utime and stime are fields 14 and 15 of the line; the list starts at field 3.
  if (fields.size() < 13) return 0;
  return (std::stod(fields[11]) + std::stod(fields[12])) /
         static_cast<double>(::sysconf(_SC_CLK_TCK));
}

double SelfCpu() {
  rusage ru{};
  ::getrusage(RUSAGE_SELF, &ru);
  return static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
         static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

struct Case {
  const char* name;
  bool write;
  bool lowSpeed;
  bool vanish = false;  // the unit hangs up after the link check, the command and packet 1
  bool voice = false;   // 25 voice packets instead of the database
  bool repeat = false;  // the unit sends every reply twice; timed against the plain case
};

constexpr int kVoicePackets = 25;

// The pauses and reply time-outs a clean transfer goes through, in ms.
double PrescribedMs(const Case& c) {
  using namespace link::timing;
  double ms = kAfterOpen + kShort;  // port opened; pause after the link check
  if (c.voice && c.write)
    return ms + kShort + kBeforeData + (kVoicePackets + 1) * kShort + kClosing;
  if (c.voice) {
    // After "read voices" and each packet; "Voice data read" and "Select a file" stay up for
    // their pauses.
    return ms + kShort + kVoicePackets * kShort + 2.0 * kResult + kClosing;
  }
  if (c.lowSpeed) {
    // High speed unanswered: two link checks, four reply waits, the pause before the resend
    // (and, for a write, before the low-speed attempt).
    ms += 4.0 * kFirstByte + kRetry + (c.write ? kRetry : 0);
  }
  if (c.write) {
    ms += (c.lowSpeed ? kLowSpeedAccept : kShort) + kBeforeData;
    ms += c.lowSpeed ? kShort + kResult : 3.0 * kShort + kShort;
  } else {
    ms += kShort;                                       // after "read database"
    ms += c.lowSpeed ? kShort : 3.0 * kShort + kShort;  // after the packets / message
    ms += kResult;
  }
  return ms + kClosing;
}

std::uintmax_t FileSize(const std::filesystem::path& p) {
  std::error_code ec;
  return std::filesystem::file_size(p, ec);
}

}  // namespace

int main(int argc, char** argv) {
  bool withLow = true;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--high-only") withLow = false;
  }
  namespace fs = std::filesystem;
  char tmpl[] = "/tmp/kvr-bench-XXXXXX";
  const fs::path dir = ::mkdtemp(tmpl);

  std::vector<Case> cases = {{"write 38400", true, false}, {"read 38400", false, false}};
  if (withLow) {
    cases.push_back({"write 4800", true, true});
    cases.push_back({"read 4800", false, true});
  }
  cases.push_back({"voice write", true, false, false, true});
  cases.push_back({"voice read", false, false, false, true});
  cases.push_back({"voice, twice", false, false, false, true, true});
  cases.push_back({"write, gone", true, false, true});
  {
    std::vector<char> voice(static_cast<std::size_t>(kVoicePackets) * link::kPacketLength);
    for (std::size_t i = 0; i < voice.size(); ++i) voice[i] = static_cast<char>(i * 11 + 5);
    std::ofstream(dir / "source.msg", std::ios::binary)
        .write(voice.data(), static_cast<std::streamsize>(voice.size()));
  }

  std::printf("%-12s %9s %9s %7s %8s %8s %7s\n", "transfer", "wall s", "limit s", "ratio", "cpu %",
              "sim cpu%", "pumps");
  bool ok = true;
  double plainVoiceRead = 1;
  for (const Case& c : cases) {
    ResetProcessState();
    CreateData example(kModiconExample);
    std::vector<std::string> args = {"--db", (dir / "unit.dat").string(), "--voice",
                                     (dir / "unit.msg").string()};
    if (c.lowSpeed) args.push_back("--low-speed-only");
    if (c.vanish) args.insert(args.end(), {"--hangup-after", "3"});
    if (c.repeat) args.push_back("--repeat-replies");
    const Sim sim = StartSim(args);

    platform::PosixSerialPort port;
    QuietUi ui;
    link::DatabaseStore store;
    WireTime wire;
    link::LinkEngine engine(port, ui, store);
    engine.SetDevice(sim.device);
    engine.SetTrace(&wire);
    engine.SetVoiceTempPath((dir / "voice.tmp").string());
    ui.voiceFile = (dir / (c.write ? "source.msg" : "copy.msg")).string();
    const int kind = c.voice ? link::kVoiceKind : link::kDatabaseKind;

    const double cpu0 = SelfCpu();
    const double simCpu0 = ProcessCpu(sim.pid);
    const auto t0 = Clock::now();
    const link::Outcome outcome = c.write ? engine.Send(kind) : engine.Receive(kind);
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    const double cpu = SelfCpu() - cpu0;
    const double simCpu = ProcessCpu(sim.pid) - simCpu0;
    engine.SignOff();
    ::kill(sim.pid, SIGTERM);
    ::waitpid(sim.pid, nullptr, 0);

    if (c.vanish) {
      // Only the CPU counts here: the time is that of the packet sent into the void.
      const double share = 100.0 * cpu / wall;
      const bool met = outcome == link::Outcome::DeviceGone && share <= 3.0;
      ok = ok && met;
      std::printf("%-12s %9.3f %9s %7s %8.2f %8s %7ld%s\n", c.name, wall, "-", "-", share, "-",
                  ui.pumps, met ? "" : "  (target missed)");
      if (outcome != link::Outcome::DeviceGone) {
        std::printf("%-12s did not end with the device gone: %s\n", c.name,
                    engine.FailureText().c_str());
      }
      continue;
    }
    if (c.voice && !c.write && FileSize(dir / "copy.msg") != FileSize(dir / "source.msg")) {
      std::printf("%-12s did not bring back the voice file written\n", c.name);
      ok = false;
    }
    if (outcome != link::Outcome::Success) {
      std::printf("%-12s failed: %s\n", c.name, engine.FailureText().c_str());
      ok = false;
      continue;
    }
    const double share = 100.0 * cpu / wall;
    if (c.repeat) {
      // Against the same read from a unit that answers once, plus the time the copies of the
      // packets keep the line busy: the least a repeating unit can take.
      const double copies = kVoicePackets * static_cast<double>(link::kPacketFrameLength) *
                            link::kBitsPerByte / link::kHighBaud;
      const double limit = plainVoiceRead + copies;
      const double ratio = wall / limit;
      const bool met = ratio <= 1.05 && share <= 3.0;
      ok = ok && met;
      std::printf("%-12s %9.3f %9.3f %7.3f %8.2f %8.2f %7ld  (%.2f x the plain read)%s\n", c.name,
                  wall, limit, ratio, share, 100.0 * simCpu / wall, ui.pumps, wall / plainVoiceRead,
                  met ? "" : "  (target missed)");
      std::fflush(stdout);
      continue;
    }
    if (c.voice && !c.write) plainVoiceRead = wall;
    const double limit = (wire.ms + PrescribedMs(c)) / 1000.0;
    const double ratio = wall / limit;
    const bool met = ratio <= 1.05 && share <= 3.0;
    ok = ok && met;
    std::printf("%-12s %9.3f %9.3f %7.3f %8.2f %8.2f %7ld%s\n", c.name, wall, limit, ratio, share,
                100.0 * simCpu / wall, ui.pumps, met ? "" : "  (target missed)");
    std::fflush(stdout);
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
  std::printf(
      "targets: ratio <= 1.05, cpu <= 3 %% of wall (also when the device goes away); \"voice, "
      "twice\" (every reply sent twice) against the plain voice read and its copies' line time\n");
  return ok ? 0 : 1;
}
