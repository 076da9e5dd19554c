// Code-page conversions through the system's NLS functions.
#include <windows.h>

#include "bridge/client_text.h"

namespace {

// Asks the system for the size first, then converts into a buffer of that size. Null, empty and
// unconvertible text all come back as an empty string, so a caller cannot tell them apart.
std::wstring ToWide(UINT codePage, const char* text) {
  if (text == nullptr || *text == '\0') return {};
  // The length -1 makes the count include the terminator: "ab" needs 3, and 1 means there is no
  // text.
  const int needed = ::MultiByteToWideChar(codePage, 0, text, -1, nullptr, 0);
  if (needed <= 1) return {};
  std::wstring result(static_cast<size_t>(needed), L'\0');
  if (::MultiByteToWideChar(codePage, 0, text, -1, result.data(), needed) == 0) return {};
  // Drops the terminator that was written too, so size() counts text only: 3 becomes 2.
  result.resize(static_cast<size_t>(needed - 1));
  return result;
}

std::string FromWide(UINT codePage, const wchar_t* text) {
  if (text == nullptr || *text == L'\0') return {};
  const int needed = ::WideCharToMultiByte(codePage, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (needed <= 1) return {};
  std::string result(static_cast<size_t>(needed), '\0');
  if (::WideCharToMultiByte(codePage, 0, text, -1, result.data(), needed, nullptr, nullptr) == 0) return {};
  result.resize(static_cast<size_t>(needed - 1));
  return result;
}

}  // namespace

std::string WideToUtf8(const wchar_t* text) {
  return FromWide(CP_UTF8, text);
}
std::wstring Utf8ToWide(const char* text) {
  return ToWide(CP_UTF8, text);
}
std::string WideToAnsi(const wchar_t* text) {
  return FromWide(CP_ACP, text);
}
std::wstring AnsiToWide(const char* text) {
  return ToWide(CP_ACP, text);
}
std::string Utf8ToAnsi(const char* text) {
  // The way leads through UTF-16; characters the ANSI code page lacks are replaced, so the result
  // may not convert back.
  const std::wstring wide = Utf8ToWide(text);
  return WideToAnsi(wide.c_str());
}
