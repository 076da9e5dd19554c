// What of an invitation shows as blank: the characters that leave no mark
// where a browser or the word processor shows them. One rule for the
// invitation's plain text and for its HTML once filtered, in either editor,
// so that an invitation is written by both or refused by both as showing no
// text. Portable: no Windows calls.
#pragma once

#include <string>

namespace mailaddin {

// Tab, line feed, vertical tab, form feed, carriage return and space; the
// no-break space and the other spaces of Unicode's space separators but the
// ogham space mark (which shows a stroke); and the characters that show
// nothing on their own: the soft hyphen, the zero-width space, the joiner
// and non-joiner, the word joiner and the zero-width no-break space.
bool IsBlankCharacter(char32_t c);

// Whether `text`, a segment's plain text, shows nothing but blanks. Such an
// invitation is not written: an empty segment would stand for it in the
// body and in the identifier.
bool IsBlankText(const std::wstring& text);

}  // namespace mailaddin
