// Conversions of plain ASCII text between the two widths without the
// system's code-page functions: names and most values are ASCII, which reads
// the same in the ANSI code page and in UTF-8. Each returns false, leaving
// `out` unspecified, when the text holds anything else.
#pragma once

#include <cstddef>
#include <string>

namespace Brm {
namespace Archive {

inline bool WidenAscii(const char* text, size_t length, std::wstring& out) {
  out.resize(length);
  for (size_t i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) return false;
    out[i] = static_cast<wchar_t>(c);
  }
  return true;
}

inline bool NarrowAscii(const wchar_t* text, size_t length, std::string& out) {
  out.resize(length);
  for (size_t i = 0; i < length; ++i) {
    if (static_cast<unsigned int>(text[i]) >= 0x80) return false;
    out[i] = static_cast<char>(text[i]);
  }
  return true;
}

}  // namespace Archive
}  // namespace Brm
