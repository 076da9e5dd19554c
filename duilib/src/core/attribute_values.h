// Readers of markup attribute values shared by the controls' attribute
// tables: decimal lists, exact-"true" booleans and colours.
#pragma once

#include <windows.h>

#include <cwchar>

#include "duilib/core/value_parsers.h"

namespace DuiLib {
namespace attribute_values {

// `count` decimal integers, each read one character after the end of the
// previous one (so a comma and a blank separate alike); missing ones are 0.
inline void ReadIntList(LPCWSTR value, long* out, int count) {
  for (int i = 0; i < count; ++i) out[i] = 0;
  wchar_t* end = nullptr;
  for (int i = 0; i < count; ++i) {
    out[i] = wcstol(i == 0 ? value : end + 1, &end, 10);
    if (*end == L'\0') return;
  }
}

inline RECT ReadRect(LPCWSTR value) {
  long v[4];
  ReadIntList(value, v, 4);
  return RECT{v[0], v[1], v[2], v[3]};
}

inline SIZE ReadSize(LPCWSTR value) {
  long v[2];
  ReadIntList(value, v, 2);
  return SIZE{v[0], v[1]};
}

inline int ReadInt(LPCWSTR value) {
  return static_cast<int>(wcstol(value, nullptr, 10));
}

// Markup booleans are true only for the exact text "true".
inline bool ReadBool(LPCWSTR value) {
  return wcscmp(value, L"true") == 0;
}

// A colour after leading whitespace and an optional '#'.
inline DWORD ReadColor(LPCWSTR value) {
  SkipWhitespace(value);
  return ToColor(value);
}

}  // namespace attribute_values
}  // namespace DuiLib
