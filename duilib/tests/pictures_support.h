// Pictures of windows for people: toolkit renderings copied onto a canvas
// and saved as PNG into duilib_pictures/ beside the tests. One source file
// of the program defines STB_IMAGE_WRITE_IMPLEMENTATION before including it.
#pragma once

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cstdint>
#include <string>
#include <vector>

#include "shown_window_support.h"

namespace DuiLib::pictures {

class Canvas {
 public:
  Canvas(int width, int height) : width_(width), height_(height), pixels_(size_t(width) * height, 0xFFFFFF) {}
  // Copies a `width` x `height` picture with its top left at (x, y).
  void Put(const shown::Picture& picture, int width, int height, int x, int y) {
    for (int row = 0; row < height; ++row) {
      for (int column = 0; column < width; ++column) {
        const int tx = x + column;
        const int ty = y + row;
        if (tx < 0 || ty < 0 || tx >= width_ || ty >= height_) continue;
        pixels_[size_t(ty) * width_ + tx] = picture.At(column, row);
      }
    }
  }
  // Renders `root` of `manager` (its client pixels `width` x `height`) with
  // its top left at (x, y).
  void Render(CPaintManagerUI* manager, CControlUI* root, int width, int height, int x, int y) {
    HBITMAP bitmap = CRenderEngine::GenerateBitmap(manager, root, RECT{0, 0, width, height});
    DIBSECTION section = {};
    ::GetObjectW(bitmap, sizeof(section), &section);
    ::GdiFlush();
    const auto* bits = static_cast<const uint32_t*>(section.dsBm.bmBits);
    for (int row = 0; row < height && bits != nullptr; ++row) {
      for (int column = 0; column < width; ++column) {
        const int tx = x + column;
        const int ty = y + row;
        if (tx < 0 || ty < 0 || tx >= width_ || ty >= height_) continue;
        pixels_[size_t(ty) * width_ + tx] = bits[(height - 1 - row) * width + column] & 0xFFFFFF;
      }
    }
    ::DeleteObject(bitmap);
  }
  void Save(const std::string& name) const {
    std::vector<unsigned char> rgba(pixels_.size() * 4);
    for (size_t i = 0; i < pixels_.size(); ++i) {
      rgba[i * 4] = static_cast<unsigned char>(pixels_[i] >> 16);
      rgba[i * 4 + 1] = static_cast<unsigned char>(pixels_[i] >> 8);
      rgba[i * 4 + 2] = static_cast<unsigned char>(pixels_[i]);
      rgba[i * 4 + 3] = 255;
    }
    ::CreateDirectoryW(L"duilib_pictures", nullptr);
    EXPECT_NE(
        stbi_write_png(("duilib_pictures/" + name).c_str(), width_, height_, 4, rgba.data(), width_ * 4), 0);
  }

 private:
  int width_;
  int height_;
  std::vector<uint32_t> pixels_;
};

inline void SavePng(const shown::Picture& picture, int width, int height, const std::string& name) {
  Canvas canvas(width, height);
  canvas.Put(picture, width, height, 0, 0);
  canvas.Save(name);
}

}  // namespace DuiLib::pictures
