// The characters that make a text from outside read otherwise than it is:
// the C0 and C1 controls and DEL, the line and paragraph separators, and the
// invisible direction marks, embeddings, overrides and isolates (a
// right-to-left override shows "moc.live//:sptth" as a familiar link). One
// rule for every text of the meeting client that the add-in writes into an
// appointment. Portable: no Windows calls.
#pragma once

#include <string>

namespace mailaddin {

// Whether `c` is one of them; CR, LF and TAB are.
bool IsControlCharacter(wchar_t c);

// `text` without them: for one-line texts (the subject, the location, the
// values kept on the item).
std::wstring WithoutControlCharacters(const std::wstring& text);

// `text` without them but with its line breaks (CR, LF) and tabs: for the
// invitation, a text of several lines.
std::wstring WithoutControlCharactersButLineBreaks(const std::wstring& text);

// The same for an invitation's HTML, read as before: one right after "<",
// "</" or "<!" made that text or a comment, which its going would turn into
// a tag, so a zero-width space (U+200B) stands for it there.
std::wstring WithoutControlCharactersInHtml(const std::wstring& html);

}  // namespace mailaddin
