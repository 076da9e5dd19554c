/*
 * Checks the DPI arithmetic, how the process's DPI awareness is read and set, and how windows
 * scale with their monitor. System functions are found by DLL and name, and CFakeSystemFunctions
 * puts the Fake functions below in their place. One that a test has not added counts as absent,
 * which is how older Windows versions are played. The fakes answer from, and record into, the g_
 * globals, which outlive a single test. Tests of the shared object add their fakes first, then
 * call InitHdpi, check, and end with UnInitHdpi.
 */
#include <windows.h>

#include <vector>

#include <gtest/gtest.h>

#include "duilib/core/dpi_awareness_mode.h"
#include "duilib/core/high_dpi.h"
#include "duilib/core/system_functions.h"
#include "duilib/window/window_wnd.h"
#include "fake_system_functions.h"

namespace DuiLib {
namespace {

bool Same(const RECT& a, const RECT& b) {
  return ::EqualRect(&a, &b) != FALSE;
}

TEST(HighDpiConversionTest, ScaleFactorsAndDpis) {
  const struct {
    UINT dpi, scale;
  } cases[] = {{96, 100}, {110, 115}, {120, 125}, {144, 150}, {168, 175}, {192, 200}, {97, 101}};
  // The factor is dpi * 100 / 96 rounded to the nearest whole number: 110 gives 114.58 and so 115,
  // 97 gives 101.04 and so 101.
  for (const auto& c : cases) EXPECT_EQ(c.scale, CHighDpi::CalculateScaleFactor(c.dpi)) << c.dpi;
  EXPECT_EQ(120u, CHighDpi::CalculateDpi(125));
  EXPECT_EQ(144u, CHighDpi::CalculateDpi(150));
  // A difference of one DPI already counts; there is no tolerance.
  EXPECT_FALSE(CHighDpi::IsSameDpi(96, 97));
  EXPECT_TRUE(CHighDpi::IsSameDpi(144, 144));
}

TEST(HighDpiConversionTest, ToPixelAndToLogicRoundAndNeverReachZero) {
  // Halves round away from zero for both signs: 2 at 125 percent is 2.5 and becomes 3, -3 at 150
  // percent is -4.5 and becomes -5. A nonzero value keeps a magnitude of at least 1, so 1 pixel at
  // 300 percent is 0.33 logical units and still gives 1.
  const struct {
    int value;
    UINT scale;
    int pixel;
    int logic;
  } cases[] = {
      {2, 125, 3, 2}, {1, 125, 1, 1},      {-1, 125, -1, -1}, {0, 300, 0, 0},
      {1, 300, 3, 1}, {100, 150, 150, 67}, {10, 100, 10, 10}, {-3, 150, -5, -2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.pixel, CHighDpi::ToPixel(c.value, c.scale)) << c.value << " at " << c.scale;
    EXPECT_EQ(c.logic, CHighDpi::ToLogic(c.value, c.scale)) << c.value << " at " << c.scale;
  }
  // The unsigned and long overloads round 2.5 up just as the int one does.
  EXPECT_EQ(3u, CHighDpi::ToPixel(2u, 125u));
  EXPECT_EQ(3L, CHighDpi::ToPixel(2L, 125u));
}

TEST(HighDpiConversionTest, ConvertPixelBetweenDpis) {
  EXPECT_EQ(150, CHighDpi::ConvertPixel(100, 96, 144));
  // 100 * 96 / 144 is 66.67 and rounds to 67.
  EXPECT_EQ(67, CHighDpi::ConvertPixel(100, 144, 96));
  EXPECT_EQ(100, CHighDpi::ConvertPixel(100, 144, 144));
  const SIZE size = CHighDpi::ConvertPixel(SIZE{200, 100}, 96, 120);
  EXPECT_EQ(250, size.cx);
  EXPECT_EQ(125, size.cy);
  // Halving 1 and 3 gives 0.5 and 1.5, which become 1 and 2.
  const RECT rect = CHighDpi::ConvertPixel(RECT{0, 0, 1, 3}, 192, 96);
  EXPECT_EQ(1, rect.right) << "a nonzero length never becomes 0";
  EXPECT_EQ(2, rect.bottom);
}

TEST(HighDpiConversionTest, RectanglesAt125Percent) {
  // 10 * 1.25 = 12.5 becomes 13 and 110 * 1.25 = 137.5 becomes 138, so the width of 100 still
  // comes out as exactly 125.
  const RECT pixels = CHighDpi::ToPixel(RECT{10, 10, 110, 50}, 125u);
  EXPECT_TRUE(Same(pixels, RECT{13, 13, 138, 63}));
  const RECT logic = CHighDpi::ToLogic(RECT{0, 0, 250, 125}, 125u);
  EXPECT_TRUE(Same(logic, RECT{0, 0, 200, 100}));
  const CDuiRect dui = CHighDpi::ToPixel(CDuiRect(2, 4, 6, 8), 125u);
  EXPECT_EQ(3, dui.left);
  EXPECT_EQ(5, dui.top);
  EXPECT_EQ(8, dui.right);
  EXPECT_EQ(10, dui.bottom);
  LOGFONTW font = {};
  // A negative lfHeight asks GDI for a character height and a positive one for a cell height, so
  // the sign must survive scaling: -12 * 1.25 = -15.
  font.lfHeight = -12;
  font.lfWidth = 7;
  const LOGFONTW scaled = CHighDpi::ToPixel(font, 125u);
  EXPECT_EQ(-15, scaled.lfHeight);
  EXPECT_EQ(7, scaled.lfWidth) << "only the height is converted";
}

TEST(HighDpiConversionTest, MulDivWapperKeepsTheSign) {
  // 1 / 300 would round to 0; the result is raised to a magnitude of 1 and takes the sign of the
  // exact quotient. Two negative operands therefore give 1, and three give -1.
  EXPECT_EQ(-1, CHighDpi::MulDivWapper(1, 1, -300));
  EXPECT_EQ(1, CHighDpi::MulDivWapper(-1, -1, 300));
  EXPECT_EQ(-1, CHighDpi::MulDivWapper(-1, -1, -300));
  // A zero factor gives a true zero, which is not raised to 1.
  EXPECT_EQ(0, CHighDpi::MulDivWapper(0, 5, 300));
  EXPECT_EQ(0, CHighDpi::MulDivWapper(5, 0, 300));
}

// A scale source with its own DPI and factors.
class CTestScalable : public CScalable {
 public:
  CTestScalable(UINT scale, UINT custom) : scale_(scale), custom_(custom) {}
  UINT GetScaleFactor() override { return scale_; }
  UINT GetDpi() override { return dpi_; }
  // Neither setter derives the other value, so a test object can report a scale and a DPI that do
  // not match.
  void SetScaleFactor(UINT scale) override { scale_ = scale; }
  void SetDpi(UINT dpi) override { dpi_ = dpi; }
  UINT GetCustomScaleFactor() override { return custom_; }

