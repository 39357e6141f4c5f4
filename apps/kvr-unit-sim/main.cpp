// kvr-unit-sim: a KVR unit on a pseudo-terminal, for people without a unit and for tests.
//
// It opens a pseudo-terminal, prints "ready <slave path>" on one line, and then answers the
// programmer on the slave side at whatever speed the programmer set (38400 or 4800 baud),
// holding a database that can live in a .dat file and a voice memory that can live in a .msg file.
// Its output is paced at the line's baud rate, and what the programmer sends is taken as arriving
// at that rate too, so transfers take the time they take on a real line. Faults are injected by
// named options.
//
// Its protocol code is its own (unit_wire.h): nothing of the programmer's link library is used.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "kvr_version.h"
#include "unit_files.h"
#include "unit_model.h"
#include "unit_wire.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::microseconds;
using std::chrono::milliseconds;

constexpr auto kTurnaround = milliseconds(2);  // the unit's time to start a reply
constexpr auto kQuiet = milliseconds(30);      // a pause that ends an unfinished frame
constexpr auto kPaceStep = milliseconds(10);   // paced output is written in steps of this

int signalPipe[2] = {-1, -1};

void OnSignal(int) {
  const char c = 1;
  [[maybe_unused]] ssize_t n = ::write(signalPipe[1], &c, 1);
}

int BaudOf(int fd) {
  termios tio{};
  if (::tcgetattr(fd, &tio) != 0) return 38400;
  switch (::cfgetospeed(&tio)) {
    case B4800:
      return 4800;
    case B9600:
      return 9600;
    case B19200:
      return 19200;
    case B57600:
      return 57600;
    case B115200:
      return 115200;
    default:
      return 38400;
  }
}

microseconds LineTime(std::size_t bytes, int baud) {
  return microseconds(static_cast<int64_t>(bytes) * kvr::sim::wire::kLineBitsPerByte * 1000000 /
                      baud);
}

struct Output {
  std::vector<uint8_t> bytes;
  std::size_t sent = 0;
  Clock::time_point start;
  int baud = 38400;
  bool paced = true;
};

// Puts `o` on the line in the order of the start times, each output after the one before has
// left the line (a line carries one byte at a time).
void Schedule(std::deque<Output>& out, Output o) {
  auto at = std::find_if(out.begin(), out.end(),
                         [&](const Output& q) { return q.sent == 0 && q.start > o.start; });
  at = out.insert(at, std::move(o));
  for (auto prev = out.begin(), next = std::next(prev); next != out.end(); prev = next++) {
    next->start = std::max(next->start, prev->start + LineTime(prev->bytes.size(), prev->baud));
  }
}

// What a GPS receiver on the wrong port says, over and over: text without a single 0x02.
constexpr char kBabble[] = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n";

struct Options {
  std::string link;
  std::string db;
  std::string voice;
  int recordPolls = 3;
  int lateDuplicateMs = 0;
  bool pacing = true;
  bool verbose = false;
  kvr::sim::UnitFaults faults;
};

void Hex(const char* what, const uint8_t* p, std::size_t n) {
  std::fprintf(stderr, "kvr-unit-sim: %s %zu bytes:", what, n);
  for (std::size_t i = 0; i < std::min<std::size_t>(n, 16); ++i)
    std::fprintf(stderr, " %02X", p[i]);
  std::fprintf(stderr, n > 16 ? " ...\n" : "\n");
}

// The pseudo-terminal the programmer opens; the slave side is held open so the terminal lives on
// between the programmer's sessions.
struct Pty {
  int master = -1;
  int slave = -1;
  std::string path;
  ~Pty() {
    if (slave >= 0) ::close(slave);
    if (master >= 0) ::close(master);
  }
};

bool OpenPty(Pty& pty) {
  pty.master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (pty.master < 0 || ::grantpt(pty.master) != 0 || ::unlockpt(pty.master) != 0) {
    std::perror("kvr-unit-sim: pseudo-terminal");
    return false;
  }
  pty.path = ::ptsname(pty.master);
  pty.slave = ::open(pty.path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (pty.slave < 0) {
    std::perror("kvr-unit-sim: slave");
    return false;
  }
  // Raw mode at once, so nothing is echoed or translated before the programmer sets the line up.
  termios tio{};
  ::tcgetattr(pty.slave, &tio);
  ::cfmakeraw(&tio);
  ::cfsetispeed(&tio, B38400);
  ::cfsetospeed(&tio, B38400);
  ::tcsetattr(pty.slave, TCSANOW, &tio);
  ::fcntl(pty.master, F_SETFL, ::fcntl(pty.master, F_GETFL) | O_NONBLOCK);
  return true;
}

bool PublishLink(const std::string& link, const std::string& target) {
  std::error_code ec;
  std::filesystem::remove(link, ec);
  if (::symlink(target.c_str(), link.c_str()) == 0) return true;
  std::perror(("kvr-unit-sim: " + link).c_str());
  return false;
}

// SIGTERM and Ctrl-C end the main loop through a pipe it polls.
bool CatchStopSignals() {
  if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sa.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &sa, nullptr);
  ::sigaction(SIGINT, &sa, nullptr);
  ::signal(SIGPIPE, SIG_IGN);
  return true;
}

