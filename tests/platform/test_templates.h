// Small dialog templates shared by the platform tests.
#pragma once

#include "platform/ui/dialog_template.h"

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
  using K = ui::ControlKind;
  ui::DialogTemplate t;
  t.name = name;
  t.caption = "Sample";
  auto add = [&](int id, K kind, std::string text, int row, int col, int parent = 0,
                 int group = 0) {
    ui::ControlSpec c;
    c.id = id;
    c.kind = kind;
    c.text = std::move(text);
    c.row = row;
    c.col = col;
    c.parent = parent;
    c.radioGroup = group;
    t.controls.push_back(c);
    return &t.controls.back();
  };
  add(ui::IDC_STATIC, K::Static, "&Name", 0, 0);
  add(kName, K::Edit, "", 0, 1)->limit = 5;
  add(kFixed, K::Edit, "fixed", 1, 1)->readOnly = true;
  add(kGroupA, K::GroupBox, "Levels", 2, 0)->colSpan = 2;
  add(kRadioA1, K::RadioButton, "Level &1", 0, 0, kGroupA, 0);
  add(kRadioA2, K::RadioButton, "Level &2", 0, 1, kGroupA, 0);
  add(kRadioA3, K::RadioButton, "Level &3", 0, 2, kGroupA, 0);
  add(kRadioB1, K::RadioButton, "High", 1, 0, kGroupA, 1);
  add(kRadioB2, K::RadioButton, "Low", 1, 1, kGroupA, 1);
  add(kRadioRoot, K::RadioButton, "Other", 3, 0);
  add(kCheck, K::CheckBox, "&Enable", 3, 1);
  add(kDrop, K::DropDownList, "", 4, 1);
  add(kList, K::ListBox, "", 5, 1);
  add(kCombo, K::ComboBox, "", 6, 1);
  add(kStatus, K::Static, "", 7, 0)->colSpan = 2;
  add(kMore, K::Button, "&More...", 8, 0);
  add(ui::IDOK, K::DefButton, "OK", 9, 0);
  add(ui::IDCANCEL, K::Button, "Cancel", 9, 1);
  return t;
}

}  // namespace kvr::test