 private:
  UINT scale_;
  UINT custom_;
  // Stays at 96 until SetDpi is called, whatever scale the constructor was given.
  UINT dpi_ = 96;
};

// Fakes of the system's awareness functions.
int g_threadAwareness = 0;
// The handle's value has no effect here, because FakeAwarenessFromContext ignores its argument and
// answers from g_threadAwareness.
HANDLE WINAPI FakeGetThreadContext() {
  return reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-5));
}
int WINAPI FakeAwarenessFromContext(HANDLE) {
  return g_threadAwareness;
}
int g_processAwareness = 0;
HRESULT WINAPI FakeGetProcessAwareness(HANDLE, int* value) {
  *value = g_processAwareness;
  return S_OK;
}
// Leaves the output untouched, as a caller must expect from a failed call.
HRESULT WINAPI FakeGetProcessAwarenessFails(HANDLE, int*) {
  return E_ACCESSDENIED;
}
// Always answers TRUE, so a result of "system aware" in a test shows that the Vista step was the
// one that answered.
BOOL WINAPI FakeIsProcessDpiAware() {
  return TRUE;
}
// Holds the last context as a signed number, since the predefined contexts are small negative
// values cast to handles.
INT_PTR g_contextSet = 0;
BOOL WINAPI FakeSetContext(HANDLE context) {
  g_contextSet = reinterpret_cast<INT_PTR>(context);
  return TRUE;
}
// Starts at -1, which is no value of the system's enumeration, so a recorded 0 could be told from
// no call at all.
int g_awarenessSet = -1;
HRESULT WINAPI FakeSetProcessAwareness(int value) {
  g_awarenessSet = value;
  return S_OK;
}
int g_vistaCalls = 0;
BOOL WINAPI FakeSetProcessDpiAware() {
  ++g_vistaCalls;
  return TRUE;
}
UINT g_monitorDpi = 96;
// Gives the same DPI for every monitor and on both axes, so a test needs no particular monitor
// layout.
HRESULT WINAPI FakeGetDpiForMonitor(HMONITOR, int, UINT* x, UINT* y) {
  *x = *y = g_monitorDpi;
  return S_OK;
}
// Has to match the field order and sizes of the system's extended version structure, because
// FakeRtlGetVersion writes through a pointer to the caller's own structure. A changed field would
// shift the ones after it.
struct FakeVersion {
  ULONG size, major, minor, build, platform;
  wchar_t servicePack[128];
  USHORT spMajor, spMinor, suite;
  UCHAR product, reserved;
};
ULONG g_build = 0;
// Reports Windows 10 whatever g_build holds; 0 is the success status.
LONG WINAPI FakeRtlGetVersion(FakeVersion* info) {
  info->major = 10;
  info->minor = 0;
  info->build = g_build;
  info->spMajor = 0;
  return 0;
}

