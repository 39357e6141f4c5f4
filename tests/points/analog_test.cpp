// Analog scaling: the known figures of the default calibration, the text forms, the hysteresis
// entries, the commit into a record, and damaged records that must convert without faulting.
#include "points/analog.h"

#include <gtest/gtest.h>

#include <random>

#include "points/calib_check.h"
#include "points/point_form.h"

namespace kvr {
namespace {

// A new analog point: binary 0..4095, decimal 0.0..999.9, setpoints 250.0 and 750.0, resets
// raw 1433 and 2663, scale bytes 02 70 F0.
Alarm DefaultAnalog() {
  Alarm a{};
  a.SetType(kPointAnalog);
  ApplyTypeDefaults(a, kPointAnalog, kModiconMaster);
  return a;
}

TEST(AnalogTest, DefaultCalibrationFigures) {
  const Alarm record = DefaultAnalog();
  ASSERT_EQ(record.DecPerCount(), 159984);

  // The stored resets through the stored scale.
  AnalogBuffer stored;
  stored.scale = 159984;
  const Analog storedScale(&stored);
  EXPECT_EQ(storedScale.Convert1(1433), 3498);
  EXPECT_EQ(storedScale.Convert1(2663), 6500);

  const AnalogBuffer b = LoadAnalog(record);
  EXPECT_EQ(b.binaryMaxText, "4095");
  EXPECT_EQ(b.binaryMinText, "0");
  EXPECT_EQ(b.decimalMaxText, "+999.9");
  EXPECT_EQ(b.decimalMinText, "+000.0");
  EXPECT_EQ(b.lowSetpointText, "+250.0");
  EXPECT_EQ(b.highSetpointText, "+750.0");
  EXPECT_EQ(b.lowResetText, "+349.8");
  EXPECT_EQ(b.highResetText, "+650.0");
  // 409 counts on a span of 4095 is what the 10 % entry stores (4095 x 10 / 100): it reads back
  // as 10 %, not as the entry below.
  EXPECT_EQ(b.hystIndex, 5);
  EXPECT_EQ(b.HystPercent(), 10);
  // Recomputed from the texts.
  EXPECT_EQ(b.scale, 160023);
  EXPECT_EQ(b.ScaleBytes(), (std::array<uint8_t, 3>{0x02, 0x71, 0x17}));
  EXPECT_EQ(b.lowSetRaw, 1023);
  EXPECT_EQ(b.highSetRaw, 3071);
  EXPECT_EQ(b.lowResetRaw, 1432);
  EXPECT_EQ(b.highResetRaw, 2662);
  EXPECT_EQ(b.flags, 1);
  EXPECT_EQ(SetpointLine(b), "Low setpoint: +250.0, High setpoint: +750.0");

  AnalogBuffer shown = b;
  Analog(&shown).ShowResets();
  EXPECT_EQ(shown.lowResetText, "+349.6");
  EXPECT_EQ(shown.highResetText, "+649.9");
}

TEST(AnalogTest, TextForms) {
  struct SetCase {
    int32_t value;
    int decimals;
    const char* text;
  };
  for (const SetCase& c : std::initializer_list<SetCase>{{2500, 1, "+250.0"},
                                                         {-5, 2, "-00.05"},
                                                         {0, 1, "+000.0"},
                                                         {5000, 3, "+5.000"},
                                                         {-9999, 1, "-999.9"},
                                                         {12345, 1, "+123.4"},  // 5th digit lost
                                                         {7, 0, "+0007."},
                                                         {-2147483647 - 1, 2, "-21.47"}}) {
    EXPECT_EQ(SetDecimal(c.value, c.decimals), c.text) << c.value << " d=" << c.decimals;
  }

  struct MoveCase {
    const char* text;
    int decimals;
    int32_t value;
  };
  for (const MoveCase& c : std::initializer_list<MoveCase>{{"250.04", 1, 2500},
                                                           {"25", 1, 250},
                                                           {"5.55", 1, 55},
                                                           {"0.26", 1, 2},
                                                           {"+999.9", 1, 9999},
                                                           {"-90", 2, -9000},
                                                           {"-00.05", 2, -5},
                                                           {"5", 3, 5000},
                                                           {"1234.5", 1, 12340},
                                                           {"", 1, 0},
                                                           {"abc", 2, 0},
                                                           {"99999999999999", 3, 2147483647}}) {
    EXPECT_EQ(movedecimal(c.text, c.decimals), c.value) << c.text << " d=" << c.decimals;
  }

  struct ScaleCase {
    const char* text;
    int decimals;
  };
  for (const ScaleCase& c : std::initializer_list<ScaleCase>{{"+999.9", 1},
                                                             {"100", 1},
                                                             {"99.9", 2},
                                                             {"-50", 2},
                                                             {"10", 2},
                                                             {"9.99", 3},
                                                             {"0", 3},
                                                             {"99.996", 1}}) {  // rounds to 100.0
    EXPECT_EQ(FindScale(c.text), c.decimals) << c.text;
  }

  struct LimitCase {
    float value;
    const char* text;
  };
  for (const LimitCase& c : std::initializer_list<LimitCase>{
           {999.9f, "+999.9"}, {-16333.5f, "-16333.5"}, {12.5f, "+12.50"}, {0.0f, "+0.000"}}) {
    EXPECT_EQ(LimitText(c.value), c.text);
  }
}

// The decimals follow the limits; a negative range and signed raw values survive the record.
TEST(AnalogTest, FormsAndSignedRangesThroughTheRecord) {
  struct Case {
    const char* bmin;
    const char* bmax;
    bool isSigned;
    const char* dmin;
    const char* dmax;
    const char* low;
    const char* high;
    const char* dminShown;
    const char* dmaxShown;
    const char* lowShown;
  };
  const Case cases[] = {
      {"0", "4095", false, "0", "50", "10", "40", "+00.00", "+50.00", "+10.00"},
      {"0", "4095", false, "0", "5", "1", "4", "+0.000", "+5.000", "+1.000"},
      {"0", "4095", false, "-90.0", "-10.0", "-70", "-30", "-90.00", "-10.00", "-70.00"},
      {"-2048", "2047", true, "0", "999.9", "250", "750", "+000.0", "+999.9", "+250.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dmax);
    Alarm record = DefaultAnalog();
    AnalogBuffer working = LoadAnalog(record);
    const AnalogBuffer snapshot = working;
    CalibForm form{c.bmin, c.bmax, c.dmin, c.dmax, c.low, c.high, c.isSigned, 5};
    ASSERT_TRUE(CheckError(form, working)) << CheckError(form, working).message;
    Analog(&working).CalibtoAlarm();
    EXPECT_TRUE(CommitAnalog(working, snapshot, record));

    const AnalogBuffer back = LoadAnalog(record);
    EXPECT_EQ(back.decimalMinText, c.dminShown);
    EXPECT_EQ(back.decimalMaxText, c.dmaxShown);
    EXPECT_EQ(back.lowSetpointText, c.lowShown);
    EXPECT_EQ(back.binaryMinText, c.bmin);
    EXPECT_EQ(back.binaryMaxText, c.bmax);
    EXPECT_EQ(back.IsSigned(), c.isSigned);
  }
}

// The reset update moves the resets by the span over the entry's divisor and keeps the entry the
// operator chose (read back from the moved resets, several entries would drop to the one below).
TEST(AnalogTest, ResetUpdateKeepsTheChosenEntry) {
  const AnalogBuffer start = LoadAnalog(DefaultAnalog());
  for (int index = 0; index < kHysteresisSteps; ++index) {
    SCOPED_TRACE(kHysteresis[index].text);
    AnalogBuffer b = start;
    CalibForm form = CalibFormOf(b);
    form.hystIndex = index;
    UpdateHyst(form, b);
    EXPECT_EQ(b.hystIndex, index);
    EXPECT_EQ(b.HystPercent(), kHysteresis[index].percent);
    EXPECT_EQ(b.lowResetRaw - b.lowSetRaw, 4095 / kHysteresis[index].divisor);
    EXPECT_EQ(b.highSetRaw - b.highResetRaw, 4095 / kHysteresis[index].divisor);
    // Stored with the entry's percentage.
    Analog(&b).CalibtoAlarm();
    EXPECT_EQ(b.lowResetRaw - b.lowSetRaw, 4095 * kHysteresis[index].percent / 100);
  }
  // 25 %: 1023 counts from the setpoints.
  AnalogBuffer b = start;
  CalibForm form = CalibFormOf(b);
  form.hystIndex = 9;
  UpdateHyst(form, b);
  EXPECT_EQ(b.lowResetRaw, 1023 + 1023);
  EXPECT_EQ(b.highResetRaw, 3071 - 1023);
}

TEST(AnalogTest, CommitStoresTheCalibrationOnlyWhenChanged) {
  Alarm record = DefaultAnalog();
  const Alarm before = record;
  AnalogBuffer working = LoadAnalog(record);
  const AnalogBuffer snapshot = working;

  // Unchanged: only the counts per unit, 4095 x 65536 / 9999.
  EXPECT_FALSE(CommitAnalog(working, snapshot, record));
  EXPECT_EQ(record.CountPerDec(), 26839);
  Alarm expected = before;
  expected.SetCountPerDec(26839);
  EXPECT_EQ(record.raw, expected.raw);

  // A full 16-bit span: the counts per unit need more than 32 bits on the way, and the top
  // setpoint, one count past the range through the truncated scale, stays at 65535.
  CalibForm form{"0", "65535", "0", "999.9", "250", "999.9", false, 0};
  ASSERT_TRUE(CheckError(form, working));
  Analog(&working).CalibtoAlarm();
  EXPECT_EQ(working.highSetRaw, 65536);
  EXPECT_TRUE(CommitAnalog(working, snapshot, record));
  EXPECT_EQ(record.HighSetBinary(), 65535);
  EXPECT_EQ(record.BinaryMax(), 65535);
  EXPECT_EQ(record.CountPerDec(), 429533);  // 65535 x 65536 / 9999
  EXPECT_EQ(record.HighSetpoint(), 9999);
  EXPECT_EQ(record.LowSetpoint(), 2500);
  EXPECT_EQ(record.DecPerCount(), working.scale);
}

// Damaged records: every conversion gives some value, none faults (run under the sanitizers).
TEST(AnalogTest, DamagedRecordsConvertWithoutFaulting) {
  auto withScale = [](Alarm a, uint8_t b0, uint8_t b1, uint8_t b2) {
    a.raw[Alarm::kDecPerCount] = b0;
    a.raw[Alarm::kDecPerCount + 1] = b1;
    a.raw[Alarm::kDecPerCount + 2] = b2;
    return a;
  };
  const Alarm base = DefaultAnalog();

  Alarm equalBinary = base;
  equalBinary.SetBinaryMax(0);
  Alarm equalDecimal = base;
  equalDecimal.SetDecimalMax(0);
  Alarm overflow = withScale(base, 0x7F, 0xFF, 0xFF);
  overflow.SetHighResetBinary(65535);
  Alarm farResets = base;
  farResets.SetLowResetBinary(4000);
  Alarm wideDecimals = base;
  wideDecimals.SetAnalogFlags(0x0F);
  wideDecimals.SetDecimalMin(0x8000);
  wideDecimals.SetDecimalMax(0x7FFF);

  struct Case {
    const char* name;
    Alarm record;
  };
  const Case cases[] = {
      {"equal binary limits", equalBinary},     {"equal decimal limits", equalDecimal},
      {"zero scale", withScale(base, 0, 0, 0)}, {"32-bit product overflows", overflow},
      {"resets beyond the table", farResets},   {"decimals 15, extreme limits", wideDecimals},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AnalogBuffer b = LoadAnalog(c.record);
    for (const std::string* t : {&b.decimalMaxText, &b.decimalMinText, &b.lowSetpointText,
                                 &b.highSetpointText, &b.lowResetText, &b.highResetText})
      EXPECT_EQ(t->size(), 6u) << *t;
    EXPECT_GE(b.hystIndex, 0);
    EXPECT_LT(b.hystIndex, kHysteresisSteps);
    Alarm out = c.record;
    CommitAnalog(b, AnalogBuffer{}, out);
    UpdateHyst(CalibFormOf(b), b);
  }

  // Equal binary limits: the fixed scale and the 5 % reading of the resets.
  const AnalogBuffer eb = LoadAnalog(equalBinary);
  EXPECT_EQ(eb.scale, 32767);
  EXPECT_EQ(eb.HystPercent(), 5);
  // Equal decimal limits keep the stored counts per unit.
  Alarm ed = equalDecimal;
  ed.SetCountPerDec(1234);
  CommitAnalog(LoadAnalog(ed), AnalogBuffer{}, ed);
  EXPECT_EQ(ed.CountPerDec(), 1234);
  // The product 65535 x 8388607 needs 40 bits; it converts instead of wrapping.
  AnalogBuffer big;
  big.scale = 0x7FFFFF;
  EXPECT_EQ(Analog(&big).Convert1(65535), 8388479);  // 65535 x 8388607 / 65536
  // Resets more than 27.5 % away read as 10 %, with the 10 % entry for a new buffer.
  const AnalogBuffer fr = LoadAnalog(farResets);
  EXPECT_EQ(fr.hystIndex, kDefaultHysteresisIndex);
  // An entry outside the list stands for 10 %.
  AnalogBuffer outside = LoadAnalog(base);
  outside.hystIndex = 42;
  EXPECT_EQ(outside.HystPercent(), 10);
  Analog(&outside).FixHyst();
  EXPECT_EQ(outside.lowResetRaw - outside.lowSetRaw, 409);

  // Random records, as a file or the unit might deliver them.
  std::mt19937 random(20240611);
  for (int i = 0; i < 3000; ++i) {
    Alarm a;
    for (auto& byte : a.raw) byte = static_cast<uint8_t>(random());
    AnalogBuffer b = LoadAnalog(a);
    CommitAnalog(b, AnalogBuffer{}, a);
    AnalogBuffer checked = b;
    (void)CheckError(CalibFormOf(b), checked);
  }
}

}  // namespace
}  // namespace kvr
