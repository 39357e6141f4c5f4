// The example and blank databases of the New Database command.
#pragma once

#include <cstddef>
#include <cstdint>

#include "database/records.h"

namespace kvr {

// The six kinds, numbered as the New Database chooser passes them.
enum DatabaseKind : int {
  kSlc500Example = 0,
  kPlc5Example = 1,
  kPlc5Blank = 2,
  kSlc500Blank = 3,
  kModiconExample = 4,
  kModiconBlank = 5,
};
constexpr int kDatabaseKindCount = 6;

inline bool IsExampleKind(int kind) {
  return kind == kSlc500Example || kind == kPlc5Example || kind == kModiconExample;
}

// Leading digits of the example groups' codes: acknowledge "12" and interrogate "34", each
// followed by the group number (1..8), stored DTMF-coded.
inline constexpr const char* kExampleAckPrefix = "12";
inline constexpr const char* kExampleInterrogatePrefix = "34";

// Replaces the whole in-memory database with the database of `kind` (see DatabaseKind).
// Nothing is saved and DatabaseChanged is not touched. A kind outside 0..5 only clears the
// database.
class CreateData {
 public:
  explicit CreateData(int kind);

  // Copies `text` into directory n up to and including its NUL (at most 256 bytes).
  void writeDir(const char* text, std::size_t n);
  // Example group n (0..7) named `name` (16 characters).
  void writeGroup(const char* name, std::size_t n);
  // All 110 points of `kind`.
  void writeAlarms(int kind);
  // The general record of `kind`.
  void writeGeneral(int kind);
  // One point at `index`: example digital, example analog, blank digital.
  void writeDigital(std::size_t index, const char* tag, int kind);
  void writeAnalog(std::size_t index, const char* tag, int kind);
  void writeNewDigital(std::size_t index, const char* tag, int kind);

 private:
  void WritePlcAddress(std::size_t index, int kind, bool analog);
  void WriteDtmfTag(std::size_t index);
  // What both example points start with: the name, the DTMF tag, momentary, group 1, disabled,
  // and point type `type`.
  Alarm& WriteExamplePoint(std::size_t index, const char* tag, uint8_t type);

  char text_[128] = {};
  bool example_ = false;
};

}  // namespace kvr
