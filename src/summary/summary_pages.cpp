/*
 * Builds the summary pages and the configuration warnings from the global records gen, group, alm
 * and dir, and draws them into a DC one text line at a time. Each Draw* method starts with the
 * header and places text at fixed x positions. It moves down with Linefeed, which counts lines
 * against kLinesPerPage. General is one page and Groups is two pages of four groups. Points,
 * Directories and Warnings break when the line count runs over, and call PageFull to record where
 * the following page starts, so page n + 1 can only be drawn after page n. CollectWarnings feeds
 * both the Warnings page and ConfigurationWarnings.
 */
#include "summary/summary_pages.h"

#include <algorithm>
#include <cstdio>

#include "database/database.h"
#include "database/encoding.h"
#include "database/field_text.h"
#include "directories/dir_lines.h"
#include "directories/line_rules.h"
#include "points/analog.h"
#include "resources/weekdays.h"

namespace kvr::summary {

namespace {

// True for an empty tag or one of spaces only; a NUL is not a space, so a tag of NULs is not blank
// here.
bool BlankTag(const std::string& tag) {
  return tag.find_first_not_of(' ') == std::string::npos;
}

// "(None)" for a name whose first character is NUL or a blank, else the 16 characters.
std::string NameText(const std::string& tag) {
  // Only the first character decides "(None)"; a NUL later on becomes a space so the width is
  // kept, e.g. "AB\0\0" prints as "AB  ".
  if (tag.empty() || tag[0] == '\0' || tag[0] == ' ') return "(None)";
  std::string t = tag;
  std::replace(t.begin(), t.end(), '\0', ' ');
  return t;
}

// An empty stored code prints "(None)"; anything else is decoded from the DTMF code form.
std::string CodeOrNone(const std::string& stored) {
  return stored.empty() ? "(None)" : FromDtmfCode(stored);
}

// Zero-pads to two digits, e.g. 7 gives "07"; wider values print in full.
std::string TwoDigits(int value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d", value);
  return buffer;
}

// Only the low 7 bits of the day mask count, bit d naming kWeekdayNames[d]. The hour and minute
// are stored as BCD. A mask of 0 means unused, and 0x7F means all days. Otherwise the names are
// joined with commas and a final "and", e.g. 0x0B gives "first, second and fourth".
std::string ShiftLine(const General& g, std::size_t s) {
  const uint8_t days = g.ShiftDays(s) & 0x7F;
  if (days == 0) return "Shift is not used";
  std::string text = "Shift " + std::to_string(s + 1) + " starts at " +
                     TwoDigits(BcdToDecimal(g.ShiftHour(s))) + ":" +
                     TwoDigits(BcdToDecimal(g.ShiftMinute(s))) + " on ";
  if (days == 0x7F) return text + "every weekday.";
  std::vector<const char*> names;
  for (int d = 0; d < kWeekdayCount; ++d)
    if (days & (1u << d)) names.push_back(kWeekdayNames[d]);
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
    text += names[i];
  }
  return text + ".";
}

// The highest group 1..8 of a mask, 0 for none.
int HighestGroup(uint8_t mask) {
  for (int g = 7; g >= 0; --g)
    if (mask & (1u << g)) return g + 1;
  return 0;
}

// The tag up to its first NUL.
std::string TagUpToNul(const Alarm& a) {
  // With no NUL, find gives npos and substr keeps the whole tag.
  const std::string tag = a.TagText();
  return tag.substr(0, tag.find('\0'));
}

std::string PointTypeText(const Alarm& a, std::size_t index) {
  // Indexes 0 and 1 always show as "Internal", whatever type is stored.
  return index < 2 ? "Internal" : PointTypeName(a.Type());
}

std::string AddressColumn(const Alarm& a, std::size_t index, int plcType) {
  std::string text = PlcAddressForSummary(a, index, plcType);
  // Only AB PLC types pad, to a 10-character column; longer addresses are left as they are.
  if (IsAbPlcType(plcType) && text.size() < 10) text.resize(10, ' ');
  return text;
}

// The argument bytes of a TAP command as shown: bit 7 cleared.
std::string TapArgument(std::string bytes) {
  for (char& c : bytes) c = static_cast<char>(c & 0x7F);
  return bytes;
}

std::size_t DirectoryLength(const Directory& d) {
  const char* text = d.Text();
  // Stops at the first NUL, or after kDirectorySize bytes when there is none.
  return static_cast<std::size_t>(std::find(text, text + kDirectorySize, '\0') - text);
}

// The directory as the directory window reads it: the Directories page and the warnings about
// empty directories see what the window and `kvr dirs export` show.
bool DirectoryEmpty(const Directory& d) {
  // A directory counts as empty when its first parsed line is unused, whatever bytes follow.
  return !ReadDirLines(d)[0].Used();
}

char Letter(std::size_t n) {
  // 0 gives 'A', 1 gives 'B', and so on.
  return static_cast<char>('A' + n);
}

// The findings about one directory's command arguments, TAP counts and Dial/TAP order.
void DirectoryWarnings(std::size_t n, std::vector<std::string>& out) {
  // Makes three passes over the text up to its length: argument checks, TAP counts per line and
  // Dial/TAP order. Line numbers start at 1 and rise at each kLineEnd.
  const Directory& d = dir[n];
  const char* text = d.Text();
  const std::size_t length = DirectoryLength(d);
  const std::string name = std::string("Directory ") + Letter(n);

  // Only the first byte is tested; an empty directory has NUL there and is not reported.
  if (text[0] == 'X')
    out.push_back(name + " has Auto Ack as the only entry - no alarms will be reported.");

  // Command arguments.
  int line = 1;
  for (std::size_t i = 0; i < length; ++i) {
    const char c = text[i];
    if (c == kLineEnd) {
      ++line;
      continue;
    }
    // Only these seven letters take arguments worth checking; any other byte, argument bytes
    // included, is passed over.
    if (c != 'P' && c != 'Q' && c != 'Z' && c != 'H' && c != 'T' && c != 'F' && c != 'W') continue;
    std::string bytes;
    std::size_t j = i + 1;
    while (j < length && !CheckChar(text[j]) && bytes.size() < 49) bytes += text[j++];
    std::string arg;
    // Dial, DTMF, Patch, 2 Tone and 5 Tone arguments are decoded from DTMF code, TAP bytes have
    // bit 7 cleared, and Wait bytes are compared raw.
    if (c == 'P' || c == 'Q' || c == 'Z' || c == 'T' || c == 'F')
      arg = FromDtmfCode(bytes);
    else if (c == 'H')
      arg = TapArgument(bytes);
    else
      arg = bytes;
    const std::string at = name + ", Line " + std::to_string(line);
    switch (c) {
      case 'P':
        // The default value is tested first, then an empty argument, then the length. For example
        // "555123" gets the fewer-than-7 warning and "5551234" none.
        if (arg == "0000")
          out.push_back(at + " has a Dial command with the default value '0000'.");
        else if (arg.empty())
          out.push_back(at + " has a Dial command without any numbers.");
        else if (arg.size() < 7)
          out.push_back(at + " has a Dial command with less than 7 digits.");
        break;
      case 'Q':
        if (arg == "0000")
          out.push_back(at + " contains a DTMF command with the default value '0000'.");
        else if (arg.empty())
          out.push_back(at + " contains a DTMF command with no digits.");
        break;
      case 'Z':
        if (arg == "0000")
          out.push_back(at + " contains a Patch command with the default value '0000'.");
        else if (arg.empty())
          out.push_back(at + " contains a Patch command with no digits.");
        break;
      case 'H':
        if (arg == "0000")
          out.push_back(at + " contains a TAP paging command with the default value '0000'.");
        else if (arg.empty())
          out.push_back(at + " contains a TAP paging command with no digits.");
        break;
      case 'T':
        if (arg == "123.4/567.8")
          out.push_back(at +
                        " contains a 2 Tone paging command with the default value '123.4/567.8'.");
        break;
      case 'F':
        // The line editor's default as well as the unit's.
        if (arg == ".12345" || arg == DefaultArgument(DirCmd::FiveTone))
          out.push_back(at + " contains a 5 Tone paging command with the default value '" + arg +
                        "'.");
        break;
      case 'W':
        // Wait is the only command besides Dial, DTMF, Patch and TAP that is also warned about
        // when empty.
        if (arg == "0000" || arg == DefaultArgument(DirCmd::Wait))
          out.push_back(at + " contains a Wait command with the default value '" + arg + "'.");
        else if (arg.empty())
          out.push_back(at + " contains a Wait command with no value.");
        break;
      default:
        break;
    }
  }

  // Several TAP commands in one line.
  line = 1;
  // Counts 'H' bytes within a line; a count is checked and reset only when a kLineEnd is reached.
  int taps = 0;
  for (std::size_t i = 0; i < length; ++i) {
    if (text[i] == 'H') ++taps;
    if (text[i] == kLineEnd) {
      if (taps > 1)
        out.push_back(name + ", Line " + std::to_string(line) + " contains " +
                      std::to_string(taps) + " TAP paging commands.");
      taps = 0;
      ++line;
    }
  }

  // The order of Dial and TAP in a line.
  line = 1;
  std::vector<char> letters;
  // Runs one step past the end and treats it as a line end, so text after the last kLineEnd is
  // checked too. The break skips that step when nothing follows the last line end.
  for (std::size_t i = 0; i <= length; ++i) {
    const char c = i < length ? text[i] : kLineEnd;
    if (c != kLineEnd) {
      // Only command letters are kept, at most kLineCommands per line.
      if (IsCommandLetter(c) && letters.size() < kLineCommands) letters.push_back(c);
      continue;
    }
    if (i == length && letters.empty()) break;
    const auto tapCount = std::count(letters.begin(), letters.end(), 'H');
    // Checking tapCount first means letters is not empty when front() is read. Only lines that
    // start with Dial and hold exactly one TAP are judged.
    if (tapCount == 1 && letters.front() == 'P') {
      const auto tap = static_cast<std::size_t>(std::find(letters.begin(), letters.end(), 'H') -
                                                letters.begin());
      const std::string at = name + ", Line " + std::to_string(line) + " has ";
      // For example P, Q, W, H puts TAP at index 3, giving "2 commands between". P, H, W has TAP
      // right after Dial and one letter left, giving "1 command following".
      if (tap != 1) {
        const std::size_t k = tap - 1;
        out.push_back(at + std::to_string(k) +
                      (k == 1 ? " command between the Dial and TAP commands."
                              : " commands between the Dial and TAP commands."));
      } else if (letters.size() > 2) {
        const std::size_t m = letters.size() - 2;
        out.push_back(at + std::to_string(m) +
                      (m == 1 ? " command following the TAP command."
                              : " commands following the TAP command."));
      }
    }
    letters.clear();
    ++line;
  }
}

// The analog detail lines of the Points page, from the buffer the analog editor would show.
std::vector<std::string> AnalogDetails(const Alarm& a) {
  // One conversion of the record: the reset texts are those of the stored resets.
  AnalogBuffer buffer;
  // Building the Analog fills the buffer, which supplies the limits, the setpoints, the reset
  // texts and the decimals used for formatting.
  Analog analog(a, &buffer);
  const int d = buffer.Decimals();
  // The closing parenthesis is appended here, so the reset lines read like "Low Reset: x (Low
  // Setpoint +<hysteresis>)".
  const std::string percent = std::string(HysteresisFor(buffer.hystIndex).text) + ")";
  return {"Binary Minimum: " + std::to_string(buffer.binaryMin),
          "Binary Maximum: " + std::to_string(buffer.binaryMax),
          "Decimal Minimum: " + SetDecimal(buffer.decimalMin, d),
          "Decimal Maximum: " + SetDecimal(buffer.decimalMax, d),
          "Low Setpoint: " + SetDecimal(buffer.lowSetpoint, d),
          "Low Reset: " + buffer.lowResetText + " (Low Setpoint +" + percent,
          "High Setpoint: " + SetDecimal(buffer.highSetpoint, d),
          "High Reset: " + buffer.highResetText + " (High Setpoint -" + percent};
}

// True for the blank lines the Warnings page puts between its sections.
bool IsWarningSeparator(const std::string& line) {
  // Both separator forms, "" and " ", match, because neither has a non-space character.
  return line.find_first_not_of(' ') == std::string::npos;
}

}  // namespace

