/*
 * Runs the spoken-units chooser on the SpokenUnits it points at. SetupWindow fills the three lists
 * and selects the current codes. Every selection change, and the final close, go through
 * StoreSelections, which writes the selected lists back. ChooseUnits works on a copy and hands it
 * back only on OK.
 */
#include "points/unit_dialog.h"

#include "resources/points_templates.h"

namespace kvr {

using namespace resources;

UnitDialog::UnitDialog(ui::Owner* parent, SpokenUnits* units)
    : ui::Dialog(parent, UnitTemplate()), units_(units) {
  for (int id : {IDC_UNIT_PREFIX, IDC_UNIT_UNITS, IDC_UNIT_SUFFIX})
    OnSelChange(id, [this] { SetUnitString(); });
}

void UnitDialog::SetupWindow() {
  for (const char* item : kPrefixItems) AddString(IDC_UNIT_PREFIX, item);
  for (const char* item : kUnitItems) AddString(IDC_UNIT_UNITS, item);
  for (const char* item : kSuffixItems) AddString(IDC_UNIT_SUFFIX, item);
  // A code outside a table selects nothing and is kept until the operator chooses.
  SetSelIndex(IDC_UNIT_PREFIX, units_->multiplier < kPrefixCount ? units_->multiplier : -1);
  // The units list is alphabetical, so the code is mapped to its list position; a code outside the
  // table gives -1 and selects nothing.
  SetSelIndex(IDC_UNIT_UNITS, SetUnitIndex(units_->type));
  SetSelIndex(IDC_UNIT_SUFFIX, units_->rate < kSuffixCount ? units_->rate : -1);
  SetText(IDC_UNIT_PREVIEW, UnitPreview(*units_));
}

void UnitDialog::StoreSelections() {
  const int prefix = GetSelIndex(IDC_UNIT_PREFIX);
  const int unit = GetSelIndex(IDC_UNIT_UNITS);
  const int suffix = GetSelIndex(IDC_UNIT_SUFFIX);
  // Only a list with a selection (index 0 or more) is written back, so an unselected list keeps
  // its code.
  if (prefix >= 0) units_->multiplier = static_cast<uint8_t>(prefix);
  if (unit >= 0) units_->type = GetUnitIndex(unit);
  if (suffix >= 0) units_->rate = static_cast<uint8_t>(suffix);
}

void UnitDialog::SetUnitString() {
  StoreSelections();
  SetText(IDC_UNIT_PREVIEW, UnitPreview(*units_));
}

bool UnitDialog::CanClose() {
  StoreSelections();
  return true;
}

bool ChooseUnits(ui::Owner* parent, SpokenUnits& units) {
  SpokenUnits scratch = units;
  if (UnitDialog(parent, &scratch).Execute() != ui::IDOK) return false;
  units = scratch;
  return true;
}

}  // namespace kvr
