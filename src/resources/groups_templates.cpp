/*
 * Builds the group editor's template once, on the first call, in a function-local static. The
 * group's name, codes and timers come first, as labelled edits with unit labels, and three switch
 * checkboxes sit in column 3. Below them is one box per shift, each holding a radio button per
 * directory. No caption is set here.
 */
#include "resources/groups_templates.h"

#include <string>
#include <utility>
#include "platform/ui/template_builder.h"

namespace kvr::resources {

using ui::ControlKind;
using ui::ControlSpec;
using namespace ui::build;

const ui::DialogTemplate& GroupTemplate() {
  static const ui::DialogTemplate tpl = [] {
    ui::DialogTemplate t;
    t.name = kGroupTemplateName;
    auto& c = t.controls;
    // Labels in column 0, edits in column 1, units in column 2, the switches in column 3.
    c.push_back(Label("Group Name", 0, 0));
    c.push_back(Edit(IDC_GRP_NAME, 0, 1, 24, 16));
    // The name field is widened to cover the unit column too.
    c.back().colSpan = 2;
    c.push_back(Label("Acknowledge Code", 1, 0));
    c.push_back(Edit(IDC_GRP_ACK_CODE, 1, 1, 9, 7));
    c.push_back(Label("Interrogate Code", 2, 0));
    c.push_back(Edit(IDC_GRP_INTERROGATE_CODE, 2, 1, 9, 7));
    c.push_back(Label("Short Timer", 3, 0));
    c.push_back(Edit(IDC_GRP_SHORT_TIMER, 3, 1, 5, 3));
    c.push_back(Label("Min.", 3, 2));
    c.push_back(Label("Short Cycles", 4, 0));
    c.push_back(Edit(IDC_GRP_SHORT_CYCLES, 4, 1, 3, 1));
    c.push_back(Label("Long Timer", 5, 0));
    c.push_back(Edit(IDC_GRP_LONG_TIMER, 5, 1, 5, 3));
    c.push_back(Label("Min.", 5, 2));
    c.push_back(Control(IDC_GRP_ENABLED, ControlKind::CheckBox, "This Group", 0, 3));
    c.push_back(Control(IDC_GRP_AUTO_ACK, ControlKind::CheckBox, "Auto ACK", 1, 3));
    c.push_back(Control(IDC_GRP_ACK_REQUEST, ControlKind::CheckBox, "ACK Request", 2, 3));

    // The shift boxes sit on rows 6..9, below the text rows 0..5, and each spans all four columns.
    for (int s = 0; s < 4; ++s) {
      const int box = GroupShiftBoxId(s);
      ControlSpec b =
          Control(box, ControlKind::GroupBox, "Shift " + std::to_string(s + 1), 6 + s, 0);
      b.colSpan = 4;
      c.push_back(b);
      for (int d = 0; d < 6; ++d) {
        // Six radios, DIR A..DIR F, go in columns 0..5 of the shift box, with ids from
        // GroupDirId(s, d).
        ControlSpec r = Control(GroupDirId(s, d), ControlKind::RadioButton,
                                std::string("DIR ") + static_cast<char>('A' + d), 0, d, box);
        // Every directory radio in every shift box gets radioGroup 1, unlike the line editor's
        // select buttons, which each get a group of their own.
        r.radioGroup = 1;
        c.push_back(r);
      }
    }

    // OK (the default button) and Cancel use the standard ids and sit on row 10, below the last
    // shift box on row 9.
    c.push_back(Control(ui::IDOK, ControlKind::DefButton, "OK", 10, 2));
    c.push_back(Control(ui::IDCANCEL, ControlKind::Button, "Cancel", 10, 3));
    return t;
  }();
  return tpl;
}

}  // namespace kvr::resources
