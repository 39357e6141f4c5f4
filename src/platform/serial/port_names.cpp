/*
 * Maps entries of the COM 1..8 port list to device paths, preferring a KVR_COMn environment
 * variable over /dev/ttySn-1. DescribeDevice checks that the path exists, then looks for an entry
 * under /dev/serial/by-id whose target is the same device, and turns its name into an adapter
 * description. ResolvePortName turns typed COM names into the same paths and passes anything else
 * through unchanged.
 */
#include "platform/serial/port_names.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace kvr::platform {

namespace fs = std::filesystem;

std::string ComPortLabel(int index) {
  return "COM " + std::to_string(index + 1);
}

std::string ComDevicePath(int index) {
  // An index outside 0..7 yields an empty path, which DescribeDevice marks as not existing and
  // PortInfoText shows as "(no device)".
  if (index < 0 || index >= kComPortCount) return {};
  const std::string var = "KVR_COM" + std::to_string(index + 1);
  // A variable set to the empty string counts as unset.
  if (const char* value = std::getenv(var.c_str()); value != nullptr && *value != '\0') {
    return value;
  }
  return "/dev/ttyS" + std::to_string(index);
}

namespace {

// "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0" -> "FTDI FT232R USB UART A50285BI"
std::string AdapterFromById(std::string name) {
  if (name.rfind("usb-", 0) == 0) name.erase(0, 4);
  if (auto pos = name.rfind("-if"); pos != std::string::npos) name.erase(pos);
  for (char& c : name) {
    if (c == '_') c = ' ';
  }
  return name;
}

std::string FindAdapter(const fs::path& device) {
  std::error_code ec;
  // Both sides are made canonical so that a by-id symlink matches the device it points to; entries
  // that fail to resolve are skipped.
  const fs::path target = fs::canonical(device, ec);
  if (ec) return {};
  const fs::path byId = "/dev/serial/by-id";
  if (!fs::is_directory(byId, ec)) return {};
  for (const auto& entry : fs::directory_iterator(byId, ec)) {
    std::error_code ec2;
    if (fs::canonical(entry.path(), ec2) == target && !ec2) {
      return AdapterFromById(entry.path().filename().string());
    }
  }
  return {};
}

}  // namespace

PortInfo DescribeDevice(const std::string& device) {
  PortInfo info;
  info.device = device;
  std::error_code ec;
  info.exists = !device.empty() && fs::exists(device, ec);
  if (info.exists) info.adapter = FindAdapter(device);
  return info;
}

PortInfo DescribeComPort(int index) {
  return DescribeDevice(ComDevicePath(index));
}

std::string PortInfoText(const PortInfo& info) {
  if (info.device.empty()) return "(no device)";
  if (!info.exists) return info.device + " (not present)";
  if (info.adapter.empty()) return info.device;
  return info.device + " - " + info.adapter;
}

std::string ResolvePortName(const std::string& name) {
  std::string upper;
  for (char c : name) {
    if (c != ' ') upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  if (upper.size() > 3 && upper.compare(0, 3, "COM") == 0) {
    const std::string digits = upper.substr(3);
    // At most two digits keeps stoi from overflowing. "com 3" becomes "COM3" and maps to
    // ComDevicePath(2), while "COM9" or "COM0" gives an index outside 0..7 and so an empty path.
    bool allDigits = !digits.empty() && digits.size() <= 2;
    for (char c : digits) allDigits = allDigits && std::isdigit(static_cast<unsigned char>(c));
    if (allDigits) return ComDevicePath(std::stoi(digits) - 1);
  }
  return name;
}

}  // namespace kvr::platform
