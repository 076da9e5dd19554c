// The scroll bar in a shown window driven by posted mouse input: alone (it
// scrolls itself and sends "scroll") and owned by a container (it only
// asks the container to scroll); press-and-hold repeat, thumb dragging,
// its attributes and its drawing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bars_test_support.h"
#include "duilib/drawing/high_contrast.h"
#include "duilib/layouts/container_ui.h"
#include "duilib/layouts/scroll_bar_ui.h"
#include "duilib/layouts/vertical_layout_ui.h"

namespace DuiLib {
namespace {

using barstest::BarsWindow;
using barstest::NotifyLog;
using barstest::PumpUntil;

constexpr UINT kHot = 0x08;
constexpr UINT kPushed = 0x10;
constexpr UINT kCaptured = 0x40;

POINT Centre(const RECT& rc) {
  return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

// A lone vertical bar 16 x 200 at 10,10 in a shown window.
class LoneBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = new CContainerUI();
    bar_ = new CScrollBarUI();
    bar_->SetName(L"bar");
    bar_->SetFloat(true);
    bar_->SetFixedXY(SIZE{10, 10}, true);
    bar_->SetFixedHeight(200, true);
    root_->Add(bar_);
    ASSERT_TRUE(window_.Attach(root_));
    ASSERT_EQ(bar_->GetPos(true).bottom, 210);
    ASSERT_EQ(bar_->GetScrollRange(true), 100);
  }

