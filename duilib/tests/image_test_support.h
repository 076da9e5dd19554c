// Image records made in memory and a drawing host over the image cache, for
// the image drawing tests.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <set>

#include "duilib/core/scalable.h"
#include "duilib/drawing/global_image.h"
#include "duilib/drawing/image_info.h"
#include "duilib/drawing/image_manager.h"
#include "duilib/drawing/render_engine.h"

namespace DuiLib::drawtest {

// A raster record whose pixels (0xAARRGGBB, premultiplied) come from `color`.
inline TImageInfo* MakeImage(int width, int height, const std::function<uint32_t(int x, int y)>& color) {
  HBITMAP bitmap = nullptr;
  LPBYTE bits = nullptr;
  if (!CRenderEngine::CreateBitmapAndBuffer(width, height, bitmap, bits)) return nullptr;
  bool alpha = false;
  auto* pixels = reinterpret_cast<uint32_t*>(bits);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      pixels[y * width + x] = color(x, y);
      if ((pixels[y * width + x] >> 24) != 0xFF) alpha = true;
    }
  }
  return new TImageInfo(bitmap, bits, width, height, alpha);
}

// Answers image lookups from its own cache, as a window does from the
// process cache, and counts the bitmaps it draws once.
class FakeImageHost : public IImageDrawHost {
 public:
  ~FakeImageHost() {
    for (CGlobalImage* image : used) image->ReleaseRef();
  }
  TImageInfo* GetImageEx(LPCWSTR name, LPCWSTR type, DWORD mask) override {
    ++lookups;
    TImageInfo* found = cache.GetImage(nullptr, name);
    return found != nullptr ? found : cache.AddImage(nullptr, name, type, mask);
  }
  void AddGlobalImage(CGlobalImage* image, bool) override {
    if (image != nullptr && used.insert(image).second) image->AddRef();
  }
  bool IsBackgroundTransparent() override { return transparent; }

  CImageManager cache;
  std::set<CGlobalImage*> used;
  bool transparent = false;
  int lookups = 0;
};

class FixedScale : public CScalable {
 public:
  explicit FixedScale(UINT factor) : factor_(factor) {}
  UINT GetScaleFactor() override { return factor_; }
  UINT GetDpi() override { return factor_ * 96 / 100; }
  void SetScaleFactor(UINT factor) override { factor_ = factor; }
  void SetDpi(UINT dpi) override { factor_ = dpi * 100 / 96; }

 private:
  UINT factor_;
};

}  // namespace DuiLib::drawtest
