// The group box's caption gap in its frame, and icons at two DPIs, on the
// toolkit's rendering of a shown window.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "bars_test_support.h"
#include "duilib/controls/group_box_ui.h"
#include "duilib/controls/icon_ui.h"
#include "duilib/drawing/high_contrast.h"
#include "duilib/layouts/vertical_layout_ui.h"
#include "shown_window_support.h"

namespace DuiLib {
namespace {

using barstest::HighContrastOn;
using shown::Picture;
using shown::ShownWindow;

// Pixels read back from a Picture are compared as 24-bit RGB, so these carry no alpha; 0xFF000000
// is added where a control needs an opaque colour.
constexpr uint32_t kFrame = 0xC03020;
constexpr uint32_t kBorder = 0x2040C0;
constexpr uint32_t kChild = 0x30A050;

struct Box {
  explicit Box(const wchar_t* caption, bool child) : window(340, 120) {
    auto* root = new CVerticalLayoutUI();
    root->SetBkColor(0xFFFFFFFF);
    root->SetInset(RECT{20, 20, 20, 20});
    box = new CGroupBoxUI();
    box->SetAttribute(L"align", L"center");
    box->SetText(caption);
    box->SetTextColor(0xFF000000);
    box->SetBkImage(L"frame");
    box->SetBorderSize(1);
    box->SetBorderColor(0xFF000000 | kBorder);
    if (child) {
      auto* inner = new CControlUI();
      inner->SetBkColor(0xFF000000 | kChild);
      box->Add(inner);
    }
    root->Add(box);
    EXPECT_TRUE(controlstest::AddSolidImage(window.manager, L"frame", kFrame));
    window.Attach(root);
    this->root = root;
  }
  ShownWindow window;
  CControlUI* root = nullptr;
  CGroupBoxUI* box = nullptr;
};

TEST(GroupBoxUITest, TheCaptionCutsTheFrameOnly) {
  Box plain(L"Audio", false);
  const RECT rc = plain.box->GetPos(true);
  // Measured with the box's own manager and control, so the expected positions follow the font in
  // use instead of fixed numbers.
  const SIZE text = CRenderEngine::GetTextSize(plain.window.manager.GetPaintDC(), &plain.window.manager,
                                               L"Audio", -1, 0, true, plain.box);
  // A centred caption leaves half of the free width on each side: in a box 300 wide, a text 40
  // wide would start 130 from its left edge.
  const int left = rc.left + (rc.right - rc.left - text.cx) / 2;
  const int band = rc.top + text.cy / 2;
  Picture picture(plain.window, plain.root, 340, 120);
  // The frame is left out just beside the caption and shows just outside.
  EXPECT_NE(picture.At(left - 2, band), kFrame);
  EXPECT_NE(picture.At(left + text.cx + 2, band), kFrame);
  // The pixel 2 to the left of the text is in the gap and the one 5 to the left is not, which
  // bounds the margin from both sides.
  EXPECT_EQ(picture.At(left - 5, band), kFrame);
  EXPECT_EQ(picture.At(rc.left + 5, rc.bottom - 5), kFrame);
  // The border still runs through the gap.
  EXPECT_EQ(picture.At(left - 2, rc.top), kBorder);

  // A child over the caption still paints there.
  Box covered(L"Audio", true);
  Picture withChild(covered.window, covered.root, 340, 120);
  EXPECT_EQ(withChild.At(left - 2, band), kChild);

  // No caption: no gap.
  Box empty(L"", false);
  Picture frame(empty.window, empty.root, 340, 120);
  // The position comes from the first box, which is built to the same size, so this is the pixel
  // that lay in the gap there.
  EXPECT_EQ(frame.At(left - 2, band), kFrame);
}

// High contrast leaves the frame image out; the caption is text and stays,
// in the high-contrast text colour, where it stands in the plain look.
TEST(GroupBoxUITest, UnderHighContrastTheCaptionIsDrawnInTheTextColour) {
  // Counts exact matches only, so blended pixels at the edges of smoothed text are left out. The
  // right and bottom of the band are exclusive.
  const auto ink = [](const Picture& picture, const RECT& band, uint32_t color) {
    int count = 0;
    for (int y = band.top; y < band.bottom; ++y) {
      for (int x = band.left; x < band.right; ++x) count += picture.At(x, y) == color ? 1 : 0;
    }
    return count;
  };
  for (const bool highContrast : {false, true}) {
    SCOPED_TRACE(highContrast ? "high contrast" : "plain");
    // Declared before the box, so it exists before the box is built and until the box is
    // destroyed; the plain pass holds null.
    std::unique_ptr<HighContrastOn> on(highContrast ? new HighContrastOn() : nullptr);
    Box box(L"Audio", false);
    box.box->SetTextColor(0xFF000000 | kChild);
    const RECT rc = box.box->GetPos(true);
    const SIZE text = CRenderEngine::GetTextSize(box.window.manager.GetPaintDC(), &box.window.manager,
                                                 L"Audio", -1, 0, true, box.box);
    const int left = rc.left + (rc.right - rc.left - text.cx) / 2;
    const RECT caption = {left, rc.top, left + text.cx, rc.top + text.cy};
    // Starts 4 pixels under the caption and 2 in from the other edges, which keeps the text and
    // the 1 pixel border out of the count.
    const RECT below = {rc.left + 2, rc.top + text.cy + 4, rc.right - 2, rc.bottom - 2};
    Picture picture(box.window, box.root, 340, 120);
    const uint32_t color = highContrast ? HighContrastGetColor(kHCCText) & 0xFFFFFF : kChild;
    EXPECT_GT(ink(picture, caption, color), 10) << "the caption is not drawn";
    // The frame shows in the plain look only.
    EXPECT_EQ(ink(picture, below, kFrame) > 0, !highContrast);
  }
}

TEST(IconUITest, NaturalSizeFollowsTheDpi) {
  for (UINT dpi : {96u, 192u}) {
    const int scale = static_cast<int>(dpi / 96);
    ShownWindow window(200, 200, dpi);
    auto* root = new CVerticalLayoutUI();
    root->SetBkColor(0xFFFFFFFF);
    auto* icon = new CIconUI();
    icon->SetAttribute(L"align", L"center");
    icon->SetAttribute(L"valign", L"vcenter");
    // A system icon loaded with a null instance is shared, so it needs no DestroyIcon.
    icon->SetIcon(::LoadIconW(nullptr, IDI_APPLICATION));
    root->Add(icon);
    ASSERT_TRUE(window.Attach(root));
    root->SetPos(RECT{0, 0, 200, 200}, true);
    Picture picture(window, root, 200, 200);
    // The ink spans at most the natural size, centred.
    RECT ink = {200, 200, 0, 0};
    // The rectangle starts inverted, so the first inked pixel sets every side. If nothing was
    // painted, left stays 200 and right 0, and the assertion below stops the test.
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 200; ++x) {
        if (picture.At(x, y) == 0xFFFFFF) continue;
        ink.left = (std::min)(ink.left, static_cast<LONG>(x));
        ink.top = (std::min)(ink.top, static_cast<LONG>(y));
        ink.right = (std::max)(ink.right, static_cast<LONG>(x + 1));
        ink.bottom = (std::max)(ink.bottom, static_cast<LONG>(y + 1));
      }
    }
    ASSERT_LT(ink.left, ink.right) << dpi;
    // At 96 DPI the side is 32 and the ink must lie within 84 to 116; at 192 it is 64, within 68
    // to 132. Asking for more than half the side rules out an icon left 32 pixels wide at 192.
    const int side = 32 * scale;
    EXPECT_GE(ink.left, 100 - side / 2) << dpi;
    EXPECT_LE(ink.right, 100 + side / 2) << dpi;
    EXPECT_GT(ink.right - ink.left, side / 2) << dpi;
    EXPECT_GE(ink.top, 100 - side / 2) << dpi;
    EXPECT_LE(ink.bottom, 100 + side / 2) << dpi;
  }
}

}  // namespace
}  // namespace DuiLib
