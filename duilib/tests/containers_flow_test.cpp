// The edit-style layout (children flowing in lines, auto height,
// "listscroll") and the bubble box (a speech bubble with a shadow) in
// shown windows.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "bars_test_support.h"
#include "duilib/controls/bubble_box_ui.h"
#include "duilib/controls/edit_style_layout_ui.h"
#include "duilib/layouts/scroll_bar_ui.h"
#include "duilib/layouts/vertical_layout_ui.h"

namespace DuiLib {
namespace {

using barstest::BarsWindow;
using barstest::NotifyLog;

// Passing true gives the size in device pixels, so the positions expected by the tests hold
// without any scaling. The caller gets a raw pointer and hands it straight to Add.
CControlUI* Box(int width, int height) {
  auto* box = new CControlUI();
  box->SetFixedWidth(width, true);
  box->SetFixedHeight(height, true);
  return box;
}

TEST(EditStyleLayoutTest, ChildrenFlowIntoLinesLikeWords) {
  BarsWindow window(100, 200);
  auto* root = new CVerticalLayoutUI();
  auto* flow = new CEditStyleLayoutUI();
  flow->SetSpace(5, true);
  flow->SetLineSpace(4, true);
  flow->Add(Box(40, 20));
  flow->Add(Box(40, 30));
  flow->Add(Box(40, 10));
  root->Add(flow);
  ASSERT_TRUE(window.Attach(root));
  window.Layout();  // the parent learns the flowed height
  // The window is 100 wide. Two boxes take 40 + 5 + 40 = 85, and a third would need 130, so it
  // wraps. The second line starts below the tallest box of the first plus the line space: 30 + 4 =
  // 34.
  struct Expected {
    int left;
    int top;
  } expected[] = {{0, 0}, {45, 0}, {0, 34}};
  for (int i = 0; i < 3; ++i) {
    const RECT rc = flow->GetItemAt(i)->GetPos(true);
    EXPECT_EQ(rc.left, expected[i].left) << i;
    EXPECT_EQ(rc.top, expected[i].top) << i;
  }
  // Auto height writes its result into the fixed height: 34 for the top of the last line plus its
  // 10-high box makes 44. No line space is added after the last line.
  EXPECT_EQ(flow->GetFixedHeight(true), 44);
  EXPECT_EQ(flow->GetPos(true).bottom, 44);
}

TEST(EditStyleLayoutTest, AutoHeightKeepsTheMinimumAndAddingAChildRelaysTheParent) {
  BarsWindow window(100, 200);
  auto* root = new CVerticalLayoutUI();
  auto* flow = new CEditStyleLayoutUI();
  // With no children there is nothing to flow, so the minimum alone decides the height and the
  // sibling starts at 30.
  flow->SetMinHeight(30, true);
  auto* below = new CControlUI();
  root->Add(flow);
  root->Add(below);
  ASSERT_TRUE(window.Attach(root));
  EXPECT_EQ(flow->GetPos(true).bottom - flow->GetPos(true).top, 30);
  EXPECT_EQ(below->GetPos(true).top, 30);

  // Two boxes of 60 do not fit into a width of 100, so each gets its own line. No line space is
  // set, so the height becomes 50 + 50 = 100, which is above the minimum of 30.
  flow->Add(Box(60, 50));
  flow->Add(Box(60, 50));  // a second line
  // The parent must be marked too, not just the flow: the sibling below can only move once the
  // parent lays out its children again.
  EXPECT_TRUE(root->IsUpdateNeeded());
  window.Layout();
  window.Layout();  // converges: the estimate is kept as the fixed height
  EXPECT_EQ(flow->GetPos(true).bottom, 100);
  EXPECT_EQ(below->GetPos(true).top, 100);
}

TEST(EditStyleLayoutTest, ScrollingReportsTopBottomAndBetweenFromTheVerticalBar) {
  BarsWindow window(100, 100);
  auto* flow = new CEditStyleLayoutUI();
  flow->SetName(L"flow");
  // Without auto height the flow keeps the height it is given, so its content can overflow and
  // needs the scroll bar.
  flow->SetAutoHeight(false);
  flow->EnableScrollBar(true, false);
  // At 80 wide only one box fits on a line of the 100-wide window, so the content is 6 * 40 = 240
  // high. That leaves 240 - 100 = 140 to scroll.
  for (int i = 0; i < 6; ++i) flow->Add(Box(80, 40));
  ASSERT_TRUE(window.Attach(flow));
  window.Layout();
  CScrollBarUI* bar = flow->GetVerticalScrollBar();
  ASSERT_TRUE(bar->IsVisible());
  // The flow and the bar carry different names so that the log shows which of them is the sender;
  // the entries expected below name the bar.
  bar->SetName(L"bar");
  const int range = bar->GetScrollRange(true);
  ASSERT_EQ(range, 140);
  // The log is created only after the layout, so it starts with the scrolling done by the test
  // itself.
  NotifyLog log(window.manager);
  // The number at the end of each entry tells where the scroll ended: 2 at the bottom (140), 3 in
  // between (50), 1 at the top (0).
  flow->SetScrollPos(SIZE{0, range}, true);
  flow->SetScrollPos(SIZE{0, 50}, true);
  flow->SetScrollPos(SIZE{0, 50}, true);  // no change, nothing sent
  flow->SetScrollPos(SIZE{0, 0}, true);
  EXPECT_EQ(log.Of(L"listscroll"),
            (std::vector<std::wstring>{L"listscroll:bar:2", L"listscroll:bar:3", L"listscroll:bar:1"}));
  // The wheel over it scrolls it the same way.
  log.entries.clear();
  // The position is 0 again at this point, so only a turn downwards can move it, which is what
  // false asks for.
  window.Wheel(POINT{40, 40}, false);
  EXPECT_GT(flow->GetScrollPos(true).cy, 0);
  EXPECT_EQ(log.Of(L"listscroll").size(), 1u);
  // Scrolling moves the children themselves: the first box, at top 0 when unscrolled, ends up
  // above the visible area by exactly the scroll offset.
  EXPECT_EQ(flow->GetItemAt(0)->GetPos(true).top, -flow->GetScrollPos(true).cy);
}

TEST(EditStyleLayoutTest, AttributesFromMarkup) {
  CEditStyleLayoutUI flow;
  flow.ApplyAttributeList(L"space=\"7\" linespace=\"3\" autoheight=\"false\"");
  EXPECT_EQ(flow.GetSpace(true), 7);
  EXPECT_EQ(flow.GetLineSpace(true), 3);
  EXPECT_FALSE(flow.IsAutoHeight());
  EXPECT_STREQ(flow.GetClass(), L"EditStyleLayoutUI");
  EXPECT_EQ(flow.GetInterface(L"EditStyleLayout"), &flow);
}

// Bubble box ----------------------------------------------------------------

TEST(BubbleBoxTest, AttributesFromMarkup) {
  // Directions match in any letter case and map to 0 to 3. An unknown word such as "up" gives -1
  // and is not taken as "top".
  struct Case {
    const wchar_t* direction;
    int expected;
  } cases[] = {{L"LEFT", 0}, {L"top", 1}, {L"Right", 2}, {L"bottom", 3}, {L"up", -1}};
  for (const Case& c : cases) {
    // A new box for each case keeps the direction set by one case from hiding a failure in the
    // next.
    CBubbleBoxUI box;
    box.SetAttribute(L"Arrow_Direction", c.direction);
    EXPECT_EQ(box.GetArrowDir(), c.expected) << c.direction;
  }
  CBubbleBoxUI box;
  box.ApplyAttributeList(
      L"arrow_indent=\"12\" arrow_pos=\"30\" smooth=\"1.5\" bubble_backcolor=\"#FF102030\" "
      L"bubble_shadowcolor=\"405060\" bubble_shadowsize=\"12\" bubble_bordersize=\"1.5\"");
  // The parsers differ. The smooth value loses its fraction, so 1.5 reads back as 1, while the
  // border size keeps it. A colour is read with or without "#", and six digits leave the alpha
  // byte at zero, as in 0x405060.
  EXPECT_EQ(box.GetArrowIndent(), 12);
  EXPECT_EQ(box.GetArrowPos(), 30);
  EXPECT_FLOAT_EQ(box.GetSmoonth(), 1.0f);
  EXPECT_EQ(box.GetBubbleBackColor(), 0xFF102030u);
  EXPECT_EQ(box.GetBubbleShadowColor(), 0x405060u);
  EXPECT_EQ(box.GetBubbleShadowSize(), 12);
  EXPECT_FLOAT_EQ(box.GetBubbleBorderSize(), 1.5f);
  EXPECT_STREQ(box.GetClass(), L"VerticalLayoutUI");
}

TEST(BubbleBoxTest, PaintsABodyAShadowAndABorderOnlyWithAColour) {
  // The whole picture is checked at 100 and 200 percent. Logical lengths go through P, so the
  // sample points move with the scale; a length painted without scaling would miss them at 192
  // dpi.
  for (UINT dpi : {96u, 192u}) {
    const UINT scale = CHighDpi::CalculateScaleFactor(dpi);
    auto P = [scale](int logical) { return CHighDpi::ToPixel(logical, scale); };
    BarsWindow window(P(200), P(160), dpi);
    auto* root = new CVerticalLayoutUI();
    root->SetBkColor(0xFFFFFFFF);
    auto* box = new CBubbleBoxUI();
    box->SetBubbleBackColor(0xFF2040C0);
    box->SetBubbleShadowColor(0x000000);
    box->SetBubbleBorderSize(1.0f);  // without a border colour: no border
    box->SetPadding(RECT{20, 20, 20, 20});
    root->Add(box);
    ASSERT_TRUE(window.Attach(root));
    const RECT area = box->GetValidArea(true);
    std::vector<uint32_t> pixels = window.Picture(root);
    const int midY = (area.top + area.bottom) / 2;
    // The mask drops the alpha byte, so only the colour is compared.
    EXPECT_EQ(window.At(pixels, (area.left + area.right) / 2, midY) & 0xFFFFFF, 0x2040C0u) << dpi;
    // Just outside the body's left edge the shadow darkens the white.
    const RECT item = box->GetPos(true);
    // Half of the scaled 16 is 8 pixels at 96 dpi and 16 at 192 dpi.
    const int bodyLeft = item.left + P(16) / 2;
    const uint32_t shadow = window.At(pixels, bodyLeft - 2, midY) & 0xFFFFFF;
    // The lowest byte is blue, 0xFF on the white root. The black shadow must lower it, but not
    // below 0xC0.
    EXPECT_LT(shadow & 0xFF, 0xFFu) << dpi;
    EXPECT_GT(shadow & 0xFF, 0xC0u) << dpi;  // soft: a few rings of low alpha
    // The arrow on the right, its tip one indent below its position: body
    // colour beyond the body's right edge.
    const int arrowY = item.top + P(16) / 2 + P(50) + P(16);
    EXPECT_EQ(window.At(pixels, area.right + P(4), arrowY) & 0xFFFFFF, 0x2040C0u) << dpi;
    // A border needs both a size and a colour.
    auto isRed = [](uint32_t v) { return ((v >> 16) & 0xFF) > 0xC0 && ((v >> 8) & 0xFF) < 0x60; };
    // The test for red leaves room for blended edge pixels. The body colour fails it with a red of
    // 0x20 and white fails it with a green of 0xFF, so neither can pass for a border.
    EXPECT_FALSE(isRed(window.At(pixels, bodyLeft, midY))) << dpi;
    box->SetBorderColor(0xFFFF0000);
    pixels = window.Picture(root);
    EXPECT_TRUE(isRed(window.At(pixels, bodyLeft, midY))) << dpi;
    // The colour stays set here, so the size alone must be enough to remove the border.
    box->SetBubbleBorderSize(0.0f);
    pixels = window.Picture(root);
    EXPECT_FALSE(isRed(window.At(pixels, bodyLeft, midY))) << dpi;
  }
}

}  // namespace
}  // namespace DuiLib
