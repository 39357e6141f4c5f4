/*
 * Puts Qt widgets behind the program's ui::Window and ui::Frame objects. A Canvas scroll area
 * paints the window through PainterDC and passes key, mouse and size events to it, keeping its
 * scroll bar in step with the window's scroll position. A MenuBinder turns menu and toolbar specs
 * into QActions kept by command id, routes their triggers to Command and asks IsCommandEnabled for
 * their state. WindowHost and FrameHost are the top-level widgets, and their close requests go to
 * the ui object instead of closing them. QtWindowPeer and QtFramePeer own the hosts, detach them
 * before deferred deletion, and RunModal spins a nested event loop that DestroyWindow or the
 * destructor ends.
 */
#include "platform/qt/window_peer.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStatusBar>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/qt/icon_painter.h"
#include "platform/qt/painter_dc.h"
#include "platform/qt/qt_backend.h"
#include "platform/qt/qt_util.h"

namespace kvr::qtui {

namespace {

ui::Point ToPoint(const QPointF& p) {
  // Truncates fractional positions toward zero.
  return {static_cast<int>(p.x()), static_cast<int>(p.y())};
}

// "E&xit\tAlt+F4": the text before the tab, and the shortcut after it.
void SetMenuText(QAction* action, const std::string& text) {
  const QString full = ToQString(text);
  // "E&xit\tAlt+F4" gives the text "E&xit" and the shortcut Alt+F4; text after the tab that
  // doesn't parse leaves the action with no shortcut.
  const qsizetype tab = full.indexOf('\t');
  if (tab < 0) {
    action->setText(full);
    return;
  }
  action->setText(full.left(tab));
  QKeySequence keys = QKeySequence::fromString(full.mid(tab + 1), QKeySequence::PortableText);
  if (!keys.isEmpty()) action->setShortcut(keys);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Canvas

Canvas::Canvas(ui::Window& window) : window_(&window) {
  setFocusPolicy(Qt::StrongFocus);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  viewport()->setAutoFillBackground(false);
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
    // syncing_ is set while SyncScroller moves the bar, so its own changes don't echo back as
    // ScrollTo calls; only user scrolling reaches the window.
    if (window_ && !syncing_ && value != window_->ScrollPos()) window_->ScrollTo(value);
  });
  SyncScroller();
}

void Canvas::SyncScroller() {
  if (!window_) return;
  // Saves and restores the flag rather than clearing it, so a nested call can't end an outer
  // call's guard early.
  const bool old = syncing_;
  syncing_ = true;
  QScrollBar* bar = verticalScrollBar();
  bar->setRange(0, std::max(0, window_->ScrollRange()));
  const int unit = window_->ScrollUnit();
  bar->setSingleStep(1);
  // One bar step per scroll position, and a page of as many positions as fit in the viewport: 400
  // px high with a unit of 16 gives 25; a unit of 0 or less gives 1.
  bar->setPageStep(unit > 0 ? std::max(1, viewport()->height() / unit) : 1);
  bar->setValue(window_->ScrollPos());
  syncing_ = old;
}

void Canvas::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  // The background is cleared to white before the window paints, and stays white once detached.
  painter.fillRect(viewport()->rect(), Qt::white);
  if (!window_) return;
  PainterDC dc(painter);
  window_->Paint(dc);
}

void Canvas::keyPressEvent(QKeyEvent* event) {
  if (!window_) return;
  const int vk = VirtualKey(event->key());
  const int mods = ModifierBits(event->modifiers());
  const QString text = event->text();
  // A letter key gets EvKeyDown and then EvChar. EvChar is sent only for a single printable
  // character, leaving out control codes below 0x20 and 0x7F. Keys with no virtual code skip
  // EvKeyDown but can still send a character.
  if (vk) window_->EvKeyDown(vk, mods);
  // The window may be gone now (closed by the key).
  if (window_ && text.size() == 1 && text[0].unicode() >= 0x20 && text[0].unicode() != 0x7F)
    window_->EvChar(text[0].unicode());
}

