/*
 * Implements a null-terminated wide string that keeps short text in the member array m_szBuffer
 * and longer text in a malloc block, with m_pstr pointing at whichever is in use. Changes of
 * content mostly pass through Assign and Append, which choose the storage and cope with source
 * text that lies inside the string itself. The length is not stored but measured on demand. When a
 * result would be too long or memory runs out, both leave the old text in place and report
 * nothing.
 */
#include "duilib/core/dui_string.h"

#include <cstdlib>
#include <cwchar>
#include <vector>

namespace DuiLib {
namespace {

// One below the largest int, so that a length plus its terminator still fits in an int.
constexpr int kMaxLength = 2147483646;

const wchar_t* OrEmpty(const wchar_t* text) {
  return text != nullptr ? text : L"";
}

}  // namespace

CDuiString::CDuiString() : m_pstr(m_szBuffer) {
  m_szBuffer[0] = L'\0';
}

CDuiString::CDuiString(wchar_t ch) : m_pstr(m_szBuffer) {
  m_szBuffer[0] = ch;
  m_szBuffer[1] = L'\0';
}

CDuiString::CDuiString(const CDuiString& src) : m_pstr(m_szBuffer) {
  m_szBuffer[0] = L'\0';
  Assign(src.m_pstr);
}

CDuiString::CDuiString(const wchar_t* text, int len) : m_pstr(m_szBuffer) {
  // Assign can return without writing anything, so the object must already be a valid empty
  // string.
  m_szBuffer[0] = L'\0';
  Assign(text, len);
}

CDuiString::~CDuiString() {
  FreeHeap();
}

// Leaves m_pstr on m_szBuffer but does not clear that array, so a caller that goes on using the
// string must write its content and terminator next.
void CDuiString::FreeHeap() {
  if (!IsInline()) ::free(m_pstr);
  m_pstr = m_szBuffer;
}

void CDuiString::Empty() {
  FreeHeap();
  m_szBuffer[0] = L'\0';
}

int CDuiString::GetLength() const {
  return static_cast<int>(::wcslen(m_pstr));
}

// A negative count means "measure the text". Otherwise exactly count characters are copied without
// looking for a terminator, so text must hold at least that many: "hello world" with 5 gives
// "hello".
void CDuiString::Assign(const wchar_t* text, int count) {
  text = OrEmpty(text);
  if (count < 0) {
    const size_t length = ::wcslen(text);
    if (length > static_cast<size_t>(kMaxLength)) return;
    count = static_cast<int>(length);
  }
  if (count < MAX_LOCAL_STRING_LEN) {
    // The text may be part of our own heap block: keep it until it is copied.
    wchar_t* old = IsInline() ? nullptr : m_pstr;
    // The copy is a move because text may lie within m_szBuffer itself, as when a string is
    // assigned its own tail.
    m_pstr = m_szBuffer;
    ::wmemmove(m_szBuffer, text, count);
    m_szBuffer[count] = L'\0';
    ::free(old);
    return;
  }
  // The size of the block is not recorded, so the current length is the only known lower bound for
  // it. Text no longer than that is written in place; anything longer needs a new size.
  if (IsInline() || count > GetLength()) {
    if (count > kMaxLength) return;
    const size_t bytes = (static_cast<size_t>(count) + 1) * sizeof(wchar_t);
    if (IsInline()) {
      auto* block = static_cast<wchar_t*>(::malloc(bytes));
      if (block == nullptr) return;
      ::wmemcpy(block, text, count);
      m_pstr = block;
    } else {
      // realloc may move the block that `text` points into: copy first.
      std::vector<wchar_t> copy(text, text + count);
      auto* block = static_cast<wchar_t*>(::realloc(m_pstr, bytes));
      // A failed realloc leaves the old block valid, so m_pstr still holds the previous text.
      if (block == nullptr) return;
      m_pstr = block;
      ::wmemcpy(m_pstr, copy.data(), count);
    }
  } else {
    ::wmemmove(m_pstr, text, count);
  }
  m_pstr[count] = L'\0';
}

void CDuiString::Append(const wchar_t* text) {
  text = OrEmpty(text);
  const size_t current = ::wcslen(m_pstr);
  const size_t added = ::wcslen(text);
  // Testing the added length by itself first keeps the sum from wrapping: two lengths of at most
  // 2147483646 add up to less than 2^32, which fits even a 32-bit size_t.
  if (added > static_cast<size_t>(kMaxLength) || current + added > static_cast<size_t>(kMaxLength)) return;
  const size_t total = current + added;
  // A total this short means the present text is already in m_szBuffer, because Assign uses the
  // heap only from MAX_LOCAL_STRING_LEN characters upwards. The move includes the terminator and
  // allows a string to be appended to itself.
  if (total < MAX_LOCAL_STRING_LEN) {
    ::wmemmove(m_szBuffer + current, text, added + 1);
    return;
  }
  const size_t bytes = (total + 1) * sizeof(wchar_t);
  if (IsInline()) {
    auto* block = static_cast<wchar_t*>(::malloc(bytes));
    if (block == nullptr) return;
    ::wmemcpy(block, m_szBuffer, current);
    ::wmemcpy(block + current, text, added + 1);
    // m_pstr switches over only after both copies, and m_szBuffer is left untouched, so text may
    // point into it.
    m_pstr = block;
  } else {
    std::vector<wchar_t> copy(text, text + added);  // `text` may lie in our block
    auto* block = static_cast<wchar_t*>(::realloc(m_pstr, bytes));
    if (block == nullptr) return;
    m_pstr = block;
    ::wmemcpy(m_pstr + current, copy.data(), added);
    m_pstr[total] = L'\0';
  }
}

const CDuiString& CDuiString::operator=(const CDuiString& src) {
  if (this != &src) Assign(src.m_pstr);
  return *this;
}

const CDuiString& CDuiString::operator=(const wchar_t* text) {
  if (text == nullptr) {
    Empty();
  } else {
    Assign(text);
  }
  return *this;
}

const CDuiString& CDuiString::operator=(wchar_t ch) {
  // Releases a heap block and brings m_pstr back to m_szBuffer, without which the two writes below
  // would not show.
  Empty();
  m_szBuffer[0] = ch;
  m_szBuffer[1] = L'\0';
  return *this;
}

namespace {

// Narrow text in the process's ANSI code page, as UTF-16.
std::vector<wchar_t> FromAnsi(const char* text) {
  // With a length of -1 the count includes the terminator, so "abc" needs 4. A failed conversion
  // gives 0, and the caller then gets a single null, that is, an empty string.
  const int needed = ::MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  std::vector<wchar_t> wide(needed > 0 ? needed : 1, L'\0');
  if (needed > 0) ::MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), needed);
  return wide;
}

}  // namespace

