// Reading a PLC address as the operator types it into a point's register field, for each PLC
// family: Modicon registers (five digits, the first giving the register type), SLC-500
// data-table addresses (decimal) and PLC-5 data-table addresses (octal I/O, file numbers up to
// 9999). Plain functions: the point editor and the CLI's import use the same checks, in the same
// order, with the same messages. The display of stored addresses lives in field_text.h.
#pragma once

#include <cstddef>
#include <string_view>

#include "database/records.h"

namespace kvr {

// The register field is read up to this many characters; the rest is ignored.
inline constexpr std::size_t kAddressChars = 14;

// Where a refusal points the operator.
enum class AddressFocus { Address, RemoteControl };

struct AddressResult {
  const char* message = nullptr;  // nullptr: accepted
  AddressFocus focus = AddressFocus::Address;
  explicit operator bool() const { return message == nullptr; }
};

// Parses `text` for a point of `pointType` (0 digital, 1 analog, 2 totalizer, 4 comm watch,
// 10 unused: counts as not digital) under `plcType` (0 Modicon Master, 1 Modicon Slave,
// 2 SLC-500, 4 PLC-5). `remoteControl` is the point's remote-control setting, which I/O
// addresses do not allow. On acceptance the address bytes 38..45 of `point` that the form uses
// are written; on refusal `point` is left exactly as it was and the first failing check's message
// is returned. Any other PLC type stores nothing and accepts. A point holding a bit-addressed
// B file (stored only by files) takes back the text shown for it, changing nothing.
AddressResult ParsePlcAddress(std::string_view text, int pointType, bool remoteControl, int plcType,
                              Alarm& point);

// The address a point is given before one is typed: on an AB PLC the B10 file for a bit (a
// digital point) and the N11 file for a word (analog, totalizer, comm watch), letter and whole
// file number; under any other PLC type `modiconType` as the register type. The element and the
// bit bytes are kept, and so is the letter byte of a Modicon address.
void WriteDefaultAddress(Alarm& point, bool word, int plcType, ModiconRegisterType modiconType);

// The node ("PLC Address" / "Node Number") field: digits only, 0..255, empty means 0.
// nullptr and `*node` set on success, else the message.
const char* ParseNode(std::string_view text, uint8_t* node);

}  // namespace kvr