// NUL, '&' and the listed command letters end an argument; any other byte, digits included,
// belongs to it.
bool CheckChar(char c) {
  switch (c) {
    case '\0':
    case '&':
    case 'F':
    case 'G':
    case 'H':
    case 'L':
    case 'M':
    case 'N':
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
    case 'T':
    case 'U':
    case 'V':
    case 'W':
    case 'Z':
      return true;
    default:
      return false;
  }
}

WarningSections CollectWarnings() {
  WarningSections w;
  // Each directory's emptiness is worked out once here and reused by every group's shift checks.
  bool empty[kDirectoryCount];
  for (std::size_t n = 0; n < kDirectoryCount; ++n) empty[n] = DirectoryEmpty(dir[n]);

  // The level is stored from 0 and shown plus one, so a stored 1 reads "Security level ... is 2".
  if (gen.SecurityLevel() != 0 && gen.AccessCodeText().empty())
    w.general.push_back("Security level in General is " + std::to_string(gen.SecurityLevel() + 1) +
                        " but there is no Access Code.");
  if (BlankTag(gen.TagText())) w.general.push_back("There is no Site Name in the General section.");

  for (std::size_t g = 0; g < kGroupCount; ++g) {
    const Group& grp = group[g];
    const std::string name = "Group " + std::to_string(g + 1);
    if (grp.Enabled() != 0) {
      if (grp.AckCodeText().empty())
        w.groups.push_back(name + " does not have an acknowledge code.");
      if (grp.InterrogateCodeText().empty())
        w.groups.push_back(name + " does not have an interrogate code.");
      // Each shift's directory index is checked. An out-of-range index gets the invalid-directory
      // warning, and an in-range index that is empty gets the empty warning.
      for (std::size_t s = 0; s < 4; ++s) {
        const uint8_t d = grp.ShiftDir(s);
        if (d < kDirectoryCount && empty[d])
          w.groups.push_back(name + ", Shift " + std::to_string(s + 1) + " uses directory " +
                             Letter(d) + " which is empty.");
        if (d >= kDirectoryCount)
          w.groups.push_back(name + ", Shift " + std::to_string(s + 1) +
                             " does not use a valid directory - no alarms will be reported in "
                             "this shift.");
      }
      if (grp.ShortTimer() == 0) w.groups.push_back(name + " Short Timer is set to zero.");
      if (grp.ShortCycles() == 0) w.groups.push_back(name + " Short Cycles is set to zero.");
      if (grp.LongTimer() == 0) w.groups.push_back(name + " Long Timer is set to zero.");
      if (BlankTag(grp.TagText())) w.groups.push_back(name + " does not have a name.");
    } else {
      for (const Alarm& a : alm) {
        // Only a point's highest group is compared, so mask 0x03 counts for group 2 and not for
        // group 1. One warning per disabled group is enough, hence the break.
        if (a.Off() == 0 && HighestGroup(a.GroupMask()) == static_cast<int>(g + 1)) {
          w.groups.push_back(name + " is disabled but has enabled Points using it.");
          break;
        }
      }
    }
  }

  bool anyOn = false;
  for (const Alarm& a : alm) anyOn = anyOn || a.Off() == 0;
  // The warning is given when no point has Off() equal to 0, including the case where every point
  // is off.
  if (!anyOn) w.points.push_back("There are no points enabled - no alarm reporting will occur.");
  for (std::size_t i = 0; i < kAlarmCount; ++i)
    if (alm[i].Off() == 0 && BlankTag(alm[i].TagText()))
      w.points.push_back("Point " + std::to_string(i + 1) + " does not have a name.");

  for (std::size_t n = 0; n < kDirectoryCount; ++n) DirectoryWarnings(n, w.directories);
  return w;
}

