// The 64-bit option words of the account: bit tests and the reading of a
// word from the profile JSON.
#pragma once

#include <json/value.h>

#include <cstdint>

namespace meetplanner {

// Bits are counted from 0.
inline bool IsBitSet(std::uint64_t word, int bit) {
  return ((word >> bit) & 1u) != 0;
}

// Reads a JSON number as the 64-bit word it stands for: an integer (signed,
// or unsigned up to 2^64 - 1) exactly, with every bit kept, and a number
// with a fraction or an exponent truncated toward zero. False, with `word`
// untouched, for any other type and for a number outside the 64-bit range.
bool ReadOptionWord(const Json::Value& value, std::uint64_t* word);

// As ReadOptionWord, but an integer below 4294967290 (a negative one too)
// is ignored, false: the account's "userOption" and "userOption2" are taken
// only from a number with a fraction or an exponent, or from an integer of
// that size.
bool ReadLargeOptionWord(const Json::Value& value, std::uint64_t* word);

}  // namespace meetplanner