using Mode = CDpiAwarenessMode;

TEST(DpiAwarenessTest, ReadingFallsBackFromWindows10ToVista) {
  // With no function added yet, each of the three readers below has to fail and leave the default
  // mode.
  CFakeSystemFunctions fakes;
  Mode::DPIAwareMode mode = Mode::PROCESS_DPI_UNAWARE;
  EXPECT_FALSE(Mode::GetDpiAwareModeWin10(mode));
  EXPECT_FALSE(Mode::GetDpiAwareModeWin8_1(mode));
  EXPECT_FALSE(Mode::GetDpiAwareModeVista(mode));
  CDpiAwarenessMode nothing;
  EXPECT_FALSE(nothing.InitAwarenessMode());
  EXPECT_EQ(Mode::PROCESS_DPI_UNAWARE, nothing.GetAwarenessMode());

  fakes.Add(L"user32.dll", "IsProcessDPIAware", FakeIsProcessDpiAware);
  // A new object is made for each stage, so a mode stored at an earlier stage cannot pass for a
  // fresh reading.
  CDpiAwarenessMode vista;
  EXPECT_TRUE(vista.InitAwarenessMode());
  EXPECT_EQ(Mode::PROCESS_SYSTEM_DPI_AWARE, vista.GetAwarenessMode());

  fakes.Add(L"Shcore.dll", "GetProcessDpiAwareness", FakeGetProcessAwareness);
  // From here both the Windows 8.1 and the Vista function exist. The Vista fake could only lead to
  // "system aware", so "per monitor" proves that the newer one is asked first.
  g_processAwareness = 2;
  CDpiAwarenessMode win81;
  EXPECT_TRUE(win81.InitAwarenessMode());
  EXPECT_EQ(Mode::PROCESS_PER_MONITOR_DPI_AWARE, win81.GetAwarenessMode());

  fakes.Add(L"user32.dll", "GetThreadDpiAwarenessContext", FakeGetThreadContext);
  // Only one of the two Windows 10 functions: that step fails.
  g_processAwareness = 0;
  // The answer 0 comes from the Windows 8.1 function. Had the search gone on to the Vista step,
  // the mode would be "system aware".
  CDpiAwarenessMode half;
  EXPECT_TRUE(half.InitAwarenessMode());
  EXPECT_EQ(Mode::PROCESS_DPI_UNAWARE, half.GetAwarenessMode());

  fakes.Add(L"user32.dll", "GetAwarenessFromDpiAwarenessContext", FakeAwarenessFromContext);
  // The Windows 10 step reads awareness 2 as V2, while the same number from the Windows 8.1
  // function above meant plain per-monitor. The invalid value -1 ends as unaware, with the
  // initialisation still succeeding.
  const struct {
    int awareness;
    Mode::DPIAwareMode mode;
  } cases[] = {{0, Mode::PROCESS_DPI_UNAWARE},
               {1, Mode::PROCESS_SYSTEM_DPI_AWARE},
               {2, Mode::PROCESS_PER_MONITOR_DPI_AWARE_V2},
               {-1, Mode::PROCESS_DPI_UNAWARE}};
  for (const auto& c : cases) {
    g_threadAwareness = c.awareness;
    CDpiAwarenessMode win10;
    EXPECT_TRUE(win10.InitAwarenessMode());
    EXPECT_EQ(c.mode, win10.GetAwarenessMode()) << c.awareness;
  }
}

