// The characters that Unicode marks as white space or as ignorable by
// default (shown as nothing where a font has no glyph for them): a filler,
// a variation selector, a tag character. A link that holds one goes to
// another address than the one its reader sees. Portable: no Windows calls.
#pragma once

namespace invitation_html {

// Whether `c` is White_Space or Default_Ignorable_Code_Point
// (invisible_characters.cpp, made from Unicode's data).
bool IsWhiteSpaceOrIgnorable(char32_t c);

}  // namespace invitation_html
