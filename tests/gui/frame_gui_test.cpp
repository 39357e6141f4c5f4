// The main frame and windows on real widgets: menu, toolbar, hints, enablers, keys.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>
#include <vector>

#include "gui_helpers.h"
#include "platform/qt/help_viewer.h"
#include "platform/qt/icon_painter.h"
#include "platform/qt/qt_backend.h"
#include "platform/qt/qt_util.h"
#include "platform/ui/ui.h"
#include "resources/app_icons.h"
#include "test_templates.h"

namespace kvr {
namespace {

using test::HangGuard;
using test::WhenModal;
using ::testing::ElementsAre;

enum : int { kOpen = 24332, kExit = 24310, kGeneral = 5001, kGroup1 = 5007 };

// Each MenuItem reads as text, id, separator flag, children: {"", 0, true, {}} is a separator. The
// top-level entry with empty text and no id is expected to be left out of the menu bar. The
// "\tAlt+F4" after the Exit text is expected to become that action's shortcut rather than part of
// its text.
ui::MenuSpec TestMenu() {
  ui::MenuSpec m;
  m.name = "EXITMENU";
  ui::MenuItem file{"&File", 0, false, {}};
  file.children = {
      {"&Open...", kOpen, false, {}}, {"", 0, true, {}}, {"E&xit\tAlt+F4", kExit, false, {}}};
  ui::MenuItem groups{"&Groups", 0, false, {{"Group &1", kGroup1, false, {}}}};
  m.items = {file, {"", 0, false, {}}, {"G&eneral", kGeneral, false, {}}, groups};
  return m;
}

// Client records each key-down as a (key, modifiers) pair, so the key-filter test can see which
// keys got past the frame's filter. Only downs are kept, because this class overrides EvKeyDown
// alone.
struct Client : ui::Window {
  void EvKeyDown(int key, int mods) override { keys.push_back({key, mods}); }
  void Paint(ui::DC& dc) override { dc.FillRect({0, 0, 20, 20}, ui::colors::Blue); }
  std::vector<std::pair<int, int>> keys;
};

// Each test gets a fresh frame. Menu, toolbar, hints, status text, command handlers and the Group
// 1 enabler are all set before Create(). `main` is the QMainWindow that Create() produced.
class FrameGui : public ::testing::Test {
 protected:
  // Members are initialised in declaration order, and `client` is declared before `frame`. So the
  // Client is already allocated when the frame's constructor receives it; swapping the two
  // declarations would hand the frame an uninitialised pointer.
  FrameGui() : frame(" KVR Programmer", client) {
    // Auto-delete is off because the destructor deletes the client itself after frame.Destroy().
    client->SetAutoDelete(false);
    frame.SetMenu(TestMenu());
    // An entry with id 0 and empty strings becomes a toolbar separator; the test expects "-" at
    // positions 0 and 2. The second string becomes the tooltip and the third names the icon, and
    // every non-separator button must end up with a non-null icon.
    frame.SetToolbar({"Toolbar",
                      {{0, "", ""},
                       {kOpen, "Open", "open"},
                       {0, "", ""},
                       {kGroup1, "Group 1", "group1"},
                       {kGeneral, "General", "general"}}});
    // Hints become status tips of the matching actions. kExit and kGeneral get none.
    frame.SetHints({{kOpen, "Opens an existing document"}, {kGroup1, "Edit group 1 settings"}});
    frame.SetStatusText("Ready");
    // Each handler captures its id by value, so `commands` records which ids fired and in what
    // order.
    for (int id : {kOpen, kExit, kGeneral, kGroup1})
      frame.OnCommand(id, [this, id] { commands.push_back(id); });
    // The enabler reads groupOn each time it is asked. A test can flip the flag and then wait for
    // the frame to ask again.
    frame.OnEnable(kGroup1, [this] { return groupOn; });
    frame.Create();
    main = static_cast<QMainWindow*>(frame.NativeHandle());
  }
  // Destroy() runs before the client is deleted, so the frame never outlives a freed client.
  ~FrameGui() override {
    frame.Destroy();
    delete client;
  }
  // Matches the exact action text, mnemonic ampersands included, across every QAction under the
  // main window. Returns the first match found, or nullptr when no action has that text.
  QAction* MenuAction(const QString& text) {
    for (QAction* a : main->findChildren<QAction*>())
      if (a->text() == text) return a;
    return nullptr;
  }

