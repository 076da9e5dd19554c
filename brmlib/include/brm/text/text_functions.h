// Free functions on raw text: case-insensitive search, case change, bounded
// copy and append, wildcard matching, number parsing, line splitting, URL
// encoding, UTF-8 checks and a path-safety test.
//
// brm_astr_* take narrow text, brm_wstr_* UTF-16 text, brm_str_* either.
// Text ranges are (begin, end) pointer pairs, end exclusive; a null end
// means the text runs to its first NUL. Nothing is read at or beyond a
// non-null end. "Lowered" means converted with tolower / towlower, which in
// the library's default locale changes only the ASCII letters. All
// functions are reentrant and keep no state.
#pragma once

#include <cstddef>

#include "brm/export.h"
#include "brm/text/cstring.h"

namespace Brm {

// A (begin, end) pair over text of width T, end exclusive.
template <typename T>
struct CStrRangeT {
  const T* begin;
  const T* end;
};

// True when every byte of the text (NUL bytes included) is well-formed
// UTF-8 (RFC 3629: no overlong forms, no surrogates, nothing above
// U+10FFFF, no truncated sequence).
BRM_API bool IsValidateUTF8(const CStringT<char>& text);

}  // namespace Brm

// Start and end indexes (end exclusive) into a NUL-terminated text.
struct RANGE {
  int start;
  int end;
};

// First / last unit whose lowered form equals the lowered `unit`, before
// `end` and before the first NUL; null when none.
BRM_CAPI char* brm_astr_chri(const char* begin, const char* end, char unit);
BRM_CAPI wchar_t* brm_wstr_chri(const wchar_t* begin, const wchar_t* end, wchar_t unit);
BRM_CAPI char* brm_astr_rchri(const char* begin, const char* end, char unit);
BRM_CAPI wchar_t* brm_wstr_rchri(const wchar_t* begin, const wchar_t* end, wchar_t unit);

// First occurrence of `pattern`, compared lowered unit by unit; `begin` for
// an empty pattern; null when none.
BRM_CAPI char* brm_astr_stri(const char* begin, const char* end, const char* pattern);
BRM_CAPI wchar_t* brm_wstr_stri(const wchar_t* begin, const wchar_t* end, const wchar_t* pattern);

// Last occurrence of `pattern` at or after `begin`, compared with the
// user's locale ignoring case (CompareString, NORM_IGNORECASE); null when
// none or when the pattern is longer than the text.
BRM_CAPI char* brm_astr_rstri(const char* begin, const char* end, const char* pattern);
BRM_CAPI wchar_t* brm_wstr_rstri(const wchar_t* begin, const wchar_t* end, const wchar_t* pattern);

// In place, up to the first NUL or `end`: a-z to A-Z (upr) or A-Z to a-z
// (lwr); no other unit changes.
BRM_CAPI void brm_astr_upr(char* begin, char* end);
BRM_CAPI void brm_wstr_upr(wchar_t* begin, wchar_t* end);
BRM_CAPI void brm_astr_lwr(char* begin, char* end);
BRM_CAPI void brm_wstr_lwr(wchar_t* begin, wchar_t* end);

// Copies at most min(count, capacity - 1) units, stopping at a NUL, and
// always terminates `dst`; returns the units copied. Capacity 0 writes
// nothing and returns 0.
BRM_CAPI size_t brm_astr_ncpy(char* dst, size_t capacity, const char* src, size_t count);
BRM_CAPI size_t brm_wstr_ncpy(wchar_t* dst, size_t capacity, const wchar_t* src, size_t count);

// Appends at most `count` units of `src` (stopping at a NUL) without letting
// the total exceed capacity - 1; always terminates; returns the new total
// length. Capacity 0 writes nothing and returns 0.
BRM_CAPI size_t brm_astr_ncat(char* dst, size_t capacity, const char* src, size_t count);
BRM_CAPI size_t brm_wstr_ncat(wchar_t* dst, size_t capacity, const wchar_t* src, size_t count);

