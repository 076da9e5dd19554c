/*
 * Reads 64-bit option words from JSON numbers, whichever numeric form the parser chose. On failure
 * the caller's word is left unwritten.
 */
#include "meetplanner/records/option_word.h"

#include <cmath>

namespace meetplanner {

bool ReadOptionWord(const Json::Value& value, std::uint64_t* word) {
  if (value.isUInt64()) {
    *word = value.asUInt64();
    return true;
  }
  if (value.isInt64()) {
    *word = static_cast<std::uint64_t>(value.asInt64());
    return true;
  }
  if (!value.isDouble()) return false;
  // Drops the fraction, so 2.9 reads as 2 and -0.5 as 0.
  const double number = std::trunc(value.asDouble());
  // 2^63 and 2^64 are exact doubles; anything outside would not convert.
  if (number >= -9223372036854775808.0 && number < 0) {
    *word = static_cast<std::uint64_t>(static_cast<std::int64_t>(number));
    return true;
  }
  if (number >= 0 && number < 18446744073709551616.0) {
    *word = static_cast<std::uint64_t>(number);
    return true;
  }
  return false;
}

// Integers must be at least 4294967290: 4294967289 and -1 are refused. Values stored as doubles
// skip that limit.
bool ReadLargeOptionWord(const Json::Value& value, std::uint64_t* word) {
  const bool integer = value.type() == Json::intValue || value.type() == Json::uintValue;
  if (integer && !(value.isUInt64() && value.asUInt64() >= 4294967290u)) return false;
  return ReadOptionWord(value, word);
}

}  // namespace meetplanner
