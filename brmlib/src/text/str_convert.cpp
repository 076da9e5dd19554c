// brm_str_convert: the code-page conversions, over MultiByteToWideChar and
// WideCharToMultiByte.
#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <cwchar>
#include <new>
#include <vector>

#include "brm/text/str_convert.h"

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

// True when the first `count` of `total` UTF-16 units end inside a pair.
bool SplitsPair(const wchar_t* text, size_t count, size_t total) {
  return count > 0 && count < total && text[count - 1] >= 0xD800 && text[count - 1] <= 0xDBFF &&
         text[count] >= 0xDC00 && text[count] <= 0xDFFF;
}

// How many of the first `available` units of converted wide text can be
// kept without splitting a surrogate pair.
size_t WholeWidePrefix(const wchar_t* text, size_t total, size_t available) {
  if (available >= total) return total;
  return SplitsPair(text, available, total) ? available - 1 : available;
}

// The kinds of narrow code page that differ in where a character may be cut.
enum class NarrowKind { kSingleByte, kDoubleByte, kUtf8, kOther };

// The kind of `codePage`, with the symbolic ones (CP_ACP, CP_OEMCP, ...)
// resolved to the code page they stand for.
NarrowKind KindOf(UINT codePage, UINT* resolved) {
  CPINFOEXW info;
  if (!::GetCPInfoExW(codePage, 0, &info)) {
    *resolved = codePage;
    return codePage == CP_UTF8 ? NarrowKind::kUtf8 : NarrowKind::kOther;
  }
  *resolved = info.CodePage;
  if (info.CodePage == CP_UTF8) return NarrowKind::kUtf8;
  if (info.MaxCharSize == 1) return NarrowKind::kSingleByte;
  if (info.MaxCharSize == 2) return NarrowKind::kDoubleByte;
  return NarrowKind::kOther;
}

// How many of the first `available` bytes of converted narrow text can be
// kept without splitting a character (UTF-8, single- and double-byte code
// pages).
size_t WholeNarrowPrefix(NarrowKind kind, UINT codePage, const char* text, size_t total, size_t available) {
  if (available >= total) return total;
  if (kind == NarrowKind::kUtf8) {
    // Back up to the lead byte of the sequence that the cut falls into.
    size_t lead = available;
    while (lead > 0 && (static_cast<unsigned char>(text[lead]) & 0xC0) == 0x80) --lead;
    return lead;
  }
  if (kind != NarrowKind::kDoubleByte) return available;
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

// The destination was too small for the conversion of narrow text: it
// receives the longest prefix of whole characters. Every code page yields
// at most one UTF-16 unit per byte, so a buffer of the source's size takes
// the whole conversion in one more call.
size_t PrefixIntoWide(UINT codePage, wchar_t* dst, int capacity, const char* src, int length) {
  const size_t bytes = length < 0 ? std::strlen(src) + 1 : static_cast<size_t>(length);
  std::vector<wchar_t> whole(bytes);
  const int total = NarrowToWide(codePage, src, length, whole.data(), static_cast<int>(bytes));
  if (total <= 0) return 0;
  const size_t keep =
      WholeWidePrefix(whole.data(), static_cast<size_t>(total), static_cast<size_t>(capacity));
  return FillPrefix(dst, static_cast<size_t>(capacity), whole.data(), keep);
}

// The same for the conversion of UTF-16 text into a narrow code page.
size_t PrefixIntoNarrow(UINT codePage, char* dst, int capacity, const wchar_t* src, int length) {
  UINT resolved = codePage;
  const NarrowKind kind = KindOf(codePage, &resolved);
  if (kind != NarrowKind::kOther) {
    const int needed = WideToNarrow(codePage, src, length, nullptr, 0);
    if (needed <= 0) return 0;
    std::vector<char> whole(static_cast<size_t>(needed));
    const int total = WideToNarrow(codePage, src, length, whole.data(), needed);
    if (total <= 0) return 0;
    const size_t keep = WholeNarrowPrefix(kind, resolved, whole.data(), static_cast<size_t>(total),
                                          static_cast<size_t>(capacity));
    return FillPrefix(dst, static_cast<size_t>(capacity), whole.data(), keep);
  }

  // Other multi-byte code pages (GB18030, UTF-7, ...): the longest prefix of
  // the source, in whole UTF-16 characters, whose conversion fits.
  const size_t units = length < 0 ? std::wcslen(src) + 1 : static_cast<size_t>(length);
  size_t fits = 0;
  size_t tooLong = units;
  while (fits + 1 < tooLong) {
    const size_t mid = fits + (tooLong - fits) / 2;
    const int n = WideToNarrow(codePage, src, static_cast<int>(mid), nullptr, 0);
    if (n > 0 && n <= capacity) {
      fits = mid;
    } else {
      tooLong = mid;
    }
  }
  if (SplitsPair(src, fits, units)) --fits;
  std::fill(dst, dst + capacity, '\0');
  if (fits > 0 && WideToNarrow(codePage, src, static_cast<int>(fits), dst, capacity) <= 0) return 0;
  return UnitsBeforeNul(dst, static_cast<size_t>(capacity));
}

}  // namespace