std::vector<std::string> ConfigurationWarnings() {
  WarningSections w = CollectWarnings();
  std::vector<std::string> all = std::move(w.general);
  // The sections are joined in page order with no separators; the page adds its own in
  // WarningLines.
  for (auto* part : {&w.groups, &w.points, &w.directories})
    all.insert(all.end(), part->begin(), part->end());
  return all;
}

int SummaryPages::PageStart(int p) const {
  // Pages whose start has not been recorded, and negative pages, start at item 0.
  return p >= 0 && p < static_cast<int>(pageStart_.size()) ? pageStart_[p] : 0;
}

void SummaryPages::SetPageStart(int p, int first) {
  if (p < 0) return;
  // Grows the table with zeros so a start can be stored for any page number reached.
  if (p >= static_cast<int>(pageStart_.size())) pageStart_.resize(p + 1, 0);
  pageStart_[p] = first;
}

void SummaryPages::PageFull(int first) {
  // Records where the following page begins and offers it as the next page; the caller clears
  // nextPageAvailable.
  SetPageStart(page + 1, first);
  nextPage = page + 1;
  nextPageAvailable = true;
}

bool SummaryPages::Linefeed() {
  y_ += lineHeight_;
  ++lineCount_;
  // The count is above kLinesPerPage from the 51st linefeed since the reset, so that call returns
  // true.
  return lineCount_ > kLinesPerPage;
}

