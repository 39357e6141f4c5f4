// Decoding the records for `kvr show`: one set of helpers, two renderings (text and JSON).
#include "show/database_view.h"

#include <algorithm>
#include <array>
#include <concepts>
#include <cstring>
#include <type_traits>

#include "database/dat_file.h"
#include "database/database.h"
#include "resources/weekdays.h"

namespace kvr::show {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Writes a byte as two upper-case hex digits at `w` and returns the end. Every byte of a damaged
// image may take this path, so the texts below are written into their buffer directly rather
// than through a formatted print or a character at a time.
char* PutHex2(char* w, unsigned value) {
  w[0] = kHexDigits[(value >> 4) & 0x0Fu];
  w[1] = kHexDigits[value & 0x0Fu];
  return w + 2;
}

std::string Hex2(unsigned value) {
  char buffer[2];
  return std::string(buffer, PutHex2(buffer, value));
}

std::string Unknown(unsigned value) {
  return "unknown (" + std::to_string(value) + ")";
}

// Raw values of an analog point with the signed flag are signed; others are unsigned.
bool RawSigned(const Alarm& a) {
  return a.Type() == kPointAnalog && (a.AnalogFlags() & kAnalogSignedFlag) != 0;
}
long RawValue(const Alarm& a, uint16_t v) {
  return RawSigned(a) ? static_cast<int16_t>(v) : static_cast<long>(v);
}

std::vector<std::string> DirectoryProblems(const DirectoryContents& c) {
  std::vector<std::string> problems;
  if (c.unterminated) problems.push_back("no end marker inside the 256 bytes");
  if (c.unclosedLine) problems.push_back("last line has no '&'");
  if (c.tooManyLines) problems.push_back("more than 20 lines (extra lines not shown)");
  if (c.tooManyCommands) problems.push_back("a line has more than 12 commands (extra not shown)");
  if (c.argumentTooLong) problems.push_back("an argument is longer than 39 characters (cut)");
  if (c.strayText) problems.push_back("text before the first command of a line");
  return problems;
}

std::string MsText(uint8_t units25) {
  return std::to_string(MsFromTicks25(units25)) + " ms";
}
std::string RingsText(uint8_t rings) {
  const int item = RingsIndex(rings);
  return item >= 0 ? kRingItems[item] : Unknown(rings);
}
std::string TempAckText(uint8_t minutes) {
  return minutes == 0 ? "off" : std::to_string(minutes) + " min";
}

}  // namespace

std::string CodeText(std::string_view stored) {
  return Printable(FromDtmfCode(stored));
}

namespace {
// The shared text, or "unknown (N)" where the value has none.
std::string OrUnknown(std::string text, unsigned value) {
  return text.empty() ? Unknown(value) : text;
}
}  // namespace

std::string PlcTypeName(uint8_t plcType) {
  return OrUnknown(::kvr::PlcTypeName(plcType), plcType);
}

std::string BaudText(uint8_t index) {
  return OrUnknown(::kvr::BaudText(index), index);
}

std::string ShiftDaysText(uint8_t days) {
  if ((days & 0x7F) == 0) return "not used";
  std::string text;
  for (int d = 0; d < 7; ++d) {
    if (days & (1u << d)) {
      if (!text.empty()) text += ' ';
      text += kWeekdayShortNames[d];
    }
  }
  return text;
}

std::string PointTypeName(uint8_t type) {
  return OrUnknown(::kvr::PointTypeName(type), type);
}

std::string DirectoryLetter(uint8_t index) {
  return OrUnknown(::kvr::DirectoryLetter(index), index);
}

std::string GroupListText(uint8_t mask) {
  std::string text;
  for (int g = 0; g < 8; ++g) {
    if (mask & (1u << g)) {
      if (!text.empty()) text += ',';
      text += static_cast<char>('1' + g);
    }
  }
  return text;
}

std::string PlcAddressText(const Alarm& point, std::size_t index, uint8_t plcType) {
  const uint8_t letter = PlcAddressBytes(point).Letter();
  const bool knownLetter =
      letter == 'B' || letter == 'N' || letter == 'I' || letter == 'O' || letter == 'b';
  if (index >= 2 && IsAbPlcType(plcType) && !knownLetter)
    return "unknown file type 0x" + Hex2(letter);
  return PlcAddressForList(point, index, plcType);
}

