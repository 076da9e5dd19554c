// The named character references that HTML reads without their closing
// ';': the Latin-1 names and the upper-case forms of a few, a fixed list of
// the HTML standard. Portable: no Windows calls.
#pragma once

#include <cstddef>
#include <string>

namespace invitation_html {

// The longest of these names that `text` holds at `at` (the character after
// '&'), as a browser matches it: its length in `length` and its character
// as the result; 0 when none is there.
unsigned LegacyReferenceAt(const std::wstring& text, size_t at, size_t* length);

}  // namespace invitation_html