TEST(DpiAwarenessTest, AFailingWindows81CallFallsBackToVista) {
  CFakeSystemFunctions fakes;
  // A function that is present but returns an error is treated like an absent one: the search goes
  // on to the next older step.
  fakes.Add(L"Shcore.dll", "GetProcessDpiAwareness", FakeGetProcessAwarenessFails);
  fakes.Add(L"user32.dll", "IsProcessDPIAware", FakeIsProcessDpiAware);
  CDpiAwarenessMode mode;
  EXPECT_TRUE(mode.InitAwarenessMode());
  EXPECT_EQ(Mode::PROCESS_SYSTEM_DPI_AWARE, mode.GetAwarenessMode());
}

TEST(DpiAwarenessTest, SettingTriesWindows10ThenWindows81ThenVista) {
  CFakeSystemFunctions fakes;
  CDpiAwarenessMode mode;
  // With no setter to call, the request is reported as failed.
  EXPECT_FALSE(mode.SetDpiAwareMode(Mode::PROCESS_SYSTEM_DPI_AWARE));

  fakes.Add(L"user32.dll", "SetProcessDPIAware", FakeSetProcessDpiAware);
  // The counter is global, so it is cleared before the exact counts below.
  g_vistaCalls = 0;
  EXPECT_TRUE(mode.SetDpiAwareMode(Mode::PROCESS_DPI_UNAWARE));
  EXPECT_EQ(0, g_vistaCalls) << "unaware needs no call";
  EXPECT_TRUE(mode.SetDpiAwareMode(Mode::PROCESS_SYSTEM_DPI_AWARE));
  EXPECT_EQ(1, g_vistaCalls);
  // SetProcessDPIAware takes no argument and can only ask for system awareness, so a per-monitor
  // request has to fail when it is the only setter.
  EXPECT_FALSE(mode.SetDpiAwareMode(Mode::PROCESS_PER_MONITOR_DPI_AWARE));

  fakes.Add(L"Shcore.dll", "SetProcessDpiAwareness", FakeSetProcessAwareness);
  EXPECT_TRUE(mode.SetDpiAwareMode(Mode::PROCESS_PER_MONITOR_DPI_AWARE));
  // The Windows 8.1 function takes the awareness as a number, 2 for per-monitor; it has none for
  // V2.
  EXPECT_EQ(2, g_awarenessSet);
  EXPECT_FALSE(mode.SetDpiAwareMode(Mode::PROCESS_PER_MONITOR_DPI_AWARE_V2)) << "only Windows 10 knows v2";

  fakes.Add(L"user32.dll", "SetProcessDpiAwarenessContext", FakeSetContext);
  const struct {
    Mode::DPIAwareMode mode;
    INT_PTR context;
  } cases[] = {{Mode::PROCESS_DPI_UNAWARE, -1},
               {Mode::PROCESS_SYSTEM_DPI_AWARE, -2},
               {Mode::PROCESS_PER_MONITOR_DPI_AWARE, -3},
               {Mode::PROCESS_PER_MONITOR_DPI_AWARE_V2, -4}};
  // Once the context setter exists it serves every mode, unaware included, which needed no call at
  // the Vista step.
  for (const auto& c : cases) {
    EXPECT_TRUE(mode.SetDpiAwareMode(c.mode));
    EXPECT_EQ(c.context, g_contextSet);
  }
  EXPECT_EQ(Mode::PROCESS_DPI_UNAWARE, mode.GetAwarenessMode()) << "setting leaves the stored mode";
}

TEST(DpiAwarenessTest, ModeTexts) {
  EXPECT_STREQ(L"unware", Mode::GetAwarenessModeString(0));
  EXPECT_STREQ(L"system_aware", Mode::GetAwarenessModeString(1));
  EXPECT_STREQ(L"permonitor_v1", Mode::GetAwarenessModeString(2));
  EXPECT_STREQ(L"permonitor_v2", Mode::GetAwarenessModeString(3));
  EXPECT_STREQ(L"unkonwn", Mode::GetAwarenessModeString(4));
  // Numbers on either side of the range 0 to 3 share one fallback text.
  EXPECT_STREQ(L"unkonwn", Mode::GetAwarenessModeString(-1));
}

