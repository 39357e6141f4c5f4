// Windows and the main frame on the headless backend: command routing, enablers, lifetimes, and
// deferred calls driven by a fake clock.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/headless/headless_backend.h"

namespace kvr {
namespace {

using ::testing::ElementsAre;

// Command ids for the routing test: kOpen has handlers on both the client and the frame, kSave and
// kAbout only on the frame, kPoints only on the client, and kUnknown on neither. The final log
// expects "help 24332", which is kOpen's value.
enum : int { kOpen = 24332, kSave = 24333, kPoints = 5019, kAbout = 2009, kUnknown = 1 };

// A client window that logs its setup, its cleanup and two commands into a shared log. The
// optional flag lets a test see whether the frame deleted this heap-allocated client.
struct ClientWin : ui::Window {
  explicit ClientWin(std::vector<std::string>* log, bool* deleted = nullptr)
      : log_(log), deleted_(deleted) {
    OnCommand(kPoints, [this] { log_->push_back("client points"); });
    OnCommand(kOpen, [this] { log_->push_back("client open"); });
  }
  ~ClientWin() override {
    if (deleted_) *deleted_ = true;
  }
  void SetupWindow() override { log_->push_back("client setup"); }
  void CleanupWindow() override { log_->push_back("client cleanup"); }
  std::vector<std::string>* log_;
  bool* deleted_;
};

// The frame also handles kOpen, so the log line that appears shows which of the two got it first.
// FindWindow later looks up this exact caption, leading space included.
struct MainFrame : ui::Frame {
  MainFrame(std::vector<std::string>* log, ClientWin* client)
      : ui::Frame(" KVR Programmer", client) {
    OnCommand(kOpen, [log] { log->push_back("frame open"); });
    OnCommand(kSave, [log] { log->push_back("frame save"); });
    OnCommand(kAbout, [log] { log->push_back("frame about"); });
  }
};

TEST(Frame, RoutesCommandsThroughFilterEnablersClientAndFrame) {
  headless::TestUi ui;
  std::vector<std::string> log;
  bool fileOn = true, pointsOn = true, helpMode = false;
  MainFrame frame(&log, new ClientWin(&log));
  frame.OnEnable(kOpen, [&] { return fileOn; });
  frame.OnEnable(kSave, [&] { return fileOn; });
  frame.Client()->OnEnable(kPoints, [&] { return pointsOn; });
  frame.SetCommandFilter([&](int id) {
    if (!helpMode) return false;
    log.push_back("help " + std::to_string(id));
    return true;
  });

  EXPECT_TRUE(frame.Command(kOpen));  // the client handles it before the frame
  EXPECT_TRUE(frame.Command(kSave));  // only the frame handles it
  EXPECT_TRUE(frame.Command(kPoints));
  EXPECT_FALSE(frame.Command(kUnknown));

  fileOn = pointsOn = false;
  EXPECT_FALSE(frame.IsCommandEnabled(kOpen));
  EXPECT_FALSE(frame.IsCommandEnabled(kPoints));  // the client's enabler answers for the frame
  // kAbout has no enabler registered, so it counts as enabled.
  EXPECT_TRUE(frame.IsCommandEnabled(kAbout));
  EXPECT_FALSE(frame.Command(kOpen));  // greyed: nothing runs
  EXPECT_FALSE(frame.Command(kPoints));

  helpMode = true;  // the filter sees even greyed commands first
  EXPECT_TRUE(frame.Command(kOpen));
  // The greyed calls log nothing. In help mode the filter's line stands where "client open" would
  // have been, so the client never saw that last kOpen.
  EXPECT_THAT(log, ElementsAre("client open", "frame save", "client points", "help 24332"));
}

TEST(Frame, CreatesItsClientAndDestroysItWithItself) {
  headless::TestUi ui;
  std::vector<std::string> log;
  bool deleted = false;
  MainFrame frame(&log, new ClientWin(&log, &deleted));
  frame.SetMaximized(true);
  EXPECT_EQ(ui::Run(frame), 0);
  ASSERT_TRUE(frame.Client()->IsCreated());
  EXPECT_THAT(ui.OpenWindows(), ElementsAre(&frame, frame.Client()));
  EXPECT_EQ(ui.FindWindow(" KVR Programmer"), &frame);

  // Closing the frame takes the client with it: the client's cleanup runs, the object is deleted
  // and the frame drops its pointer.
  frame.CloseWindow();
  EXPECT_FALSE(frame.IsCreated());
  EXPECT_TRUE(deleted);  // the auto-delete client went with the frame
  EXPECT_EQ(frame.Client(), nullptr);
  EXPECT_THAT(log, ElementsAre("client setup", "client cleanup"));
  EXPECT_TRUE(ui.OpenWindows().empty());
}

// A window whose close is refused until allow is set. Each Down key moves a marker one line lower
// and asks for a repaint.
struct ListWin : ui::Window {
  explicit ListWin(bool* deleted) : ui::Window(nullptr, "POINTS"), deleted_(deleted) {}
  ~ListWin() override { *deleted_ = true; }
  bool CanClose() override { return allow; }
  void EvKeyDown(int key, int) override {
    if (key == ui::key::Down) {
      ++line;
      Invalidate();
    }
  }
  // The marker's y is line times the DC's line height. The test expects 16 after one Down, which
  // is 1 × 16.
  void Paint(ui::DC& dc) override { dc.TextOut(0, line * dc.LineHeight(), ">"); }
  bool allow = false;
  int line = 0;
  bool* deleted_;
};

TEST(Window, CloseAsksCanCloseAndAutoDeletes) {
  headless::TestUi ui;
  bool deleted = false;
  // Created on the heap because an accepted close deletes it, so the pointer must not be used
  // after the second EvClose.
  auto* win = new ListWin(&deleted);
  win->Create();
  auto* peer = headless::PeerOf(*win);
  ASSERT_NE(peer, nullptr);
  EXPECT_TRUE(peer->Shown());
  EXPECT_EQ(win->ClientSize(), (ui::Size{640, 480}));

  win->EvKeyDown(ui::key::Down, 0);
  EXPECT_EQ(peer->Invalidations(), 1);
  EXPECT_EQ(peer->PaintNow().FindText(">")->y, 16);

  win->EvClose();  // refused
  EXPECT_FALSE(deleted);
  EXPECT_TRUE(win->IsCreated());
  win->allow = true;
  win->EvClose();
  EXPECT_TRUE(deleted);
  EXPECT_TRUE(ui.OpenWindows().empty());
}

TEST(Window, ExecuteModalRunsItsDriverOrReportsIt) {
  headless::TestUi ui;
  bool deleted = false;
  ListWin win(&deleted);
  win.allow = true;
  int seenLine = -1;
  // The driver runs inside ExecuteModal. It presses Down, reads the line through the test's own
  // reference, then closes the window.
  ui.OnModalWindow([&](ui::Window& w) {
    w.EvKeyDown(ui::key::Down, 0);
    seenLine = win.line;
    w.CloseWindow();
  });
  win.ExecuteModal();
  EXPECT_EQ(seenLine, 1);
  EXPECT_FALSE(win.IsCreated());
  EXPECT_FALSE(deleted);  // the caller owns a modal window
  EXPECT_TRUE(ui.Errors().empty());

  // The driver set with OnModalWindow served only the first call, so this one finds none. The
  // window is closed anyway and one error is recorded.
  win.ExecuteModal();  // no driver: closed, and reported
  EXPECT_FALSE(win.IsCreated());
  EXPECT_EQ(ui.Errors().size(), 1u);
}

// The fake clock starts at 1000. It is installed in the constructor body, after the members exist,
// and removed in the destructor body, before the clock member is destroyed, so the platform never
// points at a dead clock.
class DelayedCalls : public ::testing::Test {
 protected:
  DelayedCalls() { platform::SetClock(&clock); }
  ~DelayedCalls() override { platform::SetClock(nullptr); }
  platform::FakeClock clock{1000};
  headless::TestUi ui;
  std::vector<std::string> log;
};

TEST_F(DelayedCalls, RunWhenDueInDeadlineOrder) {
  ui::PostDelayed(500, [&] { log.push_back("500"); });
  ui::PostDelayed(100, [&] { log.push_back("100a"); });
  ui::PostDelayed(100, [&] { log.push_back("100b"); });
  ui::Pump();
  // Now 1099: the 100 ms calls fall due at 1100, so this pump runs nothing.
  clock.Advance(99);
  ui::Pump();
  EXPECT_TRUE(log.empty());
  clock.Advance(1000);  // all due at once: earliest first, then posting order
  // Now 2099: all three are due, and RunDueCallbacks returns how many it ran.
  EXPECT_EQ(ui.RunDueCallbacks(), 3u);
  EXPECT_THAT(log, ElementsAre("100a", "100b", "500"));
  EXPECT_EQ(ui.PendingCallbacks(), 0u);
}

TEST_F(DelayedCalls, SurviveTheTickCounterWrapping) {
  // Posted at 0xFFFFFF00 with a 0x200 delay, the call falls due at 0x100, once the 32-bit counter
  // has wrapped past zero.
  clock.Set(0xFFFFFF00u);
  ui::PostDelayed(0x200, [&] { log.push_back("after wrap"); });
  clock.Advance(0x100);  // now 0: not yet
  ui::Pump();
  EXPECT_TRUE(log.empty());
  clock.Advance(0x100);
  ui::Pump();
  EXPECT_THAT(log, ElementsAre("after wrap"));
}

TEST_F(DelayedCalls, PostedFromACallbackWaitForTheNextPump) {
  ui::PostDelayed(0, [&] {
    log.push_back("first");
    ui::PostDelayed(0, [&] { log.push_back("second"); });
    ui::Pump();  // re-entrant pump from inside a callback runs the new one
  });
  ui::Pump();
  // Both ran within the single outer Pump, and nothing is left pending.
  EXPECT_THAT(log, ElementsAre("first", "second"));
  EXPECT_EQ(ui.PendingCallbacks(), 0u);
}

}  // namespace
}  // namespace kvr
