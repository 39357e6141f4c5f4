// The program at the keyboard, on the real widgets: leaving it with edits in the list windows,
// Enter, Escape and plain letters on every question whose Yes discards, erases or replaces data,
// the line editor's selection following the focus, the summary's page commands greying, and where
// the list windows open and whom they belong to.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <deque>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "database/dat_file.h"
#include "database/database.h"
#include "database/examples.h"
#include "directories/dir_dialog.h"
#include "directories/dir_win.h"
#include "general/general_rules.h"
#include "general/plc_dialogs.h"
#include "link/link_session.h"
#include "platform/qt/qt_backend.h"
#include "points/points_win.h"
#include "resources/common_templates.h"
#include "resources/directory_templates.h"
#include "resources/general_templates.h"
#include "resources/link_templates.h"
#include "resources/points_templates.h"
#include "resources/shell_resources.h"
#include "resources/summary_resources.h"
#include "scratch_dir.h"
#include "shell/main_app.h"
#include "summary/printout_win.h"

namespace kvr {
namespace {

using namespace resources;
using Step = std::function<void(QWidget*)>;

// Runs one step on each modal window as it comes up, in order: a window counts again once
// another modal window in front of it has gone. Steps act through Later, so that a question a
// step opens runs its own event loop outside the step.
class ModalScript {
 public:
  explicit ModalScript(std::deque<Step> steps) : steps_(std::move(steps)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start(10);
  }
  ~ModalScript() { EXPECT_TRUE(steps_.empty()) << steps_.size() << " steps never ran"; }
  bool Done() const { return steps_.empty(); }

 private:
  void Poll() {
    QWidget* w = QApplication::activeModalWidget();
    if (!w || steps_.empty()) return;
    // The window handled last still up and in front: wait. Closing, with a window that was up
    // already in front again: its loop may not have returned yet, so what follows its answer has
    // not happened; wait until it is gone.
    if (last_ && last_ == w) return;
    if (last_ && !last_->isVisible() && std::count(up_.begin(), up_.end(), w) != 0) return;
    last_ = w;
    up_.clear();
    for (QWidget* t : QApplication::topLevelWidgets())
      if (t->isVisible()) up_.emplace_back(t);
    // The offscreen platform activates nothing by itself: keys go to the active window.
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w)) ADD_FAILURE() << "window did not become active";
    Step step = std::move(steps_.front());
    steps_.pop_front();
    step(w);
  }

  std::deque<Step> steps_;
  QTimer timer_;
  QPointer<QWidget> last_;
  std::vector<QPointer<QWidget>> up_;  // the windows up when the last one was handled
};

// `fn` from the event loop, after the current step has returned.
void Later(QObject* context, std::function<void()> fn) {
  QTimer::singleShot(0, context, std::move(fn));
}

// A key as the keyboard sends it: to the focus widget of the window.
void Press(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QPointer<QWidget> w = window;
  Later(window, [w, key, modifiers] {
    if (!w) return;
    QWidget* target = QApplication::focusWidget();
    if (!target || target->window() != w->window()) target = w;
    QTest::keyClick(target, key, modifiers);
  });
}

void Click(QWidget* window, int control) {
  auto* button = window->findChild<QAbstractButton*>(QString("ctl%1").arg(control));
  ASSERT_NE(button, nullptr) << control;
  Later(window, [button] { button->click(); });
}

QAbstractButton* ButtonNamed(QWidget* parent, const QString& text) {
  for (auto* b : parent->findChildren<QAbstractButton*>())
    if (b->text() == text) return b;
  return nullptr;
}

// Replaces an edit's text at the keyboard.
void Retype(QLineEdit* edit, const std::string& text) {
  ASSERT_NE(edit, nullptr);
  edit->setFocus(Qt::TabFocusReason);
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Delete);
  QTest::keyClicks(edit, QString::fromStdString(text));
}

// The text of a question box (or the first line of a WARNING).
std::string Said(QWidget* w) {
  if (auto* box = qobject_cast<QMessageBox*>(w)) return box->text().toStdString();
  if (auto* line = w->findChild<QLabel*>(QString("ctl%1").arg(IDC_WARNING_LINE1)))
    return line->text().toStdString();
  return w->windowTitle().toStdString();
}

