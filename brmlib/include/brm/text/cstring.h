// Brm::CStringT: the one string type of every module, for narrow text
// (CStringT<char>) and UTF-16 text (CStringT<wchar_t>).
//
// The object is a virtual destructor and one std::basic_string of the same
// width; there is no sharing and no reference counting. Every member is
// exported from Brmlib.dll and defined there only, so a string's storage is
// always allocated, grown and freed by Brmlib's code, whichever module holds
// the object. Callers embed strings by value and may derive from the class;
// a derived class that adds no data can share the base's destructor and
// copy assignment (the destructor is virtual, so deleting through a pointer
// to the base is correct).
//
// Lengths and positions count units of the class's own width. Conversions
// between the two widths inside the class always use the system ANSI code
// page (CP_ACP); UTF-8 goes through brm_str_convert or Brm::A2BT only.
//
// Members do not check positions and counts beyond what each one states;
// out-of-memory surfaces as std::bad_alloc and is not caught here. No caller
// in another module may depend on catching it: with the i686 toolchain's
// unwinding and static runtimes an exception cannot cross from Brmlib.dll
// into the calling module, so there it ends the process (docs/design.md,
// "Exceptions and module boundaries").
#pragma once

#include <windows.h>

#include <cstdarg>
#include <cstddef>
#include <string>

#include "brm/export.h"

struct tagVARIANT;

namespace Brm {

// A (begin, end) pointer pair into a string's buffer, end exclusive. Either
// non-empty or both pointers null. Valid only while the string it points
// into is unchanged.
template <typename T>
struct CRangeT {
  T* begin;
  T* end;
};

// The unit type of the other width.
template <typename T>
struct CStringOtherWidth;
template <>
struct CStringOtherWidth<char> {
  typedef wchar_t Type;
};
template <>
struct CStringOtherWidth<wchar_t> {
  typedef char Type;
};

// windows.h renames FormatMessage and LoadString to their A or W forms; the
// members below keep their own names (and are exported under them) whatever
// UNICODE is. Code that includes windows.h reaches them through the renamed
// forwarders.
#pragma push_macro("FormatMessage")
#pragma push_macro("LoadString")
#undef FormatMessage
#undef LoadString

template <typename T>
class BRM_API CStringT {
 public:
  typedef T XCHAR;
  typedef typename CStringOtherWidth<T>::Type YCHAR;
  typedef std::basic_string<T> StdString;
  typedef std::basic_string<YCHAR> OtherStdString;

  // Tags that select a variant of Find.
  enum type_nocase { nocase };
  enum type_reverse_nocase { reverse_nocase };
  enum type_reverse { reverse };

  // Construction. A null pointer gives an empty string. Text of the other
  // width is converted through the ANSI code page; a count of (size_t)-1
  // means that text runs up to its first NUL.
  CStringT();
  CStringT(const CStringT& other);
  CStringT(const StdString& text);
  CStringT(const T* text);
  CStringT(const T* text, size_t count);
  CStringT(const OtherStdString& text);
  CStringT(const YCHAR* text);
  CStringT(const YCHAR* text, size_t count);
  // The units of a range (of another string); a null range gives an empty
  // string.
  CStringT(const CRangeT<T>& range);
  virtual ~CStringT();

  // Assignment. A null pointer empties the string; one unit (even NUL)
  // becomes the whole text.
  CStringT& operator=(const CStringT& other);
  CStringT& operator=(T unit);
  CStringT& operator=(const T* text);
  CStringT& operator=(const StdString& text);
  CStringT& operator=(const YCHAR* text);
  CStringT& operator=(const OtherStdString& text);
  CStringT& operator=(const CRangeT<T>& range);
  void Assign(T unit);
  void Assign(const T* text);
  void Assign(const T* text, size_t count);
  void Assign(const StdString& text);
  void Assign(const YCHAR* text);
  void Assign(const YCHAR* text, size_t count);
  void Assign(const OtherStdString& text);
  // A VT_BSTR is taken as text; any other type is converted to text with
  // VariantChangeType when `convert` is non-zero, else the string empties.
  void Assign(const tagVARIANT& value, int convert);

