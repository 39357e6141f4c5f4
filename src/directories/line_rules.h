// The rules of one directory line as the line editor builds it: which command may go into which
// slot, inserting and deleting commands, and the checks of the arguments on OK. No user
// interface: the editor shows what these decide, and `kvr dirs import` builds lines with them.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "database/encoding.h"
#include "directories/dir_lines.h"

namespace kvr {

// One line in display form, exchanged between the directory window and the line editor:
// each slot's display text (" [DIAL]", "" when empty) and argument.
struct Editline {
  std::array<std::string, kLineCommands> command;
  std::array<std::string, kLineCommands> value;
  bool accepted = false;

  friend bool operator==(const Editline&, const Editline&) = default;
};

Editline ToEditline(const DirLine& line);
// Back to letters; a display text that names no command ends the line there.
DirLine FromEditline(const Editline& line);

// The line editor's buttons; the value is the insert code (the index in kCommandTexts).
enum class DirCmd {
  Dial = 0,
  Wait = 1,
  Dtmf = 2,
  Alert = 3,
  AutoAck = 4,
  Answer = 5,
  Voice = 6,
  Signal = 7,
  Radio = 8,
  Patch = 9,
  VoicePlus = 10,
  VoiceMinus = 11,
  TwoTone = 12,
  FiveTone = 13,
  Tap = 14,
  Delete = 20,
};

constexpr int kCommandKinds = 15;  // DirCmd values 0..14 insert a command

char CommandLetter(DirCmd cmd);
const char* CommandDisplay(DirCmd cmd);
// The argument a new command starts with ("0000" for Dial), "" for commands without one.
const char* DefaultArgument(DirCmd cmd);
// The argument edit's limit for the command in a slot: 0 when the command takes no argument.
int ArgumentLimit(char letter);
// The command for a display text, or nullopt.
std::optional<DirCmd> CommandOfText(const std::string& text);

// What a command button does on a line with `current` selected.
struct ButtonRule {
  enum Kind { Insert, Ignore, Refuse } kind = Insert;
  const char* message = nullptr;  // the error shown for Refuse
};
ButtonRule CheckCommandButton(const Editline& line, int current, DirCmd cmd);

inline constexpr const char* kLineFullQuestion =
    "The maximum number of commands are presently entered, the last entry will be lost - Proceed?.";
inline constexpr const char* kDeleteFirstQuestion =
    "Deleting the first entry will clear the entire directroy line - Proceed?.";

// Puts `cmd` with its default argument into slot `current`, moving the later slots down by one
// (slot 11's content is lost).
void InsertSlot(Editline& line, int current, DirCmd cmd);
// Removes slot `current`: later slots move up, slot 11 becomes empty.
void DeleteSlot(Editline& line, int current);
// Number of used slots.
int UsedSlots(const Editline& line);

// One finding of the OK checks: an error always stops; a warning stops when the operator
// answers Yes. `slot` is the argument edit that gets the focus, -1 for none.
struct OkFinding {
  bool warning = false;
  std::string message;
  int slot = -1;
};

inline constexpr const char* kUntypableMessage =
    "Invalid character found - a command's value may hold only printable characters.";

// Runs the OK checks in their order on the line (a Dial or Patch number loses its blanks and
// dashes on the way). First of all, a value holding a byte outside printable ASCII is refused
// (kUntypableMessage), so that no later check stops at an embedded NUL. `stopOnWarning` answers
// each warning: true stops (the operator will change the value). Returns the finding that stopped,
// or nullopt when the line passed.
std::optional<OkFinding> CheckOk(Editline& line,
                                 const std::function<bool(const OkFinding&)>& stopOnWarning);

// The 2 Tone and 5 Tone argument checks alone (for tests and the fuzz target): the error message,
// or "" when the argument passes. A 5 Tone ".xxxxxu" comes back with "U".
std::string CheckTwoTone(const std::string& argument);
std::string CheckFiveTone(std::string& argument);

// The directory window's line rules.
inline constexpr const char* kAfterAutoAckMessage = "Entries after AUTO ACK are not allowed.";

// "EDITING DIRECTORY C - LINE 4" for directory 2, line 3.
std::string EditorCaption(int directory, int line);

}  // namespace kvr