  BarsWindow window_{300, 300};
  NotifyLog log_{window_.manager};
  CContainerUI* root_ = nullptr;
  CScrollBarUI* bar_ = nullptr;
};

TEST_F(LoneBarTest, ArrowClicksStepByTheLineSizeAndEachSendsScroll) {
  window_.QuickClick(Centre(bar_->GetButton2Rect()));
  EXPECT_EQ(bar_->GetScrollPos(true), 8);
  EXPECT_EQ(log_.Of(L"scroll").size(), 1u);
  window_.QuickClick(Centre(bar_->GetButton2Rect()));
  window_.QuickClick(Centre(bar_->GetButton1Rect()));
  EXPECT_EQ(bar_->GetScrollPos(true), 8);
  EXPECT_EQ(log_.Of(L"scroll").size(), 3u);
  EXPECT_EQ(bar_->GetButton1State() & kPushed, 0u);
  EXPECT_EQ(bar_->GetButton2State() & kPushed, 0u);
  // A click at the start clamps at 0 and still tells the window.
  window_.QuickClick(Centre(bar_->GetButton1Rect()));
  window_.QuickClick(Centre(bar_->GetButton1Rect()));
  EXPECT_EQ(bar_->GetScrollPos(true), 0);
  EXPECT_EQ(log_.Of(L"scroll").size(), 5u);
}

TEST_F(LoneBarTest, ARailClickPagesTowardsThePointerByTheBarsLength) {
  bar_->SetScrollRange(500, true);
  const RECT thumb = bar_->GetThumbRect();
  window_.QuickClick(POINT{18, thumb.bottom + 5});
  EXPECT_EQ(bar_->GetScrollPos(true), 200);
  window_.QuickClick(POINT{18, bar_->GetThumbRect().top - 3});
  EXPECT_EQ(bar_->GetScrollPos(true), 0);
  EXPECT_EQ(log_.Of(L"scroll").size(), 2u);
}

TEST_F(LoneBarTest, HoldingAnArrowRepeatsFromTheSixthTickOn) {
  // The presses are sent, not posted, and the ticks are handed to the bar
  // one by one, so that no real tick comes between.
  const POINT at = Centre(bar_->GetButton2Rect());
  window_.SendDown(at);
  EXPECT_EQ(bar_->GetScrollPos(true), 8);
  TEventUI tick;
  tick.Type = UIEVENT_TIMER;
  tick.pSender = bar_;
  tick.wParam = CScrollBarUI::kRepeatTimerId;
  for (int i = 1; i <= 5; ++i) {
    bar_->Event(tick);
    EXPECT_EQ(bar_->GetScrollPos(true), 8) << "tick " << i;
  }
  bar_->Event(tick);
  EXPECT_EQ(bar_->GetScrollPos(true), 16);
  bar_->Event(tick);
  EXPECT_EQ(bar_->GetScrollPos(true), 24);
  EXPECT_EQ(log_.Of(L"scroll").size(), 3u);  // the press and the two repeats
  window_.SendUp(at);
  bar_->Event(tick);  // a late tick after the release repeats nothing
  EXPECT_EQ(bar_->GetScrollPos(true), 24);
}

TEST_F(LoneBarTest, HoldingForRealKeepsScrollingUntilRelease) {
  // Pressed and released with no pumping of their own: a pump runs on while
  // ticks keep coming, and on a busy machine it could hold on to the end of
  // the range, where a tick still tells the window without a step.
  const POINT at = Centre(bar_->GetButton2Rect());
  window_.SendDown(at);
  ASSERT_TRUE(PumpUntil([this] { return bar_->GetScrollPos(true) >= 32; }, 5000));
  window_.SendUp(at);
  const int released = bar_->GetScrollPos(true);
  window_.Pump(200);
  EXPECT_EQ(bar_->GetScrollPos(true), released);
  // Every step, the press and each repeat, was one "scroll".
  EXPECT_EQ(static_cast<int>(log_.Of(L"scroll").size()) * 8, released);
}

TEST_F(LoneBarTest, HoldingOnTheRailStopsPagingWhenTheThumbReachesThePointer) {
  bar_->SetScrollRange(2000, true);
  bar_->SetLineSize(1, true);
  // The pointer near the bottom: paging goes on until the thumb is under it.
  const POINT at = {18, 180};
  window_.Down(at);
  ASSERT_TRUE(PumpUntil([this] { return bar_->GetThumbRect().bottom >= 180; }, 5000));
  window_.Pump(300);
  const RECT thumb = bar_->GetThumbRect();
  EXPECT_LE(thumb.top, 180);
  EXPECT_GE(thumb.bottom, 180);
  const int held = bar_->GetScrollPos(true);
  window_.Pump(200);
  EXPECT_EQ(bar_->GetScrollPos(true), held);
  window_.Up(at);
}

TEST_F(LoneBarTest, DraggingTheThumbMovesItOnTheNextTick) {
  // Track 168, thumb 168 * 200 / 300 = 112; 28 pixels of the 56 that are
  // left are half the range.
  const RECT thumb = bar_->GetThumbRect();
  ASSERT_EQ(thumb.bottom - thumb.top, 112);
  const POINT grab = Centre(thumb);
  window_.SendDown(grab);  // no tick between the grab and the count
  EXPECT_EQ(bar_->GetThumbState() & (kPushed | kCaptured), kPushed | kCaptured);
  EXPECT_EQ(log_.Of(L"scroll").size(), 1u);  // a grab that did not move tells too
  window_.Drag(POINT{grab.x, grab.y + 28});
  ASSERT_TRUE(PumpUntil([this] { return bar_->GetScrollPos(true) == 50; }, 5000));
  window_.Up(POINT{grab.x, grab.y + 28});
  EXPECT_EQ(bar_->GetThumbState() & (kPushed | kCaptured), 0u);
  EXPECT_EQ(bar_->GetScrollPos(true), 50);
  EXPECT_GE(log_.Of(L"scroll").size(), 2u);
}

TEST_F(LoneBarTest, ReleasingTheThumbBeforeTheNextTickLeavesItWhereItWasLetGo) {
  // Sent, not posted: the move and the release come with no tick between.
  const POINT grab = Centre(bar_->GetThumbRect());
  const POINT drop = {grab.x, grab.y + 28};
  window_.SendDown(grab);
  ::SendMessageW(window_.GetHWND(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(drop.x, drop.y));
  window_.SendUp(drop);
  EXPECT_EQ(bar_->GetScrollPos(true), 50);
  EXPECT_EQ(log_.Of(L"scroll").size(), 2u);  // the grab and the drop
  EXPECT_EQ(bar_->GetThumbState() & (kPushed | kCaptured), 0u);
}

TEST_F(LoneBarTest, DraggingWithHiddenButtonsNeverRunsBackwards) {
  struct Case {
    int length;
    int range;
    int start;
    int drag;
    int expected;
  } cases[] = {
      // Track 200, thumb 133: 200 - 32 - 133 = 35 pixels make the range.
      {200, 100, 0, 7, 20},
      // Track 100, thumb 91: 100 - 32 - 91 is negative, the thumb stays.
      {100, 10, 5, 10, 5},
  };
  for (const Case& c : cases) {
    bar_->SetShowButton1(false);
    bar_->SetShowButton2(false);
    bar_->SetScrollRange(c.range, true);
    bar_->SetFixedHeight(c.length, true);
    window_.Layout();
    bar_->SetScrollPos(c.start, true);
    const POINT grab = Centre(bar_->GetThumbRect());
    window_.Down(grab);
    window_.Drag(POINT{grab.x, grab.y + c.drag});
    window_.Pump(150);
    window_.Up(POINT{grab.x, grab.y + c.drag});
    EXPECT_EQ(bar_->GetScrollPos(true), c.expected) << c.length;
  }
}

TEST_F(LoneBarTest, AShortBarHasNoThumbToGrab) {
  bar_->SetFixedHeight(20, true);
  window_.Layout();
  const RECT none = {0, 0, 0, 0};
  const RECT thumb = bar_->GetThumbRect();
  EXPECT_TRUE(::EqualRect(&thumb, &none));
  EXPECT_EQ(bar_->GetButton1Rect().bottom - bar_->GetButton1Rect().top, 10);
  window_.Down(POINT{18, 20});
  EXPECT_EQ(bar_->GetThumbState() & kCaptured, 0u);
  window_.Up(POINT{18, 20});
}

TEST_F(LoneBarTest, HoverMakesTheThumbHotAndADisabledBarIgnoresPresses) {
  window_.MoveTo(Centre(bar_->GetThumbRect()));
  EXPECT_NE(bar_->GetThumbState() & kHot, 0u);
  window_.MoveTo(POINT{200, 200});
  EXPECT_EQ(bar_->GetThumbState() & kHot, 0u);
  bar_->SetEnabled(false);
  window_.Click(Centre(bar_->GetButton2Rect()));
  EXPECT_EQ(bar_->GetScrollPos(true), 0);
  EXPECT_TRUE(log_.Of(L"scroll").empty());
}

// Owned by a container ---------------------------------------------------------

class OwnedBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    list_ = new CVerticalLayoutUI();
    list_->SetName(L"list");
    list_->EnableScrollBar(true, false);
    for (int i = 0; i < 10; ++i) {
      auto* row = new CControlUI();
      row->SetFixedHeight(50, true);
      list_->Add(row);
    }
    ASSERT_TRUE(window_.Attach(list_));
    window_.Layout();
    bar_ = list_->GetVerticalScrollBar();
    ASSERT_NE(bar_, nullptr);
    ASSERT_TRUE(bar_->IsVisible());
    ASSERT_EQ(bar_->GetScrollRange(true), 300);
  }

