#include "platform/qt/dialog_peer.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QTimer>
#include <algorithm>

#include "platform/qt/icon_painter.h"
#include "platform/qt/painter_dc.h"
#include "platform/qt/qt_util.h"

namespace kvr::qtui {

using ui::ControlKind;

namespace {

// Restores a flag on scope exit (syncing may nest: a sync can trigger another).
class FlagGuard {
 public:
  explicit FlagGuard(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
  ~FlagGuard() { flag_ = old_; }

 private:
  bool& flag_;
  bool old_;
};

bool TakesInput(ControlKind k) {
  return k == ControlKind::Edit || k == ControlKind::MultiEdit || k == ControlKind::DropDownList ||
         k == ControlKind::ComboBox || k == ControlKind::ListBox;
}

int CharWidth(const QWidget* w) {
  return std::max(1, w->fontMetrics().averageCharWidth());
}

// The upper-case letter after a single '&', or a null character when there is none.
QChar MnemonicLetter(const QString& text) {
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    return text[i + 1].toUpper();
  }
  return QChar();
}

QStringList ToQList(const std::vector<std::string>& items) {
  QStringList out;
  for (const auto& s : items) out << ToQString(s);
  return out;
}

}  // namespace

TemplateDialog::TemplateDialog(ui::Dialog& model, QWidget* parent)
    : QDialog(parent), model_(&model), closeBox_(model.Template().closeBox) {
  Build();
  if (!closeBox_) {
    // A title and nothing else: no close, minimize or maximize button that would do nothing.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  } else {
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  }
  SyncCaption();
}

QWidget* TemplateDialog::ControlWidget(int id) const {
  auto it = widgets_.find(id);
  return it == widgets_.end() ? nullptr : it->second.data();
}

void TemplateDialog::Build() {
  const ui::DialogTemplate& tpl = model_->Template();
  auto* root = new QGridLayout(this);
  // The dialog takes the size its contents need, and grows if a text grows.
  root->setSizeConstraint(QLayout::SetFixedSize);
  // At least a character's width between a label and its field, whatever the style's spacing.
  root->setHorizontalSpacing(std::max(root->horizontalSpacing(), CharWidth(this)));

  // Group boxes first, so that children can be placed whatever the template order.
  struct Box {
    QGroupBox* box;
    QGridLayout* grid;
  };
  std::map<int, Box> boxes;
  for (const auto& def : tpl.controls) {
    if (def.kind != ControlKind::GroupBox || def.id == ui::IDC_STATIC) continue;
    auto* box = new QGroupBox(ToQString(def.text));
    auto* grid = new QGridLayout(box);
    grid->setHorizontalSpacing(root->horizontalSpacing());
    boxes[def.id] = {box, grid};
  }

  const auto& controls = tpl.controls;
  for (size_t i = 0; i < controls.size(); ++i) {
    const ui::ControlSpec& def = controls[i];
    QGridLayout* grid = root;
    QWidget* container = this;
    // A group box may sit in another one, but never in itself.
    auto parent = boxes.find(def.parent);
    if (def.parent != 0 && parent != boxes.end() && def.parent != def.id) {
      grid = parent->second.grid;
      container = parent->second.box;
    }
    QWidget* w = nullptr;
    if (def.kind == ControlKind::GroupBox && def.id != ui::IDC_STATIC) {
      w = boxes[def.id].box;
      w->setParent(container);
    } else {
      w = Make(def, container);
    }
    if (def.kind == ControlKind::Static) {
      // A mnemonic in a label focuses the next field of the template.
      auto* label = static_cast<QLabel*>(w);
      bool buddy = false;
      if (def.text.find('&') != std::string::npos) {
        for (size_t j = i + 1; j < controls.size() && !buddy; ++j)
          if (TakesInput(controls[j].kind) && controls[j].id != ui::IDC_STATIC) {
            label->setProperty("kvrBuddy", controls[j].id);  // bound once it exists
            buddy = true;
          }
      }
      if (def.id != ui::IDC_STATIC) hasBuddy_[def.id] = buddy;
      label->setText(buddy ? ToQString(def.text) : StripMnemonic(ToQString(def.text)));
    }
    Qt::Alignment align =
        def.kind == ControlKind::Static ? Qt::AlignVCenter | Qt::AlignLeft : Qt::Alignment();
    if (def.kind == ControlKind::Icon) align = Qt::AlignTop | Qt::AlignLeft;
    grid->addWidget(w, def.row, def.col, std::max(1, def.rowSpan), std::max(1, def.colSpan), align);
    if (def.id != ui::IDC_STATIC) {
      w->setObjectName(QString("ctl%1").arg(def.id));
      widgets_[def.id] = w;
      Connect(def, w);
    }
  }
  for (QLabel* label : findChildren<QLabel*>()) {
    QVariant id = label->property("kvrBuddy");
    if (id.isValid())
      if (QWidget* buddy = ControlWidget(id.toInt())) label->setBuddy(buddy);
  }
  for (const auto& def : controls)
    if (def.id != ui::IDC_STATIC) SyncControl(def.id);
  // A row below everything, as wide as the title needs (kept by SyncCaption).
  titleSpace_ = new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
  root->addItem(titleSpace_, root->rowCount(), 0, 1, std::max(1, root->columnCount()));
  for (auto& [key, group] : radio_) {
    QButtonGroup* g = group;
    connect(g, &QButtonGroup::buttonToggled, this, [this, g] { UpdateTabStop(g); });
    UpdateTabStop(g);
  }
}

// A radio group is one stop on the Tab chain, at its checked button (the first usable one when
// none is checked); the arrow keys move within the group. Tab never lands on an unchecked button,
// where Space would change the setting.
void TemplateDialog::UpdateTabStop(QButtonGroup* group) {
  QAbstractButton* stop = group->checkedButton();
  if (stop && !stop->isEnabled()) stop = nullptr;
  for (QAbstractButton* b : group->buttons())
    if (!stop && b->isEnabled() && !b->isHidden()) stop = b;
  for (QAbstractButton* b : group->buttons())
    b->setFocusPolicy(b == stop ? Qt::StrongFocus : Qt::ClickFocus);
}

QWidget* TemplateDialog::Make(const ui::ControlSpec& def, QWidget* parent) {
  const QString text = ToQString(def.text);
  QWidget* w = nullptr;
  switch (def.kind) {
    case ControlKind::Static: {
      auto* label = new QLabel(parent);
      label->setTextFormat(Qt::PlainText);
      w = label;
      break;
    }
    case ControlKind::Edit: {
      auto* edit = new QLineEdit(parent);
      int chars = def.widthChars > 0 ? def.widthChars
                                     : (def.limit > 0 ? std::clamp(def.limit, 3, 30) + 1 : 0);
      if (chars > 0) edit->setFixedWidth(chars * CharWidth(edit) + 14);
      w = edit;
      break;
    }
    case ControlKind::MultiEdit: {
      auto* edit = new QPlainTextEdit(parent);
      edit->setTabChangesFocus(true);
      edit->setMinimumHeight(edit->fontMetrics().lineSpacing() * std::max(3, def.rowSpan * 2) + 12);
      if (def.widthChars > 0) edit->setMinimumWidth(def.widthChars * CharWidth(edit) + 20);
      w = edit;
      break;
    }
    case ControlKind::Button:
    case ControlKind::DefButton: {
      auto* button = new QPushButton(text, parent);
      button->setDefault(def.kind == ControlKind::DefButton);
      // Buttons keep their own size, as on a classic dialog, instead of filling the column.
      button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
      button->setMinimumWidth(std::max(button->sizeHint().width(), 10 * CharWidth(button)));
      w = button;
      break;
    }
    case ControlKind::CheckBox:
      w = new QCheckBox(text, parent);
      break;
    case ControlKind::RadioButton: {
      auto* radio = new QRadioButton(text, parent);
      radio->setAutoExclusive(false);  // the button group decides
      auto key = std::make_pair(def.parent, def.radioGroup);
      QButtonGroup*& group = radio_[key];
      if (!group) {
        group = new QButtonGroup(this);
        group->setExclusive(true);
      }
      group->addButton(radio, def.id);
      radioOf_[def.id] = group;
      w = radio;
      break;
    }
    case ControlKind::GroupBox:
      w = new QGroupBox(text, parent);  // one nobody names as parent: just a frame
      break;
    case ControlKind::DropDownList:
    case ControlKind::ComboBox: {
      auto* combo = new QComboBox(parent);
      combo->setEditable(def.kind == ControlKind::ComboBox);
      combo->setInsertPolicy(QComboBox::NoInsert);
      combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
      if (def.widthChars > 0) combo->setMinimumWidth(def.widthChars * CharWidth(combo) + 30);
      w = combo;
      break;
    }
    case ControlKind::ListBox: {
      auto* list = new QListWidget(parent);
      list->setSelectionMode(QAbstractItemView::SingleSelection);
      // A few rows per grid row it spans, not Qt's large default.
      const int rows = std::max(4, 3 * std::max(1, def.rowSpan));
      list->setFixedHeight(rows * list->fontMetrics().lineSpacing() + 2 * list->frameWidth() + 4);
      if (def.widthChars > 0) list->setMinimumWidth(def.widthChars * CharWidth(list) + 24);
      w = list;
      break;
    }
    case ControlKind::Icon: {
      auto* picture = new QLabel(parent);
      picture->setPixmap(NamedIcon(def.text).pixmap(32, 32));
      w = picture;
      break;
    }
    case ControlKind::ProgressBar: {
      auto* bar = new QProgressBar(parent);
      bar->setTextVisible(false);
      bar->setMinimumWidth(def.widthChars > 0 ? def.widthChars * CharWidth(bar) : 240);
      w = bar;
      break;
    }
  }
  if (def.kind == ControlKind::Static && def.widthChars > 0)
    w->setMinimumWidth(def.widthChars * CharWidth(w));
  if (!def.tooltip.empty()) w->setToolTip(ToQString(def.tooltip));
  return w;
}

void TemplateDialog::Watch(QWidget* w, int id) {
  w->installEventFilter(this);
  w->setProperty("kvrId", id);
  for (QWidget* child : w->findChildren<QWidget*>()) {
    child->installEventFilter(this);
    child->setProperty("kvrId", id);
  }
}

// Widget -> model. Each handler calls into the model last: the model may end or delete the
// dialog, and nothing here may be touched afterwards.
void TemplateDialog::Connect(const ui::ControlSpec& def, QWidget* w) {
  const int id = def.id;
  switch (def.kind) {
    case ControlKind::Button:
    case ControlKind::DefButton:
    case ControlKind::CheckBox:
    case ControlKind::RadioButton:
      connect(static_cast<QAbstractButton*>(w), &QAbstractButton::clicked, this, [this, id] {
        if (model_ && !syncing_) model_->UserClick(id);
      });
      break;
    case ControlKind::Edit:
      connect(static_cast<QLineEdit*>(w), &QLineEdit::textEdited, this,
              [this, id](const QString& t) {
                if (model_ && !syncing_) model_->UserSetText(id, ToStd(t));
              });
      break;
    case ControlKind::MultiEdit: {
      auto* edit = static_cast<QPlainTextEdit*>(w);
      connect(edit, &QPlainTextEdit::textChanged, this, [this, id, edit] {
        if (model_ && !syncing_) model_->UserSetText(id, ToStd(edit->toPlainText()));
      });
      break;
    }
    case ControlKind::DropDownList:
    case ControlKind::ComboBox: {
      auto* combo = static_cast<QComboBox*>(w);
      connect(combo, &QComboBox::activated, this, [this, id](int index) {
        if (model_ && !syncing_) model_->UserSelect(id, index);
      });
      if (combo->lineEdit())
        connect(combo->lineEdit(), &QLineEdit::textEdited, this, [this, id](const QString& t) {
          if (model_ && !syncing_) model_->UserSetText(id, ToStd(t));
        });
      break;
    }
    case ControlKind::ListBox: {
      auto* list = static_cast<QListWidget*>(w);
      connect(list, &QListWidget::currentRowChanged, this, [this, id](int row) {
        if (model_ && !syncing_) model_->UserSelect(id, row);
      });
      connect(list, &QListWidget::itemDoubleClicked, this, [this, id] {
        if (model_ && !syncing_) model_->UserDoubleClick(id);
      });
      break;
    }
    default:
      break;
  }
  if (def.kind != ControlKind::Static && def.kind != ControlKind::GroupBox &&
      def.kind != ControlKind::ProgressBar)
    Watch(w, id);
  // A static with an id reports clicks on it.
  if (def.kind == ControlKind::Static) {
    w->installEventFilter(this);
    w->setProperty("kvrId", id);
    w->setProperty("kvrClicks", true);
  }
}

bool TemplateDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn && !focusedOnce_) {
    // The dialog opens with the text of its first field selected, as a refusal leaves it.
    focusedOnce_ = true;
    if (auto* edit = qobject_cast<QLineEdit*>(watched))
      QTimer::singleShot(0, edit, [edit] {
        if (edit->hasFocus() && !edit->hasSelectedText()) edit->selectAll();
      });
  }
  if (event->type() == QEvent::FocusIn && model_ && !syncing_) {
    QVariant id = watched->property("kvrId");
    if (id.isValid()) model_->UserFocus(id.toInt());
  }
  if (event->type() == QEvent::MouseButtonPress && model_ && !syncing_ &&
      watched->property("kvrClicks").toBool()) {
    model_->UserClick(watched->property("kvrId").toInt());
    return true;  // the dialog may be gone: nothing more here
  }
  if (event->type() == QEvent::KeyPress && model_ && !syncing_) {
    QVariant id = watched->property("kvrId");
    auto* key = static_cast<QKeyEvent*>(event);
    const int vk = VirtualKey(key->key());
    // The dialog may end inside UserKey: a taken key is swallowed and nothing else is touched.
    if (id.isValid() && vk != 0 && model_->UserKey(id.toInt(), vk, ModifierBits(key->modifiers())))
      return true;
    if (PlainMnemonic(watched, key)) return true;
  }
  return QDialog::eventFilter(watched, event);
}

