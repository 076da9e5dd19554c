/*
 * Reads colours, sizes, rectangles, key-value pairs and flags from wide strings. The numeric
 * readers do not report errors: a null text or an unreadable number gives 0. ToKeyValue does
 * report failure and moves the caller's pointer forward, so repeated calls can walk an attribute
 * list.
 */
#include "duilib/core/value_parsers.h"

#include <cwchar>

namespace DuiLib {
namespace {

bool IsBlank(wchar_t ch) {
  // Control characters count as blank; the terminator does not, so skipping loops stop at it.
  return ch > 0 && ch <= 32;
}

// The C runtime's decimal reader: leading blanks, an optional sign, digits.
long ReadNumber(const wchar_t* text, const wchar_t*& end) {
  wchar_t* stop = nullptr;
  // Without digits wcstol returns 0 and leaves stop at the start of the text.
  const long value = ::wcstol(text, &stop, 10);
  end = stop;
  return value;
}

// Skips the one separator character after a number, never the terminator.
const wchar_t* SkipSeparator(const wchar_t* text) {
  return *text != L'\0' ? text + 1 : text;
}

}  // namespace

DWORD ToColor(const wchar_t* text) {
  if (text == nullptr) return 0;
  if (*text == L'#') ++text;
  wchar_t* stop = nullptr;
  // Reading ends at the first character that is not a hex digit. "#112233" gives 0x00112233, so an
  // omitted alpha stays 0.
  return static_cast<DWORD>(::wcstoul(text, &stop, 16));
}

SIZE ToSize(const wchar_t* text) {
  SIZE size = {0, 0};
  if (text == nullptr) return size;
  const wchar_t* end = text;
  size.cx = ReadNumber(text, end);
  size.cy = ReadNumber(SkipSeparator(end), end);
  return size;
}

// Exactly one character is skipped between numbers, so "1,,3,4" gives 1, 0, 3, 4.
RECT ToRect(const wchar_t* text) {
  RECT rect = {0, 0, 0, 0};
  if (text == nullptr) return rect;
  const wchar_t* end = text;
  rect.left = ReadNumber(text, end);
  rect.top = ReadNumber(SkipSeparator(end), end);
  rect.right = ReadNumber(SkipSeparator(end), end);
  rect.bottom = ReadNumber(SkipSeparator(end), end);
  return rect;
}

void SkipWhitespace(const wchar_t*& text) {
  if (text == nullptr) return;
  while (IsBlank(*text)) ++text;
}

// For a = "b" c with a double quote as quote, key is a, value is b and text stops right after the
// closing quote. On failure text stays where scanning stopped, and key may already be filled.
bool ToKeyValue(const wchar_t*& text, CDuiString& key, CDuiString& value, wchar_t quote) {
  key.Empty();
  value.Empty();
  if (text == nullptr) return false;
  SkipWhitespace(text);
  if (*text == L'\0') return false;

  const wchar_t* start = text;
  while (*text != L'\0' && *text != L'=' && !IsBlank(*text)) ++text;
  key.Assign(start, static_cast<int>(text - start));

  SkipWhitespace(text);
  if (*text == L'\0') return false;
  if (*text++ != L'=') return false;

  SkipWhitespace(text);
  if (*text == L'\0' || *text != quote) return false;
  ++text;

  start = text;
  while (*text != L'\0' && *text != quote) ++text;
  // Without a closing quote the value stays empty.
  if (*text == L'\0') return false;
  value.Assign(start, static_cast<int>(text - start));
  ++text;
  return true;
}

bool IsTrueValue(const wchar_t* text) {
  return IsEqualNoCase(text, L"true");
}

bool IsEqualNoCase(const wchar_t* a, const wchar_t* b) {
  // Two nulls are equal; a null never equals a string.
  if (a == nullptr || b == nullptr) return a == b;
  return ::_wcsicmp(a, b) == 0;
}

}  // namespace DuiLib
