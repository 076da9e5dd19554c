// CDuiString: the toolkit's UTF-16 string. Text of fewer than 63 characters
// lives in a 64-character inline buffer; longer text in a heap block from
// the C runtime allocator, owned by the string. The text is always
// NUL-terminated. Lengths above 2147483646 characters leave a string as it
// was. Not thread-safe.
#pragma once

#include <windows.h>

#include <cstdarg>

namespace DuiLib {

class CDuiString {
 public:
  enum { MAX_LOCAL_STRING_LEN = 63 };

  CDuiString();
  CDuiString(wchar_t ch);
  CDuiString(const CDuiString& src);
  // The first `len` characters of `text`, all of them when `len` is negative.
  CDuiString(const wchar_t* text, int len = -1);
  ~CDuiString();

  void Empty();
  int GetLength() const;
  bool IsEmpty() const { return m_pstr[0] == L'\0'; }
  // No bounds test: the caller keeps `index` within the text.
  wchar_t GetAt(int index) const { return m_pstr[index]; }
  void SetAt(int index, wchar_t ch) { m_pstr[index] = ch; }
  void Append(const wchar_t* text);
  // A null text counts as empty; a negative count takes the whole text.
  void Assign(const wchar_t* text, int count = -1);
  const wchar_t* GetData() const { return m_pstr; }
  operator const wchar_t*() const { return m_pstr; }

  wchar_t operator[](int index) const { return m_pstr[index]; }
  const CDuiString& operator=(const CDuiString& src);
  const CDuiString& operator=(const wchar_t* text);  // null empties
  const CDuiString& operator=(wchar_t ch);
  // Narrow text is taken in the process's ANSI code page; null empties.
  const CDuiString& operator=(const char* text);
  const CDuiString& operator+=(const CDuiString& src);
  const CDuiString& operator+=(const wchar_t* text);  // null changes nothing
  const CDuiString& operator+=(wchar_t ch);
  const CDuiString& operator+=(const char* text);  // null changes nothing
  CDuiString operator+(const CDuiString& src) const;
  CDuiString operator+(const wchar_t* text) const;  // null gives a copy

  bool operator==(const wchar_t* text) const { return Compare(text) == 0; }
  bool operator!=(const wchar_t* text) const { return Compare(text) != 0; }
  bool operator<=(const wchar_t* text) const { return Compare(text) <= 0; }
  bool operator<(const wchar_t* text) const { return Compare(text) < 0; }
  bool operator>=(const wchar_t* text) const { return Compare(text) >= 0; }
  bool operator>(const wchar_t* text) const { return Compare(text) > 0; }

  // Ordinal, case-sensitive, by UTF-16 code unit; null compares as empty.
  int Compare(const wchar_t* text) const;
  int CompareNoCase(const wchar_t* text) const;

  void MakeUpper();
  void MakeLower();

  CDuiString Left(int length) const;
  CDuiString Mid(int pos, int length = -1) const;
  CDuiString Right(int length) const;

  int Find(wchar_t ch, int pos = 0) const;
  int Find(const wchar_t* text, int pos = 0) const;
  int ReverseFind(wchar_t ch) const;
  // Replaces every occurrence left to right without searching replaced text
  // again; `from` must not be empty. Returns the number of replacements.
  int Replace(const wchar_t* from, const wchar_t* to);

  // printf-style formatting; the whole result is kept, however long. Returns
  // the formatted length, or -1 (and an empty string) for a bad pattern.
  int Format(const wchar_t* format, ...);
  int Format(const wchar_t* format, va_list args);
  // The same, cut to at most 255 characters.
  int SmallFormat(const wchar_t* format, ...);

 private:
  bool IsInline() const { return m_pstr == m_szBuffer; }
  void FreeHeap();

  wchar_t* m_pstr;
  wchar_t m_szBuffer[MAX_LOCAL_STRING_LEN + 1];
};

}  // namespace DuiLib
