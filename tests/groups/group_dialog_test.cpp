/*
 * Exercises the group editing dialog against the shared group table, checking what it shows, what
 * OK writes into group[index] and the DatabaseChanged flag. It also checks how the dialog refuses
 * bad input. Each run queues a driver for the group template and executes the dialog modally;
 * after an error the driver leaves through Destroy or Cancel. Errors are reported one at a time,
 * in a fixed field order. Cancel after an edit asks for confirmation through a warning whose
 * answers the fixture queues in advance.
 */
#include "groups/group_dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "database/database.h"
#include "database/encoding.h"
#include "database/examples.h"
#include "editor_test.h"
#include "resources/groups_templates.h"

namespace kvr {
namespace {

using namespace resources;
using testing::Driver;

class GroupDialogTest : public testing::UiTest {
 protected:
  // index counts from zero into group. The dialog reads and writes that entry directly, so the
  // fixture's table holds the result once Execute returns.
  int Run(int index, Driver driver) {
    ui.OnDialogOnce(kGroupTemplateName, std::move(driver));
    return GroupDialog(nullptr, index).Execute();
  }
};

TEST_F(GroupDialogTest, ShowsTheGroupUnderItsNumber) {
  // AutoAck and the Shift 4 directory are set here, so their display is checked along with the
  // example's own values.
  group[2].SetAutoAck(1);
  group[2].SetShiftDir(3, 5);
  Run(2, [](ui::Dialog& d) {
    // The caption counts from one, so index 2 is GROUP 3.
    EXPECT_EQ(d.Caption(), "GROUP 3");
    EXPECT_EQ(d.GetText(IDC_GRP_NAME), "PLANT SECURITY");
    EXPECT_EQ(d.GetText(IDC_GRP_ACK_CODE), "123");
    EXPECT_EQ(d.GetText(IDC_GRP_INTERROGATE_CODE), "343");
    EXPECT_FALSE(d.IsChecked(IDC_GRP_ENABLED));
    EXPECT_TRUE(d.IsChecked(IDC_GRP_AUTO_ACK));
    EXPECT_TRUE(d.IsChecked(IDC_GRP_ACK_REQUEST));
    EXPECT_EQ(d.GetText(IDC_GRP_SHORT_CYCLES), "3");
    EXPECT_EQ(d.GetText(IDC_GRP_SHORT_TIMER), "5");
    EXPECT_EQ(d.GetText(IDC_GRP_LONG_TIMER), "10");
    // Shifts 1-3 use directories A, C, E in the example.
    EXPECT_TRUE(d.IsChecked(GroupDirId(0, 0)));
    EXPECT_TRUE(d.IsChecked(GroupDirId(1, 2)));
    EXPECT_TRUE(d.IsChecked(GroupDirId(2, 4)));
    // GroupDirId(shift, dir) names one button per directory in each shift, and only the stored
    // directory's button is checked.
    EXPECT_TRUE(d.IsChecked(GroupDirId(3, 5)));
    EXPECT_FALSE(d.IsChecked(GroupDirId(3, 3)));
    d.UserClick(ui::IDCANCEL);
  });
  EXPECT_FALSE(DatabaseChanged);
}

TEST_F(GroupDialogTest, OkStoresEveryField) {
  const Group other = group[4];
  EXPECT_EQ(Run(3,
                [](ui::Dialog& d) {
                  d.UserSetText(IDC_GRP_NAME, "NIGHT CREW");
                  d.UserSetText(IDC_GRP_ACK_CODE, "*#ad0");
                  d.UserSetText(IDC_GRP_INTERROGATE_CODE, "");
                  d.UserClick(IDC_GRP_ENABLED);
                  d.UserClick(IDC_GRP_ACK_REQUEST);
                  d.UserSetText(IDC_GRP_SHORT_TIMER, "255");
                  d.UserSetText(IDC_GRP_SHORT_CYCLES, "");
                  d.UserSetText(IDC_GRP_LONG_TIMER, "0");
                  d.UserClick(GroupDirId(0, 5));
                  d.UserClick(GroupDirId(3, 1));
                  d.UserClick(ui::IDOK);
                }),
            ui::IDOK);
  const Group& g = group[3];
  // The name is padded with spaces to 16 characters.
  EXPECT_EQ(g.TagText(), "NIGHT CREW      ");
  // Each code takes eight bytes: the encoded characters followed by zeros. An empty code is
  // therefore all zeros.
  EXPECT_EQ(std::string(g.AckCode(), 8), std::string(";<=0:\0\0\0", 8));
  EXPECT_EQ(std::string(g.InterrogateCode(), 8), std::string(8, '\0'));
  EXPECT_EQ(g.Enabled(), 1);
  EXPECT_EQ(g.AutoAck(), 0);
  EXPECT_EQ(g.AckRequest(), 0);
  EXPECT_EQ(g.ShortTimer(), 255);
  // An empty Short Cycles field stores 0.
  EXPECT_EQ(g.ShortCycles(), 0);
  EXPECT_EQ(g.LongTimer(), 0);
  EXPECT_EQ(g.ShiftDir(0), 5);
  EXPECT_EQ(g.ShiftDir(1), 2);
  EXPECT_EQ(g.ShiftDir(3), 1);
  // Only the edited entry is written; its neighbour keeps every byte.
  EXPECT_EQ(group[4].raw, other.raw);
  EXPECT_TRUE(DatabaseChanged);
}

TEST_F(GroupDialogTest, InvalidEntriesAreRefusedInOrder) {
  struct Case {
    const char* ack;
    const char* interrogate;
    const char* cycles;
    const char* shortTimer;
    const char* longTimer;
    int control;
    const char* message;
  };
  const char* kBadAck = "Invalid digit found in the Ack code, use 0-9, *, #, A, B, C and D only.";
  const char* kBadInt =
      "Invalid digit found in the Interrogate code, use 0-9, *, #, A, B, C and D only.";
  // Each row fills every field and expects only the first failure, in the order ack code,
  // interrogate code, their equality, short cycles, short timer, long timer. Later bad fields,
  // such as the x in Long Timer, are never reached.
  const Case cases[] = {
      // A bad acknowledge code is reported before everything else that is wrong.
      {"12E", "9E", "x", "x", "x", IDC_GRP_ACK_CODE, kBadAck},
      {"1 2", "", "1", "1", "1", IDC_GRP_ACK_CODE, kBadAck},
      {"12", "9E", "x", "x", "x", IDC_GRP_INTERROGATE_CODE, kBadInt},
      {"12", "12", "x", "x", "x", IDC_GRP_ACK_CODE,
       "Acknowledge and Interrogate codes must be different."},
      // The unit stores both as the same code.
      {"12a", "12A", "1", "1", "1", IDC_GRP_ACK_CODE,
       "Acknowledge and Interrogate codes must be different."},
      {"12", "34", "x", "x", "x", IDC_GRP_SHORT_CYCLES, "Short Cycles is not a valid number."},
      {"12", "34", "-", "1", "1", IDC_GRP_SHORT_CYCLES, "Short Cycles is not a valid number."},
      {"", "34", "1", "25x", "x", IDC_GRP_SHORT_TIMER, "Short Timer is not a valid number."},
      {"", "", "1", "256", "x", IDC_GRP_SHORT_TIMER, "Short Timer is too large, maximum is 255."},
      {"", "", "1", "1", "1.5", IDC_GRP_LONG_TIMER, "Long Timer is not a valid number."},
      {"", "", "1", "1", "999", IDC_GRP_LONG_TIMER, "Long Timer is too large, maximum is 255."},
  };
  // group[0] is compared after each case, because a refused OK must leave both it and
  // DatabaseChanged untouched.
  const Group before = group[0];
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.message) + " / " + c.ack + " " + c.interrogate);
    // Records are cleared for each case, so the count below is one message box for this row alone.
    ui.ClearRecords();
    Run(0, [&](ui::Dialog& d) {
      d.UserSetText(IDC_GRP_ACK_CODE, c.ack);
      d.UserSetText(IDC_GRP_INTERROGATE_CODE, c.interrogate);
      d.UserSetText(IDC_GRP_SHORT_CYCLES, c.cycles);
      d.UserSetText(IDC_GRP_SHORT_TIMER, c.shortTimer);
      d.UserSetText(IDC_GRP_LONG_TIMER, c.longTimer);
      d.UserClick(ui::IDOK);
      ExpectError(ui, d, c.control, c.message);
      // Destroy ends the dialog without going through Cancel, which after these edits would ask
      // the change warning.
      d.Destroy(ui::IDCANCEL);
    });
    EXPECT_EQ(ui.MessageBoxes().size(), 1u);
    EXPECT_EQ(group[0].raw, before.raw);
    EXPECT_FALSE(DatabaseChanged);
  }
}

