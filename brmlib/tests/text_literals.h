// Test helper: one ASCII literal in both widths, for tests that run the same
// table against CStringT<char> and CStringT<wchar_t>.
#pragma once

#include <string>

struct Lit {
  const char* narrow;
  const wchar_t* wide;

  template <typename T>
  const T* Get() const;
};

template <>
inline const char* Lit::Get<char>() const {
  return narrow;
}
template <>
inline const wchar_t* Lit::Get<wchar_t>() const {
  return wide;
}

inline Lit MakeLit(const char* narrow, const wchar_t* wide) {
  return Lit{narrow, wide};
}

// The literal of width T, as a pointer or as a standard string.
template <typename T>
const T* In(const Lit& text) {
  return text.Get<T>();
}
template <typename T>
std::basic_string<T> StrIn(const Lit& text) {
  return text.Get<T>();
}

#define LIT(text) MakeLit(text, L"" text)
