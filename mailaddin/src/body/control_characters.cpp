/*
 * Removes control and text-direction characters in a single pass, with variants that keep line
 * breaks and tabs or also guard HTML markup.
 */
#include "mailaddin/body/control_characters.h"

namespace mailaddin {

namespace {

// Whether `kept` ends where a character decides between markup and text:
// after "<", "</" or "<!".
bool AtMarkupOpening(const std::wstring& kept) {
  const size_t size = kept.size();
  if (size == 0) return false;
  if (kept[size - 1] == L'<') return true;
  return size >= 2 && kept[size - 2] == L'<' && (kept[size - 1] == L'/' || kept[size - 1] == L'!');
}

std::wstring Without(const std::wstring& text, bool keepLineBreaks, bool html = false) {
  std::wstring kept;
  kept.reserve(text.size());
  for (wchar_t c : text) {
    const bool lineBreak = c == L'\r' || c == L'\n' || c == L'\t';
    if (!IsControlCharacter(c) || (keepLineBreaks && lineBreak)) {
      kept.push_back(c);
    } else if (html && AtMarkupOpening(kept)) {
      // Dropping the character outright could turn text into a tag: a less-than sign, U+0001 and
      // the letter b would close up. A zero-width space keeps them apart. Of two such characters
      // in a row only the first is replaced, as the kept text then no longer ends in an opening.
      kept.push_back(0x200B);
    }
  }
  return kept;
}

}  // namespace

bool IsControlCharacter(wchar_t c) {
  // Carriage return, line feed and tab count as control characters too; Without spares them on
  // request.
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

std::wstring WithoutControlCharactersInHtml(const std::wstring& html) {
  return Without(html, true, true);
}

}  // namespace mailaddin
