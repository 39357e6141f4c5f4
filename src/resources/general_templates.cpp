/*
 * Builds the templates of the general settings editor, the three PLC link dialogs, the PLC type
 * chooser and the shift schedule. Each is built once, on its first call, in a function-local
 * static. The three PLC link templates come from PlcSettingsTemplate, which lays out rows with a
 * running counter and adds or drops controls by PLC kind. The public functions only set the name
 * and caption of its result. A control given a box id is placed on that box's own grid.
 */
#include "resources/general_templates.h"

#include <string>
#include <utility>
#include "platform/ui/template_builder.h"
#include "resources/weekdays.h"

namespace kvr::resources {

using ui::ControlKind;
using ui::ControlSpec;
using ui::IDC_STATIC;
using namespace ui::build;

const ui::DialogTemplate& GeneralTemplate() {
  static const ui::DialogTemplate tpl = [] {
    ui::DialogTemplate t;
    t.name = kGeneralTemplateName;
    t.caption = "GENERAL";
    auto& c = t.controls;
    // Text fields: labels in column 0, edits in column 1, units in column 2, buttons in column 3.
    c.push_back(Label("Site Name", 0, 0));
    c.push_back(Edit(IDC_GEN_SITE_NAME, 0, 1, 24, 16));
    // The site name field is widened to cover the unit column as well.
    c.back().colSpan = 2;
    c.push_back(Label("Temporary Ack Time", 1, 0));
    c.push_back(Edit(IDC_GEN_TEMP_ACK, 1, 1, 8, 7));
    c.push_back(Label("Min.", 1, 2));
    c.push_back(Label("Access Code", 2, 0));
    c.push_back(Edit(IDC_GEN_ACCESS_CODE, 2, 1, 8, 7));
    c.push_back(Label("Remote Control Code", 3, 0));
    c.push_back(Edit(IDC_GEN_REMOTE_CODE, 3, 1, 8));
    c.push_back(Label("TAP Password", 4, 0));
    // Spans the unit column too, so the column of short fields stays narrow and "Min." sits
    // right beside its field.
    c.push_back(Span(Edit(IDC_GEN_TAP_PASSWORD, 4, 1, 13), 2));
    // The Shifts and PLC Comms buttons sit in column 3, on the first two field rows.
    c.push_back(Control(IDC_GEN_SHIFTS, ControlKind::Button, "Shifts", 0, 3));
    c.push_back(Control(IDC_GEN_PLC_COMMS, ControlKind::Button, "PLC Comms", 1, 3));

    // Each box takes a row of its own (5..8) and spans all four columns; the controls inside it
    // are placed on the box's grid.
    c.push_back(Box(IDC_GEN_SECURITY_BOX, "Security", 5, 0, 4));
    c.push_back(Radio(IDC_GEN_LEVEL1, "Level 1", 0, 0, IDC_GEN_SECURITY_BOX));
    c.push_back(Radio(IDC_GEN_LEVEL2, "Level 2", 0, 1, IDC_GEN_SECURITY_BOX));
    c.push_back(Radio(IDC_GEN_LEVEL3, "Level 3", 0, 2, IDC_GEN_SECURITY_BOX));

    c.push_back(Box(IDC_GEN_RADIO_BOX, "Radio Settings", 6, 0, 4));
    c.push_back(Radio(IDC_GEN_BUSY_HIGH, "Busy High", 0, 0, IDC_GEN_RADIO_BOX));
    c.push_back(Radio(IDC_GEN_BUSY_LOW, "Busy Low", 0, 1, IDC_GEN_RADIO_BOX));
    c.push_back(Label("Radio Warmup Time", 1, 0, IDC_GEN_RADIO_BOX));
    c.push_back(Edit(IDC_GEN_RADIO_WARMUP, 1, 1, 8, 0, IDC_GEN_RADIO_BOX));
    c.push_back(Label("mSec.", 1, 2, IDC_GEN_RADIO_BOX));

    c.push_back(Box(IDC_GEN_PHONE_BOX, "Telephone Settings", 7, 0, 4));
    c.push_back(Label("Rings Before Answer", 0, 0, IDC_GEN_PHONE_BOX));
    c.push_back(List(IDC_GEN_RINGS, 0, 1, 8, IDC_GEN_PHONE_BOX));
    c.push_back(Control(IDC_GEN_DIAL_TONE, ControlKind::CheckBox, "Dial Tone Detect", 1, 0,
                        IDC_GEN_PHONE_BOX));
    c.push_back(Control(IDC_GEN_TONE_DIALLING, ControlKind::CheckBox, "Tone Dialling", 1, 1,
                        IDC_GEN_PHONE_BOX));

    c.push_back(Box(IDC_GEN_PRINTER_BOX, "Printer", 8, 0, 4));
    c.push_back(Control(IDC_GEN_PRINTER_ENABLE, ControlKind::CheckBox, "Enable", 0, 0,
                        IDC_GEN_PRINTER_BOX));
    c.push_back(Label("Baud Rate", 0, 1, IDC_GEN_PRINTER_BOX));
    c.push_back(List(IDC_GEN_PRINTER_BAUD, 0, 2, 8, IDC_GEN_PRINTER_BOX));

    // OK and Cancel go on row 9, below the printer box, in columns 2 and 3.
    c.push_back(OkButton(9, 2));
    c.push_back(CancelButton(9, 3));
    return t;
  }();
  return tpl;
}

namespace {

// Only ModiconSlave skips polling, and only ABMaster adds the error check box.
enum class PlcKind { ModiconMaster, ModiconSlave, ABMaster };

ui::DialogTemplate PlcSettingsTemplate(PlcKind kind) {
  ui::DialogTemplate t;
  auto& c = t.controls;
  const bool polls = kind != PlcKind::ModiconSlave;
  // Every control that ends a row uses row++, which places it and then moves on. The Modicon
  // master ends up with Bits 0, Baud 1, Retries 2, Interval 3, Timeout 4, Stop 5, Parity 6 and the
  // buttons on 7. The slave has the slave address on 2, Stop 3, Parity 4 and the buttons on 5. The
  // AB master adds Error Check on 7 and moves the buttons to 8.
  int row = 0;
  c.push_back(Label("Bits per Char", row, 0));
  c.push_back(List(IDC_PLC_BITS, row++, 1, 8));
  c.push_back(Label("PLC Baud Rate", row, 0));
  c.push_back(List(IDC_PLC_BAUD, row++, 1, 8));
  if (polls) {
    c.push_back(Label("Poll Retries", row, 0));
    c.push_back(List(IDC_PLC_RETRIES, row++, 1, 8));
    // The interval label and its unit replace the id Label gives them, so these two statics can be
    // addressed by id; the timeout's "msec." keeps Label's id.
    ControlSpec label = Label("Poll Interval", row, 0);
    label.id = IDC_PLC_INTERVAL_LABEL;
    c.push_back(label);
    c.push_back(Edit(IDC_PLC_POLL_INTERVAL, row, 1, 8));
    ControlSpec unit = Label("msec.", row++, 2);
    unit.id = IDC_PLC_INTERVAL_UNIT;
    c.push_back(unit);
    c.push_back(Label("Poll Timeout", row, 0));
    c.push_back(Edit(IDC_PLC_POLL_TIMEOUT, row, 1, 8));
    c.push_back(Label("msec.", row++, 2));
  } else {
    c.push_back(Label("Slave Address", row, 0));
    c.push_back(Edit(IDC_PLC_SLAVE_ADDRESS, row++, 1, 8));
  }
  // Each radio box spans the three columns of the rows above; its radios sit on the box's own row
  // 0.
  c.push_back(Box(IDC_PLC_STOP_BOX, "Stop Bits", row++, 0, 3));
  c.push_back(Radio(IDC_PLC_STOP1, "1", 0, 0, IDC_PLC_STOP_BOX));
  c.push_back(Radio(IDC_PLC_STOP2, "2", 0, 1, IDC_PLC_STOP_BOX));
  c.push_back(Box(IDC_PLC_PARITY_BOX, "Parity", row++, 0, 3));
  c.push_back(Radio(IDC_PLC_PARITY_NONE, "None", 0, 0, IDC_PLC_PARITY_BOX));
  c.push_back(Radio(IDC_PLC_PARITY_ODD, "Odd", 0, 1, IDC_PLC_PARITY_BOX));
  c.push_back(Radio(IDC_PLC_PARITY_EVEN, "Even", 0, 2, IDC_PLC_PARITY_BOX));
  if (kind == PlcKind::ABMaster) {
    c.push_back(Box(IDC_PLC_ERROR_CHECK_BOX, "Error Check", row++, 0, 3));
    c.push_back(Radio(IDC_PLC_CRC, "CRC", 0, 0, IDC_PLC_ERROR_CHECK_BOX));
    c.push_back(Radio(IDC_PLC_BCC, "BCC", 0, 1, IDC_PLC_ERROR_CHECK_BOX));
  }
  // The last row holds the type change button, OK and Cancel, and row is not advanced because
  // nothing follows.
  c.push_back(Control(IDC_PLC_CHANGE_TYPE, ControlKind::Button, "Change PLC Type", row, 0));
  c.push_back(OkButton(row, 1));
  c.push_back(CancelButton(row, 2));
  return t;
}

}  // namespace

const ui::DialogTemplate& ModiconMasterTemplate() {
  static const ui::DialogTemplate tpl = [] {
    ui::DialogTemplate t = PlcSettingsTemplate(PlcKind::ModiconMaster);
    t.name = kModiconMasterTemplateName;
    t.caption = "MODICON MASTER";
    return t;
  }();
  return tpl;
}

const ui::DialogTemplate& ModiconSlaveTemplate() {
  static const ui::DialogTemplate tpl = [] {
    ui::DialogTemplate t = PlcSettingsTemplate(PlcKind::ModiconSlave);
    t.name = kModiconSlaveTemplateName;
    t.caption = "MODICON SLAVE";
    return t;
  }();
  return tpl;
}

const ui::DialogTemplate& ABMasterTemplate() {
  static const ui::DialogTemplate tpl = [] {
    ui::DialogTemplate t = PlcSettingsTemplate(PlcKind::ABMaster);
    t.name = kABMasterTemplateName;
    // No caption is set here, unlike the two Modicon templates.
    return t;
  }();
  return tpl;
}

const ui::DialogTemplate& ChangePLCTemplate() {
  static const ui::DialogTemplate tpl = [] {
    ui::DialogTemplate t;
    t.name = kChangePlcTemplateName;
    auto& c = t.controls;
    // One box spans both columns and holds the four type radios on box rows 0..3; OK and Cancel go
    // on dialog row 1. No caption is set.
    c.push_back(Box(IDC_CHG_TYPE_BOX, "PLC Type", 0, 0, 2));
    c.push_back(Radio(IDC_CHG_MODICON_MASTER, "Modicon Master", 0, 0, IDC_CHG_TYPE_BOX));
    c.push_back(Radio(IDC_CHG_MODICON_SLAVE, "Modicon Slave", 1, 0, IDC_CHG_TYPE_BOX));
    c.push_back(Radio(IDC_CHG_SLC500, "AB SLC-500 Master", 2, 0, IDC_CHG_TYPE_BOX));
    c.push_back(Radio(IDC_CHG_PLC5, "AB PLC-5 Master", 3, 0, IDC_CHG_TYPE_BOX));
    c.push_back(OkButton(1, 0));
    c.push_back(CancelButton(1, 1));
    return t;
  }();
  return tpl;
}

const ui::DialogTemplate& ShiftTemplate() {
  static const ui::DialogTemplate tpl = [] {
    ui::DialogTemplate t;
    t.name = kShiftTemplateName;
    t.caption = "SHIFT CHANGE CONTROL";
    auto& c = t.controls;
    // One group box a shift, stacked: the start time on the first row, the days on the second.
    for (int s = 0; s < 4; ++s) {
      // ShiftBoxId and the other id helpers derive the ids. For the third shift (s = 2), the box
      // is 707, the hour list 614 and the minute list 615, and the Wednesday (d = 2) box is 327 +
      // 14 + 2 = 343.
      const int box = ShiftBoxId(s);
      c.push_back(Box(box, "Shift " + std::to_string(s + 1), s, 0, 4));
      // The label spans two box columns, so the hour and minute lists go in columns 2 and 3.
      c.push_back(Label("Start Time", 0, 0, box, 2));
      c.push_back(List(ShiftHourId(s), 0, 2, 4, box));
      c.push_back(List(ShiftMinuteId(s), 0, 3, 4, box));
      // One checkbox per weekday on the box's second row, column d, labelled from kWeekdayLabels.
      for (int d = 0; d < kWeekdayCount; ++d)
        c.push_back(Control(ShiftDayId(s, d), ControlKind::CheckBox, kWeekdayLabels[d], 1, d, box));
    }
    // The code goes on row 4, below the shift boxes on rows 0..3.
    c.push_back(Label("Shift Change Code", 4, 0));
    c.push_back(Edit(IDC_SHIFT_CODE, 4, 1, 9));
    c.push_back(OkButton(5, 2));
    c.push_back(CancelButton(5, 3));
    return t;
  }();
  return tpl;
}

}  // namespace kvr::resources