void SummaryPages::Text(ui::DC& dc, int x, std::string_view text) {
  // Empty text draws nothing, but the caller's Linefeed still uses up the line.
  if (!text.empty()) dc.TextOut(x, y_, text);
}

void SummaryPages::StartPage(ui::DC& dc, int x, bool resetLines) {
  if (resetLines) lineCount_ = 0;
  x_ = x;
  y_ = 0;
  // The first linefeed moves y_ down one line and counts it, so the header sits on the second line
  // and the body starts after two more linefeeds.
  Linefeed();
  Text(dc, x_, kHeader);
  Linefeed();
  Linefeed();
}

void SummaryPages::Draw(ui::DC& dc, Section section) {
  switch (section) {
    case Section::General:
      DrawGeneral(dc);
      break;
    case Section::Groups:
      DrawGroups(dc);
      break;
    case Section::Points:
      DrawPoints(dc);
      break;
    case Section::Directories:
      DrawDirs(dc);
      break;
    case Section::Warnings:
      DrawWarnings(dc);
      break;
    case Section::All:
      // All has no page of its own and draws nothing here.
      break;
  }
}

// Draws a single page and never checks the line count. nextPage equal to page at the end marks it
// as the last page.
void SummaryPages::DrawGeneral(ui::DC& dc) {
  StartPage(dc, 10, true);
  const General& g = gen;
  Text(dc, 10, "General Summary");
  Linefeed();
  Linefeed();

  const std::string rows[7][2] = {
      {"Name: " + NameText(g.TagText()),
       "Temporary Acknowledge Time: " +
           (g.TempAckTime() == 0 ? std::string("OFF") : std::to_string(g.TempAckTime()) + " min")},
      {"Security Level: " + std::to_string(g.SecurityLevel() + 1),
       "Access Code: " + CodeOrNone(g.AccessCodeText())},
      {"Radio Warmup: " + std::to_string(MsFromTicks25(g.RadioWarmup())) + " msec.",
       g.CosHigh() != 0 ? "Radio busy when COS high. " : "Radio busy when COS low. "},
      {"Rings before answer: " +
           (g.Rings() == 0 ? std::string("Never") : std::to_string(g.Rings())),
       g.DialToneDetect() != 0 ? "Dial tone detect enabled." : "Dial tone detect disabled. "},
      {g.ToneDialingDisabled() != 0 ? "Tone dialing disabled." : "Tone dialing enabled.",
       "Remote Control Code: " + CodeOrNone(g.RemoteControlCodeText())},
      {g.PrinterEnabled() != 0 ? "The Printer is enabled." : "The Printer is disabled.",
       "Printer baud rate: " + BaudText(g.PrinterBaud())},
      {"TAP Password: " +
           (g.TapPasswordText().empty() ? std::string("(None)") : g.TapPasswordText().substr(0, 8)),
       "Shift Change Code: " + CodeOrNone(g.ShiftChangeCodeText())},
  };
  // Each row puts its two texts in the left column at x 30 and the right column at x 250.
  for (const auto& row : rows) {
    Text(dc, 30, row[0]);
    Text(dc, 250, row[1]);
    Linefeed();
  }
  Linefeed();
  for (std::size_t s = 0; s < kShiftCount; ++s) {
    Text(dc, 30, ShiftLine(g, s));
    Linefeed();
  }
  Linefeed();

  Text(dc, 30, "PLC Configuration: ");
  Linefeed();
  Linefeed();
  Text(dc, 30, "PLC Type: " + PlcTypeName(g.PlcType()));
  Linefeed();
  Text(dc, 30, "Baud rate: " + BaudText(g.PlcBaud()));
  Linefeed();
  Text(dc, 30, SummaryFramingText(g.PlcFraming()));
  Linefeed();
  // An odd PLC type shows only the slave address; an even one shows polling interval, retry
  // interval and retries.
  if (g.PlcType() & 1) {
    Text(dc, 30, "Slave Address: " + std::to_string(g.SlaveAddress()));
  } else {
    Text(dc, 30, "Polling interval: " + std::to_string(MsFromTicks25(g.PollInterval())) + " msec.");
    Linefeed();
    Text(dc, 30, "Retry interval: " + std::to_string(MsFromTicks25(g.PollTimeout())) + " msec.");
    Linefeed();
    Text(dc, 30, "Retries: " + std::to_string(g.Retries()));
  }
  Linefeed();
  if (IsAbPlcType(g.PlcType())) {
    Text(dc, 30, g.BccCheck() != 0 ? "BCC error check. " : "CRC error check. ");
    Linefeed();
  }
  nextPage = page;
}

