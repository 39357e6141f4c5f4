// The whole database decoded for people: the text and JSON that `kvr show` prints.
//
// Everything here reads the process-wide records only through bounded accessors, so any image,
// however damaged, can be shown. Stored bytes that are not printable ASCII appear as \xNN.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "database/encoding.h"
#include "database/field_text.h"
#include "database/records.h"

namespace kvr::show {

// The bytes with anything outside printable ASCII (and the backslash) escaped as \xNN / \\.
std::string Printable(std::string_view bytes);

// A stored DTMF code field, decoded to the digits a person types.
std::string CodeText(std::string_view stored);

// The editors' texts for stored values, with "unknown (N)" where a value has none.
std::string PlcTypeName(uint8_t plcType);
std::string BaudText(uint8_t index);
std::string PointTypeName(uint8_t type);
std::string DirectoryLetter(uint8_t index);
using ::kvr::BcdTimeText;
using ::kvr::FramingText;
std::string ShiftDaysText(uint8_t days);
std::string GroupListText(uint8_t mask);

// The PLC address of point `index` as the points list shows it (00001, 30005, B10:2/0, N11:5,
// I:10/15 ...); "" when the point has none, and a note for a file letter no form knows.
std::string PlcAddressText(const Alarm& point, std::size_t index, uint8_t plcType);

// One stored directory line as the editors show it: display texts followed by arguments.
std::string DirectoryLineText(const DirLineCommands& line);

// The current records decoded: as text, and as JSON written as nlohmann's dump(indent) would write
// the same values (indent -1: all on one line). DescribeDatabase is that JSON as a value.
std::string FormatDatabase();
std::string DatabaseJson(int indent = -1);
nlohmann::ordered_json DescribeDatabase();

// Loads `size` bytes as a database file would be (a file of the wrong size is refused and then
// read as start-up reads it) and decodes the result as text and, when `json`, as JSON too.
// The fuzz target and its replay test run exactly this.
void ExerciseImage(const uint8_t* data, std::size_t size, bool json = true);

}  // namespace kvr::show
