// Small conversions between our user-interface types and Qt's.
#pragma once

#include <QString>
#include <Qt>
#include <optional>
#include <string>
#include <string_view>

class QWidget;

namespace kvr::qtui {

// Qt key code to our virtual-key code (letters and digits as upper-case ASCII); 0 when we have
// none.
int VirtualKey(int qtKey);
// Qt modifiers to our ui::mod bits.
int ModifierBits(Qt::KeyboardModifiers modifiers);
// Our virtual-key code and ui::mod bits to Qt's (the reverse of the two above); 0 / none when
// there is no such key.
Qt::Key QtKey(int virtualKey);
Qt::KeyboardModifiers QtModifiers(int bits);
// "Data files (*.dat)|*.dat|" to "Data files (*.dat)": one Qt filter per description|pattern pair.
QString QtFileFilter(std::string_view filter);
// Label text without its mnemonic marks ("&Name" -> "Name", "&&" -> "&").
QString StripMnemonic(const QString& text);
std::string ToStd(const QString& s);

// The width a top-level window needs for its whole title in the title bar: the caption, or the
// program's name that the window system shows for a window without one, plus room for the
// title bar's icon and buttons.
int TitleBarWidth(const QWidget* window);

// The keyboard's lock lights where the window system tells them (X11): bit 0 Caps Lock, bit 1
// Num Lock, bit 2 Scroll Lock. Empty when it cannot (another platform, offscreen).
std::optional<unsigned> LockIndicators();

// A modal window that `owner` opened has closed: makes the owner's window the active one again.
// Left alone, the window system may activate nothing (the closed window was the last one it
// knew), and keys like Alt+H then reach no window until the user clicks one. Without a visible
// owner: the modal window still open, else the main window. A modal window still open takes the
// activation from an owner behind it, and the windows the activated one owns are raised over it.
void ReturnActivation(QWidget* owner);

}  // namespace kvr::qtui