// Page 0 shows groups 1 to 4, and any later page shows groups 5 to 8. Only page 0 offers a next
// page.
void SummaryPages::DrawGroups(ui::DC& dc) {
  StartPage(dc, 20, true);
  const bool second = page > 0;
  Text(dc, 20, second ? "Group Summary - Page 2" : "Group Summary - Page 1");
  Linefeed();
  Linefeed();
  for (std::size_t n = second ? 4 : 0; n < (second ? 8u : 4u); ++n) {
    const Group& grp = group[n];
    Text(dc, 20,
         "Group " + std::to_string(n + 1) + (grp.Enabled() != 0 ? "  - Enabled" : "  - Disabled"));
    Linefeed();
    Linefeed();
    Text(dc, 20, "Name: " + NameText(grp.TagText()));
    Text(dc, 210, "Short Timer: " + std::to_string(grp.ShortTimer()) + " min.");
    Text(dc, 350, grp.AutoAck() != 0 ? "AutoAck: Enabled" : "AutoAck: Disabled");
    // Moves down a line without counting it; this page never tests the line count.
    y_ += lineHeight_;
    Text(dc, 20, "Acknowledge Code: " + CodeOrNone(grp.AckCodeText()));
    Text(dc, 210, "Short Cycles: " + std::to_string(grp.ShortCycles()));
    Text(dc, 350, grp.AckRequest() != 0 ? "AckRequest: Enabled" : "AckRequest: Disabled");
    Linefeed();
    Text(dc, 20, "Interrogate Code: " + CodeOrNone(grp.InterrogateCodeText()));
    Text(dc, 210, "Long Timer: " + std::to_string(grp.LongTimer()) + " min.");
    Linefeed();
    for (std::size_t s = 0; s < 4; ++s) {
      const std::string letter = DirectoryLetter(grp.ShiftDir(s));
      Text(dc, 20,
           "Shift " + std::to_string(s + 1) + " uses Directory " + (letter.empty() ? "?" : letter));
      Linefeed();
    }
    Linefeed();
    Linefeed();
  }
  nextPage = second ? page : page + 1;
}

