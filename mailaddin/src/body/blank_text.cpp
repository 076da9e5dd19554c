#include "mailaddin/body/blank_text.h"

#include <algorithm>

namespace mailaddin {

bool IsBlankCharacter(char32_t c) {
  if ((c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0xA0 || c == 0xAD) return true;
  // En quad to hair space, then the zero-width space, non-joiner and joiner.
  if (c >= 0x2000 && c <= 0x200D) return true;
  // The invisible operators after the word joiner, and the Mongolian vowel
  // separator, show nothing either.
  if (c >= 0x2060 && c <= 0x2064) return true;
  return c == 0x180E || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

bool IsBlankText(const std::wstring& text) {
  // A surrogate is never blank: every blank is in the first plane.
  return std::all_of(text.begin(), text.end(), [](wchar_t c) { return IsBlankCharacter(c); });
}

}  // namespace mailaddin
