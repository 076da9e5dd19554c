// Image descriptions: "name", or key='value' pairs separated by blanks that
// name the image and say where and how it is drawn.
#include <cwchar>

#include "duilib/core/high_dpi.h"
#include "duilib/core/value_parsers.h"
#include "duilib/drawing/global_image.h"
#include "duilib/drawing/image_info.h"
#include "duilib/drawing/render_engine.h"

namespace DuiLib {
namespace {

// Turns image descriptions into drawing calls. DrawImageString reads the image text and then the
// modifying text into one shared info and state, so later values replace earlier ones. A further
// image name within the same text first draws what has been gathered so far; the last image is
// drawn after the high-contrast and scale-type steps. DrawImageEx asks the host for the image,
// completes the source rectangle and hands over to RenderBMP. It changes the info it is given, and
// the same info serves the next draw.
bool IsDescriptionBlank(wchar_t ch) {
  return ch > 0 && ch <= 32;
}

// Works on its own copy, so the caller's rectangle stays as it was.
RECT OffsetBy(RECT rc, const RECT& origin) {
  ::OffsetRect(&rc, origin.left, origin.top);
  return rc;
}

// Four zeros stand for a rectangle that was not given. This is narrower than the Win32 notion of
// empty: {5,5,5,5} counts as given here.
bool IsEmptyRect(const RECT& rc) {
  return rc.left == 0 && rc.top == 0 && rc.right == 0 && rc.bottom == 0;
}

// The state one description builds up while it is read.
struct DescriptionState {
  CDuiString name;
  CDuiString type;
  CDuiString alignH;
  CDuiString alignV;
  CDuiString scaleType;
};

}  // namespace

bool CRenderEngine::DrawImageEx(HDC hdc, IImageDrawHost* host, const RECT& item, stDrawStringInfo& info,
                                const CDuiString& name, const CDuiString& type, IScalable* scale) {
  if (host == nullptr || name.IsEmpty()) return false;
  TImageInfo* image = host->GetImageEx(name, type.IsEmpty() ? nullptr : type.GetData(), info.dwMask);
  if (image == nullptr) return false;
  const UINT scaleFactor = scale != nullptr ? scale->GetScaleFactor() : 100;
  CGlobalImage* bitmap = image->GetGlobalImage(scaleFactor);
  if (bitmap == nullptr) return false;
  host->AddGlobalImage(bitmap, image->IsSvgImage());

  // The SVG bitmap is fetched for the current scale factor, so a source written in unscaled units
  // must follow it. Raster sources already count bitmap pixels.
  if (image->IsSvgImage()) info.rcSource = CHighDpi::ToPixel(info.rcSource, scale);
  if (!bitmap->IsSizeValid()) return false;
  const CDuiSize size = bitmap->GetSize();
  if (IsEmptyRect(info.rcSource)) info.rcSource = RECT{0, 0, size.cx, size.cy};
  // Just the far sides are limited to the bitmap; left and top pass through unchanged.
  if (info.rcSource.right > size.cx) info.rcSource.right = size.cx;
  if (info.rcSource.bottom > size.cy) info.rcSource.bottom = size.cy;

  RECT common;
  if (!::IntersectRect(&common, &info.rcDest, &item) ||
      !::IntersectRect(&common, &info.rcDest, &info.rcPaint)) {
    // The image exists but nothing of it would show. That is still success, because false tells
    // the caller that the image is missing.
    return true;
  }
  bool drawnAlpha = image->bAlpha;
  info.hBitmap = bitmap->GetBitmap();
  if (info.nHighContrastType == 1 || info.nHighContrastType == 2) {
    bool variantAlpha = false;
    bitmap->HighContrastRebuildBitmap(info.dwHighContrastColor, variantAlpha, info.nHighContrastType);
    // If no variant was produced, the normal bitmap and its own alpha flag stay in use.
    if (bitmap->GetHcmBitmap() != nullptr) {
      info.hBitmap = bitmap->GetHcmBitmap();
      drawnAlpha = variantAlpha;
    }
  }
  // A transparent background forces the blending path in PartPainter even for an opaque image.
  info.bAlpha = host->IsBackgroundTransparent() || drawnAlpha;
  info.bSvg = image->IsSvgImage();
  info.pSvgImage = image->GetSvgImage();
  RenderBMP(hdc, info, scale);
  return true;
}

bool CRenderEngine::DrawImageString(HDC hdc, IImageDrawHost* host, const RECT& item, const RECT& paint,
                                    LPCWSTR image, LPCWSTR modify, IScalable* scale,
                                    stHighContrastDrawInfo* highContrast) {
  if (host == nullptr || hdc == nullptr) return false;
  stDrawStringInfo info;
  info.rcDest = item;
  info.rcPaint = paint;
  DescriptionState state;
  // When the text holds no pairs, the whole of it remains the image name.
  state.name = image;

  for (LPCWSTR description : {image, modify}) {
    if (description == nullptr) continue;
    // Counted per text, so a name in the modifying text replaces the first one and does not
    // trigger a draw of it.
    int named = 0;
    CDuiString key, value;
    LPCWSTR cursor = description;
    while (ToKeyValue(cursor, key, value, L'\'')) {
      if (!value.IsEmpty()) {
        if (key == L"file" || key == L"res" || key == L"restype") {
          // With file='a' file='b', the second key finds a count of 1 and draws a; b is drawn at
          // the end of the function.
          if (named > 0) DrawImageEx(hdc, host, item, info, state.name, state.type, scale);
          if (key == L"restype") {
            state.type = value;
          } else {
            state.name = value;
          }
          // A res key is not counted, so a restype that follows it completes the same image and
          // does not draw it too early.
          if (key != L"res") ++named;
        } else if (key == L"dest") {
          // The rectangle is relative to the item: without scaling, 10,10,50,50 in an item at
          // (100,20) becomes {110,30,150,70}.
          info.rcDest = OffsetBy(CHighDpi::ToPixel(ToRect(value), scale), item);
        } else if (key == L"source") {
          // Left unscaled on purpose, since just an SVG source needs scaling and DrawImageEx does
          // that once the image is known.
          info.rcSource = ToRect(value);
        } else if (key == L"corner") {
          info.rcCorner = ToRect(value);
        } else if (key == L"inset") {
          // DrawMiddle applies the inset to target pixels, so it is scaled here.
          info.rcInset = CHighDpi::ToPixel(ToRect(value), scale);
        } else if (key == L"mask") {
          info.dwMask = ToColor(value);
        } else if (key == L"fade") {
          info.uFade = static_cast<BYTE>(wcstol(value, nullptr, 10));
        } else if (key == L"hole") {
          info.bHole = IsTrueValue(value);
        } else if (key == L"xtiled") {
          info.bTiledX = IsTrueValue(value);
        } else if (key == L"ytiled") {
          info.bTiledY = IsTrueValue(value);
        } else if (key == L"halign") {
          state.alignH = value;
        } else if (key == L"valign") {
          state.alignV = value;
        } else if (key == L"scaletype") {
          state.scaleType = value;
        } else if (key == L"antialiasing") {
          info.bAntialiasing = IsTrueValue(value);
        } else if (highContrast != nullptr && key == L"highcontrast_coloradaptive") {
          if (IsTrueValue(value)) highContrast->nType = 1;
        } else if (highContrast != nullptr && key == L"highcontrast_coloradaptive_type") {
          highContrast->nType = static_cast<int>(wcstol(value, nullptr, 10));
        } else if (highContrast != nullptr && key == L"highcontrast_show") {
          highContrast->bShow = IsTrueValue(value);
        }
      }
      // A further pair needs a blank before it. The terminating zero is not a blank, so the end of
      // the text stops the loop too.
      if (!IsDescriptionBlank(*cursor)) break;
    }
  }

  if (highContrast != nullptr && highContrast->bUse) {
    // A hidden image counts as drawn, so that it is not reported as missing.
    if (!highContrast->bShow) return true;
    if (highContrast->nType != 1 && highContrast->nType != 2) highContrast->nType = 0;
    info.nHighContrastType = highContrast->nType;
    info.dwHighContrastColor = highContrast->dwColor;
  }
  // Done after both texts are read, because the second may replace the words of the first.
  FormatAlign(state.alignH, state.alignV, info.uAlignH, info.uAlignV);

  const bool fitCenter = state.scaleType == L"fitcenter";
  const bool centerCrop = state.scaleType == L"centercrop";
  if (fitCenter || centerCrop) {
    TImageInfo* found =
        host->GetImageEx(state.name, state.type.IsEmpty() ? nullptr : state.type.GetData(), info.dwMask);
    if (found == nullptr) return false;
    int w = 0, h = 0;
    found->GetSize(w, h);
    const int W = item.right - item.left, H = item.bottom - item.top;
    if (fitCenter) {
      // Nothing can be shown, and the divisions below would fail on a zero size.
      if (w == 0 || h == 0) return true;
      RECT dest = {0, 0, W, H};
      // Compares the two aspect ratios without dividing. An image of 200x100 in an item of 100x100
      // gives 10000 against 20000, so the width fills and the height becomes 50, placed from 25 to
      // 75.
      if (h * W > w * H) {
        const int width = w * H / h;
        dest.left = (W - width) / 2;
        dest.right = dest.left + width;
      } else {
        const int height = h * W / w;
        dest.top = (H - height) / 2;
        dest.bottom = dest.top + height;
      }
      info.rcDest = OffsetBy(dest, item);
    } else {
      // A given source is cropped within itself; otherwise the crop works on the whole image.
      const bool given = !IsEmptyRect(info.rcSource);
      if (given) {
        w = info.rcSource.right - info.rcSource.left;
        h = info.rcSource.bottom - info.rcSource.top;
      }
      if (w == 0 || h == 0) return true;
      const RECT base = given ? info.rcSource : RECT{0, 0, w, h};
      // With equal ratios no crop is needed, and DrawImageEx fills in a source that was not given.
      if (h * W != w * H) {
        RECT crop = base;
        if (h * W > w * H) {
          const int visible = (H != 0 && W != 0) ? w * H / W : h;
          crop.top = base.top + (h - visible) / 2;
          crop.bottom = crop.top + visible;
        } else {
          // A 200x100 image in a 100x100 item keeps 100 * 100 / 100 = 100 columns, from 50 to 150.
          const int visible = H != 0 ? h * W / H : w;
          crop.left = base.left + (w - visible) / 2;
          crop.right = crop.left + visible;
        }
        info.rcSource = crop;
      }
    }
  }
  // A missing or broken image is reported, so that its control drops it.
  return DrawImageEx(hdc, host, item, info, state.name, state.type, scale);
}

}  // namespace DuiLib
