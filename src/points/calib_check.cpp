/*
 * Checks a calibration form and carries it into an AnalogBuffer. Every entry point starts from
 * UpdateHyst, which copies the form's cut texts into the buffer and has Analog recompute the
 * numbers and move the resets. CheckError then runs its checks in a fixed order and returns the
 * first refusal. AcceptCalibration adds ShowStored and TakeCalibration only when nothing was
 * refused. A refusal still leaves the buffer holding the values and resets recomputed from the
 * form.
 */
#include "points/calib_check.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "database/encoding.h"

namespace kvr {

namespace {

// Keeps at most kCalibTextChars (10) characters, the same cut the dialog applies when it reads its
// edits, so both paths check the same texts.
std::string Cut(const std::string& text) {
  return text.substr(0, std::min(text.size(), kCalibTextChars));
}

// A CalibCheck counts as passed only when its message is empty, so every refusal built here needs
// a nonempty message.
CalibCheck Refuse(std::string message, CalibField field) {
  return CalibCheck{std::move(message), field};
}

// The characters of the integer part of a value written in decimal ("-12" for -12.5, "0" for
// -0.5).
std::size_t IntegerChars(float value) {
  // The trunc and the clamp to about ±9.2e18 keep the conversion inside int64_t. The count
  // includes a minus sign, so -12.5 gives 3.
  const double t = std::trunc(static_cast<double>(value));
  const double limit = 9.2e18;
  const int64_t n = static_cast<int64_t>(std::clamp(t, -limit, limit));
  return std::to_string(n).size();
}

}  // namespace

CalibForm CalibFormOf(const AnalogBuffer& b) {
  CalibForm f;
  f.binaryMin = b.binaryMinText;
  f.binaryMax = b.binaryMaxText;
  f.decimalMin = b.decimalMinText;
  f.decimalMax = b.decimalMaxText;
  f.lowSetpoint = b.lowSetpointText;
  f.highSetpoint = b.highSetpointText;
  f.isSigned = b.IsSigned();
  f.hystIndex = b.hystIndex;
  return f;
}

// The texts must be in the buffer before CalibtoAlarm, and CalibtoAlarm must run before FixHyst,
// because FixHyst places the resets by the span that CalibtoAlarm has just recomputed; in the
// other order the resets would follow the old span.
void UpdateHyst(const CalibForm& form, AnalogBuffer& b) {
  b.binaryMaxText = Cut(form.binaryMax);
  b.binaryMinText = Cut(form.binaryMin);
  b.decimalMaxText = Cut(form.decimalMax);
  b.decimalMinText = Cut(form.decimalMin);
  b.lowSetpointText = Cut(form.lowSetpoint);
  b.highSetpointText = Cut(form.highSetpoint);
  b.SetSigned(form.isSigned);
  b.hystIndex = form.hystIndex;
  Analog a(&b);
  a.CalibtoAlarm();
  a.FixHyst();
}

void ShowStored(AnalogBuffer& b) {
  Analog a(&b);
  a.CalibtoAlarm();
  a.ShowValues();
}

// Marks the buffer accepted, then recomputes its numbers from its texts so the stored numbers
// match what was shown.
void TakeCalibration(AnalogBuffer& b) {
  b.accepted = true;
  Analog(&b).CalibtoAlarm();
}

CalibCheck AcceptCalibration(const CalibForm& form, AnalogBuffer& b) {
  CalibCheck check = CheckError(form, b);
  if (!check) return check;
  ShowStored(b);
  TakeCalibration(b);
  return check;
}

CalibCheck CheckError(const CalibForm& input, AnalogBuffer& b) {
  // UpdateHyst runs first, so the buffer's stored integers read by the counts-per-unit check below
  // come from this form and not from the previous one.
  UpdateHyst(input, b);
  const std::string bminText = Cut(input.binaryMin);
  const std::string bmaxText = Cut(input.binaryMax);
  const std::string dminText = Cut(input.decimalMin);
  const std::string dmaxText = Cut(input.decimalMax);
  const std::string lowText = Cut(input.lowSetpoint);
  const std::string highText = Cut(input.highSetpoint);

  // A true (nonzero) CheckFloat result refuses the text. The six fields are tried in this order,
  // so when several are bad the binary minimum is reported first.
  if (CheckFloat(bminText.c_str()))
    return Refuse("The Binary Minimum is not a valid number.", CalibField::BinaryMin);
  if (CheckFloat(bmaxText.c_str()))
    return Refuse("The Binary Maximum is not a valid number.", CalibField::BinaryMax);
  if (CheckFloat(dminText.c_str()))
    return Refuse("The Decimal Minimum is not a valid number.", CalibField::DecimalMin);
  if (CheckFloat(dmaxText.c_str()))
    return Refuse("The Decimal Maximum is not a valid number.", CalibField::DecimalMax);
  if (CheckFloat(lowText.c_str()))
    return Refuse("The Low Setpoint is not a valid number.", CalibField::LowSetpoint);
  if (CheckFloat(highText.c_str()))
    return Refuse("The High Setpoint is not a valid number.", CalibField::HighSetpoint);

  // Binary limits are read as whole numbers (reading stops at the point, so "100.7" counts as
  // 100). The engineering limits keep their fraction in single precision.
  const int64_t bmin = ReadInteger(bminText);
  const int64_t bmax = ReadInteger(bmaxText);
  const float dmin = static_cast<float>(ReadNumber(dminText));
  const float dmax = static_cast<float>(ReadNumber(dmaxText));

  if (bmin > bmax)
    return Refuse("The Binary Minimum cannot be more than the Binary Maximum.",
                  CalibField::BinaryMin);
  // After this and the check above, bmax > bmin, so the binary span is positive in every division
  // below.
  if (bmin == bmax)
    return Refuse("The Binary Minimum and Binary Maximum cannot be equal.", CalibField::BinaryMax);
  if (dmin == dmax)
    return Refuse("The Decimal Minimum and Decimal Maximum cannot be equal.",
                  CalibField::BinaryMax);

  // More than 16 engineering units per count do not fit the unit's scale factor.
  const float ratio = (dmax - dmin) * 65536.0f / static_cast<float>(bmax - bmin);
  // The ratio is engineering units per count in 16.16, and it is refused above 16 × 65536 =
  // 1,048,576. A decimal span of 1000 over 10 counts gives 6,553,600 and is refused; over 100
  // counts it gives 655,360 and passes.
  if (std::trunc(ratio) > 1048576.0f)
    return Refuse("The Decimal to Binary ratio out of range.  Increase the Binary span.",
                  CalibField::BinaryMax);

  const float low = static_cast<float>(ReadNumber(lowText));
  const float high = static_cast<float>(ReadNumber(highText));
  // The sign counts as a character. Against a dmax of 999.9 (three characters), a high setpoint of
  // 1000 (four) is refused. A high setpoint of -50 against a dmax of 100 passes, since both have
  // three.
  if (IntegerChars(high) > IntegerChars(dmax))
    return Refuse(
        "High Setpoint is too large.  It cannot have more digits to the left of the decimal place "
        "than the Decimal Maximum.",
        CalibField::HighSetpoint);

  if (!input.isSigned) {
    if (bmax > 65535)
      return Refuse("The Binary Maximum is too large.  The maximum value is 65,535.",
                    CalibField::BinaryMax);
    if (bmax < 0)
      return Refuse("The Binary Maximum is too small.  The minimum value is 0.",
                    CalibField::BinaryMax);
    if (bmin > 65535)
      return Refuse("The Binary Minimum is too large.  The maximum value is 65,535.",
                    CalibField::BinaryMin);
    if (bmin < 0)
      return Refuse("The Binary Minimum is too small.  The minimum value is 0.",
                    CalibField::BinaryMin);
  } else {
    if (bmax > 32767)
      return Refuse("The Binary Maximum is too large.  The maximum value is 32,767.",
                    CalibField::BinaryMax);
    if (bmax < -32768)
      return Refuse("The Binary Maximum is too small.  The minimum value is -32,768.",
                    CalibField::BinaryMax);
    if (bmin > 32767)
      return Refuse("The Binary Minimum is too large.  The maximum value is 32,767.",
                    CalibField::BinaryMin);
    if (bmin < -32768)
      return Refuse("The Binary Minimum is too small.  The minimum value is -32,768.",
                    CalibField::BinaryMin);
  }

  if (dmin > dmax)
    return Refuse("Decimal Maximum cannot be less than Decimal Minimum.", CalibField::DecimalMax);
  // The 0.01 margin lets a typed 999.9 pass in single precision.
  if (dmax > 999.91)
    return Refuse("Decimal Maximum cannot be more than 999.9", CalibField::DecimalMax);
  if (dmax < -999.91)
    return Refuse("Decimal Maximum cannot be less than -999.9", CalibField::DecimalMax);
  if (dmin > 999.91)
    return Refuse("Decimal Minimum cannot be more than 999.9", CalibField::DecimalMin);
  if (dmin < -999.91)
    return Refuse("Decimal Minimum cannot be less than -999.9", CalibField::DecimalMin);

  // The counts per engineering unit are stored as a signed 24-bit 16.16 factor: a span of 2^23
  // counts or more per unit (or a decimal span that rounds to nothing) would be stored wrapped.
  {
    // Uses the buffer's engineering integers from CalibtoAlarm, not the typed floats. A binary
    // span of 65535 over a stored decimal span of 500 gives 4,294,901,760 / 500 = 8,589,803, which
    // is at least 2^23 = 8,388,608, so it is refused. A stored span of zero maps to INT64_MAX and
    // is refused too.
    const int64_t dspanStored = static_cast<int64_t>(b.decimalMax) - b.decimalMin;
    const int64_t countPerDec =
        dspanStored == 0 ? INT64_MAX
                         : (static_cast<int64_t>(b.binaryMax) - b.binaryMin) * 65536 / dspanStored;
    if (countPerDec >= (int64_t{1} << 23) || countPerDec < -(int64_t{1} << 23))
      return Refuse("The Binary to Decimal ratio out of range.  Increase the Decimal span.",
                    CalibField::DecimalMax);
  }

  // Raw counts of an engineering value (Find2Value) and the engineering value of raw counts
  // (FindValue); the spans are nonzero by now.
  const double bspan = static_cast<double>(bmax - bmin);
  const double dspan = static_cast<double>(dmax) - static_cast<double>(dmin);
  // Maps an engineering value linearly onto the binary range and truncates toward zero; with bmin
  // 0, bmax 1000, dmin 0 and dmax 100, the value 25 gives 250. The clamp keeps the float
  // conversion bounded, and results beyond ±65536 become ±65537, so they fail either raw range
  // below.
  auto rawOf = [&](float x) -> int64_t {
    const double r = static_cast<double>(bmin) + (static_cast<double>(x) - dmin) * bspan / dspan;
    const float f = static_cast<float>(std::clamp(r, -1e9, 1e9));
    if (f > 65536.0f) return 65537;
    if (f < -65536.0f) return -65537;
    return static_cast<int64_t>(f);
  };
  auto limit = [&](int64_t raw) {
    // The inverse map, from raw counts to an engineering value, used only to quote the bound in
    // the refusal message.
    const double v = dmin + dspan * (static_cast<double>(raw) - static_cast<double>(bmin)) / bspan;
    return LimitText(static_cast<float>(v));
  };
  const int64_t lo = input.isSigned ? -32768 : 0;
  const int64_t hi = input.isSigned ? 32767 : 65535;
  // The too-small messages quote the engineering value at this raw count: 0 for unsigned points
  // and -32767 for signed ones.
  const int64_t loLimit = input.isSigned ? -32767 : 0;
  const int64_t rawLow = rawOf(low);
  const int64_t rawHigh = rawOf(high);
  if (rawLow < lo)
    return Refuse("Low Setpoint is too small.  It must be greater than " + limit(loLimit),
                  CalibField::LowSetpoint);
  if (rawLow > hi)
    return Refuse("Low Setpoint is too large.  It must be less than " + limit(hi),
                  CalibField::LowSetpoint);
  if (rawHigh < lo)
    return Refuse("High Setpoint is too small.  It must be greater than " + limit(loLimit),
                  CalibField::HighSetpoint);
  if (rawHigh > hi)
    return Refuse("High Setpoint is too large.  It must be less than " + limit(hi),
                  CalibField::HighSetpoint);

  if (low >= high)
    return Refuse("High Setpoint cannot be less than the Low Setpoint.", CalibField::HighSetpoint);
  // h is the reset distance in engineering units. With 10 % and a decimal span of 100, h is 10, so
  // low 50 and high 55 are refused at the next line because 50 >= 55 - 10.
  const float h = static_cast<float>(0.01 * b.HystPercent() * dspan);
  if (low >= high - h)
    return Refuse("High Reset cannot be less than Low Setpoint.", CalibField::LowSetpoint);
  if (low + h >= high)
    return Refuse("Low Reset cannot be larger than High Setpoint.", CalibField::HighSetpoint);

  // A setpoint with more integer digits than the four-digit form of the limits leaves would be
  // stored as a different value.
  const int d = std::min(FindScale(dmaxText), FindScale(dminText));
  // d is the smaller of the two limits' decimals, the form both setpoints must share. With d = 1
  // (a limit of at least 100), a low setpoint of -1000 becomes -10000, outside ±9999, and is
  // refused.
  if (!FitsForm(movedecimal(lowText, d)))
    return Refuse(
        "Low Setpoint has too many digits.  It cannot have more digits to the left of the decimal "
        "place than the Decimal Minimum or Maximum.",
        CalibField::LowSetpoint);
  if (!FitsForm(movedecimal(highText, d)))
    return Refuse(
        "High Setpoint has too many digits.  It cannot have more digits to the left of the "
        "decimal place than the Decimal Minimum or Maximum.",
        CalibField::HighSetpoint);
  // An empty message means every check passed.
  return {};
}

}  // namespace kvr
