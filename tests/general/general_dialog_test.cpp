/*
 * Drives the general settings dialog through scripted user actions and checks both what it shows
 * and what it leaves in the shared General record gen. Run registers a driver for the next dialog
 * using the general template and then executes the dialog, so each driver acts while the dialog is
 * running. The test then inspects gen, DatabaseChanged and the recorded message boxes after the
 * dialog ends. Answers to message boxes are queued with QueueAnswer or AnswerWarning before the
 * click that raises them, and are used in order. The tests expect edits to reach gen only through
 * an accepted OK, and expect a refused OK to leave gen.raw byte for byte as before.
 */
#include "general/general_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/encoding.h"
#include "editor_test.h"
#include "resources/general_templates.h"

namespace kvr {
namespace {

using namespace resources;
using testing::Driver;

// The exact text of the Yes/No question raised when the TAP password does not start with the
// upper-case prefix. Several tests compare recorded messages against it, so it must match the
// dialog's string character for character.
const char* const kTapQuestionText =
    "The TAP Password you have entered does not begin with 'VS4'.\n"
    "'VS4' starts the password used with most paging terminals.\n"
    "Do you want to change it?";

class GeneralDialogTest : public testing::UiTest {
 protected:
  // The driver must be registered before Execute, because Execute returns only once the driver has
  // ended the dialog. The result is the button that ended it, IDOK or IDCANCEL.
  int Run(Driver driver) {
    ui.OnDialogOnce(kGeneralTemplateName, std::move(driver));
    return GeneralDialog(nullptr).Execute();
  }
};

TEST_F(GeneralDialogTest, ShowsTheRecord) {
  // Rings 0 is the value listed as Never, and security level 1 checks the second level button. The
  // remote code goes in through ToDtmfCode, so the edit must show it back as 0*#D.
  gen.SetRings(0);
  gen.SetSecurityLevel(1);
  gen.SetCosHigh(1);
  gen.SetToneDialingDisabled(1);
  gen.SetRemoteControlCode(ToDtmfCode("0*#D"));
  gen.SetTapPassword("VS4ABCDEFGH");
  Run([](ui::Dialog& d) {
    EXPECT_EQ(d.Caption(), "GENERAL");
    EXPECT_EQ(d.GetText(IDC_GEN_SITE_NAME), "DADE RARUV 1");  // trailing blanks removed
    EXPECT_EQ(d.GetText(IDC_GEN_TEMP_ACK), "15");
    EXPECT_TRUE(d.IsChecked(IDC_GEN_LEVEL2));
    EXPECT_EQ(d.GetText(IDC_GEN_ACCESS_CODE), "916");
    EXPECT_TRUE(d.IsChecked(IDC_GEN_BUSY_HIGH));
    EXPECT_EQ(d.GetText(IDC_GEN_RADIO_WARMUP), "100");
    EXPECT_EQ(d.GetString(IDC_GEN_RINGS, d.GetSelIndex(IDC_GEN_RINGS)), "Never");
    EXPECT_TRUE(d.IsChecked(IDC_GEN_DIAL_TONE));
    EXPECT_FALSE(d.IsChecked(IDC_GEN_TONE_DIALLING));
    EXPECT_TRUE(d.IsChecked(IDC_GEN_PRINTER_ENABLE));
    EXPECT_EQ(d.GetString(IDC_GEN_PRINTER_BAUD, d.GetSelIndex(IDC_GEN_PRINTER_BAUD)), "9600");
    EXPECT_EQ(d.GetText(IDC_GEN_REMOTE_CODE), "0*#D");
    EXPECT_EQ(d.GetText(IDC_GEN_TAP_PASSWORD), "VS4ABCDEFGH");
    // Cancel with nothing changed closes at once, so DatabaseChanged stays false.
    d.UserClick(ui::IDCANCEL);
  });
  EXPECT_FALSE(DatabaseChanged);
}

TEST_F(GeneralDialogTest, OkStoresEveryFieldInTheUnitsForm) {
  // A copy taken before the run lets the fields this dialog does not edit be compared afterwards.
  const General before = gen;
  EXPECT_EQ(Run([](ui::Dialog& d) {
              d.UserSetText(IDC_GEN_SITE_NAME, "PUMP STATION");
              d.UserSetText(IDC_GEN_TEMP_ACK, "1000");  // only "100" is read
              d.UserClick(IDC_GEN_LEVEL3);
              d.UserSetText(IDC_GEN_ACCESS_CODE, "12a#0*");
              d.UserClick(IDC_GEN_BUSY_HIGH);
              d.UserSetText(IDC_GEN_RADIO_WARMUP, "130");
              d.UserSelect(IDC_GEN_RINGS, 8);  // "Never"
              d.UserClick(IDC_GEN_DIAL_TONE);
              d.UserClick(IDC_GEN_TONE_DIALLING);
              d.UserClick(IDC_GEN_PRINTER_ENABLE);
              d.UserSelect(IDC_GEN_PRINTER_BAUD, 2);
              d.UserSetText(IDC_GEN_REMOTE_CODE, "B9");
              d.UserSetText(IDC_GEN_TAP_PASSWORD, "VS4PAGER");
              d.UserClick(ui::IDOK);
            }),
            ui::IDOK);
  // The site name is stored padded with blanks to 16 characters, the reverse of the trimming seen
  // when it is shown.
  EXPECT_EQ(gen.TagText(), "PUMP STATION    ");
  EXPECT_EQ(gen.TempAckTime(), 100);
  // Security level is stored zero-based: the third button gives 2, just as a stored 1 shows the
  // second button checked.
  EXPECT_EQ(gen.SecurityLevel(), 2);
  // The typed code, lower-case a included, is accepted and stored in its encoded form, with the
  // unused bytes of the 8-byte field zeroed.
  EXPECT_EQ(std::string(gen.AccessCode(), 8), std::string("12=<:;\0\0", 8));
  EXPECT_EQ(gen.CosHigh(), 1);
  // Integer division: 130 msec gives 5 units, and the remaining 5 msec is lost.
  EXPECT_EQ(gen.RadioWarmup(), 5);  // 130 / 25
  // The Never item, last in the list, stores zero rings.
  EXPECT_EQ(gen.Rings(), 0);
  EXPECT_EQ(gen.DialToneDetect(), 0);
  // The tone dialling box is inverted: clicking it here stores ToneDialingDisabled 1, and a stored
  // 1 shows the box unchecked.
  EXPECT_EQ(gen.ToneDialingDisabled(), 1);
  EXPECT_EQ(gen.PrinterEnabled(), 0);
  EXPECT_EQ(gen.PrinterBaud(), 2);
  // Letters of the remote code are stored encoded, so the typed B reads back as the character
  // expected here, while the digit is unchanged.
  EXPECT_EQ(gen.RemoteControlCodeText(), ">9");
  // The TAP password fills a 12-byte field, zero-padded after the eight typed characters.
  EXPECT_EQ(std::string(gen.TapPassword(), 12), std::string("VS4PAGER\0\0\0\0", 12));
  // Fields this dialog does not edit are carried over.
  EXPECT_EQ(gen.UnitCodeText(), before.UnitCodeText());
  EXPECT_EQ(gen.PlcFraming(), before.PlcFraming());
  EXPECT_TRUE(DatabaseChanged);
  // No message box was raised, because the password begins with VS4 and every field passed.
  EXPECT_TRUE(ui.MessageBoxes().empty());
}

TEST_F(GeneralDialogTest, NumberFieldsStoreAndShowAgain) {
  // Each case types into one number field, then checks the stored byte and the text shown when the
  // dialog is reopened.
  struct Case {
    int control;
    const char* typed;
    int stored;
    const char* shownAgain;
  };
  // Radio warmup is stored in 25 msec units and shown multiplied back. For example, 30 stores 30 /
  // 25 = 1 and reopens as 25, 100 stores 4, and 6375 stores 255, the largest byte. Temp ack reads
  // only three characters, so 1000 stores 100.
  const Case cases[] = {
      {IDC_GEN_TEMP_ACK, "1000", 100, "100"}, {IDC_GEN_TEMP_ACK, "255", 255, "255"},
      {IDC_GEN_TEMP_ACK, "1", 1, "1"},        {IDC_GEN_RADIO_WARMUP, "100", 4, "100"},
      {IDC_GEN_RADIO_WARMUP, "30", 1, "25"},  {IDC_GEN_RADIO_WARMUP, "6375", 255, "6375"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Run([&](ui::Dialog& d) {
      d.UserSetText(c.control, c.typed);
      d.UserClick(ui::IDOK);
    });
    EXPECT_EQ(c.control == IDC_GEN_TEMP_ACK ? gen.TempAckTime() : gen.RadioWarmup(), c.stored);
    // The second run only reads the reopened field and cancels. Because nothing changed, that
    // Cancel closes without a warning.
    Run([&](ui::Dialog& d) {
      EXPECT_EQ(d.GetText(c.control), c.shownAgain);
      d.UserClick(ui::IDCANCEL);
    });
  }
}

TEST_F(GeneralDialogTest, RingsListStoresItsCount) {
  // Indexes 0 to 7 store rings 1 to 8, so index 2 stores 3, and index 8, the Never item, stores 0.
  for (int index : {0, 2, 7, 8}) {
    Run([&](ui::Dialog& d) {
      d.UserSelect(IDC_GEN_RINGS, index);
      d.UserClick(ui::IDOK);
    });
    EXPECT_EQ(gen.Rings(), index == 8 ? 0 : index + 1) << "item " << index;
  }
}

// Each invalid entry is refused with its message; the dialog stays open with the field focused.
TEST_F(GeneralDialogTest, InvalidEntriesAreRefused) {
  struct Case {
    int control;
    const char* text;
    const char* message;
  };
  const char* kAckNaN = "Temporary Acknowledge Time is not a valid number.";
  const char* kAckBig = "Temporary Acknowledge Time cannot be greater than 255 minutes.";
  const char* kAckZero = "Temporary Acknowledge Time cannot be zero or less.";
  const char* kWarmNaN = "Radio Warmup Time is not a valid number.";
  const char* kWarmBig = "Radio Warmup Time cannot be greater than 6375 msec.";
  const char* kWarmSmall = "Radio Warmup Time cannot be less than 25 msec.";
  // The number checks read only leading characters. Temp ack takes three, so 9999999 reads 999,
  // which is over 255, and 0001 reads 000, which is zero. Radio warmup takes six, so twenty nines
  // read 999999 and are too large rather than wrapping to a small value. A minus sign or trailing
  // blank makes the text not a number. An empty field counts as zero for temp ack and as below 25
  // for warmup.
  const Case cases[] = {
      {IDC_GEN_TEMP_ACK, "abc", kAckNaN},
      {IDC_GEN_TEMP_ACK, "2x5", kAckNaN},
      {IDC_GEN_TEMP_ACK, "-1", kAckNaN},
      {IDC_GEN_TEMP_ACK, "256", kAckBig},
      {IDC_GEN_TEMP_ACK, "9999999", kAckBig},  // "999"
      {IDC_GEN_TEMP_ACK, "0", kAckZero},
      {IDC_GEN_TEMP_ACK, "", kAckZero},
      {IDC_GEN_TEMP_ACK, "0001", kAckZero},  // "000"
      {IDC_GEN_ACCESS_CODE, "12E",
       "Invalid digit found in the Access Code, use 0-9, *, #, A, B, C and D only."},
      {IDC_GEN_ACCESS_CODE, "1 2",
       "Invalid digit found in the Access Code, use 0-9, *, #, A, B, C and D only."},
      {IDC_GEN_RADIO_WARMUP, "fast", kWarmNaN},
      {IDC_GEN_RADIO_WARMUP, "100 ", kWarmNaN},
      {IDC_GEN_RADIO_WARMUP, "6400", kWarmBig},
      {IDC_GEN_RADIO_WARMUP, "99999999999999999999", kWarmBig},  // "999999", no overflow
      {IDC_GEN_RADIO_WARMUP, "24", kWarmSmall},
      {IDC_GEN_RADIO_WARMUP, "", kWarmSmall},
      {IDC_GEN_REMOTE_CODE, "12345", "The Control Code has too may digits - maximum is 4"},
      {IDC_GEN_REMOTE_CODE, "9E",
       "Invalid digit found in the Control code, use 0-9, *, #, A, B, C and D only."},
      {IDC_GEN_TAP_PASSWORD, "VS4567890123",
       "The TAP Password is too long, the maximum is 11 characters."},
  };
  const General before = gen;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.text + "' in " + std::to_string(c.control));
    // Clearing the records for each case makes the message box count below cover this case alone.
    ui.ClearRecords();
    Run([&](ui::Dialog& d) {
      d.UserSetText(c.control, c.text);
      d.UserClick(ui::IDOK);
      ExpectError(ui, d, c.control, c.message);
      // Destroy ends the dialog without the Cancel path. That path would validate the bad field
      // again and, since a field changed, would also ask the discard warning.
      d.Destroy(ui::IDCANCEL);
    });
    // Exactly one box: the error for the single bad field.
    EXPECT_EQ(ui.MessageBoxes().size(), 1u);
    EXPECT_EQ(gen.raw, before.raw);
    EXPECT_FALSE(DatabaseChanged);
  }
}

// The access code edit stops typing at 7 characters; a longer value is still refused.
TEST_F(GeneralDialogTest, AccessCodeOfEightDigitsIsRefused) {
  Run([&](ui::Dialog& d) {
    // SetText writes the eight digits directly instead of typing them, which gets past the edit's
    // seven-character limit.
    d.SetText(IDC_GEN_ACCESS_CODE, "12345678");
    d.UserClick(ui::IDOK);
    ExpectError(ui, d, IDC_GEN_ACCESS_CODE, "The Access Code has too may digits - maximum is 7");
    d.Destroy(ui::IDCANCEL);
  });
}

// Escape on the TAP question backs out of the OK: the editor stays open and nothing is stored.
TEST_F(GeneralDialogTest, EscapeOnTheTapQuestionKeepsTheEditorOpen) {
  const General before = gen;
  bool stillOpen = false;
  Run([&](ui::Dialog& d) {
    const std::string stored = d.GetText(IDC_GEN_TAP_PASSWORD);
    d.UserSetText(IDC_GEN_TAP_PASSWORD, "PAGER");
    // The queued Cancel answers the TAP question raised by the OK below, standing for Escape.
    ui.QueueAnswer(ui::IDCANCEL);
    d.UserClick(ui::IDOK);
    // The dialog is still running after the answered question, which shows the OK was withdrawn
    // rather than accepted.
    stillOpen = !d.Ended();
    d.UserSetText(IDC_GEN_TAP_PASSWORD, stored);  // nothing left to discard
    d.UserClick(ui::IDCANCEL);
  });
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(gen.raw, before.raw);
  EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{kTapQuestionText});
}

