// Dialog templates of the point editors and their choosers.
#pragma once

#include "platform/ui/dialog_template.h"
#include "platform/ui/menu.h"

namespace kvr::resources {

// "SPOKEN UNITS": the three word lists and the preview of what the unit will say.
enum UnitIds {
  IDC_UNIT_PREFIX = 601,
  IDC_UNIT_UNITS = 602,
  IDC_UNIT_SUFFIX = 603,
  IDC_UNIT_PREVIEW = 351,
};
inline constexpr const char* kUnitTemplateName = "SPOKEN UNITS";
const ui::DialogTemplate& UnitTemplate();

// The point editors: one template per point type (resource names "10" .. "14").
enum PointIds {
  IDC_PT_NAME = 400,
  IDC_PT_NODE = 401,
  IDC_PT_ADDRESS = 402,
  IDC_PT_DTMF_TAG = 403,
  IDC_PT_SETPOINT = 404,
  IDC_PT_NODE_LABEL = 351,
  IDC_PT_ADDRESS_LABEL = 352,
  IDC_PT_SETPOINT_LINE = 353,
  IDC_PT_UNITS_LINE = 354,
  IDC_PT_GROUP = 601,
  IDC_PT_TYPE = 602,
  IDC_PT_DECIMALS = 603,
  IDC_PT_ENABLED = 310,
  IDC_PT_REMOTE = 311,
  IDC_PT_MOMENTARY = 201,
  IDC_PT_LATCHED = 202,
  IDC_PT_ZERO = 203,
  IDC_PT_ONE = 204,
  IDC_PT_CALIBRATE = 503,
  IDC_PT_ANALOG_UNITS = 504,
  IDC_PT_TOTAL_UNITS = 501,
  IDC_PT_STATE_BOX = 701,
  IDC_PT_WHEN_BOX = 702,
};
inline constexpr const char* kDigitalTemplateName = "10";
inline constexpr const char* kAnalogTemplateName = "11";
inline constexpr const char* kTotalTemplateName = "12";
inline constexpr const char* kCommWatchTemplateName = "13";
inline constexpr const char* kInternalTemplateName = "14";
const ui::DialogTemplate& DigitalTemplate();
const ui::DialogTemplate& AnalogTemplate();
const ui::DialogTemplate& TotalTemplate();
const ui::DialogTemplate& CommWatchTemplate();
const ui::DialogTemplate& InternalTemplate();

// The points list window: caption and menu 1004.
enum PointsListCommand : int {
  CM_EDITLINE = 5023,
  CM_WINEXIT = 5024,
  CM_WINCANCEL = 5025,
};
inline constexpr const char* kPointsListCaption = "POINT SUMMARY";
const ui::MenuSpec& PointsListMenu();

}  // namespace kvr::resources
