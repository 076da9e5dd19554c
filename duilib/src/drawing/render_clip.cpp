#include "duilib/drawing/render_clip.h"

#include "platform/unique_handle.h"

namespace DuiLib {

CRenderClip::~CRenderClip() {
  if (hDC != nullptr && hOldRgn != nullptr) ::SelectClipRgn(hDC, hOldRgn);
  if (hOldRgn != nullptr) ::DeleteObject(hOldRgn);
  if (hRgn != nullptr) ::DeleteObject(hRgn);
}

void CRenderClip::GenerateClip(HDC hdc, RECT rect, CRenderClip& clip) {
  if (clip.hRgn != nullptr || clip.hOldRgn != nullptr) return;
  RECT box = {};
  ::GetClipBox(hdc, &box);
  clip.hOldRgn = ::CreateRectRgnIndirect(&box);
  clip.hRgn = ::CreateRectRgnIndirect(&rect);
  ::ExtSelectClipRgn(hdc, clip.hRgn, RGN_AND);
  clip.hDC = hdc;
  clip.rcItem = rect;
}

void CRenderClip::GenerateRoundClip(HDC hdc, RECT rect, RECT item, int width, int height, CRenderClip& clip) {
  if (clip.hRgn != nullptr || clip.hOldRgn != nullptr) return;
  RECT box = {};
  ::GetClipBox(hdc, &box);
  clip.hOldRgn = ::CreateRectRgnIndirect(&box);
  clip.hRgn = ::CreateRectRgnIndirect(&rect);
  // RoundRect regions leave out their right and bottom edge.
  const platform::UniqueRegion round(
      ::CreateRoundRectRgn(item.left, item.top, item.right + 1, item.bottom + 1, width, height));
  ::CombineRgn(clip.hRgn, clip.hRgn, round.get(), RGN_AND);
  ::ExtSelectClipRgn(hdc, clip.hRgn, RGN_AND);
  clip.hDC = hdc;
  clip.rcItem = rect;
}

void CRenderClip::UseOldClipBegin(HDC hdc, CRenderClip& clip) {
  ::SelectClipRgn(hdc, clip.hOldRgn);
}

void CRenderClip::UseOldClipEnd(HDC hdc, CRenderClip& clip) {
  ::SelectClipRgn(hdc, clip.hRgn);
}

}  // namespace DuiLib
