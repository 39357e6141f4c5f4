/*
 * Builds the spoken-units chooser, the five point editors and the menu of the points list. All
 * five editors come from one builder, PointTemplate. It lays down the shared rows first and then
 * adds or leaves out controls according to the point layout. Each public accessor calls the
 * builder once into a function-local static and hands out a reference to that single copy. Rows
 * are reused across layouts: the Totalizer's decimal-place list sits on row 4, where other layouts
 * put the Alarm State box, and the CommWatch setpoint sits on row 5, the row of the remote-control
 * check box it does not have.
 */
#include "resources/points_templates.h"

#include "platform/ui/template_builder.h"

namespace kvr::resources {

using namespace ui::build;

const ui::DialogTemplate& UnitTemplate() {
  // Built once on the first call. The three word lists sit side by side under their labels, and
  // the preview spans all three columns below them.
  static const ui::DialogTemplate tpl = [] {
    ui::DialogTemplate t;
    t.name = kUnitTemplateName;
    t.caption = "SPOKEN UNITS";
    t.controls = {
        Label("Prefix", 0, 0),
        Label("Units", 0, 1),
        Label("Suffix", 0, 2),
        List(IDC_UNIT_PREFIX, 1, 0, 10),
        List(IDC_UNIT_UNITS, 1, 1, 14),
        List(IDC_UNIT_SUFFIX, 1, 2, 12),
        // Wide enough for the longest preview, "UNITS: THOUSAND CUBIC METERS PER MINUTE".
        Wide(Span(Control(IDC_UNIT_PREVIEW, ControlKind::Static, "", 2, 0), 3), 44),
        OkButton(3, 1),
        CancelButton(3, 2),
    };
    return t;
  }();
  return tpl;
}

namespace {

// Picks the shape of PointTemplate's output. Each point editor template uses exactly one value.
enum class PointLayout { Digital, Analog, Totalizer, CommWatch, Internal };

// The controls every point editor shares, then those of its type. Four columns: a label and its
// field, twice.
ui::DialogTemplate PointTemplate(PointLayout kind, const char* name, const char* caption) {
  ui::DialogTemplate t;
  t.name = name;
  t.caption = caption;
  auto& c = t.controls;
  // Totalizer is tested in several places, so it is computed once. It changes the first label and
  // drops the DTMF tag and the Alarm State box.
  const bool total = kind == PointLayout::Totalizer;
  c.push_back(Label(total ? "Name" : "Alarm Name", 0, 0));
  c.push_back(Span(Edit(IDC_PT_NAME, 0, 1, 24, 16), 3));
  // Unlike the Label captions, the PLC Address and PLC Register captions are built with ids, so
  // code can find these two statics by id.
  c.push_back(Control(IDC_PT_NODE_LABEL, ControlKind::Static, "PLC Address", 1, 0));
  c.push_back(Edit(IDC_PT_NODE, 1, 1, 10, 14));
  c.push_back(Label("Using Group", 1, 2));
  c.push_back(List(IDC_PT_GROUP, 1, 3, 4));
  c.push_back(Control(IDC_PT_ADDRESS_LABEL, ControlKind::Static, "PLC Register", 2, 0));
  c.push_back(Edit(IDC_PT_ADDRESS, 2, 1, 16, 14));
  // Internal points get no Point Type list. Their row 2 holds only the register label and field.
  if (kind != PointLayout::Internal) {
    c.push_back(Label("Point Type", 2, 2));
    c.push_back(List(IDC_PT_TYPE, 2, 3, 12));
  }
  c.push_back(Control(IDC_PT_ENABLED, ControlKind::CheckBox, "Enabled", 3, 0));
  // The DTMF tag and the Momentary/Latched choice apply to every layout except Totalizer. The
  // radio positions are relative to the box on row 4.
  if (!total) {
    c.push_back(Label("DTMF Tag", 3, 2));
    c.push_back(Edit(IDC_PT_DTMF_TAG, 3, 3, 9, 7));
    c.push_back(Span(Box(IDC_PT_STATE_BOX, "Alarm State", 4, 0), 2));
    c.push_back(Radio(IDC_PT_MOMENTARY, "Momentary", 0, 0, IDC_PT_STATE_BOX));
    c.push_back(Radio(IDC_PT_LATCHED, "Latched", 0, 1, IDC_PT_STATE_BOX));
  }
  if (kind == PointLayout::Digital) {
    c.push_back(Span(Box(IDC_PT_WHEN_BOX, "Alarm When", 4, 2), 2));
    c.push_back(Radio(IDC_PT_ZERO, "Zero", 0, 0, IDC_PT_WHEN_BOX));
    c.push_back(Radio(IDC_PT_ONE, "One", 0, 1, IDC_PT_WHEN_BOX));
  }
  // Only these three layouts get the remote-control check box on row 5. CommWatch and Internal
  // leave that row free.
  if (kind == PointLayout::Digital || kind == PointLayout::Analog || total) {
    c.push_back(
        Span(Control(IDC_PT_REMOTE, ControlKind::CheckBox, "Enable Remote Control", 5, 0), 2));
  }
  switch (kind) {
    case PointLayout::Analog:
      c.push_back(Wide(Span(Control(IDC_PT_SETPOINT_LINE, ControlKind::Static, "", 6, 0), 4), 56));
      c.push_back(Span(Control(IDC_PT_UNITS_LINE, ControlKind::Static, "", 7, 0), 2));
      c.push_back(Control(IDC_PT_CALIBRATE, ControlKind::Button, "Calibrate", 7, 2));
      c.push_back(Control(IDC_PT_ANALOG_UNITS, ControlKind::Button, "Units", 7, 3));
      break;
    // Trace: a Totalizer has nothing on row 4 from above, so Decimal Place takes it. Row 5 holds
    // the remote check box, and the units line plus its Units button fill row 6.
    case PointLayout::Totalizer:
      c.push_back(Label("Decimal Place", 4, 0));
      c.push_back(List(IDC_PT_DECIMALS, 4, 1, 10));
      c.push_back(Wide(Span(Control(IDC_PT_UNITS_LINE, ControlKind::Static, "", 6, 0), 3), 44));
      c.push_back(Control(IDC_PT_TOTAL_UNITS, ControlKind::Button, "Units", 6, 3));
      break;
    // CommWatch has no remote check box, so its setpoint label, field and "10,000 max" note use
    // row 5.
    case PointLayout::CommWatch:
      c.push_back(Label("Setpoint", 5, 0));
      c.push_back(Edit(IDC_PT_SETPOINT, 5, 1, 8, 5));
      c.push_back(Label("10,000 max", 5, 2));
      break;
    default:
      break;
  }
  // Every layout ends with OK and Cancel in the two right-hand columns of row 8, whatever rows
  // above it leaves empty.
  c.push_back(OkButton(8, 2));
  c.push_back(CancelButton(8, 3));
  return t;
}

}  // namespace

const ui::DialogTemplate& DigitalTemplate() {
  static const ui::DialogTemplate tpl =
      PointTemplate(PointLayout::Digital, kDigitalTemplateName, "DIGITAL POINT");
  return tpl;
}
const ui::DialogTemplate& AnalogTemplate() {
  static const ui::DialogTemplate tpl =
      PointTemplate(PointLayout::Analog, kAnalogTemplateName, "ANALOG POINT");
  return tpl;
}
const ui::DialogTemplate& TotalTemplate() {
  static const ui::DialogTemplate tpl =
      PointTemplate(PointLayout::Totalizer, kTotalTemplateName, "TOTALIZER POINT");
  return tpl;
}
const ui::DialogTemplate& CommWatchTemplate() {
  static const ui::DialogTemplate tpl =
      PointTemplate(PointLayout::CommWatch, kCommWatchTemplateName, "COMMWATCH POINT");
  return tpl;
}
const ui::DialogTemplate& InternalTemplate() {
  static const ui::DialogTemplate tpl =
      PointTemplate(PointLayout::Internal, kInternalTemplateName, "INTERNAL POINT");
  return tpl;
}

// Three plain top-level commands with no popups. The third field false marks each one as a normal
// item rather than a separator, as in the MenuItem helpers of the main window.
const ui::MenuSpec& PointsListMenu() {
  static const ui::MenuSpec menu{"1004",
                                 {{"E&xit and Save", CM_WINEXIT, false, {}},
                                  {"&Cancel", CM_WINCANCEL, false, {}},
                                  {"&Edit Line", CM_EDITLINE, false, {}}}};
  return menu;
}

}  // namespace kvr::resources
