/*
 * Keeps one process-wide list of created windows and drives each window's life through a backend
 * peer. Create and ExecuteModal make the peer, register the window and call SetupWindow. Destroy
 * unregisters the window, runs CleanupWindow and then DestroyChildren, tears down the peer and may
 * delete the object. Most setters store their value and notify the peer only while the window is
 * created. Commands resolve through per-id handler and enabler maps; Frame routes them through its
 * filter, then its client, then itself, and owns an auto-delete client.
 */
#include "platform/ui/window.h"

#include <algorithm>

#include "platform/ui/backend.h"

namespace kvr::ui {

namespace {
// Every window on screen, in the order they were created.
std::vector<Window*>& OnScreen() {
  static std::vector<Window*> windows;
  return windows;
}
void Forget(const Window* window) {
  auto& all = OnScreen();
  // Erase-remove drops every entry equal to the pointer, so the second call (from Destroy and then
  // the destructor) finds nothing to remove.
  all.erase(std::remove(all.begin(), all.end(), window), all.end());
}
}  // namespace

Window::Window(Owner* parent, std::string_view caption) : parent_(parent), caption_(caption) {}

Window::~Window() {
  Forget(this);
  // Destroy clears created_ after tearing down the peer, so a destroyed window's peer is not torn
  // down twice here.
  if (peer_ && created_) peer_->DestroyWindow();
}

std::vector<Window*> Window::OwnedWindows(const Owner* owner) {
  std::vector<Window*> owned;
  for (Window* w : OnScreen())
    if (owner != nullptr && w->parent_ == owner) owned.push_back(w);
  return owned;
}

bool Window::IsOpen(const Window* window) {
  const auto& all = OnScreen();
  // Only compares addresses, so a pointer to an already deleted window can be passed without being
  // dereferenced.
  return window != nullptr && std::find(all.begin(), all.end(), window) != all.end();
}

void* Window::NativeHandle() const {
  return peer_ && created_ ? peer_->NativeHandle() : nullptr;
}

void Window::Create() {
  // A second Create on a live window does nothing; destroying_ is reset so a window destroyed
  // earlier can be created and destroyed again.
  if (created_) return;
  peer_ = GetBackend().CreateWindowPeer(*this);
  created_ = true;
  destroying_ = false;
  OnScreen().push_back(this);
  SetupWindow();
  peer_->Show();
}

void Window::ExecuteModal() {
  // Auto-delete is switched off during the run so the Destroy below cannot delete an object the
  // caller still holds; it is restored afterwards.
  bool autoDelete = autoDelete_;
  autoDelete_ = false;  // the caller owns a modal window
  peer_ = GetBackend().CreateWindowPeer(*this);
  created_ = true;
  destroying_ = false;
  OnScreen().push_back(this);
  SetupWindow();
  peer_->RunModal();
  // If the peer already reported the window gone through PeerDestroyed, created_ is false and
  // Destroy is not repeated.
  if (created_) Destroy();
  autoDelete_ = autoDelete;
}

void Window::CloseWindow() {
  if (!created_) return;
  if (CanClose()) Destroy();
}

void Window::Destroy() {
  // A nested call made while this one runs, for example through PeerDestroyed, returns at once.
  if (!created_ || destroying_) return;
  destroying_ = true;
  // Unregistered first, so IsOpen and OwnedWindows already leave it out during CleanupWindow and
  // DestroyChildren.
  Forget(this);
  CleanupWindow();
  DestroyChildren();
  if (peer_) peer_->DestroyWindow();
  created_ = false;
  if (autoDelete_) delete this;  // must be the last use of this object
}

void Window::PeerDestroyed() {
  Destroy();
}

void Window::Invalidate() {
  if (peer_ && created_) peer_->Invalidate();
}

void Window::SetCaption(std::string_view caption) {
  caption_ = std::string(caption);
  if (peer_ && created_) peer_->CaptionChanged();
}

Size Window::ClientSize() const {
  if (peer_ && created_) return peer_->ClientSize();
  return initialSize_;
}

void Window::ResizeClient(Size client) {
  initialSize_ = client;
  if (peer_ && created_) peer_->ResizeClient(client);
}

void Window::SetScroller(int unit, int range) {
  scrollUnit_ = unit;
  scrollRange_ = std::max(0, range);
  // The position follows the new range: position 50 with a range reset to 30 becomes 30, and a
  // negative range becomes 0.
  scrollPos_ = std::clamp(scrollPos_, 0, scrollRange_);
  if (peer_ && created_) peer_->ScrollerChanged();
}

void Window::ScrollTo(int pos) {
  scrollPos_ = std::clamp(pos, 0, scrollRange_);
  if (peer_ && created_) {
    peer_->ScrollerChanged();
    peer_->Invalidate();
  }
}

void Window::SetMenu(const MenuSpec& menu) {
  menu_ = std::make_unique<MenuSpec>(menu);
  if (peer_ && created_) peer_->MenuChanged();
}

void Window::OnCommand(int id, CommandHandler handler) {
  commands_[id] = std::move(handler);
}
void Window::OnEnable(int id, Enabler enabler) {
  enablers_[id] = std::move(enabler);
}

bool Window::HandlesCommand(int id) const {
  return commands_.count(id) != 0;
}

bool Window::Command(int id) {
  auto it = commands_.find(id);
  // A missing or empty handler, or a disabled command, reports false without running anything.
  if (it == commands_.end() || !it->second) return false;
  if (!IsCommandEnabled(id)) return false;
  // Copied so the handler keeps existing even if it replaces its own entry through OnCommand while
  // running.
  CommandHandler h = it->second;
  h();
  return true;
}

bool Window::IsCommandEnabled(int id) const {
  auto it = enablers_.find(id);
  // A command with no enabler, or an empty one, counts as enabled.
  return it == enablers_.end() || !it->second || it->second();
}

Frame::Frame(std::string_view caption, Window* client) : Window(nullptr, caption), client_(client) {
  SetAutoDelete(false);
}

Frame::~Frame() {
  // An auto-delete client belongs to the frame, even one that was never created.
  if (client_ && client_->AutoDelete()) {
    Window* client = client_;
    client_ = nullptr;
    // A created client is freed by its own Destroy, because it is auto-delete; an uncreated one is
    // deleted directly.
    if (client->IsCreated())
      client->Destroy();  // deletes it
    else
      delete client;
  }
}

void Frame::DestroyChildren() {
  if (!client_ || !client_->IsCreated()) return;
  Window* client = client_;
  // A caller-owned client stays in client_, so Client() still returns it after the frame is
  // destroyed.
  if (client->AutoDelete()) client_ = nullptr;  // deleted by Destroy
  client->Destroy();
}

void Frame::SetToolbar(const ToolbarSpec& toolbar) {
  toolbar_ = toolbar;
  if (Peer() && IsCreated()) Peer()->FrameChanged();
}

void Frame::SetHints(HintTable hints) {
  hints_ = std::move(hints);
  if (Peer() && IsCreated()) Peer()->FrameChanged();
}

void Frame::SetAccelerators(AcceleratorTable accelerators) {
  accelerators_ = std::move(accelerators);
  if (Peer() && IsCreated()) Peer()->FrameChanged();
}

void Frame::SetStatusText(std::string_view text) {
  statusText_ = std::string(text);
  if (Peer() && IsCreated()) Peer()->FrameChanged();
}

void Frame::SetHelpCursor(bool on) {
  helpCursor_ = on;
  if (Peer() && IsCreated()) Peer()->FrameChanged();
}

bool Frame::Command(int id) {
  // The filter runs before the enabled check, so it can swallow disabled commands as well.
  if (filter_ && filter_(id)) return true;
  if (!IsCommandEnabled(id)) return false;
  // The client's handler wins over a frame handler for the same id.
  if (client_ && client_->HandlesCommand(id)) return client_->Command(id);
  return Window::Command(id);
}

bool Frame::IsCommandEnabled(int id) const {
  auto it = enablers_.find(id);
  // The frame's own enabler overrides the client's; without one, the client decides.
  if (it != enablers_.end() && it->second) return it->second();
  if (client_) return client_->IsCommandEnabled(id);
  return true;
}

}  // namespace kvr::ui