void SummaryPages::DrawPoints(ui::DC& dc) {
  int widest = 0;
  // The widest tag over all points sets the detail column, so the column is at the same x on every
  // Points page.
  for (const Alarm& a : alm) widest = std::max(widest, dc.GetTextExtent(TagUpToNul(a)).cx);
  const int detail = widest + 300;

  StartPage(dc, 10, true);
  Text(dc, 10, "Points Summary - Page " + std::to_string(page + 1));
  Linefeed();
  Linefeed();
  const int plcType = gen.PlcType();
  const bool modicon = IsModiconPlcType(plcType);
  Text(dc, 70, "Type");
  Text(dc, 160, "Grp");
  Text(dc, 190, modicon ? "Addr" : "Node");
  Text(dc, 225, modicon ? "Reg" : "Addr");
  Text(dc, 290, "Name");
  Linefeed();
  Linefeed();

  const int width = dc.DeviceSize().cx;
  // Resumes at the first point recorded for this page by the previous page's PageFull.
  for (int i = PageStart(page); i < static_cast<int>(kAlarmCount); ++i) {
    const auto index = static_cast<std::size_t>(i);
    const Alarm& a = alm[index];
    Text(dc, 10, std::to_string(i + 1));
    Text(dc, 35, a.Off() != 0 ? "Off" : "On");
    Text(dc, 70, PointTypeText(a, index));
    if (const int g = HighestGroup(a.GroupMask())) Text(dc, 165, std::to_string(g));
    // The node column shows for indexes 2 and up, and for the two internal points only with a
    // Modicon slave PLC.
    if (index >= 2 || plcType == kModiconSlave) Text(dc, 195, std::to_string(a.Node()));
    Text(dc, 225, AddressColumn(a, index, plcType));
    Text(dc, 290, TagUpToNul(a));

    const uint8_t type = a.Type();
    auto detailLine = [&](const std::string& text) {
      Text(dc, detail, text);
      Linefeed();
    };
    if (type == kPointDigital) {
      // Internal digital points give an empty detail line, which still takes a line.
      detailLine(index < 2 ? "" : (a.LowSetBinary() != 0 ? "Normal: High" : "Normal: Low"));
    } else if (type == kPointAnalog) {
      for (const std::string& line : AnalogDetails(a)) detailLine(line);
    } else if (type == kPointCommWatch) {
      detailLine("Setpoint: " + std::to_string(a.HighSetBinary()));
    }
    if (type == kPointDigital || type == kPointAnalog || type == kPointCommWatch) {
      if (a.Latching() != 0) detailLine("Latching alarm");
      const std::string tag = a.DtmfTagText();
      if (!tag.empty()) detailLine("DTMF Tag: " + FromDtmfCode(tag));
    }
    if ((type == kPointDigital || type == kPointAnalog || type == kPointTotalizer) &&
        a.RemoteControl() != 0)
      detailLine("Remote control enabled");

    // Draws a grey rule along the bottom of the point's last line, across the full device width.
    dc.FillRect({0, y_ + lineHeight_ - 1, width, y_ + lineHeight_}, ui::Color{192, 192, 192});
    if (i + 1 == static_cast<int>(kAlarmCount)) {
      // lastPointsPage is set only when the last point is drawn on this page.
      nextPage = lastPointsPage = page;
    } else {
      nextPage = page + 1;
    }
    // The count is tested only after a whole point, so a page breaks between points. For example,
    // if the count runs over after index 36, the next page starts at index 37.
    if (Linefeed() && i + 1 < static_cast<int>(kAlarmCount)) {
      PageFull(i + 1);
      return;
    }
  }
}