  BarsWindow window_{200, 200};
  NotifyLog log_{window_.manager};
  CVerticalLayoutUI* list_ = nullptr;
  CScrollBarUI* bar_ = nullptr;
};

TEST_F(OwnedBarTest, ArrowsAndRailScrollTheContainerWithoutScrollNotifications) {
  const int line = 20 + window_.manager.GetDefaultFontHeight();
  window_.QuickClick(Centre(bar_->GetButton2Rect()));
  EXPECT_EQ(list_->GetScrollPos(true).cy, line);
  EXPECT_EQ(list_->GetItemAt(0)->GetPos(true).top, -line);
  window_.QuickClick(Centre(bar_->GetButton1Rect()));
  EXPECT_EQ(list_->GetScrollPos(true).cy, 0);
  window_.QuickClick(POINT{192, bar_->GetThumbRect().bottom + 4});
  EXPECT_EQ(list_->GetScrollPos(true).cy, 200);  // one page: the list's height
  EXPECT_TRUE(log_.Of(L"scroll").empty());
}

TEST_F(OwnedBarTest, DraggingTheThumbScrollsTheContainer) {
  // Track 168, thumb 168 * 200 / 500 = 67; 101 pixels make the range.
  const RECT thumb = bar_->GetThumbRect();
  ASSERT_EQ(thumb.bottom - thumb.top, 67);
  const POINT grab = Centre(thumb);
  window_.Down(grab);
  window_.Drag(POINT{grab.x, grab.y + 101});
  ASSERT_TRUE(PumpUntil([this] { return list_->GetScrollPos(true).cy == 300; }, 5000));
  window_.Up(POINT{grab.x, grab.y + 101});
  EXPECT_EQ(list_->GetItemAt(9)->GetPos(true).bottom, 200);
  EXPECT_TRUE(log_.Of(L"scroll").empty());
}

