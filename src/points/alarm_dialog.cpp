/*
 * Implements the point editors over one working Alarm record. AlarmDialog's SetupWindow fills the
 * shared controls from ShowPoint's form, ReadForm reads them back over a fresh ShowPoint form, and
 * CanClose passes that form and the record to CheckPoint when OK is pressed. The subclasses choose
 * template and kind; AnalogDialog adds a calibration buffer and the snapshot it opened with, both
 * handed to the checks. ChangePoint, once confirmed, resets the record to the new type and closes
 * with kTypeChanged. EditPoint then reopens the matching editor until another result comes back,
 * restoring the record unless it gets IDOK.
 */
#include "points/alarm_dialog.h"

#include <string>

#include "database/database.h"
#include "database/field_text.h"
#include "platform/ui/services.h"
#include "points/calib_check.h"
#include "points/calib_dialog.h"
#include "points/unit_dialog.h"
#include "resources/points_templates.h"

namespace kvr {

using namespace resources;

namespace {

constexpr const char* kEraseQuestion = "Data for this point will be erased - Continue?";
constexpr const char* kGroupItems[] = {"1", "2", "3", "4", "5", "6", "7", "8"};

}  // namespace

AlarmDialog::AlarmDialog(ui::Owner* parent, std::size_t index, Alarm* working,
                         const ui::DialogTemplate& tpl, PointKind kind)
    : EditorDialog(parent, tpl), working_(working), index_(index), kind_(kind) {
  // Points are numbered from one in the caption: index 4 gives "POINT 5 - " and the kind name.
  SetCaption("POINT " + std::to_string(index + 1) + " - " + KindName(kind));
  OnSelChange(IDC_PT_TYPE, [this] { ChangePoint(); });
}

void AlarmDialog::SetupWindow() {
  typeChanged_ = false;
  // The PLC type is read once here and reused by ReadForm and CanClose, so the checks use the same
  // field layout that was shown.
  plcType_ = gen.PlcType();
  const Alarm& p = *working_;
  const PointForm f = ShowPoint(p, index_, kind_, plcType_);
  // The chooser edits this copy; it reaches the record only through ReadForm on OK.
  units_ = f.units;

  // Other PLC types keep the template's label text.
  if (IsModiconPlcType(plcType_)) {
    SetText(IDC_PT_NODE_LABEL, "PLC Address");
    SetText(IDC_PT_ADDRESS_LABEL, "PLC Register");
  } else if (IsAbPlcType(plcType_)) {
    SetText(IDC_PT_NODE_LABEL, "Node Number");
    SetText(IDC_PT_ADDRESS_LABEL, "Logical Address");
  }
  // Shown but not edited: what a slave fixes (it answers at its own address, and every point has
  // a register of its own) and what this point does not hold (the internal points' PLC address).
  for (const PointFieldRow& row : kPointFields) {
    // A field's controls become read-only when the PLC type fixes the field or this editor does
    // not hold it; every other field stays editable.
    if (!FieldReadOnly(row.field, plcType_) && Has(row.field)) continue;
    for (int id : FieldControls(row.field, kind_)) SetReadOnly(id, true);
  }
  SetText(IDC_PT_NODE, f.node);
  SetText(IDC_PT_ADDRESS, f.address);
  // Only points from the third on get a type list; for the first two, ChangePoint finds no
  // selection and returns.
  if (index_ >= 2) {
    for (const char* item : kPointTypeNames) AddString(IDC_PT_TYPE, item);
    SetSelIndex(IDC_PT_TYPE, TypeItem(p.Type()));
  }
  for (const char* item : kGroupItems) AddString(IDC_PT_GROUP, item);
  SetSelIndex(IDC_PT_GROUP, f.group);
  if (Has(PointField::Decimals)) {
    for (const char* item : kDecimalNames) AddString(IDC_PT_DECIMALS, item);
    SetSelIndex(IDC_PT_DECIMALS, f.decimals);
  }
  Check(IDC_PT_ENABLED, f.enabled);
  SetLimit(IDC_PT_NAME, static_cast<int>(kNameChars));
  SetText(IDC_PT_NAME, f.name);
  if (Has(PointField::DtmfTag)) {
    SetLimit(IDC_PT_DTMF_TAG, static_cast<int>(kDtmfTagChars));
    SetText(IDC_PT_DTMF_TAG, f.dtmfTag);
  }
  // The one-argument Check selects a radio button of the pair.
  if (Has(PointField::AlarmState)) Check(f.latched ? IDC_PT_LATCHED : IDC_PT_MOMENTARY);
  if (Has(PointField::AlarmWhen)) Check(f.alarmOnZero ? IDC_PT_ZERO : IDC_PT_ONE);
  if (Has(PointField::RemoteControl)) Check(IDC_PT_REMOTE, f.remoteControl);
  if (Has(PointField::Setpoint)) SetText(IDC_PT_SETPOINT, f.setpoint);
  RefreshText();
}

void AlarmDialog::RefreshText() {
  if (Has(PointField::Units)) SetText(IDC_PT_UNITS_LINE, UnitsLine(units_));
}

void AlarmDialog::Units() {
  if (ChooseUnits(this, units_)) RefreshText();
}

PointForm AlarmDialog::ReadForm() const {
  // Starting from ShowPoint keeps the stored values of fields this editor lacks; name, enabled,
  // group, latched and alarm-on-zero are always read from the controls.
  PointForm f = ShowPoint(*working_, index_, kind_, plcType_);
  f.name = GetText(IDC_PT_NAME);
  f.enabled = IsChecked(IDC_PT_ENABLED);
  f.group = GetSelIndex(IDC_PT_GROUP);
  f.latched = IsChecked(IDC_PT_LATCHED);
  f.alarmOnZero = IsChecked(IDC_PT_ZERO);
  f.units = units_;
  if (Has(PointField::Node)) f.node = GetText(IDC_PT_NODE);
  if (Has(PointField::Address)) f.address = GetText(IDC_PT_ADDRESS);
  if (Has(PointField::RemoteControl)) f.remoteControl = IsChecked(IDC_PT_REMOTE);
  if (Has(PointField::Decimals)) f.decimals = GetSelIndex(IDC_PT_DECIMALS);
  if (Has(PointField::DtmfTag)) f.dtmfTag = GetText(IDC_PT_DTMF_TAG);
  if (Has(PointField::Setpoint)) f.setpoint = GetText(IDC_PT_SETPOINT);
  return f;
}

void AlarmDialog::ChangePoint() {
  const int item = GetSelIndex(IDC_PT_TYPE);
  if (item < 0) return;
  const uint8_t type = TypeForItem(item);
  // Picking the type already held does nothing.
  if (type == working_->Type()) return;
  // The default button is No, and a refusal puts the list back on the current type.
  if (ui::MessageBox(this, kEraseQuestion, "Query", ui::Buttons::YesNo, ui::Icon::Question,
                     ui::DefaultButton::Second) != ui::IDYES) {
    SetSelIndex(IDC_PT_TYPE, TypeItem(working_->Type()));
    return;
  }
  working_->SetType(type);
  // The record is changed in place; only EditPoint's copy can undo it after a later Cancel.
  ApplyTypeDefaults(*working_, type, gen.PlcType());
  typeChanged_ = true;
  // Closing goes through CanClose, where typeChanged_ lets it through without running the point
  // checks.
  CloseWindow(kTypeChanged);
}

bool AlarmDialog::CanClose() {
  if (typeChanged_) {
    typeChanged_ = false;
    return true;
  }
  if (!ExitRequested()) return true;  // Cancel stores nothing
  const PointCheck check = CheckPoint(ReadForm(), index_, kind_, plcType_, *working_);
  if (!check) {
    // The text of an edit is selected; a list or a check box only takes the focus.
    const int id = FocusControl(check.control);
    const ui::ControlSpec* control = Template().Find(id);
    // A control id missing from the template counts as not an edit, so no text is selected.
    return Refuse(id, check.message, control && control->kind == ui::ControlKind::Edit);
  }
  // AnalogChanged is only ever set here, never cleared.
  if (check.analogChanged) AnalogChanged = true;
  return true;
}

DigitalDialog::DigitalDialog(ui::Owner* parent, std::size_t index, Alarm* working)
    : AlarmDialog(parent, index, working, DigitalTemplate(), PointKind::Digital) {}

AnalogDialog::AnalogDialog(ui::Owner* parent, std::size_t index, Alarm* working)
    : AlarmDialog(parent, index, working, AnalogTemplate(), PointKind::Analog),
      analog_(LoadAnalog(*working)) {
  OnClicked(IDC_PT_ANALOG_UNITS, [this] { Units(); });
  OnClicked(IDC_PT_CALIBRATE, [this] { Calibrate(); });
}

void AnalogDialog::SetupWindow() {
  AlarmDialog::SetupWindow();
  // Taken after the base setup, so it holds the calibration the editor opened with.
  snapshot_ = analog_;
  ShowSetpoints();
}

void AnalogDialog::ShowSetpoints() {
  SetText(IDC_PT_SETPOINT_LINE, SetpointLine(analog_));
}

void AnalogDialog::Calibrate() {
  // A cancelled calibration leaves the buffer and the shown lines as they were.
  if (!RunCalibration(this, analog_)) return;
  TakeCalibration(analog_);
  ShowSetpoints();
  RefreshText();
}

PointForm AnalogDialog::ReadForm() const {
  PointForm f = AlarmDialog::ReadForm();
  // Pointers into this dialog's members; the form is only valid while the dialog exists.
  f.analog = &analog_;
  f.analogSnapshot = &snapshot_;
  return f;
}

TotalDialog::TotalDialog(ui::Owner* parent, std::size_t index, Alarm* working)
    : AlarmDialog(parent, index, working, TotalTemplate(), PointKind::Totalizer) {
  OnClicked(IDC_PT_TOTAL_UNITS, [this] { Units(); });
}

CommWatchDialog::CommWatchDialog(ui::Owner* parent, std::size_t index, Alarm* working)
    : AlarmDialog(parent, index, working, CommWatchTemplate(), PointKind::CommWatch) {}

InternalDialog::InternalDialog(ui::Owner* parent, std::size_t index, Alarm* working)
    : AlarmDialog(parent, index, working, InternalTemplate(), PointKind::Internal) {}

int EditPoint(ui::Owner* parent, std::size_t index, Alarm* working) {
  // A confirmed type change hands the new type's defaults to the next editor; Cancel in any of
  // them leaves the point as it was before the first one opened.
  const Alarm original = *working;
  for (;;) {
    // Stays IDCANCEL if no case matches the kind.
    int result = ui::IDCANCEL;
    switch (KindFor(index, working->Type())) {
      case PointKind::Internal:
        // Each editor is a temporary that runs modally and is gone before the next pass of the
        // loop.
        result = InternalDialog(parent, index, working).Execute();
        break;
      case PointKind::Analog:
        result = AnalogDialog(parent, index, working).Execute();
        break;
      case PointKind::Totalizer:
        result = TotalDialog(parent, index, working).Execute();
        break;
      case PointKind::CommWatch:
        result = CommWatchDialog(parent, index, working).Execute();
        break;
      case PointKind::Digital:
        result = DigitalDialog(parent, index, working).Execute();
        break;
    }
    if (result == AlarmDialog::kTypeChanged) continue;
    // Any result other than IDOK restores the record.
    if (result != ui::IDOK) *working = original;
    return result;
  }
}

}  // namespace kvr
