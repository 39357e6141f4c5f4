// The port list "COM 1" .. "COM 8" and the devices its entries stand for.
//
// COM n is the device named by the environment variable KVR_COMn when it is set
// (for example KVR_COM1=/dev/ttyUSB0), otherwise /dev/ttyS<n-1>.
#pragma once

#include <string>

namespace kvr::platform {

inline constexpr int kComPortCount = 8;

// "COM 1" .. "COM 8" for index 0..7.
std::string ComPortLabel(int index);

// The device path of COM index+1; empty for an index outside 0..7.
std::string ComDevicePath(int index);

struct PortInfo {
  std::string device;   // path the entry maps to
  bool exists = false;  // the path names an existing file
  std::string adapter;  // the adapter's description where the system gives one, else empty
};

PortInfo DescribeComPort(int index);
PortInfo DescribeDevice(const std::string& device);

// One line for the port list's label: "/dev/ttyUSB0 - FT232R USB UART" or "/dev/ttyS4 (not
// present)".
std::string PortInfoText(const PortInfo& info);

// A port as typed by a user: "COM1".."COM8" (or "COM 1", any case) maps as above; anything else
// is taken as a device path. Empty when a COM number is out of range.
std::string ResolvePortName(const std::string& name);

}  // namespace kvr::platform
