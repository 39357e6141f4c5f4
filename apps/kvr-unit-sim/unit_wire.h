// The unit's own view of the programming link, written from the protocol's tables and nothing
// else: the simulator shares no code or constant with the programmer's link library, so a wrong
// CRC, code or offset on either side fails a round trip instead of being mirrored.
//
// High speed (38400 baud): 02, sender (00 PC, 01 unit), code, number hi, number lo,
//   [4096 data bytes for code 20], CRC-16 hi, CRC-16 lo. The CRC is CRC-16/MODBUS (reflected
//   polynomial A001, preset FFFF) over every byte before it, sent high byte first.
// Low speed (4800 baud): 02, sender, code, check  or  02, sender, 10960 image bytes, check;
//   check = (sum of the bytes between the 02 and the check) mod 256, XOR 58.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace kvr::sim::wire {

inline constexpr uint8_t kStart = 0x02;
inline constexpr uint8_t kPc = 0x00;
inline constexpr uint8_t kUnit = 0x01;

// Codes the unit understands or answers with.
inline constexpr uint8_t kCodeDatabaseFollows = 0x00;
inline constexpr uint8_t kCodeVoiceFollows = 0x01;
inline constexpr uint8_t kCodePacket = 0x20;
inline constexpr uint8_t kCodeRequest = 0x21;
inline constexpr uint8_t kCodeReadDatabase = 0x40;
inline constexpr uint8_t kCodeReadVoices = 0x41;
inline constexpr uint8_t kCodeClearVoices = 0x81;
inline constexpr uint8_t kCodeSignOff = 0x83;
inline constexpr uint8_t kCodeRecordVoices = 0x86;
inline constexpr uint8_t kCodeLinkCheck = 0x88;
inline constexpr uint8_t kCodeAck = 0x90;  // the unit's yes; the PC's "send data" at 4800
inline constexpr uint8_t kCodeRecording = 0x91;

inline constexpr int kBaudHigh = 38400;
inline constexpr int kBaudLow = 4800;
inline constexpr int kLineBitsPerByte = 10;  // start, eight data bits, stop

// The database image: six directories of 256, eight groups of 64, 110 points of 80, the general
// record of 112 bytes.
inline constexpr std::size_t kImageBytes = 6 * 256 + 8 * 64 + 110 * 80 + 112;  // 10960
inline constexpr std::size_t kPointsAt = 6 * 256 + 8 * 64;                     // 2048
inline constexpr std::size_t kPointBytes = 80;
inline constexpr std::size_t kPoints = 110;
// The 16-bit point fields, big-endian on the wire (little-endian in the PC's memory and, where
// the PC keeps them so, in its files): LowSetBinary, HighSetBinary, DecimalMax, BinaryMin,
// LowResetBinary, HighResetBinary, DecimalMin, BinaryMax, LowSetpoint, HighSetpoint.
inline constexpr std::array<std::size_t, 10> kPointWords = {26, 28, 46, 48, 50, 55, 57, 62, 64, 66};

inline constexpr std::size_t kDataBytes = 4096;     // one high-speed packet
inline constexpr int kImagePackets = 3;             // 4096 + 4096 + 2768 image bytes, then filler
inline constexpr std::size_t kVoicePackets = 1000;  // the voice memory holds this many packets
inline constexpr std::size_t kShortFrame = 7;
inline constexpr std::size_t kPacketFrame = 5 + kDataBytes + 2;  // 4103
inline constexpr std::size_t kLowFrame = 4;
inline constexpr std::size_t kLowImageFrame = 2 + kImageBytes + 1;  // 10963

// CRC-16/MODBUS by a table built at compile time (the programmer computes it bit by bit).
namespace detail {
constexpr std::array<uint16_t, 256> CrcTable() {
  std::array<uint16_t, 256> t{};
  for (unsigned i = 0; i < 256; ++i) {
    uint16_t r = static_cast<uint16_t>(i);
    for (int k = 0; k < 8; ++k) r = (r & 1) ? static_cast<uint16_t>((r >> 1) ^ 0xA001) : r >> 1;
    t[i] = r;
  }
  return t;
}
inline constexpr auto kCrcTable = CrcTable();
}  // namespace detail

constexpr uint16_t Crc(const uint8_t* p, std::size_t n) {
  uint16_t r = 0xFFFF;
  for (std::size_t i = 0; i < n; ++i)
    r = static_cast<uint16_t>((r >> 8) ^ detail::kCrcTable[(r ^ p[i]) & 0xFF]);
  return r;
}

constexpr uint8_t Check(const uint8_t* p, std::size_t n) {
  uint8_t sum = 0;
  for (std::size_t i = 0; i < n; ++i) sum = static_cast<uint8_t>(sum + p[i]);
  return static_cast<uint8_t>(sum ^ 0x58);
}

// A high-speed frame of n bytes (CRC included) whose CRC is right.
inline bool CrcGood(const uint8_t* frame, std::size_t n) {
  if (n < 3) return false;
  const uint16_t c = Crc(frame, n - 2);
  return frame[n - 2] == (c >> 8) && frame[n - 1] == (c & 0xFF);
}

// A low-speed frame of n bytes (check byte included) whose check byte is right.
inline bool CheckGood(const uint8_t* frame, std::size_t n) {
  return n >= 3 && frame[n - 1] == Check(frame + 1, n - 2);
}

// Memory order (the PC's) to wire order and back: the two orders differ only in these fields.
inline void FlipPointWords(uint8_t* image) {
  for (std::size_t p = 0; p < kPoints; ++p) {
    for (std::size_t at : kPointWords) {
      uint8_t* w = image + kPointsAt + p * kPointBytes + at;
      const uint8_t first = w[0];
      w[0] = w[1];
      w[1] = first;
    }
  }
}

}  // namespace kvr::sim::wire
