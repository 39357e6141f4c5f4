#include "points/analog.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace kvr {

// Percent, text, divisor of the span, highest stored percentage that reads back as the entry.
const HysteresisStep kHysteresis[kHysteresisSteps] = {
    {1, "1%", 100, 1.5f},  {2, "2%", 50, 3.0f},    {4, "4%", 25, 4.5f},   {5, "5%", 20, 6.5f},
    {8, "8%", 13, 9.0f},   {10, "10%", 10, 11.0f}, {12, "12%", 8, 13.5f}, {15, "15%", 7, 17.5f},
    {20, "20%", 5, 22.5f}, {25, "25%", 4, 27.5f},
};

const HysteresisStep& HysteresisFor(int index) {
  if (index < 0 || index >= kHysteresisSteps) return kHysteresis[kDefaultHysteresisIndex];
  return kHysteresis[index];
}

namespace {

int32_t Sat32(int64_t v) {
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

// A decimal form of a value rounded to four significant digits: value = m x 10^(e-3) with
// m in 1000..9999, or m = 0 for zero.
struct FourDigits {
  int64_t m = 0;
  int e = 0;
};

FourDigits RoundFour(double value) {
  FourDigits r;
  const double a = std::fabs(value);
  if (!(a > 0) || !std::isfinite(a)) return r;
  char text[32];
  std::snprintf(text, sizeof text, "%.3e", a);  // "d.ddde+XX"
  r.m = (text[0] - '0') * 1000 + (text[2] - '0') * 100 + (text[3] - '0') * 10 + (text[4] - '0');
  r.e = std::atoi(text + 6);
  return r;
}

int64_t Pow10(int n) {
  int64_t p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

// Decimals of an engineering value, kept within what four digits can show.
int ClampDecimals(int decimals) {
  return std::clamp(decimals, 0, 4);
}

// A raw 16-bit field as the signed flag reads it.
int32_t RawValue(uint16_t v, bool isSigned) {
  return isSigned ? static_cast<int16_t>(v) : static_cast<int32_t>(v);
}

// The nearest value a 16-bit raw field can hold: a raw setpoint just past the end of the range
// (the scale is truncated, so the top setpoint can come out one count high) must not wrap.
uint16_t RawField(int32_t v, bool isSigned) {
  if (isSigned) return static_cast<uint16_t>(static_cast<int16_t>(std::clamp(v, -32768, 32767)));
  return static_cast<uint16_t>(std::clamp(v, 0, 65535));
}

uint16_t EngineeringField(int32_t v) {
  return static_cast<uint16_t>(static_cast<int16_t>(std::clamp(v, -32768, 32767)));
}

}  // namespace

int32_t TruncToInt32(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

double ReadNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  double value = 0;
  const char* first = text.data() + i;
  const char* last = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::fixed);
  if (ec == std::errc::result_out_of_range) {
    value = std::numeric_limits<double>::max();
  } else if (ec != std::errc()) {
    value = 0;
  }
  (void)ptr;
  return negative ? -value : value;
}

int64_t ReadInteger(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t value = 0;
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    const int digit = text[i] - '0';
    value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
  }
  return negative ? -value : value;
}

int FindScale(std::string_view text) {
  const FourDigits r = RoundFour(ReadNumber(text));
  if (r.m == 0) return 3;
  if (r.e >= 2) return 1;
  if (r.e >= 1) return 2;
  return 3;
}

int32_t movedecimal(std::string_view text, int decimals) {
  const double value = ReadNumber(text);
  const FourDigits r = RoundFour(value);
  const int shift = r.e - 3 + ClampDecimals(decimals);
  int64_t n = 0;
  if (shift >= 0) {
    n = shift > 12 ? std::numeric_limits<int64_t>::max() / 2 : r.m * Pow10(shift);
  } else {
    n = shift < -4 ? 0 : r.m / Pow10(-shift);  // digits below 10^-decimals are dropped
  }
  return Sat32(value < 0 ? -n : n);
}

std::string SetDecimal(int32_t value, int decimals) {
  const int d = ClampDecimals(decimals);
  const int64_t magnitude = value < 0 ? -static_cast<int64_t>(value) : value;
  std::string digits = std::to_string(magnitude);
  if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
  digits.resize(4);  // digits beyond the fourth are lost
  std::string text(1, value < 0 ? '-' : '+');
  text += digits.substr(0, 4 - d);
  text += '.';
  text += digits.substr(4 - d);
  return text;
}

std::string LimitText(float value) {
  const float a = std::fabs(value);
  const int decimals = a >= 100 ? 1 : a >= 10 ? 2 : 3;
  char text[64];
  std::snprintf(text, sizeof text, "%c%.*f", value < 0 ? '-' : '+', decimals,
                static_cast<double>(a));
  return text;
}

