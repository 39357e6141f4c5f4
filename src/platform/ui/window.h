// Top-level windows (the list and summary windows) and the main frame. A window paints itself
// through a DC, takes keys and clicks, and may have a menu and a vertical scroller.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/dc.h"
#include "platform/ui/menu.h"
#include "platform/ui/owner.h"
#include "platform/ui/types.h"

namespace kvr::ui {

class WindowPeer;

class Window : public Owner {
 public:
  explicit Window(Owner* parent = nullptr, std::string_view caption = {});
  ~Window() override;
  void* NativeHandle() const override;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Creates and shows the window (non-modal). With auto-delete on (the default), the framework
  // deletes the object once the window has been closed and destroyed.
  void Create();
  // Runs the window modally until it is closed (the summary before programming does this).
  void ExecuteModal();
  bool IsCreated() const { return created_; }
  void SetAutoDelete(bool on) { autoDelete_ = on; }
  bool AutoDelete() const { return autoDelete_; }

  virtual void SetupWindow() {}
  virtual bool CanClose() { return true; }
  // Asks CanClose; when it agrees the window is destroyed (and deleted if auto-delete).
  void CloseWindow();
  // Destroys the window without asking (and deletes it if auto-delete).
  void Destroy();
  // Called once when the window is destroyed, before any deletion.
  virtual void CleanupWindow() {}

  virtual void Paint(DC& dc) { (void)dc; }
  virtual void EvKeyDown(int key, int modifiers) {
    (void)key;
    (void)modifiers;
  }
  virtual void EvChar(int ch) { (void)ch; }
  virtual void EvLButtonDown(Point p, int modifiers) {
    (void)p;
    (void)modifiers;
  }
  virtual void EvLButtonDblClk(Point p, int modifiers) {
    (void)p;
    (void)modifiers;
  }
  virtual void EvRButtonDown(Point p, int modifiers) {
    (void)p;
    (void)modifiers;
  }
  virtual void EvSize(Size client) { (void)client; }
  virtual void EvClose() { CloseWindow(); }

  void Invalidate();
  void SetCaption(std::string_view caption);
  const std::string& Caption() const { return caption_; }
  Owner* Parent() const { return parent_; }
  Size ClientSize() const;
  // Resizes the window so that its client area is `client` (the backend may clamp it).
  void ResizeClient(Size client);
  // Initial client size in device pixels; 0 lets the backend choose.
  void SetInitialSize(Size size) { initialSize_ = size; }
  Size InitialSize() const { return initialSize_; }
  // Where the window's top-left corner first goes on the screen; unset lets the backend choose.
  // The backend may move it to keep the window on the screen.
  void SetInitialPosition(Point position) {
    initialPosition_ = position;
    hasInitialPosition_ = true;
  }
  bool HasInitialPosition() const { return hasInitialPosition_; }
  Point InitialPosition() const { return initialPosition_; }

  // Vertical scroller: the document is `range` units of `unit` pixels; the position is in units.
  void SetScroller(int unit, int range);
  void ScrollTo(int pos);
  int ScrollPos() const { return scrollPos_; }
  int ScrollUnit() const { return scrollUnit_; }
  int ScrollRange() const { return scrollRange_; }

  // Menu of this window and its response table.
  void SetMenu(const MenuSpec& menu);
  const MenuSpec* Menu() const { return menu_ ? menu_.get() : nullptr; }
  using CommandHandler = std::function<void()>;
  using Enabler = std::function<bool()>;
  void OnCommand(int id, CommandHandler handler);
  void OnEnable(int id, Enabler enabler);
  // Runs a command as if chosen from the menu or toolbar; false when nothing handles it.
  virtual bool Command(int id);
  // Whether the command is available: its enabler, or true when it has none.
  virtual bool IsCommandEnabled(int id) const;
  bool HandlesCommand(int id) const;

