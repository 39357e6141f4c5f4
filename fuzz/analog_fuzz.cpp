// Random 80-byte point records through the analog conversions, the calibration checks and the
// texts the points list and the summary show: no fault, no sanitizer report.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "database/records.h"
#include "points/analog.h"
#include "points/calib_check.h"
#include "points/points_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < kvr::kAlarmSize) return 0;
  kvr::Alarm a{};
  std::memcpy(a.raw.data(), data, kvr::kAlarmSize);
  kvr::AnalogBuffer b;
  kvr::Analog analog(a, &b);
  analog.AlarmtoCalib();
  analog.CalibtoAlarm();
  analog.FixHyst();
  (void)analog.Convert1(static_cast<int32_t>(a.LowSetBinary()));
  (void)kvr::SetpointLine(b);
  (void)kvr::AnalogSettingsText(a);
  (void)kvr::PointRowText(a, data[0] % kvr::kAlarmCount, data[1] % 5);
  kvr::CalibForm form = kvr::CalibFormOf(b);
  form.hystIndex = static_cast<int8_t>(data[2]);
  (void)kvr::CheckError(form, b);
  kvr::Alarm out = a;
  (void)kvr::CommitAnalog(b, kvr::LoadAnalog(a), out);
  return 0;
}
