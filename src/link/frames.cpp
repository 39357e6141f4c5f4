/*
 * Builds and checks the two wire framings. High-speed frames end with a CRC-16 stored high byte
 * first, and low-speed frames end with an additive check byte over everything after the leading
 * start byte. MakeFrame and MakeDatabaseMessage fill caller buffers that must hold the whole
 * frame.
 */
#include "link/frames.h"

#include <cstring>

#include "link/protocol.h"

namespace kvr::link {

uint16_t Crc16(const uint8_t* data, std::size_t n, uint16_t seed) {
  uint16_t crc = seed;
  for (std::size_t i = 0; i < n; ++i) {
    crc ^= data[i];
    for (int bit = 0; bit < 8; ++bit) {
      const bool out = crc & 1;
      crc >>= 1;
      // In this reflected form, the low bit shifted out decides the XOR, so bits are taken least
      // significant first.
      if (out) crc ^= 0xA001;
    }
  }
  return crc;
}

int CalcTXCRC(uint8_t* buf, int n) {
  const uint16_t crc = Crc16(buf, static_cast<std::size_t>(n));
  buf[n] = static_cast<uint8_t>(crc >> 8);
  buf[n + 1] = static_cast<uint8_t>(crc & 0xFF);
  return n + 2;
}

bool CheckRXCRC(const uint8_t* buf, int n) {
  // With fewer than three bytes, there is no data for the CRC to cover.
  if (n < 3) return false;
  const uint16_t crc = Crc16(buf, static_cast<std::size_t>(n - 2));
  return buf[n - 2] == static_cast<uint8_t>(crc >> 8) &&
         buf[n - 1] == static_cast<uint8_t>(crc & 0xFF);
}

uint8_t CheckByte(const uint8_t* afterStx, std::size_t n) {
  unsigned sum = 0;
  for (std::size_t i = 0; i < n; ++i) sum += afterStx[i];
  // Only the low byte of the sum counts: bytes 0x80 and 0x90 sum to 0x110, giving 0x10 before the
  // XOR.
  return static_cast<uint8_t>((sum & 0xFF) ^ kCheckXor);
}

bool CheckLowFrame(const uint8_t* buf, std::size_t n) {
  if (n < 3) return false;
  return buf[n - 1] == CheckByte(buf + 1, n - 2);
}

int MakeFrame(uint8_t* buf, bool highSpeed, uint8_t code, uint16_t number, const uint8_t* payload,
              uint8_t direction) {
  buf[0] = kStx;
  buf[1] = direction;
  buf[2] = code;
  if (!highSpeed) {
    buf[3] = CheckByte(buf + 1, 2);
    return static_cast<int>(kLowCommandLength);
  }
  buf[3] = static_cast<uint8_t>(number >> 8);
  buf[4] = static_cast<uint8_t>(number & 0xFF);
  if (payload == nullptr) return CalcTXCRC(buf, 5);
  // The payload length is fixed, so a high-speed data frame is always 5 + 4096 + 2 = 4103 bytes.
  std::memcpy(buf + 5, payload, kPacketLength);
  return CalcTXCRC(buf, static_cast<int>(5 + kPacketLength));
}

int MakeDatabaseMessage(uint8_t* buf, const uint8_t* image, uint8_t direction) {
  buf[0] = kStx;
  buf[1] = direction;
  std::memcpy(buf + 2, image, kImageSize);
  buf[kImageSize + 2] = CheckByte(buf + 1, kImageSize + 1);
  return static_cast<int>(kLowDatabaseLength);
}

void SwapPointWords(uint8_t* image) {
  for (std::size_t p = 0; p < kPointCount; ++p) {
    uint8_t* point = image + kPointsOffset + p * kPointSize;
    for (std::size_t offset : kPointWordOffsets) {
      const uint8_t low = point[offset];
      point[offset] = point[offset + 1];
      point[offset + 1] = low;
    }
  }
}

}  // namespace kvr::link
