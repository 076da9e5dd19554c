// TImageInfo: the record of one loaded image, either a raster bitmap (one
// bitmap at scale 100, stretched when drawn) or a parsed SVG image that is
// rasterised per scale factor on demand.
#pragma once

#include <windows.h>

#include <map>

#include "duilib/core/dui_string.h"
#include "duilib/core/geometry.h"
#include "duilib/core/scalable.h"
#include "duilib/drawing/render_engine.h"

namespace DuiLib {

class CGlobalImage;

class TImageInfo {
 public:
  // A raster record that owns `bitmap` (its pixels are `bits`).
  TImageInfo(HBITMAP bitmap, LPBYTE bits, int width, int height, bool alpha);
  // An SVG record that owns `svg`.
  explicit TImageInfo(TSvgImage* svg);
  ~TImageInfo();
  TImageInfo(const TImageInfo&) = delete;
  TImageInfo& operator=(const TImageInfo&) = delete;

  bool IsSvgImage() const { return m_bSvg; }
  bool NeedReload() const { return m_bSvg && m_bReload; }
  int GetImageCount() const { return static_cast<int>(m_images.size()); }
  // Logical size: the SVG size, or the raster bitmap's.
  void GetSize(int& width, int& height) const;
  CDuiSize GetSvgSize() const;
  CDuiSize GetImageSize(UINT scaleFactor) const;
  // Rasterises the SVG image at that scale; false when it cannot or exists.
  bool AddSvgImage(UINT scaleFactor);
  // Raster: the scale-100 bitmap at any scale; SVG: made on first request.
  CGlobalImage* GetGlobalImage(UINT scaleFactor);
  bool IsImageExist(UINT scaleFactor) const;
  CGlobalImage* GetGlobalImageImpl(UINT scaleFactor) const;
  // Deletes every bitmap that no window counts.
  void CheckImageRef();
  bool PrepareDrawInfo(IScalable* scale, int& width, int& height, HBITMAP& bitmap);

  // Recolouring of straight RGBA pixels for high contrast; `dest` may equal
  // `src`. Pixels with alpha 0 are not written.
  static void GenerateImageHighContrast(LPBYTE dest, const BYTE* src, int count, int red, int green,
                                        int blue);
  static void GenerateImageSimilarContrast(LPBYTE dest, const BYTE* src, int count, int red, int green,
                                           int blue);

  bool bAlpha = false;
  CDuiString sResType;
  DWORD dwMask = 0;
  bool m_bReload = false;
  float m_fSvgScale = 1.0f;

  TSvgImage* GetSvgImage() const { return m_pSvg; }

 private:
  std::map<UINT, CGlobalImage*> m_images;  // owned
  bool m_bSvg = false;
  TSvgImage* m_pSvg = nullptr;  // owned
};

}  // namespace DuiLib