  Client* client = new Client;
  ui::Frame frame;
  QMainWindow* main = nullptr;
  std::vector<int> commands;
  bool groupOn = true;
};

TEST_F(FrameGui, MenuToolbarHintsAndCommands) {
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->windowTitle(), " KVR Programmer");
  QStringList top;
  for (QAction* a : main->menuBar()->actions()) top << a->text();
  // The menu bar's first action is File; its submenu holds the children given in TestMenu.
  EXPECT_EQ(top, QStringList({"&File", "G&eneral", "&Groups"}));  // the blank spacer has no place

  QMenu* file = main->menuBar()->actions()[0]->menu();
  ASSERT_NE(file, nullptr);
  QStringList items;
  for (QAction* a : file->actions()) items << (a->isSeparator() ? "-" : a->text());
  // The tab and the text after it are gone from the visible text; they reappear as the shortcut
  // checked next.
  EXPECT_EQ(items, QStringList({"&Open...", "-", "E&xit"}));
  EXPECT_EQ(file->actions()[2]->shortcut(), QKeySequence("Alt+F4"));

  // The toolbar is found by its object name "toolbar", not by its window title.
  QToolBar* bar = main->findChild<QToolBar*>("toolbar");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->windowTitle(), "Toolbar");
  EXPECT_TRUE(bar->isMovable());
  QStringList tips;
  for (QAction* a : bar->actions()) {
    if (a->isSeparator()) {
      tips << "-";
      continue;
    }
    tips << a->toolTip();
    EXPECT_FALSE(a->icon().isNull());
  }
  EXPECT_EQ(tips, QStringList({"-", "Open", "-", "Group 1", "General"}));
  // Index 1 is Open because index 0 is the leading separator. Its hint became the action's status
  // tip.
  EXPECT_EQ(bar->actions()[1]->statusTip(), "Opens an existing document");

  // The hint of a hovered item shows in the status bar; the status text sits beside it.
  bar->actions()[3]->showStatusText(bar);
  // Calling showStatusText on index 3 (Group 1) does what hovering does: the hint becomes the
  // temporary message.
  EXPECT_EQ(main->statusBar()->currentMessage(), "Edit group 1 settings");
  // The "Ready" text sits in its own QLabel inside the status bar, so the hint message does not
  // replace it.
  EXPECT_NE(main->statusBar()->findChild<QLabel*>(), nullptr);

  // One command comes from a toolbar button and one from a menu item; both reach the OnCommand
  // handlers in trigger order.
  bar->actions()[1]->trigger();
  MenuAction("G&eneral")->trigger();
  EXPECT_THAT(commands, ElementsAre(kOpen, kGeneral));
}

TEST_F(FrameGui, EnablersGreyMenuItemsAndToolButtons) {
  QAction* group1 = MenuAction("Group &1");
  ASSERT_NE(group1, nullptr);
  EXPECT_TRUE(group1->isEnabled());
  groupOn = false;
  // Index 2 is Groups, because the blank top-level entry was not added to the menu bar.
  QMenu* groups = main->menuBar()->actions()[2]->menu();
  emit groups->aboutToShow();  // what opening the menu does
  EXPECT_FALSE(group1->isEnabled());
  group1->trigger();  // a greyed action runs nothing
  groupOn = true;
  // Enabled again without reopening the menu: something other than aboutToShow re-queries the
  // enabler.
  QTRY_VERIFY(group1->isEnabled());  // the toolbar timer asks again
  EXPECT_TRUE(commands.empty());
}

