/*
 * Validates the editors' numeric and DTMF fields against tables of limits and messages, returning
 * the first failing message or nullptr. It also rewrites point PLC addresses for a new PLC type.
 * The rule constants pair each field's character limit and range with the texts the operator sees.
 * The dialogs call CheckNumberField and CheckCodeField from their close checks and pass the rule
 * for the field.
 */
#include "general/general_rules.h"

#include <algorithm>
#include <string>

#include "database/encoding.h"
#include "database/field_text.h"
#include "database/plc_address.h"

namespace kvr {

const char* CheckNumberField(std::string_view text, const NumberRule& rule, uint32_t* value) {
  // Only the first `chars` characters are checked; with kTempAckTimeRule, "2567" is read as "256".
  const std::string head(text.substr(0, std::min(rule.chars, text.size())));
  // A nonzero result from CheckNumber means the head is not a valid number.
  if (CheckNumber(head.c_str())) return rule.notNumber;
  const uint32_t v = LeadingNumber(head);
  // Max is tested before min, so "256" gives tooLarge, and "0" gives tooSmall for the 1 to 255
  // rule.
  if (v > rule.max) return rule.tooLarge;
  if (v < rule.min) return rule.tooSmall;
  // `value` may be null; it is written only when every check passes.
  if (value) *value = v;
  return nullptr;
}

const char* CheckCodeField(std::string_view text, const CodeRule& rule) {
  // Length is tested first, so "12345" against the four-digit remote code reports tooMany even
  // when the digits are valid.
  if (text.size() > rule.maxDigits) return rule.tooMany;
  // CheckDTMF stops at a NUL; a NUL typed into a field is no DTMF digit either.
  if (text.find('\0') != std::string_view::npos) return rule.badDigit;
  // A nonzero result from CheckDTMF means an invalid digit.
  if (CheckDTMF(std::string(text).c_str())) return rule.badDigit;
  return nullptr;
}

// Fields are in order: characters, min, max, then the not-a-number, too-large and too-small
// messages.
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

void ConvertPointAddresses(std::span<Alarm> points, int newType) {
  for (Alarm& a : points) {
    // Decides between the register kind and the coil kind of default address.
    bool word = false;
    switch (a.Type()) {
      case kPointAnalog:
      case kPointTotalizer:
      case kPointCommWatch:
        word = true;
        break;
      case kPointDigital:
      // Type 25 is addressed the same way as a digital point.
      case 25:
        break;
      default:
        // Points of any other type keep their address as it is, file letter included.
        continue;
    }
    // A Modicon address has no file letter; one left from an AB type would be taken for one.
    if (!IsAbPlcType(newType)) PlcAddressBytes(a).SetLetter(0);
    // Word points get an input-register default and the rest get a coil default, for the new type.
    WriteDefaultAddress(a, word, newType, word ? kInputRegister : kCoil);
  }
}

}  // namespace kvr
