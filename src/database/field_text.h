// Every field's text, in one place: the list items and texts of the settings (baud rate, rings,
// retries, character format, shift times, PLC type, point type, directory letter) and the PLC
// address as the point editor, the points list and the summary show it. The editors, the
// windows and `kvr` all take their texts from here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "database/records.h"

namespace kvr {

// Baud rate lists: "300" .. "9600"; the stored value is the index.
inline constexpr int kBaudCount = 6;
extern const char* const kBaudItems[kBaudCount];
// The rate for a stored index; "" for an index with no rate.
std::string BaudText(uint8_t index);

// Rings before answer: list items "1".."8", "Never" (stored 0). -1 when the value has no item.
inline constexpr int kRingsCount = 9;
extern const char* const kRingItems[kRingsCount];
int RingsIndex(uint8_t rings);
uint8_t RingsForIndex(int index);

// Poll retries: list items "0", "1", "2", "3", "5", "9". -1 when the count has no item.
inline constexpr int kRetriesCount = 6;
extern const char* const kRetriesItems[kRetriesCount];
int RetriesIndex(uint8_t retries);
uint8_t RetriesForIndex(int index);

// The PLC port's character format byte: bits 0-1 data bits - 5, bit 2 odd parity, bit 4 no
// parity, bits 5-7 all set for two stop bits.
enum class Parity { None, Odd, Even };
struct Framing {
  bool twoStopBits = false;
  Parity parity = Parity::Even;
  int bitsIndex = 0;  // data bits - 5
};
inline constexpr int kDataBitsCount = 4;
extern const char* const kDataBitsItems[kDataBitsCount];  // "5" .. "8"
Framing ShowFraming(uint8_t framing);
// The stored byte for `f`; bits that the format does not use keep their value from `old`.
uint8_t StoreFraming(uint8_t old, const Framing& f);
// "8 data bits, even parity, 1 stop bit"
std::string FramingText(uint8_t framing);
// The summary's order: "1 stop bit, even parity, 8 data bits"
std::string SummaryFramingText(uint8_t framing);

// Packed BCD: the value read as decimal (high nibble x 10 + low nibble), and the reverse.
int BcdToDecimal(uint8_t bcd);
uint8_t DecimalToBcd(int value);
// A shift start "HH:MM"; "invalid (hour 0x.., minute 0x..)" for bytes that are no time.
std::string BcdTimeText(uint8_t hour, uint8_t minute);

// Shift start lists: hours "0".."23" by index, minutes "00", "15", "30", "45". -1 when the
// stored byte has no item.
inline constexpr int kMinuteCount = 4;
extern const char* const kMinuteItems[kMinuteCount];
int ShiftHourIndex(uint8_t hourBcd);
int ShiftMinuteIndex(uint8_t minuteBcd);
uint8_t ShiftMinuteForIndex(int index);

// PLC types: "Modicon Master" (0), "Modicon Slave" (1), "AB SLC-500 Master" (2),
// "AB PLC-5 Master" (4); "" for any other value.
std::string PlcTypeName(int plcType);
bool IsKnownPlcType(int plcType);
// The two families: Modicon (master or slave) and AB (SLC-500 or PLC-5 master).
inline bool IsModiconPlcType(int plcType) {
  return plcType == kModiconMaster || plcType == kModiconSlave;
}
inline bool IsAbPlcType(int plcType) {
  return plcType == kSlc500Master || plcType == kPlc5Master;
}

// The slave PLC types: the Modicon Slave, and the unused value 3, which the point defaults treat as
// a slave.
inline bool IsSlavePlcType(int plcType) {
  return plcType == kModiconSlave || plcType == 3;
}

// Point types: "Digital" (0), "Analog" (1), "Totalizer" (2), "Comm Watch" (4), "Unused" (10);
// "" for any other value.
std::string PointTypeName(int type);
// The same names in capitals, as the point editor's type list and the type column of the points
// list and the sheet show them: items "DIGITAL", "ANALOG", "TOTALIZER", "COMM WATCH" (item 3 is
// type 4); a type with no item shows "UNUSED", and points 1 and 2 "INTERNAL".
inline constexpr int kPointTypeItems = 4;
extern const char* const kPointTypeNames[kPointTypeItems];
inline constexpr const char* kUnusedTypeName = "UNUSED";
inline constexpr const char* kInternalTypeName = "INTERNAL";

// The unit counts radio warm-up, poll interval and poll timeout in ticks of 25 ms.
inline constexpr int kTickMs = 25;
// The milliseconds of a stored tick count.
constexpr int MsFromTicks25(uint8_t ticks) {
  return ticks * kTickMs;
}
// The stored tick count for `ms` milliseconds: whole ticks, rounded down, kept to the byte's
// low 8 bits.
constexpr uint8_t Ticks25ms(uint32_t ms) {
  return static_cast<uint8_t>((ms / kTickMs) & 0xFFu);
}

// "A".."F" for directory index 0..5; "" for any other value.
std::string DirectoryLetter(int index);

// The PLC address of point `index` (0..109) under `plcType`, in the one form every view shows:
// the form the editor's parser reads back. None of them pads to a column width or cuts: each
// caller fits the text to its own column.
//
// The point editor's register field. Modicon: the register number written with five digits
// (00017, 30001; a slave's coils 0xxxx and registers 4xxxx); SLC-500: decimal throughout (B3:2/15,
// N10:7, I:1/3, B3/40); PLC-5: octal I/O with the sub-element (I:12.0/17, O:3/7), decimal B and N
// (B3:12/5). The internal points 1 and 2 have no address: "".
std::string PlcAddressForEditor(const Alarm& point, std::size_t index, int plcType);
// The points list and `kvr show`: the editor's form, and "00001" and "00002" for a Modicon
// Slave's points 1 and 2.
std::string PlcAddressForList(const Alarm& point, std::size_t index, int plcType);
// The summary: the same as the points list.
std::string PlcAddressForSummary(const Alarm& point, std::size_t index, int plcType);

}  // namespace kvr
