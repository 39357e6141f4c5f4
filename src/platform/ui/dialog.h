// Dialogs built from templates. The dialog keeps the value of each control itself (text, check,
// list items and selection, enabled, read-only, focus), so its logic runs the same with real
// widgets or none: a backend peer mirrors the values on screen and reports what the user does
// through the User... calls, which update the values and run the response table.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/dialog_template.h"
#include "platform/ui/owner.h"
#include "platform/ui/types.h"

namespace kvr::ui {

class DialogPeer;

// What a control holds.
struct ControlState {
  ControlKind kind = ControlKind::Static;
  std::string text;                // edit or static text, button caption; combo box edit text
  bool checked = false;            // check boxes and radio buttons
  std::vector<std::string> items;  // list and combo boxes
  int selIndex = -1;               // list and combo boxes; -1 is no selection
  int value = 0;                   // progress bar
  int rangeMin = 0;
  int rangeMax = 100;
  int limit = 0;  // edit text limit; 0 none
  bool readOnly = false;
  bool enabled = true;
  bool visible = true;
  int selStart = 0;  // selected text of an edit field
  int selEnd = 0;
  std::string tooltip;
};

// Notifications a response table can bind to a control.
enum class Notify { Clicked, SelChange, SetFocus, KillFocus, Change, DblClk };

class Dialog : public Owner {
 public:
  Dialog(Owner* parent, const DialogTemplate& tpl);
  ~Dialog() override;
  void* NativeHandle() const override;
  Dialog(const Dialog&) = delete;
  Dialog& operator=(const Dialog&) = delete;

  // Runs the dialog modally: creates it, calls SetupWindow, returns the result given to
  // CloseWindow or Destroy (IDOK, IDCANCEL or any custom value).
  int Execute();

  // Modeless use (progress windows): Create shows the dialog and returns at once.
  void Create();
  bool IsCreated() const { return created_; }
  // True while run by Execute, false once created by Create.
  bool IsModal() const { return modal_; }

  // Fills the controls; called once the controls exist.
  virtual void SetupWindow() {}
  // The close query; true lets CloseWindow end the dialog.
  virtual bool CanClose() { return true; }
  // Asks CanClose, then ends the dialog with the result.
  void CloseWindow(int result = IDOK);
  // Ends the dialog without asking.
  void Destroy(int result = IDCANCEL);

  // Default actions of the standard buttons and the close box (or Escape). A response-table entry
  // for IDOK or IDCANCEL takes the place of CmOk or CmCancel.
  virtual void CmOk() { CloseWindow(IDOK); }
  virtual void CmCancel() { Destroy(IDCANCEL); }
  virtual void EvClose() { CmCancel(); }
  // A key pressed in control `id`, before the control handles it; true swallows the key.
  virtual bool EvControlKey(int id, int key, int modifiers) {
    (void)id;
    (void)key;
    (void)modifiers;
    return false;
  }

  // Controls, by id.
  std::string GetText(int id) const;
  void SetText(int id, std::string_view text);
  void SetLimit(int id, int limit);
  void SetReadOnly(int id, bool readOnly = true);
  void Check(int id, bool on = true);
  void Uncheck(int id) { Check(id, false); }
  bool IsChecked(int id) const;
  int AddString(int id, std::string_view item);  // returns the new item's index
  void ClearList(int id);
  int GetCount(int id) const;
  std::string GetString(int id, int index) const;
  int GetSelIndex(int id) const;
  void SetSelIndex(int id, int index);  // -1 clears the selection
  void Enable(int id, bool on = true);
  bool IsEnabled(int id) const;
  void Show(int id, bool on = true);
  void SetRange(int id, int lo, int hi);  // progress bars
  void SetValue(int id, int value);
  int GetValue(int id) const;
  void SetTooltip(int id, std::string_view tip);
  // Moves the focus to `id`; fires kill-focus and set-focus as a move by the user does.
  void Focus(int id);
  void SelectAll(int id);  // selects the whole text of an edit field
  int FocusId() const { return focusId_; }

  void SetCaption(std::string_view caption);
  const std::string& Caption() const { return caption_; }
  const DialogTemplate& Template() const { return tpl_; }
  Owner* Parent() const { return parent_; }
  bool HasControl(int id) const { return controls_.count(id) != 0; }
  const ControlState& State(int id) const;

  // Response table.
  using Handler = std::function<void()>;
  void On(Notify what, int id, Handler handler);
  void OnClicked(int id, Handler h) { On(Notify::Clicked, id, std::move(h)); }
  void OnSelChange(int id, Handler h) { On(Notify::SelChange, id, std::move(h)); }
  void OnSetFocus(int id, Handler h) { On(Notify::SetFocus, id, std::move(h)); }
  void OnKillFocus(int id, Handler h) { On(Notify::KillFocus, id, std::move(h)); }
  void OnChange(int id, Handler h) { On(Notify::Change, id, std::move(h)); }

  // What the user does, as reported by a backend (or a test through the headless backend).
  // Each updates the control's value and then runs the response table.
  void UserSetText(int id, std::string_view text);  // typing; fires Change
  void UserClick(int id);              // buttons, check boxes, radio buttons; statics with an id
  void UserSelect(int id, int index);  // list and combo boxes; fires SelChange
  void UserFocus(int id);              // fires KillFocus on the old, SetFocus on the new
  void UserDoubleClick(int id);
  // A key in the focused control; true when the dialog took it (the control must not).
  bool UserKey(int id, int key, int modifiers = 0);
  void UserClose();  // close box or Escape

  bool Ended() const { return ended_; }
  int Result() const { return result_; }
  DialogPeer* Peer() const { return peer_.get(); }

 private:
  ControlState& Ctl(int id);
  const ControlState* FindCtl(int id) const;
  void Fire(Notify what, int id);
  void Changed(int id);
  void End(int result);
  // Fires kill-focus of `id`; false when a handler moved the focus on.
  bool FireKillFocus(int id);

  Owner* parent_;
  DialogTemplate tpl_;
  std::string caption_;
  std::map<int, ControlState> controls_;
  std::map<std::pair<Notify, int>, Handler> handlers_;
  std::unique_ptr<DialogPeer> peer_;
  int focusId_ = 0;
  int killing_ = 0;  // the control whose kill-focus handler runs
  bool created_ = false;
  bool modal_ = true;
  bool ended_ = false;
  int result_ = IDCANCEL;
};

}  // namespace kvr::ui