// With several fields wrong, each OK reports the first in the fixed order.
TEST_F(GeneralDialogTest, ChecksRunInOrder) {
  std::vector<int> focused;
  Run([&](ui::Dialog& d) {
    d.UserSetText(IDC_GEN_TEMP_ACK, "0");
    d.UserSetText(IDC_GEN_ACCESS_CODE, "E");
    d.UserSetText(IDC_GEN_RADIO_WARMUP, "1");
    d.UserSetText(IDC_GEN_REMOTE_CODE, "E");
    d.UserSetText(IDC_GEN_TAP_PASSWORD, "vs4 much too long");
    ui.QueueAnswer(ui::IDNO);  // the TAP question: keep the password
    // Each OK reports one error and moves focus to that field; its fix clears only that field, so
    // the next OK reaches the next check. The fifth OK first asks the TAP question, because
    // lower-case vs4 is not the prefix. After the queued No it reports the length error. The fixed
    // VS4 passes without a question, and the sixth OK stores.
    const std::pair<int, const char*> fixes[] = {{IDC_GEN_TEMP_ACK, "15"},
                                                 {IDC_GEN_ACCESS_CODE, "1"},
                                                 {IDC_GEN_RADIO_WARMUP, "100"},
                                                 {IDC_GEN_REMOTE_CODE, "1"},
                                                 {IDC_GEN_TAP_PASSWORD, "VS4"}};
    for (const auto& [control, fix] : fixes) {
      d.UserClick(ui::IDOK);
      focused.push_back(d.FocusId());
      d.UserSetText(control, fix);
    }
    d.UserClick(ui::IDOK);
  });
  EXPECT_EQ(focused, (std::vector<int>{IDC_GEN_TEMP_ACK, IDC_GEN_ACCESS_CODE, IDC_GEN_RADIO_WARMUP,
                                       IDC_GEN_REMOTE_CODE, IDC_GEN_TAP_PASSWORD}));
  EXPECT_EQ(ui.MessageTexts(),
            (std::vector<std::string>{
                "Temporary Acknowledge Time cannot be zero or less.",
                "Invalid digit found in the Access Code, use 0-9, *, #, A, B, C and D only.",
                "Radio Warmup Time cannot be less than 25 msec.",
                "Invalid digit found in the Control code, use 0-9, *, #, A, B, C and D only.",
                kTapQuestionText, "The TAP Password is too long, the maximum is 11 characters."}));
  // The final OK stored the last fix.
  EXPECT_EQ(gen.TapPasswordText(), "VS4");
}