TEST(VersionTest, FallCreatorsUpdateIsBuild16299) {
  CFakeSystemFunctions fakes;
  EXPECT_FALSE(IsWindows10OrGreater()) << "no RtlGetVersion: false";
  fakes.Add(L"ntdll.dll", "RtlGetVersion", FakeRtlGetVersion);
  // The version is asked for again on each call: the answers change as soon as the function is
  // added and again when g_build changes.
  g_build = 15063;
  EXPECT_TRUE(IsWindows10OrGreater());
  EXPECT_TRUE(IsWindows8Point1OrGreater());
  EXPECT_FALSE(IsWindows10FallCreatorsOrGreater());
  g_build = 16299;
  EXPECT_TRUE(IsWindows10FallCreatorsOrGreater());
}

TEST(SharedDpiTest, SystemAwareScaleIsTheProcessFactorTimesTheCustomFactor) {
  CFakeSystemFunctions fakes;
  fakes.Add(L"user32.dll", "IsProcessDPIAware", FakeIsProcessDpiAware);
  ASSERT_EQ(0, CHighDpi::InitHdpi());
  EXPECT_EQ(Mode::PROCESS_SYSTEM_DPI_AWARE, CHighDpi::GetAwarenessMode());
  EXPECT_FALSE(CHighDpi::IsPerMonitorDpiAwareness());
  // Fixes the process factor at 150, so the checks below do not depend on the DPI that InitHdpi
  // found.
  CHighDpi::GetSharedHdpi()->SetScaleFactor(150);

  // Both objects claim a scale of 200 but differ in the custom factor: 150 * 100 / 100 = 150 for
  // the first and 150 * 200 / 100 = 300 for the second.
  CTestScalable plain(200, 100), doubled(200, 200);
  EXPECT_EQ(150u, CHighDpi::GetSharedHdpi()->GetScaleFactor(&plain)) << "the object's own factor is not used";
  EXPECT_EQ(300u, CHighDpi::GetSharedHdpi()->GetScaleFactor(&doubled));
  EXPECT_EQ(150u, CHighDpi::GetSharedHdpi()->GetScaleFactor());
  EXPECT_EQ(150u, CHighDpi::GetInitalScaleFactor());
  // The float overload adds 0.5 and does not cut it off: 10 * 1.5 + 0.5 = 15.5. The int overload
  // gives 15.
  EXPECT_FLOAT_EQ(15.5f, CHighDpi::ToPixel(10.0f, &plain));
  EXPECT_EQ(15, CHighDpi::ToPixel(10, &plain));
  EXPECT_EQ(20, CHighDpi::ToLogic(30, static_cast<IScalable*>(&plain)));
  CHighDpi::UnInitHdpi();
}

TEST(SharedDpiTest, PerMonitorScaleIsTheObjectsOwn) {
  CFakeSystemFunctions fakes;
  fakes.Add(L"user32.dll", "GetThreadDpiAwarenessContext", FakeGetThreadContext);
  fakes.Add(L"user32.dll", "GetAwarenessFromDpiAwarenessContext", FakeAwarenessFromContext);
  g_threadAwareness = 2;
  ASSERT_EQ(0, CHighDpi::InitHdpi());
  EXPECT_TRUE(CHighDpi::IsPerMonitorDpiAwareness());
  EXPECT_STREQ(L"permonitor_v2", CHighDpi::GetAwarenessModeString());
  CTestScalable object(175, 100);
  EXPECT_EQ(175u, CHighDpi::GetSharedHdpi()->GetScaleFactor(&object));
  // Without an object there is no own factor to use, so the shared one answers.
  EXPECT_EQ(100u, CHighDpi::GetSharedHdpi()->GetScaleFactor(nullptr));
  EXPECT_EQ(100u, CHighDpi::GetInitalScaleFactor());
  EXPECT_EQ(96u, CHighDpi::GetInitalDpi());
  CTestScalable at100(100, 100);
  // At 100 percent the float comes back unchanged, without the 0.5 that is added at 150 percent.
  EXPECT_FLOAT_EQ(10.0f, CHighDpi::ToPixel(10.0f, &at100));
  CHighDpi::UnInitHdpi();
}

