// The shadow around a window: its picture comes from the resource module's
// skin pictures, and its ring is as wide as its margins at the owner's
// scale, so that above 100 % it does not reach over the owner's edge.
#include "meetplanner/windows/shadow_frame.h"

#include <windows.h>

#include <gdiplus.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "duilib/core/high_dpi.h"
#include "meetplanner/state/global_info.h"
#include "meetplanner/windows/kp_picture.h"
#include "test_support/dib_canvas.h"

namespace {

class ShadowFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Gdiplus::GdiplusStartupInput input;
    ASSERT_EQ(Gdiplus::GdiplusStartup(&token_, &input, nullptr), Gdiplus::Ok);
    owner_ = ::CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP, 200, 150, 120, 80, nullptr,
                               nullptr, nullptr, nullptr);
    ASSERT_NE(owner_, nullptr);
  }
  void TearDown() override {
    ::DestroyWindow(owner_);
    CPictureCache::Instance().Clear();
    Gdiplus::GdiplusShutdown(token_);
  }

  CGlobalInfo info_;  // the resource module's owner
  ULONG_PTR token_ = 0;
  HWND owner_ = nullptr;
};

// The alpha of each pixel the shadow draws into a transparent canvas of
// its rectangle's size, top row first.
std::vector<BYTE> ShadowAlpha(CShadowFrame& frame, int width, int height) {
  test_support::DibCanvas canvas(width, height, 0);
  EXPECT_TRUE(frame.DrawShadow(canvas.dc()));
  ::GdiFlush();
  std::vector<BYTE> alpha(static_cast<size_t>(width) * height);
  for (size_t i = 0; i < alpha.size(); ++i) alpha[i] = canvas.bits()[i] >> 24;
  return alpha;
}

// The owner's scale, as a popup of the toolkit tells it.
class OwnerScale : public DuiLib::CScalable {
 public:
  explicit OwnerScale(UINT scale) : scale_(scale) {}
  UINT GetScaleFactor() override { return scale_; }
  UINT GetDpi() override { return DuiLib::CHighDpi::CalculateDpi(scale_); }
  void SetScaleFactor(UINT scale) override { scale_ = scale; }
  void SetDpi(UINT) override {}

 private:
  UINT scale_;
};

TEST_F(ShadowFrameTest, TheRingIsAsWideAsTheScaledMarginsAndLeavesTheOwnerClear) {
  ASSERT_TRUE(DuiLib::CHighDpi::IsPerMonitorDpiAwareness()) << "each window has its own scale";
  for (UINT scale : {100u, 150u, 200u}) {
    SCOPED_TRACE(scale);
    OwnerScale ownerScale(scale);
    CShadowFrame frame;
    frame.InitShadow(Brm::CStringT<wchar_t>(L"editdefaultbk_new.png"), RECT{3, 3, 3, 3}, RECT{3, 3, 3, 3});
    frame.SetOwner(owner_, &ownerScale);
    const int m = DuiLib::CHighDpi::ToPixel(3, scale);
    const RECT around = frame.GetShadowRect();
    EXPECT_EQ(around.left, 200 - m);
    EXPECT_EQ(around.top, 150 - m);
    EXPECT_EQ(around.right, 320 + m);
    EXPECT_EQ(around.bottom, 230 + m);

    const int width = 120 + 2 * m, height = 80 + 2 * m;
    const std::vector<BYTE> alpha = ShadowAlpha(frame, width, height);
    ASSERT_EQ(alpha.size(), static_cast<size_t>(width) * height);
    int overOwner = 0;
    for (int y = m; y < m + 80; ++y) {
      for (int x = m; x < m + 120; ++x) overOwner += alpha[static_cast<size_t>(y) * width + x] != 0 ? 1 : 0;
    }
    EXPECT_EQ(overOwner, 0) << "pixels of the shadow over the owner";
    // Next to the owner's edge on each side the shadow is at its darkest.
    const int midX = width / 2, midY = height / 2;
    EXPECT_GT(alpha[static_cast<size_t>(midY) * width + (m - 1)], 0x30) << "left";
    EXPECT_GT(alpha[static_cast<size_t>(midY) * width + (m + 120)], 0x30) << "right";
    EXPECT_GT(alpha[static_cast<size_t>(m - 1) * width + midX], 0x30) << "top";
    EXPECT_GT(alpha[static_cast<size_t>(m + 80) * width + midX], 0x30) << "bottom";
  }
}

TEST_F(ShadowFrameTest, APictureThatIsNotThereIsAskedForAgain) {
  CShadowFrame frame;
  frame.SetOwner(owner_);
  frame.InitShadow(Brm::CStringT<wchar_t>(L"no_such_shadow.png"), RECT{3, 3, 3, 3}, RECT{3, 3, 3, 3});
  HDC dc = ::CreateCompatibleDC(nullptr);
  EXPECT_FALSE(frame.DrawShadow(dc)) << "nothing to draw";
  // The next call may name a picture that loads; the frame takes it.
  frame.InitShadow(Brm::CStringT<wchar_t>(L"editdefaultbk_new.png"), RECT{3, 3, 3, 3}, RECT{4, 4, 4, 4});
  EXPECT_EQ(frame.GetShadowRect().left, 200 - 4) << "the new margins";
  ::DeleteDC(dc);
  const std::vector<BYTE> alpha = ShadowAlpha(frame, 128, 88);
  EXPECT_GT(alpha[44 * 128 + 3], 0) << "drawn";
  // A second picture named later does not replace the first.
  frame.InitShadow(Brm::CStringT<wchar_t>(L"popup.png"), RECT{20, 15, 20, 25}, RECT{4, 4, 4, 4});
  EXPECT_EQ(CPictureCache::Instance().Size(), 1u);
}

}  // namespace