const CDuiString& CDuiString::operator=(const char* text) {
  if (text == nullptr) {
    Empty();
  } else {
    Assign(FromAnsi(text).data());
  }
  return *this;
}

const CDuiString& CDuiString::operator+=(const char* text) {
  if (text != nullptr) Append(FromAnsi(text).data());
  return *this;
}

const CDuiString& CDuiString::operator+=(const CDuiString& src) {
  Append(src.m_pstr);
  return *this;
}

const CDuiString& CDuiString::operator+=(const wchar_t* text) {
  if (text != nullptr) Append(text);
  return *this;
}

const CDuiString& CDuiString::operator+=(wchar_t ch) {
  const wchar_t text[2] = {ch, L'\0'};
  Append(text);
  return *this;
}

CDuiString CDuiString::operator+(const CDuiString& src) const {
  CDuiString result(*this);
  result.Append(src.m_pstr);
  return result;
}

CDuiString CDuiString::operator+(const wchar_t* text) const {
  CDuiString result(*this);
  if (text != nullptr) result.Append(text);
  return result;
}

int CDuiString::Compare(const wchar_t* text) const {
  // wcscmp compares wchar_t values, which are the UTF-16 code units here.
  return ::wcscmp(m_pstr, OrEmpty(text));
}

int CDuiString::CompareNoCase(const wchar_t* text) const {
  return ::_wcsicmp(m_pstr, OrEmpty(text));
}

void CDuiString::MakeUpper() {
  ::_wcsupr(m_pstr);
}

void CDuiString::MakeLower() {
  ::_wcslwr(m_pstr);
}

