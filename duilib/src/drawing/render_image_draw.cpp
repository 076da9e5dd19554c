// Drawing a bitmap into a rectangle: nine-slice corners, tiling, alignment,
// holes and constant alpha.
#include <algorithm>

#include "duilib/core/high_dpi.h"
#include "duilib/drawing/render_engine.h"
#include "platform/unique_handle.h"

namespace DuiLib {
namespace {

// Paints one bitmap into a destination rectangle as up to nine parts. DrawImage packs its
// arguments into a stDrawStringInfo, turns the alignment words into codes and calls RenderBMP.
// RenderBMP selects the bitmap into a memory context, works out corner and tile sizes, and draws
// the middle unless a hole is wanted, then the borders. The parts all go through
// PartPainter::Draw, which drops those that are empty or miss the paint rectangle. Corner sizes
// travel as a pair: cp in target pixels, c in source pixels.
bool Meets(const RECT& a, const RECT& b) {
  RECT common;
  return ::IntersectRect(&common, &a, &b) != FALSE;
}

// One blit of the render: the cheapest call that keeps alpha and fade.
class PartPainter {
 public:
  // The handles are borrowed and the info is kept by reference, so all three must outlive the
  // painter; RenderBMP keeps it for a single call.
  PartPainter(HDC target, HDC source, const stDrawStringInfo& info)
      : target_(target), source_(source), info_(info) {}

  void Draw(const RECT& dest, const RECT& src) const {
    const int dw = dest.right - dest.left, dh = dest.bottom - dest.top;
    const int sw = src.right - src.left, sh = src.bottom - src.top;
    // Corners wider than the target give a negative middle: 10 pixels with corners of 6 on both
    // sides leave -2. Without this test StretchBlt would draw such a part mirrored.
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0 || !Meets(dest, info_.rcPaint)) return;
    if (info_.bAlpha || info_.uFade < 255) {
      // The fade scales the whole part, while AC_SRC_ALPHA adds per-pixel alpha and expects
      // colours already multiplied by it. With a format of 0 the fade is the sole source of
      // transparency.
      BLENDFUNCTION blend = {AC_SRC_OVER, 0, info_.uFade, static_cast<BYTE>(info_.bAlpha ? AC_SRC_ALPHA : 0)};
      ::AlphaBlend(target_, dest.left, dest.top, dw, dh, source_, src.left, src.top, sw, sh, blend);
    } else if (dw == sw && dh == sh) {
      ::BitBlt(target_, dest.left, dest.top, dw, dh, source_, src.left, src.top, SRCCOPY);
    } else {
      ::StretchBlt(target_, dest.left, dest.top, dw, dh, source_, src.left, src.top, sw, sh, SRCCOPY);
    }
  }