TEST_F(FrameGui, EveryKeyGoesToTheKeyFilterOnceThenToTheWindow) {
  std::vector<std::string> seen;
  // The filter sees each key down and up with its modifiers. Returning true swallows the key, so
  // the client window never gets it.
  frame.SetKeyFilter([&](int key, int mods, bool down) {
    seen.push_back(std::to_string(key) + (down ? " down" : " up") +
                   (mods & ui::mod::Shift ? " shift" : ""));
    return key == ui::key::F1;  // F1 is swallowed
  });
  // The central widget is the scroll-area canvas that receives keys for the client window.
  auto* canvas = qobject_cast<QAbstractScrollArea*>(main->centralWidget());
  ASSERT_NE(canvas, nullptr);
  // keyClick with ShiftModifier sends Shift press, F1 press, F1 release, Shift release. The Shift
  // release carries no Shift modifier, so its entry lacks " shift".
  QTest::keyClick(canvas, Qt::Key_F1, Qt::ShiftModifier);
  QTest::keyClick(canvas, Qt::Key_Down);
  // Shift itself is a key too.
  EXPECT_THAT(seen, ElementsAre("16 down shift", "112 down shift", "112 up shift", "16 up",
                                "40 down", "40 up"));
  // The client gets only key-downs that the filter let through: Shift, then Down. F1's down
  // returned true from the filter.
  ASSERT_EQ(client->keys.size(), 2u);  // F1 was swallowed
  EXPECT_EQ(client->keys[0].first, ui::key::Shift);
  EXPECT_EQ(client->keys[1].first, ui::key::Down);
  // The filter captures the local `seen` by reference, so it is removed before `seen` goes out of
  // scope.
  frame.SetKeyFilter(nullptr);
}

TEST_F(FrameGui, HelpCursorFollowsTheFrame) {
  // SetHelpCursor pushes an application override cursor. Turning it off must leave no override
  // behind, or every later test would run with the help cursor.
  frame.SetHelpCursor(true);
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WhatsThisCursor);
  frame.SetHelpCursor(false);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A dialog that asked a nested question and then closed hands the activation back to its owner,
// so the owner's keys (Alt+H, the accelerators) work without a click first.
TEST_F(FrameGui, OwnerIsActiveAgainAfterADialogThatAskedANestedQuestion) {
  // Each case runs the same dialog whose CanClose asks something modal before allowing the close.
  struct Case {
    const char* what;
    bool messageBox;  // a message box, or a nested template dialog
    Qt::Key answer;
  };
  const Case cases[] = {{"message box answered with Escape", true, Qt::Key_Escape},
                        {"message box answered with Enter", true, Qt::Key_Return},
                        {"nested dialog answered with Enter", false, Qt::Key_Return}};
  for (const Case& c : cases) {
    // A guard per iteration: if a modal window stays open, it is closed after 20 seconds so the
    // loop cannot hang.
    HangGuard guard;
    // The offscreen platform does not activate windows by itself. Starting each case from an
    // active main window makes the final check mean something.
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    struct Asking : ui::Dialog {
      Asking(ui::Owner* owner, bool box) : ui::Dialog(owner, test::SampleTemplate()), box_(box) {}
      // The close is allowed whatever the answer was; only the nested modal round trip matters
      // here.
      bool CanClose() override {
        if (box_) {
          ui::MessageBox(this, "Proceed?", "Warning", ui::Buttons::YesNo, ui::Icon::Question);
        } else {
          ui::Dialog nested(this, test::SampleTemplate("NESTED"));
          nested.Execute();
        }
        return true;
      }
      bool box_;
    } dialog(&frame, c.messageBox);
    // The inner WhenModal is registered before the Return key is sent. That key starts the close,
    // and the question's modal loop runs inside keyClick, so the inner poller must already be
    // running. Passing `w` as the exception makes it wait for a modal widget other than the dialog
    // itself.
    WhenModal([&](QWidget* w) {
      WhenModal([&](QWidget* question) { QTest::keyClick(question, c.answer); }, w);
      QTest::keyClick(w->findChild<QWidget*>(QString("ctl%1").arg(test::kName)), Qt::Key_Return);
    });
    dialog.Execute();
    // Lets the activation change after the dialog closed be delivered before it is checked.
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), main) << c.what;
  }
}

// The status bar carries the lock keys' lights; where the window system does not tell their state
// (offscreen) they stay greyed.
TEST_F(FrameGui, StatusBarHasTheLockIndicators) {
  // Bit i of the result is the state of locks[i]; nullopt means the window system does not report
  // lock states. For example, a value of 0b010 enables only numLock, and nullopt leaves all three
  // disabled.
  const std::optional<unsigned> on = qtui::LockIndicators();
  const char* const locks[3][2] = {
      {"capsLock", "CAPS"}, {"numLock", "NUM"}, {"scrollLock", "SCRL"}};
  for (unsigned i = 0; i < 3; ++i) {
    auto* light = main->statusBar()->findChild<QLabel*>(locks[i][0]);
    ASSERT_NE(light, nullptr) << locks[i][0];
    EXPECT_EQ(light->text(), locks[i][1]);
    // The lights are shown even when disabled; only their enabled state follows the lock.
    EXPECT_TRUE(light->isVisible());
    EXPECT_EQ(light->isEnabled(), on && (*on & (1u << i))) << locks[i][0];
  }
}

