/*
 * Keeps the state of every addressable control of a template in a map keyed by id, filled by the
 * constructor. Program-side setters write that map and call Changed so a live backend peer can
 * mirror it. The User... entry points apply what the user did, respecting enabled and read-only,
 * and then run the response table. Execute and Create both make a peer and call SetupWindow, and
 * only run or show the window if SetupWindow did not already end the dialog. End is the one exit:
 * it records the result and either stops the modal loop or destroys the modeless window.
 */
#include "platform/ui/dialog.h"

#include <cstdlib>

#include "platform/ui/backend.h"

namespace kvr::ui {

namespace {
bool IsList(ControlKind k) {
  return k == ControlKind::DropDownList || k == ControlKind::ComboBox || k == ControlKind::ListBox;
}
bool IsPushButton(ControlKind k) {
  return k == ControlKind::Button || k == ControlKind::DefButton;
}
}  // namespace

Dialog::Dialog(Owner* parent, const DialogTemplate& tpl)
    : parent_(parent), tpl_(tpl), caption_(tpl.caption) {
  for (const auto& def : tpl_.controls) {
    // Labels share the id IDC_STATIC (-1), so storing them would merge them all into one entry;
    // they get no state and cannot be addressed.
    if (def.id == IDC_STATIC) continue;
    ControlState& c = controls_[def.id];
    c.kind = def.kind;
    // The template text of a list control is not taken as its value; a list's text comes only from
    // SetSelIndex or typing.
    if (!IsList(def.kind)) c.text = def.text;
    c.limit = def.limit;
    c.readOnly = def.readOnly;
    c.enabled = !def.disabled;
    c.tooltip = def.tooltip;
  }
}

Dialog::~Dialog() {
  // The window is destroyed here only while it is still up: End has already destroyed a modeless
  // window or ended a modal one.
  if (peer_ && created_ && !ended_) peer_->DestroyWindow();
}

void* Dialog::NativeHandle() const {
  return peer_ && created_ ? peer_->NativeHandle() : nullptr;
}

int Dialog::Execute() {
  ended_ = false;
  // If RunModal returns without End being called, the result stays IDCANCEL.
  result_ = IDCANCEL;
  modal_ = true;
  peer_ = GetBackend().CreateDialogPeer(*this);
  created_ = true;
  SetupWindow();
  // SetupWindow may already have called CloseWindow or Destroy; the loop is then skipped and
  // Execute returns the result End recorded.
  if (!ended_) peer_->RunModal();
  created_ = false;
  // Once the peer is released, Changed, NativeHandle and the other peer calls do nothing until the
  // next Execute or Create.
  peer_.reset();
  return result_;
}

void Dialog::Create() {
  ended_ = false;
  modal_ = false;
  peer_ = GetBackend().CreateDialogPeer(*this);
  created_ = true;
  SetupWindow();
  // As in Execute, a dialog that SetupWindow already ended is never shown.
  if (!ended_) peer_->ShowModeless();
}

void Dialog::CloseWindow(int result) {
  if (ended_) return;
  // When CanClose returns false, the dialog stays open and no result is recorded.
  if (CanClose()) End(result);
}

void Dialog::Destroy(int result) {
  End(result);
}

void Dialog::End(int result) {
  if (ended_) return;
  ended_ = true;
  result_ = result;
  // If End runs before any Execute or Create, only the result is recorded.
  if (!peer_) return;
  if (modal_) {
    // EndModal makes RunModal return inside Execute, which then clears created_ and releases the
    // peer.
    peer_->EndModal(result);
  } else {
    peer_->DestroyWindow();
    created_ = false;
  }
}

ControlState& Dialog::Ctl(int id) {
  auto it = controls_.find(id);
  if (it == controls_.end()) {
    // A control the template does not have is a programming error; keep going with a blank one
    // so a release build never crashes, but make it visible in debug builds.
#ifndef NDEBUG
    std::abort();
#endif
    // operator[] inserts a default ControlState (Static kind, enabled) under this id, so later
    // reads find it.
    return controls_[id];
  }
  return it->second;
}

const ControlState* Dialog::FindCtl(int id) const {
  auto it = controls_.find(id);
  return it == controls_.end() ? nullptr : &it->second;
}

const ControlState& Dialog::State(int id) const {
  // One shared default answers every id the template lacks.
  static const ControlState none;
  const ControlState* c = FindCtl(id);
  return c ? *c : none;
}

void Dialog::Changed(int id) {
  // Before creation, or after a modeless window is destroyed, changes live only in the state map.
  if (peer_ && created_) peer_->ControlChanged(id);
}

std::string Dialog::GetText(int id) const {
  const ControlState* c = FindCtl(id);
  return c ? c->text : std::string();
}

void Dialog::SetText(int id, std::string_view text) {
  Ctl(id).text = std::string(text);
  Changed(id);
}

void Dialog::SetLimit(int id, int limit) {
  Ctl(id).limit = limit;
  Changed(id);
}

void Dialog::SetReadOnly(int id, bool readOnly) {
  Ctl(id).readOnly = readOnly;
  Changed(id);
}

void Dialog::Check(int id, bool on) {
  ControlState& c = Ctl(id);
  c.checked = on;
  if (on && c.kind == ControlKind::RadioButton) {
    // Radio buttons of one group are exclusive.
    const ControlSpec* mine = tpl_.Find(id);
    for (const auto& def : tpl_.controls) {
      if (def.id == id || def.id == IDC_STATIC || def.kind != ControlKind::RadioButton) continue;
      // Example: radios 10 and 11 with parent 5 and radioGroup 1; Check(10) unchecks 11 and
      // notifies only controls that actually changed. If id is not in the template, mine is null
      // and nothing else is cleared.
      if (mine && def.parent == mine->parent && def.radioGroup == mine->radioGroup) {
        ControlState& other = Ctl(def.id);
        if (other.checked) {
          other.checked = false;
          Changed(def.id);
        }
      }
    }
  }
  Changed(id);
}

bool Dialog::IsChecked(int id) const {
  const ControlState* c = FindCtl(id);
  return c && c->checked;
}

int Dialog::AddString(int id, std::string_view item) {
  ControlState& c = Ctl(id);
  c.items.emplace_back(item);
  Changed(id);
  // With two items before the call, the size becomes 3 and the returned index is 2.
  return static_cast<int>(c.items.size()) - 1;
}

void Dialog::ClearList(int id) {
  ControlState& c = Ctl(id);
  c.items.clear();
  c.selIndex = -1;
  Changed(id);
}

int Dialog::GetCount(int id) const {
  const ControlState* c = FindCtl(id);
  return c ? static_cast<int>(c->items.size()) : 0;
}

std::string Dialog::GetString(int id, int index) const {
  const ControlState* c = FindCtl(id);
  if (!c || index < 0 || index >= static_cast<int>(c->items.size())) return {};
  return c->items[static_cast<size_t>(index)];
}

int Dialog::GetSelIndex(int id) const {
  const ControlState* c = FindCtl(id);
  return c ? c->selIndex : -1;
}

void Dialog::SetSelIndex(int id, int index) {
  ControlState& c = Ctl(id);
  // Any index outside the list, including -1, clears the selection and leaves the text as it was.
  if (index < 0 || index >= static_cast<int>(c.items.size())) {
    c.selIndex = -1;
  } else {
    c.selIndex = index;
    // Drop-down and combo boxes show the chosen item as their text; a list box's text is left
    // untouched.
    if (c.kind != ControlKind::ListBox) c.text = c.items[static_cast<size_t>(index)];
  }
  Changed(id);
}

void Dialog::Enable(int id, bool on) {
  Ctl(id).enabled = on;
  Changed(id);
}

bool Dialog::IsEnabled(int id) const {
  const ControlState* c = FindCtl(id);
  return c && c->enabled;
}

void Dialog::Show(int id, bool on) {
  Ctl(id).visible = on;
  Changed(id);
}

void Dialog::SetRange(int id, int lo, int hi) {
  ControlState& c = Ctl(id);
  c.rangeMin = lo;
  c.rangeMax = hi;
  Changed(id);
}

void Dialog::SetValue(int id, int value) {
  Ctl(id).value = value;
  Changed(id);
}

int Dialog::GetValue(int id) const {
  const ControlState* c = FindCtl(id);
  return c ? c->value : 0;
}

void Dialog::SetTooltip(int id, std::string_view tip) {
  Ctl(id).tooltip = std::string(tip);
  Changed(id);
}

void Dialog::Focus(int id) {
  // The program moving the focus notifies like the user moving it: kill-focus on the old control,
  // set-focus on the new one.
  const int old = focusId_;
  // old == 0 means nothing had focus, so no kill-focus fires. If a kill-focus handler moved focus
  // elsewhere, this move is abandoned. Focus to the same id still informs the peer but fires
  // nothing.
  if (old != id && old != 0 && !FireKillFocus(old)) return;
  focusId_ = id;
  if (peer_ && created_) peer_->FocusChanged(id);
  if (old != id) Fire(Notify::SetFocus, id);
}

bool Dialog::FireKillFocus(int id) {
  // A kill-focus handler that moves the focus itself must not be told again.
  if (killing_ == id) return true;
  const int outer = killing_;
  killing_ = id;
  Fire(Notify::KillFocus, id);
  // Restoring the outer value lets kill-focus handlers of different controls nest and unwind
  // correctly.
  killing_ = outer;
  // A handler that moved the focus elsewhere has the last word, as on screen.
  return focusId_ == id;
}

void Dialog::SelectAll(int id) {
  ControlState& c = Ctl(id);
  c.selStart = 0;
  // Counts bytes; for "abc" the selection becomes 0..3.
  c.selEnd = static_cast<int>(c.text.size());
  if (peer_ && created_) peer_->SelectionChanged(id);
}

void Dialog::SetCaption(std::string_view caption) {
  caption_ = std::string(caption);
  if (peer_ && created_) peer_->CaptionChanged();
}

void Dialog::On(Notify what, int id, Handler handler) {
  // Each (notification, id) pair holds one handler; binding again replaces the earlier one.
  handlers_[{what, id}] = std::move(handler);
}

void Dialog::Fire(Notify what, int id) {
  auto it = handlers_.find({what, id});
  if (it != handlers_.end() && it->second) {
    Handler h = it->second;  // the handler may replace its own entry
    h();
  }
}

void Dialog::UserSetText(int id, std::string_view text) {
  ControlState& c = Ctl(id);
  // Typing into a disabled or read-only control changes nothing and fires no Change.
  if (!c.enabled || c.readOnly) return;
  std::string t(text);
  // Truncates by bytes: with limit 5, "abcdefg" is stored as "abcde".
  if (c.limit > 0 && static_cast<int>(t.size()) > c.limit) t.resize(static_cast<size_t>(c.limit));
  c.text = std::move(t);
  // Puts the caret at the end of the text with an empty selection.
  c.selStart = c.selEnd = static_cast<int>(c.text.size());
  // Typing into a combo box detaches its text from the list selection.
  if (c.kind == ControlKind::ComboBox) c.selIndex = -1;
  Changed(id);
  Fire(Notify::Change, id);
}

void Dialog::UserClick(int id) {
  ControlState& c = Ctl(id);
  if (!c.enabled) return;
  if (c.kind == ControlKind::CheckBox) {
    c.checked = !c.checked;
    Changed(id);
  } else if (c.kind == ControlKind::RadioButton) {
    // Check applies radio-group exclusivity and notifies the peer.
    Check(id, true);
  }
  // IDOK and IDCANCEL push buttons run CmOk or CmCancel only when no Clicked handler is bound; in
  // that case they return without firing. A check box has already toggled by this point, before
  // its handler runs.
  if (IsPushButton(c.kind) && !handlers_.count({Notify::Clicked, id})) {
    if (id == IDOK) {
      CmOk();
      return;
    }
    if (id == IDCANCEL) {
      CmCancel();
      return;
    }
  }
  Fire(Notify::Clicked, id);
}

void Dialog::UserSelect(int id, int index) {
  ControlState& c = Ctl(id);
  if (!c.enabled) return;
  // SelChange fires even when the index was out of range and the selection was only cleared.
  SetSelIndex(id, index);
  Fire(Notify::SelChange, id);
}

void Dialog::UserFocus(int id) {
  int old = focusId_;
  // Unlike Focus, a repeated focus report is ignored entirely, and the peer is not told because
  // the change came from it.
  if (old == id) return;
  if (old != 0 && !FireKillFocus(old)) return;
  focusId_ = id;
  Fire(Notify::SetFocus, id);
}

void Dialog::UserDoubleClick(int id) {
  Fire(Notify::DblClk, id);
}

bool Dialog::UserKey(int id, int key, int modifiers) {
  // Once the dialog has ended, keys are not taken, so the control handles them itself.
  if (ended_) return false;
  return EvControlKey(id, key, modifiers);
}

void Dialog::UserClose() {
  if (!ended_) EvClose();
}

}  // namespace kvr::ui
