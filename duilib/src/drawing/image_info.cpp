/*
 * Holds one loaded picture, either a raster bitmap or an SVG, and supplies a bitmap of it for
 * drawing. A raster picture has a single entry, stored under scale 100 and used for every scale;
 * an SVG is rasterised once per scale on demand. CheckImageRef drops bitmaps without references,
 * which an SVG can build again but a raster picture cannot. The two generators recolour pixels in
 * red, green, blue, alpha order and may work in place.
 */
#include "duilib/drawing/image_info.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <nanosvg/nanosvg.h>

#include "duilib/core/high_dpi.h"
#include "duilib/drawing/global_image.h"

namespace DuiLib {
namespace {

// An SVG length rounded to whole pixels; sizes an outside file gives that no
// bitmap could hold (or that are not numbers) count as 0.
int RoundedLength(float value) {
  // Written as a negated comparison so that NaN is rejected too.
  if (!(value > 0.0f) || value > static_cast<float>(CRenderEngine::kMaxImageSide) * 16.0f) return 0;
  return static_cast<int>(value + 0.5f);
}

}  // namespace

TImageInfo::TImageInfo(HBITMAP bitmap, LPBYTE bits, int width, int height, bool alpha) : bAlpha(alpha) {
  auto* image = new CGlobalImage();
  image->SetImageData(bitmap, bits, width, height);
  m_images[100] = image;
}

// Takes ownership of the SVG. No bitmap exists until AddSvgImage makes one.
TImageInfo::TImageInfo(TSvgImage* svg) : m_bSvg(true), m_pSvg(svg) {}

TImageInfo::~TImageInfo() {
  CRenderEngine::SVGFree(m_pSvg);
  for (auto& entry : m_images) delete entry.second;
}

// For an SVG this is the size before the display scale is applied; AddSvgImage scales it up.
void TImageInfo::GetSize(int& width, int& height) const {
  CDuiSize size = m_bSvg ? GetSvgSize() : GetImageSize(100);
  width = size.cx;
  height = size.cy;
}

CDuiSize TImageInfo::GetSvgSize() const {
  if (m_pSvg == nullptr || m_pSvg->image == nullptr) return CDuiSize(0, 0);
  return CDuiSize(RoundedLength(m_pSvg->image->width * m_fSvgScale),
                  RoundedLength(m_pSvg->image->height * m_fSvgScale));
}

CDuiSize TImageInfo::GetImageSize(UINT scaleFactor) const {
  CGlobalImage* image = GetGlobalImageImpl(scaleFactor);
  return image != nullptr ? image->GetSize() : CDuiSize(0, 0);
}

// False also means that the bitmap already exists or that the picture is no SVG, so it does not by
// itself signal a failure.
bool TImageInfo::AddSvgImage(UINT scaleFactor) {
  if (!m_bSvg || m_pSvg == nullptr || IsImageExist(scaleFactor)) return false;
  int width = 0, height = 0;
  GetSize(width, height);
  width = CHighDpi::ToPixel(width, scaleFactor);
  height = CHighDpi::ToPixel(height, scaleFactor);
  HBITMAP bitmap = nullptr;
  LPBYTE bits = nullptr;
  // Combines the picture's own scale with the display scale: 2.0 at scale factor 150 gives 3.0.
  const float factor = m_fSvgScale * static_cast<float>(scaleFactor) / 100.0f;
  if (!CRenderEngine::BitmapFromSVG(m_pSvg, factor, width, height, bitmap, bits, bAlpha)) return false;
  auto* image = new CGlobalImage();
  image->SetImageData(bitmap, bits, width, height);
  image->SetHcmDpiChanged(true);
  m_images[scaleFactor] = image;
  return true;
}

CGlobalImage* TImageInfo::GetGlobalImage(UINT scaleFactor) {
  if (!m_bSvg) return GetGlobalImageImpl(100);
  if (!IsImageExist(scaleFactor)) AddSvgImage(scaleFactor);
  return GetGlobalImageImpl(scaleFactor);
}

bool TImageInfo::IsImageExist(UINT scaleFactor) const {
  return GetGlobalImageImpl(scaleFactor) != nullptr;
}

CGlobalImage* TImageInfo::GetGlobalImageImpl(UINT scaleFactor) const {
  auto found = m_images.find(scaleFactor);
  return found != m_images.end() ? found->second : nullptr;
}

void TImageInfo::CheckImageRef() {
  for (auto it = m_images.begin(); it != m_images.end();) {
    if (it->second == nullptr || it->second->GetRef() == 0) {
      delete it->second;
      it = m_images.erase(it);
    } else {
      ++it;
    }
  }
}

// The outputs are cleared first, so a false result leaves zero sizes and a null bitmap. The bitmap
// stays owned by the image and no reference is added here.
bool TImageInfo::PrepareDrawInfo(IScalable* scale, int& width, int& height, HBITMAP& bitmap) {
  width = height = 0;
  bitmap = nullptr;
  const UINT scaleFactor = scale != nullptr ? scale->GetScaleFactor() : 100;
  AddSvgImage(scaleFactor);
  CGlobalImage* image = GetGlobalImage(scaleFactor);
  if (image == nullptr || !image->IsSizeValid() || image->GetBitmap() == nullptr) return false;
  width = image->GetSize().cx;
  height = image->GetSize().cy;
  bitmap = image->GetBitmap();
  return true;
}

// Pushes each pixel away from the given colour along that colour's own hue, and more strongly the
// closer their brightness is. Fully transparent pixels are skipped.
void TImageInfo::GenerateImageHighContrast(LPBYTE dest, const BYTE* src, int count, int red, int green,
                                           int blue) {
  // Divides the sum by three in integers, as 341/1024 is about a third: 255, 255, 0 gives 170.
  const int mean = ((red + green + blue) * 341 + 512) >> 10;
  int dr = red - mean, dg = green - mean, db = blue - mean;
  const int length = static_cast<int>(std::sqrt(static_cast<double>(dr * dr + dg * dg + db * db)));
  if (length != 0) {
    // Scales the hue direction to a length of about 64. For 255, 255, 0 the differences 85, 85,
    // -170 have length 208 and become 26, 26, -52.
    dr = dr * 64 / length;
    dg = dg * 64 / length;
    db = db * 64 / length;
  } else if (mean < 240) {
    dr = -26, dg = -26, db = 52;
  } else {
    dr = 26, dg = 26, db = -52;
  }
  for (int i = 0; i < count; ++i, src += 4, dest += 4) {
    if (src[3] == 0) continue;
    const int h = ((src[0] + src[1] + src[2]) * 341 + 512) / 1024 - mean;
    // The weight is at its cap of 512 up to a brightness difference of 15, is 482 at 16 and falls
    // to 33 at 255.
    int weight = 8192 / (std::abs(h) + 1) + 1;
    if (weight > 512) weight = 512;
    int r = src[0] - ((dr * weight + 64) >> 7);
    int g = src[1] - ((dg * weight + 64) >> 7);
    int b = src[2] - ((db * weight + 64) >> 7);
    const int lo = (std::min)(r, (std::min)(g, b));
    const int hi = (std::max)(r, (std::max)(g, b));
    // Moving all three channels together keeps their differences, so -10, 20, 50 becomes 0, 30,
    // 60. The clamp below catches what is still out of range: a white pixel against white goes
    // from 151, 151, 463 to -57, -57, 255 and ends as 0, 0, 255.
    if (lo < 0) r -= lo, g -= lo, b -= lo;
    if (hi > 255) r -= hi - 255, g -= hi - 255, b -= hi - 255;
    dest[0] = static_cast<BYTE>((std::min)(255, (std::max)(0, r)));
    dest[1] = static_cast<BYTE>((std::min)(255, (std::max)(0, g)));
    dest[2] = static_cast<BYTE>((std::min)(255, (std::max)(0, b)));
    dest[3] = src[3];
  }
}

// Shifts the picture so that its most frequent value in each channel lands 32 away from the
// target, unless it is already within 32 in all three.
void TImageInfo::GenerateImageSimilarContrast(LPBYTE dest, const BYTE* src, int count, int red, int green,
                                              int blue) {
  int histogram[3][256] = {};
  int dominant[3] = {0, 0, 0};
  int best[3] = {0, 0, 0};
  for (int i = 0; i < count; ++i) {
    const BYTE* pixel = src + static_cast<size_t>(i) * 4;
    // Mostly transparent pixels do not count towards the dominant colour.
    if (pixel[3] <= 128) continue;
    for (int c = 0; c < 3; ++c) {
      const int n = ++histogram[c][pixel[c]];
      if (n > best[c]) best[c] = n, dominant[c] = pixel[c];
    }
  }
  const int target[3] = {red, green, blue};
  bool close = true;
  for (int c = 0; c < 3; ++c) close = close && std::abs(target[c] - dominant[c]) <= 32;
  if (close) {
    if (dest == src) return;
    for (int i = 0; i < count; ++i) {
      if (src[i * 4 + 3] != 0) memcpy(dest + static_cast<size_t>(i) * 4, src + static_cast<size_t>(i) * 4, 4);
    }
    return;
  }
  int shift[3];
  // The offset points towards the middle of the range. With target 200 and dominant 50 the goal is
  // 168 and the shift -118, so 50 becomes 168 and 100 becomes 218.
  for (int c = 0; c < 3; ++c) shift[c] = dominant[c] - (target[c] < 128 ? target[c] + 32 : target[c] - 32);
  for (int i = 0; i < count; ++i, src += 4, dest += 4) {
    if (src[3] == 0) continue;
    for (int c = 0; c < 3; ++c)
      dest[c] = static_cast<BYTE>((std::min)(255, (std::max)(0, src[c] - shift[c])));
    dest[3] = src[3];
  }
}

}  // namespace DuiLib
