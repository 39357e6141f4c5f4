// The property the address parser must keep for any text: no fault, a refusal stores nothing,
// and an accepted address is shown back as a text that reads to the same bytes (a Modicon
// register as the very text typed). Shared by the fuzz target and the unit tests.
#pragma once

#include <string>
#include <string_view>

#include "database/field_text.h"
#include "database/plc_address.h"
#include "database/records.h"

namespace kvr::testing {

// Empty when the property holds for `text` typed over the address `start` holds, else what broke
// it.
inline std::string CheckAddressPropertyFrom(const Alarm& start, std::string_view text,
                                            int pointType, bool remoteControl, int plcType) {
  Alarm point = start;
  point.SetType(static_cast<uint8_t>(pointType));
  const Alarm before = point;
  const AddressResult first = ParsePlcAddress(text, pointType, remoteControl, plcType, point);
  if (!first) {
    if (point.raw != before.raw) return "a refused text changed the record";
    return {};
  }
  const std::string shown = PlcAddressForEditor(point, 2, plcType);
  Alarm again = point;
  const AddressResult second = ParsePlcAddress(shown, pointType, remoteControl, plcType, again);
  if (!second) return "the shown text \"" + shown + "\" is refused: " + second.message;
  if (PlcAddressForEditor(again, 2, plcType) != shown)
    return "the shown text \"" + shown + "\" is shown otherwise once read";
  if (again.raw != point.raw) return "the shown text \"" + shown + "\" reads to other bytes";
  // A Modicon register is accepted only as five digits, and shown back as the same five: the
  // text as the editor reads it, up to the field's width and any NUL.
  std::string_view read = text.substr(0, kAddressChars);
  read = read.substr(0, read.find('\0'));
  if (IsModiconPlcType(plcType) && shown != read)
    return "the accepted text is shown as \"" + shown + "\"";
  return {};
}

// Empty when the property holds for `text`, else what broke it.
inline std::string CheckAddressProperty(std::string_view text, int pointType, bool remoteControl,
                                        int plcType) {
  // Blank address fields: a word form on a digital point keeps the bit already stored, so a
  // damaged bit byte would be shown as its low bits and read back as another byte.
  Alarm point{};
  point.raw.fill(0);
  return CheckAddressPropertyFrom(point, text, pointType, remoteControl, plcType);
}

// Empty when the text every view shows for the address `stored` holds (point 3 and up) is one
// the editor takes back to the same bytes, else what broke it.
inline std::string CheckShownAddressReadsBack(const Alarm& stored, int plcType) {
  const std::string shown = PlcAddressForEditor(stored, 2, plcType);
  if (PlcAddressForList(stored, 2, plcType) != shown ||
      PlcAddressForSummary(stored, 2, plcType) != shown)
    return "the views show \"" + shown + "\" in other forms";
  Alarm again = stored;
  const AddressResult read =
      ParsePlcAddress(shown, stored.Type(), stored.RemoteControl() != 0, plcType, again);
  if (!read) return "the shown text \"" + shown + "\" is refused: " + read.message;
  if (again.raw != stored.raw) return "the shown text \"" + shown + "\" reads to other bytes";
  return {};
}

}  // namespace kvr::testing
