/*
 * Builds the dialog templates of the programming link: the programming dialog with its Voices,
 * Configuration and Serial Port group boxes, and two progress windows that come from one shared
 * helper. Each public function keeps its template in a function-local static, which is built on
 * the first call and returned by reference after that, so every caller shares one instance that
 * lasts until the program ends. A control inside a group box passes that box's id as its last
 * Control argument, and its row and column restart at 0 inside the box.
 */
#include "resources/link_templates.h"

#include "platform/ui/template_builder.h"
#include "platform/ui/types.h"

namespace kvr::resources {

using ui::ControlKind;
using namespace ui::build;

const ui::DialogTemplate& PgmTemplate() {
  // The lambda runs once, when the static is first initialised, and the language makes that
  // initialisation thread-safe. Later calls skip it and return the finished template.
  static const ui::DialogTemplate tpl = [] {
    ui::DialogTemplate t;
    t.name = "PROGRAMMING";
    t.caption = "PROGRAMMING";
    // The buttons are laid out as two columns in each box. "Voices" holds four and "Configuration"
    // holds two, in the top row. "Serial Port" spans both columns on the row below. The status
    // line and the OK/Cancel pair sit under it on rows 2 and 3.
    t.controls = {
        Control(IDC_PGM_VOICES, ControlKind::GroupBox, "Voices", 0, 0),
        Control(IDC_PGM_RECORD, ControlKind::Button, "Record &Voices", 0, 0, IDC_PGM_VOICES),
        Control(IDC_PGM_CLEAR, ControlKind::Button, "Clear Voices", 0, 1, IDC_PGM_VOICES),
        Control(IDC_PGM_READ_VOICES, ControlKind::Button, "Read Vo&ices", 1, 0, IDC_PGM_VOICES),
        Control(IDC_PGM_WRITE_VOICES, ControlKind::Button, "Write V&oices", 1, 1, IDC_PGM_VOICES),
        Control(IDC_PGM_CONFIGURATION, ControlKind::GroupBox, "Configuration", 0, 1),
        Control(IDC_PGM_READ, ControlKind::Button, "&Read from KVR", 0, 0, IDC_PGM_CONFIGURATION),
        Control(IDC_PGM_WRITE, ControlKind::Button, "&Write to KVR", 1, 0, IDC_PGM_CONFIGURATION),
        Span(Control(IDC_PGM_PORT_GROUP, ControlKind::GroupBox, "Serial Port", 1, 0), 2),
        Wide(Control(IDC_PGM_PORT_LIST, ControlKind::DropDownList, "", 0, 0, IDC_PGM_PORT_GROUP),
             10),
        Wide(Control(IDC_PGM_PORT_DEVICE, ControlKind::Static, "", 0, 1, IDC_PGM_PORT_GROUP), 40),
        Wide(Span(Control(IDC_PGM_STATUS, ControlKind::Static, "", 2, 0), 2), 50),
        Control(ui::IDOK, ControlKind::DefButton, "OK", 3, 0),
        Control(ui::IDCANCEL, ControlKind::Button, "Cancel", 3, 1),
    };
    return t;
  }();
  return tpl;
}

namespace {

// The Activity and Status lines keep one width that holds their longest text ("The KVR did not
// acknowledge transfer - sending second time.", 59 characters, with room for wide letters), so
// the window keeps its size whatever they say.
constexpr int kProgressLineChars = 66;

// Both progress windows share the Activity and Status rows. They differ only in name and in
// whether a gauge is added. The window is built without a close box, and a fresh template is
// returned by value on each call.
ui::DialogTemplate ProgressTemplate(const char* name, bool gauge) {
  ui::DialogTemplate t;
  t.name = name;
  t.closeBox = false;
  t.controls = {
      Control(ui::IDC_STATIC, ControlKind::Static, "Activity:", 0, 0),
      Wide(Control(IDC_COM_ACTIVITY, ControlKind::Static, "", 0, 1), kProgressLineChars),
      Control(ui::IDC_STATIC, ControlKind::Static, "Status:", 1, 0),
      Wide(Control(IDC_COM_STATUS, ControlKind::Static, "", 1, 1), kProgressLineChars),
  };
  // The gauge takes row 2 under the two text lines and spans both columns, the label column and
  // the text column.
  if (gauge)
    t.controls.push_back(Span(Control(IDC_COM_GAUGE, ControlKind::ProgressBar, "", 2, 0), 2));
  return t;
}

}  // namespace

const ui::DialogTemplate& ComTemplate() {
  // With a gauge, for the database transfer, whose progress can be shown as a bar.
  static const ui::DialogTemplate tpl = ProgressTemplate("DATA TRANSFER PROGRESS", true);
  return tpl;
}

const ui::DialogTemplate& VoiceComTemplate() {
  // Without a gauge: this window shows only the Activity and Status lines.
  static const ui::DialogTemplate tpl = ProgressTemplate("VOICE OPERATIONS", false);
  return tpl;
}

}  // namespace kvr::resources
