#include "mailaddin/body/control_characters.h"

namespace mailaddin {

namespace {

std::wstring Without(const std::wstring& text, bool keepLineBreaks) {
  std::wstring kept;
  kept.reserve(text.size());
  for (wchar_t c : text) {
    const bool lineBreak = c == L'\r' || c == L'\n' || c == L'\t';
    if (!IsControlCharacter(c) || (keepLineBreaks && lineBreak)) kept.push_back(c);
  }
  return kept;
}

}  // namespace

bool IsControlCharacter(wchar_t c) {
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return true;
  switch (c) {
    case 0x061C:  // Arabic letter mark
    case 0x200E:  // left-to-right mark
    case 0x200F:  // right-to-left mark
    case 0x2028:  // line separator
    case 0x2029:  // paragraph separator
      return true;
  }
  return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

std::wstring WithoutControlCharacters(const std::wstring& text) {
  return Without(text, false);
}

std::wstring WithoutControlCharactersButLineBreaks(const std::wstring& text) {
  return Without(text, true);
}

}  // namespace mailaddin
