#include "picture_output.h"

#include <cstdint>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace DuiLib::picturetest {

bool SavePng(HBITMAP bitmap, const wchar_t* name) {
  DIBSECTION section = {};
  if (bitmap == nullptr || ::GetObjectW(bitmap, sizeof(section), &section) != sizeof(section) ||
      section.dsBm.bmBits == nullptr || section.dsBm.bmBitsPixel != 32) {
    return false;
  }
  ::GdiFlush();
  const int width = section.dsBm.bmWidth;
  const int height = section.dsBm.bmHeight;
  const bool bottomUp = section.dsBmih.biHeight > 0;
  const auto* bits = static_cast<const uint32_t*>(section.dsBm.bmBits);
  std::vector<unsigned char> rgba(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    const uint32_t* row = bits + static_cast<size_t>(bottomUp ? height - 1 - y : y) * width;
    for (int x = 0; x < width; ++x) {
      unsigned char* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
      p[0] = static_cast<unsigned char>(row[x] >> 16);
      p[1] = static_cast<unsigned char>(row[x] >> 8);
      p[2] = static_cast<unsigned char>(row[x]);
      p[3] = 255;
    }
  }
  ::CreateDirectoryW(L"duilib_pictures", nullptr);
  std::string file = "duilib_pictures/";
  for (const wchar_t* c = name; *c != 0; ++c) file += static_cast<char>(*c);
  file += ".png";
  return stbi_write_png(file.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

}  // namespace DuiLib::picturetest
