#include "platform/serial/posix_serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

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

}  // namespace

PosixSerialPort::PosixSerialPort() : PosixSerialPort(Options{}) {}
PosixSerialPort::PosixSerialPort(Options options) : options_(options) {}
PosixSerialPort::~PosixSerialPort() {
  Close();
}

bool PosixSerialPort::Fail(const std::string& what) {
  error_ = what + ": " + std::strerror(errno);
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
  const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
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
