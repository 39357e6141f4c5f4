// The four record types of the database image, kept as raw bytes with named accessors.
//
// Every record is a plain byte array (`raw`) and nothing else, so arrays of records are the
// image's bytes laid end to end. Fields are read and written byte by byte: W16 fields are
// little-endian in memory (host order on the PC side of the original design, explicit here so
// the code is right on any host), BE16/BE24 fields are most significant byte first. Several
// fields sit at odd offsets (55, 57, 69), which is why there are no packed structs here.
//
// Text fields are returned as pointers into `raw`. A tag is 16 characters with no terminator;
// a code field is up to 7 DTMF-coded digits and a NUL in 8 bytes (a damaged record may lack the
// NUL, so use the *Text() readers, which never read past the field).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

namespace kvr {

// Sizes of the image and its record sets.
constexpr std::size_t kDirectoryCount = 6;
constexpr std::size_t kGroupCount = 8;
constexpr std::size_t kAlarmCount = 110;
constexpr std::size_t kShiftCount = 4;

constexpr std::size_t kDirectorySize = 256;
constexpr std::size_t kGroupSize = 64;
constexpr std::size_t kAlarmSize = 80;
constexpr std::size_t kGeneralSize = 112;

// Where each record set starts in the image (and in a .dat file).
constexpr std::size_t kDirImageOffset = 0;
constexpr std::size_t kGroupImageOffset = kDirImageOffset + kDirectoryCount * kDirectorySize;
constexpr std::size_t kAlarmImageOffset = kGroupImageOffset + kGroupCount * kGroupSize;
constexpr std::size_t kGeneralImageOffset = kAlarmImageOffset + kAlarmCount * kAlarmSize;

constexpr std::size_t dbasesize = kGeneralImageOffset + kGeneralSize;
static_assert(dbasesize == 10960);

// Widths of the text fields.
constexpr std::size_t kTagLength = 16;          // blank-padded, no terminator
constexpr std::size_t kCodeLength = 8;          // up to 7 digits + NUL
constexpr std::size_t kTapPasswordLength = 12;  // up to 11 characters + NUL

// `General::PlcType` values.
enum PlcTypeValue : uint8_t {
  kModiconMaster = 0,
  kModiconSlave = 1,
  kSlc500Master = 2,
  kPlc5Master = 4,
};

// `Alarm::Type` values.
enum PointTypeValue : uint8_t {
  kPointDigital = 0,
  kPointAnalog = 1,
  kPointTotalizer = 2,
  kPointCommWatch = 4,
  kPointUnused = 10,
};

// `Alarm::AnalogFlags` bits: the implied decimals of the engineering values (bits 0-3; the
// totalizer's decimal place item) and raw values read as signed 16-bit numbers (bit 4).
inline constexpr uint8_t kAnalogDecimalsMask = 0x0F;
inline constexpr uint8_t kAnalogSignedFlag = 0x10;

// Byte access helpers shared by the records (and useful to anyone handling raw images).
namespace bytes {

inline uint16_t GetLe16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline void PutLe16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v & 0xFF);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline uint16_t GetBe16(const uint8_t* p) {
  return static_cast<uint16_t>((p[0] << 8) | p[1]);
}
inline void PutBe16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v >> 8);
  p[1] = static_cast<uint8_t>(v & 0xFF);
}
// A 24-bit two's complement value, most significant byte first, sign-extended.
inline int32_t GetBe24(const uint8_t* p) {
  int32_t v = (p[0] << 16) | (p[1] << 8) | p[2];
  return (v & 0x800000) ? v - 0x1000000 : v;
}
// Bits 16-23, 8-15 and 0-7 of the value.
inline void PutBe24(uint8_t* p, int32_t v) {
  uint32_t u = static_cast<uint32_t>(v);
  p[0] = static_cast<uint8_t>((u >> 16) & 0xFF);
  p[1] = static_cast<uint8_t>((u >> 8) & 0xFF);
  p[2] = static_cast<uint8_t>(u & 0xFF);
}
// Text of a fixed-width field up to its first NUL, never past `width`.
inline std::string FieldText(const uint8_t* p, std::size_t width) {
  const void* nul = std::memchr(p, 0, width);
  std::size_t n = nul ? static_cast<std::size_t>(static_cast<const uint8_t*>(nul) - p) : width;
  return std::string(reinterpret_cast<const char*>(p), n);
}
// Stores at most width-1 characters and a NUL; the rest of the field is zeroed.
inline void PutFieldText(uint8_t* p, std::size_t width, std::string_view text) {
  std::size_t n = text.size() < width ? text.size() : width - 1;
  std::memset(p, 0, width);
  std::memcpy(p, text.data(), n);
}
// Stores exactly kTagLength characters: the text cut or padded with blanks.
inline void PutTag(uint8_t* p, std::string_view text) {
  std::size_t n = text.size() < kTagLength ? text.size() : kTagLength;
  std::memset(p, ' ', kTagLength);
  std::memcpy(p, text.data(), n);
}

}  // namespace bytes

