// Analog scaling: the conversions between an analog point's record (raw counts, engineering
// integers with implied decimals, two 16.16 scale factors) and the texts the calibration dialog
// edits. The point editor, the calibration dialog, the points list, the summary and the CLI all
// use these, so a value looks and converts the same everywhere.
//
// Engineering values are integers with d = 1..3 implied decimal places (250.0 with d = 1 is 2500)
// and are shown as a sign and four digits ("+250.0"). Raw values are read as signed 16-bit numbers
// when the point's signed flag is set and as unsigned ones otherwise.
//
// The arithmetic is the unit's own, single precision where the unit computes so, because the
// stored counts must be those the unit expects. Where its 32-bit integer arithmetic would
// overflow, the products are taken in 64 bits; every division guards against a zero divisor, so a
// damaged record converts to some value instead of faulting.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "database/records.h"
#include "points/spoken_units.h"

namespace kvr {

// One entry of the hysteresis list: its percentage, its text, the divisor of the binary span that
// the reset update uses, and the highest percentage a stored pair of resets reads back as it.
struct HysteresisStep {
  int percent;
  const char* text;
  int divisor;
  float threshold;
};
inline constexpr int kHysteresisSteps = 10;
extern const HysteresisStep kHysteresis[kHysteresisSteps];
// The 10 % entry: what a new buffer and any index outside the list stand for.
inline constexpr int kDefaultHysteresisIndex = 5;
// The entry of `index`, or the 10 % entry for an index outside the list.
const HysteresisStep& HysteresisFor(int index);

// The calibration of one analog point while it is edited: the texts of the dialog and the numbers
// they stand for.
struct AnalogBuffer {
  std::string binaryMaxText;
  std::string binaryMinText;
  std::string decimalMaxText;
  std::string decimalMinText;
  std::string lowSetpointText;
  std::string highSetpointText;
  std::string lowResetText;
  std::string highResetText;

  int32_t lowSetRaw = 0;   // LowSetBinary
  int32_t highSetRaw = 0;  // HighSetBinary
  uint8_t flags = 0;       // AnalogFlags: kAnalogDecimalsMask, kAnalogSignedFlag
  uint8_t pointType = 0;
  int32_t decimalMax = 0;
  int32_t binaryMin = 0;
  int32_t lowResetRaw = 0;   // LowResetBinary
  int32_t highResetRaw = 0;  // HighResetBinary
  int32_t decimalMin = 0;
  SpokenUnits units;
  int32_t binaryMax = 0;
  int32_t highSetpoint = 0;
  int32_t lowSetpoint = 0;
  int32_t scale = 0;  // DecPerCount: engineering units per count, 16.16
  int hystIndex = kDefaultHysteresisIndex;
  bool accepted = false;  // the calibration dialog closed with a valid OK

  int Decimals() const { return flags & kAnalogDecimalsMask; }
  // Raw values are signed 16-bit (the signed flag).
  bool IsSigned() const { return (flags & kAnalogSignedFlag) != 0; }
  void SetSigned(bool isSigned) {
    flags = static_cast<uint8_t>(isSigned ? flags | kAnalogSignedFlag : flags & ~kAnalogSignedFlag);
  }
  // The percentage of the hysteresis entry.
  int HystPercent() const { return HysteresisFor(hystIndex).percent; }
  // The scale as the record stores it (DecPerCount), high byte first.
  std::array<uint8_t, 3> ScaleBytes() const {
    std::array<uint8_t, 3> bytes{};
    bytes::PutBe24(bytes.data(), scale);
    return bytes;
  }
};

// Works on one buffer.
class Analog {
 public:
  // Loads `buffer` from `record` (ExtractData).
  Analog(const Alarm& record, AnalogBuffer* buffer);
  // Works on `buffer` as it is.
  explicit Analog(AnalogBuffer* buffer) : buf_(buffer) {}

  // Replaces the buffer with the calibration of `record`: its numbers, then the texts they give,
  // then the numbers recomputed from those texts (the resets' texts stay those of the record).
  void ExtractData(const Alarm& record);
  // Numbers to texts: the hysteresis entry read back from the resets, then ShowValues.
  void AlarmtoCalib();
  // The texts of the numbers as they are, keeping the hysteresis entry.
  void ShowValues();
  // Only the two reset texts, from the raw resets and the scale.
  void ShowResets();
  // Texts to numbers: decimals, engineering integers, scale, raw setpoints and resets.
  void CalibtoAlarm();
  // The hysteresis entry whose reset distance the stored resets hold (the nearest entry when none
  // gives it exactly, so every entry reads back as itself); beyond the table the default entry.
  void FindPercent();
  // Moves the resets to the span divided by the hysteresis entry's divisor, then shows them.
  void FixHyst();
  // Raw counts to an engineering integer with the buffer's scale and minimums.
  int32_t Convert1(int32_t raw) const;

  AnalogBuffer& Buffer() { return *buf_; }

 private:
  AnalogBuffer* buf_;
};

// The buffer of a record (a shorthand for Analog(record, &buffer)).
AnalogBuffer LoadAnalog(const Alarm& record);

// 1 when |value of text| >= 100, 2 when >= 10, 3 otherwise: the decimals of the form with the
// fewest decimals that the value fits in. The value is first rounded to four significant digits,
// so 99.996 (which rounds to 100.0) gets 1.
int FindScale(std::string_view text);

// An engineering text as an integer count of 10^-decimals: rounded to four significant digits,
// digits below 10^-decimals dropped, sign kept ("250.04" with 1 decimal gives 2500, "0.26" 2).
// Saturates at the 32-bit limits.
int32_t movedecimal(std::string_view text, int decimals);

// An engineering integer as text: sign, four digits with the point before the last `decimals`
// (2500 with 1 gives "+250.0", -5 with 2 "-00.05"); digits beyond the fourth are lost.
std::string SetDecimal(int32_t value, int decimals);

// True when `value` (an integer from movedecimal) fits the four-digit form.
inline bool FitsForm(int32_t value) {
  return value >= -9999 && value <= 9999;
}

// A number from the start of a text as the unit's tools read it: blanks, a sign, digits and a
// point; reading stops at the first other character; "" and "x" give 0.
double ReadNumber(std::string_view text);
// The same as an integer (digits only), saturated at the 64-bit limits.
int64_t ReadInteger(std::string_view text);

// A value written with four significant digits and at most three decimals, sign first:
// +ddd.d, +dd.dd, +d.ddd, +0.ddd ... (the limit texts of the calibration messages).
std::string LimitText(float value);

// The analog editor's setpoint line: "Low setpoint: +250.0, High setpoint: +750.0".
std::string SetpointLine(const AnalogBuffer& buffer);

// Stores the calibration being edited into `record` as OK in the analog editor does: the
// counts-per-unit factor always; the calibration fields only when `working` differs from
// `snapshot` (taken when the editor opened) in a text, the hysteresis or the flags. Returns true
// when the calibration fields were stored. The spoken units are stored by the editor's form.
bool CommitAnalog(const AnalogBuffer& working, const AnalogBuffer& snapshot, Alarm& record);

// The calibration fields of two buffers differ (what CommitAnalog compares).
bool CalibrationDiffers(const AnalogBuffer& a, const AnalogBuffer& b);

// Conversion of a float to a 32-bit integer toward zero that never faults: NaN gives 0, values
// beyond the limits the nearest limit.
int32_t TruncToInt32(double value);

}  // namespace kvr