TEST_F(GeneralDialogTest, TapPasswordWithoutVs4IsQuestioned) {
  struct Case {
    const char* tap;
    bool asks;
  };
  // The prefix check is case-sensitive and anchored at the start, so vs4abc and XVS4 are
  // questioned. An empty password is also questioned on OK.
  const Case cases[] = {{"", true},     {"vs4abc", true}, {"VS", true},
                        {"XVS4", true}, {"VS4", false},   {"VS4ABC", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tap);
    ui.ClearRecords();
    // No accepts the password as typed, so each run still ends with OK.
    if (c.asks) ui.QueueAnswer(ui::IDNO);
    EXPECT_EQ(Run([&](ui::Dialog& d) {
                d.UserSetText(IDC_GEN_TAP_PASSWORD, c.tap);
                d.UserClick(ui::IDOK);
              }),
              ui::IDOK);
    // ASSERT stops the case before the indexing below if the count is wrong.
    ASSERT_EQ(ui.MessageBoxes().size(), c.asks ? 1u : 0u);
    if (c.asks) {
      const auto& box = ui.MessageBoxes()[0];
      EXPECT_EQ(box.text, kTapQuestionText);
      EXPECT_EQ(box.caption, "Warning");
      EXPECT_EQ(box.buttons, ui::Buttons::YesNo);
      EXPECT_EQ(box.icon, ui::Icon::Question);
    }
    EXPECT_EQ(gen.TapPasswordText(), c.tap);  // No keeps what was typed
  }
}

