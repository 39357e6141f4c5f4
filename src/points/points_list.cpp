/*
 * Builds each row of the points list as text pieces that carry two colours, one for an ordinary
 * row and one for the selected row: number, ON/OFF, name, group, type, node, address and settings.
 * PointRow puts the pieces together left to right. For a point of index 2 or more whose type no
 * editor names, it stops after the type piece. PointRowText joins the same pieces, so a drawn row
 * and a printed row hold the same characters. Points 0 and 1 never get a settings piece, and they
 * get a node only under kModiconSlave.
 */
#include "points/points_list.h"

#include <cstdio>

#include "database/field_text.h"
#include "points/analog.h"
#include "points/point_form.h"

namespace kvr {

namespace {

// The point number is one-based and right-aligned in three places between spaces, so it is five
// characters up to 999: index 4 gives "   5 " and index 99 gives " 100 ".
std::string NumberPiece(std::size_t index) {
  const std::size_t n = index + 1;
  std::string text = " ";
  if (n < 10) text += ' ';
  if (n < 100) text += ' ';
  return text + std::to_string(n) + " ";
}

// Group 1..8 for a single-bit mask; any other mask shows group 1.
char GroupDigit(uint8_t mask) {
  // Compares the mask with each single bit in turn: mask 0x04 gives '3', while 0x06 or 0 match no
  // bit and fall through.
  for (int i = 0; i < 8; ++i)
    if (mask == (1u << i)) return static_cast<char>('1' + i);
  return '1';
}

// The type column, 12 characters: the editor's name of the point's kind, or UNUSED.
std::string TypePiece(const char* name) {
  // resize pads a short name with spaces and cuts a longer one at 12, so the node column always
  // starts in the same place.
  std::string text = std::string(" ") + name;
  text.resize(12, ' ');
  return text;
}

std::string NodePiece(const Alarm& p, std::size_t index, int plcType) {
  // Five blanks keep the column width for points 0 and 1. Otherwise "%3u  " also gives five
  // characters for nodes up to 999, so node 7 shows as "  7  ".
  if (index < 2 && plcType != kModiconSlave) return "     ";
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%3u  ", static_cast<unsigned>(p.Node()));
  return buffer;
}

std::string AddressPiece(const Alarm& p, std::size_t index, int plcType) {
  std::string text = PlcAddressForList(p, index, plcType);
  // Only AB addresses are padded to 10 characters; Modicon address text keeps its own length.
  if (IsAbPlcType(plcType) && text.size() < 10) text.resize(10, ' ');
  return text + "   ";
}

std::string SettingsPiece(const Alarm& p, std::size_t index) {
  if (index < 2) return "";
  switch (p.Type()) {
    case kPointAnalog:
      return AnalogSettingsText(p);
    case kPointDigital:
      // A nonzero low setpoint byte on a digital point is shown as a normal state of High.
      return p.LowSetBinary() != 0 ? "Normal: High" : "Normal: Low";
    case kPointCommWatch:
      return "Setpoint: " + std::to_string(p.HighSetBinary());
    default:
      return "";
  }
}

}  // namespace

// Converts the record into the analog buffer and back again, then reads the setpoints from the
// buffer with its decimal count. The text therefore comes from the same conversions the analog
// editor runs.
std::string AnalogSettingsText(const Alarm& p) {
  AnalogBuffer buffer;
  Analog analog(p, &buffer);
  analog.AlarmtoCalib();
  analog.CalibtoAlarm();
  return "Low: " + SetDecimal(buffer.lowSetpoint, buffer.Decimals()) +
         ", High: " + SetDecimal(buffer.highSetpoint, buffer.Decimals());
}

std::string PointsTitle(int plcType) {
  if (IsModiconPlcType(plcType))
    return " NO.     POINT NAME       GRP TYPE       ADDR  REG    SETTINGS";
  return " NO.     POINT NAME       GRP TYPE       NODE  ADDR        SETTINGS";
}

std::vector<RowPiece> PointRow(const Alarm& p, std::size_t index, int plcType) {
  std::vector<RowPiece> row;
  row.push_back({NumberPiece(index), RowColor::Green, RowColor::Green});
  // OFF is red and ON green on ordinary rows; on the selected row either one is black on magenta.
  const bool off = p.Off() != 0;
  row.push_back({off ? "OFF " : " ON ", off ? RowColor::Red : RowColor::Green, RowColor::Black});
  // The name is cut to the tag length, and NUL bytes become spaces so a short name still fills its
  // full width.
  std::string name = p.TagText().substr(0, kTagLength);
  for (char& c : name)
    if (c == '\0') c = ' ';
  row.push_back({name, RowColor::Cyan, RowColor::Yellow});
  row.push_back(
      {std::string("  ") + GroupDigit(p.GroupMask()) + " ", RowColor::Cyan, RowColor::Yellow});
  // A point no editor names (unused, damaged types) shows no more than its type.
  const bool unused = index >= 2 && TypeItem(p.Type()) < 0;
  row.push_back({TypePiece(TypeText(index, p.Type())), RowColor::Yellow, RowColor::White});
  if (unused) return row;
  row.push_back({NodePiece(p, index, plcType), RowColor::Yellow, RowColor::White});
  row.push_back({AddressPiece(p, index, plcType), RowColor::Yellow, RowColor::White});
  row.push_back({SettingsPiece(p, index), RowColor::Cyan, RowColor::Cyan});
  return row;
}

std::string PointRowText(const Alarm& p, std::size_t index, int plcType) {
  std::string text;
  for (const RowPiece& piece : PointRow(p, index, plcType)) text += piece.text;
  return text;
}

}  // namespace kvr
