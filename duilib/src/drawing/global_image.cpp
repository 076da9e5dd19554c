/*
 * Owns a bitmap and, on request, a second one recoloured for high contrast. The recoloured bitmap
 * is built from the pixels given to SetImageData, which stay unchanged, and is kept for later
 * calls with the same colour.
 */
#include "duilib/drawing/global_image.h"

#include <cstring>

#include "duilib/drawing/image_info.h"
#include "duilib/drawing/render_engine.h"

namespace DuiLib {

CGlobalImage::~CGlobalImage() {
  if (m_hBitmap != nullptr) ::DeleteObject(m_hBitmap);
  if (m_hHcmBitmap != nullptr) ::DeleteObject(m_hHcmBitmap);
}

// Takes ownership of the bitmap, which the destructor deletes; the bits are not freed separately.
void CGlobalImage::SetImageData(HBITMAP bitmap, LPBYTE bits, int width, int height) {
  m_hBitmap = bitmap;
  m_pBits = bits;
  m_nWidth = width;
  m_nHeight = height;
}

void CGlobalImage::HighContrastRebuildBitmap(DWORD color, bool& alpha, int type) {
  if ((type != 1 && type != 2) || !IsSizeValid() || m_pBits == nullptr) return;
  if (!m_bHcmRebuild && color == m_dwHcmColor && m_hHcmBitmap != nullptr) return;
  if (m_bHcmRebuild && m_hHcmBitmap != nullptr) {
    ::DeleteObject(m_hHcmBitmap);
    m_hHcmBitmap = nullptr;
    m_pHcmBits = nullptr;
  }
  m_bHcmRebuild = false;
  m_dwHcmColor = color;
  if (m_hHcmBitmap == nullptr &&
      !CRenderEngine::CreateBitmapAndBuffer(m_nWidth, m_nHeight, m_hHcmBitmap, m_pHcmBits)) {
    // With the handle null, the next call tries again although the colour has already been stored.
    m_hHcmBitmap = nullptr;
    m_pHcmBits = nullptr;
    return;
  }
  const int count = m_nWidth * m_nHeight;
  memcpy(m_pHcmBits, m_pBits, static_cast<size_t>(count) * 4);
  // The generators read red, green, blue and alpha in that byte order, so the copy is converted
  // before them and back afterwards.
  CRenderEngine::PixelBitsFromDIBits(m_pHcmBits, count);
  const int red = static_cast<int>((color >> 16) & 0xFF);
  const int green = static_cast<int>((color >> 8) & 0xFF);
  const int blue = static_cast<int>(color & 0xFF);
  if (type == 1) {
    TImageInfo::GenerateImageHighContrast(m_pHcmBits, m_pHcmBits, count, red, green, blue);
  } else {
    TImageInfo::GenerateImageSimilarContrast(m_pHcmBits, m_pHcmBits, count, red, green, blue);
  }
  CRenderEngine::PixelBitsToDIBits(m_pHcmBits, count, 0, alpha);
}

}  // namespace DuiLib
