// Template dialogs and message boxes on real widgets.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include "gui_helpers.h"
#include "platform/qt/dialog_peer.h"
#include "platform/ui/ui.h"
#include "test_templates.h"

namespace kvr {
namespace {

using namespace test;

// Finds the widget the peer created for control id, named ctl followed by the number. A missing
// widget fails the test, and the lookup's null result is still returned.
template <typename T>
T* Ctl(QWidget* dialog, int id) {
  T* w = dialog->findChild<T*>(QString("ctl%1").arg(id));
  EXPECT_NE(w, nullptr) << "control " << id;
  return w;
}

// A dialog over the sample template with two handlers. The More button writes the name into the
// status label, and a new pick in the drop list writes its text there.
class SampleDialog : public ui::Dialog {
 public:
  SampleDialog() : ui::Dialog(nullptr, SampleTemplate()) {
    OnClicked(kMore, [this] { SetText(kStatus, "more " + GetText(kName)); });
    OnSelChange(kDrop, [this] { SetText(kStatus, "picked " + GetText(kDrop)); });
  }
  // Fills the three lists, selects the first drop item, checks Level 1 and focuses the name field.
  // Each test then sees that state once the window is up.
  void SetupWindow() override {
    for (const char* s : {"one", "two", "three"}) {
      AddString(kDrop, s);
      AddString(kList, s);
      AddString(kCombo, s);
    }
    SetSelIndex(kDrop, 0);
    Check(kRadioA1);
    Focus(kName);
  }
};

TEST(DialogGui, TemplateBecomesTheRightWidgets) {
  HangGuard guard;
  SampleDialog dialog;
  // WhenModal queues a callback that runs on the next modal window while Execute below is blocked
  // in its loop. The callback must end that window, or Execute never returns.
  WhenModal([&](QWidget* w) {
    EXPECT_EQ(w->windowTitle(), "Sample");
    // The template limits the name edit to 5 characters, and it makes the fixed field read-only
    // and gives it its text.
    EXPECT_EQ(Ctl<QLineEdit>(w, kName)->maxLength(), 5);
    EXPECT_TRUE(Ctl<QLineEdit>(w, kFixed)->isReadOnly());
    EXPECT_EQ(Ctl<QLineEdit>(w, kFixed)->text(), "fixed");
    auto* box = Ctl<QGroupBox>(w, kGroupA);
    EXPECT_EQ(box->title(), "Levels");
    auto* a1 = Ctl<QRadioButton>(w, kRadioA1);
    EXPECT_EQ(a1->parentWidget(), box);  // laid out inside its group box
    EXPECT_TRUE(a1->isChecked());
    EXPECT_EQ(a1->text(), "Level &1");
    EXPECT_FALSE(Ctl<QComboBox>(w, kDrop)->isEditable());
    EXPECT_EQ(Ctl<QComboBox>(w, kDrop)->currentText(), "one");
    EXPECT_TRUE(Ctl<QComboBox>(w, kCombo)->isEditable());
    EXPECT_EQ(Ctl<QListWidget>(w, kList)->count(), 3);
    // Only OK is the default button, which is the one Enter presses.
    EXPECT_TRUE(Ctl<QPushButton>(w, ui::IDOK)->isDefault());
    EXPECT_FALSE(Ctl<QPushButton>(w, ui::IDCANCEL)->isDefault());
    // The label's mnemonic leads to the field after it; nothing is clipped.
    bool labelled = false;
    // Scans every label for the one reading &Name and checks that its buddy is the name edit, so
    // the mnemonic moves focus there.
    for (QLabel* label : w->findChildren<QLabel*>())
      if (label->text() == "&Name") labelled = label->buddy() == Ctl<QLineEdit>(w, kName);
    EXPECT_TRUE(labelled);
    // The dialog is at least as large as its size hint in both directions.
    EXPECT_GE(w->width(), w->sizeHint().width());
    EXPECT_GE(w->height(), w->sizeHint().height());
    Ctl<QPushButton>(w, ui::IDCANCEL)->click();
  });
  EXPECT_EQ(dialog.Execute(), ui::IDCANCEL);
}

TEST(DialogGui, UserActionsReachTheModelAndModelChangesTheWidgets) {
  HangGuard guard;
  SampleDialog dialog;
  WhenModal([&](QWidget* w) {
    auto* name = Ctl<QLineEdit>(w, kName);
    // Eight keystrokes into a 5-character field keep abcde, and the model reads that text back
    // from the widget.
    QTest::keyClicks(name, "abcdefgh");
    EXPECT_EQ(dialog.GetText(kName), "abcde");  // the limit holds on screen too

    // Runs the handler registered in the constructor.
    Ctl<QPushButton>(w, kMore)->click();  // response table
    EXPECT_EQ(Ctl<QLabel>(w, kStatus)->text(), "more abcde");

    QTest::mouseClick(Ctl<QRadioButton>(w, kRadioA3), Qt::LeftButton);
    EXPECT_TRUE(dialog.IsChecked(kRadioA3));
    EXPECT_FALSE(dialog.IsChecked(kRadioA1));
    // Both the model and the widget must show A1 released.
    EXPECT_FALSE(Ctl<QRadioButton>(w, kRadioA1)->isChecked());

    Ctl<QCheckBox>(w, kCheck)->click();
    EXPECT_TRUE(dialog.IsChecked(kCheck));

    auto* drop = Ctl<QComboBox>(w, kDrop);
    drop->setFocus();
    // Down in a non-editable combo selects the next item and fires the sel-change handler.
    QTest::keyClick(drop, Qt::Key_Down);
    EXPECT_EQ(dialog.GetSelIndex(kDrop), 1);
    EXPECT_EQ(Ctl<QLabel>(w, kStatus)->text(), "picked two");

    Ctl<QListWidget>(w, kList)->setCurrentRow(2);  // as a click would
    EXPECT_EQ(dialog.GetSelIndex(kList), 2);

    // Focus follows the widget that has it.
    Ctl<QLineEdit>(w, kFixed)->setFocus();
    EXPECT_EQ(dialog.FocusId(), kFixed);

    // Model to widgets.
    dialog.SetText(kName, "xy");
    // Unchecking the only checked button of an exclusive group must still leave no button checked.
    dialog.Uncheck(kRadioA3);  // an exclusive group must let go
    dialog.Enable(kMore, false);
    dialog.Check(kRadioB2);
    EXPECT_EQ(name->text(), "xy");
    EXPECT_FALSE(Ctl<QRadioButton>(w, kRadioA3)->isChecked());
    EXPECT_FALSE(Ctl<QPushButton>(w, kMore)->isEnabled());
    EXPECT_TRUE(Ctl<QRadioButton>(w, kRadioB2)->isChecked());
    dialog.SetText(kName, "abcdefgh");  // the program may set more than the limit: shown whole
    EXPECT_EQ(name->text(), "abcdefgh");

    dialog.Focus(kName);
    // After Focus, SelectAll selects the whole text, including the part past the typing limit.
    dialog.SelectAll(kName);
    EXPECT_EQ(name->selectedText(), "abcdefgh");
    EXPECT_TRUE(name->hasFocus());

    QTest::keyClick(w, Qt::Key_Escape);  // the close box / Escape: Cancel
  });
  EXPECT_EQ(dialog.Execute(), ui::IDCANCEL);
}

// A radio group is one Tab stop, entered at its checked button, so Space there changes nothing;
// a group with nothing checked is entered at its first button.
TEST(DialogGui, TabEntersARadioGroupAtItsCheckedButton) {
  HangGuard guard;
  SampleDialog dialog;  // checks Level 1; nothing in High/Low
  WhenModal([&](QWidget* w) {
    // Presses Tab, or Shift+Tab, on whatever has focus and returns the widget that has focus next.
    auto tab = [&](Qt::KeyboardModifiers mods = Qt::NoModifier) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, mods);
      return QApplication::focusWidget();
    };
    // A3 is checked before tabbing, so the group is entered at A3 and not at A1.
    dialog.Check(kRadioA3);
    Ctl<QLineEdit>(w, kFixed)->setFocus();
    EXPECT_EQ(tab(), Ctl<QRadioButton>(w, kRadioA3));
    EXPECT_EQ(tab(), Ctl<QRadioButton>(w, kRadioB1));  // none checked: the first
    dialog.Check(kRadioB2);
    // Shift+Tab from the second group back to Levels lands on its checked button, A3.
    EXPECT_EQ(tab(Qt::ShiftModifier), Ctl<QRadioButton>(w, kRadioA3));
    // The arrows move within the group and check as they go.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    EXPECT_EQ(QApplication::focusWidget(), Ctl<QRadioButton>(w, kRadioA2));
    EXPECT_TRUE(dialog.IsChecked(kRadioA2));
    // Tab into the second group lands on B2, which is now the checked button there.
    EXPECT_EQ(tab(), Ctl<QRadioButton>(w, kRadioB2));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_TRUE(dialog.IsChecked(kRadioB2));
    EXPECT_FALSE(dialog.IsChecked(kRadioB1));
    // kRadioRoot is a separate tab stop after the second group.
    EXPECT_EQ(tab(), Ctl<QRadioButton>(w, kRadioRoot));
    // Destroy ends the modal loop without a button, so the result of Execute is not checked.
    dialog.Destroy();
  });
  dialog.Execute();
}