// The step of a question: checks what it says, then presses `key`.
Step Answer(const std::string& text, Qt::Key key) {
  return [text, key](QWidget* w) {
    EXPECT_EQ(Said(w), text);
    Press(w, key);
  };
}

class KeyboardGuiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch_.Valid());
    ResetProcessState();
    CreateData{kModiconExample};
    ASSERT_EQ(SaveDatabaseFile("KVR.dat", true), FileError::None);
    std::ofstream("KVR.cfg", std::ios::binary) << std::string(16, '\0');
    app_ = std::make_unique<Main>();
    app_->InitInstance();
    DatabaseChanged = false;
    hangGuard_.setSingleShot(true);
    QObject::connect(&hangGuard_, &QTimer::timeout, [] {
      ADD_FAILURE() << "a modal window was left waiting";
      while (QWidget* w = QApplication::activeModalWidget()) {
        w->close();
        QApplication::processEvents();
        if (QApplication::activeModalWidget() == w) break;
      }
    });
    hangGuard_.start(20000);
  }
  void TearDown() override {
    app_.reset();
    // A program that ended asked the event loop to quit, and with no loop running here the
    // request would end every later dialog at once: a loop of our own takes it.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
  }

  QMainWindow* Window() {
    return qobject_cast<QMainWindow*>(static_cast<QWidget*>(app_->Frame()->NativeHandle()));
  }
  bool Running() { return app_->Frame()->IsCreated(); }

  // The main window's close box, as the window manager sends it.
  void CloseMainWindow() { Window()->close(); }

  DirWin* OpenDirectory(int index) {
    EXPECT_TRUE(app_->Frame()->Command(resources::DirCommand(index)));
    return DW;
  }

  // Deletes the selected line with the Delete key, as the technician would.
  static void DeleteFirstLine(DirWin* w) {
    auto* host = static_cast<QWidget*>(w->NativeHandle());
    QWidget* canvas = host->focusProxy() ? host->focusProxy() : host->findChild<QWidget*>();
    for (QWidget* c : host->findChildren<QWidget*>())
      if (c->focusPolicy() == Qt::StrongFocus) canvas = c;
    QTest::keyClick(canvas, Qt::Key_Delete);
  }

  qtui::QtBackend backend_;
  std::unique_ptr<Main> app_;
  testing::ScratchDir scratch_{true};
  QTimer hangGuard_;  // a failing test closes its modal windows instead of hanging
};

constexpr const char* kExitQuestion =
    "Do you want to save changed data before closing application?";
const std::string kDirectoryWarning = "All changes made to this Directory will be lost.";

// Exit asks every open directory window in turn and stops at the first that wants to keep its
// edits; Enter and Escape on the save question never end the program without saving.
TEST_F(KeyboardGuiTest, ExitAsksEveryOpenListWindowAndNeverEndsUnsaved) {
  DirWin* a = OpenDirectory(0);
  ASSERT_NE(a, nullptr);
  const DirLines originalA = a->Lines();
  DeleteFirstLine(a);
  ASSERT_TRUE(a->Lines() != originalA) << "the Delete key edited directory A";
  const DirLines editedA = a->Lines();
  DirWin* c = OpenDirectory(2);
  ASSERT_NE(c, nullptr);
  DeleteFirstLine(c);
  const DirLines editedC = c->Lines();

  // Enter, then Escape, on directory A's WARNING: the program stays, with A's edits.
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
    ModalScript script({Answer(kDirectoryWarning, key)});
    CloseMainWindow();
    EXPECT_TRUE(script.Done());
    ASSERT_TRUE(Running()) << key;
    ASSERT_TRUE(ui::Window::IsOpen(a));
    EXPECT_TRUE(a->Lines() == editedA);
  }

  // Yes for A lets it go; C is asked next and Enter keeps it.
  {
    ModalScript script({[](QWidget* w) {
                          EXPECT_EQ(Said(w), kDirectoryWarning);
                          Click(w, IDC_WARNING_YES);
                        },
                        Answer(kDirectoryWarning, Qt::Key_Return)});
    CloseMainWindow();
  }
  ASSERT_TRUE(Running());
  EXPECT_FALSE(ui::Window::IsOpen(a));
  ASSERT_TRUE(ui::Window::IsOpen(c));
  EXPECT_TRUE(c->Lines() == editedC);

  // C keeps its edits in the database; Escape on the save question goes back to work.
  c->Command(CM_DIR_WINEXIT);
  ASSERT_TRUE(DatabaseChanged);
  const Directory kept = dir[2];
  {
    ModalScript script({Answer(kExitQuestion, Qt::Key_Escape)});
    CloseMainWindow();
  }
  ASSERT_TRUE(Running());
  EXPECT_TRUE(DatabaseChanged);

  // Enter saves, and only then does the program end.
  {
    ModalScript script({Answer(kExitQuestion, Qt::Key_Return)});
    CloseMainWindow();
  }
  EXPECT_FALSE(Running());
  ResetProcessState();
  ASSERT_EQ(LoadDatabaseFile("KVR.dat"), FileError::None);
  EXPECT_EQ(dir[2].raw, kept.raw);
}