 private:
  HDC target_;
  HDC source_;
  const stDrawStringInfo& info_;
};

// The second rectangle holds four widths, not a position: {0,0,100,50} by {10,5,10,5} gives
// {10,5,90,45}. Nothing is clamped, so the result can be inverted; PartPainter::Draw rejects that.
RECT Deflate(const RECT& rc, const RECT& by) {
  return RECT{rc.left + by.left, rc.top + by.top, rc.right - by.right, rc.bottom - by.bottom};
}

void DrawMiddle(const PartPainter& painter, const stDrawStringInfo& info, const RECT& cp, const RECT& c,
                int tileWidth, int tileHeight) {
  RECT dest = Deflate(info.rcDest, cp);
  const RECT src = Deflate(info.rcSource, c);
  const int midWidth = dest.right - dest.left, midHeight = dest.bottom - dest.top;
  const int srcWidth = src.right - src.left, srcHeight = src.bottom - src.top;
  if (!info.bTiledX && !info.bTiledY) {
    const bool noCorners = info.rcCorner.left == 0 && info.rcCorner.top == 0 && info.rcCorner.right == 0 &&
                           info.rcCorner.bottom == 0;
    // Alignment applies just to an untiled image without corners. One code is enough to switch
    // both axes to the natural size, and an axis whose code is 0 or 1 stays at the left or top.
    if ((info.uAlignH != 0 || info.uAlignV != 0) && noCorners) {
      dest = Deflate(dest, info.rcInset);
      const int width = dest.right - dest.left, height = dest.bottom - dest.top;
      // A tile 40 wide in 100 moves right by 30. A tile of 140 moves by -20 and so overhangs both
      // sides equally.
      if (info.uAlignH == 2) dest.left += (width - tileWidth) / 2;
      if (info.uAlignH == 3) dest.left = dest.right - tileWidth;
      dest.right = dest.left + tileWidth;
      if (info.uAlignV == 2) dest.top += (height - tileHeight) / 2;
      if (info.uAlignV == 3) dest.top = dest.bottom - tileHeight;
      dest.bottom = dest.top + tileHeight;
    }
    painter.Draw(dest, src);
    return;
  }
  // The divisions below need positive tile sizes.
  if (tileWidth <= 0 || tileHeight <= 0 || midWidth <= 0 || midHeight <= 0) return;
  // Rounds up so that a partial tile closes the gap: 100 pixels with tiles of 30 give (100 + 29) /
  // 30 = 4 columns, the last one 10 wide.
  const int columns = info.bTiledX ? (midWidth + tileWidth - 1) / tileWidth : 1;
  const int rows = info.bTiledY ? (midHeight + tileHeight - 1) / tileHeight : 1;
  for (int j = 0; j < rows; ++j) {
    // Each row starts from fresh copies; the column loop changes just left and right, so the row's
    // top and bottom hold for all its tiles. An axis that is not tiled keeps its full span.
    RECT d = dest, s = src;
    if (info.bTiledY) {
      d.top = dest.top + j * tileHeight;
      d.bottom = (std::min)(d.top + tileHeight, dest.bottom);
      // A cut last tile takes a matching share of the source, so the pattern is cut and not
      // squeezed: 15 of 30 target rows with 20 source rows use 10.
      s.bottom =
          src.top +
          (d.bottom - d.top == tileHeight ? srcHeight : ::MulDiv(d.bottom - d.top, srcHeight, tileHeight));
    }
    for (int i = 0; i < columns; ++i) {
      if (info.bTiledX) {
        d.left = dest.left + i * tileWidth;
        d.right = (std::min)(d.left + tileWidth, dest.right);
        // MulDiv rounds to the nearest pixel, so a very thin last column can end up with a source
        // width of 0, which PartPainter::Draw skips.
        s.right =
            src.left +
            (d.right - d.left == tileWidth ? srcWidth : ::MulDiv(d.right - d.left, srcWidth, tileWidth));
      }
      painter.Draw(d, s);
    }
  }
}

// Corners map corner to corner, while edges stretch along their free direction. The parts meet
// without overlapping, which matters when blending, since a shared pixel would be blended twice.
void DrawBorders(const PartPainter& painter, const stDrawStringInfo& info, const RECT& cp, const RECT& c) {
  const RECT& d = info.rcDest;
  const RECT& s = info.rcSource;
  const RECT& k = info.rcCorner;
  if (k.left > 0 && k.top > 0) {
    painter.Draw({d.left, d.top, d.left + cp.left, d.top + cp.top},
                 {s.left, s.top, s.left + c.left, s.top + c.top});
  }
  // An edge depends on its own thickness alone. Without side corners, cp.left and cp.right are 0
  // and the top edge spans the full width.
  if (k.top > 0) {
    painter.Draw({d.left + cp.left, d.top, d.right - cp.right, d.top + cp.top},
                 {s.left + c.left, s.top, s.right - c.right, s.top + c.top});
  }
  if (k.right > 0 && k.top > 0) {
    painter.Draw({d.right - cp.right, d.top, d.right, d.top + cp.top},
                 {s.right - c.right, s.top, s.right, s.top + c.top});
  }
  if (k.left > 0) {
    painter.Draw({d.left, d.top + cp.top, d.left + cp.left, d.bottom - cp.bottom},
                 {s.left, s.top + c.top, s.left + c.left, s.bottom - c.bottom});
  }
  if (k.right > 0) {
    painter.Draw({d.right - cp.right, d.top + cp.top, d.right, d.bottom - cp.bottom},
                 {s.right - c.right, s.top + c.top, s.right, s.bottom - c.bottom});
  }
  if (k.left > 0 && k.bottom > 0) {
    painter.Draw({d.left, d.bottom - cp.bottom, d.left + cp.left, d.bottom},
                 {s.left, s.bottom - c.bottom, s.left + c.left, s.bottom});
  }
  if (k.bottom > 0) {
    painter.Draw({d.left + cp.left, d.bottom - cp.bottom, d.right - cp.right, d.bottom},
                 {s.left + c.left, s.bottom - c.bottom, s.right - c.right, s.bottom});
  }
  if (k.right > 0 && k.bottom > 0) {
    painter.Draw({d.right - cp.right, d.bottom - cp.bottom, d.right, d.bottom},
                 {s.right - c.right, s.bottom - c.bottom, s.right, s.bottom});
  }
}

}  // namespace

