/*
 * Edits one directory line on a working copy of the Editline and writes the caller's record only
 * when the dialog closes. A command press goes from CommandButton through the line's rule check to
 * InsertCommand. InsertCommand first reads the typed arguments into the working copy, then changes
 * the slots. RefreshSelect then redraws every slot, and ShowSelection marks `current_`. The global
 * `dd` points at the open editor. `NegateLastButton` is a one-shot flag set by InsertCommand and
 * EvControlKey and consumed by the Delete button's kill-focus handler.
 */
#include "directories/dir_dialog.h"

#include "editors/warning_dialog.h"
#include "platform/ui/services.h"
#include "resources/directory_templates.h"

namespace kvr {

using namespace resources;

DirDialog* dd = nullptr;
int NegateLastButton = 0;

namespace {

constexpr int kSlots = static_cast<int>(kLineCommands);
constexpr int kLastSlot = kSlots - 1;
constexpr int kDeleteCode = static_cast<int>(DirCmd::Delete);

// Each slot's control id is its group's base id plus the slot index, so each group's ids must be
// consecutive; slot 3's select button is IDC_DIR_SELECT + 3.
int Select(int slot) {
  return IDC_DIR_SELECT + slot;
}
int Value(int slot) {
  return IDC_DIR_VALUE + slot;
}
int Marker(int slot) {
  return IDC_DIR_MARKER + slot;
}
int CommandStatic(int slot) {
  return IDC_DIR_COMMAND + slot;
}

// Commands whose argument edit stays disabled: they take no argument.
bool TakesArgument(const std::string& command) {
  // An empty command gets limit 0 without calling ShrinkCommand.
  return ArgumentLimit(command.empty() ? 0 : ShrinkCommand(command.c_str())) > 0;
}

}  // namespace

DirDialog::DirDialog(ui::Owner* parent, int directory, int line, Editline* record)
    : EditorDialog(parent, DirLineTemplate()), working_(*record), record_(record) {
  // The working copy starts unaccepted; only an OK that passes CheckOk sets the flag.
  working_.accepted = false;
  SetCaption(EditorCaption(directory, line));
  // Every id from IDC_DIR_FIRST_BUTTON to IDC_DIR_DELETE is taken as a command button, so that
  // range must hold only those buttons.
  for (int id = IDC_DIR_FIRST_BUTTON; id <= IDC_DIR_DELETE; ++id) {
    const int code = DirButtonCode(id);
    OnClicked(id, [this, code] { CommandButton(code); });
  }
  // OK and Cancel act on the press itself.
  OnClicked(IDC_DIR_OK, [this] { CmWinExit(); });
  OnClicked(IDC_DIR_CANCEL, [this] { CmWinCancel(); });
  for (int i = 0; i < kSlots; ++i) {
    OnClicked(Select(i), [this, i] { UpdateSelect(i); });
    // Focusing a select button only records the slot; EvControlKey uses it to decide whether Tab
    // may advance.
    OnSetFocus(Select(i), [this, i] { focusedSlot_ = i; });
    OnSetFocus(Value(i), [this, i] { UpdateSelect(i); });
    OnClicked(CommandStatic(i), [this, i] { UpdateSelect(i); });
  }
  OnKillFocus(IDC_DIR_DELETE, [this] { LastButtonReset(); });
  // The destructor clears `dd` only while it still points here.
  dd = this;
}

DirDialog::~DirDialog() {
  if (dd == this) dd = nullptr;
}

void DirDialog::SetupWindow() {
  NegateLastButton = 0;
  current_ = 0;
  RefreshSelect();
  ShowSelection();
}

void DirDialog::ReadSlots() {
  for (int i = 0; i < kSlots; ++i)
    working_.value[static_cast<std::size_t>(i)] = GetText(Value(i)).substr(0, kArgumentMax);
}

void DirDialog::ShowSelection() {
  for (int i = 0; i < kSlots; ++i) {
    SetText(Marker(i), i == current_ ? "->" : "");
    Check(Select(i), i == current_);
  }
}

void DirDialog::RefreshSelect() {
  // Example: with commands in slots 0 and 1 only, slot 2 keeps its select button enabled so a
  // command can be appended there, while slots 3 to 11 are fully disabled.
  bool ended = false;
  for (int i = 0; i < kSlots; ++i) {
    const std::string& command = working_.command[static_cast<std::size_t>(i)];
    SetText(CommandStatic(i), command);
    SetText(Value(i), working_.value[static_cast<std::size_t>(i)]);
    SetText(Marker(i), "");
    if (ended) {
      // Beyond the first empty slot nothing can be selected.
      Enable(Value(i), false);
      Enable(Select(i), false);
      continue;
    }
    Enable(Select(i), true);
    if (command.empty()) {
      Enable(Value(i), false);
      ended = true;
      continue;
    }
    Enable(Value(i), TakesArgument(command));
    SetLimit(Value(i), ArgumentLimit(ShrinkCommand(command.c_str())));
  }
}

void DirDialog::UpdateSelect(int slot) {
  if (slot < 0 || slot > kLastSlot) return;
  // Slot 0 is always selectable; any other slot only when the slot before it shows a command.
  if (slot > 0 && GetText(CommandStatic(slot - 1)).empty()) return;
  if (slot != current_) {
    current_ = slot;
    if (!working_.value[static_cast<std::size_t>(slot)].empty()) FocusField(Value(slot));
  }
  ShowSelection();
}

void DirDialog::MoveToSlot(int slot) {
  current_ = slot;
  ShowSelection();
}

void DirDialog::CommandButton(int code) {
  // Delete skips the rule check and goes straight to InsertCommand.
  if (code != kDeleteCode) {
    const ButtonRule rule = CheckCommandButton(working_, current_, static_cast<DirCmd>(code));
    if (rule.kind == ButtonRule::Ignore) return;
    if (rule.kind == ButtonRule::Refuse) {
      ui::MessageBox(this, rule.message, "Error", ui::Buttons::Ok, ui::Icon::Stop);
      return;
    }
  }
  InsertCommand(code);
}

void DirDialog::InsertCommand(int code) {
  ReadSlots();
  if (code != kDeleteCode) {
    // When slot 11 already holds a command, the insert goes ahead only on Yes.
    if (!working_.command[kLineCommands - 1].empty() &&
        ui::MessageBox(this, kLineFullQuestion, "Warning", ui::Buttons::YesNo,
                       ui::Icon::Exclamation, ui::DefaultButton::Second) != ui::IDYES)
      return;
    InsertSlot(working_, current_, static_cast<DirCmd>(code));
  } else {
    // Moving the focus to a question must not start the editor again at slot 0.
    NegateLastButton = 1;
    if (!working_.command[0].empty()) {
      // Deleting at slot 0 asks first and, on Yes, empties the whole line.
      if (current_ == 0) {
        if (ui::MessageBox(this, kDeleteFirstQuestion, "Warning", ui::Buttons::YesNo,
                           ui::Icon::Exclamation, ui::DefaultButton::Second) == ui::IDYES)
          working_ = Editline{};
        NegateLastButton = 0;
      } else {
        DeleteSlot(working_, current_);
        if (current_ == kLastSlot) current_ = kLastSlot - 1;
      }
    }
  }
  RefreshSelect();
  // Successive presses append commands in order; an insert in the middle stays on its command.
  if (code != kDeleteCode && current_ < kLastSlot &&
      working_.command[static_cast<std::size_t>(current_) + 1].empty() &&
      !working_.command[static_cast<std::size_t>(current_)].empty())
    ++current_;
  ShowSelection();
}

void DirDialog::LastButtonReset() {
  // The reset runs only when the flag is clear, and the flag is cleared either way, so one setting
  // covers one focus loss.
  if (NegateLastButton == 0) {
    current_ = 0;
    focusedSlot_ = 0;
    ShowSelection();
    Focus(Select(0));
  }
  NegateLastButton = 0;
}

bool DirDialog::EvControlKey(int id, int key, int) {
  if (key == ui::key::Up && id == IDC_DIR_DELETE) {
    NegateLastButton = 1;  // leaving Delete upwards keeps the selection
    return false;
  }
  // An offset outside 0..kSlots-1 means the control is not in that group.
  const int select = id - IDC_DIR_SELECT;
  const int value = id - IDC_DIR_VALUE;
  const bool inSelect = select >= 0 && select < kSlots;
  const bool inValue = value >= 0 && value < kSlots;
  if (key == ui::key::Return && inValue) {
    // Enter in an argument moves on to the next used slot; in the last used one it is OK.
    if (current_ < kLastSlot && !working_.command[static_cast<std::size_t>(current_) + 1].empty()) {
      UpdateSelect(current_ + 1);
      return true;
    }
    CmWinExit();
    return true;
  }
  if (key != ui::key::Tab) return false;
  // Tab on slot 11's select button is left to default handling.
  if (inSelect && select < kLastSlot) {
    if (!GetText(Value(select)).empty() && IsEnabled(Value(select))) {
      FocusField(Value(select));
      return true;
    }
    // Tab advances only up to one slot past the furthest focused slot, and only from a slot that
    // holds a command.
    if (select <= focusedSlot_ && !working_.command[static_cast<std::size_t>(select)].empty() &&
        IsEnabled(Select(select + 1))) {
      MoveToSlot(select + 1);
      focusedSlot_ = select + 1;
      Focus(Select(select + 1));
      return true;
    }
    return false;
  }
  if (inValue && value < kLastSlot && value <= focusedSlot_ && IsEnabled(Select(value + 1))) {
    MoveToSlot(value + 1);
    focusedSlot_ = value + 1;
    Focus(Select(value + 1));
    return true;
  }
  return false;
}

bool DirDialog::CanClose() {
  if (!ExitRequested()) {
    // Cancel: only what the command buttons changed counts (typing alone is not read here).
    working_.accepted = false;
    record_->accepted = false;
    if (working_ == *record_) return true;
    return ConfirmDiscard("this Directory line");
  }
  ReadSlots();
  // A line with no commands is stored unaccepted without running the OK checks.
  if (UsedSlots(working_) == 0) {
    working_.accepted = false;
    *record_ = working_;
    return true;
  }
  // Yes stops to change the value; Escape backs out of the OK as well (nothing stored).
  const auto finding = CheckOk(working_, [this](const OkFinding& f) {
    // Returning true (Yes or Escape) makes CheckOk report the warning as a finding, which stops
    // the close.
    return ui::MessageBox(this, f.message, "Warning", ui::Buttons::YesNo, ui::Icon::Exclamation) !=
           ui::IDNO;
  });
  if (finding) {
    if (!finding->warning)
      ui::MessageBox(this, finding->message, "Error", ui::Buttons::Ok, ui::Icon::Stop);
    // A negative slot means the finding is not tied to one argument, so the focus stays where it
    // is.
    if (finding->slot >= 0) FocusField(Value(finding->slot));
    return false;
  }
  working_.accepted = true;
  *record_ = working_;
  return true;
}

}  // namespace kvr
