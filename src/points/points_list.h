// The rows of the points list as text pieces with their colours, and the title line: plain
// functions shared by the points list window and `kvr points list`.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "database/records.h"

namespace kvr {

enum class RowColor { Black, Green, Red, Cyan, Yellow, White, Magenta };

struct RowPiece {
  std::string text;
  RowColor color;          // on other rows
  RowColor selectedColor;  // on the selected row
};

// " NO.     POINT NAME       GRP TYPE       ADDR  REG    SETTINGS" for the Modicon types, the
// NODE/ADDR heading for the others.
std::string PointsTitle(int plcType);

// The pieces of the row of point `index` (0..109) under `plcType`, left to right. A point of an
// unused or unknown type shows " UNUSED     " and nothing after it; the record is not changed.
std::vector<RowPiece> PointRow(const Alarm& point, std::size_t index, int plcType);

// The row as one line of text (the pieces joined).
std::string PointRowText(const Alarm& point, std::size_t index, int plcType);

// The analog settings piece ("Low: +010.0, High: +090.0"): the point's setpoints in engineering
// units with its decimal places, as the analog editor shows them.
std::string AnalogSettingsText(const Alarm& point);

}  // namespace kvr
