// Badges over buttons (and options): where the red shape lands, how wide
// it grows with its text, that an empty text hides it, that a badge image
// that cannot be loaded gives way to the shape, at 96 and 192 DPI.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "bars_test_support.h"
#include "duilib/controls/bubble_button_ui.h"
#include "duilib/controls/bubble_option_ui.h"
#include "duilib/layouts/container_ui.h"

namespace DuiLib {
namespace {

using barstest::BarsWindow;

bool IsBadgeRed(uint32_t pixel) {
  return (pixel & 0xFFFFFF) == 0xFA3C3C;
}

// The columns of row `y` (from x0 on) that are badge red: first and last.
std::pair<int, int> RedSpan(BarsWindow& window, const std::vector<uint32_t>& pixels, int y, int x0, int x1) {
  int first = -1;
  int last = -1;
  for (int x = x0; x < x1; ++x) {
    if (!IsBadgeRed(window.At(pixels, x, y))) continue;
    if (first < 0) first = x;
    last = x;
  }
  return {first, last};
}

TEST(BubbleButtonTest, TheBadgeSitsAtItsPositionAndGrowsWithItsText) {
  for (UINT dpi : {96u, 192u}) {
    const UINT scale = CHighDpi::CalculateScaleFactor(dpi);
    auto P = [scale](int logical) { return CHighDpi::ToPixel(logical, scale); };
    BarsWindow window(P(200), P(60), dpi);
    auto* root = new CContainerUI();
    root->SetBkColor(0xFFFFFFFF);
    auto* button = new CBubbleButtonUI();
    button->ApplyAttributeList(L"bubbletext=\"3\" bubblepos=\"30,0,0,16\" bubbletextcolor=\"#FFFFFFFF\"");
    root->Add(button);
    ASSERT_TRUE(window.Attach(root));
    std::vector<uint32_t> pixels = window.Picture(root);
    // One digit: a round badge 16 units high whose left edge is 30 units in.
    auto middle = RedSpan(window, pixels, P(8), 0, P(200));
    EXPECT_NEAR(middle.first, P(30), 1) << dpi;
    EXPECT_NEAR(middle.second + 1 - middle.first, P(16), 1) << dpi;
    EXPECT_FALSE(IsBadgeRed(window.At(pixels, P(38), P(17)))) << dpi;

    // Three characters: as wide as "888" plus 9 units.
    button->SetBubbleText(L"128");
    pixels = window.Picture(root);
    const SIZE sample = button->GetTextSizeGDI(window.manager.GetPaintDC(), &window.manager, L"888", -1,
                                               DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER | DT_CENTER,
                                               RECT{0, 0, P(200), P(60)}, true);
    auto wide = RedSpan(window, pixels, P(8), 0, P(200));
    EXPECT_NEAR(wide.second + 1 - wide.first, sample.cx + P(9), 1) << dpi;

    // No text, no badge.
    button->SetBubbleText(L"");
    pixels = window.Picture(root);
    EXPECT_EQ(RedSpan(window, pixels, P(8), 0, P(200)).first, -1) << dpi;
  }
}

TEST(BubbleButtonTest, ABadgeImageThatCannotLoadGivesWayToTheShape) {
  BarsWindow window(200, 60);
  auto* root = new CContainerUI();
  root->SetBkColor(0xFFFFFFFF);
  auto* button = new CBubbleButtonUI();
  button->ApplyAttributeList(
      L"bubbletext=\"5\" bubblepos=\"10,0,60,16\" bubblebkimage=\"no_such_badge.png\" bubbletextcolor=\"0\"");
  root->Add(button);
  ASSERT_TRUE(window.Attach(root));
  std::vector<uint32_t> pixels = window.Picture(root);
  EXPECT_STREQ(button->GetBubbleBkImage(), L"");
  // The image form took the window's text colour for good.
  EXPECT_EQ(button->GetBubbleTextColor(), window.manager.GetDefaultFontColor());
  pixels = window.Picture(root);
  EXPECT_NE(RedSpan(window, pixels, 8, 0, 200).first, -1);
}

TEST(BubbleButtonTest, AttributesFromMarkup) {
  CBubbleButtonUI button;
  button.ApplyAttributeList(
      L"bubbletext=\"12\" bubbletextcolor=\"#FF112233\" bubble_hot_textcolor=\"FF445566\" "
      L"bubble_pushed_textcolor=\"#FF778899\" bubbletextfont=\"2\" bubblepos=\"1,2,3,4\" "
      L"onlydisplaybubbletext=\"true\" bubbletextalign=\"center\"");
  EXPECT_STREQ(button.GetBubbleText().GetData(), L"12");
  EXPECT_EQ(button.GetBubbleTextColor(), 0xFF112233u);
  EXPECT_EQ(button.GetBubbleHotTextColor(), 0xFF445566u);
  EXPECT_EQ(button.GetBubblePushedTextColor(), 0xFF778899u);
  EXPECT_EQ(button.GetBubbleFont(), 2);
  const RECT expected = {1, 2, 3, 4};
  const RECT rect = button.GetBubbleRect(true);
  EXPECT_TRUE(::EqualRect(&rect, &expected));
  EXPECT_TRUE(button.GetOnlyDisplayBubbleText());
  // "center" without "endellipsis" clears the ellipsis.
  EXPECT_EQ(button.GetBubbleTextStyle() & (DT_CENTER | DT_END_ELLIPSIS), static_cast<UINT>(DT_CENTER));
  button.SetAttribute(L"bubbletextalign", L"right endellipsis");
  EXPECT_EQ(button.GetBubbleTextStyle() & (DT_CENTER | DT_RIGHT | DT_END_ELLIPSIS),
            static_cast<UINT>(DT_RIGHT | DT_END_ELLIPSIS));
  EXPECT_STREQ(button.GetClass(), L"BubbleButtonUI");
  EXPECT_EQ(button.GetInterface(L"BubbleButton"), &button);
  EXPECT_NE(button.GetInterface(L"Button"), nullptr);
}

TEST(BubbleOptionTest, TheDotReplacesTheBadgeWhateverTheText) {
  for (UINT dpi : {96u, 192u}) {
    const UINT scale = CHighDpi::CalculateScaleFactor(dpi);
    auto P = [scale](int logical) { return CHighDpi::ToPixel(logical, scale); };
    BarsWindow window(P(200), P(40), dpi);
    auto* root = new CContainerUI();
    root->SetBkColor(0xFFFFFFFF);
    auto* option = new CBubbleOptionUI();
    option->ApplyAttributeList(
        L"bubbletext=\"7\" bubblepos=\"0,2,120,0\" drawdot=\"true\" dotpos=\"20,2,28,10\"");
    root->Add(option);
    ASSERT_TRUE(window.Attach(root));
    std::vector<uint32_t> pixels = window.Picture(root);
    // An 8 x 8 red circle: its centre red, its corner not.
    EXPECT_TRUE(IsBadgeRed(window.At(pixels, P(24), P(6)))) << dpi;
    EXPECT_FALSE(IsBadgeRed(window.At(pixels, P(20), P(2)))) << dpi;
    EXPECT_EQ(RedSpan(window, pixels, P(6), P(40), P(200)).first, -1) << dpi;  // no badge

    // Without the dot the badge ends at the bubble position's right edge.
    option->SetDrawDot(false);
    pixels = window.Picture(root);
    const auto badge = RedSpan(window, pixels, P(8), P(40), P(200));
    EXPECT_NEAR(badge.second + 1, P(120), 1) << dpi;
    EXPECT_GE(badge.second + 1 - badge.first, P(16) - 1) << dpi;  // at least the minimum width
    EXPECT_STREQ(option->GetClass(), L"BubbleOptionUI");
  }
}

}  // namespace
}  // namespace DuiLib
