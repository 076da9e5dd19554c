/*
 * Reads pixels straight from a 32-bit DIB section's memory, to write them all as a PNG or to test
 * them singly. The region test calls the single-pixel reader, which checks the bitmap afresh each
 * time.
 */
#include "picture_output.h"

#include <cstdint>
#include <string>
#include <vector>

#include "test_support/window_picture.h"

namespace DuiLib::picturetest {

bool SavePng(HBITMAP bitmap, const wchar_t* name) {
  DIBSECTION section = {};
  // GetObjectW fills a whole DIBSECTION only for a DIB section; a device-dependent bitmap returns
  // a smaller size and is refused.
  if (bitmap == nullptr || ::GetObjectW(bitmap, sizeof(section), &section) != sizeof(section) ||
      section.dsBm.bmBits == nullptr || section.dsBm.bmBitsPixel != 32) {
    return false;
  }
  ::GdiFlush();
  const int width = section.dsBm.bmWidth;
  const int height = section.dsBm.bmHeight;
  const bool bottomUp = section.dsBmih.biHeight > 0;
  const auto* bits = static_cast<const uint32_t*>(section.dsBm.bmBits);
  std::vector<uint32_t> pixels;
  pixels.reserve(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    // Bottom-up bitmaps store the last row first: with height 10, y 0 reads stored row 9.
    const uint32_t* row = bits + static_cast<size_t>(bottomUp ? height - 1 - y : y) * width;
    pixels.insert(pixels.end(), row, row + width);
  }
  std::string file;
  // Keeps only each character's low byte, so names should be ASCII.
  for (const wchar_t* c = name; *c != 0; ++c) file += static_cast<char>(*c);
  file += ".png";
  return test_support::SavePixelsPicture(pixels.data(), width, height, "duilib_pictures", file);
}

uint32_t PixelAt(HBITMAP bitmap, int x, int y) {
  DIBSECTION section = {};
  if (bitmap == nullptr || ::GetObjectW(bitmap, sizeof(section), &section) != sizeof(section) ||
      section.dsBm.bmBits == nullptr || section.dsBm.bmBitsPixel != 32) {
    return 0xFF000000u;
  }
  ::GdiFlush();
  const int width = section.dsBm.bmWidth;
  const int height = section.dsBm.bmHeight;
  if (x < 0 || y < 0 || x >= width || y >= height) return 0xFF000000u;
  const bool bottomUp = section.dsBmih.biHeight > 0;
  const auto* bits = static_cast<const uint32_t*>(section.dsBm.bmBits);
  // Clearing the top byte keeps a real pixel distinct from the 0xFF000000 failure value.
  return bits[static_cast<size_t>(bottomUp ? height - 1 - y : y) * width + x] & 0xFFFFFFu;
}

bool DrawsOn(HBITMAP bitmap, const RECT& rc, uint32_t colour) {
  for (int y = rc.top; y < rc.bottom; ++y) {
    for (int x = rc.left; x < rc.right; ++x) {
      const uint32_t pixel = PixelAt(bitmap, x, y);
      // Skipping failure values makes an unreadable bitmap or an outside rectangle give false.
      if (pixel != colour && pixel != 0xFF000000u) return true;
    }
  }
  return false;
}

}  // namespace DuiLib::picturetest