// ---- Writing ----------------------------------------------------------------------------

namespace {

// The writer's own bookkeeping (room left, escapes, separators) says nothing about the records:
// kept out of the fuzz build's coverage and comparison tracing, which would otherwise cost more
// than the writing itself on every byte of every input.
#if defined(__clang__)
#define KVR_WRITER __attribute__((noinline, no_sanitize("coverage")))
#else
#define KVR_WRITER
#endif

// Both views are written into one growing string: `kvr show` and the fuzz target build them for
// every image, and a string stream, or a tree of values serialized afterwards, costs several
// times as much for the same bytes. Texts are escaped straight into the buffer.
class Out {
 public:
  // Writes from the start of `buffer`, which keeps its room from one use to the next.
  explicit Out(std::string& buffer, std::size_t room = 64 * 1024) : text_(buffer) {
    if (text_.size() < room) text_.resize(room);
  }
  KVR_WRITER Out& operator<<(std::string_view text) {
    Put(text.data(), text.size());
    return *this;
  }
  // Inline, so that the length of a literal is known where it is written.
  Out& operator<<(const char* text) { return *this << std::string_view(text); }
  KVR_WRITER Out& operator<<(char c) {
    Room(1)[0] = c;
    used_ += 1;
    return *this;
  }
  // Numbers in decimal, single bytes included.
  template <std::integral T>
  requires(!std::is_same_v<T, char> && !std::is_same_v<T, bool>) KVR_WRITER Out& operator<<(
      T value) {
    return Padded(value, 0);
  }
  // `value` right-aligned in `width` columns, as "%*d" prints it.
  template <std::integral T>
  KVR_WRITER Out& Padded(T value, std::size_t width) {
    // The digits from the last; written here rather than by std::to_chars so that they stay
    // out of the coverage tracing too.
    using Unsigned = std::make_unsigned_t<T>;
    Unsigned magnitude = static_cast<Unsigned>(value);
    bool negative = false;
    if constexpr (std::is_signed_v<T>) {
      negative = value < 0;
      if (negative) magnitude = static_cast<Unsigned>(Unsigned{0} - magnitude);
    }
    char digits[24];
    char* const end = digits + sizeof digits;
    char* first = end;
    do {
      *--first = static_cast<char>('0' + magnitude % 10);
      magnitude = static_cast<Unsigned>(magnitude / 10);
    } while (magnitude != 0);
    if (negative) *--first = '-';
    const auto n = static_cast<std::size_t>(end - first);
    char* w = Room(std::max(n, width));
    for (std::size_t i = n; i < width; ++i) *w++ = ' ';
    std::memcpy(w, first, n);
    used_ += std::max(n, width);
    return *this;
  }
  // The bytes as Printable() shows them.
  KVR_WRITER Out& Printable(std::string_view bytes) {
    char* w = Room(bytes.size() * 4);
    char* const begin = w;
    for (char ch : bytes) {
      const unsigned char c = static_cast<unsigned char>(ch);
      if (c == '\\') {
        *w++ = '\\';
        *w++ = '\\';
      } else if (c >= 0x20 && c < 0x7F) {
        *w++ = static_cast<char>(c);
      } else {
        *w++ = '\\';
        *w++ = 'x';
        w = PutHex2(w, c);
      }
    }
    used_ += static_cast<std::size_t>(w - begin);
    return *this;
  }
  // `n` bytes as hex pairs separated by blanks, as HexBytes() shows them.
  KVR_WRITER Out& Hex(const uint8_t* p, std::size_t n) {
    char* w = Room(n * 3);
    char* const begin = w;
    for (std::size_t i = 0; i < n; ++i) {
      if (i) *w++ = ' ';
      w = PutHex2(w, p[i]);
    }
    used_ += static_cast<std::size_t>(w - begin);
    return *this;
  }
  // Room for `n` more bytes at the end of what is written; the caller then counts what it used.
  KVR_WRITER char* Room(std::size_t n) {
    if (n > text_.size() - used_) text_.resize(std::max(2 * text_.size(), used_ + n));
    return text_.data() + used_;
  }
  void Used(std::size_t n) { used_ += n; }
  std::string_view View() const { return std::string_view(text_.data(), used_); }