void Canvas::mousePressEvent(QMouseEvent* event) {
  // Focus is taken even when detached, so the canvas receives the keys that follow.
  setFocus(Qt::MouseFocusReason);
  if (!window_) return;
  const int mods = ModifierBits(event->modifiers());
  // Only left and right presses reach the window; other buttons are ignored.
  if (event->button() == Qt::LeftButton)
    window_->EvLButtonDown(ToPoint(event->position()), mods);
  else if (event->button() == Qt::RightButton)
    window_->EvRButtonDown(ToPoint(event->position()), mods);
}

void Canvas::mouseDoubleClickEvent(QMouseEvent* event) {
  if (window_ && event->button() == Qt::LeftButton)
    window_->EvLButtonDblClk(ToPoint(event->position()), ModifierBits(event->modifiers()));
}

void Canvas::resizeEvent(QResizeEvent* event) {
  // The base class runs first, so the viewport already has its new size for the page step and for
  // EvSize.
  QAbstractScrollArea::resizeEvent(event);
  SyncScroller();
  if (window_) window_->EvSize({viewport()->width(), viewport()->height()});
}

void Canvas::scrollContentsBy(int, int) {
  // Ignores the offsets and repaints the whole viewport instead of shifting its pixels; the window
  // draws for the position ScrollTo gave it.
  viewport()->update();
}

bool Canvas::focusNextPrevChild(bool) {
  return false;
}  // Tab is a key for the window

// ---------------------------------------------------------------------------------------------
// Menus

void MenuBinder::Fill(QMenuBar* bar, const ui::MenuSpec& def) {
  // clear() drops the bar's actions, but menus made by addMenu remain children of the bar, so they
  // are deleted too, through deleteLater, once control returns to the event loop.
  bar->clear();
  for (QMenu* old : bar->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) old->deleteLater();
  // Only menu actions are forgotten; toolbar actions registered in the same binder survive a menu
  // rebuild.
  Forget(false);
  for (const ui::MenuItem& item : def.items) {
    if (!item.children.empty()) {
      QMenu* menu = bar->addMenu(ToQString(item.text));
      FillMenu(menu, item.children);
    } else if (item.id != 0 && !item.text.empty()) {
      bar->addAction(Action(item.id, ToQString(item.text)));  // a command right on the bar
    }
    // Separators and blank spacers have no place on a Qt menu bar.
  }
}

void MenuBinder::FillMenu(QMenu* menu, const std::vector<ui::MenuItem>& items) {
  for (const ui::MenuItem& item : items) {
    if (item.separator) {
      menu->addSeparator();
    } else if (!item.children.empty()) {
      FillMenu(menu->addMenu(ToQString(item.text)), item.children);
    } else if (item.id != 0) {
      // The text goes through SetMenuText, so a tab-separated shortcut becomes the action's
      // shortcut.
      QAction* action = Action(item.id, QString());
      SetMenuText(action, item.text);
      menu->addAction(action);
    }
  }
  // Greyed commands are decided when the menu opens.
  connect(menu, &QMenu::aboutToShow, this, [this, menu] {
    if (!target_) return;
    for (QAction* a : menu->actions()) {
      QVariant id = a->data();
      if (id.isValid() && !a->isSeparator()) a->setEnabled(target_->IsCommandEnabled(id.toInt()));
    }
  });
}

QAction* MenuBinder::Action(int id, const QString& text) {
  // The action is owned by the binder. Its command id goes in data() for the aboutToShow handler,
  // and it is registered in actions_ for UpdateEnabled, Forget and the frame's hints and
  // accelerators.
  auto* action = new QAction(text, this);
  action->setData(id);
  connect(action, &QAction::triggered, this, [this, id] {
    if (!target_) return;
    // The guard shows whether the binder still exists after the command, so UpdateEnabled is never
    // called on a destroyed binder.
    QPointer<MenuBinder> self = this;
    target_->Command(id);  // the command may close the window
    // Commands right on the menu bar never open a menu that would ask: refresh them now.
    if (self) self->UpdateEnabled();
  });
  actions_.emplace(id, action);
  return action;
}