// Enter on the points list's WARNING keeps the list and its edits; so does a plain "n". A plain
// "y" discards, as the Yes button does.
TEST_F(KeyboardGuiTest, PointsListWarningKeepsTheEditsOnEnterAndTakesPlainLetters) {
  ASSERT_TRUE(app_->Frame()->Command(CM_POINTS));
  ASSERT_NE(PW, nullptr);
  AnalogChanged = true;  // an edit the list holds
  const std::string warning = "All changes made to Points will be lost.";
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape, Qt::Key_N}) {
    ModalScript script({Answer(warning, key)});
    PW->Command(CM_WINCANCEL);
    ASSERT_NE(PW, nullptr) << key;
  }
  {
    ModalScript script({Answer(warning, Qt::Key_Y)});
    PW->Command(CM_WINCANCEL);
  }
  EXPECT_EQ(PW, nullptr);
}

// Enter on "All data will be erased" erases nothing.
TEST_F(KeyboardGuiTest, EnterOnEraseAllKeepsTheDatabase) {
  const auto before = GetImage();
  ModalScript script({[](QWidget* chooser) {
                        QAbstractButton* example = ButtonNamed(chooser, "E&xample AB SLC-500");
                        ASSERT_NE(example, nullptr);
                        Later(chooser, [example] { example->click(); });
                      },
                      Answer("All data will be erased - Continue?", Qt::Key_Return),
                      [](QWidget* chooser) { Press(chooser, Qt::Key_Escape); }});
  app_->Frame()->Command(CM_CLEARDBASE);
  EXPECT_EQ(GetImage(), before);
}

// Enter on the PLC type change keeps the type and the points.
TEST_F(KeyboardGuiTest, EnterOnPlcTypeChangeKeepsTypeAndPoints) {
  const auto before = GetImage();
  General working = gen;
  ModalScript script({[](QWidget* w) {
                        auto* plc5 =
                            w->findChild<QAbstractButton*>(QString("ctl%1").arg(IDC_CHG_PLC5));
                        ASSERT_NE(plc5, nullptr);
                        plc5->click();
                        Click(w, ui::IDOK);
                      },
                      [](QWidget* w) {
                        EXPECT_NE(qobject_cast<QMessageBox*>(w), nullptr);
                        Press(w, Qt::Key_Return);
                      },
                      [](QWidget* w) { Press(w, Qt::Key_Escape); }});
  ChangePLCDialog(app_->Frame(), &working).Execute();
  EXPECT_EQ(working.PlcType(), gen.PlcType());
  EXPECT_EQ(GetImage(), before);
}

// Enter on the copy question leaves the target directory as it was.
TEST_F(KeyboardGuiTest, EnterOnCopyDirectoryKeepsTheTarget) {
  const auto before = GetImage();
  ModalScript script({[](QWidget* w) {
                        for (int id : {IDC_COPY_FROM + 0, IDC_COPY_TO + 1})
                          w->findChild<QAbstractButton*>(QString("ctl%1").arg(id))->click();
                        Click(w, ui::IDOK);
                      },
                      Answer("The contents of Directory B will be replaced with Directory A - "
                             "Proceed?",
                             Qt::Key_Return),
                      [](QWidget* w) { Press(w, Qt::Key_Escape); }});
  app_->Frame()->Command(CM_COPYDIR);
  EXPECT_EQ(GetImage(), before);
}

