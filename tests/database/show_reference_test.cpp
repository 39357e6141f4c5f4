// `kvr show` writes its text and JSON straight into one buffer. These tests hold that writer to the
// plain rendering it replaced (kept here as the reference: a tree of nlohmann values serialized
// by nlohmann itself, and the text built from one std::string per field) over the databases of
// every `kvr new` kind, damaged copies of them, and random images: every byte must be the same.
// A change to what `kvr show` prints is made in both.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <concepts>
#include <cstdio>
#include <cstring>
#include <random>
#include <type_traits>

#include "database/dat_file.h"
#include "database/database.h"
#include "database/examples.h"
#include "show/database_view.h"
#include "test_util.h"

namespace kvr {
namespace {

// The reference's tree of values costs some twenty times as much under the sanitizers, where the
// fuzz target runs the writer on far more images; there a few hundred images cover every path.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KVR_SHOW_REFERENCE_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(KVR_SHOW_REFERENCE_SANITIZED)
constexpr int kRandomImages = 300;
#else
constexpr int kRandomImages = 3000;
#endif

namespace reference {

using Json = nlohmann::ordered_json;
using show::GroupListText;
using show::ShiftDaysText;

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

std::string HexBytes(const uint8_t* p, std::size_t n) {
  if (n == 0) return {};
  std::string out(n * 3 - 1, ' ');
  char* w = out.data();
  for (std::size_t i = 0; i < n; ++i) w = PutHex2(w, p[i]) + 1;
  return out;
}

std::string YesNo(uint8_t value) {
  return value ? "yes" : "no";
}

// Raw values of an analog point with the signed flag are signed; others are unsigned.
bool RawSigned(const Alarm& a) {
  return a.Type() == kPointAnalog && (a.AnalogFlags() & kAnalogSignedFlag) != 0;
}
long RawValue(const Alarm& a, uint16_t v) {
  return RawSigned(a) ? static_cast<int16_t>(v) : static_cast<long>(v);
}

std::string CommandName(const DirCommand& command) {
  if (command.letter == '\0') return " ?";
  const char* text = CommandDisplayText(command.letter);
  if (text != nullptr) return text;
  return std::string(" ") + command.letter;  // U has no display text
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

std::string Printable(std::string_view bytes) {
  std::string out(bytes.size() * 4, '\0');  // room for every byte as \xNN
  char* w = out.data();
  for (char ch : bytes) {
    unsigned char c = static_cast<unsigned char>(ch);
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
  out.resize(static_cast<std::size_t>(w - out.data()));
  return out;
}

std::string CodeText(std::string_view stored) {
  return Printable(FromDtmfCode(stored));
}

std::string OrUnknown(std::string text, unsigned value) {
  return text.empty() ? Unknown(value) : text;
}
std::string PlcTypeName(uint8_t plcType) {
  return OrUnknown(::kvr::PlcTypeName(plcType), plcType);
}

std::string BaudText(uint8_t index) {
  return OrUnknown(::kvr::BaudText(index), index);
}

std::string PointTypeName(uint8_t type) {
  return OrUnknown(::kvr::PointTypeName(type), type);
}

std::string DirectoryLetter(uint8_t index) {
  return OrUnknown(::kvr::DirectoryLetter(index), index);
}

std::string PlcAddressText(const Alarm& point, std::size_t index, uint8_t plcType) {
  const uint8_t letter = PlcAddressBytes(point).Letter();
  const bool knownLetter =
      letter == 'B' || letter == 'N' || letter == 'I' || letter == 'O' || letter == 'b';
  if (index >= 2 && IsAbPlcType(plcType) && !knownLetter)
    return "unknown file type 0x" + Hex2(letter);
  return PlcAddressForList(point, index, plcType);
}

std::string DirectoryLineText(const DirLineCommands& line) {
  std::string text;
  char previous = 0;
  for (const auto& command : line.commands) {
    // A "U" right after a 5 Tone code is that code's suffix, shown as the editor shows it.
    if (command.letter == 'U' && previous == 'F')
      text += "U" + Printable(command.argument);
    else
      text += CommandName(command) + Printable(command.argument);
    previous = command.letter;
  }
  return text;
}

// An object with room for `members`. Built member by member into it, an object never regrows,
// and no nested value is copied as it would be out of an initializer list.
Json Object(std::size_t members) {
  Json j = Json::object();
  j.get_ref<Json::object_t&>().reserve(members);
  return j;
}

Json DescribeGeneral() {
  const General& g = gen;
  Json j;
  j["site_name"] = Printable(g.TagText());
  j["shift_change_code"] = CodeText(g.ShiftChangeCodeText());
  j["access_code"] = CodeText(g.AccessCodeText());
  j["remote_control_code"] = CodeText(g.RemoteControlCodeText());
  j["tap_password"] = Printable(g.TapPasswordText());
  j["plc_type"] = {{"value", g.PlcType()}, {"name", PlcTypeName(g.PlcType())}};
  j["slave_address"] = g.SlaveAddress();
  j["plc_baud"] = {{"index", g.PlcBaud()}, {"baud", BaudText(g.PlcBaud())}};
  j["plc_framing"] = {{"value", g.PlcFraming()}, {"text", FramingText(g.PlcFraming())}};
  j["error_check"] = g.BccCheck() ? "BCC" : "CRC";
  j["poll_interval"] = {{"value", g.PollInterval()}, {"ms", MsFromTicks25(g.PollInterval())}};
  j["poll_timeout"] = {{"value", g.PollTimeout()}, {"ms", MsFromTicks25(g.PollTimeout())}};
  j["retries"] = g.Retries();
  j["cos_busy_when"] = g.CosHigh() ? "high" : "low";
  j["radio_warmup"] = {{"value", g.RadioWarmup()}, {"ms", MsFromTicks25(g.RadioWarmup())}};
  j["security_level"] = {{"value", g.SecurityLevel()}, {"shown", g.SecurityLevel() + 1}};
  j["rings"] = {{"value", g.Rings()}, {"text", RingsText(g.Rings())}};
  j["dialling"] = g.ToneDialingDisabled() ? "pulse" : "tone";
  j["dial_tone_detect"] = g.DialToneDetect() != 0;
  j["temp_ack_time"] = {{"value", g.TempAckTime()}, {"text", TempAckText(g.TempAckTime())}};
  j["printer_enabled"] = g.PrinterEnabled() != 0;
  j["printer_baud"] = {{"index", g.PrinterBaud()}, {"baud", BaudText(g.PrinterBaud())}};
  Json shifts = Json::array();
  for (std::size_t s = 0; s < kShiftCount; ++s) {
    shifts.push_back({{"shift", s + 1},
                      {"days_mask", g.ShiftDays(s)},
                      {"days", ShiftDaysText(g.ShiftDays(s))},
                      {"start", BcdTimeText(g.ShiftHour(s), g.ShiftMinute(s))}});
  }
  j["shifts"] = shifts;
  j["unit_bytes"] = {{"byte_25", g.UnitByte25()},
                     {"byte_26", g.UnitByte26()},
                     {"code", Printable(g.UnitCodeText())}};
  return j;
}

Json DescribeGroup(std::size_t n) {
  const Group& g = group[n];
  Json j = Object(11);
  j["number"] = n + 1;
  j["name"] = Printable(g.TagText());
  j["enabled"] = g.Enabled() != 0;
  j["ack_code"] = CodeText(g.AckCodeText());
  j["interrogate_code"] = CodeText(g.InterrogateCodeText());
  j["short_cycles"] = g.ShortCycles();
  j["short_timer_min"] = g.ShortTimer();
  j["long_timer_min"] = g.LongTimer();
  Json& dirs = j["shift_directories"];
  dirs = Json::array();
  for (std::size_t s = 0; s < kShiftCount; ++s) dirs.push_back(DirectoryLetter(g.ShiftDir(s)));
  j["auto_ack"] = g.AutoAck() != 0;
  j["ack_request"] = g.AckRequest() != 0;
  return j;
}

Json DescribePoint(std::size_t index) {
  const Alarm& a = alm[index];
  Json groups = Json::array();
  for (int g = 0; g < 8; ++g) {
    if (a.GroupMask() & (1u << g)) groups.push_back(g + 1);
  }
  Json j = Object(27);
  j["number"] = index + 1;
  j["tag"] = Printable(a.TagText());
  j["dtmf_tag"] = CodeText(a.DtmfTagText());
  Json& type = j["type"];
  type = Object(2);
  type["value"] = a.Type();
  type["name"] = PointTypeName(a.Type());
  j["off"] = a.Off() != 0;
  j["latching"] = a.Latching() != 0;
  j["group_mask"] = a.GroupMask();
  j["groups"] = std::move(groups);
  j["node"] = a.Node();
  Json& address = j["plc_address"];
  address = Object(2);
  address["bytes"] = HexBytes(&a.raw[Alarm::kPlcAddress], Alarm::kPlcAddressSize);
  address["text"] = PlcAddressText(a, index, gen.PlcType());
  j["low_set_binary"] = RawValue(a, a.LowSetBinary());
  j["high_set_binary"] = RawValue(a, a.HighSetBinary());
  j["low_reset_binary"] = RawValue(a, a.LowResetBinary());
  j["high_reset_binary"] = RawValue(a, a.HighResetBinary());
  j["binary_min"] = RawValue(a, a.BinaryMin());
  j["binary_max"] = RawValue(a, a.BinaryMax());
  j["decimal_min"] = a.DecimalMinSigned();
  j["decimal_max"] = a.DecimalMaxSigned();
  j["low_setpoint"] = a.LowSetpointSigned();
  j["high_setpoint"] = a.HighSetpointSigned();
  Json& flags = j["analog_flags"];
  flags = Object(3);
  flags["value"] = a.AnalogFlags();
  flags["decimals"] = a.AnalogFlags() & 0x0F;
  flags["signed_raw"] = (a.AnalogFlags() & kAnalogSignedFlag) != 0;
  j["dec_per_count"] = HexBytes(&a.raw[Alarm::kDecPerCount], 3);
  j["count_per_dec"] = a.CountPerDec();
  j["unit_multiplier"] = a.UnitMultiplier();
  j["unit_type"] = a.UnitType();
  j["unit_rate"] = a.UnitRate();
  j["remote_control"] = a.RemoteControl() != 0;
  return j;
}

Json DescribeDirectory(std::size_t n) {
  const DirectoryContents contents = ReadDirectory(dir[n]);
  Json lines = Json::array();
  for (std::size_t l = 0; l < contents.lines.size(); ++l) {
    const auto& line = contents.lines[l];
    Json& entry = lines.emplace_back(Object(3));
    entry["number"] = l + 1;
    entry["text"] = DirectoryLineText(line);
    Json& commands = entry["commands"];
    commands = Json::array();
    for (const auto& command : line.commands) {
      const char* text = CommandDisplayText(command.letter);
      Json& c = commands.emplace_back(Object(4));
      c["letter"] = command.letter ? std::string(1, command.letter) : std::string();
      c["command"] = text ? Json(text) : Json(nullptr);
      c["argument"] = Printable(command.argument);
      c["stored"] = Printable(command.stored);
    }
  }
  Json j = Object(4);
  j["directory"] = DirectoryLetter(static_cast<uint8_t>(n));
  j["bytes_used"] = contents.textLength;
  j["lines"] = std::move(lines);
  j["problems"] = DirectoryProblems(contents);
  return j;
}

Json DescribeDatabase() {
  Json j;
  j["general"] = DescribeGeneral();
  Json groups = Json::array();
  for (std::size_t n = 0; n < kGroupCount; ++n) groups.push_back(DescribeGroup(n));
  j["groups"] = std::move(groups);
  Json points = Json::array();
  for (std::size_t i = 0; i < kAlarmCount; ++i) points.push_back(DescribePoint(i));
  j["points"] = std::move(points);
  Json dirs = Json::array();
  for (std::size_t n = 0; n < kDirectoryCount; ++n) dirs.push_back(DescribeDirectory(n));
  j["directories"] = std::move(dirs);
  return j;
}

// The text view is written into one growing string: `kvr show` and the fuzz target build it for
// every image, and a string stream costs several times as much for the same text.
class TextOut {
 public:
  TextOut() : text_(48 * 1024, '\0') {}
  TextOut& operator<<(std::string_view text) {
    Put(text.data(), text.size());
    return *this;
  }
  TextOut& operator<<(char c) {
    Put(&c, 1);
    return *this;
  }
  // Numbers in decimal. Single bytes are shown through int{} so that none prints as a character.
  template <std::integral T>
  requires(!std::is_same_v<T, char> && !std::is_same_v<T, bool> && sizeof(T) > 1) TextOut&
  operator<<(T value) {
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    Put(buffer, static_cast<std::size_t>(end - buffer));
    return *this;
  }
  std::string Take() {
    text_.resize(used_);
    return std::move(text_);
  }

 private:
  // Copies into the room already made; the string grows only when a view outgrows it.
  void Put(const char* p, std::size_t n) {
    if (n > text_.size() - used_) text_.resize(std::max(2 * text_.size(), used_ + n));
    std::memcpy(text_.data() + used_, p, n);
    used_ += n;
  }

  std::string text_;
  std::size_t used_ = 0;
};

void Row(TextOut& out, std::string_view label, const std::string& value) {
  out << "  " << label;
  for (std::size_t i = label.size(); i < 24; ++i) out << ' ';
  out << value << '\n';
}

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

std::string CodeOrNone(const std::string& code) {
  return code.empty() ? "(none)" : code;
}

void FormatGeneral(TextOut& out) {
  const General& g = gen;
  out << "GENERAL\n";
  Row(out, "Site name", Quoted(Printable(g.TagText())));
  // A known type with its number; an unknown one is already "unknown (N)".
  const std::string plcName = ::kvr::PlcTypeName(g.PlcType());
  Row(out, "PLC type",
      plcName.empty() ? Unknown(g.PlcType()) : plcName + " (" + std::to_string(g.PlcType()) + ")");
  Row(out, "Slave address", std::to_string(g.SlaveAddress()));
  Row(out, "PLC baud rate", BaudText(g.PlcBaud()));
  Row(out, "PLC framing", FramingText(g.PlcFraming()) + " (0x" + Hex2(g.PlcFraming()) + ")");
  Row(out, "PLC error check", g.BccCheck() ? "BCC" : "CRC");
  Row(out, "PLC poll interval", MsText(g.PollInterval()));
  Row(out, "PLC poll timeout", MsText(g.PollTimeout()));
  Row(out, "PLC poll retries", std::to_string(g.Retries()));
  Row(out, "Shift change code", CodeOrNone(CodeText(g.ShiftChangeCodeText())));
  Row(out, "Access code", CodeOrNone(CodeText(g.AccessCodeText())));
  Row(out, "Remote control code", CodeOrNone(CodeText(g.RemoteControlCodeText())));
  Row(out, "TAP password", CodeOrNone(Printable(g.TapPasswordText())));
  Row(out, "Security level", std::to_string(g.SecurityLevel() + 1));
  Row(out, "Rings before answer", RingsText(g.Rings()));
  Row(out, "Dialling", g.ToneDialingDisabled() ? "pulse" : "tone");
  Row(out, "Dial tone detection", YesNo(g.DialToneDetect()));
  Row(out, "Radio busy when COS is", g.CosHigh() ? "high" : "low");
  Row(out, "Radio warm-up", MsText(g.RadioWarmup()));
  Row(out, "Temporary ack time", TempAckText(g.TempAckTime()));
  Row(out, "Printer", YesNo(g.PrinterEnabled()) + ", " + BaudText(g.PrinterBaud()) + " baud");
  for (std::size_t s = 0; s < kShiftCount; ++s) {
    std::string value = ShiftDaysText(g.ShiftDays(s));
    if (g.ShiftDays(s) & 0x7F) value += ", starts " + BcdTimeText(g.ShiftHour(s), g.ShiftMinute(s));
    Row(out, "Shift " + std::to_string(s + 1), value);
  }
  Row(out, "Unit bytes 25, 26",
      std::to_string(g.UnitByte25()) + ", " + std::to_string(g.UnitByte26()));
  Row(out, "Unit code", Quoted(Printable(g.UnitCodeText())));
  out << '\n';
}

void FormatGroups(TextOut& out) {
  out << "GROUPS\n";
  for (std::size_t n = 0; n < kGroupCount; ++n) {
    const Group& g = group[n];
    std::string dirs;
    for (std::size_t s = 0; s < kShiftCount; ++s) {
      if (s) dirs += ' ';
      dirs += DirectoryLetter(g.ShiftDir(s));
    }
    out << "  Group " << n + 1 << "  \"" << Printable(g.TagText()) << '"'
        << (g.Enabled() ? "  enabled" : "  disabled") << '\n';
    out << "    ack code " << CodeOrNone(CodeText(g.AckCodeText())) << ", interrogate code "
        << CodeOrNone(CodeText(g.InterrogateCodeText())) << ", auto ack " << YesNo(g.AutoAck())
        << ", ack request " << YesNo(g.AckRequest()) << '\n';
    out << "    short cycles " << int{g.ShortCycles()} << ", short timer " << int{g.ShortTimer()}
        << " min, long timer " << int{g.LongTimer()} << " min, shift directories " << dirs << '\n';
  }
  out << '\n';
}

void FormatPoints(TextOut& out) {
  out << "POINTS\n";
  const uint8_t plcType = gen.PlcType();
  for (std::size_t i = 0; i < kAlarmCount; ++i) {
    const Alarm& a = alm[i];
    char number[24];
    std::snprintf(number, sizeof number, "%3zu", i + 1);
    out << "  " << number << "  \"" << Printable(a.TagText()) << "\"  " << PointTypeName(a.Type())
        << (a.Off() ? ", switched off" : ", in service") << (a.Latching() ? ", latching" : "")
        << ", groups " << (a.GroupMask() ? GroupListText(a.GroupMask()) : "(none)");
    const std::string dtmf = CodeText(a.DtmfTagText());
    if (!dtmf.empty()) out << ", DTMF tag " << dtmf;
    out << '\n';
    const std::string address = PlcAddressText(a, i, plcType);
    out << "       node " << int{a.Node()} << ", address "
        << (address.empty() ? (i < 2 ? "(internal point)" : "(none)") : address) << " ["
        << HexBytes(&a.raw[Alarm::kPlcAddress], Alarm::kPlcAddressSize) << "]\n";
    out << "       set low/high " << RawValue(a, a.LowSetBinary()) << "/"
        << RawValue(a, a.HighSetBinary()) << ", reset low/high " << RawValue(a, a.LowResetBinary())
        << "/" << RawValue(a, a.HighResetBinary()) << '\n';
    if (a.Type() == kPointAnalog || a.Type() == kPointTotalizer) {
      out << "       binary " << RawValue(a, a.BinaryMin()) << ".." << RawValue(a, a.BinaryMax())
          << ", decimal " << a.DecimalMinSigned() << ".." << a.DecimalMaxSigned() << ", setpoints "
          << a.LowSetpointSigned() << "/" << a.HighSetpointSigned() << ", decimals "
          << (a.AnalogFlags() & kAnalogDecimalsMask)
          << ((a.AnalogFlags() & kAnalogSignedFlag) ? ", signed raw" : "") << '\n';
      out << "       dec/count [" << HexBytes(&a.raw[Alarm::kDecPerCount], 3) << "], count/dec "
          << a.CountPerDec() << ", units " << int{a.UnitMultiplier()} << "/" << int{a.UnitType()}
          << "/" << int{a.UnitRate()} << ", remote control " << YesNo(a.RemoteControl()) << '\n';
    }
  }
  out << '\n';
}

void FormatDirectories(TextOut& out) {
  out << "DIRECTORIES\n";
  for (std::size_t n = 0; n < kDirectoryCount; ++n) {
    const DirectoryContents contents = ReadDirectory(dir[n]);
    out << "  Directory " << DirectoryLetter(static_cast<uint8_t>(n)) << "  ("
        << contents.textLength << " of 256 bytes)\n";
    if (contents.lines.empty()) out << "     (Empty)\n";
    for (std::size_t l = 0; l < contents.lines.size(); ++l) {
      char number[24];
      std::snprintf(number, sizeof number, "%2zu", l + 1);
      out << "    " << number << " " << DirectoryLineText(contents.lines[l]) << '\n';
    }
    for (const auto& problem : DirectoryProblems(contents)) {
      out << "     damaged: " << problem << '\n';
    }
  }
}

std::string FormatDatabase() {
  TextOut out;
  FormatGeneral(out);
  FormatGroups(out);
  FormatPoints(out);
  FormatDirectories(out);
  return out.Take();
}

}  // namespace reference

// The current records through both renderings; the first difference is reported with its place.
void ExpectSameViews(const std::string& what) {
  const std::string text = show::FormatDatabase();
  const std::string expectedText = reference::FormatDatabase();
  const reference::Json expected = reference::DescribeDatabase();
  const std::string compact = show::DatabaseJson();
  const std::string pretty = show::DatabaseJson(2);
  const std::string expectedCompact = expected.dump();
  const std::string expectedPretty = expected.dump(2);
  const auto check = [&what](const char* view, const std::string& got, const std::string& want) {
    if (got == want) return;
    const auto mismatch = std::mismatch(got.begin(), got.end(), want.begin(), want.end());
    const std::size_t at = static_cast<std::size_t>(mismatch.first - got.begin());
    const std::size_t from = at < 40 ? 0 : at - 40;
    // Quoted, so that line ends and escapes show as they are.
    ADD_FAILURE() << what << ": " << view << " differs at byte " << at
                  << "\n  written:   " << nlohmann::json(got.substr(from, 80)).dump()
                  << "\n  reference: " << nlohmann::json(want.substr(from, 80)).dump();
  };
  check("text", text, expectedText);
  check("JSON", compact, expectedCompact);
  check("indented JSON", pretty, expectedPretty);
}

using test::DatabaseTest;

// Every `kvr new` kind (the cleared database too), as made and as loaded back from its file.
TEST_F(DatabaseTest, ViewsOfEveryNewDatabaseMatchTheReference) {
  for (int kind = -1; kind < kDatabaseKindCount; ++kind) {
    ResetProcessState();
    if (kind < 0)
      ClearDatabase();
    else
      CreateData generate(kind);
    ExpectSameViews("kind " + std::to_string(kind));
    const auto image = FileImage();
    ASSERT_EQ(LoadDatabaseBytes(image.data(), image.size()), FileError::None);
    ExpectSameViews("kind " + std::to_string(kind) + " loaded");
  }
}

// Images from a fixed-seed generator: every byte random, the databases of every kind with bytes
// changed at random places (point and directory texts that are nearly valid: the paths most
// images of the fuzz target take), and images of one repeated byte. Each loads as the fuzz target
// loads it.
TEST_F(DatabaseTest, ViewsOfRandomAndDamagedImagesMatchTheReference) {
  std::vector<std::array<uint8_t, dbasesize>> bases;
  for (int kind = 0; kind < kDatabaseKindCount; ++kind) {
    ResetProcessState();
    CreateData generate(kind);
    bases.push_back(FileImage());
  }
  std::mt19937 rng(20261213);
  const auto load = [](const std::array<uint8_t, dbasesize>& image) {
    ResetProcessState();
    ASSERT_EQ(LoadDatabaseBytes(image.data(), image.size()), FileError::None);
  };
  // Bytes that mean something somewhere: directory letters and ends, blanks, quotes, escapes,
  // control bytes, the sign bit.
  const uint8_t interesting[] = {0,    '&', 'F',  'U',  'P',  'H', 'Z', ' ', '"', '\\',
                                 '\n', 1,   0x7F, 0x80, 0xFF, 'B', 'N', 'I', 'O', 'b'};
  for (int n = 0; n < kRandomImages; ++n) {
    std::array<uint8_t, dbasesize> image;
    if (n % 2 == 0) {
      for (auto& b : image) b = static_cast<uint8_t>(rng());
    } else {
      image = bases[rng() % bases.size()];
      const int changes = 1 + static_cast<int>(rng() % 64);
      for (int c = 0; c < changes; ++c) {
        const uint32_t r = rng();
        image[r % dbasesize] = (r >> 16) & 1 ? interesting[(r >> 17) % std::size(interesting)]
                                             : static_cast<uint8_t>(r >> 24);
      }
    }
    load(image);
    ExpectSameViews("image " + std::to_string(n));
    if (HasFailure()) return;
  }
  for (int fill = 0; fill < 256; fill += 5) {
    std::array<uint8_t, dbasesize> image;
    image.fill(static_cast<uint8_t>(fill));
    load(image);
    ExpectSameViews("every byte " + std::to_string(fill));
  }
}

// DescribeDatabase reads back what the writer wrote.
TEST_F(DatabaseTest, DescribedDatabaseIsTheWrittenJson) {
  CreateData generate(kPlc5Example);
  EXPECT_EQ(show::DescribeDatabase().dump(2), show::DatabaseJson(2));
  EXPECT_EQ(show::DescribeDatabase(), reference::DescribeDatabase());
}

}  // namespace
}  // namespace kvr
