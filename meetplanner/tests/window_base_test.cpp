// The scheduler window base on shown windows built from layout texts: the
// width and wrapped height of a label's text, and the window widened to
// what its root layout needs, kept on the screen.
#include "meetplanner/windows/window_base.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "duilib/controls/label_ui.h"
#include "layout_window.h"

namespace {

using meetplanner_test::LayoutWindow;

// The first two labels hold eight letters each, so only the width of the letters sets them apart.
// The third reads "&&Save && close" once the XML entities are decoded. The last has a width and
// paddings of its own, which enter into its measured height.
constexpr wchar_t kLabels[] =
    L"<Window size=\"400,200\"><Font name=\"Segoe UI\" size=\"14\" default=\"true\"/>"
    L"<VerticalLayout>"
    L"<Label name=\"wide\" text=\"WWWWWWWW\" height=\"20\"/>"
    L"<Label name=\"narrow\" text=\"iiiiiiii\" height=\"20\"/>"
    L"<Label name=\"prefix\" text=\"&amp;&amp;Save &amp;&amp; close\" height=\"20\"/>"
    L"<Label name=\"long\" text=\"Everyone who joins before the host waits in the lobby until the host lets "
    L"them in\""
    L" height=\"20\" width=\"60\" textpadding=\"2,3,2,4\"/>"
    L"</VerticalLayout></Window>";

// The size field has to be set before the call, since GetMonitorInfoW refuses a structure without
// it. Its result isn't checked, so a failed call would give an all-zero rectangle.
RECT PrimaryWorkArea() {
  MONITORINFO info = {};
  info.cbSize = sizeof(info);
  ::GetMonitorInfoW(::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &info);
  return info.rcWork;
}

TEST(WindowBaseTest, ALabelsTextIsMeasuredInItsOwnWindowsFont) {
  LayoutWindow w(kLabels);
  ASSERT_NE(w.Open(10, 10, 400, 200), nullptr);
  auto* wide = w.Find<DuiLib::CLabelUI>(L"wide", L"Label");
  auto* narrow = w.Find<DuiLib::CLabelUI>(L"narrow", L"Label");
  auto* prefix = w.Find<DuiLib::CLabelUI>(L"prefix", L"Label");
  ASSERT_TRUE(wide != nullptr && narrow != nullptr && prefix != nullptr);
  // In a fixed-pitch face both widths would be equal; the factor of two demands a proportional
  // one.
  EXPECT_GT(w.MeasureLabelTextWidth(wide, false), 2 * w.MeasureLabelTextWidth(narrow, false));
  EXPECT_GT(w.MeasureLabelTextWidth(narrow, false), 0);
  // "&&" stands for one "&" where prefixes are read.
  EXPECT_LT(w.MeasureLabelTextWidth(prefix, true), w.MeasureLabelTextWidth(prefix, false));

  // Nothing for no label, or for a label of another window.
  LayoutWindow other(kLabels);
  // The second window uses the same layout text, so its labels differ from the first one's only in
  // the window they belong to. It opens below the first.
  ASSERT_NE(other.Open(10, 300, 400, 200), nullptr);
  EXPECT_EQ(w.MeasureLabelTextWidth(nullptr, false), 0);
  EXPECT_EQ(w.MeasureLabelTextWidth(other.Find<DuiLib::CLabelUI>(L"wide", L"Label"), false), 0);
  // The height is plain 0, without the label's 3 + 4 of vertical padding.
  EXPECT_EQ(w.MeasureLabelTextHeight(other.Find<DuiLib::CLabelUI>(L"long", L"Label"), 100, false), 0);
}

constexpr wchar_t kWrapped[] =
    L"<Window size=\"400,200\"><Font name=\"Segoe UI\" size=\"14\" default=\"true\"/>"
    L"<VerticalLayout>"
    L"<Label name=\"long\" text=\"Everyone who joins before the host waits in the lobby until the host lets "
    L"them in\""
    L" height=\"20\" width=\"60\" textpadding=\"2,3,2,4\"/>"
    L"</VerticalLayout></Window>";

// Heights are compared with each other rather than with fixed pixel counts, so the test doesn't
// hang on exact font metrics.
TEST(WindowBaseTest, AWrappedLabelNeedsMoreLinesInANarrowerWidth) {
  for (bool layered : {false, true}) {
    // Wine's GDI+ knows no face by name: a layered window measures with GDI too.
    SCOPED_TRACE(layered ? "a layered window" : "a plain window");
    LayoutWindow w(kWrapped);
    ASSERT_NE(w.Open(10, 10, 400, 200), nullptr);
    w.GetPaintManager()->SetBackgroundTransparent(layered);
    auto* label = w.Find<DuiLib::CLabelUI>(L"long", L"Label");
    ASSERT_NE(label, nullptr);
    // At 2000 wide the sentence fits on one line, so this is one line's height plus the vertical
    // paddings, and the base for the comparisons below.
    const int oneLine = w.MeasureLabelTextHeight(label, 2000, false);
    EXPECT_GT(oneLine, 7 + 10) << "a line of a 14-pixel font and the paddings 3 + 4";
    EXPECT_LT(oneLine, 7 + 30);
    // The label's own 60 beats a smaller minimum.
    const int narrow = w.MeasureLabelTextHeight(label, 10, false);
    // The paddings count once however many lines there are, so 7 comes off both sides first. With
    // a line of 17, for example, the narrow text would have to be taller than 68, which takes more
    // than four lines.
    EXPECT_GT(narrow - 7, 4 * (oneLine - 7));
    EXPECT_EQ(w.MeasureLabelTextHeight(label, 40, false), narrow);
    // 200 is more than the label's own 60, so here the passed width counts and the height falls
    // strictly between the other two.
    const int middle = w.MeasureLabelTextHeight(label, 200, false);
    EXPECT_GT(middle, oneLine);
    EXPECT_LT(middle, narrow);
  }
}

// The children are stacked, so the root needs the widest one's 350, not the sum of 470.
constexpr wchar_t kWideContent[] =
    L"<Window size=\"200,100\"><VerticalLayout>"
    L"<Control width=\"350\" height=\"20\"/><Control width=\"120\" height=\"20\"/>"
    L"</VerticalLayout></Window>";
constexpr wchar_t kNarrowContent[] =
    L"<Window size=\"200,100\"><VerticalLayout>"
    L"<Control width=\"150\" height=\"20\"/>"
    L"</VerticalLayout></Window>";

TEST(WindowBaseTest, TheWindowWidensToItsRootLayoutAndStaysOnTheScreen) {
  const RECT wa = PrimaryWorkArea();
  // x is the left edge the window opens at; the wanted values are its left edge and width after
  // fitting.
  struct Case {
    const char* what;
    const wchar_t* xml;
    int x;
    int wantLeft, wantWidth;
  };
  // Positions derive from the work area, so the cases hold at any resolution. In the second, a
  // 200-wide window starts 250 before the right edge and fits; at 350 it would stick out by 100,
  // so its left edge moves back to 350 before that edge. The third needs only 150 but keeps its
  // 200: fitting widens and doesn't shrink.
  const Case cases[] = {
      {"widened in place", kWideContent, wa.left + 100, wa.left + 100, 350},
      {"widened and moved back from the right edge", kWideContent, wa.right - 250, wa.right - 350, 350},
      {"wide enough already", kNarrowContent, wa.left + 100, wa.left + 100, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a fresh window, so a width fitted in one can't carry over into the next.
    LayoutWindow w(c.xml);
    ASSERT_NE(w.Open(c.x, wa.top + 50, 200, 100), nullptr);
    w.FitWidthToRoot();
    RECT rc = {};
    ::GetWindowRect(w.GetHWND(), &rc);
    EXPECT_EQ(rc.left, c.wantLeft);
    EXPECT_EQ(rc.right - rc.left, c.wantWidth);
    // Fitting is horizontal only: top and height stay as opened.
    EXPECT_EQ(rc.top, wa.top + 50);
    EXPECT_EQ(rc.bottom - rc.top, 100);
  }
}

}  // namespace
