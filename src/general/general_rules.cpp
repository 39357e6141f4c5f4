#include "general/general_rules.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

#include "database/encoding.h"

namespace kvr {

uint32_t LeadingNumber(std::string_view text, std::size_t maxChars) {
  text = text.substr(0, std::min(maxChars, text.size()));
  uint64_t value = 0;
  constexpr uint64_t kMax = std::numeric_limits<uint32_t>::max();
  for (char c : text) {
    if (c < '0' || c > '9') break;
    value = std::min<uint64_t>(value * 10 + static_cast<uint64_t>(c - '0'), kMax);
  }
  return static_cast<uint32_t>(value);
}

const char* CheckNumberField(std::string_view text, const NumberRule& rule, uint32_t* value) {
  const std::string head(text.substr(0, std::min(rule.chars, text.size())));
  if (CheckNumber(head.c_str())) return rule.notNumber;
  const uint32_t v = LeadingNumber(head);
  if (v > rule.max) return rule.tooLarge;
  if (v < rule.min) return rule.tooSmall;
  if (value) *value = v;
  return nullptr;
}

const char* CheckCodeField(std::string_view text, const CodeRule& rule) {
  if (text.size() > rule.maxDigits) return rule.tooMany;
  // CheckDTMF stops at a NUL; a NUL typed into a field is no DTMF digit either.
  if (text.find('\0') != std::string_view::npos) return rule.badDigit;
  if (CheckDTMF(std::string(text).c_str())) return rule.badDigit;
  return nullptr;
}

const NumberRule kTempAckTimeRule{3,
                                  1,
                                  255,
                                  "Temporary Acknowledge Time is not a valid number.",
                                  "Temporary Acknowledge Time cannot be greater than 255 minutes.",
                                  "Temporary Acknowledge Time cannot be zero or less."};
const NumberRule kRadioWarmupRule{6,
                                  25,
                                  6375,
                                  "Radio Warmup Time is not a valid number.",
                                  "Radio Warmup Time cannot be greater than 6375 msec.",
                                  "Radio Warmup Time cannot be less than 25 msec."};
const NumberRule kPollIntervalRule{10,
                                   25,
                                   6375,
                                   "Poll Interval is not a valid number.",
                                   "Poll Interval time cannot be greater than 6375 msec.",
                                   "The minimum Poll Interval is 25 msec."};
const NumberRule kModiconPollTimeoutRule{4,
                                         25,
                                         6375,
                                         "Poll Timeout is not a valid number.",
                                         "Poll Timeout cannot be greater than 6375 msec.",
                                         "The minimum Poll Timeout is 25 msec."};
const NumberRule kABPollTimeoutRule{4,
                                    25,
                                    6375,
                                    "Poll Timeout is not a valid number.",
                                    "Poll Timeout cannot be greater than 6375 seconds.",
                                    "Poll Timeout cannot be less than 25 msec."};
const NumberRule kSlaveAddressRule{4,
                                   1,
                                   255,
                                   "Slave Address is not a valid number.",
                                   "The Slave Address is too large, the maximum values is 255.",
                                   "The Slave Address is too small, the minimum values is 1."};
const CodeRule kAccessCodeRule{
    7, "The Access Code has too may digits - maximum is 7",
    "Invalid digit found in the Access Code, use 0-9, *, #, A, B, C and D only."};
const CodeRule kRemoteCodeRule{
    4, "The Control Code has too may digits - maximum is 4",
    "Invalid digit found in the Control code, use 0-9, *, #, A, B, C and D only."};
const CodeRule kShiftCodeRule{
    7, "The Shift Change code has too may digits - maximum is 7",
    "Invalid digit found in the Shift Change code, use 0-9, *, #, A, B, C and D only."};

const char* const kTapQuestion =
    "The TAP Password you have entered does not begin with 'VS4'.\n"
    "'VS4' starts the password used with most paging terminals.\n"
    "Do you want to change it?";
const char* const kTapTooLong = "The TAP Password is too long, the maximum is 11 characters.";

void StoreCode7(char* field, std::string_view text) {
  const std::string coded = ToDtmfCode(text.substr(0, std::min<std::size_t>(8, text.size())));
  const std::size_t n = std::min<std::size_t>(7, coded.size());
  std::memset(field, 0, 7);
  std::memcpy(field, coded.data(), n);
}

std::string TagForEdit(std::string_view tag) {
  tag = tag.substr(0, std::min(tag.size(), kTagLength));
  const std::size_t nul = tag.find('\0');
  if (nul != std::string_view::npos) tag = tag.substr(0, nul);
  const std::size_t end = tag.find_last_not_of(' ');
  return std::string(end == std::string_view::npos ? std::string_view() : tag.substr(0, end + 1));
}

int RingsIndex(uint8_t rings) {
  if (rings == 0) return 8;  // "Never"
  if (rings <= 8) return rings - 1;
  return -1;
}

uint8_t RingsForIndex(int index) {
  return index == 8 ? 0 : static_cast<uint8_t>(index + 1);
}

const char* const kBaudItems[kBaudCount] = {"300", "600", "1200", "2400", "4800", "9600"};
const char* const kRetriesItems[kRetriesCount] = {"0", "1", "2", "3", "5", "9"};

int RetriesIndex(uint8_t retries) {
  if (retries <= 3) return retries;
  if (retries == 5) return 4;
  if (retries == 9) return 5;
  return -1;
}

uint8_t RetriesForIndex(int index) {
  if (index == 4) return 5;
  if (index == 5) return 9;
  return static_cast<uint8_t>(index);
}

Framing ShowFraming(uint8_t framing) {
  Framing f;
  f.twoStopBits = (framing & 0xE0) == 0xE0;
  if (framing & 0x10)
    f.parity = Parity::None;
  else if (framing & 0x04)
    f.parity = Parity::Odd;
  else
    f.parity = Parity::Even;
  f.bitsIndex = framing & 0x03;
  return f;
}

uint8_t StoreFraming(uint8_t old, const Framing& f) {
  unsigned v = old;
  v = f.twoStopBits ? (v | 0xE0) : ((v & ~0xE0u) | 0x60);
  v &= ~0x1Cu;  // parity bits, and bit 3 which is never used
  if (f.parity == Parity::None) v |= 0x10;
  if (f.parity == Parity::Odd) v |= 0x04;
  v = (v & ~0x03u) | (static_cast<unsigned>(f.bitsIndex) & 0x03);
  return static_cast<uint8_t>(v);
}

bool IsKnownPlcType(int type) {
  return type == kModiconMaster || type == kModiconSlave || type == kSlc500Master ||
         type == kPlc5Master;
}

int BcdToDecimal(uint8_t bcd) {
  return (bcd >> 4) * 10 + (bcd & 0x0F);
}

uint8_t DecimalToBcd(int value) {
  return static_cast<uint8_t>(((value / 10) << 4) | (value % 10));
}

int ShiftHourIndex(uint8_t hourBcd) {
  const int h = BcdToDecimal(hourBcd);
  return h <= 23 ? h : -1;
}

int ShiftMinuteIndex(uint8_t minuteBcd) {
  const int i = BcdToDecimal(minuteBcd) / 15;
  return i <= 3 ? i : -1;
}

uint8_t ShiftMinuteForIndex(int index) {
  return DecimalToBcd(index * 15);
}

}  // namespace kvr
