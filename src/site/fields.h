// The editors' fields as the document names them: which control of which dialog a key is typed
// into, and how its value is shown. One table per editor, read by the export, the import and the
// document's key checks.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/dialog.h"
#include "site/site.h"

namespace kvr::site {

enum class ValueType { String, Bool, Integer, StringArray };

enum class FieldKind {
  Text,       // an edit field: its text
  Check,      // a check box: true / false
  Radio,      // radio buttons: the label of the checked one ("" for none)
  List,       // a list: the selected item ("" for none)
  StartTime,  // an hour list and a minute list: "07:30" ("" when either has no selection)
  Days,       // check boxes of the week: the labels of the checked ones
};

struct Field {
  const char* key;
  FieldKind kind;
  std::vector<int> ids;  // Radio and Days: every button; StartTime: hour, minute
};

const std::vector<Field>& GeneralFields();
const std::vector<Field>& PlcLinkFields();  // every PLC type's; a dialog has some of them
const std::vector<Field>& ShiftFields();
const std::vector<Field>& GroupFields();

const Field* FindField(const std::vector<Field>& fields, std::string_view key);
ValueType TypeOf(FieldKind kind);
const char* TypeName(ValueType type);

// The tables a document may hold; `array` tells [[name]] from [name].
bool IsKnownTable(std::string_view table, bool* array);
// The type of a key of a table; false for a key the table does not have.
bool KeyType(std::string_view table, std::string_view key, ValueType* type);

// The field as the dialog shows it; nullopt when the dialog has no such control.
std::optional<Value> ReadField(const ui::Dialog& d, const Field& f);
// Types `value` into the dialog as an operator would; the message when it cannot be typed
// (a choice the dialog does not offer, a text longer than the field takes).
std::optional<std::string> WriteField(ui::Dialog& d, const Field& f, const Value& value);

// `text` in double quotes, '"' and '\\' escaped with a backslash and every byte outside printable
// ASCII written with `escape`, a printf form of the byte ("\\u%04X" in a document, "\\x%02X" in a
// difference line).
std::string QuoteText(std::string_view text, const char* escape);

// Which record and byte an image offset falls in: "point 12 byte 33".
std::string DescribeOffset(std::size_t offset);

}  // namespace kvr::site
