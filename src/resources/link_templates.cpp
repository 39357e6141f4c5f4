#include "resources/link_templates.h"

#include "platform/ui/types.h"

namespace kvr::resources {

using ui::ControlKind;

namespace {

ui::ControlSpec Ctl(int id, ControlKind kind, const char* text, int row, int col, int parent = 0,
                    int colSpan = 1) {
  ui::ControlSpec c;
  c.id = id;
  c.kind = kind;
  c.text = text;
  c.row = row;
  c.col = col;
  c.parent = parent;
  c.colSpan = colSpan;
  return c;
}

ui::ControlSpec Disabled(ui::ControlSpec c) {
  c.disabled = true;
  return c;
}

ui::ControlSpec Wide(ui::ControlSpec c, int chars) {
  c.widthChars = chars;
  return c;
}

}  // namespace

const ui::DialogTemplate& PgmTemplate() {
  static const ui::DialogTemplate tpl = [] {
    ui::DialogTemplate t;
    t.name = "PROGRAMMING";
    t.caption = "PROGRAMMING";
    t.controls = {
        Ctl(IDC_PGM_VOICES, ControlKind::GroupBox, "Voices", 0, 0),
        // Voice operations come later; the buttons are there, greyed.
        Disabled(Ctl(IDC_PGM_RECORD, ControlKind::Button, "Record &Voices", 0, 0, IDC_PGM_VOICES)),
        Disabled(Ctl(IDC_PGM_CLEAR, ControlKind::Button, "Clear Voices", 0, 1, IDC_PGM_VOICES)),
        Disabled(
            Ctl(IDC_PGM_READ_VOICES, ControlKind::Button, "Read Vo&ices", 1, 0, IDC_PGM_VOICES)),
        Disabled(
            Ctl(IDC_PGM_WRITE_VOICES, ControlKind::Button, "Write V&oices", 1, 1, IDC_PGM_VOICES)),
        Ctl(IDC_PGM_CONFIGURATION, ControlKind::GroupBox, "Configuration", 0, 1),
        Ctl(IDC_PGM_READ, ControlKind::Button, "&Read from KVR", 0, 0, IDC_PGM_CONFIGURATION),
        Ctl(IDC_PGM_WRITE, ControlKind::Button, "&Write to KVR", 1, 0, IDC_PGM_CONFIGURATION),
        Ctl(IDC_PGM_PORT_GROUP, ControlKind::GroupBox, "Serial Port", 1, 0, 0, 2),
        Wide(Ctl(IDC_PGM_PORT_LIST, ControlKind::DropDownList, "", 0, 0, IDC_PGM_PORT_GROUP), 10),
        Wide(Ctl(IDC_PGM_PORT_DEVICE, ControlKind::Static, "", 0, 1, IDC_PGM_PORT_GROUP), 40),
        Wide(Ctl(IDC_PGM_STATUS, ControlKind::Static, "", 2, 0, 0, 2), 50),
        Ctl(ui::IDOK, ControlKind::DefButton, "OK", 3, 0),
        Ctl(ui::IDCANCEL, ControlKind::Button, "Cancel", 3, 1),
    };
    return t;
  }();
  return tpl;
}

namespace {

ui::DialogTemplate ProgressTemplate(const char* name, bool gauge) {
  ui::DialogTemplate t;
  t.name = name;
  t.closeBox = false;
  t.controls = {
      Ctl(ui::IDC_STATIC, ControlKind::Static, "Activity:", 0, 0),
      Wide(Ctl(IDC_COM_ACTIVITY, ControlKind::Static, "", 0, 1), 45),
      Ctl(ui::IDC_STATIC, ControlKind::Static, "Status:", 1, 0),
      Wide(Ctl(IDC_COM_STATUS, ControlKind::Static, "", 1, 1), 45),
  };
  if (gauge) t.controls.push_back(Ctl(IDC_COM_GAUGE, ControlKind::ProgressBar, "", 2, 0, 0, 2));
  return t;
}

}  // namespace

const ui::DialogTemplate& ComTemplate() {
  static const ui::DialogTemplate tpl = ProgressTemplate("DATA TRANSFER PROGRESS", true);
  return tpl;
}

const ui::DialogTemplate& VoiceComTemplate() {
  static const ui::DialogTemplate tpl = ProgressTemplate("VOICE OPERATIONS", false);
  return tpl;
}

}  // namespace kvr::resources