 private:
  KVR_WRITER void Put(const char* p, std::size_t n) {
    std::memcpy(Room(n), p, n);
    used_ += n;
  }

  std::string& text_;
  std::size_t used_ = 0;
};

// Room for a short text written on the side (a line of a directory, a few hex bytes).
constexpr std::size_t kScratchRoom = 512;

std::string_view TagView(const char* tag) {
  return std::string_view(tag, kTagLength);
}

void PutLineText(Out& out, const DirLineCommands& line) {
  char previous = 0;
  for (const auto& command : line.commands) {
    // A "U" right after a 5 Tone code is that code's suffix, shown as the editor shows it.
    if (command.letter == 'U' && previous == 'F') {
      out << 'U';
    } else if (command.letter == '\0') {
      out << " ?";
    } else if (const char* text = CommandDisplayText(command.letter)) {
      out << text;
    } else {
      out << ' ' << command.letter;  // U has no display text
    }
    out.Printable(command.argument);
    previous = command.letter;
  }
}

// ---- JSON --------------------------------------------------------------------------------

// Writes a JSON document value by value, in the bytes nlohmann's dump(indent) writes for the
// same values: members in the order written; with indent >= 0 every member and element on a line
// of its own, `indent` blanks deeper than its container, and ": " after a name; with indent < 0
// no blank and no line end at all; {} and [] when empty; strings with \" \\ \b \f \n \r \t and
// \u00xx escaped.
class JsonOut {
 public:
  JsonOut(Out& out, int indent) : out_(out), indent_(indent) {}

  void BeginObject() { Open('{'); }
  void EndObject() { Close('}'); }
  void BeginArray() { Open('['); }
  void EndArray() { Close(']'); }

  // The name of the next member of the open object; its value follows.
  JsonOut& Key(std::string_view name) {
    Separate();
    out_ << '"';
    String(name);
    out_ << (indent_ >= 0 ? "\": " : "\":");
    afterKey_ = true;
    return *this;
  }

  void Value(std::string_view text) {
    Separate();
    out_ << '"';
    String(text);
    out_ << '"';
  }
  void Value(const char* text) { Value(std::string_view(text)); }
  void Value(bool value) {
    Separate();
    out_ << (value ? "true" : "false");
  }
  template <std::integral T>
  requires(!std::is_same_v<T, char> && !std::is_same_v<T, bool>) void Value(T value) {
    Separate();
    out_ << value;
  }
  void Null() {
    Separate();
    out_ << "null";
  }
  // A string holding Printable(bytes), escaped in the same pass.
  KVR_WRITER void PrintableValue(std::string_view bytes) {
    Separate();
    char* w = out_.Room(bytes.size() * 5 + 2);
    char* const begin = w;
    *w++ = '"';
    for (char ch : bytes) {
      const unsigned char c = static_cast<unsigned char>(ch);
      if (c == '\\') {
        for (int i = 0; i < 4; ++i) *w++ = '\\';
      } else if (c == '"') {
        *w++ = '\\';
        *w++ = '"';
      } else if (c >= 0x20 && c < 0x7F) {
        *w++ = static_cast<char>(c);
      } else {
        *w++ = '\\';
        *w++ = '\\';
        *w++ = 'x';
        w = PutHex2(w, c);
      }
    }
    *w++ = '"';
    out_.Used(static_cast<std::size_t>(w - begin));
  }

  template <typename T>
  void Member(std::string_view name, const T& value) {
    Key(name);
    Value(value);
  }