  // Concatenation. += appends in place; + returns a new string and leaves
  // this one unchanged. One unit is appended even when it is NUL; a null or
  // empty text or range appends nothing.
  CStringT& operator+=(T unit);
  CStringT& operator+=(const T* text);
  CStringT& operator+=(const StdString& text);
  CStringT& operator+=(const YCHAR* text);
  CStringT& operator+=(const OtherStdString& text);
  CStringT& operator+=(const CRangeT<T>& range);
  CStringT operator+(T unit) const;
  CStringT operator+(const T* text) const;
  CStringT operator+(const YCHAR* text) const;
  CStringT operator+(const CStringT& other) const;
  CStringT operator+(const OtherStdString& text) const;
  CStringT operator+(const CRangeT<T>& range) const;

  // Access. c_str is never null; the conversion operator gives null for an
  // empty string. c_str(n) is c_str() + n, unchecked (n <= length).
  const T* c_str() const;
  const T* c_str(size_t offset) const;
  operator const T*() const;
  size_t GetLength() const;
  int IsEmpty() const;
  void Empty();
  // Resizes; new units are NUL.
  void SetLength(size_t length);
  // Resizes to `length` and returns the writable first unit.
  T* GetBuffer(size_t length);
  T* GetBufferSetLength(size_t length);
  // The writable first unit of a non-empty string.
  T* GetBuffer();
  // Cuts the length back to the first NUL of the buffer (never grows).
  void ReleaseBuffer();
  // 0 <= index <= length (at length: the terminating NUL).
  T GetAt(size_t index) const;
  T operator[](size_t index) const;
  // 0 <= index < length; outside it nothing changes.
  void SetAt(size_t index, T unit);
  void Swap(StdString& other);

  // Comparison. Compare is ordinal on unsigned units; CompareNoCase uses the
  // user's locale ignoring case. Both give -1, 0 or 1, a null text counting
  // as empty.
  int Compare(const T* text) const;
  int CompareNoCase(const T* text) const;
  bool operator==(const T* text) const;
  bool operator!=(const T* text) const;
  bool operator==(const StdString& text) const;
  bool operator!=(const StdString& text) const;
  bool operator<(const CStringT& other) const;

  // Search. Results point into this string's text (null when not found or
  // when the string is empty) and stay valid until its length changes.
  // `start` must lie between 0 and the length.
  T* Find(const T* text, size_t start = 0) const;
  T* Find(const T* text, type_nocase, size_t start = 0) const;
  T* Find(const T* text, type_reverse_nocase, size_t start = 0) const;
  T* Find(T unit, size_t start = 0) const;
  T* Find(T unit, type_nocase, size_t start = 0) const;
  T* Find(T unit, type_reverse, size_t start = 0) const;
  // Index of the first occurrence, or -1.
  int Pos(const T* text) const;
  // Index of the first unit at or after start that is in `set`, or -1.
  int FindOneOf(const T* set, size_t start = 0) const;
  // 1 when the text matches one of the `separator`-separated wildcard
  // patterns of `patterns` ('*' and '?'); case-sensitive when the flag is
  // non-zero.
  int Match(const T* patterns, T separator, int caseSensitive) const;

  // Editing, in place.
  void Replace(T from, T to);
  // Left to right, each search resuming behind the inserted text; nothing
  // for a null or empty `from`; a null `to` counts as empty.
  void Replace(const T* from, const T* to);
  // Return how many units were removed.
  int Remove(T unit);
  int RemoveBlanks();
  // Returns the new length minus the old one (0 when start >= length).
  int Delete(size_t start, size_t count);
  void MakeReverse();
  // ASCII letters only, up to the first NUL.
  void MakeLower();
  void MakeUpper();
  // Without a set: tab, LF, CR and space. `set` must not be null.
  void TrimLeft();
  void TrimRight();
  void Trim();
  void TrimLeft(const T* set);
  void TrimRight(const T* set);
  void Trim(const T* set);