void MenuBinder::Forget(bool toolbar) {
  for (auto it = actions_.begin(); it != actions_.end();) {
    // Forget(false) removes menu actions and Forget(true) toolbar ones, telling them apart by the
    // kvrToolbar property; entries whose action is already gone are dropped either way.
    if (!it->second || it->second->property("kvrToolbar").toBool() == toolbar) {
      if (it->second) it->second->deleteLater();
      it = actions_.erase(it);
    } else {
      ++it;
    }
  }
}

void MenuBinder::UpdateEnabled() {
  if (!target_) return;
  for (auto& [id, action] : actions_)
    if (action) action->setEnabled(target_->IsCommandEnabled(id));
}

// ---------------------------------------------------------------------------------------------
// Top-level windows

// A window with an owner is a dialog-type window to the window manager (it keeps it above its
// owner), with the buttons of an ordinary window.
static Qt::WindowFlags HostFlags(QWidget* owner) {
  // With no owner, an ordinary top-level window.
  if (!owner) return Qt::Window;
  return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
         Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;
}

WindowHost::WindowHost(ui::Window& window, QWidget* parent)
    : QWidget(parent, HostFlags(parent)),
      window_(&window),
      canvas_(new Canvas(window)),
      binder_(new MenuBinder(this, &window)) {
  // Zero margins and spacing let the canvas fill the host; SyncMenu adds a menu bar above it when
  // there is a menu.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(canvas_);
  setWindowTitle(ToQString(window.Caption()));
  SyncMenu();
}

void WindowHost::Detach() {
  // After this, closeEvent accepts, and the canvas and binder stop calling into the window.
  window_ = nullptr;
  canvas_->Detach();
  binder_->Detach();
}

void WindowHost::SyncMenu() {
  if (!window_) return;
  const ui::MenuSpec* menu = window_->Menu();
  if (!menu) {
    // A bar that is no longer needed is hidden, not deleted, and is reused if a menu returns.
    if (menuBar_) menuBar_->hide();
    return;
  }
  if (!menuBar_) {
    menuBar_ = new QMenuBar(this);
    layout()->setMenuBar(menuBar_);
  }
  binder_->Fill(menuBar_, *menu);
  menuBar_->show();
  // Refreshes at once, since commands right on the bar never get an aboutToShow.
  binder_->UpdateEnabled();
}

void WindowHost::UpdateEnabled() {
  binder_->UpdateEnabled();
}

void WindowHost::closeEvent(QCloseEvent* event) {
  if (!window_) {
    event->accept();
    return;
  }
  event->ignore();  // the window decides (CanClose) and destroys itself
  window_->EvClose();
}

// ---------------------------------------------------------------------------------------------
// The main frame

FrameHost::FrameHost(ui::Frame& frame)
    : frame_(&frame),
      binder_(new MenuBinder(this, &frame)),
      toolbar_(new QToolBar(this)),
      status_(new QLabel(this)) {
  toolbar_->setObjectName("toolbar");
  toolbar_->setMovable(true);
  toolbar_->setFloatable(true);
  toolbar_->setIconSize(QSize(24, 24));
  toolbar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
  addToolBar(Qt::TopToolBarArea, toolbar_);
  // Stretch 1 lets the status text take the spare width, leaving the permanent lock labels at the
  // right edge.
  statusBar()->addWidget(status_, 1);
  // The lock keys' lights, greyed while off (or when the window system does not tell).
  const char* const lockNames[3][2] = {
      {"capsLock", "CAPS"}, {"numLock", "NUM"}, {"scrollLock", "SCRL"}};
  for (int i = 0; i < 3; ++i) {
    locks_[i] = new QLabel(lockNames[i][1], this);
    locks_[i]->setObjectName(lockNames[i][0]);
    locks_[i]->setAlignment(Qt::AlignCenter);
    // Each label fits "SCRL", the widest text, plus 12 px, so all three have the same width.
    locks_[i]->setMinimumWidth(locks_[i]->fontMetrics().horizontalAdvance("SCRL") + 12);
    statusBar()->addPermanentWidget(locks_[i]);
  }
  UpdateLocks();
  // A placeholder until Show or SetClient installs the frame's client.
  setCentralWidget(new QWidget(this));
  SyncMenu();
  SyncFrame();
  // Toolbar buttons have no "about to show": ask the enablers a few times a second.
  enablerTimer_.setInterval(200);
  // The same 200 ms tick also refreshes the lock lights.
  connect(&enablerTimer_, &QTimer::timeout, this, [this] {
    UpdateEnabled();
    UpdateLocks();
  });
  enablerTimer_.start();
}