 private:
  // Before a member or an element: the comma after the one before, and its own line.
  KVR_WRITER void Separate() {
    if (afterKey_) {
      afterKey_ = false;
      return;
    }
    if (depth_ == 0) return;
    if (count_[depth_]++ > 0) out_ << ',';
    if (indent_ >= 0) NewLine(depth_);
  }
  KVR_WRITER void NewLine(std::size_t depth) {
    const std::size_t n = depth * static_cast<std::size_t>(indent_);
    char* w = out_.Room(n + 1);
    *w = '\n';
    std::memset(w + 1, ' ', n);
    out_.Used(n + 1);
  }
  void Open(char bracket) {
    Separate();
    out_ << bracket;
    ++depth_;
    count_[depth_] = 0;
  }
  void Close(char bracket) {
    if (count_[depth_] > 0 && indent_ >= 0) NewLine(depth_ - 1);
    --depth_;
    out_ << bracket;
  }
  // The characters of a string between its quotes. A text with a control byte or a byte outside
  // ASCII (none of the texts written today) goes through nlohmann's own serializer, which escapes
  // control bytes, writes valid UTF-8 as it is and refuses anything else.
  KVR_WRITER void String(std::string_view text) {
    for (char ch : text) {
      const unsigned char c = static_cast<unsigned char>(ch);
      if (c < 0x20 || c >= 0x80) {
        const std::string quoted = nlohmann::ordered_json(std::string(text)).dump();
        out_ << std::string_view(quoted).substr(1, quoted.size() - 2);
        return;
      }
    }
    char* w = out_.Room(text.size() * 2);
    char* const begin = w;
    for (char c : text) {
      if (c == '"' || c == '\\') *w++ = '\\';
      *w++ = c;
    }
    out_.Used(static_cast<std::size_t>(w - begin));
  }

