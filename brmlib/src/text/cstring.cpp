// Brm::CStringT: the members of both widths, instantiated and exported
// here only.
#include "brm/text/cstring.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <type_traits>

#include "brm/text/str_convert.h"
#include "brm/text/text_functions.h"
#include "crt_format.h"
#include "win_text.h"

// The members keep their own names here, not windows.h's renamed ones.
#undef FormatMessage
#undef LoadString

namespace Brm {

namespace {

// As a count, tells SetText to measure the source up to its NUL.
constexpr size_t kNulTerminated = static_cast<size_t>(-1);

// Tab, line feed, carriage return and space only; a vertical tab or a no-break space is not
// trimmed.
bool IsBlank(unsigned int unit) {
  return unit == 9 || unit == 10 || unit == 13 || unit == 32;
}

// Where char is signed, 0xE9 reads as -23 and would sort before 'A'. The unsigned value puts it
// after the ASCII range.
template <typename T>
typename std::make_unsigned<T>::type Unsigned(T unit) {
  return static_cast<typename std::make_unsigned<T>::type>(unit);
}

// An ASCII literal in the width T.
template <typename T>
std::basic_string<T> Ascii(const char* text) {
  // Widening unit by unit is correct only because ASCII has the same values in both widths.
  return std::basic_string<T>(text, text + std::strlen(text));
}

// The text functions by width.
char* StrI(const char* b, const char* e, const char* p) {
  return brm_astr_stri(b, e, p);
}
wchar_t* StrI(const wchar_t* b, const wchar_t* e, const wchar_t* p) {
  return brm_wstr_stri(b, e, p);
}
char* RStrI(const char* b, const char* e, const char* p) {
  return brm_astr_rstri(b, e, p);
}
wchar_t* RStrI(const wchar_t* b, const wchar_t* e, const wchar_t* p) {
  return brm_wstr_rstri(b, e, p);
}
char* ChrI(const char* b, const char* e, char u) {
  return brm_astr_chri(b, e, u);
}
wchar_t* ChrI(const wchar_t* b, const wchar_t* e, wchar_t u) {
  return brm_wstr_chri(b, e, u);
}
void Lower(char* b, char* e) {
  brm_astr_lwr(b, e);
}
void Lower(wchar_t* b, wchar_t* e) {
  brm_wstr_lwr(b, e);
}
void Upper(char* b, char* e) {
  brm_astr_upr(b, e);
}
void Upper(wchar_t* b, wchar_t* e) {
  brm_wstr_upr(b, e);
}
int WildMatch(const char* t, const char* p, char s, int c) {
  return brm_astr_match(t, p, s, c);
}
int WildMatch(const wchar_t* t, const wchar_t* p, wchar_t s, int c) {
  return brm_wstr_match(t, p, s, c);
}
size_t Span(const char* t, const char* set) {
  return std::strspn(t, set);
}
size_t Span(const wchar_t* t, const wchar_t* set) {
  return std::wcsspn(t, set);
}
size_t CSpan(const char* t, const char* set) {
  return std::strcspn(t, set);
}
size_t CSpan(const wchar_t* t, const wchar_t* set) {
  return std::wcscspn(t, set);
}

// Writes source into target from position on and drops whatever followed. Position 0 makes it an
// assignment and position equal to the length an append. In the same-width case source must not
// point into target, since GetBuffer may move the text before the copy.
template <typename T, typename S>
void SetText(CStringT<T>& target, size_t position, const S* source, size_t count) {
  if (source == nullptr) {
    // A null source counts as empty text, so an assignment clears the target and an append leaves
    // it as it was.
    count = 0;
  } else if (count == kNulTerminated) {
    count = std::char_traits<S>::length(source);
  }
  if (count == 0) {
    target.SetLength(position);
    return;
  }
  if constexpr (std::is_same<T, S>::value) {
    std::copy(source, source + count, target.GetBuffer(position + count) + position);
  } else {
    // Sized once for the worst case, then cut to what the conversion
    // produced, so no unit of the enlarged buffer survives a short or failed
    // conversion.
    const size_t room = std::is_same<S, char>::value ? count : count * win::AnsiBytesPerUnit();
    T* buffer = target.GetBuffer(position + room);
    const size_t produced = brm_str_convert(CP_ACP, buffer + position, room, source, count);
    target.SetLength(position + produced);
  }
}

// Both widths take the value as wide text first; SetText then copies or converts it to the
// target's width.
template <typename T>
void AssignVariant(CStringT<T>& target, const tagVARIANT& value, int convert) {
  std::wstring text;
  if (!win::VariantText(value, convert, &text)) {
    // A value with no text form leaves an empty string, not the previous content.
    target.Empty();
    return;
  }
  SetText(target, 0, text.data(), text.size());
}

// Makes at most two attempts: one with 1024 units, then one with the measured size. The target
// ends up with either the whole output or nothing.
template <typename T>
void FormatText(CStringT<T>& target, const T* format, va_list args) {
  // The format may be this string's own text, which the formatting
  // overwrites: work from a copy then.
  std::basic_string<T> ownFormat;
  if (format == target.c_str()) {
    ownFormat = format;
    format = ownFormat.c_str();
  }
  size_t size = 1024;
  for (int attempt = 0; attempt < 2; ++attempt) {
    // Formatting uses up a va_list, so each call gets its own copy and args stays fresh for the
    // measuring and the second attempt.
    va_list copy;
    va_copy(copy, args);
    const int n = crt::FormatInto(target.GetBuffer(size), size, format, copy);
    va_end(copy);
    // A result equal to size means the text fitted without its NUL. Output of exactly 1024 units
    // therefore goes on to be measured and is formatted again with 1025.
    if (n >= 0 && static_cast<size_t>(n) < size) {
      target.SetLength(static_cast<size_t>(n));
      return;
    }
    // Measured once rather than doubled until it fits: a format that the
    // formatter rejects would otherwise never fit.
    va_copy(copy, args);
    const int needed = crt::FormattedLength(format, copy);
    va_end(copy);
    if (needed < 0) break;
    // The extra unit is for the NUL; without it the second attempt would fail the same test as the
    // first.
    size = static_cast<size_t>(needed) + 1;
  }
  target.Empty();
}

}  // namespace

// The four overloads cover each pairing of target and source width. The source type alone decides
// whether SetText copies or converts, so the members can call one name for both.
void _cstring_set(CStringT<char>& target, size_t position, const char* source, size_t count) {
  SetText(target, position, source, count);
}
void _cstring_set(CStringT<char>& target, size_t position, const wchar_t* source, size_t count) {
  SetText(target, position, source, count);
}
void _cstring_set(CStringT<wchar_t>& target, size_t position, const char* source, size_t count) {
  SetText(target, position, source, count);
}
void _cstring_set(CStringT<wchar_t>& target, size_t position, const wchar_t* source, size_t count) {
  SetText(target, position, source, count);
}

void _cstring_assign(CStringT<char>& target, const tagVARIANT& value, int convert) {
  AssignVariant(target, value, convert);
}
void _cstring_assign(CStringT<wchar_t>& target, const tagVARIANT& value, int convert) {
  AssignVariant(target, value, convert);
}

void _cstring_vfmt(CStringT<char>& target, const char* format, va_list args) {
  FormatText(target, format, args);
}
void _cstring_vfmt(CStringT<wchar_t>& target, const wchar_t* format, va_list args) {
  FormatText(target, format, args);
}

// Construction ---------------------------------------------------------------

template <typename T>
CStringT<T>::CStringT() {}

template <typename T>
CStringT<T>::CStringT(const CStringT& other) : text_(other.text_) {}

template <typename T>
CStringT<T>::CStringT(const StdString& text) : text_(text) {}

template <typename T>
CStringT<T>::CStringT(const T* text) {
  // A standard string must not be given a null pointer, so null is caught here and leaves the
  // string empty.
  if (text != nullptr) text_ = text;
}

template <typename T>
CStringT<T>::CStringT(const T* text, size_t count) {
  if (text != nullptr && count != 0) text_.assign(text, count);
}

template <typename T>
CStringT<T>::CStringT(const OtherStdString& text) {
  _cstring_set(*this, 0, text.data(), text.size());
}

template <typename T>
CStringT<T>::CStringT(const YCHAR* text) {
  _cstring_set(*this, 0, text, kNulTerminated);
}

// The count goes through to SetText, so here the all-ones value means NUL-terminated. The
// constructor that takes the string's own width has no such special count.
template <typename T>
CStringT<T>::CStringT(const YCHAR* text, size_t count) {
  _cstring_set(*this, 0, text, count);
}

// The string starts out empty, so appending equals assigning, and a null or reversed range leaves
// it empty.
template <typename T>
CStringT<T>::CStringT(const CRangeT<T>& range) {
  *this += range;
}

template <typename T>
CStringT<T>::~CStringT() {}

// Assignment -----------------------------------------------------------------

template <typename T>
CStringT<T>& CStringT<T>::operator=(const CStringT& other) {
  if (this != &other) text_ = other.text_;
  return *this;
}

template <typename T>
CStringT<T>& CStringT<T>::operator=(T unit) {
  Assign(unit);
  return *this;
}

template <typename T>
CStringT<T>& CStringT<T>::operator=(const T* text) {
  Assign(text);
  return *this;
}

template <typename T>
CStringT<T>& CStringT<T>::operator=(const StdString& text) {
  Assign(text);
  return *this;
}

template <typename T>
CStringT<T>& CStringT<T>::operator=(const YCHAR* text) {
  Assign(text);
  return *this;
}

template <typename T>
CStringT<T>& CStringT<T>::operator=(const OtherStdString& text) {
  Assign(text);
  return *this;
}

template <typename T>
CStringT<T>& CStringT<T>::operator=(const CRangeT<T>& range) {
  // Null, empty and reversed ranges all clear the string. MakeRange produces the null pair for any
  // empty part.
  if (range.begin == nullptr || range.end <= range.begin) {
    text_.clear();
  } else {
    // assign() copies correctly from a range of this string's own text.
    text_.assign(range.begin, static_cast<size_t>(range.end - range.begin));
  }
  return *this;
}

template <typename T>
void CStringT<T>::Assign(T unit) {
  text_.assign(1, unit);
}

template <typename T>
void CStringT<T>::Assign(const T* text) {
  if (text == nullptr) {
    text_.clear();
  } else {
    // Like the range form, this may be given a pointer into the string's own text.
    text_.assign(text);
  }
}

template <typename T>
void CStringT<T>::Assign(const T* text, size_t count) {
  if (text == nullptr || count == 0) {
    text_.clear();
  } else {
    text_.assign(text, count);
  }
}

template <typename T>
void CStringT<T>::Assign(const StdString& text) {
  text_ = text;
}

template <typename T>
void CStringT<T>::Assign(const YCHAR* text) {
  _cstring_set(*this, 0, text, kNulTerminated);
}

template <typename T>
void CStringT<T>::Assign(const YCHAR* text, size_t count) {
  _cstring_set(*this, 0, text, count);
}

template <typename T>
void CStringT<T>::Assign(const OtherStdString& text) {
  _cstring_set(*this, 0, text.data(), text.size());
}

template <typename T>
void CStringT<T>::Assign(const tagVARIANT& value, int convert) {
  _cstring_assign(*this, value, convert);
}

// Concatenation --------------------------------------------------------------

template <typename T>
CStringT<T>& CStringT<T>::operator+=(T unit) {
  text_.push_back(unit);
  return *this;
}

template <typename T>
CStringT<T>& CStringT<T>::operator+=(const T* text) {
  // Null adds nothing, as if it were empty text.
  if (text != nullptr && *text != 0) text_.append(text);
  return *this;
}

template <typename T>
CStringT<T>& CStringT<T>::operator+=(const StdString& text) {
  text_.append(text);
  return *this;
}

template <typename T>
CStringT<T>& CStringT<T>::operator+=(const YCHAR* text) {
  // Passing the current length as position keeps the existing text and puts the converted text
  // after it.
  _cstring_set(*this, text_.size(), text, kNulTerminated);
  return *this;
}

template <typename T>
CStringT<T>& CStringT<T>::operator+=(const OtherStdString& text) {
  _cstring_set(*this, text_.size(), text.data(), text.size());
  return *this;
}

template <typename T>
CStringT<T>& CStringT<T>::operator+=(const CRangeT<T>& range) {
  if (range.begin != nullptr && range.end > range.begin) {
    text_.append(range.begin, static_cast<size_t>(range.end - range.begin));
  }
  return *this;
}

// The operators of this family copy the string and append to the copy, so null and empty operands
// follow the rules of +=, and neither operand changes.
template <typename T>
CStringT<T> CStringT<T>::operator+(T unit) const {
  CStringT result(*this);
  result += unit;
  return result;
}

template <typename T>
CStringT<T> CStringT<T>::operator+(const T* text) const {
  CStringT result(*this);
  result += text;
  return result;
}

template <typename T>
CStringT<T> CStringT<T>::operator+(const YCHAR* text) const {
  CStringT result(*this);
  result += text;
  return result;
}

template <typename T>
CStringT<T> CStringT<T>::operator+(const CStringT& other) const {
  CStringT result(*this);
  // Appends by stored length, so NUL units inside the other text are kept.
  result.text_.append(other.text_);
  return result;
}

template <typename T>
CStringT<T> CStringT<T>::operator+(const OtherStdString& text) const {
  CStringT result(*this);
  result += text;
  return result;
}

template <typename T>
CStringT<T> CStringT<T>::operator+(const CRangeT<T>& range) const {
  CStringT result(*this);
  result += range;
  return result;
}

// Access ---------------------------------------------------------------------

template <typename T>
const T* CStringT<T>::c_str() const {
  return text_.c_str();
}

template <typename T>
const T* CStringT<T>::c_str(size_t offset) const {
  // The offset isn't checked and must not exceed the length; at the length itself it gives the
  // terminator.
  return text_.c_str() + offset;
}

template <typename T>
CStringT<T>::operator const T*() const {
  // An empty string converts to null, not to "" as c_str() gives. Compare, Assign and += read that
  // null as empty text, but code that dereferences the pointer must test it first.
  return text_.empty() ? nullptr : text_.c_str();
}

template <typename T>
size_t CStringT<T>::GetLength() const {
  return text_.size();
}

template <typename T>
int CStringT<T>::IsEmpty() const {
  return text_.empty() ? 1 : 0;
}

template <typename T>
void CStringT<T>::Empty() {
  text_.clear();
}

template <typename T>
void CStringT<T>::SetLength(size_t length) {
  // Growing fills the new part with NUL units, and these count as text.
  text_.resize(length);
}

template <typename T>
T* CStringT<T>::GetBuffer(size_t length) {
  // The string has the full length at once, whatever the caller writes. A caller that fills less
  // must cut it with SetLength or ReleaseBuffer, and the pointer holds only until the text is next
  // resized or reassigned.
  text_.resize(length);
  // Valid for length 0 too, where it points at the terminator.
  return &text_[0];
}

template <typename T>
T* CStringT<T>::GetBufferSetLength(size_t length) {
  return GetBuffer(length);
}

template <typename T>
T* CStringT<T>::GetBuffer() {
  return &text_[0];
}

template <typename T>
void CStringT<T>::ReleaseBuffer() {
  // Cuts at the first NUL, so text with a NUL inside loses everything after it. SetLength is the
  // choice when the length is known.
  text_.resize(std::char_traits<T>::length(text_.c_str()));
}

template <typename T>
T CStringT<T>::GetAt(size_t index) const {
  // No range check: the index may be at most the length, where the terminator is read.
  return text_[index];
}

template <typename T>
T CStringT<T>::operator[](size_t index) const {
  return text_[index];
}

template <typename T>
void CStringT<T>::SetAt(size_t index, T unit) {
  // Out of range is a caller error; it changes nothing rather than throw
  // across the module boundary.
  if (index < text_.size()) text_[index] = unit;
}

template <typename T>
void CStringT<T>::Swap(StdString& other) {
  text_.swap(other);
}

template <typename T>
const T* CStringT<T>::_data() const {
  return &text_[0];
}

template <typename T>
T* CStringT<T>::_data() {
  return &text_[0];
}

// Comparison -----------------------------------------------------------------

template <typename T>
int CStringT<T>::Compare(const T* text) const {
  // Null and "" are the same here, and both equal an empty string.
  const bool otherEmpty = text == nullptr || *text == 0;
  if (text_.empty()) return otherEmpty ? 0 : -1;
  if (otherEmpty) return 1;
  const size_t length = text_.size();
  for (size_t i = 0; i < length; ++i) {
    if (text[i] == 0) return 1;  // the other text is a prefix of this one
    // Orders by unit value, independent of locale. The result is exactly -1, 0 or 1, which
    // operator< relies on.
    if (text_[i] != text[i]) return Unsigned(text_[i]) < Unsigned(text[i]) ? -1 : 1;
  }
  // All units of this text matched, so the other is either equal or longer: "ab" against "abc"
  // gives -1.
  return text[length] == 0 ? 0 : -1;
}

// Settles the empty cases by the same rules as Compare, so the helper is called only when both
// sides have text.
template <typename T>
int CStringT<T>::CompareNoCase(const T* text) const {
  const bool otherEmpty = text == nullptr || *text == 0;
  if (text_.empty()) return otherEmpty ? 0 : -1;
  if (otherEmpty) return 1;
  return win::CompareNoCase(text_.c_str(), -1, text, -1);
}

template <typename T>
bool CStringT<T>::operator==(const T* text) const {
  return Compare(text) == 0;
}

template <typename T>
bool CStringT<T>::operator!=(const T* text) const {
  return Compare(text) != 0;
}

template <typename T>
bool CStringT<T>::operator==(const StdString& text) const {
  // Compares by stored length, whereas the pointer form stops at the other text's NUL. The string
  // "a" equals a pointer to "a\0b" but not a StdString holding those three units.
  return text_ == text;
}

template <typename T>
bool CStringT<T>::operator!=(const StdString& text) const {
  return text_ != text;
}

template <typename T>
bool CStringT<T>::operator<(const CStringT& other) const {
  return Compare(other.text_.c_str()) == -1;
}

// Search ---------------------------------------------------------------------

template <typename T>
T* CStringT<T>::Find(const T* text, size_t start) const {
  if (text_.empty() || text == nullptr) return nullptr;
  const size_t pos = text_.find(text, start);
  // The pointer leads into this string and is writable although the method is const. It becomes
  // stale once the text is reallocated.
  return pos == StdString::npos ? nullptr : const_cast<T*>(text_.data()) + pos;
}

template <typename T>
T* CStringT<T>::Find(const T* text, type_nocase, size_t start) const {
  if (text_.empty() || text == nullptr) return nullptr;
  // start is added without a check, so it must not exceed the length; the case-sensitive search
  // above returns null for such a start.
  return StrI(text_.data() + start, text_.data() + text_.size(), text);
}

template <typename T>
T* CStringT<T>::Find(const T* text, type_reverse_nocase, size_t start) const {
  if (text_.empty() || text == nullptr) return nullptr;
  return RStrI(text_.data() + start, text_.data() + text_.size(), text);
}

template <typename T>
T* CStringT<T>::Find(T unit, size_t start) const {
  if (text_.empty()) return nullptr;
  // The terminator takes part, so that a NUL unit finds it.
  const T* found = std::char_traits<T>::find(text_.c_str() + start, text_.size() - start + 1, unit);
  return const_cast<T*>(found);
}

template <typename T>
T* CStringT<T>::Find(T unit, type_nocase, size_t start) const {
  if (text_.empty()) return nullptr;
  return ChrI(text_.data() + start, text_.data() + text_.size(), unit);
}

template <typename T>
T* CStringT<T>::Find(T unit, type_reverse, size_t start) const {
  if (text_.empty()) return nullptr;
  // i stays one above the index it tests, so the unsigned counter can't drop below zero. A start
  // at or past the length finds nothing.
  for (size_t i = text_.size(); i > start; --i) {
    if (text_[i - 1] == unit) return const_cast<T*>(text_.data()) + (i - 1);
  }
  return nullptr;
}

template <typename T>
int CStringT<T>::Pos(const T* text) const {
  if (text_.empty() || text == nullptr) return -1;
  const size_t pos = text_.find(text);
  return pos == StdString::npos ? -1 : static_cast<int>(pos);
}

template <typename T>
int CStringT<T>::FindOneOf(const T* set, size_t start) const {
  if (text_.empty() || set == nullptr) return -1;
  const size_t pos = text_.find_first_of(set, start);
  // The index counts from the beginning of the string, not from start: in "a,b;c" the set ",;"
  // with start 2 gives 3.
  return pos == StdString::npos ? -1 : static_cast<int>(pos);
}

template <typename T>
int CStringT<T>::Match(const T* patterns, T separator, int caseSensitive) const {
  // Empty text matches no pattern, not even one that accepts anything, because the matcher isn't
  // asked.
  if (text_.empty() || patterns == nullptr || *patterns == 0) return 0;
  return WildMatch(text_.c_str(), patterns, separator, caseSensitive);
}

// Editing --------------------------------------------------------------------

template <typename T>
void CStringT<T>::Replace(T from, T to) {
  std::replace(text_.begin(), text_.end(), from, to);
}

template <typename T>
void CStringT<T>::Replace(const T* from, const T* to) {
  // An empty search text would be found at every position, and the loop below would never end.
  if (from == nullptr || *from == 0) return;
  // Copies, because either text may point into this string.
  const StdString oldText(from);
  const StdString newText(to == nullptr ? StdString() : StdString(to));
  size_t pos = 0;
  while ((pos = text_.find(oldText, pos)) != StdString::npos) {
    text_.replace(pos, oldText.size(), newText);
    // Steps over the inserted text so that it isn't searched again: replacing "a" with "aa" turns
    // "ba" into "baa" and stops. XMLEncode depends on this when it turns "&" into "&amp;".
    pos += newText.size();
  }
}

template <typename T>
int CStringT<T>::Remove(T unit) {
  const auto kept = std::remove(text_.begin(), text_.end(), unit);
  // Counted before the erase, which changes the end and invalidates kept.
  const int removed = static_cast<int>(text_.end() - kept);
  text_.erase(kept, text_.end());
  return removed;
}

template <typename T>
int CStringT<T>::RemoveBlanks() {
  // Takes out blanks everywhere in the text, not only at its ends as Trim does.
  const auto kept =
      std::remove_if(text_.begin(), text_.end(), [](T unit) { return IsBlank(Unsigned(unit)); });
  const int removed = static_cast<int>(text_.end() - kept);
  text_.erase(kept, text_.end());
  return removed;
}

template <typename T>
int CStringT<T>::Delete(size_t start, size_t count) {
  const size_t oldLength = text_.size();
  if (start >= oldLength) return 0;
  text_.erase(start, count);
  // The result is the change in length, so it is zero or negative: deleting 2 units from "abcd" at
  // 1 gives -2. erase() limits count to what follows start.
  return static_cast<int>(text_.size()) - static_cast<int>(oldLength);
}

template <typename T>
void CStringT<T>::MakeReverse() {
  std::reverse(text_.begin(), text_.end());
}

template <typename T>
void CStringT<T>::MakeLower() {
  if (!text_.empty()) Lower(&text_[0], &text_[0] + text_.size());
}

template <typename T>
void CStringT<T>::MakeUpper() {
  if (!text_.empty()) Upper(&text_[0], &text_[0] + text_.size());
}

template <typename T>
void CStringT<T>::TrimLeft() {
  size_t n = 0;
  while (n < text_.size() && IsBlank(Unsigned(text_[n]))) ++n;
  text_.erase(0, n);
}

template <typename T>
void CStringT<T>::TrimRight() {
  size_t n = text_.size();
  while (n > 0 && IsBlank(Unsigned(text_[n - 1]))) --n;
  text_.resize(n);
}

template <typename T>
void CStringT<T>::Trim() {
  TrimLeft();
  TrimRight();
}

template <typename T>
void CStringT<T>::TrimLeft(const T* set) {
  // The set must not be null. With an empty set nothing is trimmed, since the first unit already
  // lies outside it.
  const size_t first = text_.find_first_not_of(set);
  // Either the string is empty or each of its units belongs to the set.
  if (first == StdString::npos) {
    text_.clear();
  } else {
    text_.erase(0, first);
  }
}

template <typename T>
void CStringT<T>::TrimRight(const T* set) {
  const size_t last = text_.find_last_not_of(set);
  if (last == StdString::npos) {
    text_.clear();
  } else {
    // last is an index, hence the extra one: trimming ";" from "ab;;" finds last = 1 and keeps 2
    // units.
    text_.resize(last + 1);
  }
}

template <typename T>
void CStringT<T>::Trim(const T* set) {
  TrimLeft(set);
  TrimRight(set);
}

// Ranges ---------------------------------------------------------------------

namespace {
// A range only points into the string and owns nothing, so it must not outlive the string or a
// change to its text. The count isn't checked here; the callers limit it first.
template <typename T>
CRangeT<T> MakeRange(const T* begin, size_t count) {
  if (count == 0) return CRangeT<T>{nullptr, nullptr};
  T* first = const_cast<T*>(begin);
  return CRangeT<T>{first, first + count};
}
}  // namespace

template <typename T>
CRangeT<T> CStringT<T>::Left(size_t count) const {
  return MakeRange(text_.data(), std::min(count, text_.size()));
}

template <typename T>
CRangeT<T> CStringT<T>::Mid(size_t start) const {
  // Tested before the subtraction, which would wrap to a huge count for a start past the end.
  if (start >= text_.size()) return MakeRange(text_.data(), 0);
  return MakeRange(text_.data() + start, text_.size() - start);
}

template <typename T>
CRangeT<T> CStringT<T>::Mid(size_t start, size_t count) const {
  if (start >= text_.size()) return MakeRange(text_.data(), 0);
  // On "abc", start 1 and count 9 give min(9, 2) = 2 units, "bc".
  return MakeRange(text_.data() + start, std::min(count, text_.size() - start));
}

template <typename T>
CRangeT<T> CStringT<T>::Right(size_t count) const {
  const size_t n = std::min(count, text_.size());
  // On "abcde" a count of 2 starts at 5 - 2 = 3 and gives "de"; a count above the length gives the
  // whole text.
  return MakeRange(text_.data() + (text_.size() - n), n);
}

template <typename T>
CRangeT<T> CStringT<T>::SpanIncluding(const T* set) const {
  return MakeRange(text_.data(), DoSpan(set));
}

template <typename T>
CRangeT<T> CStringT<T>::SpanExcluding(const T* set) const {
  return MakeRange(text_.data(), DoCSpan(set));
}

template <typename T>
size_t CStringT<T>::DoSpan(const T* set) const {
  // Works on the NUL-terminated text, so the span ends at the first NUL inside the string even if
  // more text follows. The set must not be null.
  return Span(text_.c_str(), set);
}

template <typename T>
size_t CStringT<T>::DoCSpan(const T* set) const {
  return CSpan(text_.c_str(), set);
}

// Returns the start for the next call, or 0 when nothing is left, in which case token is
// unchanged. On "a,b" the calls give "a" and 2, "b" and 3, then 0. Two separators in a row give an
// empty token, but a separator at the very end gives none.
template <typename T>
size_t CStringT<T>::NextToken(size_t start, T separator, CStringT& token) const {
  if (text_.empty() || start >= text_.size()) return 0;
  const size_t pos = text_.find(separator, start);
  if (pos == StdString::npos) {
    token.text_ = text_.substr(start);
    return text_.size();
  }
  token.text_ = text_.substr(start, pos - start);
  return pos + 1;
}

// Numbers --------------------------------------------------------------------

template <typename T>
long CStringT<T>::ToLong(long defaultValue, int base) const {
  // Preset, so that the default is what comes back if the parser stores nothing.
  long value = defaultValue;
  brm_str_tol(text_.c_str(), text_.c_str() + text_.size(), &value, base);
  return value;
}

template <typename T>
long CStringT<T>::ToULong(long defaultValue, int base) const {
  return ToLong(defaultValue, base);
}

template <typename T>
double CStringT<T>::ToDouble(double defaultValue) const {
  double value = defaultValue;
  brm_str_tod(text_.c_str(), text_.c_str() + text_.size(), &value);
  return value;
}

// Formatting and resources ---------------------------------------------------

template <typename T>
void CStringT<T>::Format(const T* format, ...) {
  va_list args;
  va_start(args, format);
  _cstring_vfmt(*this, format, args);
  va_end(args);
}

// FormatText works on copies of args, so the caller still ends its own list with va_end.
template <typename T>
void CStringT<T>::FormatV(const T* format, va_list args) {
  _cstring_vfmt(*this, format, args);
}

template <typename T>
size_t CStringT<T>::FormatMessage(const T* source, ...) {
  va_list args;
  va_start(args, source);
  // Built apart from text_, so source and the arguments may point into this string; its text stays
  // intact until the swap.
  StdString produced;
  const bool ok = win::FormatFromString(source, &args, &produced);
  va_end(args);
  if (ok) {
    text_.swap(produced);
  } else {
    text_.clear();
  }
  return text_.size();
}

template <typename T>
void CStringT<T>::LoadString(HINSTANCE module, UINT id) {
  // A loaded text that fills the buffer may have been cut: try again with
  // twice the room.
  int size = 512;
  int loaded = 0;
  for (;;) {
    loaded = _LoadString(module, id, GetBuffer(static_cast<size_t>(size)), size);
    // The returned length excludes the NUL, so a cut text reports size - 1: 511 units in a buffer
    // of 512 lead to a retry with 1024. The upper limit ends the loop before doubling could
    // overflow int.
    if (loaded < size - 1 || size >= 0x10000000) break;
    size *= 2;
  }
  // GetBuffer left the string at the full buffer size, so it is cut to what was loaded; a failed
  // load leaves it empty.
  text_.resize(loaded > 0 ? static_cast<size_t>(loaded) : 0);
}

template <typename T>
int CStringT<T>::_LoadString(HINSTANCE module, UINT id, T* buffer, int bufferSize) {
  return win::LoadResourceString(module, id, buffer, bufferSize);
}

template <typename T>
void CStringT<T>::XMLEncode() {
  // The ampersand has to go first. Done later, it would escape the entities already written,
  // turning "<" into "&lt;" and then "&amp;lt;".
  Replace(Ascii<T>("&").c_str(), Ascii<T>("&amp;").c_str());
  Replace(Ascii<T>("\"").c_str(), Ascii<T>("&quot;").c_str());
  Replace(Ascii<T>("'").c_str(), Ascii<T>("&apos;").c_str());
  Replace(Ascii<T>("<").c_str(), Ascii<T>("&lt;").c_str());
  Replace(Ascii<T>(">").c_str(), Ascii<T>("&gt;").c_str());
}

// Handles the same five named entities that XMLEncode writes; numeric references such as "&#39;"
// stay as they are.
template <typename T>
void CStringT<T>::XMLDecode() {
  Replace(Ascii<T>("&lt;").c_str(), Ascii<T>("<").c_str());
  Replace(Ascii<T>("&gt;").c_str(), Ascii<T>(">").c_str());
  Replace(Ascii<T>("&quot;").c_str(), Ascii<T>("\"").c_str());
  Replace(Ascii<T>("&apos;").c_str(), Ascii<T>("'").c_str());
  // The ampersand comes last, the reverse of XMLEncode. Decoded first, "&amp;lt;" would become
  // "&lt;" and then "<" instead of stopping at "&lt;".
  Replace(Ascii<T>("&amp;").c_str(), Ascii<T>("&").c_str());
}

// These must follow the member definitions, because an explicit instantiation covers only the
// members defined before it.
template class CStringT<char>;
template class CStringT<wchar_t>;

}  // namespace Brm