void FrameHost::Detach() {
  frame_ = nullptr;
  binder_->Detach();
  enablerTimer_.stop();
  // The override cursor that SyncFrame set is undone, so it doesn't outlive the frame.
  if (helpCursorOn_) {
    QApplication::restoreOverrideCursor();
    helpCursorOn_ = false;
  }
}

void FrameHost::SetClient(QWidget* client) {
  // takeCentralWidget hands the old widget back without deleting it. It is deleted later unless it
  // is the one being installed again, and setCentralWidget takes ownership of the new one.
  QWidget* old = takeCentralWidget();
  if (old && old != client) old->deleteLater();
  setCentralWidget(client);
}

void FrameHost::SyncMenu() {
  if (!frame_) return;
  // A frame without a menu leaves the current bar as it is; SyncFrame then gives any new actions
  // their hints and shortcuts.
  if (const ui::MenuSpec* menu = frame_->Menu()) binder_->Fill(menuBar(), *menu);
  SyncFrame();
}

void FrameHost::BuildToolbar() {
  toolbar_->clear();
  // Only the toolbar's actions are forgotten, leaving the menu's.
  binder_->Forget(true);
  const ui::ToolbarSpec& def = frame_->Toolbar();
  toolbar_->setWindowTitle(ToQString(def.caption.empty() ? "Toolbar" : def.caption));
  QFont font = toolbar_->font();
  font.setPointSize(10);
  toolbar_->setFont(font);
  for (const ui::ToolButton& b : def.buttons) {
    // An id of 0 marks a separator.
    if (b.id == 0) {
      toolbar_->addSeparator();
      continue;
    }
    QAction* action = binder_->Action(b.id, ToQString(b.tooltip));
    action->setProperty("kvrToolbar", true);
    action->setIcon(NamedIcon(b.icon));
    action->setToolTip(ToQString(b.tooltip));
    toolbar_->addAction(action);
  }
  // Kept so SyncFrame can tell whether the spec changed.
  builtToolbar_ = def.buttons;
}

void FrameHost::SyncFrame() {
  if (!frame_) return;
  setWindowTitle(ToQString(frame_->Caption()));
  const ui::ToolbarSpec& def = frame_->Toolbar();
  // Buttons compare by id, tooltip and icon; an unchanged spec keeps the existing actions instead
  // of rebuilding them.
  bool same = def.buttons.size() == builtToolbar_.size() &&
              std::equal(def.buttons.begin(), def.buttons.end(), builtToolbar_.begin(),
                         [](const ui::ToolButton& a, const ui::ToolButton& b) {
                           return a.id == b.id && a.tooltip == b.tooltip && a.icon == b.icon;
                         });
  if (!same || toolbar_->actions().isEmpty()) BuildToolbar();
  toolbar_->setVisible(!def.buttons.empty());
  // Hints show in the status bar while the pointer is on a menu item or a tool button.
  const ui::HintTable& hints = frame_->Hints();
  // Hints apply to every registered action, menu or toolbar; an id without a hint clears the
  // status tip.
  for (const auto& [id, action] : binder_->Actions()) {
    if (!action) continue;
    auto hint = hints.find(id);
    action->setStatusTip(hint == hints.end() ? QString() : ToQString(hint->second));
  }
  // Accelerators: shortcuts of the frame's menu items (shown beside them, greyed with them).
  for (const ui::Accelerator& a : frame_->Accelerators()) {
    // The key and modifiers combine into one sequence: 'S' with the Control bit gives Ctrl+S.
    const QKeySequence keys(QtKey(a.key) | QtModifiers(a.modifiers));
    for (const auto& [id, action] : binder_->Actions())
      if (id == a.id && action && !action->property("kvrToolbar").toBool()) {
        action->setShortcut(keys);
        // The shortcut works whenever the frame's window is active, not only while the menu has
        // focus.
        action->setShortcutContext(Qt::WindowShortcut);
      }
  }
  status_->setText(ToQString(frame_->StatusText()));
  // Acted on only when the flag changes, since override cursors stack and each set needs exactly
  // one restore.
  if (frame_->HelpCursor() != helpCursorOn_) {
    helpCursorOn_ = frame_->HelpCursor();
    if (helpCursorOn_)
      QApplication::setOverrideCursor(Qt::WhatsThisCursor);
    else
      QApplication::restoreOverrideCursor();
  }
  // The icon is rebuilt only when its name changes; an empty name clears it.
  if (frame_->Icon() != builtIcon_) {
    builtIcon_ = frame_->Icon();
    setWindowIcon(builtIcon_.empty() ? QIcon() : NamedIcon(builtIcon_));
  }
  UpdateEnabled();
}

