// printf-style formatting into standard strings.
#include "brm/text/string_printf.h"

#include <cstdarg>
#include <vector>

#include "crt_format.h"

namespace Brm {

namespace {

// Output of more units than this is dropped whole.
constexpr size_t kMaxOutput = 0x2000000;

template <typename T>
void AppendV(std::basic_string<T>* dst, const T* format, va_list args) {
  // Short texts need no heap buffer.
  T stackBuffer[1024];
  va_list copy;
  va_copy(copy, args);
  int n = crt::FormatInto(stackBuffer, 1024, format, copy);
  va_end(copy);
  if (n >= 0 && n < 1024) {
    dst->append(stackBuffer, static_cast<size_t>(n));
    return;
  }
  // The few further attempts cover arguments whose text changes between
  // the measure and the formatting.
  for (int attempt = 0; attempt < 4; ++attempt) {
    va_copy(copy, args);
    const int needed = crt::FormattedLength(format, copy);
    va_end(copy);
    if (needed < 0 || static_cast<size_t>(needed) + 1 > kMaxOutput) return;
    std::vector<T> heapBuffer(static_cast<size_t>(needed) + 1);
    va_copy(copy, args);
    n = crt::FormatInto(heapBuffer.data(), heapBuffer.size(), format, copy);
    va_end(copy);
    if (n >= 0 && static_cast<size_t>(n) < heapBuffer.size()) {
      dst->append(heapBuffer.data(), static_cast<size_t>(n));
      return;
    }
  }
}

}  // namespace

std::string StringPrintf(const char* format, ...) {
  std::string text;
  va_list args;
  va_start(args, format);
  AppendV(&text, format, args);
  va_end(args);
  return text;
}

std::wstring StringPrintf(const wchar_t* format, ...) {
  std::wstring text;
  va_list args;
  va_start(args, format);
  AppendV(&text, format, args);
  va_end(args);
  return text;
}

void StringAppendF(std::string* dst, const char* format, ...) {
  va_list args;
  va_start(args, format);
  AppendV(dst, format, args);
  va_end(args);
}

void StringAppendF(std::wstring* dst, const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  AppendV(dst, format, args);
  va_end(args);
}

}  // namespace Brm
