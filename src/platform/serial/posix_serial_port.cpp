#include "platform/serial/posix_serial_port.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string_view>

namespace kvr::platform {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::microseconds;
using std::chrono::milliseconds;

// Received bytes kept beyond this stay in the driver until the caller reads.
constexpr std::size_t kInputCap = 1 << 16;

bool SpeedFor(int baud, speed_t* speed) {
  switch (baud) {
    case 4800:
      *speed = B4800;
      return true;
    case 9600:
      *speed = B9600;
      return true;
    case 19200:
      *speed = B19200;
      return true;
    case 38400:
      *speed = B38400;
      return true;
    case 57600:
      *speed = B57600;
      return true;
    case 115200:
      *speed = B115200;
      return true;
    default:
      return false;
  }
}

// Whole milliseconds until t, rounded up so that a poll() of that length reaches t.
int MsUntil(Clock::time_point t) {
  const auto left = std::chrono::ceil<milliseconds>(t - Clock::now()).count();
  return left < 0 ? 0 : static_cast<int>(left);
}

void Sleep(int ms) {
  if (ms > 0) ::poll(nullptr, 0, ms);
}

// Calls `each(name)` for every entry of a /proc folder whose name is a number; stops when it
// returns true.
template <typename F>
bool ForEachNumbered(const std::string& dir, F each) {
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return false;
  bool stopped = false;
  while (const dirent* e = ::readdir(d)) {
    const std::string_view name = e->d_name;
    if (name.empty() || name.find_first_not_of("0123456789") != std::string_view::npos) continue;
    if (each(std::string(name))) {
      stopped = true;
      break;
    }
  }
  ::closedir(d);
  return stopped;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  if (S_ISCHR(a.st_mode) && S_ISCHR(b.st_mode)) return a.st_rdev == b.st_rdev;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The pseudo-terminal number of a slave device (/dev/pts/N), or -1.
long PtyIndex(const struct stat& st) {
  if (!S_ISCHR(st.st_mode)) return -1;
  const unsigned major = ::major(st.st_rdev);
  if (major < 136 || major > 143) return -1;
  return static_cast<long>((major - 136) * 256 + ::minor(st.st_rdev));
}

// True when the descriptor is the master side of pseudo-terminal `index`.
bool IsMasterOf(const std::string& pid, const std::string& fd, long index) {
  std::ifstream info("/proc/" + pid + "/fdinfo/" + fd);
  std::string key;
  long value = -1;
  while (info >> key) {
    if (key == "tty-index:" && info >> value) return value == index;
  }
  return false;
}

std::string ProcessName(const std::string& pid) {
  std::ifstream comm("/proc/" + pid + "/comm");
  std::string name;
  std::getline(comm, name);
  return name.empty() ? "another program" : name;
}

}  // namespace

std::string DeviceHolder(const std::string& device) {
  struct stat target {};
  if (::stat(device.c_str(), &target) != 0) return {};
  const long ptyIndex = PtyIndex(target);
  const std::string self = std::to_string(::getpid());
  std::string holder;
  ForEachNumbered("/proc", [&](const std::string& pid) {
    if (pid == self) return false;
    const std::string fds = "/proc/" + pid + "/fd/";
    bool holds = false;
    bool master = false;
    ForEachNumbered(fds, [&](const std::string& fd) {
      struct stat st {};
      if (::stat((fds + fd).c_str(), &st) != 0) return false;
      if (SameFile(st, target)) holds = true;
      if (ptyIndex >= 0 && S_ISCHR(st.st_mode) && ::major(st.st_rdev) == 5 &&
          ::minor(st.st_rdev) == 2 && IsMasterOf(pid, fd, ptyIndex)) {
        master = true;
      }
      return false;
    });
    if (holds && !master) {
      holder = ProcessName(pid) + " (pid " + pid + ")";
      return true;
    }
    return false;
  });
  return holder;
}

std::string PermissionDeniedText(const std::string& device) {
  std::string text = std::strerror(EACCES);
  struct stat st {};
  if (::stat(device.c_str(), &st) != 0 || st.st_gid == 0) return text;
  // Already a member: joining again would not help.
  if (st.st_gid == ::getegid()) return text;
  const int n = ::getgroups(0, nullptr);
  if (n > 0) {
    std::vector<gid_t> groups(static_cast<std::size_t>(n));
    const int got = ::getgroups(n, groups.data());
    for (int i = 0; i < got; ++i) {
      if (groups[static_cast<std::size_t>(i)] == st.st_gid) return text;
    }
  }
  std::vector<char> buf(16384);
  group entry{};
  group* found = nullptr;
  if (::getgrgid_r(st.st_gid, &entry, buf.data(), buf.size(), &found) != 0 || found == nullptr ||
      found->gr_name == nullptr) {
    return text;
  }
  return text + " (add your user to the group \"" + found->gr_name + "\" and log in again)";
}

PosixSerialPort::PosixSerialPort() : PosixSerialPort(Options{}) {}
PosixSerialPort::PosixSerialPort(Options options) : options_(options) {}
PosixSerialPort::~PosixSerialPort() {
  Close();
}

bool PosixSerialPort::Fail(const std::string& what) {
  error_ = what + ": " + std::strerror(errno);
  return false;
}

bool PosixSerialPort::Refuse(const std::string& device, const std::string& why) {
  refusal_ = why;
  error_ = device + ": " + why;
  return false;
}

bool PosixSerialPort::Lose() {
  gone_ = true;
  writeFailed_ = true;
  error_ = "the device went away";
  out_.clear();
  outPos_ = 0;
  return false;
}

bool PosixSerialPort::Open(const std::string& device) {
  Close();
  error_.clear();
  refusal_.clear();
  // Another program that has the device open (a modem manager probing a new adapter, a terminal
  // program) would take replies meant for us: refuse rather than share.
  if (const std::string holder = DeviceHolder(device); !holder.empty()) {
    return Refuse(device, "in use by " + holder);
  }
  const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0 && (errno == EACCES || errno == EPERM)) {
    return Refuse(device, PermissionDeniedText(device));
  }
  if (fd < 0) return Fail(device);
  if (!::isatty(fd)) {
    ::close(fd);
    error_ = device + ": not a serial device";
    return false;
  }
  // Exclusive use: TIOCEXCL keeps other openers out (root excepted); the lock also keeps out
  // another copy of this program running as root.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int e = errno;
    ::close(fd);
    errno = e;
    return Fail(device + " is in use");
  }
  ::ioctl(fd, TIOCEXCL);

  termios tio{};
  if (::tcgetattr(fd, &tio) != 0) {
    const int e = errno;
    ::ioctl(fd, TIOCNXCL);
    ::close(fd);
    errno = e;
    return Fail(device);
  }
  ::cfmakeraw(&tio);
  tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
  tio.c_cflag |= CS8 | CLOCAL | CREAD;
  tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | INPCK);
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  ::cfsetispeed(&tio, B38400);
  ::cfsetospeed(&tio, B38400);
  if (::tcsetattr(fd, TCSANOW, &tio) != 0) {
    const int e = errno;
    ::ioctl(fd, TIOCNXCL);
    ::close(fd);
    errno = e;
    return Fail(device);
  }
  // DTR and RTS on. A pseudo-terminal has no modem lines and refuses this: nothing to do then.
  int lines = TIOCM_DTR | TIOCM_RTS;
  ::ioctl(fd, TIOCMBIS, &lines);
  // Bytes left in the driver from before this session (an interrupted transfer) are not ours.
  ::tcflush(fd, TCIOFLUSH);

  fd_ = fd;
  baud_ = 38400;
  in_.clear();
  out_.clear();
  outPos_ = 0;
  writeFailed_ = false;
  gone_ = false;
  lineFreeAt_ = Clock::now();
  return true;
}

