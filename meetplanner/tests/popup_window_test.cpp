// Where a popup with an arrow places itself against its anchor: the side it
// prefers when there is room, the next side in order when there is none,
// sliding along the anchor at the work area's edge while the arrow keeps
// pointing at the anchor's centre, and without an arrow when no side fits.
#include "meetplanner/windows/popup_window.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "meetplanner/windows/monitor_table.h"

namespace {

// Content of a fixed size in pixels; the frame adds 20 + 20 across and
// 15 + 25 along (turned with the side), and the arrow is 25 wide.
class FixedPopup : public CPopupWindow {
 public:
  explicit FixedPopup(SIZE content) : CPopupWindow(true, 0), content_(content) {}
  void OnInitContent() override {}
  SIZE GetContentSize() override { return content_; }

 protected:
  const wchar_t* GetWindowClassName() const override { return L"MeetPlannerTestPopup"; }

 private:
  SIZE content_;
};

constexpr int kArrow = 25;

RECT PrimaryWorkArea() {
  MONITORINFO info = {};
  info.cbSize = sizeof(info);
  ::GetMonitorInfoW(::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &info);
  return info.rcWork;
}

// The centre of the drawn arrow, along the edge that carries it.
double ArrowCentre(const RECT& rc, int side, float ratio) {
  if (side == kPopupAbove || side == kPopupBelow)
    return rc.left + std::floor((rc.right - rc.left - kArrow) * ratio) + kArrow / 2.0;
  return rc.top + std::floor((rc.bottom - rc.top - kArrow) * ratio) + kArrow / 2.0;
}

TEST(PopupWindowTest, ThePopupPointsAtItsAnchorFromASideWhereItFits) {
  const RECT wa = PrimaryWorkArea();
  const int midX = (wa.left + wa.right) / 2, midY = (wa.top + wa.bottom) / 2;
  struct Case {
    const char* what;
    RECT anchor;
    int wantSide;
    bool ratioKept;  // the caller's 0.3 still places the arrow
    bool atRightEdge;
  };
  const Case cases[] = {
      {"room below", {midX - 50, midY - 10, midX + 50, midY + 10}, kPopupBelow, true, false},
      {"no room below, room to the right",
       {midX - 50, wa.bottom - 80, midX + 50, wa.bottom - 60},
       kPopupRight,
       false,
       false},
      {"near the right edge: slides left",
       {wa.right - 60, midY - 10, wa.right - 10, midY + 10},
       kPopupBelow,
       false,
       true},
      {"the arrow would sit in the frame's corner",
       {wa.right - 20, midY - 10, wa.right, midY + 10},
       kPopupLeft,
       false,
       false},
      {"nothing below nor beside",
       {wa.left + 40, wa.bottom - 20, wa.left + 90, wa.bottom},
       kPopupAbove,
       false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FixedPopup popup(SIZE{200, 60});
    ASSERT_EQ(popup.GetScaleFactor(), 100u) << "the numbers below are pixels at 96 dpi";
    EXPECT_FALSE(popup.ShowAt(&c.anchor, kPopupBelow, 0.3f, -5, false)) << "no window to show";
    const RECT rc = popup.CalcWindowRect();
    EXPECT_TRUE(popup.IsArrowShown());
    EXPECT_EQ(popup.GetSide(), c.wantSide);
    EXPECT_EQ(rc.right - rc.left, 240);
    EXPECT_EQ(rc.bottom - rc.top, 100);
    EXPECT_GE(rc.left, wa.left);
    EXPECT_GE(rc.top, wa.top);
    EXPECT_LE(rc.right, wa.right);
    EXPECT_LE(rc.bottom, wa.bottom);
    const RECT& a = c.anchor;
    switch (c.wantSide) {
      case kPopupBelow:
        EXPECT_EQ(rc.top, a.bottom - 5) << "5 logical units over the anchor";
        EXPECT_NEAR(ArrowCentre(rc, kPopupBelow, popup.GetArrowRatio()), (a.left + a.right) / 2, 1.0);
        break;
      case kPopupAbove:
        EXPECT_EQ(rc.bottom, a.top + 5);
        EXPECT_NEAR(ArrowCentre(rc, kPopupAbove, popup.GetArrowRatio()), (a.left + a.right) / 2, 1.0);
        break;
      case kPopupRight:
        EXPECT_EQ(rc.left, a.right - 5);
        EXPECT_NEAR(ArrowCentre(rc, kPopupRight, popup.GetArrowRatio()), (a.top + a.bottom) / 2, 1.0);
        break;
      default:
        EXPECT_EQ(rc.right, a.left + 5);
        EXPECT_NEAR(ArrowCentre(rc, kPopupLeft, popup.GetArrowRatio()), (a.top + a.bottom) / 2, 1.0);
        break;
    }
    if (c.ratioKept) {
      EXPECT_FLOAT_EQ(popup.GetArrowRatio(), 0.3f);
    } else {
      EXPECT_NE(popup.GetArrowRatio(), 0.3f);
    }
    if (c.atRightEdge) {
      EXPECT_EQ(rc.right, wa.right);
    }
  }
}

TEST(PopupWindowTest, WithoutAPlaceToPointFromThePopupShowsWithoutArrow) {
  const RECT wa = PrimaryWorkArea();
  // Larger than the work area: no side fits; the popup keeps to the screen.
  FixedPopup huge(SIZE{wa.right - wa.left, wa.bottom - wa.top});
  const RECT anchor = {wa.left + 100, wa.top + 100, wa.left + 200, wa.top + 120};
  huge.ShowAt(&anchor, kPopupBelow, 0.5f, 0, true);
  const RECT rc = huge.CalcWindowRect();
  EXPECT_FALSE(huge.IsArrowShown());
  EXPECT_EQ(rc.left, wa.left);
  EXPECT_EQ(rc.top, wa.top);

  // No anchor: the content and the frame at 0,0.
  FixedPopup plain(SIZE{200, 60});
  plain.ShowAt(nullptr, kPopupBelow, 0.5f, 0, true);
  const RECT at = plain.CalcWindowRect();
  EXPECT_EQ(at.left, 0);
  EXPECT_EQ(at.top, 0);
  EXPECT_EQ(at.right, 240);
  EXPECT_EQ(at.bottom, 100);

  // The arrow's place along the edge stays between its two ends.
  struct Ratio {
    float asked, stored;
  };
  for (const Ratio r : {Ratio{-1.0f, 0.0f}, Ratio{2.0f, 1.0f}, Ratio{0.25f, 0.25f}}) {
    plain.ShowAt(&anchor, kPopupBelow, r.asked, 0, true);
    EXPECT_FLOAT_EQ(plain.GetArrowRatio(), r.stored) << r.asked;
  }
}

// Wine's monitor and a made-up second one of the same size to its right.
std::vector<MonitorEntry> besideWine;

void WineAndOneToItsRight(std::vector<MonitorEntry>& monitors) {
  monitors = besideWine;
}

TEST(PopupWindowTest, APopupWithoutArrowKeepsToTheMonitorThatHoldsMostOfIt) {
  MONITORINFOEXW info = {};
  info.cbSize = sizeof(info);
  ::GetMonitorInfoW(::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &info);
  MonitorEntry wine;
  wine.deviceName = info.szDevice;
  wine.monitorRect = info.rcMonitor;
  wine.workRect = info.rcWork;
  wine.isPrimary = 1;
  MonitorEntry right = wine;
  right.deviceName = L"\\\\.\\DISPLAY9";
  const int shift = info.rcMonitor.right - info.rcMonitor.left;
  ::OffsetRect(&right.monitorRect, shift, 0);
  ::OffsetRect(&right.workRect, shift, 0);
  right.isPrimary = 0;
  besideWine = {wine, right};
  const CMonitorTable::MonitorSource previous = CMonitorTable::SetMonitorSource(&WineAndOneToItsRight);

  // Too large for any side: at the anchor's corner, 100 pixels of it on
  // Wine's monitor and the rest on the one to its right, where it goes.
  const RECT wa = info.rcWork;
  FixedPopup huge(SIZE{wa.right - wa.left, wa.bottom - wa.top});
  const RECT anchor = {wa.right - 100, wa.top + 100, wa.right - 50, wa.top + 120};
  huge.ShowAt(&anchor, kPopupBelow, 0.5f, 0, true);
  const RECT rc = huge.CalcWindowRect();
  EXPECT_FALSE(huge.IsArrowShown());
  EXPECT_EQ(rc.left, right.workRect.left);
  EXPECT_EQ(rc.top, right.workRect.top);
  EXPECT_EQ(rc.right - rc.left, wa.right - wa.left + 40);
  CMonitorTable::SetMonitorSource(previous);
  CMonitorTable::Instance().Clear();
}

}  // namespace

namespace {

// The hit test of the resize borders and a drag with the left button, on a
// plain frameless window of 200 x 100 at 100,100.
TEST(MouseDragHandlerTest, BordersResizeAndTheRestDragsTheWindow) {
  HWND window = ::CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 100, 100, 200, 100,
                                  nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  struct Case {
    int x, y;  // client
    LRESULT hit;
    bool handled;
  };
  const Case cases[] = {
      {1, 1, HTTOPLEFT, true},   {100, 1, HTTOP, true},          {198, 1, HTTOPRIGHT, true},
      {1, 50, HTLEFT, true},     {198, 50, HTRIGHT, true},       {1, 98, HTBOTTOMLEFT, true},
      {100, 98, HTBOTTOM, true}, {198, 98, HTBOTTOMRIGHT, true}, {100, 50, HTCLIENT, false},
  };
  CMouseDragHandler borders(true, 4, 4, 4, 4);
  borders.Attach(window, nullptr);
  CMouseDragHandler plain(false, 4, 4, 4, 4);
  plain.Attach(window, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    const LPARAM at = MAKELPARAM(100 + c.x, 100 + c.y);
    bool handled = false;
    EXPECT_EQ(borders.MessageHandler(WM_NCHITTEST, 0, at, handled), c.hit);
    EXPECT_EQ(handled, c.handled);
    EXPECT_EQ(plain.MessageHandler(WM_NCHITTEST, 0, at, handled), HTCLIENT);
    EXPECT_FALSE(handled);
  }

  // Down inside the borders, moved with the button held: the window follows.
  BYTE keys[256] = {};
  ::GetKeyboardState(keys);
  keys[VK_LBUTTON] = 0x80;
  ::SetKeyboardState(keys);
  bool handled = false;
  borders.MessageHandler(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 50), handled);
  borders.MessageHandler(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(60, 55), handled);
  RECT rc = {};
  ::GetWindowRect(window, &rc);
  EXPECT_EQ(rc.left, 110);
  EXPECT_EQ(rc.top, 105);
  borders.MessageHandler(WM_LBUTTONUP, 0, MAKELPARAM(60, 55), handled);
  borders.MessageHandler(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(90, 90), handled);
  ::GetWindowRect(window, &rc);
  EXPECT_EQ(rc.left, 110) << "after the button is up the window stays";
  // A press on a border starts no drag.
  borders.MessageHandler(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 50), handled);
  borders.MessageHandler(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(30, 60), handled);
  ::GetWindowRect(window, &rc);
  EXPECT_EQ(rc.left, 110);
  keys[VK_LBUTTON] = 0;
  ::SetKeyboardState(keys);
  ::DestroyWindow(window);
}

}  // namespace
