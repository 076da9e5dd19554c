// The document's mode, as HTML's tree builder sets it from the DOCTYPE
// that starts the text: a browser reads an invitation without one, or
// with an old one, in quirks mode. Portable: no Windows calls.
#pragma once

#include <string>

namespace invitation_html {

// Whether a browser reads `html` in quirks mode: no DOCTYPE before the
// first text or tag (white space and comments may come first), or one
// that names another language, an old public identifier, or is cut short.
// Limited-quirks mode reads as no-quirks mode for the tree builder.
bool ReadsInQuirksMode(const std::wstring& html);

}  // namespace invitation_html
