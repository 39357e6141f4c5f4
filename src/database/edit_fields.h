// How the editors read what the operator typed: a number from the start of a field, the digit
// and DTMF checks of a whole field, a tag as an edit shows it, and a code stored as the unit
// reads it. Shared by every editor and the CLI's import.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kvr {

// The digits at the start of the first `maxChars` characters of `text` as a number; reading
// stops at the first other character ("" and "x1" give 0). Saturates at UINT32_MAX, so any
// length of text is safe.
uint32_t LeadingNumber(std::string_view text, std::size_t maxChars = std::string_view::npos);

// Digits only (an empty field passes, as the unit's check lets it).
bool IsNumber(std::string_view text);
// Digits of the DTMF set only (as CheckDTMF reads them); an empty field passes.
bool IsDtmf(std::string_view text);

// A tag as shown in an edit: up to its first NUL, trailing blanks removed.
std::string TagForEdit(std::string_view tag);

// Stores typed digits into an 8-byte code field the way the unit reads it: the text DTMF-coded,
// its first 7 bytes copied and shorter codes padded with zero bytes. The eighth byte is kept,
// except under a code of 7 digits, which it ends.
void StoreCode7(char* field, std::string_view text);

}  // namespace kvr