// The code edits stop typing at 7 characters; a longer value is still refused.
TEST_F(GroupDialogTest, CodesOfEightDigitsAreRefused) {
  Run(0, [&](ui::Dialog& d) {
    // SetText is not held to the edit's 7-character limit, so this reaches the length check that
    // the keyboard cannot.
    d.SetText(IDC_GRP_ACK_CODE, "12345678");
    d.UserClick(ui::IDOK);
    ExpectError(ui, d, IDC_GRP_ACK_CODE, "Ack code has too many digits - maximum is 7.");
    // With the ack code now valid, the interrogate code is the next one checked.
    d.SetText(IDC_GRP_ACK_CODE, "1234567");
    d.SetText(IDC_GRP_INTERROGATE_CODE, "76543210");
    d.UserClick(ui::IDOK);
    ExpectError(ui, d, IDC_GRP_INTERROGATE_CODE,
                "Interrogate code has too many digits - maximum is 7.");
    d.Destroy(ui::IDCANCEL);
  });
}

TEST_F(GroupDialogTest, AcceptedCodesAndLimits) {
  struct Case {
    const char* ack;
    const char* interrogate;
    const char* cycles;
    const char* shortTimer;
  };
  // Two empty codes are accepted even though they are equal. *#AD and *#AD1 differ only by their
  // length.
  const Case cases[] = {{"", "34", "9", "255"},
                        {"", "", "0", "0"},
                        {"*#AD", "*#AD1", "", "007"},
                        {"!1", "1", "5", "4"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.ack) + " " + c.interrogate);
    EXPECT_EQ(Run(1,
                  [&](ui::Dialog& d) {
                    d.UserSetText(IDC_GRP_ACK_CODE, c.ack);
                    d.UserSetText(IDC_GRP_INTERROGATE_CODE, c.interrogate);
                    d.UserSetText(IDC_GRP_SHORT_CYCLES, c.cycles);
                    d.UserSetText(IDC_GRP_SHORT_TIMER, c.shortTimer);
                    d.UserClick(ui::IDOK);
                  }),
              ui::IDOK);
    EXPECT_EQ(group[1].AckCodeText(), ToDtmfCode(c.ack));
    // atoi gives 0 for an empty field and 7 for 007, which matches what the dialog stores.
    EXPECT_EQ(group[1].ShortCycles(), std::atoi(c.cycles));
    EXPECT_EQ(group[1].ShortTimer(), std::atoi(c.shortTimer));
  }
  EXPECT_TRUE(ui.MessageBoxes().empty());
}