  Out& out_;
  const int indent_;
  std::size_t depth_ = 0;
  // Members or elements written at each open level (the document nests 7 deep).
  std::array<std::size_t, 16> count_{};
  bool afterKey_ = false;
};

// {"value": v, "<name>": text}: a stored value with its text.
template <typename T>
void ValueAnd(JsonOut& j, std::string_view key, uint8_t value, std::string_view name,
              const T& text) {
  j.Key(key).BeginObject();
  j.Member("value", value);
  j.Member(name, text);
  j.EndObject();
}

void JsonGeneral(JsonOut& j) {
  const General& g = gen;
  j.BeginObject();
  j.Key("site_name").PrintableValue(g.TagText());
  j.Key("shift_change_code").PrintableValue(FromDtmfCode(g.ShiftChangeCodeText()));
  j.Key("access_code").PrintableValue(FromDtmfCode(g.AccessCodeText()));
  j.Key("remote_control_code").PrintableValue(FromDtmfCode(g.RemoteControlCodeText()));
  j.Key("tap_password").PrintableValue(g.TapPasswordText());
  ValueAnd(j, "plc_type", g.PlcType(), "name", PlcTypeName(g.PlcType()));
  j.Member("slave_address", g.SlaveAddress());
  j.Key("plc_baud").BeginObject();
  j.Member("index", g.PlcBaud());
  j.Member("baud", BaudText(g.PlcBaud()));
  j.EndObject();
  ValueAnd(j, "plc_framing", g.PlcFraming(), "text", FramingText(g.PlcFraming()));
  j.Member("error_check", g.BccCheck() ? "BCC" : "CRC");
  ValueAnd(j, "poll_interval", g.PollInterval(), "ms", MsFromTicks25(g.PollInterval()));
  ValueAnd(j, "poll_timeout", g.PollTimeout(), "ms", MsFromTicks25(g.PollTimeout()));
  j.Member("retries", g.Retries());
  j.Member("cos_busy_when", g.CosHigh() ? "high" : "low");
  ValueAnd(j, "radio_warmup", g.RadioWarmup(), "ms", MsFromTicks25(g.RadioWarmup()));
  ValueAnd(j, "security_level", g.SecurityLevel(), "shown", g.SecurityLevel() + 1);
  ValueAnd(j, "rings", g.Rings(), "text", RingsText(g.Rings()));
  j.Member("dialling", g.ToneDialingDisabled() ? "pulse" : "tone");
  j.Member("dial_tone_detect", g.DialToneDetect() != 0);
  ValueAnd(j, "temp_ack_time", g.TempAckTime(), "text", TempAckText(g.TempAckTime()));
  j.Member("printer_enabled", g.PrinterEnabled() != 0);
  j.Key("printer_baud").BeginObject();
  j.Member("index", g.PrinterBaud());
  j.Member("baud", BaudText(g.PrinterBaud()));
  j.EndObject();
  j.Key("shifts").BeginArray();
  for (std::size_t s = 0; s < kShiftCount; ++s) {
    j.BeginObject();
    j.Member("shift", s + 1);
    j.Member("days_mask", g.ShiftDays(s));
    j.Member("days", ShiftDaysText(g.ShiftDays(s)));
    j.Member("start", BcdTimeText(g.ShiftHour(s), g.ShiftMinute(s)));
    j.EndObject();
  }
  j.EndArray();
  j.Key("unit_bytes").BeginObject();
  j.Member("byte_25", g.UnitByte25());
  j.Member("byte_26", g.UnitByte26());
  j.Key("code").PrintableValue(g.UnitCodeText());
  j.EndObject();
  j.EndObject();
}

void JsonGroup(JsonOut& j, std::size_t n) {
  const Group& g = group[n];
  j.BeginObject();
  j.Member("number", n + 1);
  j.Key("name").PrintableValue(TagView(g.Tag()));
  j.Member("enabled", g.Enabled() != 0);
  j.Key("ack_code").PrintableValue(FromDtmfCode(g.AckCodeText()));
  j.Key("interrogate_code").PrintableValue(FromDtmfCode(g.InterrogateCodeText()));
  j.Member("short_cycles", g.ShortCycles());
  j.Member("short_timer_min", g.ShortTimer());
  j.Member("long_timer_min", g.LongTimer());
  j.Key("shift_directories").BeginArray();
  for (std::size_t s = 0; s < kShiftCount; ++s) j.Value(DirectoryLetter(g.ShiftDir(s)));
  j.EndArray();
  j.Member("auto_ack", g.AutoAck() != 0);
  j.Member("ack_request", g.AckRequest() != 0);
  j.EndObject();
}

void JsonPoint(JsonOut& j, std::string& scratch, std::size_t index, uint8_t plcType) {
  const Alarm& a = alm[index];
  j.BeginObject();
  j.Member("number", index + 1);
  j.Key("tag").PrintableValue(TagView(a.Tag()));
  j.Key("dtmf_tag").PrintableValue(FromDtmfCode(a.DtmfTagText()));
  ValueAnd(j, "type", a.Type(), "name", PointTypeName(a.Type()));
  j.Member("off", a.Off() != 0);
  j.Member("latching", a.Latching() != 0);
  j.Member("group_mask", a.GroupMask());
  j.Key("groups").BeginArray();
  for (int g = 0; g < 8; ++g) {
    if (a.GroupMask() & (1u << g)) j.Value(g + 1);
  }
  j.EndArray();
  j.Member("node", a.Node());
  j.Key("plc_address").BeginObject();
  Out address(scratch, kScratchRoom);
  address.Hex(&a.raw[Alarm::kPlcAddress], Alarm::kPlcAddressSize);
  j.Member("bytes", address.View());
  j.Member("text", PlcAddressText(a, index, plcType));
  j.EndObject();
  j.Member("low_set_binary", RawValue(a, a.LowSetBinary()));
  j.Member("high_set_binary", RawValue(a, a.HighSetBinary()));
  j.Member("low_reset_binary", RawValue(a, a.LowResetBinary()));
  j.Member("high_reset_binary", RawValue(a, a.HighResetBinary()));
  j.Member("binary_min", RawValue(a, a.BinaryMin()));
  j.Member("binary_max", RawValue(a, a.BinaryMax()));
  j.Member("decimal_min", a.DecimalMinSigned());
  j.Member("decimal_max", a.DecimalMaxSigned());
  j.Member("low_setpoint", a.LowSetpointSigned());
  j.Member("high_setpoint", a.HighSetpointSigned());
  j.Key("analog_flags").BeginObject();
  j.Member("value", a.AnalogFlags());
  j.Member("decimals", a.AnalogFlags() & 0x0F);
  j.Member("signed_raw", (a.AnalogFlags() & kAnalogSignedFlag) != 0);
  j.EndObject();
  Out dec(scratch, kScratchRoom);
  dec.Hex(&a.raw[Alarm::kDecPerCount], 3);
  j.Member("dec_per_count", dec.View());
  j.Member("count_per_dec", a.CountPerDec());
  j.Member("unit_multiplier", a.UnitMultiplier());
  j.Member("unit_type", a.UnitType());
  j.Member("unit_rate", a.UnitRate());
  j.Member("remote_control", a.RemoteControl() != 0);
  j.EndObject();
}

void JsonDirectory(JsonOut& j, std::string& scratch, std::size_t n) {
  const DirectoryContents contents = ReadDirectory(dir[n]);
  j.BeginObject();
  j.Member("directory", DirectoryLetter(static_cast<uint8_t>(n)));
  j.Member("bytes_used", contents.textLength);
  j.Key("lines").BeginArray();
  for (std::size_t l = 0; l < contents.lines.size(); ++l) {
    const auto& line = contents.lines[l];
    j.BeginObject();
    j.Member("number", l + 1);
    Out text(scratch, kScratchRoom);
    PutLineText(text, line);
    j.Member("text", text.View());
    j.Key("commands").BeginArray();
    for (const auto& command : line.commands) {
      j.BeginObject();
      j.Member("letter", std::string_view(&command.letter, command.letter ? 1 : 0));
      j.Key("command");
      if (const char* name = CommandDisplayText(command.letter))
        j.Value(name);
      else
        j.Null();
      j.Key("argument").PrintableValue(command.argument);
      j.Key("stored").PrintableValue(command.stored);
      j.EndObject();
    }
    j.EndArray();
    j.EndObject();
  }
  j.EndArray();
  j.Key("problems").BeginArray();
  for (const auto& problem : DirectoryProblems(contents)) j.Value(problem);
  j.EndArray();
  j.EndObject();
}

void WriteJson(Out& out, int indent) {
  JsonOut j(out, indent);
  std::string scratch;
  j.BeginObject();
  j.Key("general");
  JsonGeneral(j);
  j.Key("groups").BeginArray();
  for (std::size_t n = 0; n < kGroupCount; ++n) JsonGroup(j, n);
  j.EndArray();
  j.Key("points").BeginArray();
  const uint8_t plcType = gen.PlcType();
  for (std::size_t i = 0; i < kAlarmCount; ++i) JsonPoint(j, scratch, i, plcType);
  j.EndArray();
  j.Key("directories").BeginArray();
  for (std::size_t n = 0; n < kDirectoryCount; ++n) JsonDirectory(j, scratch, n);
  j.EndArray();
  j.EndObject();
}

// ---- Text --------------------------------------------------------------------------------

// The label of a settings row, padded to its column; the value and the line's end follow.
Out& Row(Out& out, std::string_view label) {
  out << "  " << label;
  for (std::size_t i = label.size(); i < 24; ++i) out << ' ';
  return out;
}

// A stored code decoded, or "(none)".
Out& CodeOrNone(Out& out, std::string_view stored) {
  if (stored.empty()) return out << "(none)";
  return out.Printable(FromDtmfCode(stored));
}

Out& YesNo(Out& out, uint8_t value) {
  return out << (value ? "yes" : "no");
}

void FormatGeneral(Out& out) {
  const General& g = gen;
  out << "GENERAL\n";
  Row(out, "Site name") << '"';
  out.Printable(g.TagText()) << "\"\n";
  // A known type with its number; an unknown one is already "unknown (N)".
  const std::string plcName = ::kvr::PlcTypeName(g.PlcType());
  if (plcName.empty())
    Row(out, "PLC type") << Unknown(g.PlcType()) << '\n';
  else
    Row(out, "PLC type") << plcName << " (" << g.PlcType() << ")\n";
  Row(out, "Slave address") << g.SlaveAddress() << '\n';
  Row(out, "PLC baud rate") << BaudText(g.PlcBaud()) << '\n';
  Row(out, "PLC framing") << FramingText(g.PlcFraming()) << " (0x" << Hex2(g.PlcFraming()) << ")\n";
  Row(out, "PLC error check") << (g.BccCheck() ? "BCC" : "CRC") << '\n';
  Row(out, "PLC poll interval") << MsText(g.PollInterval()) << '\n';
  Row(out, "PLC poll timeout") << MsText(g.PollTimeout()) << '\n';
  Row(out, "PLC poll retries") << g.Retries() << '\n';
  CodeOrNone(Row(out, "Shift change code"), g.ShiftChangeCodeText()) << '\n';
  CodeOrNone(Row(out, "Access code"), g.AccessCodeText()) << '\n';
  CodeOrNone(Row(out, "Remote control code"), g.RemoteControlCodeText()) << '\n';
  const std::string tap = g.TapPasswordText();
  if (tap.empty())
    Row(out, "TAP password") << "(none)\n";
  else
    Row(out, "TAP password").Printable(tap) << '\n';
  Row(out, "Security level") << g.SecurityLevel() + 1 << '\n';
  Row(out, "Rings before answer") << RingsText(g.Rings()) << '\n';
  Row(out, "Dialling") << (g.ToneDialingDisabled() ? "pulse" : "tone") << '\n';
  YesNo(Row(out, "Dial tone detection"), g.DialToneDetect()) << '\n';
  Row(out, "Radio busy when COS is") << (g.CosHigh() ? "high" : "low") << '\n';
  Row(out, "Radio warm-up") << MsText(g.RadioWarmup()) << '\n';
  Row(out, "Temporary ack time") << TempAckText(g.TempAckTime()) << '\n';
  YesNo(Row(out, "Printer"), g.PrinterEnabled()) << ", " << BaudText(g.PrinterBaud()) << " baud\n";
  for (std::size_t s = 0; s < kShiftCount; ++s) {
    Row(out, "Shift " + std::to_string(s + 1)) << ShiftDaysText(g.ShiftDays(s));
    if (g.ShiftDays(s) & 0x7F) out << ", starts " << BcdTimeText(g.ShiftHour(s), g.ShiftMinute(s));
    out << '\n';
  }
  Row(out, "Unit bytes 25, 26") << g.UnitByte25() << ", " << g.UnitByte26() << '\n';
  Row(out, "Unit code") << '"';
  out.Printable(g.UnitCodeText()) << "\"\n";
  out << '\n';
}

void FormatGroups(Out& out) {
  out << "GROUPS\n";
  for (std::size_t n = 0; n < kGroupCount; ++n) {
    const Group& g = group[n];
    out << "  Group " << n + 1 << "  \"";
    out.Printable(TagView(g.Tag())) << '"' << (g.Enabled() ? "  enabled" : "  disabled") << '\n';
    CodeOrNone(out << "    ack code ", g.AckCodeText()) << ", interrogate code ";
    CodeOrNone(out, g.InterrogateCodeText()) << ", auto ack ";
    YesNo(out, g.AutoAck()) << ", ack request ";
    YesNo(out, g.AckRequest()) << '\n';
    out << "    short cycles " << g.ShortCycles() << ", short timer " << g.ShortTimer()
        << " min, long timer " << g.LongTimer() << " min, shift directories ";
    for (std::size_t s = 0; s < kShiftCount; ++s) {
      if (s) out << ' ';
      out << DirectoryLetter(g.ShiftDir(s));
    }
    out << '\n';
  }
  out << '\n';
}

void FormatPoints(Out& out) {
  out << "POINTS\n";
  const uint8_t plcType = gen.PlcType();
  for (std::size_t i = 0; i < kAlarmCount; ++i) {
    const Alarm& a = alm[i];
    out << "  ";
    out.Padded(i + 1, 3) << "  \"";
    out.Printable(TagView(a.Tag())) << "\"  ";
    const std::string type = ::kvr::PointTypeName(a.Type());
    if (type.empty())
      out << "unknown (" << a.Type() << ')';
    else
      out << type;
    out << (a.Off() ? ", switched off" : ", in service") << (a.Latching() ? ", latching" : "")
        << ", groups ";
    out << (a.GroupMask() ? GroupListText(a.GroupMask()) : "(none)");
    const std::string dtmf = a.DtmfTagText();
    if (!dtmf.empty()) (out << ", DTMF tag ").Printable(FromDtmfCode(dtmf));
    out << '\n';
    const std::string address = PlcAddressText(a, i, plcType);
    out << "       node " << a.Node() << ", address "
        << (address.empty() ? (i < 2 ? "(internal point)" : "(none)") : address) << " [";
    out.Hex(&a.raw[Alarm::kPlcAddress], Alarm::kPlcAddressSize) << "]\n";
    out << "       set low/high " << RawValue(a, a.LowSetBinary()) << "/"
        << RawValue(a, a.HighSetBinary()) << ", reset low/high " << RawValue(a, a.LowResetBinary())
        << "/" << RawValue(a, a.HighResetBinary()) << '\n';
    if (a.Type() == kPointAnalog || a.Type() == kPointTotalizer) {
      out << "       binary " << RawValue(a, a.BinaryMin()) << ".." << RawValue(a, a.BinaryMax())
          << ", decimal " << a.DecimalMinSigned() << ".." << a.DecimalMaxSigned() << ", setpoints "
          << a.LowSetpointSigned() << "/" << a.HighSetpointSigned() << ", decimals "
          << (a.AnalogFlags() & kAnalogDecimalsMask)
          << ((a.AnalogFlags() & kAnalogSignedFlag) ? ", signed raw" : "") << '\n';
      out << "       dec/count [";
      out.Hex(&a.raw[Alarm::kDecPerCount], 3)
          << "], count/dec " << a.CountPerDec() << ", units " << a.UnitMultiplier() << "/"
          << a.UnitType() << "/" << a.UnitRate() << ", remote control ";
      YesNo(out, a.RemoteControl()) << '\n';
    }
  }
  out << '\n';
}

void FormatDirectories(Out& out) {
  out << "DIRECTORIES\n";
  for (std::size_t n = 0; n < kDirectoryCount; ++n) {
    const DirectoryContents contents = ReadDirectory(dir[n]);
    out << "  Directory " << DirectoryLetter(static_cast<uint8_t>(n)) << "  ("
        << contents.textLength << " of 256 bytes)\n";
    if (contents.lines.empty()) out << "     (Empty)\n";
    for (std::size_t l = 0; l < contents.lines.size(); ++l) {
      out << "    ";
      out.Padded(l + 1, 2) << ' ';
      PutLineText(out, contents.lines[l]);
      out << '\n';
    }
    for (const auto& problem : DirectoryProblems(contents)) {
      out << "     damaged: " << problem << '\n';
    }
  }
}

void WriteText(Out& out) {
  FormatGeneral(out);
  FormatGroups(out);
  FormatPoints(out);
  FormatDirectories(out);
}

}  // namespace

