// Template dialogs on screen: a QDialog laid out from the template with grid layouts, mirroring
// the Dialog's control values and reporting what the user does back to it.
#pragma once

#include <QButtonGroup>
#include <QDialog>
#include <QKeyEvent>
#include <QPointer>
#include <QSpacerItem>
#include <map>
#include <memory>

#include "platform/ui/backend.h"

namespace kvr::qtui {

// The widgets of a dialog. Each control's widget is named "ctl<id>" (e.g. "ctl416") so tests
// and screenshots can find it; group boxes without an id are not addressable.
class TemplateDialog : public QDialog {
  Q_OBJECT

 public:
  TemplateDialog(ui::Dialog& model, QWidget* parent);
  // The Dialog object is going away: no more calls into it.
  void Detach() { model_ = nullptr; }
  ui::Dialog* Model() const { return model_; }
  QWidget* ControlWidget(int id) const;

  void SyncControl(int id);
  void SyncFocus(int id);
  void SyncSelection(int id);
  void SyncCaption();

 protected:
  void reject() override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Build();
  QWidget* Make(const ui::ControlSpec& def, QWidget* parent);
  void Connect(const ui::ControlSpec& def, QWidget* w);
  void Watch(QWidget* w, int id);
  void UpdateTabStop(QButtonGroup* group);
  bool PlainMnemonic(QObject* watched, QKeyEvent* key);

  ui::Dialog* model_;
  std::map<int, QPointer<QWidget>> widgets_;
  std::map<int, bool> hasBuddy_;                        // statics whose mnemonic focuses a field
  std::map<std::pair<int, int>, QButtonGroup*> radio_;  // (parent, radioGroup) -> group
  std::map<int, QButtonGroup*> radioOf_;                // radio id -> its group
  QSpacerItem* titleSpace_ = nullptr;                   // keeps the dialog as wide as its title
  bool closeBox_ = true;
  bool syncing_ = false;
  bool focusedOnce_ = false;
};

class QtDialogPeer final : public ui::DialogPeer {
 public:
  QtDialogPeer(ui::Dialog& dialog, QWidget* parent);
  ~QtDialogPeer() override;
  int RunModal() override;
  void EndModal(int result) override;
  void ShowModeless() override;
  void DestroyWindow() override;
  void ControlChanged(int id) override;
  void FocusChanged(int id) override;
  void CaptionChanged() override;
  void SelectionChanged(int id) override;
  void* NativeHandle() const override { return static_cast<QWidget*>(w_.data()); }

 private:
  ui::Dialog& dialog_;
  QPointer<TemplateDialog> w_;
};

}  // namespace kvr::qtui