TEST(DialogGui, EnterPressesTheDefaultButtonAndCanCloseMayRefuse) {
  HangGuard guard;
  struct Refusing : SampleDialog {
    // The first call returns false (asked becomes 1) and the second returns true, so the first
    // Enter is refused and the second closes the dialog.
    bool CanClose() override { return ++asked > 1; }
    int asked = 0;
  } dialog;
  WhenModal([&](QWidget* w) {
    QTest::keyClick(Ctl<QLineEdit>(w, kName), Qt::Key_Return);
    EXPECT_TRUE(w->isVisible());
    QTest::keyClick(Ctl<QLineEdit>(w, kName), Qt::Key_Return);
  });
  // Enter on the name edit presses the default OK, so Execute returns IDOK after two calls to
  // CanClose.
  EXPECT_EQ(dialog.Execute(), ui::IDOK);
  EXPECT_EQ(dialog.asked, 2);
}

TEST(DialogGui, NestedModalDialogsAndMessageBoxes) {
  HangGuard guard;
  SampleDialog outer;
  int answer = 0;
  // The handler opens a message box over the outer dialog, then ends outer with code 2, which
  // Execute returns.
  outer.OnClicked(kMore, [&] {
    answer = ui::MessageBox(
        &outer,
        "The TAP Password you have entered does not begin with 'VS4'.\nDo you want to change it?",
        "Warning", ui::Buttons::YesNo, ui::Icon::Question);
    outer.CloseWindow(2);
  });
  WhenModal([&](QWidget* w) {
    // The callback for the message box is queued before the click, because click blocks in the
    // box's own modal loop until that callback answers it.
    WhenModal(
        [&, w](QWidget* box) {
          auto* mb = qobject_cast<QMessageBox*>(box);
          ASSERT_NE(mb, nullptr);
          // The box is parented to the outer dialog that was passed as its owner.
          EXPECT_EQ(mb->parentWidget(), w);
          EXPECT_EQ(mb->windowTitle(), "Warning");
          EXPECT_THAT(mb->text().toStdString(), ::testing::StartsWith("The TAP Password"));
          EXPECT_EQ(mb->icon(), QMessageBox::Question);
          EXPECT_EQ(mb->standardButtons(), QMessageBox::Yes | QMessageBox::No);
          mb->button(QMessageBox::No)->click();
        },
        w);
    Ctl<QPushButton>(w, kMore)->click();
  });
  EXPECT_EQ(outer.Execute(), 2);
  EXPECT_EQ(answer, ui::IDNO);
}