// The comparison is exact and case-sensitive. Null and unknown words give 0, which DrawMiddle
// reads as no alignment on that axis.
void CRenderEngine::FormatAlign(LPCWSTR alignH, LPCWSTR alignV, BYTE& codeH, BYTE& codeV) {
  auto code = [](LPCWSTR text, LPCWSTR first, LPCWSTR last) -> BYTE {
    if (text == nullptr) return 0;
    if (wcscmp(text, first) == 0) return 1;
    if (wcscmp(text, L"center") == 0) return 2;
    if (wcscmp(text, last) == 0) return 3;
    return 0;
  };
  codeH = code(alignH, L"left", L"right");
  codeV = code(alignV, L"top", L"bottom");
}

void CRenderEngine::RenderBMP(HDC hdc, const stDrawStringInfo& info, IScalable* scale) {
  if (hdc == nullptr || info.hBitmap == nullptr) return;
  const platform::UniqueDC memory(::CreateCompatibleDC(hdc));
  if (!memory) return;
  // The previous object is kept because the bitmap must be deselected before the memory context
  // goes away.
  HGDIOBJ old = ::SelectObject(memory.get(), info.hBitmap);
  ::SetStretchBltMode(hdc, HALFTONE);

  const RECT cp = CHighDpi::ToPixel(info.rcCorner, scale);
  // An SVG bitmap is already rendered at the target scale, so its corners are scaled on both
  // sides. A raster corner of 4 that scales to 6 still covers 4 pixels of the source.
  const RECT c = info.bSvg ? cp : info.rcCorner;
  int tileWidth = info.rcSource.right - info.rcSource.left;
  int tileHeight = info.rcSource.bottom - info.rcSource.top;
  // For an SVG the source rectangle arrives in scaled pixels, and scaling it here would enlarge
  // the tile twice.
  if (!info.bSvg) {
    tileWidth = CHighDpi::ToPixel(tileWidth, scale);
    tileHeight = CHighDpi::ToPixel(tileHeight, scale);
  }
  const PartPainter painter(hdc, memory.get(), info);
  if (!info.bHole) DrawMiddle(painter, info, cp, c, tileWidth, tileHeight);
  DrawBorders(painter, info, cp, c);

  ::SelectObject(memory.get(), old);
}

void CRenderEngine::DrawImage(HDC hdc, HBITMAP bitmap, const RECT& dest, const RECT& paint,
                              const RECT& source, const RECT& corners, const RECT& inset, bool alpha,
                              BYTE fade, bool hole, bool tiledX, bool tiledY, LPCWSTR alignH, LPCWSTR alignV,
                              bool antialiasing, bool svg, IScalable* scale) {
  stDrawStringInfo info;
  info.hBitmap = bitmap;
  info.rcDest = dest;
  info.rcPaint = paint;
  info.rcSource = source;
  info.rcCorner = corners;
  info.rcInset = inset;
  info.bAlpha = alpha;
  info.uFade = fade;
  info.bHole = hole;
  info.bTiledX = tiledX;
  info.bTiledY = tiledY;
  info.bAntialiasing = antialiasing;
  info.bSvg = svg;
  // The codes are written straight into the info and must be there before RenderBMP reads them.
  FormatAlign(alignH, alignV, info.uAlignH, info.uAlignV);
  RenderBMP(hdc, info, scale);
}

}  // namespace DuiLib