TEST_F(GeneralDialogTest, YesToTheTapQuestionReturnsToThePassword) {
  // Only one Yes is queued, for the first OK; the second OK carries the VS4 prefix and raises no
  // question.
  ui.QueueAnswer(ui::IDYES);
  Run([&](ui::Dialog& d) {
    d.UserSetText(IDC_GEN_SITE_NAME, "NEW NAME");
    d.UserSetText(IDC_GEN_TAP_PASSWORD, "1234");
    d.UserClick(ui::IDOK);
    EXPECT_FALSE(d.Ended());
    EXPECT_EQ(d.FocusId(), IDC_GEN_TAP_PASSWORD);
    // Yes returns focus to the password with its selection running to its end, which is four
    // characters for 1234.
    EXPECT_EQ(d.State(IDC_GEN_TAP_PASSWORD).selEnd, 4);
    d.UserSetText(IDC_GEN_TAP_PASSWORD, "VS41234");
    d.UserClick(ui::IDOK);
  });
  EXPECT_EQ(gen.TapPasswordText(), "VS41234");
  // The site name typed before the first OK survives the withdrawn OK and is stored by the second.
  EXPECT_EQ(gen.TagText(), "NEW NAME        ");
}

TEST_F(GeneralDialogTest, OkWithoutChangeLeavesTheDatabaseUnchanged) {
  const General before = gen;
  // OK with nothing edited returns IDOK but stores nothing and leaves DatabaseChanged false.
  EXPECT_EQ(Run([](ui::Dialog& d) { d.UserClick(ui::IDOK); }), ui::IDOK);
  EXPECT_EQ(gen.raw, before.raw);
  EXPECT_FALSE(DatabaseChanged);
}

