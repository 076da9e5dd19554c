// Finding the invitation in a plain-text body without any marker: the
// segment identifier carries the invitation's text as it was written, and
// the body is searched for it. Portable: no Windows calls.
//
// The search never guesses. A segment is found only when exactly one span
// of the body can be it, or when the copy at the position where it was
// written can; anything else (the text twice elsewhere, a first or last line
// that also stands elsewhere, an end before the start) is "not found", so
// that the caller keeps the user's body as it is rather than replace or
// delete text that may be the user's.
#pragma once

#include <cstddef>
#include <string>

namespace plain_segment {

// Every CR LF and every lone CR becomes LF, then every LF becomes CR LF.
std::wstring NormalizeLineBreaks(const std::wstring& text);

// The form in which an invitation is searched and written back in place:
// line breaks normalized, then CR and LF trimmed from both ends.
std::wstring SearchForm(const std::wstring& text);

struct Span {
  size_t start = 0;
  size_t end = 0;  // exclusive
};

enum class Search {
  kFound,
  kAbsent,     // nothing in the body can be the invitation
  kAmbiguous,  // more than one span could be it, and nothing tells which
};

// No position of the invitation is known.
constexpr size_t kUnknownPosition = static_cast<size_t>(-1);

// Finds the invitation `segmentText` in `body`:
// 1. Its search form standing exactly once in the body is the segment. When
//    it stands more often, the copy that begins at `writtenAt` (where the
//    invitation was written) is; without one there, the search is
//    ambiguous.
// 2. Otherwise, when the user edited inside it: from the start of its first
//    line to the end of its last line (the last line taken with the line
//    break before it), provided the end follows the start (else absent) and,
//    within the span's reach, neither line stands in the body more often
//    than in the invitation itself (the first line up to the end, the last
//    line from the start on; else ambiguous). A one-line invitation has no
//    such pair.
Search LocateSegment(const std::wstring& body, const std::wstring& segmentText, size_t writtenAt, Span* span);

// LocateSegment without a known position; true when found.
bool FindSegment(const std::wstring& body, const std::wstring& segmentText, Span* span);

// `span` widened over `before` where the body has exactly that text just
// before it, and over `after` where it has that just after it.
Span WidenOver(const std::wstring& body, Span span, const std::wstring& before, const std::wstring& after);

// `span` widened over the line breaks that the invitation as written had
// before and after its search form, where the body still holds exactly
// those: removing the widened span takes away what adding the invitation
// put there, and nothing of the text around it.
Span WidenOverOwnLineBreaks(const std::wstring& body, const std::wstring& segmentText, Span span);

// `body` with `span` replaced by `with`, built in one allocation of the
// final size.
std::wstring ReplaceSpan(const std::wstring& body, Span span, const std::wstring& with);

// Whether two invitation texts are the same once blanks (U+0020), CR, LF and
// TAB are left out; the rest is compared unit by unit, with regard to case.
bool IsSameText(const std::wstring& a, const std::wstring& b);

}  // namespace plain_segment
