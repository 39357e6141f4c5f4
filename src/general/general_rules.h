// The rules of the general settings, PLC link and shift editors as plain functions: the range
// checks with their messages, the code fields, and the rewrite of the points for a new PLC type.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "database/edit_fields.h"
#include "database/field_text.h"
#include "database/records.h"

namespace kvr {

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

// Rewrites the PLC address of every point in `points` for the PLC type `newType`: word points
// (analog, totalizer, comm watch) read input registers (Modicon) or the N11 file (AB); digital
// points read coils or B files. Other points are left alone.
void ConvertPointAddresses(std::span<Alarm> points, int newType);

}  // namespace kvr