TEST(DialogGui, MessageBoxIconsAndButtons) {
  HangGuard guard;
  struct Case {
    ui::Buttons buttons;
    ui::Icon icon;
    QMessageBox::Icon qicon;
    QMessageBox::StandardButton press;
    int expected;
  };
  // Each row maps a ui icon to its Qt icon and a pressed button to the returned id, for example
  // Stop to Critical and Cancel to IDCANCEL.
  const Case cases[] = {
      {ui::Buttons::Ok, ui::Icon::Stop, QMessageBox::Critical, QMessageBox::Ok, ui::IDOK},
      {ui::Buttons::YesNo, ui::Icon::Exclamation, QMessageBox::Warning, QMessageBox::Yes,
       ui::IDYES},
      {ui::Buttons::OkCancel, ui::Icon::Question, QMessageBox::Question, QMessageBox::Cancel,
       ui::IDCANCEL},
      {ui::Buttons::Ok, ui::Icon::None, QMessageBox::NoIcon, QMessageBox::Ok, ui::IDOK},
  };
  for (const Case& c : cases) {
    WhenModal([&](QWidget* box) {
      auto* mb = qobject_cast<QMessageBox*>(box);
      ASSERT_NE(mb, nullptr);
      EXPECT_EQ(mb->icon(), c.qicon);
      EXPECT_EQ(mb->windowTitle(), "");  // an empty caption is allowed
      EXPECT_EQ(mb->text(), "Error opening COM port");
      mb->button(c.press)->click();
    });
    EXPECT_EQ(ui::MessageBox(nullptr, "Error opening COM port", "", c.buttons, c.icon), c.expected);
  }
}