// A letter typed without Alt does what Alt and the letter do (press the button, focus the field
// of the label) while the focus is in a control that has no use for letters of its own.
bool TemplateDialog::PlainMnemonic(QObject* watched, QKeyEvent* key) {
  if (key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) return false;
  const QString typed = key->text();
  if (typed.size() != 1 || !typed[0].isLetterOrNumber()) return false;
  for (QObject* o = watched; o != nullptr && o != this; o = o->parent())
    if (qobject_cast<QLineEdit*>(o) || qobject_cast<QPlainTextEdit*>(o) ||
        qobject_cast<QComboBox*>(o) || qobject_cast<QAbstractItemView*>(o))
      return false;
  const QChar wanted = typed[0].toUpper();
  for (const auto& [id, pointer] : widgets_) {
    QWidget* w = pointer.data();
    if (!w || !w->isVisible() || !w->isEnabled()) continue;
    auto* button = qobject_cast<QAbstractButton*>(w);
    auto* label = qobject_cast<QLabel*>(w);
    QString text;
    if (button)
      text = button->text();
    else if (label && label->buddy())
      text = label->text();
    else
      continue;
    if (MnemonicLetter(text) != wanted) continue;
    if (label) {
      label->buddy()->setFocus(Qt::ShortcutFocusReason);
      return true;
    }
    if (!qobject_cast<QPushButton*>(button)) button->setFocus(Qt::ShortcutFocusReason);
    button->click();  // last: the dialog may end here
    return true;
  }
  return false;
}