void FrameHost::UpdateLocks() {
  const std::optional<unsigned> on = LockIndicators();
  // Label i lights with bit i: CAPS with bit 0, NUM with bit 1, SCRL with bit 2; with no answer
  // all three are greyed.
  for (int i = 0; i < 3; ++i) locks_[i]->setEnabled(on && (*on & (1u << i)));
}

void FrameHost::UpdateEnabled() {
  binder_->UpdateEnabled();
}

void FrameHost::closeEvent(QCloseEvent* event) {
  if (!frame_) {
    event->accept();
    return;
  }
  event->ignore();  // the frame's close query decides
  frame_->EvClose();
}

// ---------------------------------------------------------------------------------------------
// Peers

QtWindowPeer::QtWindowPeer(ui::Window& window, QWidget* parent, bool embedded) : window_(window) {
  if (embedded) {
    // Embedded: a bare canvas with no host, to be placed inside a frame, so the host-only steps
    // below are skipped.
    canvas_ = new Canvas(window);
  } else {
    host_ = new WindowHost(window, parent);
    canvas_ = host_->GetCanvas();
    ui::Size size = window.InitialSize();
    // If either dimension is zero or negative, the size falls back to 640 x 480.
    if (size.cx <= 0 || size.cy <= 0) size = {640, 480};
    host_->resize(size.cx, size.cy);
    if (window.HasInitialPosition()) {
      const ui::Point at = window.InitialPosition();
      // Negative positions are clamped to 0.
      host_->move(std::max(0, at.x), std::max(0, at.y));
    }
  }
}

QtWindowPeer::~QtWindowPeer() {
  // Ends a running RunModal loop so that it can return.
  if (loop_) loop_->quit();
  if (host_) {
    // Detached before the deferred delete, so queued events can't reach the destroyed window.
    host_->Detach();
    host_->hide();
    host_->deleteLater();
  } else if (canvas_) {
    canvas_->Detach();
    canvas_->hide();
    canvas_->deleteLater();
  }
}

void QtWindowPeer::Show() {
  if (host_) {
    host_->show();
    host_->raise();
    host_->activateWindow();
  }
  if (canvas_) canvas_->setFocus(Qt::OtherFocusReason);
}

void QtWindowPeer::RunModal() {
  // A window already destroyed would never quit the loop, so the loop isn't entered.
  if (!host_ || destroyed_) return;
  host_->setWindowModality(Qt::ApplicationModal);
  Show();
  QEventLoop loop;
  loop_ = &loop;
  // The owner is held as a QPointer because it may be deleted while the loop runs;
  // ReturnActivation then gets null.
  QPointer<QWidget> owner = host_ ? host_->parentWidget() : nullptr;
  loop.exec();  // until DestroyWindow (or the application quits)
  loop_ = nullptr;
  ReturnActivation(owner);
}

void QtWindowPeer::DestroyWindow() {
  // Only hides; the widgets are deleted by the destructor, and the flag stops a later RunModal
  // from starting.
  destroyed_ = true;
  if (host_) host_->hide();
  if (canvas_ && !host_) canvas_->hide();
  if (loop_) loop_->quit();
}

void QtWindowPeer::Invalidate() {
  if (canvas_) canvas_->viewport()->update();
  // What the window shows changed, and with it perhaps what its commands may do.
  if (host_) host_->UpdateEnabled();
}

void QtWindowPeer::CaptionChanged() {
  if (host_) host_->setWindowTitle(ToQString(window_.Caption()));
}

