// The HTML of an invitation, as received from the meeting client, reduced
// to what an invitation needs before it goes into the user's document:
// text, links (http, https, mailto, tel) and basic formatting.
//
// A strict allow-list over a small tokenizer that cuts the text where
// HTML's tokenizer does, and HTML's tree builder, which follows every open
// element to know where a browser ends each: an element that is not on the
// list loses its tags (script, style, frames, drawings, forms' lists and
// controls, templates and similar lose their content too; media show none
// of theirs but a block that a browser moves out of one), but a block
// that a browser shows on lines of its own is written as the block of the
// list that shows it so (a division, a list, preformatted text), and the
// text of an example or of plain text is written as preformatted text; an
// attribute that is not on the list, or whose value does not pass its
// check, is dropped; inline styles keep only plain formatting properties
// with values free of functions, escapes and references. Character
// references are written out as the characters a browser shows for them.
// No image, no external or file reference, no event handler and no comment
// passes. The result is well-formed: every element it opens it also
// closes. Portable: no Windows calls.
#pragma once

#include <cstddef>
#include <string>

namespace invitation_html {

std::wstring Sanitize(const std::wstring& html);

// Whether `filtered`, a text that Sanitize gave, shows any text: outside
// its tags a character, or a reference to one, that is not blank
// (blank_text.h). An invitation that shows none is not written (it would be
// an empty segment).
bool ShowsText(const std::wstring& filtered);

// Whether `url` is a link an invitation may carry: http, https, mailto or
// tel, at most kLongestLink characters, with no control character
// (control_characters.h) and no character that Unicode marks as white
// space or as ignorable by default (src/body/invisible_characters.h)
// anywhere, however written.
constexpr size_t kLongestLink = 2048;
bool IsAllowedLink(const std::wstring& url);

// Whether `url` starts with http:// or https://, in any letter case.
bool IsWebScheme(const std::wstring& url);

}  // namespace invitation_html
