#include "html_references.h"

#include <algorithm>
#include <cwchar>

#include "legacy_reference_names.h"
#include "mailaddin/body/control_characters.h"

namespace invitation_html {

namespace {

bool IsAsciiLetter(wchar_t c) {
  return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
}

// ASCII only: a browser reads no other script's digits in a reference.
bool IsDigit(wchar_t c) {
  return c >= L'0' && c <= L'9';
}

bool IsHexDigit(wchar_t c) {
  return IsDigit(c) || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F');
}

bool IsAlphanumeric(wchar_t c) {
  return IsAsciiLetter(c) || IsDigit(c);
}

constexpr unsigned long kBeyondUnicode = 0x110000;
constexpr unsigned long kReplacement = 0xFFFD;

// What a browser shows for the references 0x80 to 0x9F: the characters of
// windows-1252 at those bytes; 0 for the five it leaves undefined, which
// stay the C1 controls.
constexpr unsigned short kWindows1252[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                             0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                             0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                             0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

std::wstring HexReference(unsigned long code) {
  wchar_t text[16];
  std::swprintf(text, 16, L"&#x%04lX;", code);
  return text;
}

// The character a browser takes a numeric reference for; references that
// name no character (NUL, a surrogate, beyond the last) are the
// replacement character.
unsigned long BrowserCharacter(unsigned long code) {
  if (code == 0 || code >= kBeyondUnicode || (code >= 0xD800 && code <= 0xDFFF)) return kReplacement;
  if (code >= 0x80 && code <= 0x9F && kWindows1252[code - 0x80] != 0) return kWindows1252[code - 0x80];
  return code;
}

// Every digit is read, with or without the closing ';' (written out with
// it).
Reference NumericReference(const std::wstring& text, size_t at) {
  Reference reference;
  size_t i = at + 2;  // after "&#"
  const bool hex = i < text.size() && (text[i] == L'x' || text[i] == L'X');
  if (hex) ++i;
  const size_t digitsStart = i;
  unsigned long code = 0;
  for (; i < text.size() && (hex ? IsHexDigit(text[i]) : IsDigit(text[i])); ++i) {
    const unsigned long digit =
        static_cast<unsigned long>(text[i] <= L'9' ? text[i] - L'0' : (text[i] | 0x20) - L'a' + 10);
    code = std::min(code * (hex ? 16 : 10) + digit, kBeyondUnicode);
  }
  if (i == digitsStart) return reference;
  const bool closed = i < text.size() && text[i] == L';';
  reference.length = i + (closed ? 1 : 0) - at;
  const unsigned long shown = BrowserCharacter(code);
  reference.character = static_cast<char32_t>(shown);
  if (shown != code) {
    reference.written = HexReference(shown);
    return reference;
  }
  reference.written = text.substr(at, i - at) + L";";
  reference.dropped = code <= 0xFFFF && code != L'\t' && code != L'\r' && code != L'\n' &&
                      mailaddin::IsControlCharacter(static_cast<wchar_t>(code));
  return reference;
}

// The named references that stand for blanks, and the two direction marks,
// by their names (HTML's names are case-sensitive: "&NBSP;" is text); 0 for
// any other name. Looked up in place, with nothing made: a text of
// references asks for each.
char32_t InvisibleNamed(const wchar_t* name, size_t length) {
  struct Named {
    const wchar_t* name;
    char32_t character;
  };
  static constexpr Named kNames[] = {
      {L"Tab", 0x09},
      {L"NewLine", 0x0A},
      {L"nbsp", 0xA0},
      {L"NonBreakingSpace", 0xA0},
      {L"shy", 0xAD},
      {L"ensp", 0x2002},
      {L"emsp", 0x2003},
      {L"emsp13", 0x2004},
      {L"emsp14", 0x2005},
      {L"numsp", 0x2007},
      {L"puncsp", 0x2008},
      {L"thinsp", 0x2009},
      {L"ThinSpace", 0x2009},
      {L"hairsp", 0x200A},
      {L"VeryThinSpace", 0x200A},
      {L"ZeroWidthSpace", 0x200B},
      {L"NegativeVeryThinSpace", 0x200B},
      {L"NegativeThinSpace", 0x200B},
      {L"NegativeMediumSpace", 0x200B},
      {L"NegativeThickSpace", 0x200B},
      {L"zwnj", 0x200C},
      {L"zwj", 0x200D},
      {L"lrm", 0x200E},
      {L"rlm", 0x200F},
      {L"MediumSpace", 0x205F},
      {L"ThickSpace", 0x205F},
      {L"NoBreak", 0x2060},
      {L"ApplyFunction", 0x2061},
      {L"af", 0x2061},
      {L"InvisibleTimes", 0x2062},
      {L"it", 0x2062},
      {L"InvisibleComma", 0x2063},
      {L"ic", 0x2063},
  };
  for (const Named& named : kNames) {
    if (named.name[0] == name[0] && std::wcslen(named.name) == length &&
        std::wmemcmp(named.name, name, length) == 0)
      return named.character;
  }
  return 0;
}

// The direction marks, which the invitation drops, in any letter case.
bool IsDirectionMark(const wchar_t* name, size_t length) {
  if (length != 3 || (name[2] | 0x20) != L'm') return false;
  const wchar_t first = name[0] | 0x20, second = name[1] | 0x20;
  return (first == L'l' && second == L'r') || (first == L'r' && second == L'l');
}

}  // namespace

Reference ReadReference(const std::wstring& text, size_t at, bool inAttribute) {
  if (at + 1 < text.size() && text[at + 1] == L'#') return NumericReference(text, at);
  Reference reference;
  const size_t nameStart = at + 1;
  size_t i = nameStart;
  while (i < text.size() && i - nameStart < 32 && IsAlphanumeric(text[i])) ++i;
  if (i == nameStart) return reference;
  if (i < text.size() && text[i] == L';') {
    reference.length = i + 1 - at;
    reference.written = text.substr(at, reference.length);
    reference.dropped = IsDirectionMark(&text[nameStart], i - nameStart);
    reference.character = InvisibleNamed(&text[nameStart], i - nameStart);
    return reference;
  }
  size_t nameLength = 0;
  const unsigned character = LegacyReferenceAt(text, nameStart, &nameLength);
  if (character == 0) return reference;
  const size_t after = nameStart + nameLength;
  if (inAttribute && after < text.size() && (text[after] == L'=' || IsAlphanumeric(text[after])))
    return reference;
  reference.length = after - at;
  reference.written = L"&#" + std::to_wstring(character) + L";";
  reference.character = character;
  return reference;
}

std::wstring ReadAttributeValue(const std::wstring& value, size_t longest) {
  std::wstring read;
  read.reserve(std::min(value.size(), longest + 1));
  for (size_t i = 0; i < value.size() && read.size() <= longest; ++i) {
    const Reference reference = value[i] == L'&' ? ReadReference(value, i, true) : Reference{};
    if (reference.length == 0 || reference.character == 0) {
      read.push_back(value[i]);
      continue;
    }
    const char32_t c = reference.character;
    if (c > 0xFFFF && sizeof(wchar_t) == 2) {
      read.push_back(static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10)));
      read.push_back(static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      read.push_back(static_cast<wchar_t>(c));
    }
    i += reference.length - 1;
  }
  return read;
}

}  // namespace invitation_html
