// The text function library: case-insensitive search, case change, bounded
// copy and append, wildcard matching, number parsing, line splitting, URL
// encoding and UTF-8 checks.
#include "brm/text/text_functions.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <new>
#include <string>

#include "win_text.h"

namespace {

// The lowered form used by the case-insensitive functions: the runtime's
// tolower / towlower (ASCII letters only in the default locale).
int Lowered(char unit) {
  // tolower is defined only for EOF and unsigned char values, so a char above 0x7F must not reach
  // it as a negative number.
  return std::tolower(static_cast<unsigned char>(unit));
}
wint_t Lowered(wchar_t unit) {
  return std::towlower(unit);
}

// Narrower than isspace: vertical tab and form feed do not count as blanks.
template <typename T>
bool IsBlank(T unit) {
  return unit == T('\t') || unit == T('\n') || unit == T('\r') || unit == T(' ');
}

template <typename T>
bool IsDecimal(T unit) {
  return unit >= T('0') && unit <= T('9');
}

// True while `p` lies before a non-null `end`. With a null end the caller
// stops at the text's NUL.
template <typename T>
bool Before(const T* p, const T* end) {
  return end == nullptr || p < end;
}

// One forward scan serves both directions: it stops at the first hit, or with `last` keeps
// overwriting `found` until the text ends. The scan stops before a NUL, so searching for NUL gives
// null.
template <typename T>
T* ChrI(const T* begin, const T* end, T unit, bool last) {
  if (begin == nullptr) return nullptr;
  const auto wanted = Lowered(unit);
  const T* found = nullptr;
  for (const T* p = begin; Before(p, end) && *p != 0; ++p) {
    if (Lowered(*p) != wanted) continue;
    found = p;
    if (!last) break;
  }
  return const_cast<T*>(found);
}

// Tries each start position in turn and compares unit by unit in lowered form. An empty pattern
// matches at `begin`, even when the text is empty.
template <typename T>
T* StrI(const T* begin, const T* end, const T* pattern) {
  if (begin == nullptr || pattern == nullptr) return nullptr;
  if (*pattern == 0) return const_cast<T*>(begin);
  for (const T* p = begin; Before(p, end) && *p != 0; ++p) {
    for (size_t i = 0;; ++i) {
      // Tested before the end of the text, so a match that finishes exactly at the end still
      // counts.
      if (pattern[i] == 0) return const_cast<T*>(p);
      // The text ended inside a candidate: no later candidate fits either.
      if (!Before(p + i, end) || p[i] == 0) return nullptr;
      if (Lowered(p[i]) != Lowered(pattern[i])) break;
    }
  }
  return nullptr;
}

// Tries the candidates from the last possible start back to `begin`. A given `end` is taken as it
// stands, without looking for an earlier NUL; only a null `end` is replaced by the position of the
// NUL.
template <typename T>
T* RStrI(const T* begin, const T* end, const T* pattern) {
  if (begin == nullptr || pattern == nullptr) return nullptr;
  if (end == nullptr) end = begin + std::char_traits<T>::length(begin);
  const size_t length = std::char_traits<T>::length(pattern);
  // Without the length test, `end - length` below would point before `begin`.
  if (end < begin || length > static_cast<size_t>(end - begin)) return nullptr;
  // The last place where an empty pattern fits is the end, whereas StrI returns the beginning.
  if (length == 0) return const_cast<T*>(end);
  for (const T* p = end - length;; --p) {
    if (Brm::win::CompareNoCase(p, static_cast<int>(length), pattern, static_cast<int>(length)) == 0) {
      return const_cast<T*>(p);
    }
    // Tested before the decrement, so that `p` does not move in front of the buffer.
    if (p == begin) break;
  }
  return nullptr;
}

// Shifts the 26 letters that start at `from` to those that start at `to`, in place; other units,
// accented letters included, stay as they are. For 'c' to upper case: 99 - 97 + 65 = 67, which is
// 'C'.
template <typename T>
void ChangeCase(T* begin, T* end, T from, T to) {
  if (begin == nullptr) return;
  for (T* p = begin; Before<T>(p, end) && *p != 0; ++p) {
    if (*p >= from && *p <= T(from + 25)) *p = T(*p - from + to);
  }
}

// Copies up to `count` units or the source's NUL, cut to fit, and returns the units written
// without the NUL. With capacity 4, "hello" and count 10 the limit is 3: `dst` becomes "hel" and
// the result is 3. A null source gives an empty string.
template <typename T>
size_t NCpy(T* dst, size_t capacity, const T* src, size_t count) {
  // There is no room even for the NUL, and `capacity - 1` below would wrap round to a huge limit.
  if (capacity == 0) return 0;
  const size_t limit = count < capacity - 1 ? count : capacity - 1;
  size_t n = 0;
  if (src != nullptr) {
    for (; n < limit && src[n] != 0; ++n) dst[n] = src[n];
  }
  dst[n] = 0;
  return n;
}

// Here `count` limits the units appended, not the total length. With capacity 6, "abc" in `dst`
// and "xyz" to add, two units fit: the result is "abcxy" and 5. If `dst` holds no NUL within its
// capacity, its last unit is overwritten with one.
template <typename T>
size_t NCat(T* dst, size_t capacity, const T* src, size_t count) {
  if (capacity == 0) return 0;
  size_t length = 0;
  while (length < capacity - 1 && dst[length] != 0) ++length;
  if (src != nullptr) {
    for (size_t i = 0; i < count && length < capacity - 1 && src[i] != 0; ++i) dst[length++] = src[i];
  }
  dst[length] = 0;
  return length;
}

// One pattern, ending at a NUL or at the separator, against the whole text.
template <typename T>
bool MatchOne(const T* text, const T* pattern, T separator) {
  auto patternEnds = [separator](const T* q) { return *q == 0 || *q == separator; };
  const T* t = text;
  const T* p = pattern;
  const T* starPattern = nullptr;  // behind the last '*' seen
  const T* starText = nullptr;     // where that '*' run currently ends
  while (*t != 0) {
    // The star is tested before the plain comparison; otherwise a '*' in the text would use up the
    // pattern's star as an ordinary unit.
    if (!patternEnds(p) && *p == T('*')) {
      // The star takes nothing at first, and both positions are kept for a retry. For "aab"
      // against "*ab", the first 'a' matches, then 'b' fails on the second 'a'; the star takes one
      // unit, and "ab" matches from there. Going back to the latest star is enough, since an
      // earlier one could gain nothing by taking more.
      starPattern = ++p;
      starText = t;
    } else if (!patternEnds(p) && (*p == T('?') || *p == *t)) {
      ++p;
      ++t;
    } else if (starPattern != nullptr) {
      // Let the last '*' take one more unit and try again from there.
      p = starPattern;
      t = ++starText;
    } else {
      return false;
    }
  }
  while (!patternEnds(p) && *p == T('*')) ++p;
  // The text is used up here, so the pattern must be as well, apart from trailing stars: "ab"
  // matches "ab*" but not "ab?".
  return patternEnds(p);
}

template <typename T>
int Match(const T* text, const T* patterns, T separator, int caseSensitive) {
  if (text == nullptr || patterns == nullptr) return 0;
  // Declared outside the branch because `text` and `patterns` point into these copies until the
  // function returns.
  std::basic_string<T> loweredText, loweredPatterns;
  if (caseSensitive == 0) {
    // Lowered copies on the heap: the texts may be of any length.
    loweredText = text;
    loweredPatterns = patterns;
    // Both sides are lowered once up front, which lets MatchOne compare units directly.
    for (T& unit : loweredText) unit = static_cast<T>(Lowered(unit));
    for (T& unit : loweredPatterns) unit = static_cast<T>(Lowered(unit));
    text = loweredText.c_str();
    patterns = loweredPatterns.c_str();
    // The separator is taken as given: a capital separator no longer splits
    // the lowered list.
  }
  // Tries the patterns from left to right until one matches. An empty pattern, as between two
  // separators or behind a trailing one, matches only an empty text.
  for (const T* p = patterns;;) {
    if (MatchOne(text, p, separator)) return 1;
    while (*p != 0 && *p != separator) ++p;
    if (*p == 0) return 0;
    ++p;
  }
}

template <typename T>
int DigitValue(T unit) {
  if (unit >= T('0') && unit <= T('9')) return static_cast<int>(unit - T('0'));
  if (unit >= T('a') && unit <= T('z')) return static_cast<int>(unit - T('a')) + 10;
  if (unit >= T('A') && unit <= T('Z')) return static_cast<int>(unit - T('A')) + 10;
  // Above every base that ToLong accepts (36 at most), so any other unit ends the number. This
  // includes the NUL, which is what stops the scan when `end` is null.
  return 99;
}

// Passes over leading blanks and one sign; tells whether the sign was '-'.
template <typename T>
const T* SkipBlanksAndSign(const T* p, const T* end, bool* negative) {
  while (Before(p, end) && IsBlank(*p)) ++p;
  *negative = false;
  if (Before(p, end) && (*p == T('-') || *p == T('+'))) {
    *negative = *p == T('-');
    ++p;
  }
  // A second sign is left in place, so "--5" offers the number parsers no digit.
  return p;
}

// Returns the position behind the last digit, or `begin` with `*out` untouched when the base is
// not usable or no digit is found. That unchanged pointer is how a caller tells failure from a
// parsed 0.
template <typename T>
const T* ToLong(const T* begin, const T* end, long* out, int base) {
  if (base == 1 || base < 0 || base > 36 || begin == nullptr) return begin;
  bool negative = false;
  const T* p = SkipBlanksAndSign(begin, end, &negative);
  const bool hasX =
      Before(p, end) && *p == T('0') && Before(p + 1, end) && (p[1] == T('x') || p[1] == T('X'));
  if (base == 0) {
    // Base 0 derives the base from the prefix: "0x1f" is read in base 16, "017" in base 8 and "17"
    // in base 10.
    base = hasX ? 16 : (Before(p, end) && *p == T('0')) ? 8 : 10;
  }
  // The prefix is passed over only when something follows it. A bare "0x" therefore still parses
  // as the digit 0, and the result points at the 'x'.
  if (hasX && Before(p + 2, end) && p[2] != 0) p += 2;
  uint32_t value = 0;
  bool anyDigit = false;
  for (; Before(p, end); ++p) {
    const int digit = DigitValue(*p);
    if (digit >= base) break;
    // Unsigned arithmetic wraps modulo 2^32 without undefined behaviour, and overflow is not
    // reported: 4294967297 in base 10 gives 1.
    value = value * static_cast<uint32_t>(base) + static_cast<uint32_t>(digit);
    anyDigit = true;
  }
  if (!anyDigit) return begin;
  // Negated while still unsigned, so that 2147483648 with a minus sign needs no signed negation
  // that could overflow.
  if (negative) value = 0u - value;
  *out = static_cast<long>(static_cast<int32_t>(value));
  return p;
}

// Enough significant digits to round any decimal text correctly.
constexpr size_t kMaxSignificantDigits = 800;
// Decimal exponents far beyond the range of a double, where the result is
// certainly infinite or zero.
constexpr long long kExponentLimit = 400;

// Reduces the text to plain digits and a decimal exponent, then lets the runtime do the rounding.
// For "-12.50e2" the digits are "1250"; the point makes the exponent -2 and the written one brings
// it to 0, so "1250e0" is converted and the sign applied last.
template <typename T>
const T* ToDouble(const T* begin, const T* end, double* out) {
  if (begin == nullptr) return nullptr;
  bool negative = false;
  const T* p = SkipBlanksAndSign(begin, end, &negative);
  // Significant digits (leading zeros dropped) and the decimal exponent
  // that applies to them read as an integer.
  char digits[kMaxSignificantDigits + 1];
  size_t digitCount = 0;
  long long exponent = 0;
  bool anyDigit = false;
  bool point = false;
  for (; Before(p, end); ++p) {
    if (IsDecimal(*p)) {
      anyDigit = true;
      // Must come before the leading-zero test: zeros behind the point are not stored but still
      // scale the number. "0.005" ends with the digit "5" and exponent -3.
      if (point) --exponent;
      if (digitCount == 0 && *p == T('0')) continue;
      // Digits past the limit only affect the scale. In front of the point each one raises the
      // exponent by one; behind it, this cancels the decrement above.
      if (digitCount < kMaxSignificantDigits) {
        digits[digitCount++] = static_cast<char>(*p);
      } else {
        ++exponent;  // a digit dropped from the far tail
      }
    } else if (*p == T('.') && !point) {
      point = true;
    } else {
      break;
    }
  }
  // `*out` is left alone here, and unlike ToLong the result may lie behind `begin`, past the
  // blanks, the sign or a point already read.
  if (!anyDigit) return p;
  if (Before(p, end) && (*p == T('e') || *p == T('E'))) {
    ++p;
    bool negativeExponent = false;
    if (Before(p, end) && (*p == T('-') || *p == T('+'))) {
      negativeExponent = *p == T('-');
      ++p;
    }
    long long written = 0;
    for (; Before(p, end) && IsDecimal(*p); ++p) {
      // Growth stops below 10^9, which keeps the sum from overflowing and is still far outside the
      // exponent limit. The remaining exponent digits are passed over all the same.
      if (written < 100000000) written = written * 10 + (*p - T('0'));
    }
    exponent += negativeExponent ? -written : written;
  }
  double value = 0.0;
  // Without significant digits the value is zero whatever the exponent, so "0e999" does not become
  // infinite.
  if (digitCount != 0) {
    digits[digitCount] = 0;
    // The magnitude is about 10^(exponent + number of digits).
    const long long magnitude = exponent + static_cast<long long>(digitCount);
    // Between the limits strtod decides; below the lower one the value stays 0. "1e-500" has one
    // digit and exponent -500, so its magnitude is -499 and it gives 0.
    if (magnitude > kExponentLimit) {
      value = HUGE_VAL;
    } else if (magnitude >= -kExponentLimit) {
      // The runtime's correctly rounded conversion of "<digits>e<exponent>"
      // (no decimal point, so no locale takes part).
      char text[kMaxSignificantDigits + 32];
      // The magnitude test keeps the exponent between -1200 and 399, so the 32 spare bytes hold
      // the 'e', the exponent and the NUL.
      std::snprintf(text, sizeof(text), "%se%lld", digits, exponent);
      value = std::strtod(text, nullptr);
    }
  }
  *out = negative ? -value : value;
  return p;
}

// Returns the start of the next line, to be passed as `start` again, and 0 when there is no more.
// For "ab\r\ncd" the calls give "ab" and 4, "cd" and 6, then 0. An empty line still returns a
// value above `start`, because its terminator is counted.
template <typename T>
size_t SplitLine(const Brm::CStrRangeT<T>& text, size_t start, Brm::CStrRangeT<T>* line) {
  if (text.begin == nullptr) return 0;
  const size_t length = text.end != nullptr ? static_cast<size_t>(text.end - text.begin)
                                            : std::char_traits<T>::length(text.begin);
  const T* s = text.begin;
  // A NUL ends the text: at `start` there is no line, further on it ends
  // the line (and the next call, starting at the NUL, gives 0).
  if (start >= length || s[start] == 0) return 0;
  size_t i = start;
  while (i < length && s[i] != T('\r') && s[i] != T('\n') && s[i] != 0) ++i;
  line->begin = s + start;
  line->end = s + i;
  size_t terminator = 0;
  if (i < length && s[i] == T('\r')) {
    // The bound is checked before looking at the next unit, since a range need not have a readable
    // unit behind its end.
    terminator = i + 1 < length && s[i + 1] == T('\n') ? 2 : 1;
  } else if (i < length && s[i] == T('\n')) {
    terminator = 1;
  }
  return i + terminator;
}

// The line runs from `range.start` to the new `out->start`. The result is the index behind the
// terminator, or 0 without a line.
template <typename T>
int SplitLine(const T* text, RANGE range, RANGE* out) {
  if (text == nullptr || range.start < 0 || range.start >= range.end || text[range.start] == 0) return 0;
  int i = range.start;
  int terminator = 0;
  for (; i < range.end; ++i) {
    if (text[i] == 0) break;
    if (text[i] == T('\r')) {
      // The text is NUL-terminated, so the unit behind is readable.
      terminator = text[i + 1] == T('\n') ? 2 : 1;
      break;
    }
    if (text[i] == T('\n')) {
      terminator = 1;
      break;
    }
  }
  // The remainder begins at the terminator itself, not behind it: for "ab\ncd" with the range 0 to
  // 5, `out` becomes 2 to 5 and the result is 3.
  out->start = i;
  out->end = range.end;
  return i + terminator;
}

int HexValue(char c) {
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The defaults are the full continuation range; IsValidateUTF8 passes tighter bounds for the
// second byte after certain leads.
bool IsContinuation(unsigned char byte, unsigned char low = 0x80, unsigned char high = 0xBF) {
  return byte >= low && byte <= high;
}

}  // namespace

char* brm_astr_chri(const char* begin, const char* end, char unit) {
  return ChrI(begin, end, unit, false);
}
wchar_t* brm_wstr_chri(const wchar_t* begin, const wchar_t* end, wchar_t unit) {
  return ChrI(begin, end, unit, false);
}
char* brm_astr_rchri(const char* begin, const char* end, char unit) {
  return ChrI(begin, end, unit, true);
}
wchar_t* brm_wstr_rchri(const wchar_t* begin, const wchar_t* end, wchar_t unit) {
  return ChrI(begin, end, unit, true);
}

char* brm_astr_stri(const char* begin, const char* end, const char* pattern) {
  return StrI(begin, end, pattern);
}
wchar_t* brm_wstr_stri(const wchar_t* begin, const wchar_t* end, const wchar_t* pattern) {
  return StrI(begin, end, pattern);
}
char* brm_astr_rstri(const char* begin, const char* end, const char* pattern) {
  return RStrI(begin, end, pattern);
}
wchar_t* brm_wstr_rstri(const wchar_t* begin, const wchar_t* end, const wchar_t* pattern) {
  return RStrI(begin, end, pattern);
}

void brm_astr_upr(char* begin, char* end) {
  ChangeCase(begin, end, 'a', 'A');
}
void brm_wstr_upr(wchar_t* begin, wchar_t* end) {
  ChangeCase(begin, end, L'a', L'A');
}
void brm_astr_lwr(char* begin, char* end) {
  ChangeCase(begin, end, 'A', 'a');
}
void brm_wstr_lwr(wchar_t* begin, wchar_t* end) {
  ChangeCase(begin, end, L'A', L'a');
}

size_t brm_astr_ncpy(char* dst, size_t capacity, const char* src, size_t count) {
  return NCpy(dst, capacity, src, count);
}
size_t brm_wstr_ncpy(wchar_t* dst, size_t capacity, const wchar_t* src, size_t count) {
  return NCpy(dst, capacity, src, count);
}
size_t brm_astr_ncat(char* dst, size_t capacity, const char* src, size_t count) {
  return NCat(dst, capacity, src, count);
}
size_t brm_wstr_ncat(wchar_t* dst, size_t capacity, const wchar_t* src, size_t count) {
  return NCat(dst, capacity, src, count);
}

// The lowered copies need memory; without it there is no match (no
// exception leaves the library).
int brm_astr_match(const char* text, const char* patterns, char separator, int caseSensitive) {
  try {
    return Match(text, patterns, separator, caseSensitive);
  } catch (const std::bad_alloc&) {
    return 0;
  }
}
int brm_wstr_match(const wchar_t* text, const wchar_t* patterns, wchar_t separator, int caseSensitive) {
  try {
    return Match(text, patterns, separator, caseSensitive);
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

// Gives the byte length of the character at `p` from the high bits of its lead byte, or 0 for a
// NUL, a byte that cannot lead, or a sequence that is cut short. 0xE2 masked with 0xF0 is 0xE0,
// hence 3 bytes; with only 2 available the result is 0.
int brm_str_u8extent(const char* p, size_t available) {
  if (p == nullptr || available == 0) return 0;
  const unsigned char lead = static_cast<unsigned char>(p[0]);
  if (lead < 0x80) return lead != 0 ? 1 : 0;
  int length = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
  } else {
    return 0;
  }
  if (available < static_cast<size_t>(length)) return 0;
  for (int i = 1; i < length; ++i) {
    // The bytes behind the lead are tested only for NUL; their ranges are checked in
    // IsValidateUTF8.
    if (p[i] == 0) return 0;
  }
  return length;
}

const char* brm_str_tol(const char* begin, const char* end, long* out, int base) {
  return ToLong(begin, end, out, base);
}
const wchar_t* brm_str_tol(const wchar_t* begin, const wchar_t* end, long* out, int base) {
  return ToLong(begin, end, out, base);
}
const char* brm_str_tod(const char* begin, const char* end, double* out) {
  return ToDouble(begin, end, out);
}
const wchar_t* brm_str_tod(const wchar_t* begin, const wchar_t* end, double* out) {
  return ToDouble(begin, end, out);
}

size_t brm_range_spliteline(const Brm::CStrRangeT<char>& text, size_t start, Brm::CStrRangeT<char>* line) {
  return SplitLine(text, start, line);
}
size_t brm_range_spliteline(const Brm::CStrRangeT<wchar_t>& text, size_t start,
                            Brm::CStrRangeT<wchar_t>* line) {
  return SplitLine(text, start, line);
}
int brm_range_spliteline(const char* text, RANGE range, RANGE* out) {
  return SplitLine(text, range, out);
}
int brm_range_spliteline(const wchar_t* text, RANGE range, RANGE* out) {
  return SplitLine(text, range, out);
}

// The source is taken by length, so a NUL in it becomes "%00". `dst` must have room for 3 * length
// + 1 bytes, the case where every byte is escaped. "a b/" becomes "a+b%2f".
void brm_urlenc(const char* src, char* dst, size_t length) {
  static const char kHex[] = "0123456789abcdef";
  for (size_t i = 0; i < length; ++i) {
    const unsigned char byte = static_cast<unsigned char>(src[i]);
    // isalnum depends on the locale and may accept bytes from 0x80 up; the second test makes sure
    // those are escaped.
    if (std::isalnum(byte) && byte < 0x80) {
      *dst++ = static_cast<char>(byte);
    } else if (byte == '-' || byte == '.' || byte == '_') {
      *dst++ = static_cast<char>(byte);
    } else if (byte == ' ') {
      *dst++ = '+';
    } else {
      *dst++ = '%';
      *dst++ = kHex[byte >> 4];
      *dst++ = kHex[byte & 0x0F];
    }
  }
  *dst = 0;
}

// Each step reads at least as many bytes as it writes, so `dst` needs no more room than the source
// with its NUL. The result counts the items read, not the bytes written: "a%20b" gives 3.
int brm_urldec(const char* src, char* dst) {
  int items = 0;
  const char* p = src;
  while (*p != 0) {
    if (*p == '%') {
      // Stop at a NUL inside the escape; never read behind it.
      if (p[1] == 0 || p[2] == 0) break;
      const int high = HexValue(p[1]);
      const int low = HexValue(p[2]);
      // An escape without two hex digits writes nothing but is still passed over and counted:
      // "a%zzb" yields "ab" and 3. "%00" writes a NUL, so the result can exceed the length of the
      // decoded string.
      if (high >= 0 && low >= 0) *dst++ = static_cast<char>((high * 16 + low) & 0xFF);
      p += 3;
    } else {
      *dst++ = *p == '+' ? ' ' : *p;
      ++p;
    }
    ++items;
  }
  *dst = 0;
  return items;
}

// Gives 1 only for an existing file whose path has no '*' and no component that is exactly "..".
// "a\..\b" is refused, while "a..b" passes this test because the dots are only part of a name.
int brm_safe_path(const wchar_t* path) {
  if (path == nullptr || *path == 0) return 0;
  const wchar_t* component = path;
  for (const wchar_t* p = path;; ++p) {
    if (*p == L'*') return 0;
    // The final NUL is handled like a separator, so that the last component is checked too before
    // the loop ends.
    if (*p == 0 || *p == L'\\' || *p == L'/') {
      if (p - component == 2 && component[0] == L'.' && component[1] == L'.') return 0;
      if (*p == 0) break;
      component = p + 1;
    }
  }
  return Brm::win::IsExistingFile(path) ? 1 : 0;
}

namespace Brm {

// Walks the text by its length, not to a NUL, so embedded NULs count as ordinary ASCII. Empty text
// is valid.
bool IsValidateUTF8(const CStringT<char>& text) {
  const unsigned char* s = reinterpret_cast<const unsigned char*>(text.c_str());
  const size_t length = text.GetLength();
  size_t i = 0;
  while (i < length) {
    const unsigned char lead = s[i];
    if (lead < 0x80) {
      ++i;
      continue;
    }
    // The allowed range of the second byte, and the sequence's length.
    unsigned char low = 0x80, high = 0xBF;
    size_t count = 0;
    // Leads 0xC0 and 0xC1 are left out because they could only encode ASCII in two bytes; they
    // fall through to the refusal below, as do stray continuation bytes.
    if (lead >= 0xC2 && lead <= 0xDF) {
      count = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      count = 3;
      if (lead == 0xE0) low = 0xA0;   // overlong
      if (lead == 0xED) high = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      count = 4;
      if (lead == 0xF0) low = 0x90;   // overlong
      if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
    } else {
      return false;
    }
    // Checked before any further byte is read. `i` is below `length` here, so the subtraction
    // cannot wrap.
    if (length - i < count) return false;
    if (!IsContinuation(s[i + 1], low, high)) return false;
    // The lead narrows only the second byte; the later ones may take the whole continuation range.
    for (size_t k = 2; k < count; ++k) {
      if (!IsContinuation(s[i + k])) return false;
    }
    i += count;
  }
  return true;
}

}  // namespace Brm