// 1 when `text` matches one of the `separator`-separated patterns of the
// NUL-terminated list: '*' matches any run (the empty one too), '?' exactly
// one unit, anything else itself, and the pattern must consume the whole
// text. Case-sensitive when `caseSensitive` is non-zero, else both sides
// are lowered first.
BRM_CAPI int brm_astr_match(const char* text, const char* patterns, char separator, int caseSensitive);
BRM_CAPI int brm_wstr_match(const wchar_t* text, const wchar_t* patterns, wchar_t separator,
                            int caseSensitive);

// Length (1-4) of the UTF-8 sequence at `p` judged from its lead byte, or 0
// when fewer than that many non-NUL bytes are available or the lead byte is
// a continuation byte or above 0xF7.
BRM_CAPI int brm_str_u8extent(const char* p, size_t available);

// Parses an integer: blanks, a sign, an optional 0x prefix, then digits of
// `base` (2-36; 0 picks 16 for 0x, 8 for a leading 0, else 10), in 32-bit
// arithmetic that wraps. Returns the first unread position (or `end`) and
// stores the value; when no digit was read, or the base is 1 or above 36,
// returns `begin` and leaves `out` untouched. A null begin returns null.
BRM_API const char* brm_str_tol(const char* begin, const char* end, long* out, int base);
BRM_API const wchar_t* brm_str_tol(const wchar_t* begin, const wchar_t* end, long* out, int base);

// Parses a decimal number with an optional fraction and exponent. Returns
// the first unread position (or `end`) and stores the value, correctly
// rounded: a magnitude too large gives infinity of the number's sign, one
// too small gives zero. When no digit was read, returns the position
// behind the blanks and sign with `out` untouched. A null begin returns null.
BRM_API const char* brm_str_tod(const char* begin, const char* end, double* out);
BRM_API const wchar_t* brm_str_tod(const wchar_t* begin, const wchar_t* end, double* out);

// Line splitting over a range: from offset `start`, `line` receives the
// text up to (not including) the next CR, LF or CR LF, or to the end.
// Returns the offset of the next line, or 0 when start is at or beyond the
// end (a NUL at `start` ends the text too).
BRM_API size_t brm_range_spliteline(const Brm::CStrRangeT<char>& text, size_t start,
                                    Brm::CStrRangeT<char>* line);
BRM_API size_t brm_range_spliteline(const Brm::CStrRangeT<wchar_t>& text, size_t start,
                                    Brm::CStrRangeT<wchar_t>* line);
// Line splitting over a NUL-terminated text by indexes: walks from
// range.start while below range.end up to a NUL, CR, LF or CR LF; `out`
// receives (stop index, range.end) and the result is the stop index plus
// the terminator's length. 0 when start >= end, the text is null or the
// unit at start is NUL.
BRM_API int brm_range_spliteline(const char* text, RANGE range, RANGE* out);
BRM_API int brm_range_spliteline(const wchar_t* text, RANGE range, RANGE* out);

// URL-encodes `length` bytes: letters, digits, '-', '.' and '_' are kept, a
// space becomes '+', any other byte "%xx" (lower-case hex). `dst` must hold
// 3 * length + 1 bytes; it is NUL-terminated.
BRM_CAPI void brm_urlenc(const char* src, char* dst, size_t length);
// Decodes a NUL-terminated URL-encoded text: '+' becomes a space, "%xx" (hex
// digits in either case) the byte; an escape with a character that is no
// hex digit produces nothing; decoding stops at a NUL inside an escape.
// `dst` must hold strlen(src) + 1 bytes; it is NUL-terminated. Returns the
// number of source items consumed (a plain character or a whole escape).
BRM_CAPI int brm_urldec(const char* src, char* dst);

// 1 when `path` is safe to delete: not null or empty, no '*', no ".."
// component, and it names an existing file that is not a directory.
BRM_CAPI int brm_safe_path(const wchar_t* path);