void QtWindowPeer::MenuChanged() {
  if (host_) host_->SyncMenu();
}

void QtWindowPeer::ScrollerChanged() {
  if (canvas_) canvas_->SyncScroller();
}

ui::Size QtWindowPeer::ClientSize() const {
  if (!canvas_) return {};
  return {canvas_->viewport()->width(), canvas_->viewport()->height()};
}

void QtWindowPeer::ResizeClient(ui::Size client) {
  if (!host_ || !canvas_) return;
  // The host holds the menu bar and the canvas: grow or shrink it by what the viewport lacks.
  const QSize now = canvas_->viewport()->size();
  // For example, a 660 x 520 host around a 640 x 480 viewport, asked for 800 x 600, becomes 820 x
  // 640.
  host_->resize(host_->width() + client.cx - now.width(),
                host_->height() + client.cy - now.height());
}

void* QtWindowPeer::NativeHandle() const {
  // Casts to QWidget* first so both branches give the same pointer type.
  return host_ ? static_cast<QWidget*>(host_.data()) : static_cast<QWidget*>(canvas_.data());
}

QtFramePeer::QtFramePeer(QtBackend& backend, ui::Frame& frame)
    : backend_(backend), frame_(frame), host_(new FrameHost(frame)) {
  ui::Size size = frame.InitialSize();
  // Each dimension falls back on its own: 1024 wide, 700 high.
  host_->resize(size.cx > 0 ? size.cx : 1024, size.cy > 0 ? size.cy : 700);
  backend_.FrameCreated(&frame);
}

QtFramePeer::~QtFramePeer() {
  backend_.FrameGone(&frame_);
  if (host_) {
    host_->Detach();
    host_->hide();
    host_->deleteLater();
  }
}

void QtFramePeer::Show() {
  if (!host_) return;
  ui::Window* client = frame_.Client();
  if (client && !client->IsCreated()) {
    // The client is created between the two EmbedNextWindow calls, and its peer's canvas then
    // becomes the frame's central widget.
    backend_.EmbedNextWindow(client);
    client->Create();
    backend_.EmbedNextWindow(nullptr);
    if (auto* peer = dynamic_cast<QtWindowPeer*>(client->Peer()))
      host_->SetClient(peer->GetCanvas());
  }
  // Title, toolbar and status are synced before the window first shows.
  host_->SyncFrame();
  if (frame_.Maximized())
    host_->showMaximized();
  else
    host_->show();
  host_->raise();
  host_->activateWindow();
  // Focus goes to the client's canvas so keys reach the client window.
  if (client)
    if (auto* peer = dynamic_cast<QtWindowPeer*>(client->Peer()))
      if (peer->GetCanvas()) peer->GetCanvas()->setFocus(Qt::OtherFocusReason);
}

void QtFramePeer::DestroyWindow() {
  // Runs once; later calls do nothing.
  if (destroyed_) return;
  destroyed_ = true;
  // The frame has destroyed its client already; it may be half destroyed itself by now.
  if (host_) {
    host_->Detach();
    host_->hide();
  }
  backend_.FrameGone(&frame_);
}

void QtFramePeer::Invalidate() {
  if (!host_ || !host_->centralWidget()) return;
  QWidget* c = host_->centralWidget();
  // A scroll area paints in its viewport, so that is the widget updated.
  if (auto* area = qobject_cast<QAbstractScrollArea*>(c)) c = area->viewport();
  c->update();
}

void QtFramePeer::CaptionChanged() {
  if (host_) host_->setWindowTitle(ToQString(frame_.Caption()));
}

void QtFramePeer::MenuChanged() {
  if (host_) host_->SyncMenu();
}

void QtFramePeer::FrameChanged() {
  if (host_) host_->SyncFrame();
}

ui::Size QtFramePeer::ClientSize() const {
  if (!host_ || !host_->centralWidget()) return {};
  QWidget* c = host_->centralWidget();
  // The size is taken from a scroll area's viewport, matching what QtWindowPeer::ClientSize
  // reports.
  if (auto* area = qobject_cast<QAbstractScrollArea*>(c)) c = area->viewport();
  return {c->width(), c->height()};
}

}  // namespace kvr::qtui
