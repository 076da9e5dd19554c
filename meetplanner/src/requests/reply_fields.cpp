/*
 * Cuts semicolon-separated reply text into a whitespace-free first field, the rest after it, or a
 * field by zero-based index, and compares text ignoring case.
 */
#include "meetplanner/requests/reply_fields.h"

#include <cwctype>

std::wstring ReplyResultField(const std::wstring& text) {
  std::wstring field;
  for (wchar_t c : text.substr(0, text.find(L';'))) {
    if (!std::iswspace(c)) field += c;
  }
  return field;
}

// Text without a semicolon comes back whole, not empty.
std::wstring ReplyRest(const std::wstring& text) {
  const std::size_t semicolon = text.find(L';');
  return semicolon == std::wstring::npos ? text : text.substr(semicolon + 1);
}

// Whitespace is kept; a missing field looks like an empty one: "a;b" gives "b" for 1, empty for 2.
std::wstring ReplyField(const std::wstring& text, std::size_t index) {
  std::size_t start = 0;
  for (; index > 0; --index) {
    const std::size_t end = text.find(L';', start);
    if (end == std::wstring::npos) return std::wstring();
    start = end + 1;
  }
  if (start >= text.size()) return std::wstring();
  const std::size_t end = text.find(L';', start);
  return text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
}

bool EqualsNoCase(const std::wstring& a, const std::wstring& b) {
  // Equal lengths keep b[i] in range.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::towlower(a[i]) != std::towlower(b[i])) return false;
  }
  return true;
}