TEST_F(GeneralDialogTest, CancelWithChangesAsksAndNoKeepsEditing) {
  const General before = gen;
  // The warnings are answered in order. The first, for the Cancel button, gets false to keep
  // editing; the second, for the close box, gets true to discard.
  AnswerWarning(false);
  AnswerWarning(true);
  EXPECT_EQ(Run([&](ui::Dialog& d) {
              d.UserSetText(IDC_GEN_SITE_NAME, "CHANGED");
              d.UserClick(ui::IDCANCEL);
              EXPECT_FALSE(d.Ended());
              // The edit survives the refused Cancel.
              EXPECT_EQ(d.GetText(IDC_GEN_SITE_NAME), "CHANGED");
              d.UserClose();  // the close box asks as Cancel does
            }),
            ui::IDCANCEL);
  EXPECT_EQ(WarningsShown(), 2);
  EXPECT_EQ(gen.raw, before.raw);
  // Discarding the general settings still marks the database changed.
  EXPECT_TRUE(DatabaseChanged);
}

TEST_F(GeneralDialogTest, CancelWithoutChangesClosesButStillValidates) {
  // Cancel with no edits raises no warning at all.
  EXPECT_EQ(Run([](ui::Dialog& d) { d.UserClick(ui::IDCANCEL); }), ui::IDCANCEL);
  EXPECT_EQ(WarningsShown(), 0);
  EXPECT_FALSE(DatabaseChanged);

  // A stored value that fails a check keeps the dialog open even on Cancel; an empty TAP
  // password is not questioned there.
  gen.SetTempAckTime(0);
  gen.SetTapPassword("");
  Run([&](ui::Dialog& d) {
    d.UserClick(ui::IDCANCEL);
    ExpectError(ui, d, IDC_GEN_TEMP_ACK, "Temporary Acknowledge Time cannot be zero or less.");
    // Destroy ends the dialog, since another Cancel would report the same stored zero again.
    d.Destroy(ui::IDCANCEL);
  });
  // The one box is the error; the empty password raised no TAP question on Cancel.
  EXPECT_EQ(ui.MessageBoxes().size(), 1u);
  EXPECT_EQ(WarningsShown(), 0);
}

