// One point as its editor shows it, and the editor's rules as plain functions: what each control
// shows for a record (ShowPoint), the defaults a new point type brings (ApplyTypeDefaults), and
// the checks of OK in their order with their messages (CheckPoint). The point editors and the
// CLI's import run exactly these, so a point typed in and a point imported obey the same rules.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "database/field_text.h"
#include "database/records.h"
#include "points/analog.h"
#include "points/spoken_units.h"

namespace kvr {

// Which editor a point is edited in.
enum class PointKind { Digital, Analog, Totalizer, CommWatch, Internal };

// The editor for point `index` (0..109) of `type`: points 1 and 2 are internal; type 10 (unused)
// and any unknown type open in the digital editor.
PointKind KindFor(std::size_t index, uint8_t type);

// The point-type list is `kPointTypeNames` (database/field_text.h): item 3 is type 4.
int TypeItem(uint8_t type);     // -1 for a type with no item (10, damaged values)
uint8_t TypeForItem(int item);  // item 3 -> 4
// The name of an editor's kind, as its caption, the points list and the sheet show it: the list
// item of its type, or "INTERNAL".
const char* KindName(PointKind kind);
// The type point `index` shows in the points list and the sheet: the name of its editor's kind,
// or "UNUSED" for a type with no list item.
const char* TypeText(std::size_t index, uint8_t type);

// The totalizer's decimal places ("XXXXX." .. "X.YYYY"), item = AnalogFlags.
inline constexpr int kDecimalItems = 5;
extern const char* const kDecimalNames[kDecimalItems];

// What the controls of a point editor hold. Fields that an editor does not have are ignored.
struct PointForm {
  std::string name;            // "Alarm Name" (400)
  std::string node;            // "PLC Address" / "Node Number" (401)
  std::string address;         // "PLC Register" / "Logical Address" (402)
  int group = 0;               // "Using Group" (601): item 0..7, -1 none
  bool enabled = false;        // "Enabled" (310)
  bool latched = false;        // "Latched" (202) rather than "Momentary" (201)
  bool alarmOnZero = false;    // "Zero" (203) rather than "One" (204)
  bool remoteControl = false;  // "Enable Remote Control" (311)
  std::string dtmfTag;         // "DTMF Tag" (403)
  std::string setpoint;        // comm watch "Setpoint" (404)
  int decimals = 0;            // totalizer "Decimal Place" (603): item 0..4, -1 none
  SpokenUnits units;           // analog and totalizer "Units"
  // Analog: the calibration being edited and the one the editor opened with; OK stores the
  // calibration fields only when they differ (CommitAnalog). Unset: the calibration is kept.
  const AnalogBuffer* analog = nullptr;
  const AnalogBuffer* analogSnapshot = nullptr;
};

// The controls as the editor of `kind` fills them for `point` (index 0..109) under `plcType`.
PointForm ShowPoint(const Alarm& point, std::size_t index, PointKind kind, int plcType);

// Gives `point` the defaults of point type `type` (0, 1, 2 or 4) under `plcType`; name, DTMF
// tag, node and the rest of the address are kept. Type itself is not changed here.
void ApplyTypeDefaults(Alarm& point, uint8_t type, int plcType);

// The control a refusal is about.
enum class PointControl { Name, Node, Address, Group, RemoteControl, DtmfTag, Setpoint, Decimals };
inline constexpr int kPointControlCount = 8;

// What each point kind holds: one row per field of a point, read by the editors (which controls
// they fill and read back, which are read-only), by CheckPoint (which fields OK stores and
// checks) and by the sheet (which columns a row may fill, which the export leaves empty).
enum class PointField {
  Number,
  Name,
  Enabled,
  Type,
  Group,
  DtmfTag,
  AlarmState,
  AlarmWhen,
  RemoteControl,
  Node,
  Address,
  Setpoint,
  Decimals,
  Units,
  Calibration,
};
// A control of the point editors that shows or edits a field: its template id
// (resources/points_templates.h) and the editors whose template has it.
struct FieldControl {
  int id = 0;          // 0 ends a row's list
  unsigned kinds = 0;  // bit (1 << PointKind) for each editor that has the control
};
inline constexpr int kFieldControlMax = 3;
struct PointFieldRow {
  PointField field;
  const char* columns[8];  // the sheet's columns for the field, nullptr after the last
  unsigned kinds;          // bit (1 << PointKind) for each editor that has the field
  bool plcOnly;            // only on points 3..110 (the PLC points)
  bool readOnlyOnSlave;    // shown but not edited under a Modicon Slave
  bool checked;            // a refusal can be about it: `control` names the control
  PointControl control;
  // The editors' controls for the field: what the user types, picks, ticks or presses to change
  // it, and a line that shows it. A field may show in no control (the point number is the
  // caption) or in no control of one editor (the internal points' type is fixed).
  FieldControl controls[kFieldControlMax];
};
inline constexpr int kPointFieldCount = 15;
extern const PointFieldRow kPointFields[kPointFieldCount];

// The row of `field`.
const PointFieldRow& FieldRow(PointField field);
// The editor of `kind` for point `index` has the field.
bool HasField(PointField field, PointKind kind, std::size_t index);
// The field is shown read-only under `plcType`.
bool FieldReadOnly(PointField field, int plcType);
// The ids of the controls the editor of `kind` has for `field`, in table order.
std::vector<int> FieldControls(PointField field, PointKind kind);

struct PointCheck {
  const char* message = nullptr;  // nullptr: every check passed
  PointControl control = PointControl::Name;
  bool analogChanged = false;  // success: the calibration fields were stored
  explicit operator bool() const { return message == nullptr; }
};

// The checks of OK in their order; the first failing one wins. On success `point` holds the
// stored fields; on failure it is left exactly as it was.
PointCheck CheckPoint(const PointForm& form, std::size_t index, PointKind kind, int plcType,
                      Alarm& point);

// The control a refusal about `control` puts the focus on: the first control of the field it is
// about.
int FocusControl(PointControl control);

// Field limits of the editor.
inline constexpr std::size_t kNameChars = 16;
inline constexpr std::size_t kDtmfTagChars = 7;
inline constexpr std::size_t kSetpointChars = 5;

}  // namespace kvr