// Accessor generators for the records below (undefined again at the end of this header).
#define KVR_BYTE_FIELD(Name, offset)             \
  static constexpr std::size_t k##Name = offset; \
  uint8_t Name() const {                         \
    return raw[offset];                          \
  }                                              \
  void Set##Name(uint8_t v) {                    \
    raw[offset] = v;                             \
  }
#define KVR_W16_FIELD(Name, offset)              \
  static constexpr std::size_t k##Name = offset; \
  uint16_t Name() const {                        \
    return bytes::GetLe16(&raw[offset]);         \
  }                                              \
  void Set##Name(uint16_t v) {                   \
    bytes::PutLe16(&raw[offset], v);             \
  }
#define KVR_TAG_FIELD(Name, offset)                                              \
  static constexpr std::size_t k##Name = offset;                                 \
  char* Name() {                                                                 \
    return reinterpret_cast<char*>(&raw[offset]);                                \
  }                                                                              \
  const char* Name() const {                                                     \
    return reinterpret_cast<const char*>(&raw[offset]);                          \
  }                                                                              \
  std::string Name##Text() const {                                               \
    return std::string(reinterpret_cast<const char*>(&raw[offset]), kTagLength); \
  }                                                                              \
  void Set##Name(std::string_view text) {                                        \
    bytes::PutTag(&raw[offset], text);                                           \
  }
#define KVR_TEXT_FIELD(Name, offset, width)             \
  static constexpr std::size_t k##Name = offset;        \
  static constexpr std::size_t k##Name##Width = width;  \
  char* Name() {                                        \
    return reinterpret_cast<char*>(&raw[offset]);       \
  }                                                     \
  const char* Name() const {                            \
    return reinterpret_cast<const char*>(&raw[offset]); \
  }                                                     \
  std::string Name##Text() const {                      \
    return bytes::FieldText(&raw[offset], width);       \
  }                                                     \
  void Set##Name(std::string_view text) {               \
    bytes::PutFieldText(&raw[offset], width, text);     \
  }

// One call-out directory: packed command lines ending in '&', then a NUL (see encoding.h).
class Directory {
 public:
  static constexpr std::size_t kSize = kDirectorySize;
  std::array<uint8_t, kDirectorySize> raw;

  char* Text() { return reinterpret_cast<char*>(raw.data()); }
  const char* Text() const { return reinterpret_cast<const char*>(raw.data()); }
};

// One alarm group.
class Group {
 public:
  static constexpr std::size_t kSize = kGroupSize;
  std::array<uint8_t, kGroupSize> raw;

  KVR_TAG_FIELD(Tag, 0)
  KVR_TEXT_FIELD(AckCode, 16, kCodeLength)
  KVR_TEXT_FIELD(InterrogateCode, 24, kCodeLength)
  KVR_BYTE_FIELD(Enabled, 32)
  KVR_BYTE_FIELD(ShortCycles, 33)
  KVR_BYTE_FIELD(ShortTimer, 34)
  KVR_BYTE_FIELD(LongTimer, 35)
  // Directory (0..5 = A..F) used during shift i (0..3).
  static constexpr std::size_t kShiftDir = 36;
  uint8_t ShiftDir(std::size_t i) const { return raw[kShiftDir + i]; }
  void SetShiftDir(std::size_t i, uint8_t v) { raw[kShiftDir + i] = v; }
  KVR_BYTE_FIELD(AutoAck, 40)
  KVR_BYTE_FIELD(AckRequest, 41)
};

