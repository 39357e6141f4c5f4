// The main window on screen: every menu item and tool button, the New Database chooser and its
// question as real widgets.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "database/dat_file.h"
#include "database/database.h"
#include "platform/qt/qt_backend.h"
#include "resources/shell_resources.h"
#include "scratch_dir.h"
#include "shell/main_app.h"

namespace kvr {
namespace {

namespace fs = std::filesystem;
using namespace resources;

class ShellGuiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch_.Valid());
    ResetProcessState();
    // Both files present: no start-up message gets in the way.
    ASSERT_EQ(SaveDatabaseFile("KVR.dat", true), FileError::None);
    std::ofstream("KVR.cfg", std::ios::binary) << std::string(16, '\0');
    app_ = std::make_unique<Main>();
    app_->InitInstance();
  }
  // Resetting app_ here destroys Main before the fixture's members go: scratch_, declared last, is
  // destroyed first, and backend_, declared first, is destroyed last.
  void TearDown() override { app_.reset(); }

  // The Qt backend's frame handle is a QWidget pointer; qobject_cast gives null if it is not a
  // QMainWindow, which each test asserts against before using it.
  QMainWindow* Window() {
    return qobject_cast<QMainWindow*>(static_cast<QWidget*>(app_->Frame()->NativeHandle()));
  }

  // Runs `step` on the next modal widget that appears (polled from the event loop). The poll
  // ends with the test at the latest.
  void WhenModal(std::function<bool(QWidget*)> step) {
    // Command() blocks inside the modal dialog's own event loop, and that nested loop is what
    // fires these timeouts. The timer is owned by polls_, so it is deleted with the fixture if
    // step never returns true.
    auto* timer = new QTimer(&polls_);
    timer->setInterval(20);
    // step is captured by value because the caller's frame returns long before the timer stops.
    QObject::connect(timer, &QTimer::timeout, [timer, step] {
      QWidget* modal = QApplication::activeModalWidget();
      // Returning false keeps the poll running, so one step function can walk through several
      // modals in turn. deleteLater is used because this runs inside the timer's own timeout
      // signal.
      if (modal && step(modal)) timer->deleteLater();
    });
    timer->start();
  }

  // Compares the whole text, & mnemonic marks included, across all descendants, and returns the
  // first match or null.
  static QAbstractButton* ButtonNamed(QWidget* parent, const QString& text) {
    for (auto* b : parent->findChildren<QAbstractButton*>()) {
      if (b->text() == text) return b;
    }
    return nullptr;
  }

  // Constructed before app_ and destroyed after it, so Main is built and torn down while the
  // backend exists.
  qtui::QtBackend backend_;
  QObject polls_;
  std::unique_ptr<Main> app_;
  testing::ScratchDir scratch_{true};  // the current folder: KVR.cfg and KVR.dat go there
};

// The texts of a menu's actions, recursively, with their ids from the menu definition.
void CollectActions(const QList<QAction*>& actions, std::set<std::string>& texts) {
  // Separators and actions with empty text are skipped, and submenus are walked to any depth. The
  // set makes repeated texts count once.
  for (QAction* a : actions) {
    if (a->isSeparator()) continue;
    std::string t = a->text().toStdString();
    if (!t.empty()) texts.insert(t);
    if (a->menu()) CollectActions(a->menu()->actions(), texts);
  }
}

void CollectSpec(const std::vector<ui::MenuItem>& items, std::set<std::string>& texts) {
  for (const auto& item : items) {
    // An item with empty text is skipped together with its children.
    if (item.separator || item.text.empty()) continue;
    // The accelerator after the tab shows as a shortcut, not in the text.
    texts.insert(item.text.substr(0, item.text.find('\t')));
    CollectSpec(item.children, texts);
  }
}

TEST_F(ShellGuiTest, MainWindowHasEveryMenuItemAndToolButton) {
  QMainWindow* window = Window();
  ASSERT_NE(window, nullptr);
  // The title is a fixed prefix followed by the absolute path of KVR.dat in the current folder.
  EXPECT_EQ(window->windowTitle().toStdString(),
            "Caltone KVR Programmer - " + (fs::current_path() / "KVR.dat").string());

  std::set<std::string> shown, wanted;
  CollectActions(window->menuBar()->actions(), shown);
  CollectSpec(MainMenu().items, wanted);
  // Only checks that each wanted text is shown, so extra actions in the window do not fail the
  // test.
  for (const auto& text : wanted) EXPECT_TRUE(shown.count(text)) << "menu item missing: " << text;

  auto bars = window->findChildren<QToolBar*>();
  ASSERT_EQ(bars.size(), 1);
  EXPECT_EQ(bars[0]->windowTitle().toStdString(), "Toolbar");
  std::vector<std::string> tips;
  // Tooltips are gathered in bar order, and the vector comparison below makes both order and count
  // matter.
  for (QAction* a : bars[0]->actions()) {
    if (!a->isSeparator()) tips.push_back(a->toolTip().toStdString());
  }
  std::vector<std::string> wantedTips;
  for (const auto& b : MainToolbar().buttons) {
    // Buttons with id 0 are left out of the expected list, matching the separators skipped above.
    if (b.id != 0) wantedTips.push_back(b.tooltip);
  }
  EXPECT_EQ(tips, wantedTips);
}

