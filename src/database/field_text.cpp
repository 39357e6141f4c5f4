/*
 * Turns the stored bytes of settings and point records into the texts and list indexes the views
 * show, and list indexes back into bytes. Each value-to-index function returns -1 for a byte with
 * no item, and its ForIndex partner rebuilds the byte from an item index. ShowFraming splits the
 * character format byte into a Framing, StoreFraming rebuilds the byte from one, and both sentence
 * forms are built on ShowFraming. PlcAddressForEditor formats a point's address by PLC family from
 * the record's address views. The list and summary forms share one helper, which differs from the
 * editor only for a Modicon Slave's points 1 and 2.
 */
#include "database/field_text.h"

#include <cstdio>

namespace kvr {

namespace {

std::string Octal(unsigned value) {
  char buffer[16];
  // A 32-bit unsigned has at most 11 octal digits, so 16 bytes always hold the text.
  std::snprintf(buffer, sizeof buffer, "%o", value);
  return buffer;
}

std::string Hex2(unsigned value) {
  char buffer[8];
  // Masking to the low byte keeps the result to exactly two hex digits.
  std::snprintf(buffer, sizeof buffer, "%02X", value & 0xFFu);
  return buffer;
}

// A file letter the forms below do not know is shown alone; a byte that is no letter, not at all.
std::string LetterAlone(uint8_t letter) {
  // 0x21..0x7E is printable ASCII without the space, so a blank or control byte shows nothing.
  return letter >= 0x21 && letter < 0x7F ? std::string(1, static_cast<char>(letter)) : "";
}

// "B3:12" or "N7:40", with "/bit" on a digital point.
std::string WordAddress(const Alarm& p, unsigned bit) {
  const AbAddress a(p);
  std::string text = std::string(1, static_cast<char>(a.Letter())) + std::to_string(a.File()) +
                     ":" + std::to_string(a.Element());
  if (p.Type() == kPointDigital) text += "/" + std::to_string(bit);
  return text;
}

// The points list and the summary show what the editor shows, never cut; only a Modicon Slave's
// points 1 and 2, which the slave serves as coils 1 and 2, show their register there.
std::string ListOrSummary(const Alarm& p, std::size_t index, int plcType) {
  if (index < 2) {
    if (plcType != kModiconSlave) return "";
    return index == 0 ? "00001" : "00002";
  }
  return PlcAddressForEditor(p, index, plcType);
}

}  // namespace

const char* const kBaudItems[kBaudCount] = {"300", "600", "1200", "2400", "4800", "9600"};

std::string BaudText(uint8_t index) {
  return index < kBaudCount ? kBaudItems[index] : "";
}

const char* const kRingItems[kRingsCount] = {"1", "2", "3", "4", "5", "6", "7", "8", "Never"};

int RingsIndex(uint8_t rings) {
  // Stored 0 is the last item, "Never"; 1..8 map to items 0..7 (2 rings is item 1), and 9 and up
  // have no item.
  if (rings == 0) return 8;  // "Never"
  if (rings <= 8) return rings - 1;
  return -1;
}

uint8_t RingsForIndex(int index) {
  return index == 8 ? 0 : static_cast<uint8_t>(index + 1);
}

const char* const kRetriesItems[kRetriesCount] = {"0", "1", "2", "3", "5", "9"};

int RetriesIndex(uint8_t retries) {
  // 0..3 are their own items, 5 and 9 are items 4 and 5, and 4 or 6..8 have no item.
  if (retries <= 3) return retries;
  if (retries == 5) return 4;
  if (retries == 9) return 5;
  return -1;
}

uint8_t RetriesForIndex(int index) {
  if (index == 4) return 5;
  if (index == 5) return 9;
  return static_cast<uint8_t>(index);
}

const char* const kDataBitsItems[kDataBitsCount] = {"5", "6", "7", "8"};

Framing ShowFraming(uint8_t framing) {
  Framing f;
  // Two stop bits need all three of bits 5-7, so 0x63, with bit 7 clear, reads as one stop bit.
  f.twoStopBits = (framing & 0xE0) == 0xE0;
  // Bit 4 wins over bit 2: 0x14 reads as no parity.
  if (framing & 0x10)
    f.parity = Parity::None;
  else if (framing & 0x04)
    f.parity = Parity::Odd;
  else
    f.parity = Parity::Even;
  f.bitsIndex = framing & 0x03;
  return f;
}

uint8_t StoreFraming(uint8_t old, const Framing& f) {
  unsigned v = old;
  // One stop bit clears bits 5-7 and sets bits 5 and 6 again, so only bit 7 differs; from 0xE3,
  // one stop bit gives 0x63.
  v = f.twoStopBits ? (v | 0xE0) : ((v & ~0xE0u) | 0x60);
  v &= ~0x1Cu;  // parity bits, and bit 3 which is never used
  if (f.parity == Parity::None) v |= 0x10;
  if (f.parity == Parity::Odd) v |= 0x04;
  // Only two bits are kept, so a bitsIndex of 4 would store as 0. Worked: 0x63 with odd parity and
  // 8 bits becomes 0x67.
  v = (v & ~0x03u) | (static_cast<unsigned>(f.bitsIndex) & 0x03);
  return static_cast<uint8_t>(v);
}

namespace {
const char* ParityText(Parity p) {
  switch (p) {
    case Parity::None:
      return "no parity";
    case Parity::Odd:
      return "odd parity";
    case Parity::Even:
      break;
  }
  // Even and any other value fall through to here, so every Parity yields a text.
  return "even parity";
}
}  // namespace

std::string FramingText(uint8_t framing) {
  const Framing f = ShowFraming(framing);
  return std::to_string(f.bitsIndex + 5) + " data bits, " + ParityText(f.parity) +
         (f.twoStopBits ? ", 2 stop bits" : ", 1 stop bit");
}

std::string SummaryFramingText(uint8_t framing) {
  const Framing f = ShowFraming(framing);
  return std::string(f.twoStopBits ? "2 stop bits, " : "1 stop bit, ") + ParityText(f.parity) +
         ", " + std::to_string(f.bitsIndex + 5) + " data bits";
}

int BcdToDecimal(uint8_t bcd) {
  // Nibbles are not checked: 0x19 gives 19, but 0x1A gives 20.
  return (bcd >> 4) * 10 + (bcd & 0x0F);
}

uint8_t DecimalToBcd(int value) {
  // One decimal digit goes to each nibble, so 45 becomes 0x45.
  return static_cast<uint8_t>(((value / 10) << 4) | (value % 10));
}

std::string BcdTimeText(uint8_t hour, uint8_t minute) {
  auto valid = [](uint8_t bcd, int max) {
    // Both nibbles must be decimal digits before the range test, because BcdToDecimal alone would
    // pass 0x1A as 20.
    return (bcd >> 4) <= 9 && (bcd & 0x0F) <= 9 && BcdToDecimal(bcd) <= max;
  };
  if (!valid(hour, 23) || !valid(minute, 59))
    return "invalid (hour 0x" + Hex2(hour) + ", minute 0x" + Hex2(minute) + ")";
  // A valid BCD byte printed in hex shows its decimal digits, so 0x07 and 0x30 give "07:30".
  return Hex2(hour) + ":" + Hex2(minute);
}

const char* const kMinuteItems[kMinuteCount] = {"00", "15", "30", "45"};

int ShiftHourIndex(uint8_t hourBcd) {
  const int h = BcdToDecimal(hourBcd);
  return h <= 23 ? h : -1;
}

int ShiftMinuteIndex(uint8_t minuteBcd) {
  // Minutes round down to the quarter: 0x20 (20) gives item 1, "15". Anything from 60 gives 4,
  // which has no item.
  const int i = BcdToDecimal(minuteBcd) / 15;
  return i <= 3 ? i : -1;
}

uint8_t ShiftMinuteForIndex(int index) {
  // Item 2 is 30 minutes, stored as 0x30.
  return DecimalToBcd(index * 15);
}

std::string PlcTypeName(int plcType) {
  switch (plcType) {
    case kModiconMaster:
      return "Modicon Master";
    case kModiconSlave:
      return "Modicon Slave";
    case kSlc500Master:
      return "AB SLC-500 Master";
    case kPlc5Master:
      return "AB PLC-5 Master";
    default:
      return "";
  }
}

bool IsKnownPlcType(int plcType) {
  return IsModiconPlcType(plcType) || IsAbPlcType(plcType);
}

std::string PointTypeName(int type) {
  switch (type) {
    case kPointDigital:
      return "Digital";
    case kPointAnalog:
      return "Analog";
    case kPointTotalizer:
      return "Totalizer";
    case kPointCommWatch:
      return "Comm Watch";
    case kPointUnused:
      return "Unused";
    default:
      return "";
  }
}

const char* const kPointTypeNames[kPointTypeItems] = {"DIGITAL", "ANALOG", "TOTALIZER",
                                                      "COMM WATCH"};

std::string DirectoryLetter(int index) {
  if (index >= 0 && index < static_cast<int>(kDirectoryCount))
    return std::string(1, static_cast<char>('A' + index));
  return "";
}

std::string PlcAddressForEditor(const Alarm& p, std::size_t index, int plcType) {
  if (index < 2) return "";
  if (IsModiconPlcType(plcType)) {
    unsigned base = 0;
    const ModiconRegister r(p);
    switch (r.Type()) {
      case kInputStatus:
        // The base gives the register's leading digit. A master shows input status as 1xxxx and
        // input registers as 3xxxx; a slave shows them as 0xxxx and 4xxxx. Coils and unknown types
        // stay 0xxxx.
        base = plcType == kModiconMaster ? 10000 : 0;
        break;
      case kInputRegister:
        base = plcType == kModiconMaster ? 30000 : 40000;
        break;
      case kHoldingRegister:
        base = 40000;
        break;
      default:
        break;
    }
    // The register number as the unit's 16-bit register count holds it.
    const unsigned number = (r.Element() + 1u + base) & 0xFFFFu;
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%05u", number);
    return buffer;
  }
  if (!IsAbPlcType(plcType)) return "";

  const bool plc5 = plcType == kPlc5Master;
  const AbAddress a(p);
  const AbBitNumber n(p);
  const uint8_t letter = a.Letter();
  const std::string l(1, static_cast<char>(letter));
  // An SLC-500 I/O slot is the element's low byte; its B and N bits, the bit byte's low four bits.
  const std::string slot = std::to_string(a.Element() & 0xFFu);
  switch (letter) {
    case 'B':
    case 'N':
      // PLC-5 takes the bit from the bit-number view; SLC-500 takes the low four bits of the bit
      // byte. So SLC file 3, element 2, bit byte 0x2F shows "B3:2/15".
      return WordAddress(p, plc5 ? n.BitNumber() : (a.Bit() & 0x0Fu));
    case 'I':
      if (plc5)
        return l + ":" + Octal(a.Element()) + "." + Octal(a.SubElement()) + "/" + Octal(a.Bit());
      return l + ":" + slot + "/" + std::to_string(a.Bit());
    case 'O':
      if (plc5) return l + ":" + Octal(a.Element()) + "/" + Octal(a.Bit());
      return l + ":" + slot + "/" + std::to_string(a.Bit());
    case 'b':
      // A bit-addressed B file shows no element: file 3, bit 40 is "B3/40".
      return "B" + std::to_string(n.File()) + "/" + std::to_string(n.BitNumber());
    default:
      return LetterAlone(letter);
  }
}

std::string PlcAddressForList(const Alarm& p, std::size_t index, int plcType) {
  // The points list and the summary give the same text, both through ListOrSummary.
  return ListOrSummary(p, index, plcType);
}

std::string PlcAddressForSummary(const Alarm& p, std::size_t index, int plcType) {
  return ListOrSummary(p, index, plcType);
}

}  // namespace kvr