// A highlighted menu item puts its hint in the status bar. With KVR_SCREENSHOT_DIR set, also saves
// a picture of the frame.
TEST_F(FrameGui, MenuItemShowsItsHint) {
  QAction* open = MenuAction("&Open...");
  ASSERT_NE(open, nullptr);
  // The menu bar is passed as the widget asking for the status text, as happens when the item is
  // highlighted in an open menu.
  open->showStatusText(main->menuBar());
  // Delivers the status-tip event before the message is read.
  QApplication::processEvents();
  EXPECT_EQ(main->statusBar()->currentMessage(), "Opens an existing document");
  const QString dir = qEnvironmentVariable("KVR_SCREENSHOT_DIR");
  // The screenshot is taken only when the variable is set, so normal runs write nothing.
  if (!dir.isEmpty()) main->grab().save(dir + "/frame.png");
}

// Each command's button has a picture of its own, so no two toolbar buttons look alike. With
// KVR_SCREENSHOT_DIR set, also saves the strip of pictures.
TEST(ToolIcons, EachCommandHasItsOwnPicture) {
  const char* names[] = {"open",   "save", "saveas", "new",     "general", "group1",  "group8",
                         "points", "dirA", "dirF",   "copydir", "program", "summary", "help"};
  // Icons are installed before NamedIcon is asked for any picture.
  ui::SetIcons(resources::AppIcons());
  std::vector<QImage> images;
  for (const char* n : names) {
    // Each icon is rendered at 24x24 and compared as pixels, so two icons that only differ in name
    // would be caught.
    QImage img = qtui::NamedIcon(n).pixmap(24, 24).toImage();
    ASSERT_FALSE(img.isNull()) << n;
    // Each new image is checked against all earlier ones: 14 names give 91 comparisons.
    for (size_t i = 0; i < images.size(); ++i) EXPECT_NE(img, images[i]) << n << " vs " << names[i];
    images.push_back(img);
  }
  const QString dir = qEnvironmentVariable("KVR_SCREENSHOT_DIR");
  if (dir.isEmpty()) return;
  // 28 pixels per icon, 24 for the image plus a 2-pixel margin on each side. With 14 icons the
  // strip is 392x28.
  QImage strip(28 * static_cast<int>(images.size()), 28, QImage::Format_ARGB32);
  strip.fill(QColor(240, 240, 240));
  QPainter p(&strip);
  int x = 2;
  for (const QImage& img : images) {
    p.drawImage(x, 2, img);
    x += 28;
  }
  p.end();
  // Saved three times larger, 1176x84 for the 14 icons, so the small pictures can be inspected.
  strip.scaled(strip.size() * 3).save(dir + "/icons.png");
}

TEST(WindowGui, ScrollerPaintAndCloseFromItsOwnKey) {
  struct Lines : ui::Window {
    explicit Lines(bool* deleted) : ui::Window(nullptr, "Lines"), deleted_(deleted) {}
    // The flag lets the test see the deletion without touching the freed object.
    ~Lines() override { *deleted_ = true; }
    // The test below expects the vertical scroll bar's maximum to be 50 after this call.
    void SetupWindow() override { SetScroller(16, 50); }
    void EvKeyDown(int key, int) override {
      if (key == ui::key::Escape) CloseWindow();  // deletes this window
    }
    bool* deleted_;
  };
  bool deleted = false;
  // Allocated with new, because CloseWindow deletes the window.
  auto* win = new Lines(&deleted);
  win->SetInitialSize({300, 200});
  win->Create();
  auto* host = static_cast<QWidget*>(win->NativeHandle());
  ASSERT_NE(host, nullptr);
  auto* canvas = host->findChild<QAbstractScrollArea*>();
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(canvas->verticalScrollBar()->maximum(), 50);
  canvas->verticalScrollBar()->setValue(7);  // the user scrolls
  // A user scroll through the Qt scroll bar is read back through the window's ScrollPos.
  EXPECT_EQ(win->ScrollPos(), 7);
  win->ScrollTo(99);  // the program scrolls (clamped)
  EXPECT_EQ(canvas->verticalScrollBar()->value(), 50);

  QPointer<QWidget> watch = host;
  QTest::keyClick(canvas, Qt::Key_Escape);
  // The ui::Window is already gone when keyClick returns. Its host widget is only scheduled for
  // deletion.
  EXPECT_TRUE(deleted);
  // Flushes deferred deletions so the QPointer can observe the host widget being destroyed.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(watch.isNull());
}