void PosixSerialPort::Close() {
  if (fd_ < 0) return;
  ::ioctl(fd_, TIOCNXCL);
  ::close(fd_);
  fd_ = -1;
  baud_ = 0;
  gone_ = false;
  in_.clear();
  out_.clear();
  outPos_ = 0;
}

bool PosixSerialPort::SetBaudRate(int baud) {
  if (fd_ < 0) return false;
  speed_t speed;
  if (!SpeedFor(baud, &speed)) {
    error_ = "unsupported baud rate " + std::to_string(baud);
    return false;
  }
  termios tio{};
  if (::tcgetattr(fd_, &tio) != 0) return Fail("tcgetattr");
  ::cfsetispeed(&tio, speed);
  ::cfsetospeed(&tio, speed);
  if (::tcsetattr(fd_, TCSANOW, &tio) != 0) return Fail("tcsetattr");
  baud_ = baud;
  return true;
}

bool PosixSerialPort::FlushOut() {
  while (outPos_ < out_.size()) {
    const ssize_t w = ::write(fd_, out_.data() + outPos_, out_.size() - outPos_);
    if (w > 0) {
      outPos_ += static_cast<std::size_t>(w);
    } else if (w < 0 && errno == EINTR) {
      continue;
    } else if (w < 0 && errno == EAGAIN) {
      return true;
    } else if (w < 0 && (errno == EIO || errno == ENXIO || errno == ENODEV)) {
      return Lose();
    } else {
      // A failed write drops its bytes: they must not go out later, after the reply wait gave up.
      writeFailed_ = true;
      out_.clear();
      outPos_ = 0;
      return Fail("write");
    }
  }
  out_.clear();
  outPos_ = 0;
  return true;
}

int PosixSerialPort::OutputQueued() const {
  int queued = 0;
  if (::ioctl(fd_, TIOCOUTQ, &queued) != 0) return 0;
  return queued;
}

