#include "mailaddin/plain_segment_search.h"

#include <algorithm>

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

bool FindSegment(const std::wstring& body, const std::wstring& segmentText, Span* span) {
  const std::wstring text = SearchForm(segmentText);
  if (text.empty() || span == nullptr) return false;

  const size_t whole = body.find(text);
  if (whole != std::wstring::npos) {
    if (body.find(text, whole + 1) != std::wstring::npos) return false;  // the invitation twice
    *span = {whole, whole + text.size()};
    return true;
  }

  const size_t firstBreak = text.find_first_of(L"\r\n");
  if (firstBreak == std::wstring::npos) return false;  // one line, and not in the body as it was
  const size_t lastBreak = text.find_last_of(L"\r\n");
  const std::wstring firstLine = text.substr(0, firstBreak);
  const std::wstring lastLine = text.substr(lastBreak);  // with the line break before it

  const size_t start = body.find(firstLine);
  const size_t lastAt = body.rfind(lastLine);
  if (start == std::wstring::npos || lastAt == std::wstring::npos) return false;
  if (lastAt < start + firstLine.size()) return false;  // the end must follow the start
  const size_t end = lastAt + lastLine.size();

  // Within the span's reach each line may stand only as often as in the
  // invitation itself: another copy of the first line before the end, or of
  // the last line after the start, could be the user's, and then no span is
  // certain.
  const size_t firstOwn = CountOccurrences(text, firstLine, 0, text.size(), text.size());
  const size_t lastOwn = CountOccurrences(text, lastLine, 0, text.size(), text.size());
  if (CountOccurrences(body, firstLine, 0, end, firstOwn + 1) > firstOwn) return false;
  if (CountOccurrences(body, lastLine, start, body.size(), lastOwn + 1) > lastOwn) return false;
  *span = {start, end};
  return true;
}

Span WidenOverOwnLineBreaks(const std::wstring& body, const std::wstring& segmentText, Span span) {
  const std::wstring written = NormalizeLineBreaks(segmentText);
  size_t leading = 0, trailing = 0;
  while (leading < written.size() && IsLineBreak(written[leading])) ++leading;
  while (trailing < written.size() - leading && IsLineBreak(written[written.size() - 1 - trailing]))
    ++trailing;
  if (leading > 0 && span.start >= leading &&
      body.compare(span.start - leading, leading, written, 0, leading) == 0) {
    span.start -= leading;
  }
  if (trailing > 0 && span.end + trailing <= body.size() &&
      body.compare(span.end, trailing, written, written.size() - trailing, trailing) == 0) {
    span.end += trailing;
  }
  return span;
}

bool IsSameText(const std::wstring& a, const std::wstring& b) {
  return WithoutBlanks(a) == WithoutBlanks(b);
}

}  // namespace plain_segment
