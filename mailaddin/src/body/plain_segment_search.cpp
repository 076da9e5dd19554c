#include "mailaddin/body/plain_segment_search.h"

#include <algorithm>
#include <cwchar>

namespace plain_segment {

namespace {

bool IsLineBreak(wchar_t c) {
  return c == L'\r' || c == L'\n';
}

// Occurrences of `needle` that lie within [from, to) of `text`, overlapping
// ones included, counting stops once `limit` were counted.
size_t CountOccurrences(const std::wstring& text, const std::wstring& needle, size_t from, size_t to,
                        size_t limit) {
  size_t count = 0;
  for (size_t at = text.find(needle, from);
       at != std::wstring::npos && at + needle.size() <= to && count < limit; at = text.find(needle, at + 1))
    ++count;
  return count;
}

// Horspool's search: the invitation as written is long and its characters
// varied, so most of a large body is skipped rather than read. The shift
// table is keyed on each unit's low byte; units that share one get the
// smallest of their shifts, which only shortens a skip.
class CSkippingSearch {
 public:
  explicit CSkippingSearch(const std::wstring& needle) : needle_(needle) {
    std::fill(std::begin(shift_), std::end(shift_), needle.size());
    for (size_t i = 0; i + 1 < needle.size(); ++i) shift_[needle[i] & 0xFF] = needle.size() - 1 - i;
  }

  size_t FindIn(const std::wstring& text, size_t from) const {
    const size_t m = needle_.size(), n = text.size();
    if (m == 0 || n < m) return std::wstring::npos;
    for (size_t at = from; at <= n - m;) {
      const wchar_t last = text[at + m - 1];
      if (last == needle_[m - 1] && std::wmemcmp(text.data() + at, needle_.data(), m - 1) == 0) return at;
      at += shift_[last & 0xFF];
    }
    return std::wstring::npos;
  }

 private:
  const std::wstring& needle_;
  size_t shift_[256];
};

std::wstring WithoutBlanks(const std::wstring& text) {
  std::wstring kept;
  kept.reserve(text.size());
  for (wchar_t c : text) {
    if (c != L' ' && c != L'\r' && c != L'\n' && c != L'\t') kept.push_back(c);
  }
  return kept;
}

}  // namespace

std::wstring NormalizeLineBreaks(const std::wstring& text) {
  std::wstring normalized;
  normalized.reserve(text.size() + text.size() / 16);
  for (size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    if (c == L'\r' || c == L'\n') {
      if (c == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') ++i;
      normalized += L"\r\n";
    } else {
      normalized.push_back(c);
    }
  }
  return normalized;
}

std::wstring SearchForm(const std::wstring& text) {
  const std::wstring normalized = NormalizeLineBreaks(text);
  size_t first = 0, last = normalized.size();
  while (first < last && IsLineBreak(normalized[first])) ++first;
  while (last > first && IsLineBreak(normalized[last - 1])) --last;
  return normalized.substr(first, last - first);
}

Search LocateSegment(const std::wstring& body, const std::wstring& segmentText, size_t writtenAt,
                     Span* span) {
  const std::wstring text = SearchForm(segmentText);
  if (text.empty() || span == nullptr) return Search::kAbsent;

  const CSkippingSearch search(text);
  const size_t whole = search.FindIn(body, 0);
  if (whole != std::wstring::npos) {
    if (search.FindIn(body, whole + 1) != std::wstring::npos) {
      // The invitation twice or more: only the copy where it was written is
      // known to be the add-in's.
      if (writtenAt == kUnknownPosition || writtenAt > body.size() || body.size() - writtenAt < text.size() ||
          body.compare(writtenAt, text.size(), text) != 0)
        return Search::kAmbiguous;
      *span = {writtenAt, writtenAt + text.size()};
      return Search::kFound;
    }
    *span = {whole, whole + text.size()};
    return Search::kFound;
  }

  const size_t firstBreak = text.find_first_of(L"\r\n");
  if (firstBreak == std::wstring::npos) return Search::kAbsent;  // one line, and not in the body as it was
  const size_t lastBreak = text.find_last_of(L"\r\n");
  const std::wstring firstLine = text.substr(0, firstBreak);
  const std::wstring lastLine = text.substr(lastBreak);  // with the line break before it

  const size_t start = body.find(firstLine);
  const size_t lastAt = body.rfind(lastLine);
  if (start == std::wstring::npos || lastAt == std::wstring::npos) return Search::kAbsent;
  if (lastAt < start + firstLine.size()) return Search::kAbsent;  // the end must follow the start
  const size_t end = lastAt + lastLine.size();

  // Within the span's reach each line may stand only as often as in the
  // invitation itself: another copy of the first line before the end, or of
  // the last line after the start, could be the user's, and then no span is
  // certain.
  const size_t firstOwn = CountOccurrences(text, firstLine, 0, text.size(), text.size());
  const size_t lastOwn = CountOccurrences(text, lastLine, 0, text.size(), text.size());
  if (CountOccurrences(body, firstLine, 0, end, firstOwn + 1) > firstOwn) return Search::kAmbiguous;
  if (CountOccurrences(body, lastLine, start, body.size(), lastOwn + 1) > lastOwn) return Search::kAmbiguous;
  *span = {start, end};
  return Search::kFound;
}

bool FindSegment(const std::wstring& body, const std::wstring& segmentText, Span* span) {
  return LocateSegment(body, segmentText, kUnknownPosition, span) == Search::kFound;
}

Span WidenOver(const std::wstring& body, Span span, const std::wstring& before, const std::wstring& after) {
  if (!before.empty() && span.start >= before.size() &&
      body.compare(span.start - before.size(), before.size(), before) == 0) {
    span.start -= before.size();
  }
  if (!after.empty() && span.end + after.size() <= body.size() &&
      body.compare(span.end, after.size(), after) == 0)
    span.end += after.size();
  return span;
}

Span WidenOverOwnLineBreaks(const std::wstring& body, const std::wstring& segmentText, Span span) {
  const std::wstring written = NormalizeLineBreaks(segmentText);
  size_t leading = 0, trailing = 0;
  while (leading < written.size() && IsLineBreak(written[leading])) ++leading;
  while (trailing < written.size() - leading && IsLineBreak(written[written.size() - 1 - trailing]))
    ++trailing;
  return WidenOver(body, span, written.substr(0, leading), written.substr(written.size() - trailing));
}

std::wstring ReplaceSpan(const std::wstring& body, Span span, const std::wstring& with) {
  std::wstring replaced;
  replaced.reserve(body.size() - (span.end - span.start) + with.size());
  replaced.append(body, 0, span.start).append(with).append(body, span.end, std::wstring::npos);
  return replaced;
}

bool IsSameText(const std::wstring& a, const std::wstring& b) {
  return WithoutBlanks(a) == WithoutBlanks(b);
}

}  // namespace plain_segment