int SlotButton(DirCmd cmd) {
  return DirButtonId(static_cast<int>(cmd));
}

std::string ControlText(QWidget* w, int id) {
  QWidget* c = w->findChild<QWidget*>(QString("ctl%1").arg(id));
  if (auto* label = qobject_cast<QLabel*>(c)) return label->text().toStdString();
  if (auto* edit = qobject_cast<QLineEdit*>(c)) return edit->text().toStdString();
  return {};
}

Editline LineOf(std::initializer_list<std::pair<DirCmd, const char*>> entries) {
  Editline line;
  std::size_t i = 0;
  for (const auto& [cmd, value] : entries) {
    line.command[i] = CommandDisplay(cmd);
    line.value[i] = value;
    ++i;
  }
  return line;
}

// Enter on the line editor's "line full" and "delete the first entry" questions changes nothing.
TEST_F(KeyboardGuiTest, EnterOnLineFullAndDeleteFirstKeepsTheLine) {
  Editline full = LineOf({{DirCmd::Dial, "5551234"}});
  for (std::size_t i = 1; i < full.command.size(); ++i)
    full.command[i] = CommandDisplay(DirCmd::Voice);
  Editline record = full;
  {
    ModalScript script(
        {[](QWidget* w) {
           w->findChild<QAbstractButton*>(QString("ctl%1").arg(IDC_DIR_SELECT + 5))->click();
           Click(w, SlotButton(DirCmd::Voice));
         },
         Answer(kLineFullQuestion, Qt::Key_Return), [](QWidget* w) { Press(w, Qt::Key_Escape); }});
    DirDialog(app_->Frame(), 0, 0, &record).Execute();
  }
  EXPECT_EQ(record.command, full.command);
  EXPECT_FALSE(record.accepted);

  const Editline dial = LineOf({{DirCmd::Dial, "5551234"}, {DirCmd::Voice, ""}});
  record = dial;
  {
    ModalScript script({[](QWidget* w) { Click(w, IDC_DIR_DELETE); },
                        Answer(kDeleteFirstQuestion, Qt::Key_Return),
                        [](QWidget* w) {
                          EXPECT_EQ(ControlText(w, IDC_DIR_COMMAND), CommandDisplay(DirCmd::Dial));
                          Press(w, Qt::Key_Escape);
                        }});
    DirDialog(app_->Frame(), 0, 0, &record).Execute();
  }
  EXPECT_EQ(record.command, dial.command);
  EXPECT_EQ(record.value, dial.value);
}

// After a refused OK the slot with the focus is the selected one: the arrow and the radio button
// are on it, and Delete removes its command, not another one.
TEST_F(KeyboardGuiTest, RefusedOkSelectsTheSlotItFocuses) {
  Editline record = LineOf({{DirCmd::Dial, "5551234"}, {DirCmd::Voice, ""}, {DirCmd::Dtmf, "12Z"}});
  ModalScript script(
      {[](QWidget* w) { Click(w, IDC_DIR_OK); },
       [](QWidget* box) {
         EXPECT_EQ(Said(box), "Invalid DTMF digit found, Use 0-9, #, *, A, B, C, or D.");
         Press(box, Qt::Key_Return);
       },
       [](QWidget* w) {
         EXPECT_EQ(QApplication::focusWidget(),
                   w->findChild<QWidget*>(QString("ctl%1").arg(IDC_DIR_VALUE + 2)));
         EXPECT_EQ(ControlText(w, IDC_DIR_MARKER + 2), "->");
         EXPECT_EQ(ControlText(w, IDC_DIR_MARKER), "");
         auto* radio = w->findChild<QRadioButton*>(QString("ctl%1").arg(IDC_DIR_SELECT + 2));
         ASSERT_NE(radio, nullptr);
         EXPECT_TRUE(radio->isChecked());
         Click(w, IDC_DIR_DELETE);
         Later(w, [w] {
           EXPECT_EQ(ControlText(w, IDC_DIR_COMMAND), CommandDisplay(DirCmd::Dial));
           EXPECT_EQ(ControlText(w, IDC_DIR_COMMAND + 1), CommandDisplay(DirCmd::Voice));
           EXPECT_EQ(ControlText(w, IDC_DIR_COMMAND + 2), "");
           Click(w, IDC_DIR_CANCEL);
         });
       },
       [](QWidget* w) { Click(w, IDC_WARNING_YES); }});
  DirDialog(app_->Frame(), 0, 0, &record).Execute();
  EXPECT_FALSE(record.accepted);
}

