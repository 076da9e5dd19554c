// The HTML of an invitation, as received from the meeting client, reduced
// to what an invitation needs before it goes into the user's document:
// text, links (http, https, mailto, tel) and basic formatting.
//
// A strict allow-list over a small tokenizer: an element that is not on
// the list loses its tags (script, style, frames, objects, forms' controls,
// heads and similar lose their content too); an attribute that is not on the
// list, or whose value does not pass its check, is dropped; inline styles
// keep only plain formatting properties with values free of functions,
// escapes and references. No image, no external or file reference, no event
// handler and no comment passes. The result is well-formed: every element
// it opens it also closes. Portable: no Windows calls.
#pragma once

#include <string>

namespace invitation_html {

std::wstring Sanitize(const std::wstring& html);

// Whether `url` is a link an invitation may carry: http, https, mailto or
// tel, with no control character or blank anywhere.
bool IsAllowedLink(const std::wstring& url);

// Whether `url` starts with http:// or https://, in any letter case.
bool IsWebScheme(const std::wstring& url);

}  // namespace invitation_html