// A dialog or message box without a caption of its own is titled with the program's name, and is
// wide enough to show all of it.
TEST(DialogGui, WindowsWithoutACaptionShowTheWholeProgramName) {
  HangGuard guard;
  // The previous application name is saved and restored at the end, because SetApplicationName
  // changes it for the whole process, as the check below shows.
  const QString before = QCoreApplication::applicationName();
  const std::string name = "A Program With Rather A Long Name For Its Title Bar";
  ui::SetApplicationName(name);
  QFont bold = QApplication::font();
  bold.setBold(true);
  // Width of the name in a bold version of the application font, the title width each window must
  // exceed.
  const int needed = QFontMetrics(bold).horizontalAdvance(QString::fromStdString(name));
  // A template with an empty caption and a single OK button, small enough that only the title can
  // make the window this wide.
  ui::Dialog tiny(nullptr, {"TINY", "", {ui::build::OkButton(0, 0)}});
  WhenModal([&](QWidget* w) {
    EXPECT_GT(w->width(), needed);
    Ctl<QPushButton>(w, ui::IDOK)->click();
  });
  tiny.Execute();
  WhenModal([&](QWidget* box) {
    EXPECT_GT(box->width(), needed);
    qobject_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
  });
  // A message box with an empty caption also takes the program name as its title.
  ui::MessageBox(nullptr, "Port?", "");
  EXPECT_EQ(QCoreApplication::applicationName().toStdString(), name);
  QCoreApplication::setApplicationName(before);
}

// A progress window ends and is deleted from inside its own button handler.
TEST(DialogGui, ModelessDialogDeletedFromItsOwnHandler) {
  // Allocated on the heap because its own handler deletes it.
  auto* progress = new ui::Dialog(nullptr, SampleTemplate("PROGRESS"));
  bool gone = false;
  progress->OnClicked(kMore, [&, progress] {
    // Destroy ends the window first, then the object is deleted while its own handler is still
    // running.
    progress->Destroy();
    delete progress;
    gone = true;
  });
  progress->Create();
  auto* w = static_cast<QWidget*>(progress->NativeHandle());
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  QPointer<QWidget> watch = w;
  QTest::mouseClick(Ctl<QPushButton>(w, kMore), Qt::LeftButton);
  EXPECT_TRUE(gone);
  // The native widget goes on the deferred-delete queue. Flushing that queue must destroy it,
  // which the QPointer sees as null.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(watch.isNull());
}