void TemplateDialog::reject() {
  // Escape: the model decides (Cancel by default). A dialog without a close box ignores it.
  if (!model_) {
    QDialog::reject();
    return;
  }
  if (closeBox_) model_->UserClose();
}

void TemplateDialog::closeEvent(QCloseEvent* event) {
  if (!model_) {
    event->accept();
    return;
  }
  event->ignore();  // the model ends the dialog, or keeps it open
  if (closeBox_) model_->UserClose();
}

void TemplateDialog::SyncCaption() {
  if (!model_) return;
  setWindowTitle(ToQString(model_->Caption()));
  // Wide enough to show the whole title (the program's name when there is no caption).
  if (titleSpace_) {
    titleSpace_->changeSize(TitleBarWidth(this), 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (layout()) layout()->invalidate();
  }
}

void TemplateDialog::SyncControl(int id) {
  QWidget* w = ControlWidget(id);
  if (!w || !model_ || !model_->HasControl(id)) return;
  FlagGuard guard(syncing_);
  const ui::ControlState& s = model_->State(id);
  const QString text = ToQString(s.text);
  if (w->isEnabled() != s.enabled) w->setEnabled(s.enabled);
  if (w->isHidden() == s.visible) w->setVisible(s.visible);
  if (w->toolTip() != ToQString(s.tooltip)) w->setToolTip(ToQString(s.tooltip));

  switch (s.kind) {
    case ControlKind::Static: {
      auto* label = static_cast<QLabel*>(w);
      QString shown = hasBuddy_[id] ? text : StripMnemonic(text);
      if (label->text() != shown) label->setText(shown);
      break;
    }
    case ControlKind::Edit: {
      auto* edit = static_cast<QLineEdit*>(w);
      // A text the program set may be longer than the limit; show it whole.
      edit->setMaxLength(s.limit > 0 ? std::max(s.limit, static_cast<int>(text.size())) : 32767);
      edit->setReadOnly(s.readOnly);
      if (edit->text() != text) {
        int pos = edit->cursorPosition();
        edit->setText(text);
        edit->setCursorPosition(std::min(pos, static_cast<int>(text.size())));
      }
      break;
    }
    case ControlKind::MultiEdit: {
      auto* edit = static_cast<QPlainTextEdit*>(w);
      edit->setReadOnly(s.readOnly);
      if (edit->toPlainText() != text) edit->setPlainText(text);
      break;
    }
    case ControlKind::Button:
    case ControlKind::DefButton:
      static_cast<QAbstractButton*>(w)->setText(text);
      break;
    case ControlKind::CheckBox:
    case ControlKind::RadioButton: {
      auto* button = static_cast<QAbstractButton*>(w);
      if (button->text() != text) button->setText(text);
      QButtonGroup* group = radioOf_.count(id) ? radioOf_[id] : nullptr;
      if (button->isChecked() != s.checked) {
        // An exclusive group will not let its checked button go: open it for a moment.
        if (group && !s.checked) group->setExclusive(false);
        button->setChecked(s.checked);
        if (group && !s.checked) group->setExclusive(true);
      }
      if (group) UpdateTabStop(group);  // checked, enabled or shown may have changed
      break;
    }
    case ControlKind::GroupBox:
      static_cast<QGroupBox*>(w)->setTitle(text);
      break;
    case ControlKind::DropDownList:
    case ControlKind::ComboBox: {
      auto* combo = static_cast<QComboBox*>(w);
      QStringList items = ToQList(s.items);
      QStringList current;
      for (int i = 0; i < combo->count(); ++i) current << combo->itemText(i);
      if (current != items) {
        combo->clear();
        combo->addItems(items);
      }
      if (combo->currentIndex() != s.selIndex) combo->setCurrentIndex(s.selIndex);
      if (combo->isEditable() && combo->currentText() != text) combo->setEditText(text);
      break;
    }
    case ControlKind::ListBox: {
      auto* list = static_cast<QListWidget*>(w);
      QStringList items = ToQList(s.items);
      QStringList current;
      for (int i = 0; i < list->count(); ++i) current << list->item(i)->text();
      if (current != items) {
        list->clear();
        list->addItems(items);
      }
      if (list->currentRow() != s.selIndex) list->setCurrentRow(s.selIndex);
      if (s.selIndex < 0) list->clearSelection();
      break;
    }
    case ControlKind::Icon: {
      auto* picture = static_cast<QLabel*>(w);
      if (picture->property("kvrIcon").toString() != text) {
        picture->setProperty("kvrIcon", text);
        picture->setPixmap(NamedIcon(s.text).pixmap(32, 32));
      }
      break;
    }
    case ControlKind::ProgressBar: {
      auto* bar = static_cast<QProgressBar*>(w);
      bar->setRange(std::min(s.rangeMin, s.rangeMax), std::max(s.rangeMin, s.rangeMax));
      bar->setValue(std::clamp(s.value, bar->minimum(), bar->maximum()));
      break;
    }
  }
}

void TemplateDialog::SyncFocus(int id) {
  QWidget* w = ControlWidget(id);
  if (!w) return;
  FlagGuard guard(syncing_);
  w->setFocus(Qt::OtherFocusReason);
}

void TemplateDialog::SyncSelection(int id) {
  QWidget* w = ControlWidget(id);
  if (!w || !model_) return;
  FlagGuard guard(syncing_);
  const ui::ControlState& s = model_->State(id);
  QLineEdit* edit = qobject_cast<QLineEdit*>(w);
  if (auto* combo = qobject_cast<QComboBox*>(w)) edit = combo->lineEdit();
  if (edit) {
    edit->setSelection(s.selStart, s.selEnd - s.selStart);
  } else if (auto* multi = qobject_cast<QPlainTextEdit*>(w)) {
    multi->selectAll();
  }
}

// ---------------------------------------------------------------------------------------------

QtDialogPeer::QtDialogPeer(ui::Dialog& dialog, QWidget* parent)
    : dialog_(dialog), w_(new TemplateDialog(dialog, parent)) {}

QtDialogPeer::~QtDialogPeer() {
  if (w_) {
    // Possibly inside one of the dialog's own signal handlers: let Qt delete it later.
    w_->Detach();
    w_->hide();
    w_->deleteLater();
  }
}

int QtDialogPeer::RunModal() {
  if (w_) {
    QPointer<QWidget> owner = w_->parentWidget();
    w_->exec();
    ReturnActivation(owner);
  }
  return dialog_.Result();
}

void QtDialogPeer::EndModal(int result) {
  if (w_) w_->done(result);
}

void QtDialogPeer::ShowModeless() {
  if (!w_) return;
  w_->show();
  w_->raise();
}

void QtDialogPeer::DestroyWindow() {
  if (w_) w_->hide();
}

void QtDialogPeer::ControlChanged(int id) {
  if (w_) w_->SyncControl(id);
}

void QtDialogPeer::FocusChanged(int id) {
  if (w_) w_->SyncFocus(id);
}

void QtDialogPeer::CaptionChanged() {
  if (w_) w_->SyncCaption();
}

void QtDialogPeer::SelectionChanged(int id) {
  if (w_) w_->SyncSelection(id);
}

}  // namespace kvr::qtui
