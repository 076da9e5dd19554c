// Pictures of windows for people: toolkit renderings copied onto a canvas
// and saved as PNG into duilib_pictures/ beside the tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "shown_window_support.h"
#include "test_support/window_picture.h"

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
  // The pixel at (x, y) as 0xRRGGBB.
  uint32_t At(int x, int y) const { return pixels_[size_t(y) * width_ + x]; }
  // Whether the rectangle holds a pixel other than `colour`: something is
  // drawn on that ground.
  bool DrawsOn(const RECT& rc, uint32_t colour) const {
    for (int y = std::max(0L, rc.top); y < std::min<LONG>(height_, rc.bottom); ++y) {
      for (int x = std::max(0L, rc.left); x < std::min<LONG>(width_, rc.right); ++x) {
        if (At(x, y) != colour) return true;
      }
    }
    return false;
  }
  void Save(const std::string& name) const {
    EXPECT_TRUE(test_support::SavePixelsPicture(pixels_.data(), width_, height_, "duilib_pictures", name));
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
