// Decimal and boolean texts of numbers and flags.
#include "brm/text/string_number.h"

#include <cstdlib>
#include <string>

namespace Brm {

int Int64ToString(int64_t value, CStringT<char>& out) {
  out = std::to_string(static_cast<long long>(value));
  return 1;
}

CStringT<char> BrmStringFromInt64(int64_t value) {
  CStringT<char> text;
  Int64ToString(value, text);
  return text;
}

int StringToInt64(const CStringT<char>& text, int64_t& out) {
  // Cleared before the test, so empty text leaves 0 along with the failure result.
  out = 0;
  if (text.IsEmpty()) return 0;
  out = _atoi64(text.c_str());
  return 1;
}

void IntToString(int value, CStringT<wchar_t>& out) {
  out = std::to_wstring(value);
}

bool StringToInt(const CStringT<wchar_t>& text, int& out) {
  out = _wtoi(text.c_str());
  // _wtoi also gives 0 for text without a number, so a zero result counts only when the text is
  // exactly "0"; "00" is refused.
  return out != 0 || text == L"0";
}

void BoolToString(int flag, CStringT<wchar_t>& out) {
  out = flag != 0 ? L"true" : L"false";
}

// Matches the exact lower-case words; for other text `out` keeps its value.
bool StringToBool(const CStringT<wchar_t>& text, int& out) {
  if (text == L"true") {
    out = 1;
    return true;
  }
  if (text == L"false") {
    out = 0;
    return true;
  }
  return false;
}

}  // namespace Brm
