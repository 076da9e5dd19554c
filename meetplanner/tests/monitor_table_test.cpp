// The monitor table and its placement rules. Wine shows one monitor, so
// the rules are tried on tables filled from a source of made-up monitors
// (two and three side by side, one left of the primary at negative
// coordinates, work areas smaller than their monitors); Refresh and the
// monitor's picture on Wine's own monitor.
#include "meetplanner/windows/monitor_table.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "duilib/core/high_dpi.h"

namespace {

// The source function receives only the list to fill, so the tests pass their monitors through
// this global and must set it before the table reads its source.
std::vector<MonitorEntry> madeUp;

void MadeUpMonitors(std::vector<MonitorEntry>& monitors) {
  // Replaces the list, so nothing of an earlier table remains.
  monitors = madeUp;
}

MonitorEntry Monitor(const wchar_t* name, RECT monitor, RECT work, int primary) {
  MonitorEntry entry;
  entry.deviceName = name;
  entry.monitorRect = monitor;
  entry.workRect = work;
  entry.isPrimary = primary;
  return entry;
}

// A: the primary, 1920 x 1080 with a 40-pixel taskbar; B and C to its
// right; L left of it, at negative coordinates.
const MonitorEntry kA = Monitor(L"\\\\.\\DISPLAY1", {0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 1);
const MonitorEntry kB = Monitor(L"\\\\.\\DISPLAY2", {1920, 0, 3840, 1080}, {1920, 0, 3840, 1040}, 0);
// C has no taskbar, so its work area is the whole monitor; it still ends at 1024, above the 1040
// of A and B.
const MonitorEntry kC = Monitor(L"\\\\.\\DISPLAY3", {3840, 0, 5120, 1024}, {3840, 0, 5120, 1024}, 0);
const MonitorEntry kL = Monitor(L"\\\\.\\DISPLAY0", {-1280, 0, 0, 1024}, {-1280, 0, 0, 984}, 0);

// The table is a single shared object, so each test swaps in the made-up source and afterwards
// puts the previous one back and empties the table.
class MonitorTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Saved before the assertion below, because gtest runs TearDown even when SetUp fails.
    previous_ = CMonitorTable::SetMonitorSource(&MadeUpMonitors);
    ASSERT_EQ(DuiLib::CHighDpi::GetSharedHdpi()->GetScaleFactor(nullptr), 100u)
        << "the rectangles below are pixels and logical units alike";
  }
  void TearDown() override {
    CMonitorTable::SetMonitorSource(previous_);
    CMonitorTable::Instance().Clear();
  }
  CMonitorTable::MonitorSource previous_ = nullptr;
};

std::string Text(const RECT& rc) {
  return "(" + std::to_string(rc.left) + ", " + std::to_string(rc.top) + ", " + std::to_string(rc.right) +
         ", " + std::to_string(rc.bottom) + ")";
}

