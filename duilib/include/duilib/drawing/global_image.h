// CGlobalImage: one bitmap of an image at one scale factor, shared by the
// windows that draw it, with an optional recoloured copy for high contrast.
#pragma once

#include <windows.h>

#include "duilib/core/geometry.h"
#include "duilib/drawing/global_res.h"

namespace DuiLib {

class CGlobalImage : public CGlobalRes {
 public:
  CGlobalImage() = default;
  explicit CGlobalImage(int ref) : CGlobalRes(ref) {}
  // Deletes both bitmaps (their pixel buffers go with them).
  ~CGlobalImage() override;
  // Copies share the handles; only the image cache copies, never both alive.
  CGlobalImage(const CGlobalImage&) = default;
  CGlobalImage& operator=(const CGlobalImage&) = default;

  // Takes ownership of `bitmap`; `bits` is its pixel memory.
  void SetImageData(HBITMAP bitmap, LPBYTE bits, int width, int height);
  HBITMAP GetBitmap() const { return m_hBitmap; }
  HBITMAP GetHcmBitmap() const { return m_hHcmBitmap; }
  LPBYTE GetBits() const { return m_pBits; }
  CDuiSize GetSize() const { return CDuiSize(m_nWidth, m_nHeight); }
  bool IsSizeValid() const { return m_nWidth > 0 && m_nHeight > 0; }
  void SetHcmDpiChanged(bool changed) { m_bHcmRebuild = changed; }

  // Builds the high-contrast copy for `color` (type 1 contrast against it,
  // type 2 shift toward it); unchanged colour and scale do no work again.
  // `alpha` is set when the copy has a pixel that is not opaque.
  void HighContrastRebuildBitmap(DWORD color, bool& alpha, int type);

 private:
  HBITMAP m_hBitmap = nullptr;
  LPBYTE m_pBits = nullptr;
  int m_nWidth = 0;
  int m_nHeight = 0;
  bool m_bHcmRebuild = false;
  DWORD m_dwHcmColor = 0;
  HBITMAP m_hHcmBitmap = nullptr;
  LPBYTE m_pHcmBits = nullptr;
};

}  // namespace DuiLib
