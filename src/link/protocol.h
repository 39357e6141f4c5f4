// Wire constants of the programming link, the programmer's side (the simulated unit keeps its own).
//
// The PC is the master: it sends one message and waits for one reply.
//
// High speed (38400 baud), every frame:
//   0x02, direction (0x00 from the PC, 0x01 from the unit), code, number (2 bytes, high first),
//   [4096 payload bytes for code 0x20], CRC-16/MODBUS over everything before it, high byte first.
//   The number is the packet number for 0x20 and 0x21, 10000 otherwise.
//
// Low speed (4800 baud):
//   command/reply  0x02, direction, code, check byte                      (4 bytes)
//   database       0x02, direction, 10960 image bytes, check byte         (10963 bytes)
//   check byte = (sum of the bytes after the 0x02) mod 256, XOR 0x58.
#pragma once

#include <cstddef>
#include <cstdint>

#include "database/records.h"

namespace kvr::link {

inline constexpr uint8_t kStx = 0x02;
inline constexpr uint8_t kFromPc = 0x00;
inline constexpr uint8_t kFromUnit = 0x01;

// Command and reply codes.
inline constexpr uint8_t kLinkCheck = 0x88;
inline constexpr uint8_t kAcknowledge = 0x90;  // from the unit; from the PC at low speed: send data
inline constexpr uint8_t kSendData = 0x90;
inline constexpr uint8_t kRecording = 0x91;
inline constexpr uint8_t kRecordVoices = 0x86;
inline constexpr uint8_t kClearVoices = 0x81;
inline constexpr uint8_t kDatabaseFollows = 0x00;
inline constexpr uint8_t kVoiceFollows = 0x01;
inline constexpr uint8_t kDataPacket = 0x20;
inline constexpr uint8_t kRequestPacket = 0x21;
inline constexpr uint8_t kReadDatabase = 0x40;
inline constexpr uint8_t kReadVoices = 0x41;
inline constexpr uint8_t kSignOff = 0x83;
// Selector for the low-speed database message in the reply collector (never on the wire).
inline constexpr uint8_t kDatabaseMessage = 0x22;

inline constexpr uint16_t kDefaultNumber = 10000;

inline constexpr int kHighBaud = 38400;
inline constexpr int kLowBaud = 4800;

inline constexpr std::size_t kImageSize = dbasesize;  // the database image
inline constexpr std::size_t kPacketLength = 4096;
inline constexpr int kDatabasePackets = 3;
inline constexpr std::size_t kShortFrameLength = 7;                   // high speed, no payload
inline constexpr std::size_t kPacketFrameLength = kPacketLength + 7;  // 4103
inline constexpr std::size_t kLowCommandLength = 4;
inline constexpr std::size_t kLowDatabaseLength = kImageSize + 3;  // 10963
inline constexpr uint8_t kCheckXor = 0x58;

// Buffer sizes of the link engine.
inline constexpr std::size_t kTxBufferSize = 10970;
inline constexpr std::size_t kRxBufferSize = 10970;
inline constexpr std::size_t kDataBufferSize = 40970;

// The 16-bit point fields that travel big-endian (offsets inside each point record) are the
// record's own W16 fields, and the point records sit where the image puts them.
constexpr auto kPointWordOffsets = kAlarmW16Offsets;
static_assert(kPointWordOffsets.size() == 10);
inline constexpr std::size_t kPointsOffset = kAlarmImageOffset;
inline constexpr std::size_t kPointSize = kAlarmSize;
inline constexpr std::size_t kPointCount = kAlarmCount;

// Bits per byte on the line (start, 8 data, stop): the time a byte takes is 10 / baud seconds.
inline constexpr int kBitsPerByte = 10;

}  // namespace kvr::link
