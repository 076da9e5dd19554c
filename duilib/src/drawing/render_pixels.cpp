// 32-bit DIBs and the conversions between decoded pixels (R, G, B, A) and
// premultiplied DIB pixels (B, G, R, A).
#include "duilib/drawing/render_engine.h"

#include <algorithm>

#include "platform/unique_handle.h"

namespace DuiLib {
namespace {

// The rectangle cut to the buffer's columns and to non-negative rows.
bool ClampRows(int width, const RECT& rc, RECT& out) {
  if (width <= 0) return false;
  out.left = (std::max)(0L, rc.left);
  out.right = (std::min)(static_cast<LONG>(width), rc.right);
  out.top = (std::max)(0L, rc.top);
  // The height of the buffer is not known here, so the caller must keep the bottom within its
  // rows.
  out.bottom = rc.bottom;
  return out.left < out.right && out.top < out.bottom;
}

}  // namespace

// Counterpart of RestoreAlphaColor: clearing an area before GDI draws on it lets the later pass
// tell drawn pixels from untouched ones.
void CRenderEngine::ClearAlphaPixel(LPBYTE bits, int width, const RECT& rc) {
  RECT area;
  if (bits == nullptr || !ClampRows(width, rc, area)) return;
  for (LONG y = area.top; y < area.bottom; ++y) {
    // Rows of 32-bit pixels need no padding, so the stride is exactly the width. The product is
    // formed in size_t to keep large offsets from overflowing an int.
    DWORD* row = reinterpret_cast<DWORD*>(bits) + static_cast<size_t>(y) * width;
    for (LONG x = area.left; x < area.right; ++x) row[x] = 0;
  }
}

// A drawn 0x00336699 becomes 0xFF336699. Pixels that already have alpha are left alone, and a
// value of 0 stays 0.
void CRenderEngine::RestoreAlphaColor(LPBYTE bits, int width, const RECT& rc) {
  RECT area;
  if (bits == nullptr || !ClampRows(width, rc, area)) return;
  for (LONG y = area.top; y < area.bottom; ++y) {
    DWORD* row = reinterpret_cast<DWORD*>(bits) + static_cast<size_t>(y) * width;
    for (LONG x = area.left; x < area.right; ++x) {
      // GDI leaves alpha 0 where it drew; only untouched pixels stay clear.
      if ((row[x] & 0xFF000000) == 0 && (row[x] & 0x00FFFFFF) != 0) row[x] |= 0xFF000000;
    }
  }
}

bool CRenderEngine::CreateBitmapAndBuffer(int width, int height, HBITMAP& bitmap, LPBYTE& bits) {
  // Both outputs must arrive as null, so an existing bitmap cannot be overwritten and lost. They
  // stay null on failure.
  if (width < 1 || height < 1 || bitmap != nullptr || bits != nullptr) return false;
  if (width > kMaxImageSide || height > kMaxImageSide) return false;
  // Widened before multiplying, so the product cannot wrap and slip under the limit.
  if (static_cast<long long>(width) * height > kMaxImagePixels) return false;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  info.bmiHeader.biSizeImage = static_cast<DWORD>(width) * static_cast<DWORD>(height) * 4;
  void* memory = nullptr;
  platform::UniqueBitmap made(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &memory, nullptr, 0));
  if (!made || memory == nullptr) return false;
  // The caller now owns the bitmap. The bits belong to it and are valid just as long as it exists.
  bitmap = made.release();
  bits = static_cast<LPBYTE>(memory);
  return true;
}

// Converts in place. The alpha flag is set but never cleared, so the caller has to start it at
// false.
void CRenderEngine::PixelBitsToDIBits(LPBYTE pixels, int count, DWORD mask, bool& alpha) {
  if (pixels == nullptr) return;
  for (int i = 0; i < count; ++i, pixels += 4) {
    const DWORD value = static_cast<DWORD>(pixels[0]) | (static_cast<DWORD>(pixels[1]) << 8) |
                        (static_cast<DWORD>(pixels[2]) << 16) | (static_cast<DWORD>(pixels[3]) << 24);
    // The mask is compared in decoded order with red in the lowest byte: R 0x11, G 0x22, B 0x33, A
    // 0xFF matches 0xFF332211. This must come before the colours are multiplied.
    if (value == mask) {
      pixels[0] = pixels[1] = pixels[2] = pixels[3] = 0;
      alpha = true;
      continue;
    }
    const BYTE a = pixels[3];
    const BYTE red = pixels[0];
    // Red was saved first because its byte is overwritten here. R 200, G 100, B 50 with alpha 128
    // is stored as 25, 50, 100, 128.
    pixels[0] = static_cast<BYTE>(pixels[2] * a / 255);
    pixels[1] = static_cast<BYTE>(pixels[1] * a / 255);
    pixels[2] = static_cast<BYTE>(red * a / 255);
    if (a != 255) alpha = true;
  }
}

void CRenderEngine::PixelBitsFromDIBits(LPBYTE pixels, int count) {
  if (pixels == nullptr) return;
  for (int i = 0; i < count; ++i, pixels += 4) {
    const BYTE a = pixels[3];
    BYTE blue = pixels[0], green = pixels[1], red = pixels[2];
    // Alpha 0 would divide by zero, so such pixels just swap channels. Rounding is not undone: 100
    // at alpha 128 comes back as 199, not 200. The cap handles a colour larger than its alpha.
    if (a != 0) {
      blue = static_cast<BYTE>((std::min)(255, blue * 255 / a));
      green = static_cast<BYTE>((std::min)(255, green * 255 / a));
      red = static_cast<BYTE>((std::min)(255, red * 255 / a));
    }
    pixels[0] = red;
    pixels[1] = green;
    pixels[2] = blue;
  }
}

// Swaps red and blue without touching alpha or scaling colours, so a second call restores the
// input.
void CRenderEngine::PixelBitsToGpBits(LPBYTE pixels, int count) {
  if (pixels == nullptr) return;
  for (int i = 0; i < count; ++i, pixels += 4) {
    const BYTE first = pixels[0];
    pixels[0] = pixels[2];
    pixels[2] = first;
  }
}

Gdiplus::RectF CRenderEngine::ToGpRectF(const RECT& rc) {
  return Gdiplus::RectF(static_cast<Gdiplus::REAL>(rc.left), static_cast<Gdiplus::REAL>(rc.top),
                        static_cast<Gdiplus::REAL>(rc.right - rc.left),
                        static_cast<Gdiplus::REAL>(rc.bottom - rc.top));
}

Gdiplus::Rect CRenderEngine::ToGpRect(const RECT& rc) {
  return Gdiplus::Rect(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
}

}  // namespace DuiLib