TEST(DialogGui, DialogWithoutCloseBoxIgnoresEscape) {
  ui::DialogTemplate tpl = SampleTemplate("NOCLOSE");
  tpl.closeBox = false;
  ui::Dialog progress(nullptr, tpl);
  // Create opens the window without a modal loop, so the test drives it directly.
  progress.Create();
  auto* w = static_cast<QWidget*>(progress.NativeHandle());
  // Without a close box the window lacks the close-button hint, and both Escape and a close
  // request are ignored.
  EXPECT_FALSE(w->windowFlags() & Qt::WindowCloseButtonHint);
  QTest::keyClick(w, Qt::Key_Escape);
  w->close();
  EXPECT_FALSE(progress.Ended());
  EXPECT_TRUE(w->isVisible());
  // Only Destroy hides the window.
  progress.Destroy();
  EXPECT_FALSE(w->isVisible());
}

TEST(FileDialogGui, FilterInitialNameAndDefaultExtension) {
  HangGuard guard;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  WhenModal([&](QWidget* w) {
    // SaveFileDialog must show a QFileDialog widget, not a native dialog, for these checks to
    // reach it.
    auto* fd = qobject_cast<QFileDialog*>(w);
    ASSERT_NE(fd, nullptr);
    EXPECT_EQ(fd->nameFilters(), QStringList({"Data files (*.dat)"}));
    EXPECT_EQ(fd->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(fd->windowTitle(), "Save As");
    // The start folder and the initial name come from data.fileName: its directory and its file
    // part.
    EXPECT_EQ(fd->directory().absolutePath(), QDir(dir.path()).absolutePath());
    auto* name = fd->findChild<QLineEdit*>("fileNameEdit");  // what the user types into
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), "KVR.dat");
    name->setText("site");
    // Calls accept, as pressing Save would.
    QMetaObject::invokeMethod(fd, "accept");
  });
  ui::FileDialogData data;
  data.fileName = dir.filePath("KVR.dat").toStdString();
  ASSERT_TRUE(ui::SaveFileDialog(nullptr, data));
  // The typed name, which has no extension, gets .dat appended in the same folder.
  EXPECT_EQ(data.fileName, dir.filePath("site.dat").toStdString());

  // Rejecting the open dialog returns false and keeps data as it was.
  WhenModal([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
  EXPECT_FALSE(ui::OpenFileDialog(nullptr, data));
  EXPECT_EQ(data.fileName, dir.filePath("site.dat").toStdString());  // untouched on cancel
}

// Every control of the template is shown whole inside the dialog at its natural size: nothing
// clipped or hidden. With KVR_SCREENSHOT_DIR set, also saves a picture of the dialog.
TEST(DialogGui, LaysOutEveryControlWithinTheDialog) {
  HangGuard guard;
  SampleDialog dialog;
  dialog.SetCaption("Sample dialog");
  WhenModal([&](QWidget* w) {
    // Lets pending layout and show events run before any geometry is measured.
    QApplication::processEvents();
    const QRect inside = w->rect();
    for (const ui::ControlSpec& c : SampleTemplate().controls) {
      // Static controls share one id, so no single widget name identifies them.
      if (c.id == ui::IDC_STATIC) continue;
      auto* widget = w->findChild<QWidget*>(QString("ctl%1").arg(c.id));
      ASSERT_NE(widget, nullptr) << c.id;
      EXPECT_TRUE(widget->isVisible()) << c.id;
      // mapTo gives the control's top-left corner in dialog coordinates, so its rectangle can be
      // tested against the dialog's own.
      const QRect r(widget->mapTo(w, QPoint(0, 0)), widget->size());
      EXPECT_TRUE(inside.contains(r)) << "control " << c.id << " is clipped";
      EXPECT_GE(r.width(), widget->minimumSizeHint().width()) << c.id;
    }
    const QString dir = qEnvironmentVariable("KVR_SCREENSHOT_DIR");
    // The picture is saved only when the variable is set; otherwise the test checks geometry
    // alone.
    if (!dir.isEmpty()) w->grab().save(QDir(dir).filePath("sample_dialog.png"));
    dialog.Destroy();
  });
  dialog.Execute();
}

}  // namespace
}  // namespace kvr