// One alarm point. Points 1 and 2 (indices 0 and 1) are the unit's internal points.
class Alarm {
 public:
  static constexpr std::size_t kSize = kAlarmSize;
  std::array<uint8_t, kAlarmSize> raw;

  KVR_TAG_FIELD(Tag, 0)
  KVR_TEXT_FIELD(DtmfTag, 16, kCodeLength)
  KVR_BYTE_FIELD(Latching, 24)
  KVR_BYTE_FIELD(GroupMask, 25)
  KVR_W16_FIELD(LowSetBinary, 26)
  KVR_W16_FIELD(HighSetBinary, 28)
  KVR_BYTE_FIELD(Off, 30)
  KVR_BYTE_FIELD(Type, 31)
  KVR_BYTE_FIELD(Node, 32)
  // Reserved byte after Node; the generated blank databases store 1 in it.
  KVR_BYTE_FIELD(Reserved33, 33)

  // PLC address, offsets 38..45. The bytes mean what the address form says: read and write
  // them through the views below (ModiconRegister, AbAddress, AbBitNumber).
  static constexpr std::size_t kPlcAddress = 38;
  static constexpr std::size_t kPlcAddressSize = 8;

  KVR_W16_FIELD(DecimalMax, 46)
  KVR_W16_FIELD(BinaryMin, 48)
  KVR_W16_FIELD(LowResetBinary, 50)
  // Signed 16.16 factor, BE24. The setter stores each byte as the value divided (truncating
  // toward zero) by 65536, 256 and 1, low 8 bits, which is what the unit expects; the getter
  // reads the three bytes as a sign-extended 24-bit number.
  static constexpr std::size_t kDecPerCount = 52;
  int32_t DecPerCount() const { return bytes::GetBe24(&raw[kDecPerCount]); }
  void SetDecPerCount(int32_t v) {
    raw[kDecPerCount] = static_cast<uint8_t>((v / 65536) & 0xFF);
    raw[kDecPerCount + 1] = static_cast<uint8_t>((v / 256) & 0xFF);
    raw[kDecPerCount + 2] = static_cast<uint8_t>(v & 0xFF);
  }
  KVR_W16_FIELD(HighResetBinary, 55)
  KVR_W16_FIELD(DecimalMin, 57)  // kept in memory byte order in the .dat file
  KVR_BYTE_FIELD(UnitMultiplier, 59)
  KVR_BYTE_FIELD(UnitType, 60)
  KVR_BYTE_FIELD(UnitRate, 61)
  KVR_W16_FIELD(BinaryMax, 62)
  KVR_W16_FIELD(LowSetpoint, 64)
  KVR_W16_FIELD(HighSetpoint, 66)
  KVR_BYTE_FIELD(AnalogFlags, 68)  // kAnalogDecimalsMask, kAnalogSignedFlag
  // BE24, bits 16-23, 8-15, 0-7 of a 32-bit value; sign-extended when read.
  static constexpr std::size_t kCountPerDec = 69;
  int32_t CountPerDec() const { return bytes::GetBe24(&raw[kCountPerDec]); }
  void SetCountPerDec(int32_t v) { bytes::PutBe24(&raw[kCountPerDec], v); }
  KVR_BYTE_FIELD(RemoteControl, 72)

  // Signed views of the W16 fields that are signed for every point type.
  int16_t DecimalMinSigned() const { return static_cast<int16_t>(DecimalMin()); }
  int16_t DecimalMaxSigned() const { return static_cast<int16_t>(DecimalMax()); }
  int16_t LowSetpointSigned() const { return static_cast<int16_t>(LowSetpoint()); }
  int16_t HighSetpointSigned() const { return static_cast<int16_t>(HighSetpoint()); }
};