TEST_F(GeneralDialogTest, ShiftsEditTheWorkingCopy) {
  // This handler is registered with OnDialog rather than OnDialogOnce, and the shift button is
  // pressed in both runs below, each making the same edits.
  ui.OnDialog(kShiftTemplateName, [](ui::Dialog& d) {
    EXPECT_EQ(d.Caption(), "SHIFT CHANGE CONTROL");
    // Hour item 17 stores 0x17 and minute item 3 stores 0x45.
    d.UserSelect(ShiftHourId(0), 17);
    d.UserSelect(ShiftMinuteId(0), 3);
    for (int day = 0; day < 7; ++day)
      if (d.IsChecked(ShiftDayId(0, day)) != (day < 5)) d.UserClick(ShiftDayId(0, day));
    d.UserClick(ui::IDOK);
  });
  const General before = gen;
  // Cancel after changing only the shifts asks before discarding them.
  AnswerWarning(true);
  Run([](ui::Dialog& d) {
    d.UserClick(IDC_GEN_SHIFTS);
    d.UserClick(ui::IDCANCEL);
  });
  // Changing only the shifts counts as an edit, so Cancel asks once, and the answer true discards
  // them.
  EXPECT_EQ(WarningsShown(), 1);
  EXPECT_EQ(gen.raw, before.raw);

  // Discarding sets DatabaseChanged, so it is cleared before the run that must set it by storing.
  DatabaseChanged = false;
  Run([](ui::Dialog& d) {
    d.UserClick(IDC_GEN_SHIFTS);
    d.UserClick(ui::IDOK);
  });
  EXPECT_EQ(gen.ShiftDays(0), 0x1F);
  EXPECT_EQ(gen.ShiftHour(0), 0x17);
  EXPECT_EQ(gen.ShiftMinute(0), 0x45);
  EXPECT_TRUE(DatabaseChanged);
}

