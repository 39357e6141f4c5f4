// The line editor's rules: each command button's checks in their order, inserting and deleting,
// and the checks on OK.
#include "directories/line_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvr {
namespace {

// A line of the given letters, each with its command's default argument.
Editline LineOf(const std::string& letters) {
  // Letter i always lands in slot i, so a letter that matches no command kind leaves its slot
  // empty without shifting later letters; slots past the letters keep the `Editline` defaults.
  Editline e;
  for (std::size_t i = 0; i < letters.size(); ++i) {
    // Every command kind is compared with the letter, so if two kinds shared a letter the later
    // kind would overwrite the slot.
    for (int c = 0; c < kCommandKinds; ++c) {
      if (CommandLetter(static_cast<DirCmd>(c)) != letters[i]) continue;
      // The slot holds the command's display text, such as " [DTMF]", and its default argument,
      // such as "000" for Wait, as the insert and delete test below checks.
      e.command[i] = CommandDisplay(static_cast<DirCmd>(c));
      e.value[i] = DefaultArgument(static_cast<DirCmd>(c));
    }
  }
  return e;
}

// Each case presses one command button at slot `current` of a line built by `LineOf` and expects
// insert, ignore or a refusal with its exact text.
TEST(LineRulesTest, EachButtonChecksInItsOrder) {
  struct Case {
    const char* line;
    int current;
    DirCmd cmd;
    // Three outcomes are packed into one pointer: nullptr means Insert, an empty string means
    // Ignore, and any other text means Refuse with that message.
    const char* message;  // nullptr: inserted; "" ignored
  };
  // Cases that differ only in line or slot pin the order of the checks. "RV" at 0 with Dial gets
  // the Radio message, but "RX" at 0 gets the Auto Ack message, so the Auto Ack check comes before
  // the slot 0 check. "PV" at 0 with Dial is ignored, while at 1 it is refused.
  const Case cases[] = {
      // Dial
      {"X", 0, DirCmd::Dial, "The Auto Ack command must be the only entry on a directory line."},
      {"RV", 0, DirCmd::Dial,
       "There is a Radio command at the first location, a Dial command cannot be inserted in front "
       "of it."},
      {"RX", 0, DirCmd::Dial,
       "Auto Ack command cannot have commands before it on the same directory line."},
      {"WW", 1, DirCmd::Dial, "If Wait is the first entry no other commands can follow."},
      {"PV", 1, DirCmd::Dial, "Dial command must be first in the list."},
      {"PV", 0, DirCmd::Dial, ""},
      {"ZQ", 0, DirCmd::Dial,
       "There is a Patch command at the first location, a Dial command cannot be inserted in front "
       "of it."},
      {"W", 0, DirCmd::Dial, nullptr},
      // Radio
      {"PV", 2, DirCmd::Radio, "The Radio command must be first in the list."},
      {"RV", 0, DirCmd::Radio, ""},
      {"PV", 0, DirCmd::Radio,
       "There is a Dial command at the first location, a Radio command cannot be inserted in front "
       "of it."},
      {"ZQ", 0, DirCmd::Radio,
       "There is a Patch command at the first location, a Radio command cannot be inserted in "
       "front of it."},
      // Patch
      {"", 1, DirCmd::Patch, "The Patch command must be first in the list."},
      {"ZQ", 0, DirCmd::Patch, ""},
      {"PV", 0, DirCmd::Patch,
       "There is a Dial command at the first location, a Patch command cannot be inserted in front "
       "of it."},
      {"RV", 0, DirCmd::Patch,
       "There is a Radio command at the first location, a Patch command cannot be inserted in "
       "front of it."},
      {"", 0, DirCmd::Patch, nullptr},
      // Wait
      {"P", 0, DirCmd::Wait,
       "If Wait is the first command, it cannot have more commands after it."},
      {"X", 1, DirCmd::Wait, "The Auto Ack command must be the only entry on a directory line."},
      {"W", 1, DirCmd::Wait, nullptr},
      {"", 0, DirCmd::Wait, nullptr},
      // Auto Ack
      {"PV", 0, DirCmd::AutoAck,
       "Auto Ack command cannot have commands preceeding on the same directory line."},
      {"P", 1, DirCmd::AutoAck,
       "Auto Ack command must be the first and only command on a directory line."},
      {"P", 0, DirCmd::AutoAck,
       "Auto Ack command must be the first and only command on a directory line."},
      {"", 0, DirCmd::AutoAck, nullptr},
      // TAP
      {"WW", 2, DirCmd::Tap, "If Wait is the first entry no other commands can follow."},
      {"PV", 2, DirCmd::Tap, "TAP paging cannot be used with a voice command."},
      {"PG", 2, DirCmd::Tap, "TAP paging cannot be used with a voice command."},
      {"PQ", 2, DirCmd::Tap, "TAP paging cannot be used with a DTMF command."},
      {"PS", 2, DirCmd::Tap, "TAP paging cannot be used with the Signal command."},
      {"PN", 2, DirCmd::Tap, "TAP paging cannot be used with the Alert command."},
      {"RW", 2, DirCmd::Tap, "TAP paging can only be done after a dial command - Dial first."},
      {"P", 0, DirCmd::Tap, "TAP paging cannot be the first command - Dial first."},
      {"PW", 2, DirCmd::Tap, nullptr},
      // Voice
      {"", 0, DirCmd::Voice, "Voice cannot be the first command - Dial, Radio or Patch."},
      {"PH", 2, DirCmd::Voice, "Voice cannot be used with the TAP paging command."},
      {"W", 1, DirCmd::Voice, "If Wait is the first entry no other commands can follow."},
      {"RX", 0 + 1, DirCmd::Voice, nullptr},  // Auto Ack in slot 1 only matters in front of it
      {"PX", 0, DirCmd::Voice, "Voice cannot be the first command - Dial, Radio or Patch."},
      {"R", 1, DirCmd::Voice, nullptr},
      // Voice+ and Voice-
      {"PH", 2, DirCmd::VoicePlus, "Voice+ cannot be used with the TAP paging command."},
      {"", 0, DirCmd::VoicePlus,
       "Voice+ cannot be the first command - Dial, Radio or Patch first."},
      {"PH", 2, DirCmd::VoiceMinus, "Voice- cannot be used with the TAP paging command."},
      {"", 0, DirCmd::VoiceMinus,
       "Voice- cannot be the first command - Dial, Radio or Patch first."},
      // DTMF
      {"WW", 1, DirCmd::Dtmf, "If Wait is the first entry no other commands can follow."},
      {"PH", 2, DirCmd::Dtmf, "DTMF cannot be used with the TAP paging command."},
      {"", 0, DirCmd::Dtmf,
       "DTMF cannot be the first command - possibly Dial, Radio or Patch first?"},
      {"Z", 1, DirCmd::Dtmf, nullptr},
      // Signal
      {"PH", 2, DirCmd::Signal, "Signal cannot be used with the TAP paging command."},
      {"", 0, DirCmd::Signal,
       "Signal cannot be the first command - possibly Dial, Radio or Patch first?"},
      // Answer
      {"", 0, DirCmd::Answer, "Answer cannot be the first command - Dial first."},
      {"R", 1, DirCmd::Answer, "The Answer command can only be used after dialing."},
      {"P", 1, DirCmd::Answer, nullptr},
      // Alert
      {"", 0, DirCmd::Alert, "Alert cannot be the first command - Dial, Radio or Patch first?"},
      {"PH", 2, DirCmd::Alert, "Alert cannot be used with the TAP paging command."},
      // 2 Tone and 5 Tone
      {"", 0, DirCmd::TwoTone, "2 Tone cannot be the first command - Radio first."},
      {"P", 1, DirCmd::TwoTone, "2 Tone cannot be used after a Dial command."},
      {"R", 1, DirCmd::TwoTone, nullptr},
      {"", 0, DirCmd::FiveTone, "5 Tone cannot be the first command - Radio first."},
      {"P", 1, DirCmd::FiveTone, "5 Tone cannot be used after a Dial command."},
      {"Z", 1, DirCmd::FiveTone, nullptr},
      // Delete has no checks.
      {"X", 0, DirCmd::Delete, nullptr},
  };
  for (const Case& c : cases) {
    // The button is traced by its enum number, so a failing case can be found among the many that
    // share a line.
    SCOPED_TRACE(std::string(c.line) + " at " + std::to_string(c.current) + " button " +
                 std::to_string(static_cast<int>(c.cmd)));
    const ButtonRule rule = CheckCommandButton(LineOf(c.line), c.current, c.cmd);
    if (c.message == nullptr) {
      EXPECT_EQ(rule.kind, ButtonRule::Insert);
    } else if (*c.message == '\0') {
      EXPECT_EQ(rule.kind, ButtonRule::Ignore);
    } else {
      EXPECT_EQ(rule.kind, ButtonRule::Refuse);
      // `rule.message` is compared as a C string, so the refusal text must match character for
      // character.
      EXPECT_STREQ(rule.message, c.message);
    }
  }
}

// What the rules leave possible, over every short line and every button.
TEST(LineRulesTest, ConsequencesHoldForEveryButtonOnEveryShortLine) {
  // Lines of up to two commands built by the buttons themselves, then a third command anywhere.
  std::vector<Editline> lines{Editline{}};
  // Two rounds grow lines only by appending at the first free slot, and only with buttons that
  // answer Insert. Round 0 turns the empty line into one-command lines. Round 1 grows every line
  // so far, so the one-command lines come back as duplicates, which cost only time.
  for (int round = 0; round < 2; ++round) {
    std::vector<Editline> next;
    for (const Editline& line : lines) {
      // Used as the slot to press, the count of used slots makes each button append after the last
      // command.
      const int used = UsedSlots(line);
      for (int c = 0; c < kCommandKinds; ++c) {
        if (CheckCommandButton(line, used, static_cast<DirCmd>(c)).kind != ButtonRule::Insert)
          continue;
        Editline grown = line;
        InsertSlot(grown, used, static_cast<DirCmd>(c));
        next.push_back(grown);
      }
    }
    // New lines are added only after the round, so the loop above never walks a vector it is
    // growing.
    lines.insert(lines.end(), next.begin(), next.end());
  }
  for (const Editline& line : lines) {
    // The bound is inclusive: `current` covers every used slot, to insert in front of it, plus the
    // free slot after them, to append.
    for (int current = 0; current <= UsedSlots(line); ++current) {
      for (int c = 0; c < kCommandKinds; ++c) {
        const auto cmd = static_cast<DirCmd>(c);
        if (CheckCommandButton(line, current, cmd).kind != ButtonRule::Insert) continue;
        Editline after = line;
        InsertSlot(after, current, cmd);
        // The result is judged on the stored form's letters, not on the editor's display text;
        // `Commands()` gives how many of the letters are used.
        const DirLine result = FromEditline(after);
        const std::string got(result.letter.data(), static_cast<std::size_t>(result.Commands()));
        SCOPED_TRACE(got);
        // Slot 0 takes only Dial, Radio, Patch, Wait or Auto Ack.
        EXPECT_NE(std::string("PRZWX").find(got[0]), std::string::npos);
        // At most one of Dial, Radio and Patch, and only in slot 0.
        EXPECT_EQ(got.find_first_of("PRZ", 1), std::string::npos);
        // Answer and TAP need a Dial line; 2 Tone and 5 Tone a line that is not one.
        if (got.find_first_of("MH") != std::string::npos) {
          // Dial is the letter 'P' here, as in `LineOf("P")`, so Answer (M) and TAP (H) may only
          // appear on a line that opens with Dial.
          EXPECT_EQ(got[0], 'P');
        }
        if (got.find_first_of("TF") != std::string::npos) {
          // 2 Tone (T) and 5 Tone (F) are the opposite case: they must never appear on a Dial
          // line.
          EXPECT_NE(got[0], 'P');
        }
        // TAP excludes the voice commands, DTMF, Signal and Alert.
        if (got.find('H') != std::string::npos) {
          // G and L are Voice+ and Voice-, next to Voice (V), DTMF (Q), Signal (S) and Alert (N),
          // none of which may share a line with TAP.
          EXPECT_EQ(got.find_first_of("VGLQSN"), std::string::npos);
        }
        // Auto Ack only in slot 0, and alone.
        if (got.find('X') != std::string::npos) {
          // A line holding Auto Ack must be exactly "X", which covers both "only in slot 0" and
          // "alone".
          EXPECT_EQ(got, "X");
        }
      }
    }
  }
}

TEST(LineRulesTest, InsertAndDeleteMoveTheLaterSlots) {
  // Twelve commands are used, Dial, ten Voice and DTMF, which fills the line so that the later
  // insert has to drop one.
  Editline full = LineOf("PVVVVVVVVVVQ");
  // Deleting slot 3 moves slots 4 to 11 down by one, so the DTMF goes from 11 to 10 and slot 11 is
  // left empty.
  DeleteSlot(full, 3);
  EXPECT_EQ(UsedSlots(full), 11);
  EXPECT_EQ(full.command[10], " [DTMF]");
  EXPECT_EQ(full.command[11], "");
  // Inserting at 1 moves slots 1 to 10 up by one, so the DTMF returns to 11, and the new Wait gets
  // its default "000".
  InsertSlot(full, 1, DirCmd::Wait);
  EXPECT_EQ(full.command[1], " [WAIT]");
  EXPECT_EQ(full.value[1], "000");
  EXPECT_EQ(full.command[11], " [DTMF]");
  // With twelve slots in use, an insert pushes slot 11 off the end: the count stays 12, and slot
  // 11 now holds the Voice that was in slot 10.
  InsertSlot(full, 1, DirCmd::Alert);  // the DTMF in slot 11 falls off
  EXPECT_EQ(UsedSlots(full), 12);
  EXPECT_EQ(full.command[11], " [VOICE]");
}

// Each case runs `CheckOk` with a callback that answers No to every warning, so only a refusing
// finding can come back.
TEST(LineRulesTest, OkChecksOfEachArgument) {
  struct Case {
    const char* line;
    // Values fill slots 0, 1 and so on; later slots keep `LineOf`'s defaults, and "" blanks the
    // argument of a slot.
    std::vector<std::string> values;  // replaces the defaults, from slot 0
    const char* message;              // nullptr: passes (every warning answered No)
    // A slot of -1 marks a finding about the line as a whole, such as a Dial with no action after
    // it.
    int slot;
  };
  // Worked bounds: "99.9" and "2500.1" are out of range, while "2500.0" and "100.0" pass, so both
  // ends count as inside. "2500" without a tenths digit and "1000.00" with two fail the format
  // check instead. "555-38 17" passes because blanks and dashes are dropped first. "ZQV" fails
  // because the DTMF hangup is not the last command.
  const Case cases[] = {
      {"P", {"5553817"}, "Dial command must be followed by an action.", -1},
      {"PV", {"!"}, "Dial command cannot be a single '!' delay.", 0},
      {"PV", {"555,3817"}, "Invalid digit found in the DIAL command, Use 0-9, #, or *.", 0},
      {"PV", {"555-38 17"}, nullptr, -1},
      // Blanks and dashes go before the number is judged.
      {"PV", {"- ! -"}, "Dial command cannot be a single '!' delay.", 0},
      {"R", {}, "Radio command must be followed by an action.", -1},
      {"RT", {"", "123.4/567.8"}, nullptr, -1},
      {"RT",
       {"", "99.9/500.0"},
       "2 Tone - Invalid tone A, Allowed range is between 100 and 2500 Hz.",
       1},
      {"RT",
       {"", "2500/2500.0"},
       "2 Tone - Invalid tone A, Use the format XXX.X or XXXX.X for the frequency.",
       1},
      {"RT", {"", "2500.0/100.0"}, nullptr, -1},
      {"RT",
       {"", "500.0/2500.1"},
       "2 Tone - Invalid tone B, Allowed range is between 100 and 2500 Hz.",
       1},
      {"RT",
       {"", "500.0/25.0.1"},
       "2 Tone - Invalid tone B, Use the format XXX.X or XXXX.X for the frequency.",
       1},
      {"RT",
       {"", "500.0"},
       "2 Tone - Invalid tone A, Use the format XXX.X or XXXX.X for the frequency.",
       1},
      {"RT",
       {"", "1000.00/500.0"},
       "2 Tone - Invalid tone A, Use the format XXX.X or XXXX.X for the frequency.",
       1},
      {"RT",
       {"", "500.0/10000.00"},
       "2 Tone - Invalid tone B, Use the format XXX.X or XXXX.X for the frequency.",
       1},
      {"RF", {"", ".20517"}, nullptr, -1},
      {"RF", {"", ".20517u"}, nullptr, -1},
      {"RF", {"", "1.20517"}, nullptr, -1},
      {"RF", {"", ".2051"}, "5 Tone - Invalid format, Use the format .XXXXX for the code.", 1},
      {"RF", {"", ".2051x"}, "5 Tone - Invalid format, Use the format .XXXXX for the code.", 1},
      {"RF",
       {"", "20.517"},
       "5 Tone - Invalid format, Use the formats .XXXXX (no preamble) or W.XXXXX (preamble) for "
       "the code.",
       1},
      {"RF",
       {"", "1.2051"},
       "5 Tone - Invalid format, Use the formats .XXXXX (no preamble) or W.XXXXX (preamble) for "
       "the code.",
       1},
      {"RQ", {"", "!"}, "Dial command cannot be a single '!' delay.", 1},
      {"RQ", {"", "12E"}, "Invalid DTMF digit found, Use 0-9, #, *, A, B, C, or D.", 1},
      {"RQ", {"", "12ab#*!"}, nullptr, -1},
      {"PH", {"1", "12a"}, "Invalid digit found in the TAP paging command, Use 0-9.", 1},
      {"ZVQ", {"555x"}, "Invalid digit found in the Patch command, Use 0-9, #, or *.", 0},
      {"ZV", {"5"}, "Patch sequence must end with a DTMF hangup code.", -1},
      {"ZQV", {"5"}, "Patch sequence must end with a DTMF hangup code.", -1},
      {"ZVQ", {"5", "", "9"}, nullptr, -1},
      {"ZVVVVVVVVVVQ", {"5"}, nullptr, -1},
      {"W", {"255"}, nullptr, -1},
      {"W", {"256"}, "The WAIT interval is too long, it must be less than 255.", 0},
      {"WW", {"1", "2x"}, "Invalid digit found in the WAIT command, use 0-9 only.", 1},
  };
  for (const Case& c : cases) {
    // Only the last value is traced, since that is the one the expected message concerns in most
    // cases.
    SCOPED_TRACE(std::string(c.line) + " " + (c.values.empty() ? "" : c.values.back()));
    Editline line = LineOf(c.line);
    for (std::size_t i = 0; i < c.values.size(); ++i) line.value[i] = c.values[i];
    // Answering No lets every warning pass, so a finding here is always an error.
    const auto finding = CheckOk(line, [](const OkFinding&) { return false; });
    if (c.message == nullptr) {
      // The streamed message is only built when the expectation fails, and that happens only when
      // a finding exists, so the dereference has a value.
      EXPECT_FALSE(finding.has_value()) << finding->message;
      continue;
    }
    // This is an ASSERT so that the dereferences below never run on an empty result.
    ASSERT_TRUE(finding.has_value());
    EXPECT_FALSE(finding->warning);
    EXPECT_EQ(finding->message, c.message);
    EXPECT_EQ(finding->slot, c.slot);
  }
}

// A Yes answer makes `CheckOk` stop with that warning as its finding; the same line answered No
// must pass, which proves each of these is only a warning.
TEST(LineRulesTest, OkWarningsStopOnYesAndPassOnNo) {
  struct Case {
    const char* line;
    std::vector<std::string> values;
    const char* warning;
    int slot;
  };
  const Case cases[] = {
      {"PV", {"0000"}, "The DIAL command requires a telephone number - Enter it now?", 0},
      {"PV", {""}, "The DIAL command has no digits - Do you want to change it?", 0},
      {"PV", {"00-00"}, "The DIAL command requires a telephone number - Enter it now?", 0},
      {"PV", {" - "}, "The DIAL command has no digits - Do you want to change it?", 0},
      {"RQ",
       {"", "0000"},
       "The DTMF command still has default values - Do you want to change it?",
       1},
      {"RQ", {"", ""}, "The DTMF command has no digits - Do you want to change it?", 1},
      {"PH", {"1", "0000"}, "The TAP paging command has the default code - Enter it now?", 1},
      {"PH", {"1", ""}, "The TAP paging command has no code - Do you want to change it?", 1},
      {"ZQ", {"0000", "1"}, "The Patch command requires a telephone number - Enter it now?", 0},
      {"ZQ", {"", "1"}, "The Patch command has no digits - Do you want to change it?", 0},
      {"W", {"000"}, "The WAIT command still has default values - Do you want to change it?", 0},
      {"W", {""}, "The WAIT command has no time - Do you want to change it?", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.warning);
    Editline line = LineOf(c.line);
    for (std::size_t i = 0; i < c.values.size(); ++i) line.value[i] = c.values[i];
    // The copy is taken before the first `CheckOk`, which may rewrite values, as the last test
    // shows, so the No run sees the line as typed.
    Editline copy = line;
    std::vector<std::string> asked;
    auto finding = CheckOk(line, [&](const OkFinding& f) {
      asked.push_back(f.message);
      return true;
    });
    ASSERT_TRUE(finding.has_value());
    EXPECT_TRUE(finding->warning);
    EXPECT_EQ(finding->message, c.warning);
    EXPECT_EQ(finding->slot, c.slot);
    // "00-00" draws the same warning as "0000", and " - " the same as "", because dashes and
    // blanks are dropped before the digits are judged.
    EXPECT_FALSE(CheckOk(copy, [](const OkFinding&) { return false; }).has_value());
  }
}

// A value is judged whole: a NUL or a control byte inside it is refused for every command, before
// any check that would read the value only up to its NUL.
TEST(LineRulesTest, OkRefusesBytesNoKeyboardTypes) {
  using namespace std::string_literals;
  struct Case {
    const char* line;
    std::vector<std::string> values;
    int slot;
  };
  // `""s` literals keep the bytes after an embedded NUL; a plain literal would end at the NUL.
  // 0x80 and 0x7F are refused as well as control bytes, and `slot` names the value that holds the
  // byte.
  const Case cases[] = {
      {"PV", {"5553817\0junk"s}, 0},      {"PV", {"555\t3817"}, 0},
      {"RWV", {"", "5\0"s}, 1},           {"RQV", {"", "12\0"s}, 1},
      {"ZVQ", {"555\0"s, "", "9"}, 0},    {"PH", {"1", "\0"s}, 1},
      {"PH", {"1", "12\x80"}, 1},         {"RF", {"", ".2\177517"}, 1},
      {"RT", {"", "123.4/567.8\x0c"}, 1}, {"RVQ", {"", "", "1\n2"}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Editline line = LineOf(c.line);
    for (std::size_t i = 0; i < c.values.size(); ++i) line.value[i] = c.values[i];
    const auto finding = CheckOk(line, [](const OkFinding&) { return false; });
    ASSERT_TRUE(finding.has_value());
    EXPECT_FALSE(finding->warning);
    // Every one of these gets the same shared message, whatever the command, so this refusal comes
    // before the per-command checks.
    EXPECT_EQ(finding->message, kUntypableMessage);
    EXPECT_EQ(finding->slot, c.slot);
  }
  // The octal escape `\000` takes exactly three digits, so the string is ".2", a NUL and "517",
  // six bytes in all. A non-empty result from `CheckFiveTone` is its refusal, which shows the tone
  // check also reads past the NUL.
  std::string tone = ".2\000517"s;
  EXPECT_NE(CheckFiveTone(tone), "");
}

TEST(LineRulesTest, OkKeepsWhatTheChecksCleanUp) {
  Editline line = LineOf("PVRF");
  line.command[2].clear();  // Dial / Voice only
  line.value[0] = "555-3817";
  // A null callback is accepted when no warning arises. The check writes back the cleaned value:
  // dashes are removed, so "555-3817" becomes "5553817".
  EXPECT_FALSE(CheckOk(line, nullptr).has_value());
  EXPECT_EQ(line.value[0], "5553817");
  Editline tone = LineOf("RF");
  tone.value[1] = ".20517u";
  // A lower-case preamble letter is stored upper-case, so ".20517u" is kept as ".20517U".
  EXPECT_FALSE(CheckOk(tone, nullptr).has_value());
  EXPECT_EQ(tone.value[1], ".20517U");
  EXPECT_EQ(EditorCaption(2, 3), "EDITING DIRECTORY C - LINE 4");
}

}  // namespace
}  // namespace kvr
