// Turning the bytes of a text resource or a text file into UTF-16. The text
// ends at its first NUL or at the end of the bytes; the byte-order mark is
// never part of the result.
#pragma once

#include <cstddef>
#include <string>

namespace winhelpers {

// Resource texts: up to 2 bytes, ANSI; after EF BB BF, UTF-8; after FF FE,
// UTF-16 little-endian; anything else, ANSI (the system code page).
std::wstring DecodeResourceText(const unsigned char* bytes, size_t size);

// Text files: after FF FE, UTF-16 little-endian; anything else UTF-8, with
// a leading EF BB BF dropped.
std::wstring DecodeFileText(const unsigned char* bytes, size_t size);

}  // namespace winhelpers
