// The dialog's own model of its controls: what user actions do to it and which handlers they run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/headless/headless_backend.h"
#include "test_templates.h"

namespace kvr {
namespace {

using namespace test;
using ::testing::ElementsAre;
using ui::IDCANCEL;
using ui::IDOK;

class SampleDialog : public ui::Dialog {
 public:
  explicit SampleDialog(ui::Owner* parent = nullptr) : ui::Dialog(parent, SampleTemplate()) {}
  bool CanClose() override {
    ++closeQueries;
    return allowClose;
  }
  void SetupWindow() override {
    for (const char* s : {"one", "two", "three"}) {
      AddString(kDrop, s);
      AddString(kList, s);
      AddString(kCombo, s);
    }
  }
  bool allowClose = true;
  int closeQueries = 0;
};

TEST(DialogModel, RadioButtonsAreExclusiveOnlyWithinTheirParentAndGroup) {
  SampleDialog d;
  d.Check(kRadioB1);
  d.Check(kRadioRoot);
  d.UserClick(kRadioA1);
  d.UserClick(kRadioA3);
  EXPECT_FALSE(d.IsChecked(kRadioA1));
  EXPECT_FALSE(d.IsChecked(kRadioA2));
  EXPECT_TRUE(d.IsChecked(kRadioA3));
  // Other group number and other parent are untouched.
  EXPECT_TRUE(d.IsChecked(kRadioB1));
  EXPECT_TRUE(d.IsChecked(kRadioRoot));
  // The program can clear a radio button without checking another one.
  d.Uncheck(kRadioA3);
  EXPECT_FALSE(d.IsChecked(kRadioA3));
  EXPECT_TRUE(d.IsChecked(kRadioB1));
}

TEST(DialogModel, TypingRespectsLimitReadOnlyAndDisabled) {
  SampleDialog d;
  int changes = 0;
  d.OnChange(kName, [&] { ++changes; });
  d.OnChange(kFixed, [&] { ++changes; });

  d.UserSetText(kName, "abcdefgh");  // the limit cuts what is typed
  EXPECT_EQ(d.GetText(kName), "abcde");
  EXPECT_EQ(changes, 1);
  d.SetText(kName, "program set");  // the program is not limited
  EXPECT_EQ(d.GetText(kName), "program set");

  d.UserSetText(kFixed, "typed");
  EXPECT_EQ(d.GetText(kFixed), "fixed");
  d.SetReadOnly(kFixed, false);
  d.UserSetText(kFixed, "typed");
  EXPECT_EQ(d.GetText(kFixed), "typed");

  d.Enable(kName, false);
  d.UserSetText(kName, "x");
  EXPECT_EQ(d.GetText(kName), "program set");
  EXPECT_EQ(changes, 2);

  int clicks = 0;
  d.OnClicked(kMore, [&] { ++clicks; });
  d.Enable(kMore, false);
  d.UserClick(kMore);
  d.Enable(kCheck, false);
  d.UserClick(kCheck);
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(d.IsChecked(kCheck));
}

TEST(DialogModel, SelectionsAndTheirTexts) {
  headless::TestUi ui;
  ui.OnDialog("SAMPLE", [](ui::Dialog& d) {
    std::vector<std::string> seen;
    d.OnSelChange(kDrop, [&] { seen.push_back("drop:" + d.GetText(kDrop)); });
    d.OnSelChange(kList, [&] { seen.push_back("list:" + std::to_string(d.GetSelIndex(kList))); });
    d.UserSelect(kDrop, 1);
    d.UserSelect(kList, 2);
    EXPECT_THAT(seen, ElementsAre("drop:two", "list:2"));
    EXPECT_EQ(d.GetText(kList), "");  // a list box has no edit text

    d.UserSelect(kCombo, 0);
    EXPECT_EQ(d.GetText(kCombo), "one");
    d.UserSetText(kCombo, "typed");  // typing into a combo box drops its selection
    EXPECT_EQ(d.GetSelIndex(kCombo), -1);
    d.UserSelect(kDrop, 7);  // out of range: no selection
    EXPECT_EQ(d.GetSelIndex(kDrop), -1);
    d.UserClick(IDOK);
  });
  SampleDialog d;
  EXPECT_EQ(d.Execute(), IDOK);
}

TEST(DialogModel, FocusChangesRunKillFocusThenSetFocus) {
  SampleDialog d;
  std::vector<std::string> events;
  for (int id : {kName, kCheck}) {
    d.OnSetFocus(id, [&, id] { events.push_back("set " + std::to_string(id)); });
    d.OnKillFocus(id, [&, id] { events.push_back("kill " + std::to_string(id)); });
  }
  d.UserFocus(kName);
  d.UserFocus(kName);  // no change, no events
  d.UserFocus(kCheck);
  EXPECT_THAT(events, ElementsAre("set 100", "kill 100", "set 300"));
  EXPECT_EQ(d.FocusId(), kCheck);
}

// The program moving the focus tells the controls as the user moving it does; a kill-focus handler
// that moves the focus on has the last word and is not told twice.
TEST(DialogModel, FocusFromTheProgramNotifiesAsTheUsersDoes) {
  SampleDialog d;
  std::vector<std::string> events;
  for (int id : {kName, kCheck, kList}) {
    d.OnSetFocus(id, [&, id] { events.push_back("set " + std::to_string(id)); });
    d.OnKillFocus(id, [&, id] { events.push_back("kill " + std::to_string(id)); });
  }
  d.Focus(kName);
  d.Focus(kName);  // no change, no events
  d.Focus(kCheck);
  EXPECT_THAT(events, ElementsAre("set 100", "kill 100", "set 300"));
  EXPECT_EQ(d.FocusId(), kCheck);

  // Leaving the check box sends the focus to the list instead, whether the user or the program
  // moves it.
  d.OnKillFocus(kCheck, [&] {
    events.push_back("kill 300");
    d.Focus(kList);
  });
  for (bool byUser : {false, true}) {
    d.Focus(kCheck);
    events.clear();
    if (byUser)
      d.UserFocus(kName);
    else
      d.Focus(kName);
    EXPECT_THAT(events, ElementsAre("kill 300", "set " + std::to_string(kList))) << byUser;
    EXPECT_EQ(d.FocusId(), kList);
  }
}

// How the standard buttons, the close box and CloseWindow end a dialog.
TEST(DialogModel, EndingRoutes) {
  struct Case {
    const char* what;
    std::function<void(SampleDialog&)> act;
    int result;
    int closeQueries;
  };
  const Case cases[] = {
      {"OK asks CanClose", [](SampleDialog& d) { d.UserClick(IDOK); }, IDOK, 1},
      {"OK refused, then allowed",
       [](SampleDialog& d) {
         d.allowClose = false;
         d.UserClick(IDOK);
         EXPECT_FALSE(d.Ended());
         d.allowClose = true;
         d.UserClick(IDOK);
       },
       IDOK, 2},
      {"Cancel does not ask", [](SampleDialog& d) { d.UserClick(IDCANCEL); }, IDCANCEL, 0},
      {"close box is Cancel", [](SampleDialog& d) { d.UserClose(); }, IDCANCEL, 0},
      {"custom result", [](SampleDialog& d) { d.CloseWindow(2); }, 2, 1},
      {"custom result from a handler",
       [](SampleDialog& d) {
         d.OnClicked(kMore, [&d] { d.CloseWindow(42); });
         d.UserClick(kMore);
       },
       42, 1},
      {"a handler for OK replaces the default",
       [](SampleDialog& d) {
         d.OnClicked(IDOK, [&d] { d.Destroy(7); });
         d.UserClick(IDOK);
       },
       7, 0},
      {"Destroy does not ask", [](SampleDialog& d) { d.Destroy(IDOK); }, IDOK, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    headless::TestUi ui;
    SampleDialog d;
    ui.OnDialog("SAMPLE", [&](ui::Dialog&) {
      c.act(d);
      // Once ended, nothing more happens.
      d.UserClose();
      d.UserClick(IDOK);
    });
    EXPECT_EQ(d.Execute(), c.result);
    EXPECT_EQ(d.closeQueries, c.closeQueries);
    EXPECT_TRUE(ui.Errors().empty());
  }
}

TEST(DialogModel, DialogEndedInSetupWindowDoesNotRun) {
  headless::TestUi ui;
  struct Quick : SampleDialog {
    void SetupWindow() override { Destroy(3); }
  } d;
  EXPECT_EQ(d.Execute(), 3);
  EXPECT_TRUE(ui.Errors().empty());  // its driver was never needed
}

}  // namespace
}  // namespace kvr