// The unit's side of the line: what it sends, paced at the line's rate, and when the programmer's
// bytes have arrived.
class Line {
 public:
  Line(const Options& opt, int master) : opt_(opt), master_(master) {}

  // A reply that starts at `start` (or once the line is free), with its late copy if asked for.
  void Queue(std::vector<uint8_t> bytes, int baud, Clock::time_point start) {
    if (bytes.empty()) return;
    if (opt_.verbose) Hex("send", bytes.data(), bytes.size());
    Output o;
    o.bytes = std::move(bytes);
    o.baud = baud;
    o.start = start + milliseconds(opt_.faults.replyDelayMs);
    o.paced = opt_.pacing;
    if (opt_.lateDuplicateMs > 0) {
      Output copy = o;
      copy.start += milliseconds(opt_.lateDuplicateMs);
      Schedule(out_, std::move(copy));
    }
    Schedule(out_, std::move(o));
  }

  // A wrong device: its text again whenever the line falls quiet. Always paced: a device sends
  // no faster than its line.
  void Babble(Clock::time_point now) {
    if (!out_.empty()) return;
    Output o;
    o.bytes.assign(std::begin(kBabble), std::end(kBabble) - 1);
    o.baud = BaudOf(master_);
    o.start = now;
    out_.push_back(std::move(o));
  }

  // Writes what the line has carried by `now`; the poll time-out until more is due (-1: none)
  // and whether to wait for the terminal to take more.
  int WriteDue(Clock::time_point now, bool& wantWritable) {
    wantWritable = false;
    while (!out_.empty()) {
      Output& o = out_.front();
      std::size_t allowed = o.bytes.size();
      if (now < o.start) {
        allowed = 0;
      } else if (o.paced) {
        const auto us = std::chrono::duration_cast<microseconds>(now - o.start).count();
        allowed = std::min<std::size_t>(o.bytes.size(),
                                        static_cast<std::size_t>(us * o.baud / 10 / 1000000) + 1);
      }
      if (allowed > o.sent) {
        const ssize_t w = ::write(master_, o.bytes.data() + o.sent, allowed - o.sent);
        if (w > 0) o.sent += static_cast<std::size_t>(w);
        if (w < 0 && errno == EAGAIN) wantWritable = true;
      }
      if (o.sent == o.bytes.size()) {
        out_.pop_front();
        continue;
      }
      if (wantWritable) return -1;
      const auto wait = o.sent < allowed ? milliseconds(1)
                        : now < o.start  ? std::chrono::ceil<milliseconds>(o.start - now)
                                         : std::chrono::duration_cast<milliseconds>(kPaceStep);
      return static_cast<int>(std::max<int64_t>(1, wait.count()));
    }
    return -1;
  }

  // The programmer's bytes arrived at `now`: they reach the unit at the line's pace, after
  // whatever came before them, paced or not (no unit answers a frame before it has read it).
  // Returns when the unit has them all.
  Clock::time_point Arrived(Clock::time_point now, std::size_t n, int baud) {
    lineFree_ = std::max(lineFree_, now) + LineTime(n, baud);
    lastInput_ = now;
    return lineFree_;
  }
  Clock::time_point lineFree() const { return lineFree_; }
  Clock::time_point quietAt() const { return lastInput_ + kQuiet; }

 private:
  const Options& opt_;
  int master_;
  std::deque<Output> out_;
  Clock::time_point lineFree_ = Clock::now();
  Clock::time_point lastInput_ = Clock::now();
};