std::string SetpointLine(const AnalogBuffer& b) {
  return "Low setpoint: " + b.lowSetpointText + ", High setpoint: " + b.highSetpointText;
}

// ---------------------------------------------------------------------------------------------

Analog::Analog(const Alarm& record, AnalogBuffer* buffer) : buf_(buffer) {
  ExtractData(record);
}

AnalogBuffer LoadAnalog(const Alarm& record) {
  AnalogBuffer b;
  Analog(record, &b);
  return b;
}

void Analog::ExtractData(const Alarm& record) {
  AnalogBuffer fresh;
  fresh.flags = record.AnalogFlags();
  const bool isSigned = fresh.IsSigned();
  fresh.pointType = record.Type();
  fresh.lowSetRaw = RawValue(record.LowSetBinary(), isSigned);
  fresh.highSetRaw = RawValue(record.HighSetBinary(), isSigned);
  fresh.lowResetRaw = RawValue(record.LowResetBinary(), isSigned);
  fresh.highResetRaw = RawValue(record.HighResetBinary(), isSigned);
  fresh.binaryMin = RawValue(record.BinaryMin(), isSigned);
  fresh.binaryMax = RawValue(record.BinaryMax(), isSigned);
  fresh.decimalMin = record.DecimalMinSigned();
  fresh.decimalMax = record.DecimalMaxSigned();
  fresh.lowSetpoint = record.LowSetpointSigned();
  fresh.highSetpoint = record.HighSetpointSigned();
  fresh.units = UnitsOf(record);
  fresh.scale = record.DecPerCount();
  Analog a(&fresh);
  a.AlarmtoCalib();
  a.CalibtoAlarm();
  *buf_ = fresh;
}

void Analog::FindPercent() {
  AnalogBuffer& b = *buf_;
  int64_t span = static_cast<int64_t>(b.binaryMax) - b.binaryMin;
  if (span < 0) span = -span;
  int64_t distance = static_cast<int64_t>(b.lowResetRaw) - b.lowSetRaw;
  if (distance < 0) distance = -distance;
  if (span == 0) {
    b.hystIndex = 3;  // the 5 % entry
    return;
  }
  if (static_cast<float>(distance * 100 / span) > kHysteresis[kHysteresisSteps - 1].threshold) {
    b.hystIndex = kDefaultHysteresisIndex;
    return;
  }
  // The resets are stored either as a percentage of the span or as the span over the entry's
  // divisor, both truncated: an entry that gives exactly the stored distance is the one that was
  // chosen (the entry already selected first, for spans so small that entries coincide).
  auto gives = [&](int i) {
    return span * kHysteresis[i].percent / 100 == distance ||
           span / kHysteresis[i].divisor == distance;
  };
  int found = -1;
  if (b.hystIndex >= 0 && b.hystIndex < kHysteresisSteps && gives(b.hystIndex)) {
    found = b.hystIndex;
  } else {
    for (int i = 0; i < kHysteresisSteps && found < 0; ++i)
      if (gives(i)) found = i;
  }
  if (found < 0) {
    // Resets set by other means: the entry nearest to their percentage.
    const double percent = static_cast<double>(distance) * 100.0 / static_cast<double>(span);
    found = 0;
    for (int i = 1; i < kHysteresisSteps; ++i)
      if (std::fabs(percent - kHysteresis[i].percent) <
          std::fabs(percent - kHysteresis[found].percent))
        found = i;
  }
  b.hystIndex = found;
}

int32_t Analog::Convert1(int32_t raw) const {
  const AnalogBuffer& b = *buf_;
  // The unit's product is 32 bits; 64 bits give the same value wherever that one does not wrap.
  const int64_t product = (static_cast<int64_t>(raw) - b.binaryMin) * b.scale;
  const float units = static_cast<float>(product) * (1.0f / 65536.0f);
  return Sat32(static_cast<int64_t>(TruncToInt32(units)) + b.decimalMin);
}

void Analog::ShowResets() {
  AnalogBuffer& b = *buf_;
  b.lowResetText = SetDecimal(Convert1(b.lowResetRaw), b.Decimals());
  b.highResetText = SetDecimal(Convert1(b.highResetRaw), b.Decimals());
}

void Analog::ShowValues() {
  AnalogBuffer& b = *buf_;
  const int d = b.Decimals();
  b.lowSetpointText = SetDecimal(b.lowSetpoint, d);
  b.highSetpointText = SetDecimal(b.highSetpoint, d);
  b.decimalMaxText = SetDecimal(b.decimalMax, d);
  b.decimalMinText = SetDecimal(b.decimalMin, d);
  ShowResets();
  b.binaryMaxText = std::to_string(b.binaryMax);
  b.binaryMinText = std::to_string(b.binaryMin);
}

