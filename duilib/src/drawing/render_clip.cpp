/*
 * Narrows a DC's clip to a rectangle, or to a rectangle met with a rounded one, while a
 * CRenderClip lives. The generating calls store the clip box they found and the region they
 * applied, and the destructor selects the stored box back, so the DC must outlive the object. In
 * between, UseOldClipBegin selects the stored box for a while and UseOldClipEnd the applied region
 * again.
 */
#include "duilib/drawing/render_clip.h"

#include "platform/unique_handle.h"

namespace DuiLib {

CRenderClip::~CRenderClip() {
  if (hDC != nullptr && hOldRgn) ::SelectClipRgn(hDC, hOldRgn.get());
}

void CRenderClip::GenerateClip(HDC hdc, RECT rect, CRenderClip& clip) {
  // One object holds one clip: a further call changes neither it nor the DC.
  if (clip.hRgn || clip.hOldRgn) return;
  RECT box = {};
  ::GetClipBox(hdc, &box);
  clip.hOldRgn.reset(::CreateRectRgnIndirect(&box));
  clip.hRgn.reset(::CreateRectRgnIndirect(&rect));
  ::ExtSelectClipRgn(hdc, clip.hRgn.get(), RGN_AND);
  clip.hDC = hdc;
  clip.rcItem = rect;
}

void CRenderClip::GenerateRoundClip(HDC hdc, RECT rect, RECT item, int width, int height, CRenderClip& clip) {
  if (clip.hRgn || clip.hOldRgn) return;
  RECT box = {};
  ::GetClipBox(hdc, &box);
  clip.hOldRgn.reset(::CreateRectRgnIndirect(&box));
  clip.hRgn.reset(::CreateRectRgnIndirect(&rect));
  // RoundRect regions leave out their right and bottom edge.
  const platform::UniqueRegion round(
      ::CreateRoundRectRgn(item.left, item.top, item.right + 1, item.bottom + 1, width, height));
  ::CombineRgn(clip.hRgn.get(), clip.hRgn.get(), round.get(), RGN_AND);
  ::ExtSelectClipRgn(hdc, clip.hRgn.get(), RGN_AND);
  clip.hDC = hdc;
  clip.rcItem = rect;
}

void CRenderClip::UseOldClipBegin(HDC hdc, CRenderClip& clip) {
  ::SelectClipRgn(hdc, clip.hOldRgn.get());
}

void CRenderClip::UseOldClipEnd(HDC hdc, CRenderClip& clip) {
  ::SelectClipRgn(hdc, clip.hRgn.get());
}

}  // namespace DuiLib