TEST_F(OwnedBarTest, HoldingAnArrowKeepsScrollingTheContainer) {
  const POINT at = Centre(bar_->GetButton2Rect());
  const int line = 20 + window_.manager.GetDefaultFontHeight();
  window_.SendDown(at);  // no pumping of its own, as in the lone bar's hold
  ASSERT_TRUE(PumpUntil([&] { return list_->GetScrollPos(true).cy >= 3 * line; }, 5000));
  window_.SendUp(at);
  EXPECT_EQ(list_->GetScrollPos(true).cy % line, 0);
  EXPECT_TRUE(log_.Of(L"scroll").empty());
}

// A wheel notch and a press on the track just below the thumb come before
// the window paints again (input is handled first): the press is aimed at
// the thumb the user saw, and pages, though the notch has meanwhile moved
// the thumb under the pointer.
TEST_F(OwnedBarTest, APressOnTheTrackRightAfterTheThumbMovedPagesFromTheThumbAsDrawn) {
  const RECT seen = bar_->GetThumbRect();
  const POINT at = {192, seen.bottom + 3};
  HWND window = window_.GetHWND();
  POINT screen = at;
  ::ClientToScreen(window, &screen);
  const LPARAM wheelAt = MAKELPARAM(screen.x, screen.y);
  // Where one notch takes the thumb, drawn: under the pointer.
  window_.Wheel(at, false);
  const int notch = list_->GetScrollPos(true).cy;
  const RECT moved = bar_->GetThumbRect();
  ASSERT_GT(notch, 0);
  ASSERT_TRUE(::PtInRect(&moved, at)) << moved.top << ".." << moved.bottom << " misses " << at.y;
  window_.Wheel(at, true);
  ASSERT_EQ(list_->GetScrollPos(true).cy, 0);
  const RECT back = bar_->GetThumbRect();
  ASSERT_TRUE(::EqualRect(&back, &seen));

  ::PostMessageW(window, WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), wheelAt);
  ::PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
  ::PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
  window_.Pump();
  EXPECT_EQ(list_->GetScrollPos(true).cy, notch + 200);  // the notch, then a page
  EXPECT_EQ(bar_->GetThumbState() & (kPushed | kCaptured), 0u);
}

// Values and attributes ----------------------------------------------------------

TEST(ScrollBarValuesTest, RangeAndPositionStayInBounds) {
  CScrollBarUI bar;
  bar.SetPos(RECT{0, 0, 16, 200}, true);
  bar.SetScrollRange(-5, true);
  EXPECT_EQ(bar.GetScrollRange(true), 0);
  RECT thumb = bar.GetThumbRect();
  EXPECT_EQ(thumb.top, 16);  // a range of 0: the thumb fills the track
  EXPECT_EQ(thumb.bottom, 184);
  bar.SetScrollRange(100, true);
  bar.SetScrollPos(250, true);
  EXPECT_EQ(bar.GetScrollPos(true), 100);
  EXPECT_EQ(bar.GetThumbRect().bottom, 184);  // never past button 2
  bar.SetScrollPos(-3, true);
  EXPECT_EQ(bar.GetScrollPos(true), 0);
  bar.SetAbsoluteMode(true, 0.005f);
  bar.SetPos(bar.GetPos(true), true);
  EXPECT_EQ(bar.GetThumbRect().bottom - bar.GetThumbRect().top, 16);  // 1.68, then the thickness
}