CDuiString CDuiString::Left(int length) const {
  // A negative length must not reach the constructor, where it would mean the whole text.
  if (length < 0) length = 0;
  const int size = GetLength();
  if (length > size) length = size;
  return CDuiString(m_pstr, length);
}

CDuiString CDuiString::Mid(int pos, int length) const {
  const int size = GetLength();
  if (pos < 0 || pos >= size) return CDuiString();
  // A negative length takes everything from pos on. Comparing with size - pos avoids the overflow
  // that pos + length could cause.
  if (length < 0 || length > size - pos) length = size - pos;
  if (length <= 0) return CDuiString();
  return CDuiString(m_pstr + pos, length);
}

CDuiString CDuiString::Right(int length) const {
  const int size = GetLength();
  // Unlike Left, a negative length gives the whole string here.
  if (length < 0 || length > size) length = size;
  return CDuiString(m_pstr + size - length, length);
}

int CDuiString::Find(wchar_t ch, int pos) const {
  // Position 0 is let through even for an empty string, where the search simply meets the
  // terminator.
  if (pos != 0 && (pos < 0 || pos >= GetLength())) return -1;
  const wchar_t* found = ::wcschr(m_pstr + pos, ch);
  return found != nullptr ? static_cast<int>(found - m_pstr) : -1;
}

int CDuiString::Find(const wchar_t* text, int pos) const {
  // A start equal to the length is accepted, which Replace relies on when its last replacement
  // ends the string.
  if (pos != 0 && (pos < 0 || pos > GetLength())) return -1;
  if (OrEmpty(text)[0] == L'\0') return pos;  // not every runtime's wcsstr finds "" at the end
  const wchar_t* found = ::wcsstr(m_pstr + pos, OrEmpty(text));
  return found != nullptr ? static_cast<int>(found - m_pstr) : -1;
}

int CDuiString::ReverseFind(wchar_t ch) const {
  const wchar_t* found = ::wcsrchr(m_pstr, ch);
  return found != nullptr ? static_cast<int>(found - m_pstr) : -1;
}

int CDuiString::Replace(const wchar_t* from, const wchar_t* to) {
  const int fromLength = static_cast<int>(::wcslen(OrEmpty(from)));
  if (fromLength == 0) return 0;
  const int toLength = static_cast<int>(::wcslen(OrEmpty(to)));
  int count = 0;
  int pos = Find(from);
  while (pos >= 0) {
    CDuiString replaced = Left(pos);
    replaced.Append(OrEmpty(to));
    replaced.Append(m_pstr + pos + fromLength);
    Assign(replaced.m_pstr);
    ++count;
    // The search resumes behind the inserted text, so replacing "a" with "aa" ends. With "aXbX"
    // and X replaced by "YY", the first hit at 1 gives "aYYbX", the search goes on from 3, finds 4
    // and yields "aYYbYY" with a count of 2.
    pos = Find(from, pos + toLength);
  }
  return count;
}

int CDuiString::Format(const wchar_t* format, va_list args) {
  // Measured first, so a result of any length is formatted whole instead of
  // overflowing a fixed buffer.
  va_list measure;
  // The measuring pass uses up its argument list, so it works on a copy and leaves args for the
  // real formatting.
  va_copy(measure, args);
  const int length = ::_vscwprintf(format, measure);
  va_end(measure);
  if (length < 0 || length > kMaxLength) {
    Empty();
    return -1;
  }
  std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1, L'\0');
  const int written = ::_vsnwprintf(buffer.data(), buffer.size(), format, args);
  Assign(buffer.data(), length);
  return written < 0 ? length : written;
}

int CDuiString::Format(const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  const int result = Format(format, args);
  va_end(args);
  return result;
}

int CDuiString::SmallFormat(const wchar_t* format, ...) {
  wchar_t buffer[256] = {};
  va_list args;
  va_start(args, format);
  // Writes at most 255 characters; a longer result is cut there.
  int written = ::_vsnwprintf(buffer, 255, format, args);
  va_end(args);
  buffer[255] = L'\0';
  Assign(buffer);
  // A negative result is what a cut text gives, so the length actually kept, 255 in that case, is
  // returned instead.
  if (written < 0) written = GetLength();
  return written;
}

}  // namespace DuiLib
