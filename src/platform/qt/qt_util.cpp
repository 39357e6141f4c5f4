/*
 * Converts between the program's ui key, modifier and file-filter conventions and Qt's, and wraps
 * a few window-system queries. VirtualKey and QtKey are inverse mappings. QtKey is built by
 * running candidate Qt keys through VirtualKey, so the two tables can't drift apart, and the
 * modifier pair maps bit by bit both ways. LockIndicators reads the X11 keyboard lights through a
 * function looked up once at run time. ReturnActivation picks the window that takes the activation
 * back after a modal window closes.
 */
#include "platform/qt/qt_util.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMainWindow>
#include <QStringList>
#include <QWidget>

#include "platform/ui/types.h"

#if QT_CONFIG(xcb)
#include <dlfcn.h>
#endif

namespace kvr::qtui {

int VirtualKey(int qtKey) {
  namespace k = ui::key;
  if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
    return qtKey;  // same codes
  // Function keys map by their offset from F1: Qt::Key_F5 gives F1 + 4.
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return k::F1 + (qtKey - Qt::Key_F1);
  switch (qtKey) {
    case Qt::Key_Backspace:
      return k::Back;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return k::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return k::Return;
    case Qt::Key_Shift:
      return k::Shift;
    case Qt::Key_Control:
      return k::Control;
    case Qt::Key_Alt:
      return 0x12;  // VK_MENU
    case Qt::Key_Escape:
      return k::Escape;
    case Qt::Key_Space:
      return k::Space;
    case Qt::Key_PageUp:
      return k::Prior;
    case Qt::Key_PageDown:
      return k::Next;
    case Qt::Key_End:
      return k::End;
    case Qt::Key_Home:
      return k::Home;
    case Qt::Key_Left:
      return k::Left;
    case Qt::Key_Up:
      return k::Up;
    case Qt::Key_Right:
      return k::Right;
    case Qt::Key_Down:
      return k::Down;
    case Qt::Key_Insert:
      return k::Insert;
    case Qt::Key_Delete:
      return k::Delete;
    default:
      // Keys with no equivalent give 0, which callers treat as no key.
      return 0;
  }
}

int ModifierBits(Qt::KeyboardModifiers modifiers) {
  int bits = 0;
  // Only Shift, Control and Alt are carried; other Qt modifiers such as Meta are dropped.
  if (modifiers & Qt::ShiftModifier) bits |= ui::mod::Shift;
  if (modifiers & Qt::ControlModifier) bits |= ui::mod::Control;
  if (modifiers & Qt::AltModifier) bits |= ui::mod::Alt;
  return bits;
}

Qt::Key QtKey(int virtualKey) {
  if ((virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9'))
    return static_cast<Qt::Key>(virtualKey);
  // Only F1 through F24 are mapped, matching the range VirtualKey accepts.
  if (virtualKey >= ui::key::F1 && virtualKey < ui::key::F1 + 24)
    return static_cast<Qt::Key>(Qt::Key_F1 + (virtualKey - ui::key::F1));
  // Searches these Qt keys in order and returns the first whose forward mapping matches, so Return
  // comes back as Key_Return, never Key_Enter, and Tab as Key_Tab rather than Key_Backtab. Shift,
  // Control and Alt are not in the list, so they come back as 0.
  for (Qt::Key k : {Qt::Key_Backspace, Qt::Key_Tab, Qt::Key_Return, Qt::Key_Escape, Qt::Key_Space,
                    Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_End, Qt::Key_Home, Qt::Key_Left,
                    Qt::Key_Up, Qt::Key_Right, Qt::Key_Down, Qt::Key_Insert, Qt::Key_Delete})
    if (VirtualKey(k) == virtualKey) return k;
  return static_cast<Qt::Key>(0);
}

Qt::KeyboardModifiers QtModifiers(int bits) {
  Qt::KeyboardModifiers m;
  if (bits & ui::mod::Shift) m |= Qt::ShiftModifier;
  if (bits & ui::mod::Control) m |= Qt::ControlModifier;
  if (bits & ui::mod::Alt) m |= Qt::AltModifier;
  return m;
}

QString QtFileFilter(std::string_view filter) {
  // For "Data files (*.dat)|*.dat;*.bak|" the pieces are the description, "*.dat;*.bak" and a
  // trailing empty one; pieces are read two at a time, so a lone last piece is ignored.
  const QStringList parts =
      QString::fromUtf8(filter.data(), static_cast<qsizetype>(filter.size())).split('|');
  QStringList out;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString description = parts[i].trimmed();
    QString patterns = parts[i + 1].trimmed();
    if (patterns.isEmpty()) continue;
    // Semicolons become single spaces, giving "*.dat *.bak".
    patterns.replace(';', ' ');
    patterns = patterns.simplified();
    // A pair with an empty description is labelled by its patterns alone.
    if (description.isEmpty()) description = patterns;
    // Qt reads the patterns from the parentheses; add them when the description has none.
    if (!description.contains('('))
      description += " (" + patterns + ")";
    else if (!description.contains(patterns))
      description = description.left(description.indexOf('(')).trimmed() + " (" + patterns + ")";
    // A description whose parentheses don't already hold the same patterns has them replaced:
    // "Data files (*.dat)" becomes "Data files (*.dat *.bak)".
    out << description;
  }
  // Qt separates filters with ";;".
  return out.join(";;");
}

QString StripMnemonic(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    // A single '&' is dropped, including a trailing one, while a doubled one keeps one literal
    // '&'.
    if (text[i] == '&') {
      if (i + 1 < text.size() && text[i + 1] == '&') {
        out += '&';
        ++i;
      }
      continue;
    }
    out += text[i];
  }
  return out;
}

std::string ToStd(const QString& s) {
  return s.toUtf8().toStdString();
}

int TitleBarWidth(const QWidget* window) {
  QString title = window->windowTitle();
  // Falls back to the application name; with neither, the width is 0.
  if (title.isEmpty()) title = QCoreApplication::applicationName();
  if (title.isEmpty()) return 0;
  // Title bars mostly use a bold face of the application font.
  QFont font = QApplication::font();
  font.setBold(true);
  constexpr int kIconAndButtons = 130;
  return QFontMetrics(font).horizontalAdvance(title) + kIconAndButtons;
}

std::optional<unsigned> LockIndicators() {
#if QT_CONFIG(xcb)
  // Needs a running GUI application on the X11 platform plugin with an open display; otherwise the
  // lights are unknown.
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!x11 || !x11->display()) return std::nullopt;
  // Looked up at run time, so the program needs no X11 development files to build.
  using GetIndicatorState = int (*)(Display*, unsigned int, unsigned int*);
  // The static lookup runs once per process; if it fails it stays null and every later call
  // returns empty.
  static const GetIndicatorState get = [] {
    // RTLD_NOLOAD first reuses a libX11 already loaded in the process, loading it only if that
    // fails.
    void* lib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!lib) lib = dlopen("libX11.so.6", RTLD_LAZY);
    return lib ? reinterpret_cast<GetIndicatorState>(dlsym(lib, "XkbGetIndicatorState")) : nullptr;
  }();
  constexpr unsigned kUseCoreKeyboard = 0x0100;  // XkbUseCoreKbd
  unsigned state = 0;
  // A non-zero return from the query counts as failure.
  if (!get || get(x11->display(), kUseCoreKeyboard, &state) != 0) return std::nullopt;
  // Keeps the low three bits, the Caps, Num and Scroll lights in that order.
  return state & 7u;
#else
  return std::nullopt;
#endif
}

void ReturnActivation(QWidget* owner) {
  // The owner's top-level window, not the owner widget itself.
  QWidget* target = owner ? owner->window() : nullptr;
  // A modal window still running (the owner may be behind it) keeps the activation.
  QWidget* modal = QApplication::activeModalWidget();
  // Falls back to the modal widget when there is no owner, when its window is hidden, or when
  // another visible modal window is still up; the modal widget may itself be null.
  if (!target || !target->isVisible() || (modal && modal != target && modal->isVisible()))
    target = modal;
  if (!target) {
    // Last resort: the last visible main window among the top-level widgets.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<QMainWindow*>(w) && w->isVisible()) target = w;
  }
  if (!target || !target->isVisible()) return;
  target->activateWindow();
  // The windows it owns stay above it (a progress window over its dialog).
  for (QWidget* child : target->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (child->isWindow() && child->isVisible()) child->raise();
}

}  // namespace kvr::qtui
