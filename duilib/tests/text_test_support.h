// A drawing host with fonts, as a window's paint manager would be.
#pragma once

#include "duilib/core/high_dpi.h"
#include "duilib/drawing/font_wrapper.h"
#include "image_test_support.h"

namespace DuiLib::drawtest {

class FakeTextHost : public ITextDrawHost {
 public:
  // The default font is made at the host's scale, as a window's manager
  // makes it.
  explicit FakeTextHost(UINT scaleFactor = 100) : scaleFactor_(scaleFactor) {
    fonts.InitDefaultFont(-12, L"Tahoma", scaleFactor);
  }
  TImageInfo* GetImageEx(LPCWSTR name, LPCWSTR type, DWORD mask) override {
    return images.GetImageEx(name, type, mask);
  }
  void AddGlobalImage(CGlobalImage* image, bool svg) override { images.AddGlobalImage(image, svg); }
  bool IsBackgroundTransparent() override { return transparent; }
  UINT GetScaleFactor() override { return scaleFactor_; }
  bool IsTextAntiAlias() override { return antiAlias; }
  HFONT GetFont(int index, UINT scaleFactor) override { return fonts.GetFont(index, scaleFactor); }

  FakeImageHost images;
  CFontWrapper fonts;
  bool transparent = false;
  bool antiAlias = true;

 private:
  UINT scaleFactor_;
};

}  // namespace DuiLib::drawtest