// Ctrl+O, Ctrl+S and Ctrl+Shift+S show beside their menu items, clash with no other key of the
// window, and run their commands.
TEST_F(ShellGuiTest, StandardFileShortcuts) {
  QMainWindow* window = Window();
  ASSERT_NE(window, nullptr);
  std::map<int, QKeySequence> wanted{{CM_FILEOPEN, QKeySequence("Ctrl+O")},
                                     {CM_FILESAVE, QKeySequence("Ctrl+S")},
                                     {CM_FILESAVEAS, QKeySequence("Ctrl+Shift+S")}};
  std::map<QString, int> owners;
  for (QAction* a : window->findChildren<QAction*>()) {
    // Actions without a key, without a command id in data(), or marked as toolbar copies are left
    // out of the clash check.
    if (a->shortcut().isEmpty() || !a->data().isValid() || a->property("kvrToolbar").toBool())
      continue;
    const int id = a->data().toInt();
    // fresh is false when another action already holds this key, which passes only if that action
    // carries the same command id.
    auto [it, fresh] = owners.emplace(a->shortcut().toString(), id);
    EXPECT_TRUE(fresh || it->second == id) << a->shortcut().toString().toStdString();
    if (wanted.count(id)) {
      EXPECT_EQ(a->shortcut(), wanted[id]) << id;
    }
  }
  for (const auto& [id, keys] : wanted)
    EXPECT_EQ(owners[keys.toString()], id) << keys.toString().toStdString();

  // keyClick only reaches the window's shortcuts once it is the active window.
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  // Starting at 1 means a 0 afterwards proves Ctrl+S reached the save command.
  DatabaseChanged = 1;
  QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(DatabaseChanged, 0) << "Ctrl+S saved the database";
}

TEST_F(ShellGuiTest, AboutBoxShowsTheProgramsIcon) {
  bool sawIcon = false;
  WhenModal([&](QWidget* about) {
    EXPECT_EQ(about->windowTitle().toStdString(), "About the Caltone KVR");
    for (QLabel* label : about->findChildren<QLabel*>())
      if (!label->pixmap().isNull() && label->isVisible()) sawIcon = true;
    // Rejecting ends the dialog's exec, which lets the Command call below return.
    qobject_cast<QDialog*>(about)->reject();
    return true;
  });
  app_->Frame()->Command(CM_HELPABOUT);
  EXPECT_TRUE(sawIcon);
}

TEST_F(ShellGuiTest, NewDatabaseChooserAndItsQuestionAppearWithTheirTexts) {
  bool sawChooser = false;
  bool sawQuestion = false;
  int step = 0;
  // step moves through three stages: the chooser, then the question it raises, then the chooser
  // again once the question is gone.
  WhenModal([&](QWidget* modal) {
    if (step == 0) {
      // The chooser: six buttons and OK/Cancel.
      for (const char* text : {"New &Modicon", "&Example Modicon", "New AB &SLC-500",
                               "E&xample AB SLC-500", "New AB &PLC-5", "Ex&ample AB PLC-5"}) {
        EXPECT_NE(ButtonNamed(modal, text), nullptr) << text;
      }
      sawChooser = true;
      step = 1;
      QAbstractButton* example = ButtonNamed(modal, "E&xample AB SLC-500");
      if (!example) return true;
      // The click is queued rather than made here, because it opens the question as a modal of its
      // own and would block inside this timer callback. Returning false keeps polling for that
      // question.
      QTimer::singleShot(0, example, [example] { example->click(); });
      return false;
    }
    if (step == 1) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      if (!box) return false;  // still the chooser
      EXPECT_EQ(box->text().toStdString(), "All data will be erased - Continue?");
      EXPECT_EQ(box->windowTitle().toStdString(), "Query");
      EXPECT_EQ(box->icon(), QMessageBox::Question);
      sawQuestion = true;
      step = 2;
      box->button(QMessageBox::Yes)->click();
      return false;
    }
    // While any message box is still modal, keep waiting; after that, OK on the chooser ends it. A
    // missing OK button still stops the poll.
    if (qobject_cast<QMessageBox*>(modal)) return false;
    if (QAbstractButton* ok = ButtonNamed(modal, "OK")) ok->click();
    return true;
  });
  app_->Frame()->Command(CM_CLEARDBASE);
  EXPECT_TRUE(sawChooser);
  EXPECT_TRUE(sawQuestion);
  // The SLC-500 example is expected to report PLC type 2 and this first group name.
  EXPECT_EQ(gen.PlcType(), 2);
  EXPECT_EQ(group[0].TagText(), "PLANT ELECTRICAL");
}

}  // namespace
}  // namespace kvr