  // The windows on screen that `owner` owns (created with it as their parent), oldest first.
  static std::vector<Window*> OwnedWindows(const Owner* owner);
  // Whether `window` is a window on screen (it may have been closed and deleted since).
  static bool IsOpen(const Window* window);

  WindowPeer* Peer() const { return peer_.get(); }
  // Backend use: the window went away on screen (closed by the system after CanClose).
  void PeerDestroyed();

 protected:
  // Destroys the windows this one owns, after CleanupWindow and before this one goes.
  virtual void DestroyChildren() {}

  std::map<int, CommandHandler> commands_;
  std::map<int, Enabler> enablers_;

 private:
  Owner* parent_;
  std::string caption_;
  std::unique_ptr<MenuSpec> menu_;
  std::unique_ptr<WindowPeer> peer_;
  Size initialSize_{};
  Point initialPosition_{};
  bool hasInitialPosition_ = false;
  int scrollUnit_ = 0;
  int scrollRange_ = 0;
  int scrollPos_ = 0;
  bool created_ = false;
  bool autoDelete_ = true;
  bool destroying_ = false;
};

// The main frame: a client window, the menu, the toolbar, the status bar with hints. Commands go
// first to the filter (context-help mode uses it), then to the client, then to the frame itself.
// Creating the frame (Create or Run) creates its client window in the frame's client area;
// destroying the frame destroys the client too. An auto-delete client (the default) belongs to the
// frame: it is deleted when the frame is destroyed or deleted, and Client() is nullptr from then
// on. A client the caller owns itself needs SetAutoDelete(false).
class Frame : public Window {
 public:
  Frame(std::string_view caption, Window* client);
  ~Frame() override;

  Window* Client() const { return client_; }
  void SetToolbar(const ToolbarSpec& toolbar);
  const ToolbarSpec& Toolbar() const { return toolbar_; }
  void SetHints(HintTable hints);
  const HintTable& Hints() const { return hints_; }
  void SetStatusText(std::string_view text);
  const std::string& StatusText() const { return statusText_; }
  void SetAccelerators(AcceleratorTable accelerators);
  const AcceleratorTable& Accelerators() const { return accelerators_; }
  void SetIcon(std::string_view name) { icon_ = name; }
  const std::string& Icon() const { return icon_; }
  void SetMaximized(bool on) { maximized_ = on; }
  bool Maximized() const { return maximized_; }

  // Returns true to swallow a command before anyone runs it.
  using CommandFilter = std::function<bool(int id)>;
  void SetCommandFilter(CommandFilter filter) { filter_ = std::move(filter); }
  // Every key pressed or released anywhere in the application reaches this first; true swallows it.
  using KeyFilter = std::function<bool(int key, int modifiers, bool down)>;
  void SetKeyFilter(KeyFilter filter) { keyFilter_ = std::move(filter); }
  bool FilterKey(int key, int modifiers, bool down) {
    return keyFilter_ && keyFilter_(key, modifiers, down);
  }
  // F1 pressed while a menu item is highlighted: the backend reports the item's command id here
  // (and closes the menu) instead of passing the key on.
  using MenuHelpHandler = std::function<void(int id)>;
  void SetMenuHelp(MenuHelpHandler handler) { menuHelp_ = std::move(handler); }
  bool MenuHelp(int id) {
    if (!menuHelp_) return false;
    menuHelp_(id);
    return true;
  }
  // Shows the context-help cursor instead of the arrow.
  void SetHelpCursor(bool on);
  bool HelpCursor() const { return helpCursor_; }

  bool Command(int id) override;
  bool IsCommandEnabled(int id) const override;

 protected:
  void DestroyChildren() override;

 private:
  Window* client_;
  ToolbarSpec toolbar_;
  HintTable hints_;
  AcceleratorTable accelerators_;
  std::string statusText_;
  std::string icon_;
  CommandFilter filter_;
  KeyFilter keyFilter_;
  MenuHelpHandler menuHelp_;
  bool maximized_ = false;
  bool helpCursor_ = false;
};

}  // namespace kvr::ui