size_t brm_str_convert(unsigned int codePage, wchar_t* dst, size_t dstCapacity, const char* src,
                       size_t srcLength) {
  int length = 0;
  if (dstCapacity == 0 || dst == nullptr || src == nullptr || !SystemLength(srcLength, &length)) return 0;
  const int capacity = static_cast<int>(std::min(dstCapacity, kMaxWideCapacity));
  const int n = NarrowToWide(codePage, src, length, dst, capacity);
  if (n > 0) {
    // A high surrogate in the destination's last unit means the system cut
    // a pair there (Wine reports that as success; only UTF-7 could carry a
    // lone one): treat it as too small rather than keep half a pair.
    const wchar_t last = dst[n - 1];
    if (n == capacity && last >= 0xD800 && last <= 0xDBFF) {
      dst[n - 1] = L'\0';
      return UnitsBeforeNul(dst, static_cast<size_t>(n - 1));
    }
    return static_cast<size_t>(n) - (last == 0 ? 1 : 0);
  }
  if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER) return 0;
  try {
    return PrefixIntoWide(codePage, dst, capacity, src, length);
  } catch (const std::bad_alloc&) {
    return 0;  // no exception leaves the library
  }
}

size_t brm_str_convert(unsigned int codePage, char* dst, size_t dstCapacity, const wchar_t* src,
                       size_t srcLength) {
  int length = 0;
  if (dstCapacity == 0 || dst == nullptr || src == nullptr || !SystemLength(srcLength, &length)) return 0;
  const int capacity = static_cast<int>(std::min(dstCapacity, kMaxNarrowCapacity));
  const int n = WideToNarrow(codePage, src, length, dst, capacity);
  if (n > 0) return static_cast<size_t>(n) - (dst[n - 1] == 0 ? 1 : 0);
  if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER) return 0;
  try {
    return PrefixIntoNarrow(codePage, dst, capacity, src, length);
  } catch (const std::bad_alloc&) {
    return 0;  // no exception leaves the library
  }
}

size_t brm_str_convert(unsigned int dstCodePage, char* dst, size_t dstCapacity, unsigned int srcCodePage,
                       const char* src, size_t srcLength) {
  if (dstCapacity == 0 || dst == nullptr || src == nullptr || srcLength == 0) return 0;
  // A NUL-terminated source is measured, and its NUL travels through both
  // steps so that the destination is terminated as in the other forms.
  const bool terminated = srcLength == kNulTerminated;
  const size_t bytes = terminated ? std::strlen(src) + 1 : srcLength;
  if (bytes > static_cast<size_t>(INT_MAX)) return 0;
  try {
    std::vector<wchar_t> wide(bytes);
    const size_t units = brm_str_convert(srcCodePage, wide.data(), bytes, src, bytes);
    if (units == 0) return 0;
    const size_t withNul = terminated && units < bytes && wide[units] == 0 ? units + 1 : units;
    return brm_str_convert(dstCodePage, dst, dstCapacity, wide.data(), withNul);
  } catch (const std::bad_alloc&) {
    return 0;  // no exception leaves the library
  }
}
