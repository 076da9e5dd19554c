/*
 * Replaces a stretch of text and moves the spans over it by the change in length. The bookmark
 * overload only gathers pointers and passes them on, so both forms follow the same rules and
 * change the spans in place.
 */
#include "document_text.h"

long ClampPosition(long position, long length) {
  if (position < 0) return 0;
  return position > length ? length : position;
}

long ReplaceDocumentText(std::wstring* text, std::vector<BookmarkState>* bookmarks, long start, long end,
                         const std::wstring& with) {
  std::vector<BookmarkState*> spans;
  for (BookmarkState& bookmark : *bookmarks) spans.push_back(&bookmark);
  return ReplaceDocumentText(text, spans, start, end, with);
}

long ReplaceDocumentText(std::wstring* text, const std::vector<BookmarkState*>& spans, long start, long end,
                         const std::wstring& with) {
  const long length = static_cast<long>(text->size());
  start = ClampPosition(start, length);
  end = ClampPosition(end, length);
  // A reversed range is not swapped: 5 to 2 becomes an insertion at 5.
  if (end < start) end = start;
  text->replace(static_cast<size_t>(start), static_cast<size_t>(end - start), with);
  const long inserted = static_cast<long>(with.size());
  const long delta = inserted - (end - start);

  for (BookmarkState* span : spans) {
    BookmarkState& bookmark = *span;
    const long oldStart = bookmark.start;
    const long oldEnd = bookmark.end;
    // Replacing [2, 5) with one character gives a delta of -2: a start at 4 falls back to 2, one
    // at 8 moves to 6.
    if (oldStart > start) bookmark.start = oldStart < end ? start : oldStart + delta;
    if (oldEnd < start) continue;
    if (oldEnd == start) {
      // Text inserted where a bookmark ends joins it; a collapsed one stays.
      if (end == start && oldStart < oldEnd) bookmark.end = oldEnd + inserted;
    } else {
      // In that same edit an end at 4 becomes 3, and one at 9 becomes 7.
      bookmark.end = oldEnd < end ? start + inserted : oldEnd + delta;
    }
  }
  return start + inserted;
}
