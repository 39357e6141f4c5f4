// The line editor: buttons and their refusals, the selection, the full-line and first-entry
// questions, the OK and Cancel paths, and the keyboard paths of its controls.
#include "directories/dir_dialog.h"

#include <gtest/gtest.h>

#include "editor_test.h"
#include "resources/directory_templates.h"

namespace kvr {
namespace {

using namespace resources;

int Button(DirCmd cmd) {
  return DirButtonId(static_cast<int>(cmd));
}

class DirDialogTest : public testing::UiTest {
 protected:
  // Runs the editor on `line` with `driver`; returns the line as handed back.
  Editline Run(Editline line, const testing::Driver& driver) {
    ui.OnDialogOnce(kDirLineTemplateName, driver);
    DirDialog(nullptr, 2, 3, &line).Execute();
    return line;
  }
};

TEST_F(DirDialogTest, ButtonsAppendInOrderAndReselectingSelectsTheArgument) {
  std::string caption;
  const Editline out = Run({}, [&](ui::Dialog& d) {
    caption = d.Caption();
    EXPECT_EQ(d.GetText(IDC_DIR_MARKER), "->");
    EXPECT_FALSE(d.IsEnabled(IDC_DIR_SELECT + 1));
    d.UserClick(Button(DirCmd::Dial));
    d.UserClick(Button(DirCmd::Voice));
    d.UserClick(Button(DirCmd::Dtmf));
    auto* e = static_cast<DirDialog*>(&d);
    EXPECT_EQ(e->Current(), 3);
    EXPECT_EQ(d.GetText(IDC_DIR_MARKER + 3), "->");
    EXPECT_TRUE(d.IsChecked(IDC_DIR_SELECT + 3));
    EXPECT_FALSE(d.IsEnabled(IDC_DIR_VALUE + 1));  // Voice takes no argument
    EXPECT_EQ(d.State(IDC_DIR_VALUE + 2).limit, 39);
    EXPECT_FALSE(d.IsEnabled(IDC_DIR_SELECT + 4));
    d.UserClick(IDC_DIR_SELECT);
    EXPECT_EQ(e->Current(), 0);
    EXPECT_EQ(d.FocusId(), IDC_DIR_VALUE);
    EXPECT_EQ(d.State(IDC_DIR_VALUE).selEnd, 4);  // "0000" selected for typing
    // A refused button shows its error and inserts nothing.
    d.UserClick(Button(DirCmd::Radio));
    EXPECT_EQ(ui.MessageBoxes().back().text,
              "There is a Dial command at the first location, a Radio command cannot be inserted "
              "in front of it.");
    EXPECT_EQ(ui.MessageBoxes().back().caption, "Error");
    d.UserSetText(IDC_DIR_VALUE, "555-3817");
    d.UserSetText(IDC_DIR_VALUE + 2, "12");
    d.UserClick(IDC_DIR_OK);
  });
  EXPECT_EQ(caption, "EDITING DIRECTORY C - LINE 4");
  EXPECT_TRUE(out.accepted);
  EXPECT_EQ(out.command[2], " [DTMF]");
  EXPECT_EQ(out.value[0], "5553817");
}

TEST_F(DirDialogTest, OkWarningYesStaysAndNoAccepts) {
  Editline out = Run({}, [&](ui::Dialog& d) {
    d.UserClick(Button(DirCmd::Dial));
    d.UserClick(Button(DirCmd::Voice));
    ui.QueueAnswer(ui::IDYES);
    d.UserClick(IDC_DIR_OK);
    EXPECT_FALSE(d.Ended());
    EXPECT_EQ(ui.MessageBoxes().back().text,
              "The DIAL command requires a telephone number - Enter it now?");
    EXPECT_EQ(d.FocusId(), IDC_DIR_VALUE);
    ui.QueueAnswer(ui::IDNO);
    d.UserClick(IDC_DIR_OK);
  });
  EXPECT_TRUE(out.accepted);
  EXPECT_EQ(out.value[0], "0000");
  // An error keeps the dialog open with the focus on the slot.
  Run({}, [&](ui::Dialog& d) {
    d.UserClick(Button(DirCmd::Wait));
    d.UserSetText(IDC_DIR_VALUE, "256");
    d.UserClick(IDC_DIR_OK);
    ExpectError(ui, d, IDC_DIR_VALUE, "The WAIT interval is too long, it must be less than 255.");
    d.UserSetText(IDC_DIR_VALUE, "255");
    d.UserClick(IDC_DIR_OK);
    EXPECT_TRUE(d.Ended());
  });
}

TEST_F(DirDialogTest, AllSlotsEmptyIsNotAcceptedAndCancelAsksOnlyAfterButtons) {
  Editline line;
  line.command[0] = " [RADIO]";
  line.command[1] = " [VOICE]";
  Editline out = Run(line, [&](ui::Dialog& d) {
    ui.QueueAnswer(ui::IDYES);  // deleting the first entry clears the line
    d.UserClick(Button(DirCmd::Delete));
    EXPECT_EQ(ui.MessageBoxes().back().text, kDeleteFirstQuestion);
    d.UserClick(IDC_DIR_OK);
  });
  EXPECT_FALSE(out.accepted);
  EXPECT_EQ(out.command[0], "");

  // Typing alone: Cancel closes without asking and hands the line back unchanged.
  out = Run(line, [&](ui::Dialog& d) {
    d.UserSetText(IDC_DIR_VALUE, "x");
    d.UserClick(IDC_DIR_CANCEL);
  });
  EXPECT_EQ(out, line);
  // After a button: asks; No stays, Yes closes with the line unchanged.
  out = Run(line, [&](ui::Dialog& d) {
    d.UserClick(IDC_DIR_SELECT + 2);
    d.UserClick(Button(DirCmd::Alert));
    AnswerWarning(false);
    d.UserClick(IDC_DIR_CANCEL);
    EXPECT_FALSE(d.Ended());
    AnswerWarning(true);
    d.UserClick(IDC_DIR_CANCEL);
    EXPECT_TRUE(d.Ended());
  });
  EXPECT_EQ(out, line);
  EXPECT_EQ(WarningsShown(), 2);
}

TEST_F(DirDialogTest, FullLineQuestionAndDeletingTheLastSlot) {
  Editline line;
  line.command[0] = " [RADIO]";
  for (int i = 1; i < 12; ++i) line.command[i] = " [VOICE]";
  Run(line, [&](ui::Dialog& d) {
    auto* e = static_cast<DirDialog*>(&d);
    d.UserClick(IDC_DIR_SELECT + 1);
    ui.QueueAnswer(ui::IDNO);
    d.UserClick(Button(DirCmd::Alert));
    EXPECT_EQ(ui.MessageBoxes().back().text, kLineFullQuestion);
    EXPECT_EQ(e->Working().command[1], " [VOICE]");
    ui.QueueAnswer(ui::IDYES);
    d.UserClick(Button(DirCmd::Alert));
    EXPECT_EQ(e->Working().command[1], " [ALERT]");
    EXPECT_EQ(e->Current(), 1);  // an insert in the middle stays on its command
    d.UserClick(IDC_DIR_SELECT + 11);
    d.UserClick(Button(DirCmd::Delete));
    EXPECT_EQ(e->Current(), 10);
    EXPECT_TRUE(d.IsChecked(IDC_DIR_SELECT + 10));
    EXPECT_EQ(UsedSlots(e->Working()), 11);
    AnswerWarning(true);
    d.UserClick(IDC_DIR_CANCEL);
  });
}

TEST_F(DirDialogTest, DeleteButtonFocusResetAndKeyboardPaths) {
  Editline line;
  line.command[0] = " [DIAL]";
  line.value[0] = "123";
  line.command[1] = " [VOICE]";
  line.command[2] = " [WAIT]";
  line.value[2] = "5";
  line.command[3] = " [VOICE]";
  Run(line, [&](ui::Dialog& d) {
    auto* e = static_cast<DirDialog*>(&d);
    // After a Delete, the next command button inserts at the slot that was selected.
    d.UserClick(IDC_DIR_SELECT + 2);
    d.UserFocus(IDC_DIR_DELETE);
    d.UserClick(IDC_DIR_DELETE);
    d.UserFocus(Button(DirCmd::Alert));
    EXPECT_EQ(e->Current(), 2);
    d.UserClick(Button(DirCmd::Alert));
    EXPECT_EQ(e->Working().command[2], " [ALERT]");
    // Moving on from Delete without a Delete starts again at slot 0.
    d.UserFocus(IDC_DIR_DELETE);
    d.UserFocus(IDC_DIR_OK);
    EXPECT_EQ(e->Current(), 0);
    EXPECT_EQ(d.FocusId(), IDC_DIR_SELECT);
    // Tab from a select button goes into its argument, from the argument to the next slot.
    d.UserFocus(IDC_DIR_SELECT);
    EXPECT_TRUE(d.UserKey(IDC_DIR_SELECT, ui::key::Tab));
    EXPECT_EQ(d.FocusId(), IDC_DIR_VALUE);
    EXPECT_TRUE(d.UserKey(IDC_DIR_VALUE, ui::key::Tab));
    EXPECT_EQ(e->Current(), 1);
    EXPECT_EQ(d.FocusId(), IDC_DIR_SELECT + 1);
    // Slot 1 (Voice) has no argument: Tab moves straight to slot 2.
    EXPECT_TRUE(d.UserKey(IDC_DIR_SELECT + 1, ui::key::Tab));
    EXPECT_EQ(e->Current(), 2);
    // Enter in an argument moves to the next used slot instead of closing.
    EXPECT_TRUE(d.UserKey(IDC_DIR_VALUE + 2, ui::key::Return));
    EXPECT_EQ(e->Current(), 3);
    EXPECT_FALSE(d.Ended());
    // Up arrow on Delete keeps the selection when the focus leaves it.
    d.UserFocus(IDC_DIR_DELETE);
    EXPECT_FALSE(d.UserKey(IDC_DIR_DELETE, ui::key::Up));
    d.UserFocus(Button(DirCmd::Voice));
    EXPECT_EQ(e->Current(), 3);
    AnswerWarning(true);
    d.UserClick(IDC_DIR_CANCEL);
  });
}

}  // namespace
}  // namespace kvr
