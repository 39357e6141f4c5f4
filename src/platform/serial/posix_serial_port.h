// SerialPort on a POSIX terminal device (termios and poll()).
#pragma once

#include <chrono>
#include <deque>
#include <string>
#include <vector>

#include "platform/serial/serial_port.h"

namespace kvr::platform {

// Another process holding `device` open, as "NAME (pid N)", found through /proc; empty when there
// is none (or none this user may see). The other end of a pseudo-terminal (a process that also
// holds its master side, as kvr-unit-sim does) does not count, nor does this process.
std::string DeviceHolder(const std::string& device);

// "Permission denied", followed by the cure when the device belongs to a group this process is
// not in: "Permission denied (add your user to the group "dialout" and log in again)".
std::string PermissionDeniedText(const std::string& device);

class PosixSerialPort final : public SerialPort {
 public:
  struct Options {
    // A write is complete only once its bytes had time to leave the line at the set baud rate.
    // A pseudo-terminal takes any amount at once; this keeps progress and timing true to a real
    // line there. Off only for tests that don't care about timing.
    bool lineTiming = true;
  };

  PosixSerialPort();
  explicit PosixSerialPort(Options options);
  ~PosixSerialPort() override;
  PosixSerialPort(const PosixSerialPort&) = delete;
  PosixSerialPort& operator=(const PosixSerialPort&) = delete;

  bool Open(const std::string& device) override;
  void Close() override;
  bool IsOpen() const override { return fd_ >= 0; }
  bool SetBaudRate(int baud) override;
  int BaudRate() const override { return baud_; }
  bool StartWrite(const uint8_t* data, std::size_t n) override;
  WriteState PollWrite(int timeoutMs) override;
  int Read(uint8_t* buf, std::size_t max, int timeoutMs) override;
  void Wait(int timeoutMs) override;
  void PurgeInput() override;
  void PurgeOutput() override;
  void ClearError() override;
  bool Gone() const override { return gone_; }
  std::string ErrorText() const override { return error_; }
  std::string OpenRefusal() const override { return refusal_; }

 private:
  using TimePoint = std::chrono::steady_clock::time_point;

  // One poll() of at most timeoutMs: moves received bytes into in_, queued bytes to the device.
  // False on a device error.
  bool Service(int timeoutMs, bool wantInput);
  bool FlushOut();
  int OutputQueued() const;
  bool Fail(const std::string& what);
  // Open refused for a reason the user can act on: ErrorText() is "<device>: <why>".
  bool Refuse(const std::string& device, const std::string& why);
  // The device hung up or failed: drop the bytes queued for it; every call fails from now on
  // (bytes received before stay readable).
  bool Lose();

  Options options_;
  int fd_ = -1;
  int baud_ = 0;
  std::string error_;
  std::string refusal_;
  std::deque<uint8_t> in_;
  std::vector<uint8_t> out_;
  std::size_t outPos_ = 0;
  TimePoint lineFreeAt_{};
  bool writeFailed_ = false;
  bool gone_ = false;
};

}  // namespace kvr::platform