// The unit with the faults that belong to it (a babbling device never answers), its memories
// loaded from their files.
bool SetUpUnit(const Options& opt, kvr::sim::UnitModel& unit) {
  kvr::sim::UnitFaults modelFaults = opt.faults;
  if (opt.faults.babble) modelFaults.silent = true;
  unit = kvr::sim::UnitModel(modelFaults);
  unit.SetRecordPolls(opt.recordPolls);
  unit.image() = kvr::sim::BlankImage();
  if (!opt.db.empty() && !kvr::sim::LoadImageFile(opt.db, unit.image())) return false;
  return opt.voice.empty() || kvr::sim::LoadVoiceFile(opt.voice, unit.voice());
}

// Keeps the files in step with the unit's memories after a write or a clear.
void SaveChanges(const Options& opt, kvr::sim::UnitModel& unit) {
  if (unit.TakeWritten()) {
    if (opt.verbose) std::fprintf(stderr, "kvr-unit-sim: database written\n");
    if (!opt.db.empty()) kvr::sim::SaveImageFile(opt.db, unit.image());
  }
  if (unit.TakeVoiceChanged()) {
    if (opt.verbose) {
      std::fprintf(stderr, "kvr-unit-sim: voice memory now %zu packets\n",
                   unit.voice().size() / kvr::sim::wire::kDataBytes);
    }
    if (!opt.voice.empty()) kvr::sim::SaveVoice(opt.voice, unit.voice());
  }
}

// Takes what the programmer sent and queues the unit's answer. False once the unit hangs up.
bool TakeInput(const Options& opt, int master, kvr::sim::UnitModel& unit, Line& line) {
  uint8_t buf[8192];
  const ssize_t n = ::read(master, buf, sizeof buf);
  if (n < 0 && errno != EAGAIN && errno != EINTR) ::poll(nullptr, 0, 10);  // no slave side now
  if (n <= 0) return true;
  const int baud = BaudOf(master);
  const auto now = Clock::now();
  if (opt.verbose)
    Hex(baud == 4800 ? "got (4800)" : "got (38400)", buf, static_cast<std::size_t>(n));
  const auto arrived = line.Arrived(now, static_cast<std::size_t>(n), baud);
  auto reply = unit.Receive(buf, static_cast<std::size_t>(n), baud);
  if (opt.faults.hangupAfter >= 0 && unit.framesReceived() >= opt.faults.hangupAfter) {
    // The unit vanishes as a pulled plug does: no answer, the line gone.
    if (opt.verbose) std::fprintf(stderr, "kvr-unit-sim: hanging up\n");
    return false;
  }
  line.Queue(std::move(reply), baud, arrived + kTurnaround);
  return true;
}

