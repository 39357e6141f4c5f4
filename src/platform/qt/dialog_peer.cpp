#include "platform/qt/dialog_peer.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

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
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint) &
                   ~(Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint));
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

  // Group boxes first, so that children can be placed whatever the template order.
  struct Box {
    QGroupBox* box;
    QGridLayout* grid;
  };
  std::map<int, Box> boxes;
  for (const auto& spec : tpl.controls) {
    if (spec.kind != ControlKind::GroupBox || spec.id == ui::IDC_STATIC) continue;
    auto* box = new QGroupBox(ToQString(spec.text));
    boxes[spec.id] = {box, new QGridLayout(box)};
  }

  const auto& controls = tpl.controls;
  for (size_t i = 0; i < controls.size(); ++i) {
    const ui::ControlSpec& spec = controls[i];
    QGridLayout* grid = root;
    QWidget* container = this;
    // A group box may sit in another one, but never in itself.
    auto parent = boxes.find(spec.parent);
    if (spec.parent != 0 && parent != boxes.end() && spec.parent != spec.id) {
      grid = parent->second.grid;
      container = parent->second.box;
    }
    QWidget* w = nullptr;
    if (spec.kind == ControlKind::GroupBox && spec.id != ui::IDC_STATIC) {
      w = boxes[spec.id].box;
      w->setParent(container);
    } else {
      w = Make(spec, container);
    }
    if (spec.kind == ControlKind::Static) {
      // A mnemonic in a label focuses the next field of the template.
      auto* label = static_cast<QLabel*>(w);
      bool buddy = false;
      if (spec.text.find('&') != std::string::npos) {
        for (size_t j = i + 1; j < controls.size() && !buddy; ++j)
          if (TakesInput(controls[j].kind) && controls[j].id != ui::IDC_STATIC) {
            label->setProperty("kvrBuddy", controls[j].id);  // bound once it exists
            buddy = true;
          }
      }
      if (spec.id != ui::IDC_STATIC) hasBuddy_[spec.id] = buddy;
      label->setText(buddy ? ToQString(spec.text) : StripMnemonic(ToQString(spec.text)));
    }
    Qt::Alignment align =
        spec.kind == ControlKind::Static ? Qt::AlignVCenter | Qt::AlignLeft : Qt::Alignment();
    grid->addWidget(w, spec.row, spec.col, std::max(1, spec.rowSpan), std::max(1, spec.colSpan),
                    align);
    if (spec.id != ui::IDC_STATIC) {
      w->setObjectName(QString("ctl%1").arg(spec.id));
      widgets_[spec.id] = w;
      Connect(spec, w);
    }
  }
  for (QLabel* label : findChildren<QLabel*>()) {
    QVariant id = label->property("kvrBuddy");
    if (id.isValid())
      if (QWidget* buddy = ControlWidget(id.toInt())) label->setBuddy(buddy);
  }
  for (const auto& spec : controls)
    if (spec.id != ui::IDC_STATIC) SyncControl(spec.id);
}

QWidget* TemplateDialog::Make(const ui::ControlSpec& spec, QWidget* parent) {
  const QString text = ToQString(spec.text);
  QWidget* w = nullptr;
  switch (spec.kind) {
    case ControlKind::Static: {
      auto* label = new QLabel(parent);
      label->setTextFormat(Qt::PlainText);
      w = label;
      break;
    }
    case ControlKind::Edit: {
      auto* edit = new QLineEdit(parent);
      int chars = spec.widthChars > 0 ? spec.widthChars
                                      : (spec.limit > 0 ? std::clamp(spec.limit, 3, 30) + 1 : 0);
      if (chars > 0) edit->setFixedWidth(chars * CharWidth(edit) + 14);
      w = edit;
      break;
    }
    case ControlKind::MultiEdit: {
      auto* edit = new QPlainTextEdit(parent);
      edit->setTabChangesFocus(true);
      edit->setMinimumHeight(edit->fontMetrics().lineSpacing() * std::max(3, spec.rowSpan * 2) +
                             12);
      if (spec.widthChars > 0) edit->setMinimumWidth(spec.widthChars * CharWidth(edit) + 20);
      w = edit;
      break;
    }
    case ControlKind::Button:
    case ControlKind::DefButton: {
      auto* button = new QPushButton(text, parent);
      button->setDefault(spec.kind == ControlKind::DefButton);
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
      auto key = std::make_pair(spec.parent, spec.radioGroup);
      QButtonGroup*& group = radio_[key];
      if (!group) {
        group = new QButtonGroup(this);
        group->setExclusive(true);
      }
      group->addButton(radio, spec.id);
      radioOf_[spec.id] = group;
      w = radio;
      break;
    }
    case ControlKind::GroupBox:
      w = new QGroupBox(text, parent);  // one nobody names as parent: just a frame
      break;
    case ControlKind::DropDownList:
    case ControlKind::ComboBox: {
      auto* combo = new QComboBox(parent);
      combo->setEditable(spec.kind == ControlKind::ComboBox);
      combo->setInsertPolicy(QComboBox::NoInsert);
      combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
      if (spec.widthChars > 0) combo->setMinimumWidth(spec.widthChars * CharWidth(combo) + 30);
      w = combo;
      break;
    }
    case ControlKind::ListBox: {
      auto* list = new QListWidget(parent);
      list->setSelectionMode(QAbstractItemView::SingleSelection);
      // A few rows per grid row it spans, not Qt's large default.
      const int rows = std::max(4, 3 * std::max(1, spec.rowSpan));
      list->setFixedHeight(rows * list->fontMetrics().lineSpacing() + 2 * list->frameWidth() + 4);
      if (spec.widthChars > 0) list->setMinimumWidth(spec.widthChars * CharWidth(list) + 24);
      w = list;
      break;
    }
    case ControlKind::ProgressBar: {
      auto* bar = new QProgressBar(parent);
      bar->setTextVisible(false);
      bar->setMinimumWidth(spec.widthChars > 0 ? spec.widthChars * CharWidth(bar) : 240);
      w = bar;
      break;
    }
  }
  if (spec.kind == ControlKind::Static && spec.widthChars > 0)
    w->setMinimumWidth(spec.widthChars * CharWidth(w));
  if (!spec.tooltip.empty()) w->setToolTip(ToQString(spec.tooltip));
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
void TemplateDialog::Connect(const ui::ControlSpec& spec, QWidget* w) {
  const int id = spec.id;
  switch (spec.kind) {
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
  if (spec.kind != ControlKind::Static && spec.kind != ControlKind::GroupBox &&
      spec.kind != ControlKind::ProgressBar)
    Watch(w, id);
}

bool TemplateDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn && model_ && !syncing_) {
    QVariant id = watched->property("kvrId");
    if (id.isValid()) model_->UserFocus(id.toInt());
  }
  return QDialog::eventFilter(watched, event);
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
  if (model_) setWindowTitle(ToQString(model_->Caption()));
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
      if (button->isChecked() != s.checked) {
        // An exclusive group will not let its checked button go: open it for a moment.
        QButtonGroup* group = radioOf_.count(id) ? radioOf_[id] : nullptr;
        if (group && !s.checked) group->setExclusive(false);
        button->setChecked(s.checked);
        if (group && !s.checked) group->setExclusive(true);
      }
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
  if (w_) w_->exec();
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