TEST(SharedDpiTest, SettingTheAwarenessReadsTheStateAgain) {
  CFakeSystemFunctions fakes;
  fakes.Add(L"user32.dll", "GetThreadDpiAwarenessContext", FakeGetThreadContext);
  fakes.Add(L"user32.dll", "GetAwarenessFromDpiAwarenessContext", FakeAwarenessFromContext);
  // Set explicitly, because other tests leave this global at 2.
  g_threadAwareness = 0;
  CHighDpi::InitHdpi();
  EXPECT_EQ(Mode::PROCESS_DPI_UNAWARE, CHighDpi::GetAwarenessMode());
  EXPECT_FALSE(CHighDpi::SetAwarenessMode(Mode::PROCESS_PER_MONITOR_DPI_AWARE_V2)) << "no setter exists";

  fakes.Add(L"user32.dll", "SetProcessDpiAwarenessContext", FakeSetContext);
  g_threadAwareness = 2;  // what the system reports once the call succeeded
  // Success makes the shared object read the awareness anew. FakeSetContext does not touch
  // g_threadAwareness, so that value has to be changed before this call, not after it.
  EXPECT_TRUE(CHighDpi::SetAwarenessMode(Mode::PROCESS_PER_MONITOR_DPI_AWARE_V2));
  EXPECT_EQ(-4, g_contextSet);
  EXPECT_TRUE(CHighDpi::IsPerMonitorDpiAwareness());
  CHighDpi::UnInitHdpi();
}

TEST(SharedDpiTest, AFailedInitialisationKeepsTheDefaults) {
  CFakeSystemFunctions fakes;
  // Windows 10 without GetDpiForMonitor: the DPI cannot be read.
  fakes.Add(L"ntdll.dll", "RtlGetVersion", FakeRtlGetVersion);
  // This fake would give "system aware" if it were asked, so the unaware mode below shows that a
  // failed initialisation stops before reading the awareness.
  fakes.Add(L"user32.dll", "IsProcessDPIAware", FakeIsProcessDpiAware);
  EXPECT_EQ(1, CHighDpi::InitHdpi());
  EXPECT_EQ(Mode::PROCESS_DPI_UNAWARE, CHighDpi::GetAwarenessMode()) << "not read after a failure";
  EXPECT_EQ(96u, CHighDpi::GetSharedHdpi()->GetDpi());
  EXPECT_EQ(100u, CHighDpi::GetSharedHdpi()->GetScaleFactor());
  CHighDpi::UnInitHdpi();

  fakes.Add(L"Shcore.dll", "GetDpiForMonitor", FakeGetDpiForMonitor);
  g_monitorDpi = 144;
  // After UnInitHdpi, initialisation runs in full again and now finds the DPI: 144 * 100 / 96 =
  // 150.
  EXPECT_EQ(0, CHighDpi::InitHdpi());
  EXPECT_EQ(144u, CHighDpi::GetSharedHdpi()->GetDpi());
  EXPECT_EQ(150u, CHighDpi::GetSharedHdpi()->GetScaleFactor());
  CHighDpi::UnInitHdpi();
}

class CPlainWindow : public CWindowWnd {
 protected:
  const wchar_t* GetWindowClassName() const override { return L"DuiTestPlainWindow"; }
};

TEST(SharedDpiTest, PerMonitorWindowsTakeTheDpiOfTheirMonitor) {
  CFakeSystemFunctions fakes;
  fakes.Add(L"user32.dll", "GetThreadDpiAwarenessContext", FakeGetThreadContext);
  fakes.Add(L"user32.dll", "GetAwarenessFromDpiAwarenessContext", FakeAwarenessFromContext);
  fakes.Add(L"Shcore.dll", "GetDpiForMonitor", FakeGetDpiForMonitor);
  g_threadAwareness = 2;
  g_monitorDpi = 144;
  CHighDpi::InitHdpi();

  CPlainWindow window;
  // The scale argument of -1 stands for "none given", so the window takes its monitor's 144 DPI.
  ASSERT_NE(nullptr, window.Create(nullptr, L"scaled", WS_POPUP, 0, 10, 20, 200, 100, nullptr,
                                   static_cast<UINT>(-1), nullptr, false));
  EXPECT_EQ(144u, window.GetDpi());
  EXPECT_EQ(150u, window.GetScaleFactor());
  RECT rect = {};
  ::GetWindowRect(window, &rect);
  // Position and size are both scaled by 1.5: 10, 20 becomes 15, 30 and 200 x 100 becomes 300 x
  // 150, which puts the right and bottom edges at 315 and 180.
  EXPECT_TRUE(Same(rect, RECT{15, 30, 315, 180}));
  RECT logical = {};
  // Converts back to the logical values given to Create: 315 / 1.5 = 210 and 180 / 1.5 = 120.
  window.GetWindowRectHdpi(window, &logical);
  EXPECT_TRUE(Same(logical, RECT{10, 20, 210, 120}));

  // With an explicit initial scale, that scale.
  CPlainWindow at125;
  ASSERT_NE(nullptr, at125.Create(nullptr, L"125", WS_POPUP, 0, 0, 0, 80, 40, nullptr, 125, nullptr, false));
  // 125 * 96 / 100 = 120, although the monitor still reports 144; the width follows as 80 * 1.25 =
  // 100.
  EXPECT_EQ(120u, at125.GetDpi());
  ::GetWindowRect(at125, &rect);
  EXPECT_EQ(100, rect.right - rect.left);
  ::DestroyWindow(at125);
  ::DestroyWindow(window);
  CHighDpi::UnInitHdpi();
}