// A directory is never split across pages. The first directory on a page is drawn in full,
// whatever its length.
void SummaryPages::DrawDirs(ui::DC& dc) {
  StartPage(dc, 10, true);
  Text(dc, 10, "Directory Summary - Page " + std::to_string(page + 1));
  Linefeed();
  Linefeed();
  for (int n = PageStart(page); n < static_cast<int>(kDirectoryCount); ++n) {
    const Directory& d = dir[n];
    Text(dc, 30, std::string("Directory ") + Letter(static_cast<std::size_t>(n)));
    Linefeed();
    Linefeed();

    const DirLines lines = ReadDirLines(d);
    if (!lines[0].Used()) {
      Text(dc, 30, "(Empty)");
      Linefeed();
    }
    for (const DirLine& line : lines) {
      if (!line.Used()) break;
      Text(dc, 30, LineText(line));
      Linefeed();
    }
    Linefeed();
    Linefeed();

    if (n + 1 < static_cast<int>(kDirectoryCount)) {
      nextPage = page + 1;
      // Before the next directory, its used lines are added to the count, with at least 1 for the
      // "(Empty)" line. Its title and blank lines are not included. For example, 40 lines plus 12
      // gives 52, which is over 50, so the page breaks.
      if (std::max(1, UsedLines(ReadDirLines(dir[n + 1]))) + lineCount_ > kLinesPerPage) {
        PageFull(n + 1);
        return;
      }
    } else {
      nextPage = page;
    }
  }
}

