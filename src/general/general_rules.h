// The rules of the general settings, PLC link and shift editors as plain functions: how a number
// is read from the start of a field, the range checks with their messages, the code fields, and
// the conversions between what the controls show and what the record stores.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "database/records.h"

namespace kvr {

// The digits at the start of the first `maxChars` characters of `text` as a number; reading
// stops at the first other character ("" and "x1" give 0). Saturates at UINT32_MAX, so any
// length of text is safe.
uint32_t LeadingNumber(std::string_view text, std::size_t maxChars = std::string_view::npos);

// A numeric edit field: the first `chars` characters must be digits (CheckNumber), and the
// value must lie in [min, max]; the messages for each failure, checked in this order.
struct NumberRule {
  std::size_t chars;
  uint32_t min;
  uint32_t max;
  const char* notNumber;
  const char* tooLarge;
  const char* tooSmall;
};

// nullptr when `text` passes (the value is then in `*value`), else the message.
const char* CheckNumberField(std::string_view text, const NumberRule& rule, uint32_t* value);

// A DTMF code field: at most `maxDigits` characters of the DTMF set (CheckDTMF).
struct CodeRule {
  std::size_t maxDigits;
  const char* tooMany;
  const char* badDigit;
};

// nullptr when `text` passes, else the message.
const char* CheckCodeField(std::string_view text, const CodeRule& rule);

// The fields' rules, with the texts the operator sees.
extern const NumberRule kTempAckTimeRule;
extern const NumberRule kRadioWarmupRule;
extern const NumberRule kPollIntervalRule;
extern const NumberRule kModiconPollTimeoutRule;
extern const NumberRule kABPollTimeoutRule;
extern const NumberRule kSlaveAddressRule;
extern const CodeRule kAccessCodeRule;
extern const CodeRule kRemoteCodeRule;
extern const CodeRule kShiftCodeRule;

// TAP password: the question when it does not start with "VS4", and its length limit.
inline constexpr const char* kTapPrefix = "VS4";
inline constexpr std::size_t kTapPasswordMax = 11;
extern const char* const kTapQuestion;
extern const char* const kTapTooLong;

// Stores typed digits into an 8-byte code field the way the unit reads it: the text DTMF-coded,
// its first 7 bytes copied and shorter codes padded with zero bytes; the eighth byte is kept.
void StoreCode7(char* field, std::string_view text);

// A tag as shown in an edit: up to its first NUL, trailing blanks removed.
std::string TagForEdit(std::string_view tag);

// Rings before answer: list items "1".."8", "Never". -1 when the stored value has no item.
int RingsIndex(uint8_t rings);
uint8_t RingsForIndex(int index);

// Baud rate lists: "300" .. "9600", the stored value is the index.
inline constexpr int kBaudCount = 6;
extern const char* const kBaudItems[kBaudCount];

// Poll retries: list items "0", "1", "2", "3", "5", "9". -1 when the count has no item.
inline constexpr int kRetriesCount = 6;
extern const char* const kRetriesItems[kRetriesCount];
int RetriesIndex(uint8_t retries);
uint8_t RetriesForIndex(int index);

// The PLC port's character format as the settings dialogs show it.
enum class Parity { None, Odd, Even };
struct Framing {
  bool twoStopBits = false;
  Parity parity = Parity::Even;
  int bitsIndex = 0;  // data bits - 5
};
Framing ShowFraming(uint8_t framing);
// The stored byte for `f`; bits that the format does not use keep their value from `old`.
uint8_t StoreFraming(uint8_t old, const Framing& f);

// PLC types the settings dialogs know (0, 1, 2, 4).
bool IsKnownPlcType(int type);

// Packed BCD: the value read as decimal (high nibble x 10 + low nibble), and the reverse.
int BcdToDecimal(uint8_t bcd);
uint8_t DecimalToBcd(int value);

// Shift start: hour list index (0..23) and minute list index ("00", "15", "30", "45") for the
// stored BCD bytes; -1 when the stored byte has no item.
int ShiftHourIndex(uint8_t hourBcd);
int ShiftMinuteIndex(uint8_t minuteBcd);
uint8_t ShiftMinuteForIndex(int index);

}  // namespace kvr
