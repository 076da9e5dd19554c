// Element names chosen to meet in one place of a table hashed with a fixed,
// unkeyed hash (FNV-1a over the name in lower case, its bits mixed down):
// a hostile invitation's names, as one who knows the hash would choose them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace colliding_names {

inline uint64_t FixedHashOf(const std::wstring& name) {
  uint64_t hash = 14695981039346656037ull;
  for (wchar_t c : name) hash = (hash ^ static_cast<uint64_t>(c)) * 1099511628211ull;
  hash ^= hash >> 29;
  hash *= 0xbf58476d1ce4e5b9ull;
  return hash ^ (hash >> 32);
}

// Start tags of names, each new, whose fixed hashes agree in their low 20
// bits but for the lowest 12, until the text is `size` characters long at
// most: every table of up to a million slots puts them in its first 4,096.
inline std::wstring CollidingTags(size_t size) {
  std::wstring html;
  for (uint64_t i = 0;; ++i) {
    std::wstring name = L"x";
    for (uint64_t rest = i; rest != 0; rest /= 36) name += L"0123456789abcdefghijklmnopqrstuvwxyz"[rest % 36];
    if ((FixedHashOf(name) & 0xFFFFF) >= 4096) continue;
    if (html.size() + name.size() + 2 > size) return html;
    html += L"<" + name + L">";
  }
}

}  // namespace colliding_names
