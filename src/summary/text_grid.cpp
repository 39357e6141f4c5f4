/*
 * Places drawn texts on a grid of character rows that grows on demand, shifting a text right
 * rather than overwriting earlier text; Text() joins the rows, trimmed, into one string.
 */
#include "summary/text_grid.h"

#include <algorithm>

namespace kvr::summary {

void TextGridDC::TextOut(int x, int y, std::string_view text) {
  if (y < 0 || text.empty()) return;
  const auto row = static_cast<std::size_t>(y / kCellHeight);
  if (rows_.size() <= row) rows_.resize(row + 1);
  std::string& line = rows_[row];
  // Negative x clamps to column 0. On overlap the text restarts two past the row's last non-blank:
  // on row "ABC", "XY" drawn at column 1 lands at column 4.
  std::size_t col = static_cast<std::size_t>(std::max(0, x) / kCellWidth);
  // A text never covers one drawn before it on the row: it moves past its end instead.
  if (col < line.size() && line.find_first_not_of(' ', col) < col + text.size())
    col = line.find_last_not_of(' ') + 2;
  if (line.size() < col + text.size()) line.resize(col + text.size(), ' ');
  // NUL characters print as blanks.
  for (std::size_t i = 0; i < text.size(); ++i) line[col + i] = text[i] == '\0' ? ' ' : text[i];
}

ui::Size TextGridDC::GetTextExtent(std::string_view text) {
  return {static_cast<int>(text.size()) * kCellWidth, kCellHeight};
}

std::string TextGridDC::Text() const {
  std::vector<std::string> lines = rows_;
  for (std::string& l : lines) {
    const std::size_t end = l.find_last_not_of(' ');
    l.erase(end == std::string::npos ? 0 : end + 1);
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  std::string out;
  for (const std::string& l : lines) out += l + '\n';
  return out;
}

}  // namespace kvr::summary
