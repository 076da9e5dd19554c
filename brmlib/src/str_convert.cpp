// brm_str_convert: the code-page conversions, over MultiByteToWideChar and
// WideCharToMultiByte.
#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "brm/str_convert.h"

namespace {

constexpr size_t kNulTerminated = static_cast<size_t>(-1);
// The largest capacities handed to the system, in units of the destination.
constexpr size_t kMaxWideCapacity = 0x3fffffff;
constexpr size_t kMaxNarrowCapacity = 0x7fffffff;

// The source length as the system takes it: -1 for NUL-terminated text;
// false when it does not fit an int.
bool SystemLength(size_t length, int* out) {
  if (length == kNulTerminated) {
    *out = -1;
    return true;
  }
  if (length == 0 || length > static_cast<size_t>(INT_MAX)) return false;
  *out = static_cast<int>(length);
  return true;
}

template <typename T>
size_t UnitsBeforeNul(const T* text, size_t capacity) {
  size_t n = 0;
  while (n < capacity && text[n] != 0) ++n;
  return n;
}

// How many of the first `available` units of converted wide text can be
// kept without splitting a surrogate pair.
size_t WholeWidePrefix(const wchar_t* text, size_t total, size_t available) {
  if (available == 0 || available >= total) return std::min(available, total);
  const wchar_t last = text[available - 1];
  const bool highSurrogate = last >= 0xD800 && last <= 0xDBFF;
  const wchar_t next = text[available];
  const bool nextIsLow = next >= 0xDC00 && next <= 0xDFFF;
  return highSurrogate && nextIsLow ? available - 1 : available;
}

// How many of the first `available` bytes of converted narrow text in
// `codePage` can be kept without splitting a character.
size_t WholeNarrowPrefix(UINT codePage, const char* text, size_t total, size_t available) {
  if (available >= total) return total;
  if (codePage == CP_UTF8) {
    // Back up to the lead byte of the sequence that the cut falls into.
    size_t lead = available;
    while (lead > 0 && (static_cast<unsigned char>(text[lead]) & 0xC0) == 0x80) --lead;
    return lead;
  }
  CPINFO info;
  if (!::GetCPInfo(codePage, &info) || info.MaxCharSize != 2) return available;
  size_t pos = 0;
  while (pos < available) {
    const size_t width = ::IsDBCSLeadByteEx(codePage, static_cast<BYTE>(text[pos])) ? 2 : 1;
    if (pos + width > available) break;
    pos += width;
  }
  return pos;
}

// The destination was too small: it receives the longest whole-character
// prefix of `converted`, the rest of it zero-filled.
template <typename T>
size_t FillPrefix(T* dst, size_t capacity, const T* converted, size_t keep) {
  std::fill(dst, dst + capacity, T(0));
  std::copy(converted, converted + keep, dst);
  return UnitsBeforeNul(dst, capacity);
}

int NarrowToWide(UINT codePage, const char* src, int srcLength, wchar_t* dst, int capacity) {
  return ::MultiByteToWideChar(codePage, 0, src, srcLength, dst, capacity);
}

int WideToNarrow(UINT codePage, const wchar_t* src, int srcLength, char* dst, int capacity) {
  return ::WideCharToMultiByte(codePage, 0, src, srcLength, dst, capacity, nullptr, nullptr);
}

}  // namespace

size_t brm_str_convert(unsigned int codePage, wchar_t* dst, size_t dstCapacity, const char* src,
                       size_t srcLength) {
  int length = 0;
  if (dstCapacity == 0 || dst == nullptr || src == nullptr || !SystemLength(srcLength, &length)) return 0;
  const int capacity = static_cast<int>(std::min(dstCapacity, kMaxWideCapacity));
  const int n = NarrowToWide(codePage, src, length, dst, capacity);
  if (n > 0) return static_cast<size_t>(n) - (dst[n - 1] == 0 ? 1 : 0);
  if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER) return 0;

  // Every code page yields at most one UTF-16 unit per byte, so a buffer of
  // the source's size takes the whole conversion in one more call.
  const size_t bytes = length < 0 ? std::strlen(src) + 1 : static_cast<size_t>(length);
  std::vector<wchar_t> whole(bytes);
  const int total = NarrowToWide(codePage, src, length, whole.data(), static_cast<int>(bytes));
  if (total <= 0) return 0;
  const size_t keep = WholeWidePrefix(whole.data(), static_cast<size_t>(total), static_cast<size_t>(capacity));
  return FillPrefix(dst, static_cast<size_t>(capacity), whole.data(), keep);
}

size_t brm_str_convert(unsigned int codePage, char* dst, size_t dstCapacity, const wchar_t* src,
                       size_t srcLength) {
  int length = 0;
  if (dstCapacity == 0 || dst == nullptr || src == nullptr || !SystemLength(srcLength, &length)) return 0;
  const int capacity = static_cast<int>(std::min(dstCapacity, kMaxNarrowCapacity));
  const int n = WideToNarrow(codePage, src, length, dst, capacity);
  if (n > 0) return static_cast<size_t>(n) - (dst[n - 1] == 0 ? 1 : 0);
  if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER) return 0;

  const int needed = WideToNarrow(codePage, src, length, nullptr, 0);
  if (needed <= 0) return 0;
  std::vector<char> whole(static_cast<size_t>(needed));
  const int total = WideToNarrow(codePage, src, length, whole.data(), needed);
  if (total <= 0) return 0;
  const size_t keep =
      WholeNarrowPrefix(codePage, whole.data(), static_cast<size_t>(total), static_cast<size_t>(capacity));
  return FillPrefix(dst, static_cast<size_t>(capacity), whole.data(), keep);
}

size_t brm_str_convert(unsigned int dstCodePage, char* dst, size_t dstCapacity, unsigned int srcCodePage,
                       const char* src, size_t srcLength) {
  if (dstCapacity == 0 || dst == nullptr || src == nullptr || srcLength == 0) return 0;
  // A NUL-terminated source is measured, and its NUL travels through both
  // steps so that the destination is terminated as in the other forms.
  const bool terminated = srcLength == kNulTerminated;
  const size_t bytes = terminated ? std::strlen(src) + 1 : srcLength;
  std::vector<wchar_t> wide(bytes);
  const size_t units = brm_str_convert(srcCodePage, wide.data(), bytes, src, bytes);
  if (units == 0) return 0;
  const size_t withNul = units < bytes && wide[units] == 0 && terminated ? units + 1 : units;
  return brm_str_convert(dstCodePage, dst, dstCapacity, wide.data(), withNul);
}
