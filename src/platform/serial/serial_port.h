// The serial port as the programming link sees it: one device, 8N1 with no flow control,
// DTR and RTS held on, 38400 or 4800 baud, reads and writes bounded by time-outs.
//
// Every call that waits sleeps (no spinning) for at most the time-out it is given, so a caller
// can hand control to its user interface between slices.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kvr::platform {

enum class WriteState { Pending, Done, Failed };

class SerialPort {
 public:
  virtual ~SerialPort() = default;

  // Opens the device exclusively at 38400 baud, 8N1, no flow control, DTR and RTS on.
  // False when it cannot be opened or configured; ErrorText() then says why.
  virtual bool Open(const std::string& device) = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  virtual bool SetBaudRate(int baud) = 0;
  virtual int BaudRate() const = 0;

  // Queues bytes for sending (behind any unfinished write). False if the port refuses them.
  virtual bool StartWrite(const uint8_t* data, std::size_t n) = 0;
  // Waits up to timeoutMs for every queued byte to have left the line.
  virtual WriteState PollWrite(int timeoutMs) = 0;

  // Returns up to `max` received bytes, waiting up to timeoutMs for the first one:
  // the count, 0 when nothing arrived in time, -1 on a port error. Once the device is gone a
  // read fails at once: the caller stops instead of reading again.
  virtual int Read(uint8_t* buf, std::size_t max, int timeoutMs) = 0;

  // Sleeps timeoutMs while the port keeps receiving into its buffer and sending queued bytes.
  virtual void Wait(int timeoutMs) = 0;

  virtual void PurgeInput() = 0;   // drops received bytes not yet read
  virtual void PurgeOutput() = 0;  // drops bytes not yet sent
  virtual void ClearError() = 0;   // clears the port's error state after a failed read

  // True once the device hung up or failed (unplugged, the other end closed): nothing more
  // can pass until it is closed and opened again. ErrorText() then says so.
  virtual bool Gone() const = 0;

  virtual std::string ErrorText() const = 0;
  // Why the last Open failed when the user can do something about it, without the device's
  // name: "Permission denied (add your user to the group "dialout" and log in again)" or
  // "in use by ModemManager (pid 812)". Empty for any other failure.
  virtual std::string OpenRefusal() const { return {}; }
};

}  // namespace kvr::platform