// Enter in the last used argument is OK; Escape on the DIAL question stays in the editor and
// stores nothing.
TEST_F(KeyboardGuiTest, LineEditorEnterInLastArgumentIsOkAndEscapeOnDialQuestionStays) {
  Editline record = LineOf({{DirCmd::Voice, ""}, {DirCmd::Dtmf, "12"}});
  {
    ModalScript script({[](QWidget* w) {
      auto* edit = w->findChild<QLineEdit*>(QString("ctl%1").arg(IDC_DIR_VALUE + 1));
      ASSERT_NE(edit, nullptr);
      edit->setFocus(Qt::MouseFocusReason);
      Press(w, Qt::Key_Return);
    }});
    DirDialog(app_->Frame(), 0, 0, &record).Execute();
  }
  EXPECT_TRUE(record.accepted);

  record = LineOf({{DirCmd::Dial, "0000"}, {DirCmd::Voice, ""}});
  {
    ModalScript script(
        {[](QWidget* w) { Click(w, IDC_DIR_OK); },
         Answer("The DIAL command requires a telephone number - Enter it now?", Qt::Key_Escape),
         [](QWidget* w) {
           QWidget* focus = QApplication::focusWidget();
           EXPECT_EQ(focus, w->findChild<QWidget*>(QString("ctl%1").arg(IDC_DIR_VALUE)))
               << (focus ? focus->objectName().toStdString() : std::string("none"));
           Press(w, Qt::Key_Escape);
         }});
    DirDialog(app_->Frame(), 0, 0, &record).Execute();
  }
  EXPECT_FALSE(record.accepted);
  EXPECT_EQ(record.value[0], "0000");
}

// An editor opens with the text of its first field selected, ready to be typed over.
TEST_F(KeyboardGuiTest, EditorsOpenWithTheFirstFieldSelected) {
  ModalScript script({[](QWidget* w) {
    QApplication::processEvents();
    auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(edit, nullptr);
    EXPECT_FALSE(edit->text().isEmpty());
    EXPECT_EQ(edit->selectedText(), edit->text());
    Press(w, Qt::Key_Escape);
  }});
  app_->Frame()->Command(GroupCommand(0));
}

// Escape on a question that leads on backs out: File > Open's save question leaves the edits and
// opens no file dialog; the TAP password question keeps the General editor open with nothing
// stored; "check the Summary first?" (reached with a plain "w", Write's mnemonic, typed while a
// button has the focus) ends the programming with nothing shown or sent.
TEST_F(KeyboardGuiTest, EscapeOnAQuestionBacksOut) {
  gen.SetPollInterval(77);
  DatabaseChanged = true;
  const auto before = GetImage();
  {
    ModalScript script({Answer("Do you want to save changed data?", Qt::Key_Escape)});
    app_->Frame()->Command(CM_FILEOPEN);
    EXPECT_TRUE(script.Done());
  }
  EXPECT_EQ(GetImage(), before);
  EXPECT_TRUE(DatabaseChanged);

  std::string stored;
  bool editorAgain = false;
  {
    ModalScript script(
        {[&stored](QWidget* w) {
           auto* tap = w->findChild<QLineEdit*>(QString("ctl%1").arg(IDC_GEN_TAP_PASSWORD));
           ASSERT_NE(tap, nullptr);
           stored = tap->text().toStdString();
           Retype(tap, "PAGER");
           Click(w, ui::IDOK);
         },
         Answer(kTapQuestion, Qt::Key_Escape),
         [&](QWidget* w) {
           editorAgain = w->windowTitle().toStdString() == "GENERAL";
           // Nothing left to discard.
           Retype(w->findChild<QLineEdit*>(QString("ctl%1").arg(IDC_GEN_TAP_PASSWORD)), stored);
           Press(w, Qt::Key_Escape);
         }});
    app_->Frame()->Command(CM_GENERAL);
  }
  EXPECT_TRUE(editorAgain);
  EXPECT_EQ(GetImage(), before);

  {
    ModalScript script({[](QWidget* w) {
                          auto* read =
                              w->findChild<QAbstractButton*>(QString("ctl%1").arg(IDC_PGM_READ));
                          ASSERT_NE(read, nullptr);
                          read->setFocus(Qt::TabFocusReason);
                          Press(w, Qt::Key_W);
                        },
                        Answer(link::text::kAskSummary, Qt::Key_Escape)});
    app_->Frame()->Command(CM_PROGRAM);
    EXPECT_TRUE(script.Done());
  }
  EXPECT_EQ(summary::PWin, nullptr);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the programming dialog has ended";
  EXPECT_EQ(GetImage(), before);
}