// The calibration a new analog point gets: binary 0..4095 over 0.0..999.9 with one decimal,
// setpoints 250.0 and 750.0 (raw 1024 and 3072), resets 1433 and 2663, and 159984 (bytes
// 02 70 F0) engineering units per count in 16.16.
inline void SetDefaultAnalogCalibration(Alarm& a) {
  a.SetBinaryMin(0);
  a.SetBinaryMax(4095);
  a.SetDecimalMin(0);
  a.SetDecimalMax(9999);
  a.SetLowSetpoint(2500);
  a.SetHighSetpoint(7500);
  a.SetLowSetBinary(1024);
  a.SetHighSetBinary(3072);
  a.SetLowResetBinary(1433);
  a.SetHighResetBinary(2663);
  a.SetDecPerCount(159984);
  a.SetAnalogFlags(1);
}

// The W16 fields of a point: all ten are exchanged big-endian with the unit; the first nine are
// also big-endian in a .dat file, while DecimalMin (57) stays in memory order there.
constexpr std::array<std::size_t, 10> kAlarmW16Offsets = {26, 28, 46, 48, 50, 55, 62, 64, 66, 57};
constexpr std::array<std::size_t, 9> kAlarmFileSwappedOffsets = {26, 28, 46, 48, 50,
                                                                 55, 62, 64, 66};

// A point's PLC address (Alarm bytes 38..45) in the layout of each address form. The forms share
// the bytes; within a view every byte has one field:
//
//   byte              38      39  40     41  42    43     44           45
//   ModiconRegister   letter  -   type   element   spare  -            -
//   AbAddress         letter  file       element   spare  sub-element  bit
//   AbBitNumber       letter  file       element   spare  bit number
//
// The PLC type picks the family. On an AB PLC the PLC-5's B and N bit forms and the bit-addressed
// 'b' file keep a 16-bit bit number (AbBitNumber); every other AB form is AbAddress. A Modicon
// address holds no file letter (0); its element is the register offset. Point is Alarm, or const
// Alarm for a view that only reads. PlcAddressBytes alone holds the fields every form shares.
template <class Point>
class PlcAddressBytes {
 public:
  explicit PlcAddressBytes(Point& point) : b_(point.raw.data() + Alarm::kPlcAddress) {}
  uint8_t Letter() const { return b_[0]; }
  uint16_t Element() const { return bytes::GetBe16(b_ + 3); }
  uint8_t Spare() const { return b_[5]; }
  void SetLetter(uint8_t v) const requires(!std::is_const_v<Point>) { b_[0] = v; }
  void SetElement(uint16_t v) const requires(!std::is_const_v<Point>) { bytes::PutBe16(b_ + 3, v); }
  void SetSpare(uint8_t v) const requires(!std::is_const_v<Point>) { b_[5] = v; }

 protected:
  std::conditional_t<std::is_const_v<Point>, const uint8_t*, uint8_t*> b_;
};

// Modicon register types (byte 40).
enum ModiconRegisterType : uint8_t {
  kCoil = 0,             // 0xxxx
  kInputStatus = 1,      // 1xxxx
  kInputRegister = 3,    // 3xxxx
  kHoldingRegister = 4,  // 4xxxx
};

template <class Point>
class ModiconRegister : public PlcAddressBytes<Point> {
 public:
  explicit ModiconRegister(Point& point) : PlcAddressBytes<Point>(point) {}
  uint8_t Type() const { return this->b_[2]; }
  void SetType(uint8_t v) const requires(!std::is_const_v<Point>) { this->b_[2] = v; }
};

// The AB file number, BE16, shared by both AB layouts.
template <class Point>
class AbFileBytes : public PlcAddressBytes<Point> {
 public:
  uint16_t File() const { return bytes::GetBe16(this->b_ + 1); }
  void SetFile(uint16_t v) const requires(!std::is_const_v<Point>) {
    bytes::PutBe16(this->b_ + 1, v);
  }

 protected:
  explicit AbFileBytes(Point& point) : PlcAddressBytes<Point>(point) {}
};

template <class Point>
class AbAddress : public AbFileBytes<Point> {
 public:
  explicit AbAddress(Point& point) : AbFileBytes<Point>(point) {}
  uint8_t SubElement() const { return this->b_[6]; }  // PLC-5 input: octal sub-element
  uint8_t Bit() const { return this->b_[7]; }
  void SetSubElement(uint8_t v) const requires(!std::is_const_v<Point>) { this->b_[6] = v; }
  void SetBit(uint8_t v) const requires(!std::is_const_v<Point>) { this->b_[7] = v; }
};

