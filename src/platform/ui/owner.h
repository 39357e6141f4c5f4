// Anything that can own a dialog, a window or a message box: a window or a dialog.
#pragma once

namespace kvr::ui {

class Owner {
 public:
  virtual ~Owner() = default;
  // The backend's own object for this owner (a QWidget* for Qt), or nullptr when not on screen.
  virtual void* NativeHandle() const = 0;
};

}  // namespace kvr::ui
