// The example and blank databases offered by New Database.
#include "database/examples.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "database/database.h"
#include "database/encoding.h"
#include "database/plc_address.h"

namespace kvr {

namespace {

// The example call-out directories A to F.
constexpr const char* kExampleDirs[kDirectoryCount] = {
    "P5553817W5Q274V&P5553829W5Q385V&RQ916V&",
    "RW3Q274V&RV&P5553817W5Q274V&P5553829W5Q385V&RQ916V&",
    "RW3Q274V&RV&",
    "P5553817W5Q274V&P5553829V&",
    "P5553817W5Q274V&P5553829W5Q385V&RQ916V&",
    "RW3Q274V&RV&P5553817W5Q274V&P5553829W5Q385V&RQ916V&",
};

// Each name is padded with blanks to the 16 characters of a group tag; the last two of the eight
// groups are named UNUSED.
constexpr const char* kExampleGroups[kGroupCount] = {
    "PLANT ELECTRICAL", "PLANT MECHANICAL", "PLANT SECURITY  ", "MAINTENANCE     ",
    "INSTRUMENTATION ", "PRODUCTION      ", "UNUSED          ", "UNUSED          ",
};

// Twenty characters, but writeGeneral keeps only the first 16 through its "%.16s" format.
constexpr const char* kSiteName = "DADE RARUV 1        ";

// The PLC type a database of `kind` is made for.
uint8_t KindPlcType(int kind) {
  // Only the SLC-500 and PLC-5 kinds map to an AB master; every other value, including both
  // Modicon kinds, falls to the Modicon master.
  switch (kind) {
    case kSlc500Example:
    case kSlc500Blank:
      return kSlc500Master;
    case kPlc5Example:
    case kPlc5Blank:
      return kPlc5Master;
    default:
      return kModiconMaster;
  }
}

}  // namespace

CreateData::CreateData(int kind) {
  // Set before anything is written, because writeAlarms and writeGeneral both choose their
  // contents by example_.
  example_ = IsExampleKind(kind);
  ClearDatabase();
  // A kind out of range returns here with the database cleared and example_ false, so no points or
  // general record are written.
  if (kind < 0 || kind >= kDatabaseKindCount) return;
  if (example_) {
    // Blank kinds skip both loops, so their directories and groups keep whatever ClearDatabase
    // left.
    for (std::size_t n = 0; n < kDirectoryCount; ++n) writeDir(kExampleDirs[n], n);
    for (std::size_t n = 0; n < kGroupCount; ++n) writeGroup(kExampleGroups[n], n);
  }
  writeAlarms(kind);
  writeGeneral(kind);
}

void CreateData::writeDir(const char* text, std::size_t n) {
  if (n >= kDirectoryCount) return;
  const void* nul = std::memchr(text, '\0', kDirectorySize);
  // The copy includes the terminating NUL, so a 40-character text copies 41 bytes; a text with no
  // NUL in its first kDirectorySize bytes copies exactly that many bytes and leaves no terminator.
  std::size_t length = nul ? static_cast<const char*>(nul) - text + 1 : kDirectorySize;
  std::memcpy(dir[n].raw.data(), text, length);
}

void CreateData::writeGroup(const char* name, std::size_t n) {
  if (n >= kGroupCount) return;
  Group& g = group[n];
  g.SetTag(name);
  // The group number is one-based: group index 0 gets the DTMF coding of "121" as acknowledge code
  // and of "341" as interrogate code.
  const std::string number = std::to_string(n + 1);
  g.SetAckCode(ToDtmfCode(std::string(kExampleAckPrefix) + number));
  g.SetInterrogateCode(ToDtmfCode(std::string(kExampleInterrogatePrefix) + number));
  g.SetEnabled(0);
  g.SetShortCycles(3);
  g.SetShortTimer(5);
  g.SetLongTimer(10);
  const uint8_t shiftDirs[kShiftCount] = {0, 2, 4, 3};  // A, C, E, D
  for (std::size_t s = 0; s < kShiftCount; ++s) g.SetShiftDir(s, shiftDirs[s]);
  g.SetAutoAck(0);
  g.SetAckRequest(1);
}

void CreateData::writeAlarms(int kind) {
  for (std::size_t index = 0; index < kAlarmCount; ++index) {
    // Blank databases name every PLC point by its number.
    const std::size_t named = example_ ? index : (index < 2 ? index : kAlarmCount);
    const char* tag = nullptr;
    switch (named) {
      case 0:
        tag = "POWER SUPPLY    ";
        break;
      case 1:
        tag = "PLC COMMS       ";
        break;
      case 2:
        tag = "LOW INLET PRESS ";
        break;
      case 3:
        tag = "HI LEVEL TANK 3 ";
        break;
      case 4:
        tag = "COOLING H2O FLOW";
        break;
      case 5:
        tag = "RECYCLE OIL TEMP";
        break;
      default:
        // text_ is shared by every pass, so the tag built here must be used before the next pass
        // overwrites it.
        std::snprintf(text_, sizeof text_, "POINT NO. %zu", index + 1);
        PadTag(text_);
        tag = text_;
        break;
    }
    // Points 5 and 6 (indexes 4 and 5) are the only analog points, and only in example databases;
    // indexes 0 and 1 get example digital contents in every kind.
    if (index < 2) {
      writeDigital(index, tag, kind);  // the unit's own points, named in every kind
    } else if (!example_) {
      writeNewDigital(index, tag, kind);
    } else if (index == 4 || index == 5) {
      writeAnalog(index, tag, kind);
    } else {
      writeDigital(index, tag, kind);
    }
  }
}

void CreateData::WriteDtmfTag(std::size_t index) {
  // The DTMF tag is "88" followed by the one-based point number, so index 9 gets the coding of
  // "8810".
  alm[index].SetDtmfTag(ToDtmfCode("88" + std::to_string(index + 1)));
}

void CreateData::WritePlcAddress(std::size_t index, int kind, bool analog) {
  Alarm& a = alm[index];
  a.SetNode(1);
  // The element is the point's zero-based index. WriteDefaultAddress does not touch it; it adds
  // file B10 (digital) or N11 (analog) for AB types, or a coil or input register for Modicon.
  PlcAddressBytes(a).SetElement(static_cast<uint16_t>(index));
  WriteDefaultAddress(a, analog, KindPlcType(kind), analog ? kInputRegister : kCoil);
}

Alarm& CreateData::WriteExamplePoint(std::size_t index, const char* tag, uint8_t type) {
  Alarm& a = alm[index];
  a.SetTag(tag);
  WriteDtmfTag(index);
  a.SetLatching(0);
  a.SetGroupMask(1);
  a.SetOff(1);
  a.SetType(type);
  return a;
}

void CreateData::writeDigital(std::size_t index, const char* tag, int kind) {
  if (index >= kAlarmCount) return;
  Alarm& a = WriteExamplePoint(index, tag, kPointDigital);
  a.SetLowSetBinary(0);
  a.SetHighResetBinary(1);
  WritePlcAddress(index, kind, false);
}

void CreateData::writeAnalog(std::size_t index, const char* tag, int kind) {
  if (index >= kAlarmCount) return;
  Alarm& a = WriteExamplePoint(index, tag, kPointAnalog);
  WritePlcAddress(index, kind, true);
  SetDefaultAnalogCalibration(a);
  a.SetRemoteControl(0);
}

void CreateData::writeNewDigital(std::size_t index, const char* tag, int kind) {
  if (index >= kAlarmCount) return;
  // Unlike WriteExamplePoint, this sets no DTMF tag and leaves the latching value untouched.
  Alarm& a = alm[index];
  a.SetTag(tag);
  a.SetGroupMask(1);
  a.SetOff(1);
  a.SetType(kPointDigital);
  WritePlcAddress(index, kind, false);
  a.SetReserved33(1);
  a.SetHighResetBinary(1);
}

void CreateData::writeGeneral(int kind) {
  General& g = gen;
  std::snprintf(text_, sizeof text_, "%.16s", kSiteName);
  g.SetTag(text_);
  // Blank databases get empty shift-change and access codes and an empty tap password.
  g.SetShiftChangeCode(example_ ? ToDtmfCode("572") : "");
  g.SetAccessCode(example_ ? ToDtmfCode("916") : "");
  g.SetTapPassword(example_ ? "VS4" : "");
  g.SetUnitByte25(0);
  g.SetUnitByte26(100);
  g.SetPlcType(KindPlcType(kind));
  // The slave address follows the stored PLC type: 2 for SLC-500, 4 for PLC-5, 0 for Modicon.
  switch (g.PlcType()) {
    case kSlc500Master:
      g.SetSlaveAddress(2);
      break;
    case kPlc5Master:
      g.SetSlaveAddress(4);
      break;
    default:
      g.SetSlaveAddress(0);
      break;
  }
  g.SetCosHigh(0);
  // Poll interval, radio warm-up and poll timeout count 25 ms ticks, so 10 ticks are 250 ms and 4
  // ticks are 100 ms.
  g.SetPollInterval(10);
  g.SetSecurityLevel(0);
  g.SetRings(2);
  g.SetPrinterEnabled(1);
  g.SetDialToneDetect(1);
  g.SetRetries(1);
  g.SetUnitCode("529361");
  g.SetPlcBaud(5);      // 9600
  g.SetPrinterBaud(5);  // 9600
  g.SetRadioWarmup(4);
  g.SetToneDialingDisabled(0);
  g.SetTempAckTime(15);
  // Read by ShowFraming, 0x63 is 8 data bits (low bits 3), even parity (bits 2 and 4 clear) and
  // one stop bit (bit 7 clear).
  g.SetPlcFraming(0x63);
  g.SetPollTimeout(10);
  const uint8_t days[kShiftCount] = {0x3F, 0x1F, 0x60, 0x60};
  // Shift hours are packed BCD, so 0x07 and 0x19 start shifts at 07:00 and 19:00.
  const uint8_t hours[kShiftCount] = {0x07, 0x19, 0x00, 0x00};
  for (std::size_t s = 0; s < kShiftCount; ++s) {
    g.SetShiftDays(s, days[s]);
    g.SetShiftHour(s, hours[s]);
    g.SetShiftMinute(s, 0);
  }
}

}  // namespace kvr