template <class Point>
class AbBitNumber : public AbFileBytes<Point> {
 public:
  explicit AbBitNumber(Point& point) : AbFileBytes<Point>(point) {}
  uint16_t BitNumber() const { return bytes::GetBe16(this->b_ + 6); }
  void SetBitNumber(uint16_t v) const requires(!std::is_const_v<Point>) {
    bytes::PutBe16(this->b_ + 6, v);
  }
};

// The site-wide settings.
class General {
 public:
  static constexpr std::size_t kSize = kGeneralSize;
  std::array<uint8_t, kGeneralSize> raw;

  KVR_TAG_FIELD(Tag, 0)
  KVR_TEXT_FIELD(ShiftChangeCode, 16, kCodeLength)
  KVR_BYTE_FIELD(SlaveAddress, 24)
  // Bytes the unit uses and no editor changes; carried as they are.
  KVR_BYTE_FIELD(UnitByte25, 25)
  KVR_BYTE_FIELD(UnitByte26, 26)
  KVR_TEXT_FIELD(AccessCode, 32, kCodeLength)
  KVR_BYTE_FIELD(PlcType, 40)
  KVR_BYTE_FIELD(CosHigh, 41)
  KVR_BYTE_FIELD(PollInterval, 42)
  KVR_BYTE_FIELD(SecurityLevel, 43)
  KVR_BYTE_FIELD(Rings, 44)
  KVR_BYTE_FIELD(PrinterEnabled, 45)
  KVR_BYTE_FIELD(DialToneDetect, 46)
  KVR_BYTE_FIELD(Retries, 47)
  KVR_TEXT_FIELD(UnitCode, 48, kCodeLength)  // not edited; carried as it is
  KVR_BYTE_FIELD(PlcBaud, 56)
  KVR_BYTE_FIELD(PrinterBaud, 57)
  KVR_BYTE_FIELD(RadioWarmup, 58)
  KVR_BYTE_FIELD(ToneDialingDisabled, 59)
  KVR_BYTE_FIELD(TempAckTime, 60)
  KVR_BYTE_FIELD(PlcFraming, 61)
  KVR_BYTE_FIELD(BccCheck, 62)
  KVR_BYTE_FIELD(PollTimeout, 63)

  // Shift i (0..3) starts at 64 + 3i: day mask (bit 0 Monday .. bit 6 Sunday), hour and
  // minute in packed BCD.
  static constexpr std::size_t kShift = 64;
  static constexpr std::size_t kShiftRecordSize = 3;
  uint8_t ShiftDays(std::size_t i) const { return raw[kShift + kShiftRecordSize * i]; }
  uint8_t ShiftHour(std::size_t i) const { return raw[kShift + kShiftRecordSize * i + 1]; }
  uint8_t ShiftMinute(std::size_t i) const { return raw[kShift + kShiftRecordSize * i + 2]; }
  void SetShiftDays(std::size_t i, uint8_t v) { raw[kShift + kShiftRecordSize * i] = v; }
  void SetShiftHour(std::size_t i, uint8_t v) { raw[kShift + kShiftRecordSize * i + 1] = v; }
  void SetShiftMinute(std::size_t i, uint8_t v) { raw[kShift + kShiftRecordSize * i + 2] = v; }

  KVR_TEXT_FIELD(TapPassword, 80, kTapPasswordLength)
  KVR_TEXT_FIELD(RemoteControlCode, 96, kCodeLength)
};

#undef KVR_BYTE_FIELD
#undef KVR_W16_FIELD
#undef KVR_TAG_FIELD
#undef KVR_TEXT_FIELD

static_assert(sizeof(Directory) == kDirectorySize && std::is_standard_layout_v<Directory>);
static_assert(sizeof(Group) == kGroupSize && std::is_standard_layout_v<Group>);
static_assert(sizeof(Alarm) == kAlarmSize && std::is_standard_layout_v<Alarm>);
static_assert(sizeof(General) == kGeneralSize && std::is_standard_layout_v<General>);
static_assert(std::is_trivially_copyable_v<Alarm>);

}  // namespace kvr
