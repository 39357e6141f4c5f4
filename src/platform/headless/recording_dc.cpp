/*
 * Implements a DC that records instead of drawing. Each drawing method appends a DrawCall that
 * records its arguments and also the current font, colours, opacity, pen or position it depends
 * on. As a result, each TextOut or LineTo can be read on its own. The query methods (Of, FindText,
 * TextLines) only read calls_.
 */
#include "platform/headless/recording_dc.h"

#include <algorithm>
#include <map>

namespace kvr::headless {

using Kind = DrawCall::Kind;

// This counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so "é" (two bytes)
// counts as 1.
int RecordingDC::Cells(std::string_view text) {
  int n = 0;
  for (char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

// The returned reference points into calls_ and is valid only until the next append, which may
// reallocate the vector. Callers fill it in at once.
DrawCall& RecordingDC::Record(Kind kind) {
  calls_.emplace_back();
  calls_.back().kind = kind;
  return calls_.back();
}

void RecordingDC::SelectFont(const ui::Font& font) {
  font_ = font;
  DrawCall& c = Record(Kind::SelectFont);
  c.font = font;
}

void RecordingDC::SetTextColor(ui::Color color) {
  text_ = color;
  DrawCall& c = Record(Kind::SetTextColor);
  c.color = color;
}

void RecordingDC::SetBkColor(ui::Color color) {
  bk_ = color;
  DrawCall& c = Record(Kind::SetBkColor);
  c.color = color;
}

void RecordingDC::SetBkOpaque(bool opaque) {
  opaque_ = opaque;
  DrawCall& c = Record(Kind::SetBkOpaque);
  c.opaque = opaque;
}

void RecordingDC::TextOut(int x, int y, std::string_view text) {
  DrawCall& c = Record(Kind::TextOut);
  c.x = x;
  c.y = y;
  c.text = std::string(text);
  c.font = font_;
  c.color = text_;
  c.bkColor = bk_;
  c.opaque = opaque_;
  // Example: "abc" at (10, 20) covers {10, 20, 34, 36}.
  c.rect = {x, y, x + Cells(text) * kCharWidth, y + kCharHeight};
}

ui::Size RecordingDC::GetTextExtent(std::string_view text) {
  return {Cells(text) * kCharWidth, kCharHeight};
}

void RecordingDC::FillRect(const ui::Rect& rect, ui::Color color) {
  DrawCall& c = Record(Kind::FillRect);
  c.rect = rect;
  c.color = color;
}

void RecordingDC::SetPen(ui::Color color, int width) {
  pen_ = color;
  penWidth_ = width;
  DrawCall& c = Record(Kind::SetPen);
  c.color = color;
  c.penWidth = width;
}

void RecordingDC::MoveTo(int x, int y) {
  pos_ = {x, y};
  DrawCall& c = Record(Kind::MoveTo);
  c.x = x;
  c.y = y;
}

void RecordingDC::LineTo(int x, int y) {
  DrawCall& c = Record(Kind::LineTo);
  // The line starts at the last MoveTo or LineTo end point, or at (0, 0) on a fresh DC.
  c.from = pos_;
  c.x = x;
  c.y = y;
  c.color = pen_;
  c.penWidth = penWidth_;
  pos_ = {x, y};
}

std::vector<DrawCall> RecordingDC::Of(DrawCall::Kind kind) const {
  std::vector<DrawCall> out;
  for (const auto& c : calls_)
    if (c.kind == kind) out.push_back(c);
  return out;
}

// The pointer is valid only until the next recorded call or Clear.
const DrawCall* RecordingDC::FindText(std::string_view needle) const {
  for (const auto& c : calls_)
    if (c.kind == Kind::TextOut && c.text.find(needle) != std::string::npos) return &c;
  return nullptr;
}

std::vector<std::string> RecordingDC::TextLines() const {
  // Works on code points so that multi-byte characters take one column, like on screen.
  std::map<int, std::vector<std::string>> rows;  // y -> cells
  for (const auto& c : calls_) {
    if (c.kind != Kind::TextOut) continue;
    // std::map keeps the rows sorted by ascending y, so lines come out from top to bottom.
    auto& row = rows[c.y];
    // Division truncates, so x = 20 falls in column 2. Negative x is clamped to column 0.
    int col = std::max(0, c.x / kCharWidth);
    size_t i = 0;
    while (i < c.text.size()) {
      size_t len = 1;
      while (i + len < c.text.size() &&
             (static_cast<unsigned char>(c.text[i + len]) & 0xC0) == 0x80)
        ++len;
      // Columns skipped before the text are padded with single spaces.
      if (static_cast<int>(row.size()) <= col) row.resize(static_cast<size_t>(col) + 1, " ");
      row[static_cast<size_t>(col)] = c.text.substr(i, len);
      ++col;
      i += len;
    }
  }
  std::vector<std::string> lines;
  for (auto& [y, cells] : rows) {
    std::string line;
    for (const auto& s : cells) line += s;
    while (!line.empty() && line.back() == ' ') line.pop_back();
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace kvr::headless
