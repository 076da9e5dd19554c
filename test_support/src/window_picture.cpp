/*
 * Copies a window's pixels out of its device context and writes pixels as PNG files. Both readers
 * go through ReadPixels and both window savers end in SavePixelsPicture, which also takes pixels
 * from elsewhere. Between them a picture is a packed array of 32-bit values with red in bits 16 to
 * 23, green in 8 to 15 and blue in 0 to 7, top row first.
 */
#include "test_support/window_picture.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// The writer is private to this library: tests save pictures through it.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace test_support {

namespace {

// `width` x `height` pixels of `dc` (a window's or its client area's),
// top row first; the DC is released to `window`.
bool ReadPixels(HWND window, HDC dc, int width, int height, std::vector<std::uint32_t>* pixels) {
  // The callers pass the result of GetWindowDC or GetDC unchecked, so a failure of either ends
  // here.
  if (dc == nullptr) return false;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC memory = ::CreateCompatibleDC(dc);
  HBITMAP bitmap = ::CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  bool copied = false;
  if (memory != nullptr && bitmap != nullptr) {
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    // GDI may batch the copy, so the flush after it has to come before the bits are read directly.
    copied = ::BitBlt(memory, 0, 0, width, height, dc, 0, 0, SRCCOPY) != FALSE;
    ::GdiFlush();
    ::SelectObject(memory, old);
  }
  if (copied) {
    const auto* first = static_cast<const std::uint32_t*>(bits);
    // Rows of 32-bit pixels carry no padding, so the bitmap is one unbroken run. It is copied now
    // because the bits go with the bitmap.
    pixels->assign(first, first + static_cast<std::size_t>(width) * height);
  }
  if (bitmap != nullptr) ::DeleteObject(bitmap);
  if (memory != nullptr) ::DeleteDC(memory);
  ::ReleaseDC(window, dc);
  return copied;
}

}  // namespace

// The box is in screen coordinates, which lets SaveWindowsPicture place several windows relative
// to each other.
bool ReadWindowPixels(HWND window, RECT* box, std::vector<std::uint32_t>* pixels) {
  if (!::GetWindowRect(window, box)) return false;
  const int width = box->right - box->left;
  const int height = box->bottom - box->top;
  if (width <= 0 || height <= 0) return false;
  return ReadPixels(window, ::GetWindowDC(window), width, height, pixels);
}

bool ReadClientPixels(HWND window, SIZE* size, std::vector<std::uint32_t>* pixels) {
  RECT client = {};
  if (!::GetClientRect(window, &client) || client.right <= 0 || client.bottom <= 0) return false;
  if (!ReadPixels(window, ::GetDC(window), client.right, client.bottom, pixels)) return false;
  // GDI gives the top byte no colour meaning; clearing it lets callers compare pixels with plain
  // colour values. ReadWindowPixels leaves that byte as it came.
  for (std::uint32_t& pixel : *pixels) pixel &= 0xFFFFFF;
  *size = SIZE{client.right, client.bottom};
  return true;
}

bool SaveWindowPicture(HWND window, const std::string& folder, const std::string& name) {
  return SaveWindowsPicture({window}, folder, name);
}

bool SaveWindowsPicture(const std::vector<HWND>& windows, const std::string& folder,
                        const std::string& name) {
  std::vector<RECT> boxes(windows.size());
  std::vector<std::vector<std::uint32_t>> pictures(windows.size());
  RECT all = {};
  for (std::size_t i = 0; i < windows.size(); ++i) {
    // One window that cannot be read fails the whole picture.
    if (!ReadWindowPixels(windows[i], &boxes[i], &pictures[i])) return false;
    ::UnionRect(&all, &all, &boxes[i]);  // an empty rectangle adds nothing
  }
  const int width = all.right - all.left;
  const int height = all.bottom - all.top;
  if (windows.empty() || width <= 0 || height <= 0) return false;
  // Each window where the screen shows it, the later ones over the earlier.
  std::vector<std::uint32_t> canvas(static_cast<std::size_t>(width) * height, 0xFFFFFF);
  // The union contains each box, so offsets into the canvas are never negative: with boxes
  // starting at x = 100 and x = 160, the second is drawn from column 60. Parts no window covers
  // stay white.
  for (std::size_t i = 0; i < windows.size(); ++i) {
    const int w = boxes[i].right - boxes[i].left;
    for (int y = 0; y < boxes[i].bottom - boxes[i].top; ++y) {
      const std::uint32_t* row = pictures[i].data() + static_cast<std::size_t>(y) * w;
      std::uint32_t* target = canvas.data() + static_cast<std::size_t>(boxes[i].top - all.top + y) * width +
                              (boxes[i].left - all.left);
      std::copy(row, row + w, target);
    }
  }
  return SavePixelsPicture(canvas.data(), width, height, folder, name);
}

bool SavePixelsPicture(const std::uint32_t* pixels, int width, int height, const std::string& folder,
                       const std::string& name) {
  if (pixels == nullptr || width <= 0 || height <= 0) return false;
  const std::size_t count = static_cast<std::size_t>(width) * height;
  // The writer wants the bytes in the order red, green, blue, alpha: 0x12345678 becomes 34 56 78
  // FF.
  std::vector<unsigned char> rgba(count * 4);
  for (std::size_t i = 0; i < count; ++i) {
    rgba[i * 4 + 0] = static_cast<unsigned char>(pixels[i] >> 16);
    rgba[i * 4 + 1] = static_cast<unsigned char>(pixels[i] >> 8);
    rgba[i * 4 + 2] = static_cast<unsigned char>(pixels[i]);
    rgba[i * 4 + 3] = 255;
  }
  ::CreateDirectoryA(folder.c_str(), nullptr);
  // The folder call's result is ignored, since it also fails when the folder already exists. It
  // makes only the last level, so a missing parent shows up as a failed write.
  const std::string path = folder + "/" + name;
  return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

}  // namespace test_support