TEST(WindowGui, ExecuteModalReturnsOnceTheWindowIsClosed) {
  HangGuard guard;
  struct Summary : ui::Window {
    Summary() : ui::Window(nullptr, "Summary") {}
    void EvKeyDown(int key, int) override {
      if (key == ui::key::Return) CloseWindow();
    }
    void CleanupWindow() override { ++cleanups; }
    int cleanups = 0;
  } win;
  // ExecuteModal blocks in its own modal loop, so the Return key must come from a callback run
  // inside that loop.
  WhenModal([](QWidget* w) {
    auto* canvas = w->findChild<QAbstractScrollArea*>();
    ASSERT_NE(canvas, nullptr);
    QTest::keyClick(canvas, Qt::Key_Return);
  });
  win.ExecuteModal();
  // Once the window closes, ExecuteModal has returned, the window is no longer created, and
  // CleanupWindow ran exactly once.
  EXPECT_FALSE(win.IsCreated());
  EXPECT_EQ(win.cleanups, 1);
}

TEST(HelpGui, ViewerShowsTopicsByIdAndRefusesUnknownOnes) {
  // Topics are held globally, so the test clears them at its end for the tests that follow.
  ui::SetHelpTopics(
      {{0, "Contents", "Start here."}, {kOpen, "Open", "Opens a database file.\n\nAsks first."}});
  auto* backend = dynamic_cast<qtui::QtBackend*>(ui::InstalledBackend());
  ASSERT_NE(backend, nullptr);
  // 4242 is not among the topics just set, so the request is refused.
  EXPECT_FALSE(ui::ShowHelp(nullptr, "/tmp/kvr_help.hlp", ui::HelpCommand::Context, 4242));
  EXPECT_TRUE(ui::ShowHelp(nullptr, "/tmp/kvr_help.hlp", ui::HelpCommand::Context, kOpen));
  auto* viewer = static_cast<qtui::HelpViewer*>(backend->HelpWindow());
  ASSERT_NE(viewer, nullptr);
  EXPECT_TRUE(viewer->isVisible());
  EXPECT_THAT(viewer->Browser()->toPlainText().toStdString(),
              ::testing::HasSubstr("Opens a database file."));
  // Row 1 because kOpen is the second topic in the list.
  EXPECT_EQ(viewer->List()->currentRow(), 1);
  EXPECT_TRUE(ui::ShowHelp(nullptr, "/tmp/kvr_help.hlp", ui::HelpCommand::Contents));
  EXPECT_THAT(viewer->Browser()->toPlainText().toStdString(), ::testing::HasSubstr("Start here."));
  // "Shift+F1" is in none of the topics set here; the help-on-help page supplies it.
  EXPECT_TRUE(ui::ShowHelp(nullptr, "/tmp/kvr_help.hlp", ui::HelpCommand::HelpOnHelp));
  EXPECT_THAT(viewer->Browser()->toPlainText().toStdString(), ::testing::HasSubstr("Shift+F1"));
  // Hidden so the modal part below starts from a closed viewer.
  viewer->hide();

  // Asked for from a modal dialog, the viewer must not be blocked by it.
  HangGuard guard;
  ui::Dialog dialog(nullptr, {"MODAL", "Modal", {}});
  WhenModal([&](QWidget* w) {
    // Called from inside the dialog's modal loop. The viewer must be parented to the modal widget
    // `w`, or the dialog's modality would block input to it.
    EXPECT_TRUE(ui::ShowHelp(&dialog, "/tmp/kvr_help.hlp", ui::HelpCommand::Contents));
    auto* shown = static_cast<qtui::HelpViewer*>(backend->HelpWindow());
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->parentWidget(), w);
    // Destroying the dialog ends its Execute loop.
    dialog.Destroy();
  });
  dialog.Execute();
  // The viewer parented to the dialog goes with it once deferred deletions run; the next ShowHelp
  // must then build a fresh viewer.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(ui::ShowHelp(nullptr, "/tmp/kvr_help.hlp", ui::HelpCommand::Contents));  // a new one
  static_cast<QWidget*>(backend->HelpWindow())->hide();
  ui::SetHelpTopics({});
}