TEST(ScrollBarValuesTest, AttributesFromMarkup) {
  CScrollBarUI bar;
  bar.ApplyAttributeList(
      L"hor=\"true\" linesize=\"12\" range=\"300\" value=\"40\" showbutton1=\"false\" showbutton2=\"TRUE\" "
      L"button1normalimage=\"a.png\" button2hotimage=\"b.png\" thumbpushedimage=\"c.png\" "
      L"raildisabledimage=\"d.png\" bknormalimage=\"e.png\"");
  EXPECT_TRUE(bar.IsHorizontal());
  EXPECT_EQ(bar.GetFixedHeight(true), 16);
  EXPECT_EQ(bar.GetFixedWidth(true), 0);
  EXPECT_EQ(bar.GetLineSize(true), 12);
  EXPECT_EQ(bar.GetScrollRange(true), 300);
  EXPECT_EQ(bar.GetScrollPos(true), 40);
  EXPECT_FALSE(bar.GetShowButton1());
  EXPECT_FALSE(bar.GetShowButton2());  // only the exact "true" is true
  EXPECT_STREQ(bar.GetButton1NormalImage(), L"a.png");
  EXPECT_STREQ(bar.GetButton2HotImage(), L"b.png");
  EXPECT_STREQ(bar.GetThumbPushedImage(), L"c.png");
  EXPECT_STREQ(bar.GetRailDisabledImage(), L"d.png");
  EXPECT_STREQ(bar.GetBkNormalImage(), L"e.png");
}

// Drawing ----------------------------------------------------------------------

TEST_F(LoneBarTest, PartsWithoutImagesAreFramedAndAMissingImageIsDroppedForGood) {
  bar_->SetThumbNormalImage(L"no_such_thumb.png");
  std::vector<uint32_t> pixels = window_.Picture(root_);
  const RECT b2 = bar_->GetButton2Rect();
  EXPECT_EQ(window_.At(pixels, b2.left, b2.top + 8) & 0xFFFFFF, 0x85E4FFu);
  const RECT thumb = bar_->GetThumbRect();
  EXPECT_EQ(window_.At(pixels, thumb.left, Centre(thumb).y) & 0xFFFFFF, 0x85E4FFu);
  EXPECT_STREQ(bar_->GetThumbNormalImage(), L"");
}

TEST_F(LoneBarTest, HighContrastDrawsTheThumbAndArrowsInSystemColours) {
  barstest::HighContrastOn highContrast;
  const DWORD text = HighContrastGetColor(kHCCText) & 0xFFFFFF;
  const DWORD selected = HighContrastGetColor(kHCCSelectedBack) & 0xFFFFFF;
  ASSERT_NE(text, selected);

  std::vector<uint32_t> pixels = window_.Picture(root_);
  const POINT thumb = Centre(bar_->GetThumbRect());
  EXPECT_EQ(window_.At(pixels, thumb.x, thumb.y) & 0xFFFFFF, text);
  // The up arrow's tip at (8,7) of the 16 x 16 button.
  const RECT b1 = bar_->GetButton1Rect();
  EXPECT_EQ(window_.At(pixels, b1.left + 8, b1.top + 7) & 0xFFFFFF, text);
  EXPECT_NE(window_.At(pixels, b1.left + 8, b1.top + 13) & 0xFFFFFF, text);

  window_.MoveTo(thumb);
  pixels = window_.Picture(root_);
  EXPECT_EQ(window_.At(pixels, thumb.x, thumb.y) & 0xFFFFFF, selected);
}

}  // namespace
}  // namespace DuiLib
