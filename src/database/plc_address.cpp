#include "database/plc_address.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

#include "database/database.h"
#include "database/field_text.h"

namespace kvr {

namespace {

// What the scanner read: characters for %c, numbers for %d and %o, in order.
struct Fields {
  int count = 0;  // conversions done; -1 when the text ended before the first one
  char c[8] = {};
  long n[8] = {};
};

bool IsBlank(char ch) {
  return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
}

// Reads `text` by a scanf-style `pattern` of %c, %d, %o and blanks (a blank skips any blanks of
// the text, %c takes any one character, %d and %o skip blanks and take a signed number). The
// counting follows the C library's scanf so that the number of fields decides the form exactly
// as the unit's documentation describes; numbers saturate instead of wrapping, so a long run of
// digits can never wrap into a valid range.
Fields Scan(std::string_view text, const char* pattern) {
  Fields f;
  std::size_t i = 0;
  int chars = 0;
  int numbers = 0;
  for (const char* p = pattern; *p != '\0'; ++p) {
    if (*p == ' ') {
      while (i < text.size() && IsBlank(text[i])) ++i;
      continue;
    }
    ++p;  // the conversion letter after '%'
    if (*p == 'c') {
      if (i >= text.size()) break;
      f.c[chars++] = text[i++];
      ++f.count;
      continue;
    }
    const int base = *p == 'o' ? 8 : 10;
    while (i < text.size() && IsBlank(text[i])) ++i;
    if (i >= text.size()) break;
    bool negative = false;
    std::size_t j = i;
    if (text[j] == '+' || text[j] == '-') negative = text[j++] == '-';
    auto digit = [&](char ch) { return ch >= '0' && ch < static_cast<char>('0' + base); };
    if (j >= text.size() || !digit(text[j])) return f;  // no number here: reading stops
    long long value = 0;
    for (; j < text.size() && digit(text[j]); ++j) {
      value = value * base + (text[j] - '0');
      if (value > INT_MAX) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    if (value < INT_MIN) value = INT_MIN;
    f.n[numbers++] = static_cast<long>(value);
    ++f.count;
    i = j;
  }
  if (f.count == 0 && i >= text.size()) f.count = -1;
  return f;
}

// The text as the editor reads it: at most kAddressChars characters, up to any NUL.
std::string_view FieldText(std::string_view text) {
  text = text.substr(0, kAddressChars);
  return text.substr(0, text.find('\0'));
}

AddressResult Refuse(const char* message, AddressFocus focus = AddressFocus::Address) {
  return AddressResult{message, focus};
}

bool InRange(long v, long lo, long hi) {
  return v >= lo && v <= hi;
}

constexpr const char* kBadFileType = "Invalid File Type.";
constexpr const char* kIoNotAnalog = "Analog registers are not allowed with type I or O.";
constexpr const char* kIoNoRemote = "Remote Control not allowed with type I or O.";
constexpr const char* kIoFormat = "Invalid format for file type I or O.";
constexpr const char* kBnFormat = "Invalid format for file type B or N.";
constexpr const char* kBitRange = "Invalid bit value.  The range is 0 to 15.";
constexpr const char* kNoBitOnAnalog =
    "Bit values are not allowed for Analog Registers - remove the slash and the bit value.";
constexpr const char* kBitFileForm = "Format type Bf/b is not allowed.";

// The file letter with bits 0x4F kept, so b, i, n, o read as B, I, N, O.
char FoldedLetter(std::string_view text) {
  return text.empty() ? '\0' : static_cast<char>(text[0] & 0x4F);
}

// The AB file letters, in either case. Folding any other character would turn a typo into
// another address (R3:4/2 into B3:4/2), so those are refused before folding.
bool IsAbLetter(std::string_view text) {
  return !text.empty() && std::string_view("BINObino").find(text[0]) != std::string_view::npos;
}

// ---- SLC-500: decimal throughout, files 3..255, elements 0..255, bits 0..15.

AddressResult ParseSlc500(std::string_view text, bool digital, bool remoteControl, Alarm& point) {
  constexpr const char* kFileRange = "Invalid file number, the range is 3 to 255.";
  constexpr const char* kElementRange = "Invalid file element, the range is 0 to 255.";
  if (!IsAbLetter(text)) return Refuse(kBadFileType);
  const char letter = FoldedLetter(text);
  std::string folded(text);
  folded[0] = letter;

  if (letter == 'I' || letter == 'O') {
    if (!digital) return Refuse(kIoNotAnalog);
    if (remoteControl) return Refuse(kIoNoRemote, AddressFocus::RemoteControl);
    const Fields f = Scan(folded, "%c %c %d %c %d");
    if (f.count != 5 || f.c[1] != ':' || f.c[2] != '/') return Refuse(kIoFormat);
    const long slot = f.n[0];
    const long bit = f.n[1];
    if (!InRange(bit, 0, 15)) return Refuse(kBitRange);
    // A slot the element bytes cannot hold would be stored as another slot.
    if (!InRange(slot, 0, 255)) return Refuse(kElementRange);
    const AbAddress a(point);
    a.SetLetter(static_cast<uint8_t>(letter));
    a.SetFile(letter == 'O' ? 0 : 1);
    a.SetElement(static_cast<uint16_t>(slot));
    a.SetBit(static_cast<uint8_t>(bit));
    return {};
  }

  const Fields f = Scan(folded, "%c %d %c %d %c  %d");
  if (f.count == 6) {
    const long file = f.n[0];
    const long element = f.n[1];
    const long bit = f.n[2];
    if (f.c[1] != ':' || f.c[2] != '/') return Refuse(kBnFormat);
    if (letter == 'B') {
      if (!InRange(file, 3, 255)) return Refuse(kFileRange);
      if (!digital) return Refuse("Invalid file type for an analog point - use 'N' file type.");
    } else {
      if (!digital) return Refuse(kNoBitOnAnalog);
      if (!InRange(file, 3, 255)) return Refuse(kFileRange);
    }
    if (!InRange(bit, 0, 15)) return Refuse(kBitRange);
    if (!InRange(element, 0, 255)) return Refuse(kElementRange);
    const AbAddress a(point);
    a.SetLetter(static_cast<uint8_t>(letter));
    a.SetFile(static_cast<uint16_t>(file));
    a.SetElement(static_cast<uint16_t>(element));
    a.SetBit(static_cast<uint8_t>(bit));
    return {};
  }

  // The word form Nf:e, for any point type; the bit bytes keep what they held.
  const Fields w = Scan(folded, "%c %d %c %d ");
  if (w.count != 4) return Refuse(kBnFormat);
  if (letter != 'N') return Refuse("Invalid format for analog point use 'N' file type.");
  if (w.c[1] == '/') return Refuse(kBitFileForm);
  if (w.c[1] != ':') return Refuse("Invalid format for analog point using file type 'N'.");
  const long file = w.n[0];
  const long element = w.n[1];
  if (!InRange(file, 3, 255)) return Refuse(kFileRange);
  if (!InRange(element, 0, 255)) return Refuse(kElementRange);
  const AbAddress a(point);
  a.SetLetter('N');
  a.SetFile(static_cast<uint16_t>(file));
  a.SetElement(static_cast<uint16_t>(element));
  return {};
}

// ---- PLC-5: I/O addresses in octal, B and N files in decimal up to 9999.

AddressResult ParsePlc5(std::string_view text, bool digital, bool remoteControl, Alarm& point) {
  if (!IsAbLetter(text)) return Refuse(kBadFileType);
  const char letter = FoldedLetter(text);
  std::string folded(text);
  if (!folded.empty()) folded[0] = letter;

  if (letter == 'I' || letter == 'O') {
    if (!digital) return Refuse(kIoNotAnalog);
    if (remoteControl) return Refuse(kIoNoRemote);
    if (folded.find_first_of("89") != std::string::npos)
      return Refuse("Invalid octal number.  The maximum digit value is 7.");
    long element = 0;
    long subelement = 0;
    long bit = 0;
    if (letter == 'I') {
      const Fields f = Scan(folded, "%c %c %o %c %o %c %o");
      if (f.count != 7 || f.c[1] != ':' || f.c[2] != '.' || f.c[3] != '/') return Refuse(kIoFormat);
      element = f.n[0];
      subelement = f.n[1];
      bit = f.n[2];
    } else {
      const Fields f = Scan(folded, "%c %c %o %c %o");
      if (f.count != 5 || f.c[1] != ':' || f.c[2] != '/') return Refuse(kIoFormat);
      element = f.n[0];
      bit = f.n[1];
    }
    if (!InRange(element, 0, 0277))
      return Refuse("Invalid element value.  The range is 0 to 277 octal.");
    if (!InRange(subelement, 0, 0377))
      return Refuse("Invalid subelement value.  The range is 0 to 377 octal.");
    if (!InRange(bit, 0, 017)) return Refuse("Invalid bit value.  The range is 0 to 17 octal.");
    const AbAddress a(point);
    a.SetLetter(static_cast<uint8_t>(letter));
    a.SetFile(letter == 'O' ? 0 : 1);
    a.SetElement(static_cast<uint16_t>(element));
    a.SetSubElement(static_cast<uint8_t>(subelement));
    a.SetBit(static_cast<uint8_t>(bit));
    return {};
  }

  // Only B and N files are addressed here: any other letter could not be shown back as an
  // address the operator would recognise.
  if (letter != 'B' && letter != 'N') return Refuse(kBadFileType);

  const Fields f = Scan(folded, "%c %d %c %d %c  %d");
  const long file = f.n[0];
  const long element = f.n[1];
  const long bit = f.n[2];
  const char separator = f.c[1];
  if (f.count == 6) {
    if (f.c[1] != ':' || f.c[2] != '/') return Refuse(kBnFormat);
    if (letter == 'B' && file != 3 && !InRange(file, 9, 9999))
      return Refuse("Invalid file number.  Use 3 or 9 to 9999.");
    if (letter == 'N') {
      if (!digital) return Refuse(kNoBitOnAnalog);
      if (file != 7 && !InRange(file, 9, 9999))
        return Refuse("Invalid file number.  Use 7 or 9 to 9999.");
    }
    if (!InRange(element, 0, 65535)) return Refuse("Invalid element value.!Range is 0 to 65535.");
  } else if (letter == 'B' && f.count == 4) {
    return Refuse(separator == '/' ? kBitFileForm : kBnFormat);
  } else if (f.count != 4 || digital) {
    // Neither the bit form nor the word form (N7, B3:4/, N7/5, or a word on a digital point):
    // refused rather than storing fields that were never read.
    return Refuse(kBnFormat);
  }
  if (!InRange(element, 0, 65535))
    return Refuse("Invalid element value.  The range is 0 to 65535.");
  if (digital) {
    if (!InRange(bit, 0, 15)) return Refuse(kBitRange);
  } else {
    if (separator != ':') return Refuse(kBnFormat);
    if (letter != 'N') return Refuse("Invalid file type for an non-digital alarm.");
    // The word form reads an N file, numbered as the bit form's N files are.
    if (file != 7 && !InRange(file, 9, 9999))
      return Refuse("Invalid file number.  Use 7 or 9 to 9999.");
  }
  const AbBitNumber a(point);
  a.SetLetter(static_cast<uint8_t>(letter));
  a.SetFile(static_cast<uint16_t>(file));
  a.SetElement(static_cast<uint16_t>(element));
  if (f.count == 6) a.SetBitNumber(static_cast<uint16_t>(bit));
  return {};
}

// ---- Modicon: five digits, the first names the register type.

// The register-type message of a point type; nullptr for an unused point.
const char* RegisterTypeMessage(int pointType) {
  switch (pointType) {
    case kPointDigital:
      return "Incorrect register type for a Digital input.";
    case kPointAnalog:
      return "Incorrect register type for an Analog input.";
    case kPointTotalizer:
      return "Incorrect register type for a Totalizer input.";
    case kPointCommWatch:
      return "Incorrect register type for a Comm Watch input.";
    default:
      return nullptr;
  }
}

AddressResult ParseModicon(std::string_view text, int pointType, bool slave, Alarm& point) {
  // The number at the start of the text: leading blanks and a sign allowed.
  long long value = 0;
  {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
      value = std::min<long long>(value * 10 + (text[i] - '0'), INT_MAX);
    if (negative) value = -value;
  }
  if (value < 1) return Refuse("Incorrect register value.");
  if (text.size() > 5) return Refuse("The Register Location is too large.  It should be 5 digits.");
  if (text.size() < 5) return Refuse("The Register Location is too small.  It should be 5 digits.");

  const char first = text[0];
  const bool coilOrInput = first == '0' || first == '1';
  const bool registerType = first == '3' || first == '4';
  const char* typeMessage = RegisterTypeMessage(pointType);
  if (pointType == kPointDigital && !coilOrInput) return Refuse(typeMessage);
  if (typeMessage != nullptr && pointType != kPointDigital && !registerType)
    return Refuse(typeMessage);
  if (text.find_first_not_of("0123456789") != std::string_view::npos)
    return Refuse("Invalid character in the register type.");
  // An unused point takes any register type, but 2xxxx and 5xxxx and up name none.
  if (!coilOrInput && !registerType) return Refuse("Incorrect register value.");

  const long r = static_cast<long>(value) - 1;
  ModiconRegisterType type = kCoil;
  long offset = 0;
  if (r < 10000) {
    type = kCoil;
    offset = r;
  } else if (r < 20000) {
    type = kInputStatus;
    offset = r - 10000;
  } else if (r >= 30000 && r < 40000) {
    type = kInputRegister;
    offset = r - 30000;
  } else if (r >= 40000 && r < 50000) {
    type = kHoldingRegister;
    offset = r - 40000;
  } else {
    // 20000..30000 (and, on an unused point, 50000 and up) name no register.
    return Refuse("Incorrect register value.");
  }
  const ModiconRegister m(point);
  m.SetType(type);
  m.SetElement(static_cast<uint16_t>(offset));
  // A slave shows its coils as 0xxxx and its registers as 4xxxx: a text that would show back as
  // another number is refused rather than stored as another register (`point` is the caller's
  // copy, so the refusal leaves the record as it was).
  if (slave && PlcAddressForEditor(point, 2, kModiconSlave) != text)
    return Refuse(typeMessage != nullptr ? typeMessage : "Incorrect register value.");
  return {};
}

}  // namespace

AddressResult ParsePlcAddress(std::string_view text, int pointType, bool remoteControl, int plcType,
                              Alarm& point) {
  text = FieldText(text);
  // A bit-addressed B file ('b') comes only from a stored file: no typed form makes one. The
  // text every view shows for it (B3/15) is read back as the address the point already holds,
  // so an editor opened on such a point can be left with OK; any other Bf/b text is refused.
  if (IsAbPlcType(plcType) && PlcAddressBytes(point).Letter() == 'b' &&
      text == PlcAddressForEditor(point, 2, plcType))
    return {};
  const bool digital = pointType == kPointDigital;
  Alarm next = point;  // refusals leave the caller's record as it was
  AddressResult result;
  switch (plcType) {
    case kModiconMaster:
    case kModiconSlave:
      result = ParseModicon(text, pointType, plcType == kModiconSlave, next);
      break;
    case kSlc500Master:
      result = ParseSlc500(text, digital, remoteControl, next);
      break;
    case kPlc5Master:
      result = ParsePlc5(text, digital, remoteControl, next);
      break;
    default:
      return {};
  }
  if (result) point = next;
  return result;
}

void WriteDefaultAddress(Alarm& point, bool word, int plcType, ModiconRegisterType modiconType) {
  if (IsAbPlcType(plcType)) {
    const AbAddress a(point);
    a.SetLetter(word ? 'N' : 'B');
    a.SetFile(word ? 11 : 10);
  } else {
    ModiconRegister(point).SetType(modiconType);
  }
}

const char* ParseNode(std::string_view text, uint8_t* node) {
  text = FieldText(text);
  if (text.find_first_not_of("0123456789") != std::string_view::npos)
    return "The PLC Address is not a valid number.";
  long value = 0;
  for (char ch : text) {
    value = value * 10 + (ch - '0');
    if (value > 255) return "The PLC Address is too large - The maximum is 255.";
  }
  *node = static_cast<uint8_t>(value);
  return nullptr;
}

}  // namespace kvr