// Help opens clear of the main window's menus, keeps the page asked for once its list has the
// focus, and closes with Escape.
TEST_F(FrameGui, HelpOpensClearOfTheMenusKeepsItsPageAndClosesWithEscape) {
  ui::SetHelpTopics({{0, "Contents", "Start here."}, {2002, "Using help", "Choose a topic."}});
  auto* backend = dynamic_cast<qtui::QtBackend*>(ui::InstalledBackend());
  ASSERT_NE(backend, nullptr);
  struct Case {
    int topic;
    const char* shown;
  };
  // With HelpOnHelp, a non-zero topic shows that topic's page (2002 gives "Choose a topic.").
  // Topic 0 gives the built-in page, which mentions Shift+F1.
  for (const Case& c : {Case{2002, "Choose a topic."}, Case{0, "Shift+F1"}}) {
    ASSERT_TRUE(ui::ShowHelp(&frame, "/tmp/kvr_help.hlp", ui::HelpCommand::HelpOnHelp, c.topic));
    auto* viewer = static_cast<qtui::HelpViewer*>(backend->HelpWindow());
    ASSERT_NE(viewer, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(viewer));
    // The menu bar's rectangle in global coordinates, to compare with the viewer's frame.
    const QRect menus(main->menuBar()->mapToGlobal(QPoint(0, 0)), main->menuBar()->size());
    EXPECT_FALSE(viewer->frameGeometry().intersects(menus)) << c.topic;
    // Moving focus to the topic list must not switch the page away from the one asked for.
    viewer->List()->setFocus();
    EXPECT_THAT(viewer->Browser()->toPlainText().toStdString(), ::testing::HasSubstr(c.shown));
    // Escape on the list hides the viewer; the next case opens it again.
    QTest::keyClick(viewer->List(), Qt::Key_Escape);
    EXPECT_FALSE(viewer->isVisible()) << c.topic;
  }
  ui::SetHelpTopics({});
}

TEST(Conversions, KeysAndFileFilters) {
  using qtui::VirtualKey;
  // Letters and digits map to their ASCII characters, and function keys are consecutive (F10 is F1
  // + 9). Keypad Enter and Backtab fold into Return and Tab, and a key with no mapping gives 0.
  EXPECT_EQ(VirtualKey(Qt::Key_A), 'A');
  EXPECT_EQ(VirtualKey(Qt::Key_7), '7');
  EXPECT_EQ(VirtualKey(Qt::Key_F1), ui::key::F1);
  EXPECT_EQ(VirtualKey(Qt::Key_F10), ui::key::F1 + 9);
  EXPECT_EQ(VirtualKey(Qt::Key_PageDown), ui::key::Next);
  EXPECT_EQ(VirtualKey(Qt::Key_Enter), ui::key::Return);
  EXPECT_EQ(VirtualKey(Qt::Key_Backtab), ui::key::Tab);
  EXPECT_EQ(VirtualKey(Qt::Key_Delete), ui::key::Delete);
  EXPECT_EQ(VirtualKey(Qt::Key_Launch0), 0);

  // "Description|pattern|" pairs become Qt filters joined with ";;". " (pattern)" is appended to a
  // description that lacks one, ';' between patterns becomes a space, and a trailing '|' is
  // optional. An empty filter stays empty.
  EXPECT_EQ(qtui::QtFileFilter("Data files (*.dat)|*.dat|"), "Data files (*.dat)");
  EXPECT_EQ(qtui::QtFileFilter("Voice files|*.msg|All files (*.*)|*.*|"),
            "Voice files (*.msg);;All files (*.*)");
  EXPECT_EQ(qtui::QtFileFilter("Data (*.dat;*.bak)|*.dat;*.bak"), "Data (*.dat *.bak)");
  EXPECT_EQ(qtui::QtFileFilter(""), "");
  // A single '&' is dropped as a mnemonic mark, while "&&" becomes a literal '&'.
  EXPECT_EQ(qtui::StripMnemonic("&Save && Exit"), "Save & Exit");
}

}  // namespace
}  // namespace kvr