// A GetDpiForMonitor that answers from a list, one value per call.
std::vector<UINT> g_dpiAnswers;
HRESULT WINAPI FakeSequencedDpi(HMONITOR, int, UINT* x, UINT* y) {
  *x = *y = g_dpiAnswers.empty() ? 96 : g_dpiAnswers.front();
  // Takes the used answer off the front. Once the list is empty each call gives 96, so calls a
  // test does not script still get a plain value.
  if (!g_dpiAnswers.empty()) g_dpiAnswers.erase(g_dpiAnswers.begin());
  return S_OK;
}

class CMovingWindow : public CWindowWnd {
 public:
  std::vector<bool> flagsWhileMoving;

 protected:
  const wchar_t* GetWindowClassName() const override { return L"DuiTestMovingWindow"; }
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Windows sends this message from inside SetWindowPos, so the flag is caught while the move
    // runs and before the base class handles it.
    if (message == WM_WINDOWPOSCHANGING) flagsWhileMoving.push_back(GetRepositionFlag());
    return CWindowWnd::HandleMessage(message, wParam, lParam);
  }
};

TEST(SharedDpiTest, AMoveOntoAnotherDpiIsMarkedWhileItRuns) {
  CFakeSystemFunctions fakes;
  fakes.Add(L"user32.dll", "GetThreadDpiAwarenessContext", FakeGetThreadContext);
  fakes.Add(L"user32.dll", "GetAwarenessFromDpiAwarenessContext", FakeAwarenessFromContext);
  fakes.Add(L"Shcore.dll", "GetDpiForMonitor", FakeSequencedDpi);
  g_threadAwareness = 2;
  CHighDpi::InitHdpi();
  CMovingWindow window;
  ASSERT_NE(nullptr,
            window.Create(nullptr, L"moving", WS_POPUP, 0, 0, 0, 100, 100, nullptr, 100, nullptr, false));

  // The order matters, as each DPI query uses up one answer.
  g_dpiAnswers = {96, 144};  // where it is, where it goes
  // Creating the window may have recorded entries too; clearing them lets the checks below expect
  // exactly one.
  window.flagsWhileMoving.clear();
  EXPECT_TRUE(CHighDpi::SetWindowPosHdpi(window, nullptr, 50, 50, 120, 120, SWP_NOZORDER, 100u, &window));
  // False is the marked state here; the flag is true at rest.
  EXPECT_EQ((std::vector<bool>{false}), window.flagsWhileMoving);
  EXPECT_TRUE(window.GetRepositionFlag()) << "restored after the move";

  g_dpiAnswers = {96, 96};
  window.flagsWhileMoving.clear();
  CHighDpi::MoveWindowHdpi(window, 60, 60, 130, 130, FALSE, 100u, &window);
  EXPECT_EQ((std::vector<bool>{true}), window.flagsWhileMoving) << "same DPI: not marked";

  // The DPIs differ as in the first move, so the unmarked flag below can only come from
  // SWP_NOSIZE.
  g_dpiAnswers = {96, 144};
  window.flagsWhileMoving.clear();
  CHighDpi::SetWindowPosHdpi(window, nullptr, 70, 70, 0, 0, SWP_NOZORDER | SWP_NOSIZE, 100u, &window);
  EXPECT_EQ((std::vector<bool>{true}), window.flagsWhileMoving) << "SWP_NOSIZE never touches the flag";
  // Drops answers that were not used up, since the list is global and would otherwise feed later
  // queries.
  g_dpiAnswers.clear();
  ::DestroyWindow(window);
  CHighDpi::UnInitHdpi();
}

}  // namespace
}  // namespace DuiLib
