// Decimal and boolean texts of numbers and flags, and back.
#pragma once

#include <cstdint>

#include "brm/export.h"
#include "brm/text/cstring.h"

namespace Brm {

// `out` becomes the decimal text of `value` (leading '-' for negatives).
// Returns 1.
BRM_API int Int64ToString(int64_t value, CStringT<char>& out);
BRM_API CStringT<char> BrmStringFromInt64(int64_t value);

// `out` is set to 0, then to the leading decimal number of the text as the
// runtime's _atoi64 reads it (blanks and a sign allowed, 0 without digits).
// Returns 0 for an empty text, else 1 (the text is not validated further).
BRM_API int StringToInt64(const CStringT<char>& text, int64_t& out);

BRM_API void IntToString(int value, CStringT<wchar_t>& out);
// `out` becomes the leading decimal number as _wtoi reads it; true when
// that is non-zero or the text is exactly "0".
BRM_API bool StringToInt(const CStringT<wchar_t>& text, int& out);

// "true" for a non-zero flag, else "false".
BRM_API void BoolToString(int flag, CStringT<wchar_t>& out);
// Exactly "true" gives 1, exactly "false" 0 (case-sensitive); any other
// text returns false and leaves `out` untouched.
BRM_API bool StringToBool(const CStringT<wchar_t>& text, int& out);

}  // namespace Brm
