// A 32-bit top-down DIB selected into a memory context, for tests that
// draw into it and look at its pixels.
#pragma once

#include <windows.h>

#include <cstdint>

namespace test_support {

struct Pixel {
  int b, g, r, a;
};

class DibCanvas {
 public:
  // Filled with `fill` (B, G, R, A bytes of a little-endian 0xAARRGGBB).
  DibCanvas(int width, int height, uint32_t fill = 0xFFFFFFFF) : width_(width), height_(height) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height makes the DIB top-down, so row 0 is the top one and At can index y *
    // width_ + x without flipping.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap_ = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bits_ = static_cast<uint32_t*>(bits);
    dc_ = ::CreateCompatibleDC(nullptr);
    // The bitmap that came with the context is kept, because the destructor must select it back
    // before the DIB can be deleted.
    old_ = ::SelectObject(dc_, bitmap_);
    Fill(fill);
  }
  ~DibCanvas() {
    ::SelectObject(dc_, old_);
    ::DeleteDC(dc_);
    ::DeleteObject(bitmap_);
  }
  DibCanvas(const DibCanvas&) = delete;
  DibCanvas& operator=(const DibCanvas&) = delete;

  HDC dc() const { return dc_; }
  int width() const { return width_; }
  int height() const { return height_; }
  uint32_t* bits() const { return bits_; }
  // GDI may batch drawing calls; flushing first keeps earlier ones from landing over the new fill.
  void Fill(uint32_t value) {
    ::GdiFlush();
    for (int i = 0; i < width_ * height_; ++i) bits_[i] = value;
  }
  // Flushes so that batched drawing has reached the memory before it is read; x and y must lie
  // inside the canvas.
  uint32_t At(int x, int y) const {
    ::GdiFlush();
    return bits_[y * width_ + x];
  }
  Pixel PixelAt(int x, int y) const {
    const uint32_t v = At(x, y);
    // For example, 0xFF102030 gives b 48, g 32, r 16, a 255.
    return Pixel{static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF),
                 static_cast<int>((v >> 16) & 0xFF), static_cast<int>(v >> 24)};
  }
  RECT Rect() const { return RECT{0, 0, width_, height_}; }

 private:
  int width_, height_;
  HBITMAP bitmap_ = nullptr;
  // Memory owned by bitmap_, gone once that is deleted.
  uint32_t* bits_ = nullptr;
  HDC dc_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

}  // namespace test_support
