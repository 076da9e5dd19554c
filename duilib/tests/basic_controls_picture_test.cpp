// A layout of the first controls (label, text with a link, buttons,
// options, check box, group box) built, shown and painted at 96 and 192 DPI
// into PNG files (duilib_pictures/ beside the tests): the controls land where
// the scale puts them and the text is twice as large at 192 DPI.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "duilib/core/high_dpi.h"
#include "pictures_support.h"
#include "shown_window_support.h"

namespace DuiLib {
namespace {

using pictures::SavePng;
using shown::Picture;
using shown::ShownWindow;

constexpr wchar_t kLayout[] =
    L"<Window><Font name=\"Tahoma\" size=\"13\" default=\"true\"/>"
    L"<VerticalLayout bkcolor=\"#FFFFFFFF\" inset=\"10,10,10,10\" childpadding=\"6\">"
    L"<Label name=\"title\" height=\"24\" text=\"Meeting settings\" textcolor=\"#FF101010\"/>"
    L"<Text name=\"note\" height=\"36\" showhtml=\"true\" text=\"Read {a https://example.com/}the guide{/a} "
    L"first\"/>"
    L"<HorizontalLayout height=\"28\" childpadding=\"8\">"
    L"<Option name=\"on\" group=\"video\" width=\"90\" text=\"Video on\" selected=\"true\" "
    L"selectedbkcolor=\"#FFD8E8FF\"/>"
    L"<Option name=\"off\" group=\"video\" width=\"90\" text=\"Video off\"/>"
    L"<CheckBox name=\"chk\" width=\"100\" text=\"Remind me\" bkcolor=\"#FFF0F0F0\"/>"
    L"</HorizontalLayout>"
    L"<GroupBox name=\"group\" height=\"60\" text=\"Audio\" align=\"center\" textcolor=\"#FF202020\" "
    L"bordersize=\"1\" bordercolor=\"#FF8090A0\" inset=\"8,18,8,8\">"
    L"<Label name=\"inner\" text=\"Computer audio\" textcolor=\"#FF101010\"/>"
    L"</GroupBox>"
    L"<HorizontalLayout height=\"30\" childpadding=\"10\"><Control/>"
    L"<Button name=\"ok\" width=\"80\" text=\"OK\" bkcolor=\"#FF3060C0\" textcolor=\"#FFFFFFFF\"/>"
    L"<Button name=\"cancel\" width=\"80\" text=\"Cancel\" bkcolor=\"#FFE0E4EA\"/>"
    L"</HorizontalLayout>"
    L"</VerticalLayout></Window>";

// The box of the dark pixels (every channel below 0x80) inside `area`.
RECT InkBox(const Picture& picture, const RECT& area) {
  RECT box = {area.right, area.bottom, area.left, area.top};
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      const uint32_t v = picture.At(x, y);
      if (((v >> 16) & 0xFF) >= 0x80 || ((v >> 8) & 0xFF) >= 0x80 || (v & 0xFF) >= 0x80) continue;
      box.left = (std::min)(box.left, static_cast<LONG>(x));
      box.top = (std::min)(box.top, static_cast<LONG>(y));
      box.right = (std::max)(box.right, static_cast<LONG>(x + 1));
      box.bottom = (std::max)(box.bottom, static_cast<LONG>(y + 1));
    }
  }
  return box;
}

TEST(BasicControlsPictureTest, LayoutAt96And192Dpi) {
  RECT title[2] = {};
  for (UINT dpi : {96u, 192u}) {
    const int index = dpi == 96 ? 0 : 1;
    const UINT scale = CHighDpi::CalculateScaleFactor(dpi);
    auto P = [scale](int logical) { return CHighDpi::ToPixel(logical, scale); };
    const int W = P(360);
    const int H = P(260);
    ShownWindow window(W, H, dpi);
    CControlUI* root = window.Build(kLayout);
    ASSERT_NE(root, nullptr);
    root->SetPos(RECT{0, 0, W, H}, true);
    CPaintManagerUI& pm = window.manager;
    // Places scale with the DPI.
    const RECT ok = pm.FindControl(L"ok")->GetPos(true);
    EXPECT_EQ(ok.right, W - P(10) - P(80) - P(10)) << dpi;
    EXPECT_EQ(ok.right - ok.left, P(80)) << dpi;
    const RECT off = pm.FindControl(L"off")->GetPos(true);
    EXPECT_EQ(off.left, P(10) + P(90) + P(8)) << dpi;

    Picture picture(window, root, W, H);
    SavePng(picture, W, H, "basic_controls_" + std::to_string(dpi) + "dpi.png");
    // Colours where the controls are: the button, the chosen option.
    EXPECT_EQ(picture.At(ok.left + 2, ok.top + 2), 0x3060C0u) << dpi;
    const RECT on = pm.FindControl(L"on")->GetPos(true);
    EXPECT_EQ(picture.At(on.right - 2, on.top + 2), 0xD8E8FFu) << dpi;
    title[index] = InkBox(picture, pm.FindControl(L"title")->GetPos(true));
    ASSERT_LT(title[index].left, title[index].right) << "no title text at " << dpi;
  }
  // The text at 192 DPI is twice as large as at 96 (hinting moves a glyph
  // by a pixel or so).
  const int width96 = title[0].right - title[0].left, height96 = title[0].bottom - title[0].top;
  const int width192 = title[1].right - title[1].left, height192 = title[1].bottom - title[1].top;
  EXPECT_NEAR(width192, 2 * width96, width96 / 10) << width96;
  EXPECT_NEAR(height192, 2 * height96, 3) << height96;
}

}  // namespace
}  // namespace DuiLib
