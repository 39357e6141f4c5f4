/*
 * Keeps the rules of one directory line in the editor's display form, where each slot holds a
 * command's display text and its argument. ToEditline and FromEditline convert between that form
 * and the packed DirLine letters, which ShrinkCommand derives from display texts.
 * CheckCommandButton builds an ordered list of steps for a button and acts on the first that
 * fires: Ignore, Refuse with its message, or Insert when none fires; the editor then uses
 * InsertSlot or DeleteSlot to shift the slots. CheckOk runs the argument checks in a fixed order,
 * editing Dial, Patch and 5 Tone arguments in place, and passes each warning to the caller's
 * callback.
 */
#include "directories/line_rules.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace kvr {

namespace {

// The last slot index; InsertSlot loses slot 11, so this is 11.
constexpr int kLastSlot = static_cast<int>(kLineCommands) - 1;

// An out-of-range slot and an empty slot both give 0, so callers can probe current + 1 or slot 1
// without bounds checks; Letter(line, 12) is 0.
char Letter(const Editline& line, int slot) {
  if (slot < 0 || slot > kLastSlot) return 0;
  const std::string& text = line.command[static_cast<std::size_t>(slot)];
  return text.empty() ? 0 : ShrinkCommand(text.c_str());
}

// True when any slot holds TAP ('H'), wherever it stands.
bool HasTap(const Editline& line) {
  for (int s = 0; s <= kLastSlot; ++s)
    if (Letter(line, s) == 'H') return true;
  return false;
}

// The Auto Ack rule: nothing may go beside an Auto Ack.
const char* CheckAuto(const Editline& line, int current) {
  // Slot 0 holding Auto Ack ('X') refuses every insertion, and so does slot current + 1 holding
  // it.
  if (Letter(line, 0) == 'X')
    return "The Auto Ack command must be the only entry on a directory line.";
  if (current < kLastSlot && Letter(line, current + 1) == 'X')
    return "Auto Ack command cannot have commands before it on the same directory line.";
  return nullptr;
}

// The Wait rule: a line that starts with Wait takes nothing after it.
const char* CheckWait(const Editline& line, int current) {
  // A Wait ('W') in slot 0 refuses every insertion except at slot 0 itself: slot 0 'W' with
  // current 2 returns the message.
  if (current != 0 && Letter(line, 0) == 'W')
    return "If Wait is the first entry no other commands can follow.";
  return nullptr;
}

// One step of a button's checks: a refusal message, "ignore", or nothing (go on).
struct Step {
  // `fires` chooses the step; `ignore` separates quietly doing nothing from refusing with a
  // message.
  bool fires = false;
  bool ignore = false;
  const char* message = nullptr;
};
Step Refuse(bool when, const char* message) {
  return {when, false, message};
}
Step Refuse(const char* message) {
  // Fires exactly when the message is non-null, so CheckAuto and CheckWait results plug straight
  // in.
  return {message != nullptr, false, message};
}
Step Ignore(bool when) {
  return {when, true, nullptr};
}

// Dial, Radio and Patch: the three commands that seize a line or a radio, only in slot 0.
std::vector<Step> SeizeSteps(const Editline& line, int current, char mine, const char* notFirst,
                             const char* others[3]) {
  // Steps in order: Auto Ack, Wait, slot 0 only, the same command already first (Ignore), then
  // another of 'P', 'R', 'Z' first. A Dial at current 0 on a line starting with Radio passes the
  // first four and fires the Radio message; the entry for `mine` is skipped, so its nullptr never
  // becomes a step.
  const char l0 = Letter(line, 0);
  std::vector<Step> steps{Refuse(CheckAuto(line, current)), Refuse(CheckWait(line, current)),
                          Refuse(current != 0, notFirst), Ignore(l0 == mine)};
  const char letters[3] = {'P', 'R', 'Z'};
  for (int i = 0; i < 3; ++i)
    if (letters[i] != mine) steps.push_back(Refuse(l0 == letters[i], others[i]));
  return steps;
}

std::vector<Step> ButtonSteps(const Editline& line, int current, DirCmd cmd) {
  // Only the first step that fires counts, so the order inside each list decides which message
  // shows when several apply.
  const char l0 = Letter(line, 0);
  const bool first = current == 0;
  const bool tap = HasTap(line);
  switch (cmd) {
    case DirCmd::Dial: {
      const char* others[3] = {
          nullptr,
          "There is a Radio command at the first location, a Dial command cannot be inserted in "
          "front of it.",
          "There is a Patch command at the first location, a Dial command cannot be inserted in "
          "front of it."};
      return SeizeSteps(line, current, 'P', "Dial command must be first in the list.", others);
    }
    case DirCmd::Radio: {
      const char* others[3] = {
          "There is a Dial command at the first location, a Radio command cannot be inserted in "
          "front of it.",
          nullptr,
          "There is a Patch command at the first location, a Radio command cannot be inserted in "
          "front of it."};
      return SeizeSteps(line, current, 'R', "The Radio command must be first in the list.", others);
    }
    case DirCmd::Patch: {
      const char* others[3] = {
          "There is a Dial command at the first location, a Patch command cannot be inserted in "
          "front of it.",
          "There is a Radio command at the first location, a Patch command cannot be inserted in "
          "front of it.",
          nullptr};
      return SeizeSteps(line, current, 'Z', "The Patch command must be first in the list.", others);
    }
    case DirCmd::Wait:
      // Wait is refused at slot 0 of a line that already has a first command.
      return {Refuse(l0 != 0 && first,
                     "If Wait is the first command, it cannot have more commands after it."),
              Refuse(CheckAuto(line, current))};
    case DirCmd::AutoAck:
      // Together these leave slot 0 of an empty line as the only place an Auto Ack is accepted.
      return {
          Refuse(Letter(line, 1) != 0,
                 "Auto Ack command cannot have commands preceeding on the same directory line."),
          Refuse(!first,
                 "Auto Ack command must be the first and only command on a directory line."),
          // Put in front of a lone command, it would no longer be the only one.
          Refuse(l0 != 0,
                 "Auto Ack command must be the first and only command on a directory line.")};
    case DirCmd::Tap: {
      // One refusal is added per voice ('V', 'L', 'G'), DTMF ('Q'), Signal ('S') or Alert ('N')
      // command found, then TAP needs a Dial in slot 0 and may not go into slot 0.
      std::vector<Step> steps{Refuse(CheckAuto(line, current)), Refuse(CheckWait(line, current))};
      for (int s = 0; s <= kLastSlot; ++s) {
        switch (Letter(line, s)) {
          case 'V':
          case 'L':
          case 'G':
            steps.push_back(Refuse("TAP paging cannot be used with a voice command."));
            break;
          case 'Q':
            steps.push_back(Refuse("TAP paging cannot be used with a DTMF command."));
            break;
          case 'S':
            steps.push_back(Refuse("TAP paging cannot be used with the Signal command."));
            break;
          case 'N':
            steps.push_back(Refuse("TAP paging cannot be used with the Alert command."));
            break;
          default:
            break;
        }
      }
      steps.push_back(
          Refuse(l0 != 'P', "TAP paging can only be done after a dial command - Dial first."));
      steps.push_back(Refuse(first, "TAP paging cannot be the first command - Dial first."));
      return steps;
    }
    case DirCmd::Voice:
      // Voice, Voice+, Voice- and DTMF each need a command before them and are refused on a line
      // with TAP; they differ only in step order and messages.
      return {Refuse(first, "Voice cannot be the first command - Dial, Radio or Patch."),
              Refuse(tap, "Voice cannot be used with the TAP paging command."),
              Refuse(CheckWait(line, current)), Refuse(CheckAuto(line, current))};
    case DirCmd::VoicePlus:
      return {Refuse(CheckAuto(line, current)), Refuse(CheckWait(line, current)),
              Refuse(tap, "Voice+ cannot be used with the TAP paging command."),
              Refuse(first, "Voice+ cannot be the first command - Dial, Radio or Patch first.")};
    case DirCmd::VoiceMinus:
      return {Refuse(CheckAuto(line, current)), Refuse(CheckWait(line, current)),
              Refuse(tap, "Voice- cannot be used with the TAP paging command."),
              Refuse(first, "Voice- cannot be the first command - Dial, Radio or Patch first.")};
    case DirCmd::Dtmf:
      return {
          Refuse(CheckWait(line, current)), Refuse(CheckAuto(line, current)),
          Refuse(tap, "DTMF cannot be used with the TAP paging command."),
          Refuse(first, "DTMF cannot be the first command - possibly Dial, Radio or Patch first?")};
    case DirCmd::Signal:
      return {Refuse(CheckWait(line, current)), Refuse(CheckAuto(line, current)),
              Refuse(tap, "Signal cannot be used with the TAP paging command."),
              Refuse(first,
                     "Signal cannot be the first command - possibly Dial, Radio or Patch first?")};
    case DirCmd::Answer:
      // Answer needs a Dial first, while 2 Tone and 5 Tone below are refused after one.
      return {Refuse(CheckWait(line, current)), Refuse(CheckAuto(line, current)),
              Refuse(first, "Answer cannot be the first command - Dial first."),
              Refuse(l0 != 'P', "The Answer command can only be used after dialing.")};
    case DirCmd::Alert:
      return {Refuse(CheckWait(line, current)), Refuse(CheckAuto(line, current)),
              Refuse(first, "Alert cannot be the first command - Dial, Radio or Patch first?"),
              Refuse(tap, "Alert cannot be used with the TAP paging command.")};
    case DirCmd::TwoTone:
      return {Refuse(CheckAuto(line, current)), Refuse(CheckWait(line, current)),
              Refuse(first, "2 Tone cannot be the first command - Radio first."),
              Refuse(l0 == 'P', "2 Tone cannot be used after a Dial command.")};
    case DirCmd::FiveTone:
      return {Refuse(CheckAuto(line, current)), Refuse(CheckWait(line, current)),
              Refuse(first, "5 Tone cannot be the first command - Radio first."),
              Refuse(l0 == 'P', "5 Tone cannot be used after a Dial command.")};
    case DirCmd::Delete:
      // No steps, so CheckCommandButton answers Insert for Delete.
      return {};
  }
  return {};
}

// Every character a digit (the whole string: an embedded NUL is not a digit).
bool IsDigits(const std::string& text) {
  // An empty string passes, which is why CheckFiveTone checks lengths before calling this.
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// The first slot whose argument holds a byte no keyboard types (a NUL, a control byte, DEL or a
// byte above 127), or -1. The checks after this one read arguments as C strings.
int SlotWithUntypableByte(const Editline& line) {
  for (int s = 0; s <= kLastSlot; ++s)
    for (char c : line.value[static_cast<std::size_t>(s)])
      if (!IsTypable(c)) return s;
  return -1;
}

// Digits and "." with exactly one ".".
bool FloatCheck(const std::string& text) {
  // "123.4" and ".5" pass; "1234", "1.2.3" and "" fail.
  int dots = 0;
  for (char c : text) {
    if (c == '.') {
      ++dots;
    } else if (c < '0' || c > '9') {
      return false;
    }
  }
  return dots == 1;
}

}  // namespace

Editline ToEditline(const DirLine& line) {
  Editline e;
  // Copies until the first empty letter or a letter with no display text; all remaining slots stay
  // empty strings.
  for (std::size_t s = 0; s < kLineCommands && line.letter[s] != 0; ++s) {
    const char* text = CommandDisplayText(line.letter[s]);
    if (text == nullptr) break;
    e.command[s] = text;
    e.value[s] = line.argument[s];
  }
  return e;
}

DirLine FromEditline(const Editline& e) {
  DirLine line;
  // Stops at the first empty slot or a text that shrinks to 0 or ' ', so filled slots after a gap
  // are dropped; each argument is cut to kArgumentMax characters.
  for (std::size_t s = 0; s < kLineCommands; ++s) {
    const char letter = e.command[s].empty() ? 0 : ShrinkCommand(e.command[s].c_str());
    if (letter == 0 || letter == ' ') break;
    line.letter[s] = letter;
    line.argument[s] = e.value[s].substr(0, kArgumentMax);
  }
  return line;
}

char CommandLetter(DirCmd cmd) {
  const int i = static_cast<int>(cmd);
  // Values outside 0..14, such as Delete (20), give letter 0 and display text "".
  return i >= 0 && i < kCommandKinds ? kCommandTexts[static_cast<std::size_t>(i)].letter : 0;
}

const char* CommandDisplay(DirCmd cmd) {
  const int i = static_cast<int>(cmd);
  return i >= 0 && i < kCommandKinds ? kCommandTexts[static_cast<std::size_t>(i)].text : "";
}

const char* DefaultArgument(DirCmd cmd) {
  switch (cmd) {
    case DirCmd::Dial:
    case DirCmd::Patch:
    case DirCmd::Tap:
    case DirCmd::Dtmf:
      return "0000";
    case DirCmd::Wait:
      return "000";
    case DirCmd::TwoTone:
      return "123.4/567.8";
    case DirCmd::FiveTone:
      return ".54321";
    default:
      return "";
  }
}

int ArgumentLimit(char letter) {
  // Dial, Patch and DTMF get kArgumentMax; every letter not listed here, voice and Alert among
  // them, gets 0.
  switch (letter) {
    case 'P':
    case 'Z':
    case 'Q':
      return static_cast<int>(kArgumentMax);
    case 'H':
      return 12;
    case 'W':
      return 3;
    case 'T':
      return 15;
    case 'F':
      return 7;
    default:
      return 0;
  }
}

std::optional<DirCmd> CommandOfText(const std::string& text) {
  // The match is exact against kCommandTexts, blanks and all, so Delete never has a text.
  for (int i = 0; i < kCommandKinds; ++i)
    if (text == kCommandTexts[static_cast<std::size_t>(i)].text) return static_cast<DirCmd>(i);
  return std::nullopt;
}

ButtonRule CheckCommandButton(const Editline& line, int current, DirCmd cmd) {
  for (const Step& step : ButtonSteps(line, current, cmd)) {
    if (!step.fires) continue;
    if (step.ignore) return {ButtonRule::Ignore, nullptr};
    return {ButtonRule::Refuse, step.message};
  }
  return {ButtonRule::Insert, nullptr};
}

void InsertSlot(Editline& line, int current, DirCmd cmd) {
  if (current < 0 || current > kLastSlot) return;
  // Copies from the last slot downward so nothing is overwritten before it moves: current 2 on a
  // line with 4 used slots moves slots 2 and 3 to 3 and 4.
  for (int s = kLastSlot; s > current; --s) {
    line.command[static_cast<std::size_t>(s)] = line.command[static_cast<std::size_t>(s - 1)];
    line.value[static_cast<std::size_t>(s)] = line.value[static_cast<std::size_t>(s - 1)];
  }
  line.command[static_cast<std::size_t>(current)] = CommandDisplay(cmd);
  line.value[static_cast<std::size_t>(current)] = DefaultArgument(cmd);
}

void DeleteSlot(Editline& line, int current) {
  if (current < 0 || current > kLastSlot) return;
  // Slot 0 is treated like any other slot here.
  for (int s = current; s < kLastSlot; ++s) {
    line.command[static_cast<std::size_t>(s)] = line.command[static_cast<std::size_t>(s + 1)];
    line.value[static_cast<std::size_t>(s)] = line.value[static_cast<std::size_t>(s + 1)];
  }
  line.command[kLineCommands - 1].clear();
  line.value[kLineCommands - 1].clear();
}

int UsedSlots(const Editline& line) {
  int n = 0;
  while (n <= kLastSlot && !line.command[static_cast<std::size_t>(n)].empty()) ++n;
  return n;
}

std::string CheckTwoTone(const std::string& argument) {
  constexpr const char* kFormatA =
      "2 Tone - Invalid tone A, Use the format XXX.X or XXXX.X for the frequency.";
  constexpr const char* kFormatB =
      "2 Tone - Invalid tone B, Use the format XXX.X or XXXX.X for the frequency.";
  // Splits at the first "/"; any second "/" stays in tone B and fails FloatCheck.
  const std::size_t slash = argument.find('/');
  // Without "/" there is no tone B at all: the tone A format is what is wrong.
  if (slash == std::string::npos) return kFormatA;
  const std::string a = argument.substr(0, slash);
  const std::string b = argument.substr(slash + 1);
  // Tone A may have 6 characters and tone B 7, each digits with exactly one dot; the default
  // "123.4/567.8" passes both.
  if (a.size() > 6 || !FloatCheck(a)) return kFormatA;
  if (b.size() > 7 || !FloatCheck(b)) return kFormatB;
  auto outOfRange = [](const std::string& tone) {
    const float hz = std::strtof(tone.c_str(), nullptr);
    // The range test runs only on text that passed the format: "50.0/600.0" passes the format and
    // fails the range on tone A.
    return hz < 100.0f || hz > 2500.0f;
  };
  if (outOfRange(a)) return "2 Tone - Invalid tone A, Allowed range is between 100 and 2500 Hz.";
  if (outOfRange(b)) return "2 Tone - Invalid tone B, Allowed range is between 100 and 2500 Hz.";
  return {};
}

std::string CheckFiveTone(std::string& argument) {
  constexpr const char* kNoPreamble =
      "5 Tone - Invalid format, Use the format .XXXXX for the code.";
  constexpr const char* kEither =
      "5 Tone - Invalid format, Use the formats .XXXXX (no preamble) or W.XXXXX (preamble) for the "
      "code.";
  // ".12345" passes, ".12345u" passes and comes back as ".12345U", ".1234" fails.
  if (!argument.empty() && argument[0] == '.') {
    const bool suffix = argument.size() >= 7 && (argument[6] == 'u' || argument[6] == 'U');
    const std::size_t length = suffix ? 7 : 6;
    if (argument.size() != length || !IsDigits(argument.substr(1, 5))) return kNoPreamble;
    if (suffix) argument[6] = 'U';
    return {};
  }
  if (argument.size() >= 2 && argument[1] == '.') {
    // The preamble form is a digit, a dot and five digits, 7 characters in all: "3.12345" passes,
    // "34.1234" fails.
    if (argument.size() != 7 || !IsDigits(argument.substr(0, 1) + argument.substr(2, 5)))
      return kEither;
    return {};
  }
  return kEither;
}

std::optional<OkFinding> CheckOk(Editline& line,
                                 const std::function<bool(const OkFinding&)>& stopOnWarning) {
  // Errors always stop; they never reach stopOnWarning.
  auto error = [](std::string message, int slot) {
    return std::optional<OkFinding>(OkFinding{false, std::move(message), slot});
  };
  // A warning stops only when the operator wants to change the value.
  auto warn = [&](std::string message, int slot) -> std::optional<OkFinding> {
    OkFinding f{true, std::move(message), slot};
    // Without a callback, or when it answers false, the warning is passed over and the checks go
    // on.
    if (stopOnWarning && stopOnWarning(f)) return f;
    return std::nullopt;
  };
  auto value = [&](int s) -> std::string& { return line.value[static_cast<std::size_t>(s)]; };
  const char l0 = Letter(line, 0);

  // Runs before any argument is read as a C string.
  if (const int s = SlotWithUntypableByte(line); s >= 0) return error(kUntypableMessage, s);
  // 1. A Dial line: something must follow, and the number must be one.
  if (l0 == 'P') {
    if (Letter(line, 1) == 0) return error("Dial command must be followed by an action.", -1);
    // The number as it will be stored, without its blanks and dashes, is what is checked.
    std::erase_if(value(0), [](char c) { return c == ' ' || c == '-'; });
    if (value(0) == "!") return error("Dial command cannot be a single '!' delay.", 0);
    if (value(0) == "0000") {
      if (auto f = warn("The DIAL command requires a telephone number - Enter it now?", 0))
        return f;
    }
    if (value(0).empty()) {
      if (auto f = warn("The DIAL command has no digits - Do you want to change it?", 0)) return f;
    }
    // Whatever the result, the string is then cut at its first NUL, so its size matches the C
    // string left in the buffer.
    if (CheckPhone(value(0).data())) {
      value(0).resize(std::strlen(value(0).c_str()));
      return error("Invalid digit found in the DIAL command, Use 0-9, #, or *.", 0);
    }
    value(0).resize(std::strlen(value(0).c_str()));
  }
  // 2. A Radio line needs an action too.
  if (l0 == 'R' && Letter(line, 1) == 0)
    return error("Radio command must be followed by an action.", -1);
  // 3. 2 Tone frequencies.
  for (int s = 0; s <= kLastSlot; ++s) {
    if (Letter(line, s) != 'T') continue;
    const std::string message = CheckTwoTone(value(s));
    if (!message.empty()) return error(message, s);
  }
  // 4. 5 Tone codes.
  for (int s = 0; s <= kLastSlot; ++s) {
    if (Letter(line, s) != 'F') continue;
    const std::string message = CheckFiveTone(value(s));
    if (!message.empty()) return error(message, s);
  }
  // 5. DTMF digits.
  for (int s = 0; s <= kLastSlot; ++s) {
    if (Letter(line, s) != 'Q') continue;
    // A DTMF argument of exactly "!" is refused with the Dial message.
    if (value(s) == "!") return error("Dial command cannot be a single '!' delay.", s);
    if (value(s) == "0000") {
      if (auto f = warn("The DTMF command still has default values - Do you want to change it?", s))
        return f;
    }
    if (value(s).empty()) {
      if (auto f = warn("The DTMF command has no digits - Do you want to change it?", s)) return f;
    }
    if (CheckDTMF(value(s).c_str()))
      return error("Invalid DTMF digit found, Use 0-9, #, *, A, B, C, or D.", s);
  }
  // 6. TAP codes.
  for (int s = 0; s <= kLastSlot; ++s) {
    if (Letter(line, s) != 'H') continue;
    if (value(s) == "0000") {
      if (auto f = warn("The TAP paging command has the default code - Enter it now?", s)) return f;
    }
    if (value(s).empty()) {
      if (auto f = warn("The TAP paging command has no code - Do you want to change it?", s))
        return f;
    }
    if (CheckNumber(value(s).c_str()))
      return error("Invalid digit found in the TAP paging command, Use 0-9.", s);
  }
  // 7. A Patch line: a number, and a DTMF hang-up code at its end.
  if (l0 == 'Z') {
    // The Patch number has its digits checked before the default and empty warnings, and it keeps
    // its blanks and dashes.
    const bool bad = CheckPhone(value(0).data());
    value(0).resize(std::strlen(value(0).c_str()));
    if (bad) return error("Invalid digit found in the Patch command, Use 0-9, #, or *.", 0);
    int lastDtmf = -1;
    int lastUsed = 0;
    for (int s = 1; s <= kLastSlot; ++s) {
      const char l = Letter(line, s);
      if (l == 'Q') lastDtmf = s;
      if (l != 0) lastUsed = s;
    }
    // Patch, DTMF, Wait gives lastDtmf 1 and lastUsed 2, so the line is refused; a line with no
    // DTMF gives lastDtmf -1 and is refused too.
    if (lastDtmf < 0 || lastUsed > lastDtmf)
      return error("Patch sequence must end with a DTMF hangup code.", -1);
    if (value(0) == "0000") {
      if (auto f = warn("The Patch command requires a telephone number - Enter it now?", 0))
        return f;
    }
    if (value(0).empty()) {
      if (auto f = warn("The Patch command has no digits - Do you want to change it?", 0)) return f;
    }
  }
  // 8. Wait times.
  for (int s = 0; s <= kLastSlot; ++s) {
    if (Letter(line, s) != 'W') continue;
    if (value(s) == "000") {
      if (auto f = warn("The WAIT command still has default values - Do you want to change it?", s))
        return f;
    }
    if (value(s).empty()) {
      if (auto f = warn("The WAIT command has no time - Do you want to change it?", s)) return f;
    }
    if (CheckNumber(value(s).c_str()))
      return error("Invalid digit found in the WAIT command, use 0-9 only.", s);
    // Digits only by now; 255 itself passes, 256 is refused.
    if (std::strtoul(value(s).c_str(), nullptr, 10) > 255)
      return error("The WAIT interval is too long, it must be less than 255.", s);
  }
  return std::nullopt;
}

std::string EditorCaption(int directory, int line) {
  std::string caption = "EDITING DIRECTORY ";
  // A directory outside 0..5 is shown as A; the line number is shown one-based.
  caption += static_cast<char>('A' + (directory >= 0 && directory < 6 ? directory : 0));
  caption += " - LINE ";
  caption += std::to_string(line + 1);
  return caption;
}

}  // namespace kvr
