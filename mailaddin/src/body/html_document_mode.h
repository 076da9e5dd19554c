// The document's mode, as HTML's tree builder sets it from the DOCTYPE
// that starts the text: a browser reads an invitation without one, or
// with an old one, in quirks mode. Portable: no Windows calls.
#pragma once

#include <cstddef>
#include <string>

namespace invitation_html {

// A browser reads a text in quirks mode when no DOCTYPE comes before its
// first text or tag (white space and comments may come first), or when
// the DOCTYPE names another language, an old public identifier, or is cut
// short. Limited-quirks mode reads as no-quirks mode for the tree builder.
// Whether the DOCTYPE at `at` of `html` ("<!doctype" in any case) makes
// quirks mode.
bool DoctypeMakesQuirksMode(const std::wstring& html, size_t at);

}  // namespace invitation_html