  // Ranges over this string's text: never empty-but-non-null.
  CRangeT<T> Left(size_t count) const;
  CRangeT<T> Mid(size_t start) const;
  CRangeT<T> Mid(size_t start, size_t count) const;
  CRangeT<T> Right(size_t count) const;
  CRangeT<T> SpanIncluding(const T* set) const;
  CRangeT<T> SpanExcluding(const T* set) const;

  // Splits at `separator`: from `start`, sets `token` to the units up to
  // the next separator and returns the index behind it (the length when
  // there is none). Returns 0 and leaves `token` alone when the string is
  // empty or start >= length.
  size_t NextToken(size_t start, T separator, CStringT& token) const;

  // Numbers: the parsed value, or the default when no digit was read (or
  // the base is invalid). ToULong parses signed, like ToLong.
  long ToLong(long defaultValue = 0, int base = 10) const;
  long ToULong(long defaultValue = 0, int base = 10) const;
  double ToDouble(double defaultValue = 0.0) const;

  // printf-style formatting (the runtime library's conventions: %s takes
  // text of the format's width, %I64d a 64-bit value). The format may be
  // this string's own text.
  void Format(const T* format, ...);
  void FormatV(const T* format, va_list args);
  // Windows message formatting from a source text; returns the produced
  // length, 0 (and an empty string) on failure.
  size_t FormatMessage(const T* source, ...);
  // Loads string resource `id` of `module`; a missing one leaves the
  // string empty.
  void LoadString(HINSTANCE module, UINT id);
  static int _LoadString(HINSTANCE module, UINT id, T* buffer, int bufferSize);
  // The names under which code that includes windows.h calls the two above.
  template <typename... Args>
  size_t FormatMessageA(const T* source, Args... args) {
    return FormatMessage(source, args...);
  }
  template <typename... Args>
  size_t FormatMessageW(const T* source, Args... args) {
    return FormatMessage(source, args...);
  }
  template <typename... Args>
  void LoadStringA(Args... args) {
    LoadString(args...);
  }
  template <typename... Args>
  void LoadStringW(Args... args) {
    LoadString(args...);
  }

  // XML escaping of & " ' < > (no numeric references).
  void XMLEncode();
  void XMLDecode();

 private:
  const T* _data() const;
  T* _data();
  size_t DoSpan(const T* set) const;
  size_t DoCSpan(const T* set) const;

  StdString text_;
};

#pragma pop_macro("LoadString")
#pragma pop_macro("FormatMessage")

#ifndef BRMLIB_BUILDING
extern template class CStringT<char>;
extern template class CStringT<wchar_t>;
#endif

// Writes `count` units of `source` (either width; (size_t)-1: up to its
// NUL) into `target` at `position`, converting through the ANSI code page,
// and ends the string behind the written text. Callers pass position 0
// (assign) or the current length (append). A null or empty source writes
// nothing; a failed conversion writes nothing (the string then ends at
// `position`).
BRM_API void _cstring_set(CStringT<char>& target, size_t position, const char* source, size_t count);
BRM_API void _cstring_set(CStringT<char>& target, size_t position, const wchar_t* source, size_t count);
BRM_API void _cstring_set(CStringT<wchar_t>& target, size_t position, const char* source, size_t count);
BRM_API void _cstring_set(CStringT<wchar_t>& target, size_t position, const wchar_t* source, size_t count);

// The VARIANT assignment behind CStringT::Assign(value, convert).
BRM_API void _cstring_assign(CStringT<char>& target, const tagVARIANT& value, int convert);
BRM_API void _cstring_assign(CStringT<wchar_t>& target, const tagVARIANT& value, int convert);

// The formatting behind CStringT::Format; the format may be the target's
// own text (it is copied first).
BRM_API void _cstring_vfmt(CStringT<char>& target, const char* format, va_list args);
BRM_API void _cstring_vfmt(CStringT<wchar_t>& target, const wchar_t* format, va_list args);

}  // namespace Brm
