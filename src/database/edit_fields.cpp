#include "database/edit_fields.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "database/encoding.h"
#include "database/records.h"

namespace kvr {

uint32_t LeadingNumber(std::string_view text, std::size_t maxChars) {
  text = text.substr(0, std::min(maxChars, text.size()));
  uint64_t value = 0;
  constexpr uint64_t kMax = std::numeric_limits<uint32_t>::max();
  for (char c : text) {
    if (c < '0' || c > '9') break;
    value = std::min<uint64_t>(value * 10 + static_cast<uint64_t>(c - '0'), kMax);
  }
  return static_cast<uint32_t>(value);
}

// The unit's checks stop at a NUL; a NUL typed into a field is no digit either.
bool IsNumber(std::string_view text) {
  return text.find('\0') == std::string_view::npos && !CheckNumber(std::string(text).c_str());
}

bool IsDtmf(std::string_view text) {
  return text.find('\0') == std::string_view::npos && !CheckDTMF(std::string(text).c_str());
}

std::string TagForEdit(std::string_view tag) {
  tag = tag.substr(0, std::min(tag.size(), kTagLength));
  const std::size_t nul = tag.find('\0');
  if (nul != std::string_view::npos) tag = tag.substr(0, nul);
  const std::size_t end = tag.find_last_not_of(' ');
  return std::string(end == std::string_view::npos ? std::string_view() : tag.substr(0, end + 1));
}

void StoreCode7(char* field, std::string_view text) {
  const std::string coded = ToDtmfCode(text.substr(0, std::min<std::size_t>(8, text.size())));
  const std::size_t n = std::min<std::size_t>(7, coded.size());
  std::memset(field, 0, 7);
  std::memcpy(field, coded.data(), n);
  // Seven digits leave no zero byte in the first seven: the eighth ends the code. Kept as it was
  // (a damaged file's digit), it would read as an eighth digit the operator never typed.
  if (n == 7) field[7] = '\0';
}

}  // namespace kvr
