// CRenderClip: limits drawing on a device context to one rectangle (or a
// rounded rectangle) while the clip object lives. Its destructor selects the
// previous clip again and deletes both regions.
#pragma once

#include <windows.h>

#include "platform/unique_handle.h"

namespace DuiLib {

class CRenderClip {
 public:
  CRenderClip() = default;
  ~CRenderClip();
  CRenderClip(const CRenderClip&) = delete;
  CRenderClip& operator=(const CRenderClip&) = delete;

  // Intersects the context's clip with `rect`; the clip object must be
  // unused (a second generation on one object is refused).
  static void GenerateClip(HDC hdc, RECT rect, CRenderClip& clip);
  // The same, with `rect` also cut to a rounded rectangle over `item`.
  static void GenerateRoundClip(HDC hdc, RECT rect, RECT item, int width, int height, CRenderClip& clip);
  // Paints with the previous clip for a while, then with this one again.
  static void UseOldClipBegin(HDC hdc, CRenderClip& clip);
  static void UseOldClipEnd(HDC hdc, CRenderClip& clip);

  RECT rcItem = {};
  HDC hDC = nullptr;  // not owned
  platform::UniqueRegion hRgn;
  platform::UniqueRegion hOldRgn;
};

}  // namespace DuiLib
