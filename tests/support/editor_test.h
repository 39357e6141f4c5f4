// Shared fixture of the editor tests: the Modicon example database, a headless user
// interface, and helpers that read what the last message box said and where the focus went.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>

#include "database/database.h"
#include "database/examples.h"
#include "platform/headless/headless_backend.h"
#include "resources/common_templates.h"

namespace kvr::testing {

using Driver = std::function<void(ui::Dialog&)>;

inline std::array<uint8_t, kAlarmCount * kAlarmSize> PointBytes() {
  std::array<uint8_t, kAlarmCount * kAlarmSize> bytes;
  std::memcpy(bytes.data(), alm, bytes.size());
  return bytes;
}

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProcessState();
    CreateData{kModiconExample};
    DatabaseChanged = false;
  }
  void TearDown() override {
    for (const auto& e : ui.Errors()) ADD_FAILURE() << "headless UI: " << e;
  }

  // The discard warning: answer it with Yes (discard) or No (keep editing).
  void AnswerWarning(bool discard) {
    ui.OnDialogOnce("WARNING", [discard](ui::Dialog& d) {
      d.UserClick(discard ? resources::IDC_WARNING_YES : resources::IDC_WARNING_NO);
    });
  }
  int WarningsShown() const {
    int n = 0;
    for (const auto& name : ui.DialogNames()) n += name == "WARNING";
    return n;
  }
  const headless::HeadlessBackend::MessageBoxRecord* LastBox() const {
    return ui.MessageBoxes().empty() ? nullptr : &ui.MessageBoxes().back();
  }

  // Expects the dialog to have refused with an error box about `control`: the box's text,
  // caption "Error", a stop icon and OK; the focus on the control with all its text selected.
  static void ExpectError(const headless::HeadlessBackend& ui, const ui::Dialog& d, int control,
                          const std::string& message, bool textSelected = true) {
    ASSERT_FALSE(ui.MessageBoxes().empty());
    const auto& box = ui.MessageBoxes().back();
    EXPECT_EQ(box.text, message);
    EXPECT_EQ(box.caption, "Error");
    EXPECT_EQ(box.icon, ui::Icon::Stop);
    EXPECT_EQ(box.buttons, ui::Buttons::Ok);
    EXPECT_FALSE(d.Ended());
    EXPECT_EQ(d.FocusId(), control);
    if (textSelected) {
      EXPECT_EQ(d.State(control).selStart, 0);
      EXPECT_EQ(d.State(control).selEnd, static_cast<int>(d.GetText(control).size()));
    }
  }

  headless::TestUi ui;
};

}  // namespace kvr::testing
