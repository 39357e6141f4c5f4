// Frame builders and checkers: pure functions over bytes, no I/O.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kvr::link {

// CRC-16/MODBUS (reflected polynomial 0xA001, no final XOR). Pass the result of one call as the
// seed of the next to run over pieces; a whole frame starts from 0xFFFF.
uint16_t Crc16(const uint8_t* data, std::size_t n, uint16_t seed = 0xFFFF);

// Computes the CRC over buf[0..n-1], stores it high byte first at buf[n], buf[n+1]; returns n + 2.
int CalcTXCRC(uint8_t* buf, int n);

// True when buf[n-2], buf[n-1] hold the CRC of buf[0..n-3], high byte first (n >= 3).
bool CheckRXCRC(const uint8_t* buf, int n);

// Low-speed check byte over the bytes after the leading 0x02: sum mod 256, XOR 0x58.
uint8_t CheckByte(const uint8_t* afterStx, std::size_t n);

// True when a low-speed frame of n bytes (n >= 3) ends with the check byte of its bytes 1..n-2.
bool CheckLowFrame(const uint8_t* buf, std::size_t n);

// Builds a frame into buf and returns its length.
//   low speed:  02 00 code check                                  (4 bytes)
//   high speed: 02 00 code number-hi number-lo [payload] crc-hi crc-lo (7, or 4103 with payload)
// payload (4096 bytes) is used only at high speed and only when not null.
int MakeFrame(uint8_t* buf, bool highSpeed, uint8_t code, uint16_t number,
              const uint8_t* payload = nullptr, uint8_t direction = 0x00);

// Builds a low-speed database message: 02 direction image(10960) check; returns 10963.
int MakeDatabaseMessage(uint8_t* buf, const uint8_t* image, uint8_t direction = 0x00);

// Exchanges the two bytes of the ten 16-bit fields of every point record of a 10960-byte image.
// Turns the in-memory byte order into the wire order and back.
void SwapPointWords(uint8_t* image);

}  // namespace kvr::link