int Serve(const Options& opt) {
  kvr::sim::UnitModel unit;
  if (!SetUpUnit(opt, unit)) return 1;
  Pty pty;
  if (!OpenPty(pty)) return 1;
  if (!opt.link.empty() && !PublishLink(opt.link, pty.path)) return 1;
  if (!CatchStopSignals()) return 1;
  std::printf("ready %s\n", pty.path.c_str());
  std::fflush(stdout);

  Line line(opt, pty.master);
  for (;;) {
    if (opt.faults.babble) line.Babble(Clock::now());
    bool wantWritable = false;
    int timeoutMs = line.WriteDue(Clock::now(), wantWritable);
    if (unit.HasPartial()) {
      // An unfinished frame is judged once the line has been quiet for a while.
      const auto now = Clock::now();
      const int q =
          now >= line.quietAt()
              ? 0
              : static_cast<int>(std::chrono::ceil<milliseconds>(line.quietAt() - now).count());
      timeoutMs = timeoutMs < 0 ? q : std::min(timeoutMs, q);
    }
    pollfd fds[2] = {{pty.master, static_cast<short>(POLLIN | (wantWritable ? POLLOUT : 0)), 0},
                     {signalPipe[0], POLLIN, 0}};
    const int r = ::poll(fds, 2, timeoutMs);
    if ((r < 0 && errno != EINTR) || (fds[1].revents & POLLIN)) break;
    if (fds[0].revents & POLLIN) {
      if (!TakeInput(opt, pty.master, unit, line)) break;
    } else if (fds[0].revents & (POLLHUP | POLLERR)) {
      ::poll(nullptr, 0, 10);
    }
    if (unit.HasPartial() && Clock::now() >= line.quietAt()) {
      const auto now = Clock::now();
      line.Queue(unit.LineQuiet(), BaudOf(pty.master),
                 std::max(line.lineFree(), now) + kTurnaround);
    }
    SaveChanges(opt, unit);
  }

  if (!opt.link.empty()) {
    std::error_code ec;
    std::filesystem::remove(opt.link, ec);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  CLI::App app{
      "kvr-unit-sim - a simulated KVR unit on a pseudo-terminal.\n"
      "Prints \"ready <device>\" once the device can be opened; point the programmer's port at it\n"
      "(kvr read --port <device>, or KVR_COM1=<device> for the desktop program). Answers link\n"
      "checks, database writes and reads at 38400 and 4800 baud, voice writes and reads at\n"
      "38400 baud, record mode and clear at both. Stops on SIGTERM or Ctrl-C.",
      "kvr-unit-sim"};
  app.set_version_flag("--version", "kvr-unit-sim " KVR_PRODUCT_VERSION,
                       "Print the version and exit");
  app.add_option("--link", opt.link, "Also make this symlink to the device (removed on exit)");
  app.add_option("--db", opt.db,
                 "The unit's database as a .dat file: loaded at start (an empty database if the "
                 "file does not exist), saved after every complete write from the programmer");
  app.add_option(
      "--voice", opt.voice,
      "The unit's voice memory as a .msg file (whole 4096-byte packets): loaded at start "
      "(empty if the file does not exist), saved after every voice write and clear");
  app.add_option("--record-polls", opt.recordPolls,
                 "In voice record mode, answer this many link checks with 0x91 (recording), then "
                 "leave the mode")
      ->check(CLI::NonNegativeNumber);
  bool noPacing = false;
  app.add_flag("--no-pacing", noPacing,
               "Send replies at once instead of at the line's baud rate (each still starts only "
               "once the programmer's frame can have arrived)");
  app.add_flag("--verbose", opt.verbose, "Log what goes over the line to stderr");
  auto* faults = app.add_option_group("Faults", "Misbehave on request (numbers count from 1)");
  faults->add_flag("--silent", opt.faults.silent, "Never answer");
  faults->add_flag("--low-speed-only", opt.faults.lowSpeedOnly,
                   "Ignore everything sent at 38400 baud (the programmer falls back to 4800)");
  faults->add_flag("--noise", opt.faults.noise, "Send junk bytes before every reply");
  std::vector<int> badCrc, dropAck;
  faults->add_option("--bad-crc", badCrc,
                     "Corrupt the CRC or check byte of the Nth reply (counting every reply; "
                     "may be repeated)");
  faults->add_option("--drop-ack", dropAck,
                     "Leave the Nth data packet (or low-speed database message) received from the "
                     "programmer unacknowledged and unused (may be repeated)");
  faults->add_option("--short-after", opt.faults.shortAfter,
                     "Stop every low-speed database message to the programmer after BYTES bytes");
  faults->add_option("--end-after-packets", opt.faults.endAfterPackets,
                     "Deliver N packets of a high-speed database or voice read, then answer "
                     "requests with 0x90 (no more data)");
  faults->add_flag("--repeat-replies", opt.faults.repeatReplies,
                   "Send every reply twice, back to back (a stale copy follows each answer)");
  faults->add_flag("--babble", opt.faults.babble,
                   "Be the wrong device: send text without any 0x02 without end, at the line's "
                   "rate, and never answer");
  faults
      ->add_option("--reply-delay", opt.faults.replyDelayMs,
                   "Start every reply MS milliseconds late")
      ->check(CLI::Range(0, 60000));
  faults
      ->add_option("--late-duplicate", opt.lateDuplicateMs,
                   "Send every reply once more, MS milliseconds after it started (a late "
                   "duplicate; 0: never)")
      ->check(CLI::Range(0, 60000));
  faults
      ->add_option("--stall-after", opt.faults.stallAfter,
                   "Stop sending for good after BYTES bytes in all (a reply that stops midway, "
                   "then silence)")
      ->check(CLI::NonNegativeNumber);
  faults
      ->add_option("--hangup-after", opt.faults.hangupAfter,
                   "Close the pseudo-terminal and exit once N frames have arrived from the "
                   "programmer (the Nth gets no answer), as an unplugged adapter does")
      ->check(CLI::PositiveNumber);
  faults
      ->add_option("--corrupt-stored", opt.faults.corruptStored,
                   "Keep image byte OFFSET of every written database wrong, like failing memory "
                   "(acknowledged all the same; kvr write --verify finds it)")
      ->check(CLI::Range(0, static_cast<int>(kvr::sim::wire::kImageBytes) - 1));
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e);
  }
  opt.pacing = !noPacing;
  opt.faults.badCrc.insert(badCrc.begin(), badCrc.end());
  opt.faults.dropAck.insert(dropAck.begin(), dropAck.end());
  return Serve(opt);
}