TEST_F(GroupDialogTest, OkWithoutChangesLeavesTheDatabaseUnchanged) {
  const Group before = group[5];
  // OK with nothing edited writes no byte and leaves the flag clear.
  EXPECT_EQ(Run(5, [](ui::Dialog& d) { d.UserClick(ui::IDOK); }), ui::IDOK);
  EXPECT_EQ(group[5].raw, before.raw);
  EXPECT_FALSE(DatabaseChanged);
}

TEST_F(GroupDialogTest, CancelAfterAChangeAsks) {
  const Group before = group[0];
  // Answers are taken in order: No to the first warning, Yes to the second.
  AnswerWarning(false);
  AnswerWarning(true);
  EXPECT_EQ(Run(0,
                [](ui::Dialog& d) {
                  d.UserClick(GroupDirId(2, 1));
                  d.UserClick(ui::IDCANCEL);
                  EXPECT_FALSE(d.Ended());  // No: keep editing, with the change
                  EXPECT_TRUE(d.IsChecked(GroupDirId(2, 1)));
                  // Closing through the close box asks again. The queued Yes then discards the
                  // change and the dialog ends with IDCANCEL.
                  d.UserClose();
                }),
            ui::IDCANCEL);
  EXPECT_EQ(WarningsShown(), 2);
  EXPECT_EQ(group[0].raw, before.raw);
  EXPECT_FALSE(DatabaseChanged);
}

TEST_F(GroupDialogTest, CancelWithoutChangesStillValidates) {
  // Nothing was edited, so Cancel ends at once without the warning.
  EXPECT_EQ(Run(0, [](ui::Dialog& d) { d.UserClick(ui::IDCANCEL); }), ui::IDCANCEL);
  EXPECT_EQ(WarningsShown(), 0);
  EXPECT_TRUE(ui.MessageBoxes().empty());

  // Equal codes loaded from a file are reported even on Cancel.
  group[0].SetInterrogateCode(group[0].AckCodeText());
  Run(0, [&](ui::Dialog& d) {
    d.UserClick(ui::IDCANCEL);
    ExpectError(ui, d, IDC_GRP_ACK_CODE, "Acknowledge and Interrogate codes must be different.");
    d.Destroy(ui::IDCANCEL);
  });
  EXPECT_EQ(WarningsShown(), 0);
}

// A directory entry of a damaged file that no button shows: Cancel keeps it, OK asks for one.
TEST_F(GroupDialogTest, UnshowableDirectoryMustBeChosenOnOk) {
  // Directory 9 has no button among the six.
  group[6].SetShiftDir(1, 9);
  const Group damaged = group[6];
  Run(6, [](ui::Dialog& d) {
    for (int dir = 0; dir < 6; ++dir) EXPECT_FALSE(d.IsChecked(GroupDirId(1, dir)));
    d.UserClick(ui::IDCANCEL);
  });
  EXPECT_EQ(group[6].raw, damaged.raw);
  Run(6, [&](ui::Dialog& d) {
    d.UserClick(ui::IDOK);
    // The error points at the first directory button of Shift 2, which is index 1.
    ExpectError(ui, d, GroupDirId(1, 0), "Select a directory for Shift 2.", false);
    d.UserClick(GroupDirId(1, 3));
    d.UserClick(ui::IDOK);
  });
  // Button 3 writes directory 3, replacing the value that had no button.
  EXPECT_EQ(group[6].ShiftDir(1), 3);
}

}  // namespace
}  // namespace kvr
