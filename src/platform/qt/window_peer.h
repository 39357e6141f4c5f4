// Windows on screen: a scroll area whose viewport the Window paints through a PainterDC, a
// top-level host with the window's own menu, and the main frame as a QMainWindow with menu,
// toolbar and status bar.
//
// Scrolling: the vertical scrollbar mirrors Window::SetScroller/ScrollTo (range and position in
// units); moving it calls ScrollTo and repaints. The viewport is not shifted: Paint draws the
// rows from ScrollPos() on itself.
#pragma once

#include <QAbstractScrollArea>
#include <QEventLoop>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <QToolBar>
#include <map>

#include "platform/ui/backend.h"

namespace kvr::qtui {

class QtBackend;

// The client area of a window.
class Canvas : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit Canvas(ui::Window& window);
  void Detach() { window_ = nullptr; }
  void SyncScroller();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  bool focusNextPrevChild(bool next) override;

 private:
  ui::Window* window_;
  bool syncing_ = false;
};

// Menu bar actions by command id, with enablers asked before a menu shows.
class MenuBinder : public QObject {
  Q_OBJECT

 public:
  MenuBinder(QObject* parent, ui::Window* target) : QObject(parent), target_(target) {}
  void Detach() { target_ = nullptr; }
  void Fill(QMenuBar* bar, const ui::MenuSpec& def);
  // A new action for a command id (a menu item or a tool button each have their own, so that a
  // tool button's icon never shows on the menu bar).
  QAction* Action(int id, const QString& text);
  const std::multimap<int, QPointer<QAction>>& Actions() const { return actions_; }
  // Forgets the actions of menus (toolbar == false) or of the toolbar (true).
  void Forget(bool toolbar);
  void UpdateEnabled();

 private:
  void FillMenu(QMenu* menu, const std::vector<ui::MenuItem>& items);
  ui::Window* target_;
  std::multimap<int, QPointer<QAction>> actions_;
};

// A top-level window that is not the frame.
class WindowHost : public QWidget {
  Q_OBJECT

 public:
  WindowHost(ui::Window& window, QWidget* parent);
  void Detach();
  Canvas* GetCanvas() const { return canvas_; }
  void SyncMenu();
  // Greys the menu commands the window does not allow now.
  void UpdateEnabled();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  ui::Window* window_;
  Canvas* canvas_;
  QMenuBar* menuBar_ = nullptr;
  MenuBinder* binder_;
};

// The main frame.
class FrameHost : public QMainWindow {
  Q_OBJECT

 public:
  explicit FrameHost(ui::Frame& frame);
  void Detach();
  void SetClient(QWidget* client);
  void SyncMenu();
  void SyncFrame();  // toolbar, hints, status text, help cursor, caption
  QToolBar* ToolBar() const { return toolbar_; }
  QLabel* StatusLabel() const { return status_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildToolbar();
  void UpdateEnabled();
  void UpdateLocks();

  ui::Frame* frame_;
  MenuBinder* binder_;
  QToolBar* toolbar_;
  QLabel* status_;
  QLabel* locks_[3];  // Caps Lock, Num Lock, Scroll Lock
  QTimer enablerTimer_;
  std::vector<ui::ToolButton> builtToolbar_;
  std::string builtIcon_;
  bool helpCursorOn_ = false;
};

class QtWindowPeer : public ui::WindowPeer {
 public:
  // A top-level window, or (embedded) a frame's client that lives in the frame's central area.
  QtWindowPeer(ui::Window& window, QWidget* parent, bool embedded);
  ~QtWindowPeer() override;
  void Show() override;
  void RunModal() override;
  void DestroyWindow() override;
  void Invalidate() override;
  void CaptionChanged() override;
  void MenuChanged() override;
  void ScrollerChanged() override;
  ui::Size ClientSize() const override;
  void ResizeClient(ui::Size client) override;
  void* NativeHandle() const override;
  Canvas* GetCanvas() const { return canvas_.data(); }

 private:
  ui::Window& window_;
  QPointer<WindowHost> host_;  // null when embedded
  QPointer<Canvas> canvas_;
  QEventLoop* loop_ = nullptr;
  bool destroyed_ = false;
};

class QtFramePeer final : public ui::WindowPeer {
 public:
  QtFramePeer(QtBackend& backend, ui::Frame& frame);
  ~QtFramePeer() override;
  void Show() override;
  void RunModal() override { Show(); }
  void DestroyWindow() override;
  void Invalidate() override;
  void CaptionChanged() override;
  void MenuChanged() override;
  void ScrollerChanged() override {}
  ui::Size ClientSize() const override;
  void* NativeHandle() const override { return static_cast<QWidget*>(host_.data()); }
  void FrameChanged() override;
  FrameHost* Host() const { return host_.data(); }

 private:
  QtBackend& backend_;
  ui::Frame& frame_;  // may be half destroyed when DestroyWindow comes from ~Window
  QPointer<FrameHost> host_;
  bool destroyed_ = false;
};

}  // namespace kvr::qtui