// Values of a damaged file that no list or button can show: nothing is selected, Cancel keeps
// them as they are, and OK asks for a choice rather than storing them.
TEST_F(GeneralDialogTest, UnshowableStoredValuesMustBeChosenOnOk) {
  // Each case damages one stored value and names the control and message that report it. It also
  // supplies how to choose a valid value and how to read back what was stored.
  struct Case {
    const char* what;
    void (*damage)(General&);
    int control;
    const char* message;
    void (*choose)(ui::Dialog&);
    int (*stored)(const General&);
    int expected;
  };
  // Rings 9, printer baud 6 and security level 3 have no list item or button. Choosing rings item
  // 1 stores 2, baud item 1 stores 1, and the second level button stores 1.
  const Case cases[] = {
      {"rings 9", [](General& g) { g.SetRings(9); }, IDC_GEN_RINGS,
       "Select the number of Rings Before Answer.",
       [](ui::Dialog& d) { d.UserSelect(IDC_GEN_RINGS, 1); },
       [](const General& g) -> int { return g.Rings(); }, 2},
      {"printer baud 6", [](General& g) { g.SetPrinterBaud(6); }, IDC_GEN_PRINTER_BAUD,
       "Select the printer Baud Rate.",
       [](ui::Dialog& d) { d.UserSelect(IDC_GEN_PRINTER_BAUD, 1); },
       [](const General& g) -> int { return g.PrinterBaud(); }, 1},
      {"security 3", [](General& g) { g.SetSecurityLevel(3); }, IDC_GEN_LEVEL1,
       "Select a Security level.", [](ui::Dialog& d) { d.UserClick(IDC_GEN_LEVEL2); },
       [](const General& g) -> int { return g.SecurityLevel(); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Re-running SetUp gives each case a fresh record rather than the one the previous case
    // repaired.
    SetUp();
    ui.ClearRecords();
    c.damage(gen);
    const General damaged = gen;
    Run([&](ui::Dialog& d) {
      // Only the damaged control shows no selection; the other lists and buttons show their stored
      // values.
      EXPECT_EQ(d.GetSelIndex(IDC_GEN_RINGS) < 0, c.control == IDC_GEN_RINGS);
      EXPECT_EQ(d.GetSelIndex(IDC_GEN_PRINTER_BAUD) < 0, c.control == IDC_GEN_PRINTER_BAUD);
      EXPECT_EQ(!d.IsChecked(IDC_GEN_LEVEL1) && !d.IsChecked(IDC_GEN_LEVEL2) &&
                    !d.IsChecked(IDC_GEN_LEVEL3),
                c.control == IDC_GEN_LEVEL1);
      d.UserClick(ui::IDCANCEL);
    });
    // Cancel with no edit keeps the damaged byte and raises no warning.
    EXPECT_EQ(gen.raw, damaged.raw);
    EXPECT_EQ(WarningsShown(), 0);

    Run([&](ui::Dialog& d) {
      d.UserClick(ui::IDOK);
      // The OK is refused with a request to choose, focused on the damaged control. After the
      // choice, the next OK stores.
      ExpectError(ui, d, c.control, c.message, false);
      c.choose(d);
      d.UserClick(ui::IDOK);
    });
    EXPECT_EQ(c.stored(gen), c.expected);
  }
}

}  // namespace
}  // namespace kvr
