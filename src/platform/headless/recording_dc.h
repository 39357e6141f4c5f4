// A DC that draws nothing and records every call, with fixed text metrics, so tests can check
// what a window or a printed page draws.
//
// Metrics, the same at every font and size: each character (UTF-8 code point) is 8 x 16 device
// units, a line is 16 units high. A window DC is 640 x 480 units at 96 dots per inch by default;
// the headless printer uses a page of 816 x 1056 units at 96 dpi (US Letter: 102 columns,
// 66 lines of 16 units). A fresh DC draws black text, opaque on white, in "Courier New" 10.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/dc.h"

namespace kvr::headless {

struct DrawCall {
  enum class Kind {
    SelectFont,
    SetTextColor,
    SetBkColor,
    SetBkOpaque,
    TextOut,
    FillRect,
    SetPen,
    MoveTo,
    LineTo
  };
  Kind kind = Kind::TextOut;
  // TextOut: position; MoveTo/LineTo: the point moved or drawn to.
  int x = 0;
  int y = 0;
  std::string text;     // TextOut
  ui::Font font;        // TextOut and SelectFont: the font in use
  ui::Color color;      // TextOut: text colour; SetTextColor/SetBkColor/SetPen/FillRect: the colour
  ui::Color bkColor;    // TextOut: background colour
  bool opaque = false;  // TextOut and SetBkOpaque
  ui::Rect rect;        // FillRect; TextOut: the cell the text covers
  ui::Point from;       // LineTo: where the line starts
  int penWidth = 1;     // SetPen, LineTo
};

class RecordingDC : public ui::DC {
 public:
  static constexpr int kCharWidth = 8;
  static constexpr int kCharHeight = 16;
  static constexpr ui::Size kWindowSize{640, 480};
  static constexpr ui::Size kPageSize{816, 1056};

  explicit RecordingDC(ui::Size deviceSize = kWindowSize, int dotsPerInch = 96)
      : size_(deviceSize), dpi_(dotsPerInch) {}

  void SelectFont(const ui::Font& font) override;
  void SetTextColor(ui::Color color) override;
  void SetBkColor(ui::Color color) override;
  void SetBkOpaque(bool opaque) override;
  void TextOut(int x, int y, std::string_view text) override;
  ui::Size GetTextExtent(std::string_view text) override;
  int LineHeight() override { return kCharHeight; }
  void FillRect(const ui::Rect& rect, ui::Color color) override;
  void SetPen(ui::Color color, int width = 1) override;
  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;
  ui::Size DeviceSize() override { return size_; }
  int DotsPerInch() override { return dpi_; }

  // Every call in order.
  const std::vector<DrawCall>& Calls() const { return calls_; }
  // Only the calls of one kind, in order.
  std::vector<DrawCall> Of(DrawCall::Kind kind) const;
  std::vector<DrawCall> Texts() const { return Of(DrawCall::Kind::TextOut); }
  // The first TextOut whose text contains `needle`, or nullptr.
  const DrawCall* FindText(std::string_view needle) const;
  // The texts laid out as a page of characters: one string per distinct y (top to bottom), each
  // text placed at column x / 8 (later texts overwrite earlier ones). Trailing blanks removed.
  std::vector<std::string> TextLines() const;
  void Clear() { calls_.clear(); }

  // Number of code points in a UTF-8 string (the width in cells).
  static int Cells(std::string_view text);

 private:
  // Appends a call of this kind and returns it to be filled in.
  DrawCall& Record(DrawCall::Kind kind);

  std::vector<DrawCall> calls_;
  ui::Size size_;
  int dpi_;
  ui::Font font_;
  ui::Color text_ = ui::colors::Black;
  ui::Color bk_ = ui::colors::White;
  bool opaque_ = true;
  ui::Color pen_ = ui::colors::Black;
  int penWidth_ = 1;
  ui::Point pos_;
};

}  // namespace kvr::headless
