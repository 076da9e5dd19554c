// Editing the text of an inspector's document (the item's body, in UTF-16
// positions as Word counts them) while keeping its bookmarks in place: a
// bookmark behind the edit moves with its text; one that spans the edit
// grows or shrinks with it, so text inserted at a bookmark's start or end
// joins it (a collapsed bookmark stays where it is); an edge inside replaced
// text moves to the replacement's start (a start) or end (an end). Positions
// are clamped to the text. Nothing here needs windows.h.
#pragma once

#include <string>
#include <vector>

#include "host_state.h"

// Replaces [start, end) of `text` with `with`; returns the new end of the
// inserted text. `start` and `end` are clamped to the text and ordered.
long ReplaceDocumentText(std::wstring* text, std::vector<BookmarkState>* bookmarks, long start, long end,
                         const std::wstring& with);
// The same for spans held elsewhere (bookmarks and live ranges).
long ReplaceDocumentText(std::wstring* text, const std::vector<BookmarkState*>& spans, long start, long end,
                         const std::wstring& with);

// `position` clamped to [0, length].
long ClampPosition(long position, long length);