bool PosixSerialPort::Service(int timeoutMs, bool wantInput) {
  if (gone_) return false;
  pollfd p{fd_, 0, 0};
  const std::size_t room = kInputCap - in_.size();
  if (wantInput && room > 0) p.events |= POLLIN;
  if (outPos_ < out_.size()) p.events |= POLLOUT;
  const int r = ::poll(&p, 1, timeoutMs);
  if (r < 0) return errno == EINTR ? true : Fail("poll");
  if (r == 0) return true;
  if (p.revents & POLLNVAL) return Lose();
  const bool hangup = (p.revents & (POLLHUP | POLLERR)) != 0;
  if ((p.revents & POLLIN) || hangup) {
    // Bytes that arrived before a hang-up are still taken; a read of nothing after the poll
    // said there was something, or an I/O error, is the device going away.
    if (room == 0) return hangup ? Lose() : true;
    uint8_t chunk[4096];
    const ssize_t n = ::read(fd_, chunk, std::min(sizeof chunk, room));
    if (n > 0) {
      in_.insert(in_.end(), chunk, chunk + n);
    } else if (n == 0) {
      return Lose();
    } else if (errno == EAGAIN || errno == EINTR) {
      if (hangup) return Lose();
    } else {
      return Lose();
    }
  }
  if (p.revents & POLLOUT) {
    if (!FlushOut()) return false;
  }
  return true;
}

bool PosixSerialPort::StartWrite(const uint8_t* data, std::size_t n) {
  if (fd_ < 0 || gone_) return false;
  writeFailed_ = false;
  out_.insert(out_.end(), data, data + n);
  const auto now = Clock::now();
  if (lineFreeAt_ < now) lineFreeAt_ = now;
  lineFreeAt_ += microseconds(static_cast<int64_t>(n) * 10 * 1000000 / std::max(baud_, 1));
  return FlushOut();
}

WriteState PosixSerialPort::PollWrite(int timeoutMs) {
  if (fd_ < 0 || gone_) return WriteState::Failed;
  const auto deadline = Clock::now() + milliseconds(timeoutMs);
  for (;;) {
    if (writeFailed_ || !FlushOut()) return WriteState::Failed;
    int wait = MsUntil(deadline);
    if (out_.empty()) {
      const int queued = OutputQueued();
      const bool lineDone = !options_.lineTiming || Clock::now() >= lineFreeAt_;
      if (queued == 0 && lineDone) return WriteState::Done;
      const int drain = queued > 0 ? std::max(1, queued * 10000 / std::max(baud_, 1))
                                   : std::max(1, MsUntil(lineFreeAt_));
      wait = std::min(wait, drain);
    }
    if (Clock::now() >= deadline) return WriteState::Pending;
    if (!Service(wait, true)) return WriteState::Failed;
  }
}

int PosixSerialPort::Read(uint8_t* buf, std::size_t max, int timeoutMs) {
  if (fd_ < 0) {
    Sleep(timeoutMs);
    return -1;
  }
  if (gone_) return -1;
  const auto deadline = Clock::now() + milliseconds(timeoutMs);
  for (bool first = true;; first = false) {
    if (!in_.empty()) {
      const std::size_t n = std::min(max, in_.size());
      std::copy_n(in_.begin(), n, buf);
      in_.erase(in_.begin(), in_.begin() + static_cast<std::ptrdiff_t>(n));
      return static_cast<int>(n);
    }
    if (!first && Clock::now() >= deadline) return 0;
    if (!Service(MsUntil(deadline), true)) {
      if (gone_ && !in_.empty()) continue;  // hand out what came before the hang-up first
      if (gone_) return -1;
      // Another error reports at once; sleep out the time-out rather than spin.
      Sleep(MsUntil(deadline));
      return -1;
    }
  }
}

void PosixSerialPort::Wait(int timeoutMs) {
  const auto deadline = Clock::now() + milliseconds(timeoutMs);
  if (fd_ < 0) {
    Sleep(timeoutMs);
    return;
  }
  while (Clock::now() < deadline) {
    if (!Service(std::max(1, MsUntil(deadline)), true)) {
      Sleep(MsUntil(deadline));
      return;
    }
  }
}

void PosixSerialPort::PurgeInput() {
  if (fd_ >= 0) ::tcflush(fd_, TCIFLUSH);
  in_.clear();
}

void PosixSerialPort::PurgeOutput() {
  if (fd_ >= 0) ::tcflush(fd_, TCOFLUSH);
  out_.clear();
  outPos_ = 0;
  lineFreeAt_ = Clock::now();
}

void PosixSerialPort::ClearError() {
  // Nothing latches on a POSIX terminal; a failed read leaves no state to reset.
  error_.clear();
}

}  // namespace kvr::platform