std::string Printable(std::string_view bytes) {
  std::string text;
  Out out(text, bytes.size() * 4);
  out.Printable(bytes);
  text.resize(out.View().size());
  return text;
}

std::string DirectoryLineText(const DirLineCommands& line) {
  std::string text;
  Out out(text, kScratchRoom);
  PutLineText(out, line);
  text.resize(out.View().size());
  return text;
}

std::string FormatDatabase() {
  std::string text;
  Out out(text);
  WriteText(out);
  text.resize(out.View().size());
  return text;
}

std::string DatabaseJson(int indent) {
  std::string text;
  Out out(text);
  WriteJson(out, indent);
  text.resize(out.View().size());
  return text;
}

nlohmann::ordered_json DescribeDatabase() {
  return nlohmann::ordered_json::parse(DatabaseJson());
}

void ExerciseImage(const uint8_t* data, std::size_t size, bool json) {
  ResetProcessState();
  if (LoadDatabaseBytes(data, size) != FileError::None) {
    // What start-up does with a file of the wrong size: take the bytes there are.
    ClearDatabase();
    LoadDatabaseBytesUnchecked(data, size);
  }
  // One buffer for every image: its room is made once.
  static std::string buffer;
  Out text(buffer);
  WriteText(text);
  // Compact: the indentation adds nothing the fuzzer could find.
  if (json) {
    Out document(buffer);
    WriteJson(document, -1);
  }
}

}  // namespace kvr::show