const std::vector<std::string>& SummaryPages::WarningLines() {
  // Collected once when a layout starts at its first page; the later pages share them.
  if (page == 0 || !warningLinesReady_) {
    const WarningSections w = CollectWarnings();
    warningLines_.clear();
    auto section = [&](const std::vector<std::string>& lines, int separators, const char* blank) {
      if (lines.empty()) return;
      warningLines_.insert(warningLines_.end(), lines.begin(), lines.end());
      for (int i = 0; i < separators; ++i) warningLines_.emplace_back(blank);
    };
    section(w.general, 1, "");
    section(w.groups, 1, " ");
    section(w.points, 1, " ");
    section(w.directories, 2, " ");
    warningLinesReady_ = true;
  }
  return warningLines_;
}

void SummaryPages::DrawWarnings(ui::DC& dc) {
  StartPage(dc, 10, true);
  Text(dc, 10, "Warnings - Page " + std::to_string(page + 1));
  Linefeed();
  Linefeed();
  // Starts as the last page; only PageFull below raises nextPage.
  nextPage = page;
  const std::vector<std::string>& lines = WarningLines();
  const int count = static_cast<int>(lines.size());
  // The separators between sections are blank lines; no page starts with them, and none are
  // left for a page of their own.
  auto skipSeparators = [&](int i) {
    while (i < count && IsWarningSeparator(lines[static_cast<std::size_t>(i)])) ++i;
    return i;
  };
  // The first line of a page skips any separators, so no page opens with a blank line.
  for (int i = skipSeparators(PageStart(page)); i < count; ++i) {
    Text(dc, x_, lines[static_cast<std::size_t>(i)]);
    if (Linefeed()) {
      // When the page fills and only separators remain, next reaches count and no further page is
      // offered.
      const int next = skipSeparators(i + 1);
      if (next < count) PageFull(next);
      return;
    }
  }
}

}  // namespace kvr::summary