// The summary's page commands on the menu bar grey and ungrey as the pages turn, without a menu
// ever being opened.
TEST_F(KeyboardGuiTest, SummaryPageCommandsFollowThePage) {
  ASSERT_TRUE(app_->Frame()->Command(CM_SUMMARY));
  ASSERT_NE(summary::PWin, nullptr);
  auto* host = static_cast<QWidget*>(summary::PWin->NativeHandle());
  QAction* next = nullptr;
  QAction* previous = nullptr;
  for (QAction* a : host->findChildren<QAction*>()) {
    if (a->data() == CM_NEXTPAGE) next = a;
    if (a->data() == CM_LASTPAGE) previous = a;
  }
  ASSERT_NE(next, nullptr);
  ASSERT_NE(previous, nullptr);
  QWidget* canvas = nullptr;
  for (QWidget* c : host->findChildren<QWidget*>())
    if (c->focusPolicy() == Qt::StrongFocus) canvas = c;
  ASSERT_NE(canvas, nullptr);

  summary::PWin->Command(CM_PRINTPOINTS);
  EXPECT_TRUE(next->isEnabled());
  EXPECT_FALSE(previous->isEnabled());
  int pages = 1;
  while (next->isEnabled() && pages < 100) {
    QTest::keyClick(canvas, Qt::Key_PageDown);
    ++pages;
  }
  EXPECT_GT(pages, 1);
  EXPECT_FALSE(next->isEnabled());
  EXPECT_TRUE(previous->isEnabled());
  previous->trigger();  // from the menu bar
  EXPECT_TRUE(next->isEnabled());
}

// The points list and the summary open centred on the screen, not over the main menu; they and
// the directory windows belong to the main window, so the window manager keeps them above it.
TEST_F(KeyboardGuiTest, ListWindowsOpenPlacedAndOwnedByTheMainWindow) {
  const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
  ASSERT_TRUE(app_->Frame()->Command(CM_POINTS));
  auto* points = static_cast<QWidget*>(PW->NativeHandle());
  EXPECT_EQ(points->pos(), QPoint((screen.width() - 720) / 2, 20));
  // Measured from the font at the first paint: the title, a blank row and 29 points, all whole.
  points->repaint();
  QApplication::processEvents();
  EXPECT_GE(PW->ClientSize().cy, 31 * PW->RowHeight());
  ASSERT_TRUE(app_->Frame()->Command(CM_SUMMARY));
  auto* summaryWindow = static_cast<QWidget*>(summary::PWin->NativeHandle());
  const ui::Size size = summary::PWin->InitialSize();
  EXPECT_EQ(summaryWindow->pos(),
            QPoint((screen.width() - size.cx) / 2, (screen.height() - size.cy) / 3));
  DirWin* a = OpenDirectory(0);
  for (QWidget* w : {points, summaryWindow, static_cast<QWidget*>(a->NativeHandle())}) {
    ASSERT_NE(w->windowHandle(), nullptr);
    EXPECT_EQ(w->windowHandle()->transientParent(), Window()->windowHandle());
    EXPECT_EQ(w->windowType(), Qt::Dialog);  // a transient to the window manager
    EXPECT_TRUE(w->windowFlags() & Qt::WindowMinimizeButtonHint);
  }
}

}  // namespace
}  // namespace kvr