void Analog::AlarmtoCalib() {
  FindPercent();
  ShowValues();
}

void Analog::CalibtoAlarm() {
  AnalogBuffer& b = *buf_;
  const int64_t bmax = Sat32(ReadInteger(b.binaryMaxText));
  const int64_t bmin = Sat32(ReadInteger(b.binaryMinText));
  const int d = std::min(FindScale(b.decimalMaxText), FindScale(b.decimalMinText));
  b.flags = static_cast<uint8_t>(d | (b.flags & kAnalogSignedFlag));

  const int64_t dmin = movedecimal(b.decimalMinText, d);
  const int64_t dmax = movedecimal(b.decimalMaxText, d);
  b.lowSetpoint = movedecimal(b.lowSetpointText, d);
  b.highSetpoint = movedecimal(b.highSetpointText, d);

  // Equal binary limits give the fixed scale 32767 rather than a division by zero.
  const int64_t bspan = bmax - bmin;
  b.scale = bspan == 0 ? 32767 : Sat32((dmax - dmin) * 65536 / bspan);

  // Single precision, as the unit computes it; a zero scale gives a saturated raw value.
  auto rawOf = [&](int64_t n) {
    const float units = static_cast<float>(n - dmin) * 65536.0f;
    return TruncToInt32(units / static_cast<float>(b.scale) + static_cast<float>(bmin));
  };
  b.lowSetRaw = rawOf(b.lowSetpoint);
  b.highSetRaw = rawOf(b.highSetpoint);

  const int64_t h = bspan * b.HystPercent() / 100;
  b.highResetRaw = Sat32(b.highSetRaw - h);
  b.lowResetRaw = Sat32(b.lowSetRaw + h);

  b.decimalMin = static_cast<int32_t>(dmin);
  b.binaryMax = static_cast<int32_t>(bmax);
  b.decimalMax = static_cast<int32_t>(dmax);
  b.binaryMin = static_cast<int32_t>(bmin);
}

void Analog::FixHyst() {
  AnalogBuffer& b = *buf_;
  int64_t span = ReadInteger(b.binaryMaxText) - ReadInteger(b.binaryMinText);
  if (span < 0) span = -span;
  const HysteresisStep& step = HysteresisFor(b.hystIndex);
  const int64_t h = span / step.divisor;
  b.lowResetRaw = Sat32(b.lowSetRaw + h);
  b.highResetRaw = Sat32(b.highSetRaw - h);
  // The chosen entry is kept: read back from the moved resets, 2, 4, 5 and 10 % would turn
  // into the entry below them.
  ShowValues();
}

bool CalibrationDiffers(const AnalogBuffer& a, const AnalogBuffer& b) {
  return a.binaryMaxText != b.binaryMaxText || a.binaryMinText != b.binaryMinText ||
         a.decimalMaxText != b.decimalMaxText || a.decimalMinText != b.decimalMinText ||
         a.lowSetpointText != b.lowSetpointText || a.highSetpointText != b.highSetpointText ||
         a.HystPercent() != b.HystPercent() || a.flags != b.flags;
}

bool CommitAnalog(const AnalogBuffer& w, const AnalogBuffer& snapshot, Alarm& record) {
  // Counts per engineering unit; equal decimal limits (a damaged record) keep the stored factor.
  const int64_t dspan = static_cast<int64_t>(w.decimalMax) - w.decimalMin;
  if (dspan != 0) {
    const int64_t countPerDec = (static_cast<int64_t>(w.binaryMax) - w.binaryMin) * 65536 / dspan;
    record.SetCountPerDec(static_cast<int32_t>(countPerDec & 0xFFFFFF));
  }
  if (!CalibrationDiffers(w, snapshot)) return false;
  const bool isSigned = w.IsSigned();
  record.SetLowSetBinary(RawField(w.lowSetRaw, isSigned));
  record.SetHighSetBinary(RawField(w.highSetRaw, isSigned));
  record.SetLowResetBinary(RawField(w.lowResetRaw, isSigned));
  record.SetHighResetBinary(RawField(w.highResetRaw, isSigned));
  record.SetDecimalMax(EngineeringField(w.decimalMax));
  record.SetHighSetpoint(EngineeringField(w.highSetpoint));
  record.SetLowSetpoint(EngineeringField(w.lowSetpoint));
  record.SetDecimalMin(EngineeringField(w.decimalMin));
  record.SetBinaryMax(RawField(w.binaryMax, isSigned));
  record.SetBinaryMin(RawField(w.binaryMin, isSigned));
  record.SetAnalogFlags(w.flags);
  const std::array<uint8_t, 3> scaleBytes = w.ScaleBytes();
  for (std::size_t i = 0; i < 3; ++i) record.raw[Alarm::kDecPerCount + i] = scaleBytes[i];
  return true;
}

}  // namespace kvr
