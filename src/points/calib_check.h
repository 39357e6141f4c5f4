// The checks of the calibration dialog as a plain function of what its controls hold, so the
// dialog and the CLI's import refuse the same calibrations with the same messages.
#pragma once

#include <string>

#include "points/analog.h"

namespace kvr {

// The fields of the calibration dialog a refusal can be about.
enum class CalibField { BinaryMin, BinaryMax, DecimalMin, DecimalMax, LowSetpoint, HighSetpoint };

// What the calibration dialog's controls hold.
struct CalibForm {
  std::string binaryMin;
  std::string binaryMax;
  std::string decimalMin;
  std::string decimalMax;
  std::string lowSetpoint;
  std::string highSetpoint;
  bool isSigned = false;
  int hystIndex = kDefaultHysteresisIndex;  // item of the hysteresis list

  bool operator==(const CalibForm&) const = default;
};

// The longest text read from each of the six edits.
inline constexpr std::size_t kCalibTextChars = 10;

struct CalibCheck {
  std::string message;  // empty: every check passed
  CalibField field = CalibField::BinaryMin;
  explicit operator bool() const { return message.empty(); }
};

// The form as the dialog shows a buffer.
CalibForm CalibFormOf(const AnalogBuffer& buffer);

// The reset update: the form's texts, signedness and hysteresis into `buffer`, the numbers
// recomputed from them and the resets moved by the chosen hysteresis.
void UpdateHyst(const CalibForm& form, AnalogBuffer& buffer);

// The checks of OK in their order, the first failing one wins; `buffer` is updated (UpdateHyst)
// whatever the outcome, as the dialog shows the new resets either way.
CalibCheck CheckError(const CalibForm& form, AnalogBuffer& buffer);

// The second step of the dialog's OK: the numbers recomputed from the texts and the texts shown
// as they will be stored.
void ShowStored(AnalogBuffer& buffer);
// An accepted calibration taken into the analog editor (its Calibrate after the dialog's OK).
void TakeCalibration(AnalogBuffer& buffer);
// The dialog's OK in full without the dialog (the CLI's import): CheckError, and when it passes
// ShowStored and TakeCalibration. After a refusal `buffer` is as CheckError leaves it.
CalibCheck AcceptCalibration(const CalibForm& form, AnalogBuffer& buffer);

}  // namespace kvr
