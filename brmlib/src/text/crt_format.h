// The runtime library's printf family by width, with its own conventions
// (%s takes text of the format's width, %I64d a 64-bit value). Internal to
// Brmlib.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cwchar>

namespace Brm {
namespace crt {

// Formats into `buffer` of `size` units; negative when the output does not
// fit (or the format is rejected). The output is NUL-terminated only when
// the result is below `size`.
inline int FormatInto(char* buffer, size_t size, const char* format, va_list args) {
  return _vsnprintf(buffer, size, format, args);
}
inline int FormatInto(wchar_t* buffer, size_t size, const wchar_t* format, va_list args) {
  return _vsnwprintf(buffer, size, format, args);
}

// The length of the output without its NUL; negative for a rejected format.
inline int FormattedLength(const char* format, va_list args) {
  return _vscprintf(format, args);
}
inline int FormattedLength(const wchar_t* format, va_list args) {
  return _vscwprintf(format, args);
}

}  // namespace crt
}  // namespace Brm