// Runs one list of cases through three calls: keeping the whole rectangle on one monitor, keeping
// only its corners on some monitor, and fitting it inside margins.
TEST_F(MonitorTableTest, ARectangleIsKeptOnTheScreenAreaNearestIt) {
  enum Mode { kWhole, kCorners, kFit };
  struct Case {
    const char* what;
    std::vector<MonitorEntry> monitors;
    Mode mode;
    BOOL workArea;
    RECT in;
    RECT want;
  };
  const std::vector<MonitorEntry> one = {kA}, two = {kA, kB}, three = {kA, kB, kC}, left = {kL, kA};
  // Rectangles are moved, not resized, except when fitted. {1800, 100, 2300, 400} has 120 pixels
  // on A and 380 on B, so it moves right by 120 to start at 1920. The corner rule leaves a
  // rectangle across two monitors alone. Fitting with margins of 10 works in {10, 10, 1910, 1030}
  // on A: a 400 x 300 rectangle moves to end at 1910 and 1030, and one of 2000 x 1100 is cut to
  // fill that area.
  const Case cases[] = {
      {"over the bottom-right corner", one, kWhole, TRUE, {1800, 900, 2200, 1200}, {1520, 740, 1920, 1040}},
      {"the same on the whole monitor", one, kWhole, FALSE, {1800, 900, 2200, 1200}, {1520, 780, 1920, 1080}},
      {"wider than the area: its left edge wins",
       two,
       kWhole,
       TRUE,
       {100, 100, 2100, 400},
       {0, 100, 2000, 400}},
      {"mostly on the second monitor", two, kWhole, TRUE, {1800, 100, 2300, 400}, {1920, 100, 2420, 400}},
      {"mostly on the first monitor", two, kWhole, TRUE, {1700, 100, 2000, 400}, {1620, 100, 1920, 400}},
      {"beyond every monitor", two, kWhole, TRUE, {10000, 100, 10400, 400}, {3440, 100, 3840, 400}},
      {"mostly on the third monitor", three, kWhole, TRUE, {3700, 100, 4200, 400}, {3840, 100, 4340, 400}},
      {"below the third monitor's shorter area",
       three,
       kWhole,
       TRUE,
       {4000, 900, 4300, 1100},
       {4000, 824, 4300, 1024}},
      {"mostly on the primary, left of it", left, kWhole, TRUE, {-100, 900, 300, 1000}, {0, 900, 400, 1000}},
      {"on the left monitor, below its area",
       left,
       kWhole,
       TRUE,
       {-500, 950, -100, 1050},
       {-500, 884, -100, 984}},
      {"an empty rectangle stays", two, kWhole, TRUE, {5000, 5000, 5000, 5100}, {5000, 5000, 5000, 5100}},
      {"corners on two monitors: stays", two, kCorners, TRUE, {1800, 100, 2100, 400}, {1800, 100, 2100, 400}},
      {"bottom-right beyond the last monitor",
       two,
       kCorners,
       TRUE,
       {3700, 100, 4000, 400},
       {3540, 100, 3840, 400}},
      {"top-left beyond the left monitor",
       left,
       kCorners,
       TRUE,
       {-1400, -50, -1000, 300},
       {-1280, 0, -880, 350}},
      {"bottom in the taskbar", one, kCorners, TRUE, {100, 900, 500, 1060}, {100, 880, 500, 1040}},
      {"bottom in the taskbar, whole monitor",
       one,
       kCorners,
       FALSE,
       {100, 900, 500, 1060},
       {100, 900, 500, 1060}},
      {"fitted inside margins of 10", one, kFit, TRUE, {1800, 900, 2200, 1200}, {1510, 730, 1910, 1030}},
      {"fitted and cut to the area", one, kFit, TRUE, {0, 0, 2000, 1100}, {10, 10, 1910, 1030}},
      {"fitted on the left monitor", left, kFit, TRUE, {-1300, 900, -1000, 1000}, {-1270, 874, -970, 974}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // No Refresh follows, yet each case expects its own monitors, so these calls must take them
    // from the source anew.
    madeUp = c.monitors;
    // A copy, as the calls change the rectangle in place.
    RECT rc = c.in;
    switch (c.mode) {
      case kWhole:
        CMonitorTable::Instance().KeepRectOnScreen(&rc, c.workArea, TRUE, nullptr);
        break;
      case kCorners:
        CMonitorTable::Instance().KeepRectOnScreen(&rc, c.workArea, FALSE, nullptr);
        break;
      case kFit:
        CMonitorTable::Instance().FitRectInWorkArea(&rc, c.workArea, 10, 10, 10, 10, nullptr);
        break;
    }
    EXPECT_TRUE(::EqualRect(&rc, &c.want)) << Text(rc) << " instead of " << Text(c.want);
  }
}

// Unlike the placement calls, the queries do not fill the table: they give empty results until
// Refresh and again after Clear.
TEST_F(MonitorTableTest, TheQueriesReadTheTableAsTheLastRefreshLeftIt) {
  CMonitorTable& table = CMonitorTable::Instance();
  madeUp = {kL, kA, kB};
  const RECT before = table.GetPrimaryRect(true, true, nullptr);
  EXPECT_TRUE(::IsRectEmpty(&before)) << "empty before a refresh";
  EXPECT_EQ(table.Refresh(), 3);
  EXPECT_STREQ(table.GetPrimaryDeviceName().c_str(), L"\\\\.\\DISPLAY1");
  EXPECT_EQ(table.IsPrimary(kA.deviceName), 1);
  EXPECT_EQ(table.IsPrimary(kB.deviceName), 0);
  EXPECT_EQ(table.IsPrimary(Brm::CStringT<wchar_t>(L"\\\\.\\NOSUCH")), 0);

  const RECT byName = table.GetMonitorRect(kB.deviceName, true, nullptr);
  EXPECT_TRUE(::EqualRect(&byName, &kB.monitorRect));
  const RECT unknown = table.GetMonitorRect(Brm::CStringT<wchar_t>(L"\\\\.\\NOSUCH"), true, nullptr);
  EXPECT_TRUE(::IsRectEmpty(&unknown));
  // Here the result is the work area, without the taskbar's 40 pixels, while GetMonitorRect above
  // gave the whole monitor.
  const RECT primaryWork = table.GetPrimaryRect(true, true, nullptr);
  EXPECT_TRUE(::EqualRect(&primaryWork, &kA.workRect));
  // The first other monitor in the order of the names: DISPLAY0, left.
  const RECT secondary = table.GetSecondaryRect(false, false, nullptr);
  EXPECT_TRUE(::EqualRect(&secondary, &kL.monitorRect));

  // Starts with values of its own, so the checks show that a hit overwrites it and a miss empties
  // it.
  RECT found = {1, 1, 1, 1};
  EXPECT_EQ(table.FindMonitorAt(POINT{1920, 10}, &found), 1) << "a right edge belongs to the next monitor";
  EXPECT_TRUE(::EqualRect(&found, &kB.monitorRect));
  EXPECT_EQ(table.FindMonitorAt(POINT{3840, 10}, &found), 0);
  EXPECT_TRUE(::IsRectEmpty(&found));
  // Left and top edges belong to the monitor, also at negative coordinates.
  EXPECT_EQ(table.FindMonitorAt(POINT{-1280, 0}, &found), 1);
  EXPECT_TRUE(::EqualRect(&found, &kL.monitorRect));

  // A window whose centre is on the primary's right edge is on it; the
  // first other monitor is L, which it is not on.
  HWND window = ::CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP, 1820, 100, 200, 100, nullptr,
                                  nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  // The centre is at 1820 + 200 / 2 = 1920. FindMonitorAt gives that point to B, but the window
  // check still counts the primary's right edge as the primary.
  EXPECT_EQ(table.IsWindowOnPrimary(window), 1);
  EXPECT_EQ(table.IsWindowOnSecondary(window), 0);
  ::MoveWindow(window, -300, 100, 200, 100, FALSE);
  // Now the centre is at -300 + 100 = -200, which is on L.
  EXPECT_EQ(table.IsWindowOnPrimary(window), 0);
  EXPECT_EQ(table.IsWindowOnSecondary(window), 1);
  ::DestroyWindow(window);
  EXPECT_EQ(table.IsWindowOnPrimary(window), 0) << "no window";
  EXPECT_EQ(table.IsWindowOnSecondary(nullptr), 0);

  table.Clear();
  const RECT cleared = table.GetMonitorRect(kB.deviceName, true, nullptr);
  EXPECT_TRUE(::IsRectEmpty(&cleared));
}

// Uses no fixture, so Refresh reads the real monitors, and the results are compared with what
// Windows itself reports for the primary.
TEST(MonitorTableOnWineTest, TheTableHoldsWinesMonitorAndItsPicture) {
  CMonitorTable& table = CMonitorTable::Instance();
  ASSERT_GE(table.Refresh(), 1);
  const Brm::CStringT<wchar_t> name = table.GetPrimaryDeviceName();
  ASSERT_FALSE(name.IsEmpty());
  MONITORINFOEXW info = {};
  // GetMonitorInfoW fills the device name only when cbSize is that of the extended structure.
  info.cbSize = sizeof(info);
  ::GetMonitorInfoW(::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &info);
  EXPECT_STREQ(name.c_str(), info.szDevice);
  const RECT rc = table.GetMonitorRect(name, true, nullptr);
  EXPECT_TRUE(::EqualRect(&rc, &info.rcMonitor));

  const long long W = rc.right - rc.left, H = rc.bottom - rc.top;
  struct Box {
    int width, height;
  };
  // The picture keeps the monitor's proportions inside the box. On a 1920 x 1080 monitor the first
  // box is bound by its height and gives 177 x 100, while the last is bound by its width and gives
  // 64 x 36.
  for (const Box box : {Box{200, 100}, Box{100, 100}, Box{64, 400}}) {
    SCOPED_TRACE(testing::Message() << box.width << " x " << box.height);
    HBITMAP picture = table.CaptureMonitor(name, box.width, box.height);
    ASSERT_NE(picture, nullptr);
    BITMAP bitmap = {};
    ASSERT_NE(::GetObjectW(picture, sizeof(bitmap), &bitmap), 0);
    // Compares the proportions of box and monitor by cross-multiplying, which avoids rounding from
    // a division.
    const bool widthBound = box.width * H <= box.height * W;
    EXPECT_EQ(bitmap.bmWidth, widthBound ? box.width : static_cast<int>(box.height * W / H));
    EXPECT_EQ(bitmap.bmHeight, widthBound ? static_cast<int>(box.width * H / W) : box.height);
    EXPECT_EQ(bitmap.bmBitsPixel, 32);
    ::DeleteObject(picture);
  }
  // A name that is not in the table gives no bitmap, so there is nothing to delete.
  EXPECT_EQ(table.CaptureMonitor(Brm::CStringT<wchar_t>(L"\\\\.\\NOSUCH"), 200, 100), nullptr);
  table.Clear();
  EXPECT_EQ(table.CaptureMonitor(name, 200, 100), nullptr) << "the table is empty again";
}

}  // namespace
