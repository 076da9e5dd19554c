#include "winhelpers/text_decoding.h"

#include <windows.h>

namespace winhelpers {
namespace {

// `bytes` in `codePage` up to the first zero byte (or the end).
std::wstring FromCodePage(UINT codePage, const unsigned char* bytes, size_t size) {
  size_t length = 0;
  while (length < size && bytes[length] != 0) ++length;
  if (length == 0 || length > 0x7FFFFFFF) return std::wstring();
  const char* text = reinterpret_cast<const char*>(bytes);
  const int units = ::MultiByteToWideChar(codePage, 0, text, static_cast<int>(length), nullptr, 0);
  if (units <= 0) return std::wstring();
  std::wstring result(static_cast<size_t>(units), L'\0');
  ::MultiByteToWideChar(codePage, 0, text, static_cast<int>(length), &result[0], units);
  return result;
}

// UTF-16 little-endian up to the first zero unit; an odd last byte is
// dropped.
std::wstring FromUtf16(const unsigned char* bytes, size_t size) {
  std::wstring result;
  for (size_t i = 0; i + 1 < size; i += 2) {
    const wchar_t unit = static_cast<wchar_t>(bytes[i] | (bytes[i + 1] << 8));
    if (unit == L'\0') break;
    result.push_back(unit);
  }
  return result;
}

bool StartsWith(const unsigned char* bytes, size_t size, const unsigned char* mark, size_t markSize) {
  if (size < markSize) return false;
  for (size_t i = 0; i < markSize; ++i)
    if (bytes[i] != mark[i]) return false;
  return true;
}

const unsigned char kUtf8Mark[] = {0xEF, 0xBB, 0xBF};
const unsigned char kUtf16Mark[] = {0xFF, 0xFE};

}  // namespace

std::wstring DecodeResourceText(const unsigned char* bytes, size_t size) {
  if (!bytes || size == 0) return std::wstring();
  if (size <= 2) return FromCodePage(CP_ACP, bytes, size);
  if (StartsWith(bytes, size, kUtf8Mark, 3)) return FromCodePage(CP_UTF8, bytes + 3, size - 3);
  if (StartsWith(bytes, size, kUtf16Mark, 2)) return FromUtf16(bytes + 2, size - 2);
  return FromCodePage(CP_ACP, bytes, size);
}

std::wstring DecodeFileText(const unsigned char* bytes, size_t size) {
  if (!bytes || size == 0) return std::wstring();
  if (StartsWith(bytes, size, kUtf16Mark, 2)) return FromUtf16(bytes + 2, size - 2);
  // The mark says "UTF-8"; it is not text, and a reader that kept it would
  // see U+FEFF in front of the first key or value.
  if (StartsWith(bytes, size, kUtf8Mark, 3)) return FromCodePage(CP_UTF8, bytes + 3, size - 3);
  return FromCodePage(CP_UTF8, bytes, size);
}

}  // namespace winhelpers
