// Small dialog templates shared by the platform tests.
#pragma once

#include <string>
#include <utility>

#include "platform/ui/dialog_template.h"
#include "platform/ui/template_builder.h"

namespace kvr::test {

enum : int {
  kName = 100,     // edit, limit 5
  kFixed = 101,    // read-only edit
  kGroupA = 700,   // group box
  kRadioA1 = 201,  // radios in kGroupA, group 0
  kRadioA2 = 202,
  kRadioA3 = 203,
  kRadioB1 = 204,  // radios in kGroupA, group 1
  kRadioB2 = 205,
  kRadioRoot = 206,  // radio on the dialog itself, group 0
  kCheck = 300,
  kDrop = 400,    // drop-down list
  kList = 401,    // list box
  kCombo = 402,   // combo box
  kMore = 500,    // push button
  kStatus = 351,  // static text
};

inline ui::DialogTemplate SampleTemplate(const std::string& name = "SAMPLE") {
  using namespace ui::build;
  using K = ui::ControlKind;
  // Two radio groups share one box, so the group number is set here rather than by Radio().
  auto radio = [](int id, std::string text, int row, int col, int parent, int group) {
    ControlSpec c = Control(id, K::RadioButton, std::move(text), row, col, parent);
    c.radioGroup = group;
    return c;
  };
  ui::DialogTemplate t;
  t.name = name;
  t.caption = "Sample";
  ControlSpec fixed = Control(kFixed, K::Edit, "fixed", 1, 1);
  fixed.readOnly = true;
  t.controls = {
      Label("&Name", 0, 0),
      Edit(kName, 0, 1, 0, 5),
      fixed,
      Box(kGroupA, "Levels", 2, 0, 2),
      radio(kRadioA1, "Level &1", 0, 0, kGroupA, 0),
      radio(kRadioA2, "Level &2", 0, 1, kGroupA, 0),
      radio(kRadioA3, "Level &3", 0, 2, kGroupA, 0),
      radio(kRadioB1, "High", 1, 0, kGroupA, 1),
      radio(kRadioB2, "Low", 1, 1, kGroupA, 1),
      radio(kRadioRoot, "Other", 3, 0, 0, 0),
      Control(kCheck, K::CheckBox, "&Enable", 3, 1),
      List(kDrop, 4, 1, 0),
      Control(kList, K::ListBox, "", 5, 1),
      Control(kCombo, K::ComboBox, "", 6, 1),
      Span(Control(kStatus, K::Static, "", 7, 0), 2),
      Control(kMore, K::Button, "&More...", 8, 0),
      OkButton(9, 0),
      CancelButton(9, 1),
  };
  return t;
}

}  // namespace kvr::test
