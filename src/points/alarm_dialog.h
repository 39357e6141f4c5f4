// The point editors: one modal dialog per point type over the caller's working copy of one
// `Alarm` record. The caption names the point ("POINT 5 - ANALOG"); OK runs the checks of
// CheckPoint in order and stores the record only when all pass, so Cancel leaves it untouched.
// Choosing another point type (after a confirmation) resets the record to that type's defaults
// and closes with kTypeChanged: EditPoint then opens the editor of the new type.
#pragma once

#include <cstddef>

#include "database/records.h"
#include "editors/editor_dialog.h"
#include "points/analog.h"
#include "points/point_form.h"

namespace kvr {

class AlarmDialog : public EditorDialog {
 public:
  // The result of a confirmed type change (distinct from Cancel's IDCANCEL).
  static constexpr int kTypeChanged = 100;

  void SetupWindow() override;
  bool CanClose() override;

  // Selection change of the point-type list.
  void ChangePoint();

  std::size_t Index() const { return index_; }
  PointKind Kind() const { return kind_; }

 protected:
  AlarmDialog(ui::Owner* parent, std::size_t index, Alarm* working, const ui::DialogTemplate& tpl,
              PointKind kind);

  // The units line of the analog and totalizer editors.
  void RefreshText();
  // The "Units" button: the chooser on the editor's units, kept only on OK.
  void Units();

  // What the controls hold (and, for the analog editor, the calibration being edited).
  virtual PointForm ReadForm() const;
  // This editor has the field (kPointFields).
  bool Has(PointField field) const { return HasField(field, kind_, index_); }

  Alarm* working_;
  std::size_t index_;
  PointKind kind_;
  int plcType_ = 0;
  bool typeChanged_ = false;
  SpokenUnits units_;  // the units being edited; stored with the point on OK
};

class DigitalDialog : public AlarmDialog {
 public:
  DigitalDialog(ui::Owner* parent, std::size_t index, Alarm* working);
};

// The calibration is edited in a buffer of its own (the "Calibrate" button) and stored into the
// record with the rest of the point on OK, only when it was changed (then `AnalogChanged` is set).
class AnalogDialog : public AlarmDialog {
 public:
  AnalogDialog(ui::Owner* parent, std::size_t index, Alarm* working);
  using AlarmDialog::Units;

  void SetupWindow() override;
  // The "Calibrate" button: the calibration dialog on the working buffer.
  void Calibrate();

  const AnalogBuffer& Working() const { return analog_; }

 protected:
  PointForm ReadForm() const override;

 private:
  void ShowSetpoints();

  AnalogBuffer analog_;    // the calibration being edited
  AnalogBuffer snapshot_;  // the calibration the editor opened with
};

class TotalDialog : public AlarmDialog {
 public:
  TotalDialog(ui::Owner* parent, std::size_t index, Alarm* working);
  using AlarmDialog::Units;
};

class CommWatchDialog : public AlarmDialog {
 public:
  CommWatchDialog(ui::Owner* parent, std::size_t index, Alarm* working);
};

class InternalDialog : public AlarmDialog {
 public:
  InternalDialog(ui::Owner* parent, std::size_t index, Alarm* working);
};

// Runs the editor that fits point `index` of type `working->Type()` until the type no longer
// changes; returns the last editor's result (IDOK or IDCANCEL). After IDCANCEL `*working` is as it
// was before the first editor opened, whatever type changes were confirmed on the way.
int EditPoint(ui::Owner* parent, std::size_t index, Alarm* working);

}  // namespace kvr
