// Basic types shared by the user-interface layer: results, icons, geometry, colours, fonts, keys.
#pragma once

#include <cstdint>
#include <string>

namespace kvr::ui {

// Dialog and message-box results.
enum : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

enum class Buttons { Ok, OkCancel, YesNo };
// Which button Enter presses. Questions whose Yes erases, replaces or discards data default to
// the second (No), so one stray Enter loses nothing.
enum class DefaultButton { First, Second };
enum class Icon { None, Stop, Exclamation, Question, Information };

struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
  int cx = 0;
  int cy = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool Contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct Color {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  friend bool operator==(const Color&, const Color&) = default;
};

namespace colors {
inline constexpr Color Black{0, 0, 0};
inline constexpr Color White{255, 255, 255};
inline constexpr Color Red{255, 0, 0};
inline constexpr Color Blue{0, 0, 255};
inline constexpr Color Gray{192, 192, 192};
inline constexpr Color DarkGray{128, 128, 128};
inline constexpr Color Highlight{0, 0, 128};
// The bright colours of the list windows (points list, directories).
inline constexpr Color Green{0, 255, 0};
inline constexpr Color Cyan{0, 255, 255};
inline constexpr Color Yellow{255, 255, 0};
inline constexpr Color Magenta{255, 0, 255};
}  // namespace colors

// A font by face and point size. "Courier New" is mapped by the Qt backend to Liberation Mono,
// which has the same metrics.
struct Font {
  std::string face = "Courier New";
  int points = 10;
  bool bold = false;
  bool underline = false;
  friend bool operator==(const Font&, const Font&) = default;
};

// Key codes follow the usual virtual-key numbering; letters and digits are their upper-case ASCII.
namespace key {
inline constexpr int Back = 0x08;
inline constexpr int Tab = 0x09;
inline constexpr int Return = 0x0D;
inline constexpr int Shift = 0x10;
inline constexpr int Control = 0x11;
inline constexpr int Escape = 0x1B;
inline constexpr int Space = 0x20;
inline constexpr int Prior = 0x21;  // Page Up
inline constexpr int Next = 0x22;   // Page Down
inline constexpr int End = 0x23;
inline constexpr int Home = 0x24;
inline constexpr int Left = 0x25;
inline constexpr int Up = 0x26;
inline constexpr int Right = 0x27;
inline constexpr int Down = 0x28;
inline constexpr int Insert = 0x2D;
inline constexpr int Delete = 0x2E;
inline constexpr int Add = 0x6B;       // keypad +
inline constexpr int Subtract = 0x6D;  // keypad -
inline constexpr int F1 = 0x70;
}  // namespace key

// Modifier bits passed with keys and mouse clicks.
namespace mod {
inline constexpr int Shift = 1;
inline constexpr int Control = 2;
inline constexpr int Alt = 4;
}  // namespace mod

}  // namespace kvr::ui
