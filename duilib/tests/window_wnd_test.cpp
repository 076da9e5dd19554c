/*
 * Runs the native window wrapper and its helpers against real windows, and checks the outcome
 * through the system's own calls. The test window logs each message it handles and notes its final
 * one, which lets the tests follow a window from creation or subclassing through to destruction.
 * Further tests cover the modal loop, centring, conversion between logical units and pixels, key
 * state, DPI awareness, the wait cursor and message helpers. Keyboard state, DPI awareness, the
 * modal hook and the message queue outlive a single test, so the tests that change them also put
 * them back.
 */
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "duilib/core/high_dpi.h"
#include "duilib/core/system_functions.h"
#include "duilib/window/wait_cursor.h"
#include "duilib/window/window_helpers.h"
#include "duilib/window/window_wnd.h"

namespace DuiLib {
namespace {

// A number from the WM_APP range is private to the application, so the system does not send it by
// itself.
constexpr UINT kProbe = WM_APP + 1;

class CTestWindow : public CWindowWnd {
 public:
  std::vector<UINT> seen;
  int finalMessages = 0;
  HWND finalHandle = nullptr;
  // This starts as TRUE, so a later FALSE proves that the probe ran and found the owner disabled.
  BOOL ownerEnabledDuringProbe = TRUE;

 protected:
  const wchar_t* GetWindowClassName() const override { return L"DuiTestWindow"; }
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Logging comes before handling, so right after a SendMessageW the last entry is the message
    // just sent.
    seen.push_back(message);
    if (message == kProbe) {
      // The owner has to be examined from inside the modal loop, because it is enabled again by
      // the time ShowModal returns. The probe's wParam then becomes the close code.
      ownerEnabledDuringProbe = ::IsWindowEnabled(::GetWindow(m_hWnd, GW_OWNER));
      Close(static_cast<UINT>(wParam));
      return 0;
    }
    return CWindowWnd::HandleMessage(message, wParam, lParam);
  }
  // The handle is taken from the argument, since the object's own handle is cleared by the end of
  // destruction.
  void OnFinalMessage(HWND hwnd) override {
    ++finalMessages;
    finalHandle = hwnd;
  }
};

class CEditWindow : public CWindowWnd {
 protected:
  const wchar_t* GetWindowClassName() const override { return L"DuiTestEdit"; }
  // Naming a system class here makes the new window class build on it, so messages left unhandled
  // go to the edit control's procedure.
  const wchar_t* GetSuperClassName() const override { return L"EDIT"; }
};

bool Same(const RECT& a, const RECT& b) {
  return ::EqualRect(&a, &b) != FALSE;
}

RECT WorkArea(HWND hwnd) {
  MONITORINFO info = {};
  // Without cbSize the call fails and the work area comes back as all zeros.
  info.cbSize = sizeof(info);
  ::GetMonitorInfoW(::MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &info);
  return info.rcWork;
}

RECT ScreenRect(HWND hwnd) {
  RECT rect = {};
  ::GetWindowRect(hwnd, &rect);
  return rect;
}

TEST(CWindowWndTest, MessagesReachTheObjectUntilTheFinalMessage) {
  CTestWindow window;
  HWND hwnd = window.Create(nullptr, L"test", WS_POPUP, 0, 0, 0, 100, 50, nullptr, 100, nullptr, false);
  ASSERT_NE(nullptr, hwnd);
  EXPECT_EQ(hwnd, window.GetHWND());
  // The window carries a pointer to its object as a property. A superclassed window keeps it under
  // a different name, as the next test shows.
  EXPECT_EQ(&window, ::GetPropW(hwnd, L"Kivo_WndPropThis"));
  window.SendMessageW(WM_USER + 7);
  EXPECT_EQ(WM_USER + 7, window.seen.back());
  ::DestroyWindow(hwnd);
  EXPECT_EQ(1, window.finalMessages);
  EXPECT_EQ(hwnd, window.finalHandle);
  EXPECT_EQ(nullptr, window.GetHWND());

  // A second object of the same class shares the registration.
  CTestWindow second;
  ASSERT_NE(nullptr,
            second.Create(nullptr, L"again", WS_POPUP, 0, 0, 0, 10, 10, nullptr, 100, nullptr, false));
  ::DestroyWindow(second);
}

TEST(CWindowWndTest, ASuperclassPassesUnhandledMessagesToTheSystemClass) {
  CEditWindow edit;
  HWND hwnd = edit.Create(nullptr, L"", WS_POPUP, 0, 0, 0, 100, 20, nullptr, 100, nullptr, false);
  ASSERT_NE(nullptr, hwnd);
  EXPECT_EQ(&edit, ::GetPropW(hwnd, L"WndX"));
  ::SendMessageW(hwnd, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L"typed"));
  // EM_REPLACESEL means something only to an edit control, so reading the text back proves that
  // the message got through to the system class.
  wchar_t text[16] = {};
  ::GetWindowTextW(hwnd, text, 16);
  EXPECT_STREQ(L"typed", text);
  ::DestroyWindow(hwnd);
  EXPECT_EQ(nullptr, edit.GetHWND());
}

TEST(CWindowWndTest, SubclassAndUnsubclass) {
  HWND plain =
      ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(nullptr, plain);
  CTestWindow window;
  EXPECT_EQ(plain, window.Subclass(plain));
  ::SendMessageW(plain, WM_USER + 3, 0, 0);
  EXPECT_EQ(WM_USER + 3, window.seen.back());
  window.Unsubclass();
  // The log is emptied after unsubclassing, so anything found in it later would mean that the
  // object is still attached.
  window.seen.clear();
  ::SendMessageW(plain, WM_USER + 4, 0, 0);
  EXPECT_TRUE(window.seen.empty());
  ::DestroyWindow(plain);
}

TEST(CWindowWndTest, ShowModalReturnsTheCloseCodeAndReenablesTheOwner) {
  CTestWindow owner;
  ASSERT_NE(nullptr,
            owner.Create(nullptr, L"owner", WS_POPUP, 0, 0, 0, 300, 200, nullptr, 100, nullptr, false));
  CTestWindow modal;
  ASSERT_NE(nullptr, modal.Create(owner, L"modal", WS_POPUP, 0, 0, 0, 100, 50, nullptr, 100, nullptr, false));

  int preTranslated = 0;
  // The hook is a lambda without captures, so it can reach the local counter only through a static
  // pointer.
  static int* counter = nullptr;
  counter = &preTranslated;
  CWindowWnd::SetModalPreTranslate([](MSG*) {
    ++*counter;
    // False lets the message go on to be dispatched; the probe has to arrive for the loop to end.
    return false;
  });
  // The probe is posted so that it waits for the loop. If it were sent, the window would be asked
  // to close before ShowModal began.
  modal.PostMessageW(kProbe, 42);
  EXPECT_EQ(42u, modal.ShowModal());
  // The hook must be removed before the test returns, because the static pointer refers to a local
  // variable.
  CWindowWnd::SetModalPreTranslate(nullptr);

  EXPECT_FALSE(modal.ownerEnabledDuringProbe) << "the owner is disabled while the loop runs";
  EXPECT_TRUE(::IsWindowEnabled(owner));
  EXPECT_FALSE(::IsWindow(modal.GetHWND())) << "WM_CLOSE destroyed it";
  // At least two means that the hook saw more than the probe alone.
  EXPECT_GE(preTranslated, 2);
  ::DestroyWindow(owner);
}

TEST(CWindowWndTest, ShowModalPostsAQuitAgain) {
  CTestWindow modal;
  ASSERT_NE(nullptr,
            modal.Create(nullptr, L"modal", WS_POPUP, 0, 0, 0, 100, 50, nullptr, 100, nullptr, false));
  ::PostQuitMessage(7);
  // The quit code is not the modal result: ShowModal returns 0, and the 7 stays with the WM_QUIT
  // that is posted again.
  EXPECT_EQ(0u, modal.ShowModal());
  EXPECT_TRUE(::IsWindow(modal)) << "a quit ends the loop, not the window";
  MSG msg = {};
  // An outer loop would end on this message. Here it is removed so that it does not stay queued
  // for later tests on this thread.
  ASSERT_TRUE(::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(7u, msg.wParam);
  ::DestroyWindow(modal);
}

TEST(CWindowWndTest, CenterWindowOverTheOwnerWithinTheWorkArea) {
  CTestWindow owner;
  ASSERT_NE(nullptr,
            owner.Create(nullptr, L"owner", WS_POPUP, 0, 100, 100, 400, 300, nullptr, 100, nullptr, false));
  CTestWindow dialog;
  ASSERT_NE(nullptr,
            dialog.Create(owner, L"dialog", WS_POPUP, 0, 0, 0, 200, 100, nullptr, 100, nullptr, false));
  dialog.CenterWindow();
  // The owner spans 100 to 500 by 100 to 400, so its centre is (300, 250). Taking off half of 200
  // by 100 puts the dialog's corner at (200, 200).
  EXPECT_TRUE(Same(ScreenRect(dialog), RECT{200, 200, 400, 300}));

  // An owner at the work area's corner: the dialog stays inside.
  const RECT work = WorkArea(owner);
  ::SetWindowPos(owner, nullptr, work.left, work.top, 50, 50, SWP_NOZORDER);
  // The centre of a 50 by 50 owner is 25 in from the corner, so a centred dialog would start 75
  // too far left and 25 too high. Both edges are held at the work area.
  dialog.CenterWindow();
  EXPECT_EQ(work.left, ScreenRect(dialog).left);
  EXPECT_EQ(work.top, ScreenRect(dialog).top);
  ::DestroyWindow(dialog);
  ::DestroyWindow(owner);
}

TEST(CWindowWndTest, CenterWindowWithoutOwnerUsesTheWorkArea) {
  CTestWindow dialog;
  ASSERT_NE(nullptr,
            dialog.Create(nullptr, L"dialog", WS_POPUP, 0, 0, 0, 200, 100, nullptr, 100, nullptr, false));
  const RECT work = WorkArea(dialog);
  dialog.CenterWindow();
  const int x = (work.left + work.right) / 2 - 100;
  const int y = (work.top + work.bottom) / 2 - 50;
  EXPECT_TRUE(Same(ScreenRect(dialog), RECT{x, y, x + 200, y + 100}));
  ::DestroyWindow(dialog);
}

TEST(CWindowWndTest, CenterWindowFromParentCutsATallWindowToTheWorkArea) {
  CTestWindow window;
  ASSERT_NE(nullptr,
            window.Create(nullptr, L"tall", WS_POPUP, 0, 0, 0, 200, 100, nullptr, 100, nullptr, false));
  const RECT work = WorkArea(window);
  const int workHeight = work.bottom - work.top;
  ::SetWindowPos(window, nullptr, 0, 0, 200, workHeight + 300, SWP_NOZORDER | SWP_NOMOVE);
  EXPECT_TRUE(window.CenterWindowFromParent(window, nullptr));
  const RECT placed = ScreenRect(window);
  // The window is 300 taller than the work area, so its height is cut and it starts at the top.
  // Its width of 200 is kept and centred.
  EXPECT_EQ(work.top, placed.top);
  EXPECT_EQ(workHeight, placed.bottom - placed.top);
  EXPECT_EQ(work.left + (work.right - work.left - 200) / 2, placed.left);
  EXPECT_FALSE(window.CenterWindowFromParent(nullptr, nullptr));
  ::DestroyWindow(window);
}

TEST(CWindowWndTest, ResizeClientSetsTheClientSize) {
  CTestWindow window;
  ASSERT_NE(nullptr, window.Create(nullptr, L"frame", WS_OVERLAPPEDWINDOW, 0, 0, 0, 100, 100, nullptr, 100,
                                   nullptr, false));
  window.ResizeClient(300, 200);
  RECT client = {};
  ::GetClientRect(window, &client);
  EXPECT_EQ(300, client.right);
  EXPECT_EQ(200, client.bottom);
  // A size of -1 leaves that dimension alone: the width stays 300 while the height becomes 150.
  window.ResizeClient(-1, 150);
  ::GetClientRect(window, &client);
  EXPECT_EQ(300, client.right);
  EXPECT_EQ(150, client.bottom);
  ::DestroyWindow(window);
}

TEST(ScaledSystemCallsTest, PointsAndRectanglesOfARealWindow) {
  CTestWindow window;
  ASSERT_NE(nullptr,
            window.Create(nullptr, L"scaled", WS_POPUP, 0, 300, 300, 250, 125, nullptr, 100, nullptr, false));
  POINT point = {10, 10};
  // At 150 percent the logical 10 is 15 pixels. Adding the window's origin of 300 gives 315
  // pixels, which is 210 in logical units.
  EXPECT_TRUE(CHighDpi::ClientToScreenHdpi(window, &point, 150u));
  EXPECT_EQ(210, point.x);
  EXPECT_EQ(210, point.y);
  // The screen point goes in as pixels here, not as the logical 210 returned above: 315 less 300
  // is 15 pixels, or 10 logical. The two calls are therefore not inverses of each other.
  point = {315, 315};
  EXPECT_TRUE(CHighDpi::ScreenToClientHdpi(window, &point, 150u));
  EXPECT_EQ(10, point.x);
  EXPECT_EQ(10, point.y);

  ::SetWindowPos(window, nullptr, 0, 0, 250, 125, SWP_NOZORDER);
  RECT rect = {};
  // At 125 percent the 250 by 125 pixels come back as 200 by 100.
  EXPECT_TRUE(CHighDpi::GetWindowRectHdpi(window, &rect, 125u));
  EXPECT_TRUE(Same(rect, RECT{0, 0, 200, 100}));
  EXPECT_TRUE(CHighDpi::GetClientRectHdpi(window, &rect, 125u));
  EXPECT_TRUE(Same(rect, RECT{0, 0, 200, 100}));

  // A region in logical units covers the scaled pixels.
  HRGN region = CHighDpi::CreateRectRgnHdpi(0, 0, 10, 20, 150u);
  RECT box = {};
  ::GetRgnBox(region, &box);
  EXPECT_TRUE(Same(box, RECT{0, 0, 15, 30}));
  ::DeleteObject(region);
  ::DestroyWindow(window);
}

TEST(ScaledSystemCallsTest, FitWindowRectKeepsARectangleInTheWorkArea) {
  const RECT work = CHighDpi::GetWorkRect(nullptr, 100);
  const RECT outside = {work.right - 50, work.top + 10, work.right + 20, work.top + 60};
  const RECT unchanged = CHighDpi::FitWindowRectHdpi(outside, 100u);
  EXPECT_TRUE(Same(unchanged, outside)) << "at 100 nothing moves";

  // At 150 a logical rectangle whose pixels stick out on the right moves left.
  const int width = 40;
  // Half of the 40 wide rectangle lies beyond the right edge, so it has to move left by about 20
  // logical units with its width unchanged.
  const int left = CHighDpi::ToLogic(static_cast<int>(work.right), 150u) - 20;
  const RECT fitted = CHighDpi::FitWindowRectHdpi(left, work.top, width, 30, 150u);
  EXPECT_EQ(width, fitted.right - fitted.left);
  // The one pixel of slack allows for rounding between pixels and logical units.
  EXPECT_LE(CHighDpi::ToPixel(static_cast<int>(fitted.right), 150u), work.right + 1);
  EXPECT_LT(fitted.left, left);

  // Wider than the work area: cut to it.
  const RECT wide = CHighDpi::FitWindowRectHdpi(0, 0, 100000, 30, 150u);
  EXPECT_EQ(CHighDpi::ToLogic(static_cast<int>(work.left), 150u), wide.left);
  EXPECT_EQ(CHighDpi::ToLogic(static_cast<int>(work.right), 150u), wide.right);
}

TEST(InputKeyStateTest, ReadsTheThreadsKeys) {
  // The thread's key table is saved here and written back at the end. In the tables below, 0x80 is
  // the bit that marks a key as down.
  BYTE keys[256] = {};
  ::GetKeyboardState(keys);
  BYTE pressed[256] = {};
  pressed[VK_CONTROL] = 0x80;
  pressed[VK_MENU] = 0x80;
  pressed[VK_LBUTTON] = 0x80;
  ::SetKeyboardState(pressed);
  // Of the three keys set, VK_MENU is the one reported as 0x0020.
  EXPECT_EQ(MK_CONTROL | MK_LBUTTON | 0x0020, GetInputKeyState());
  BYTE shifted[256] = {};
  shifted[VK_SHIFT] = 0x80;
  shifted[VK_RBUTTON] = 0x80;
  ::SetKeyboardState(shifted);
  EXPECT_EQ(MK_SHIFT | MK_RBUTTON, GetInputKeyState());
  ::SetKeyboardState(keys);
}

TEST(CWindowWndTest, DpiAwarenessOfTheThreadIsSwitchedAndRestored) {
  using GetContextFn = DPI_AWARENESS_CONTEXT(WINAPI*)();
  using AwarenessFn = int(WINAPI*)(DPI_AWARENESS_CONTEXT);
  // Both functions are looked up at run time, so the test needs no import for them and stops if
  // either is absent.
  HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
  auto getContext = reinterpret_cast<GetContextFn>(
      reinterpret_cast<void*>(::GetProcAddress(user32, "GetThreadDpiAwarenessContext")));
  auto awarenessOf = reinterpret_cast<AwarenessFn>(
      reinterpret_cast<void*>(::GetProcAddress(user32, "GetAwarenessFromDpiAwarenessContext")));
  ASSERT_NE(nullptr, getContext);
  ASSERT_NE(nullptr, awarenessOf);
  const int before = awarenessOf(getContext());
  // DisableDpiAware is the call that switches the thread to per-monitor awareness, and
  // EnableDpiAware brings back what was there before. They have to be called in this order.
  CWindowWnd::DisableDpiAware();
  EXPECT_EQ(2, awarenessOf(getContext())) << "per-monitor";
  CWindowWnd::EnableDpiAware();
  EXPECT_EQ(before, awarenessOf(getContext()));
}

TEST(CWaitCursorTest, ShowsTheWaitCursorForItsLifetime) {
  // The system's cursors are shared, so loading one again gives the same handle. The handles can
  // therefore be compared, and they must not be destroyed.
  HCURSOR arrow = ::LoadCursorW(nullptr, IDC_ARROW);
  ::SetCursor(arrow);
  {
    CWaitCursor wait;
    EXPECT_EQ(::LoadCursorW(nullptr, IDC_WAIT), ::GetCursor());
  }
  EXPECT_EQ(arrow, ::GetCursor());
}

TEST(WindowHelpersTest, TraceNamesMessages) {
  EXPECT_STREQ(L"WM_PAINT", DUI__TraceMsg(WM_PAINT));
  EXPECT_STREQ(L"WM_GETTEXTLENGTH", DUI__TraceMsg(WM_GETTEXTLENGTH));
  // A number without a known name comes back as 0x and four upper-case hex digits: 1024 is 0x0400.
  EXPECT_STREQ(L"0x0400", DUI__TraceMsg(1024));
  EXPECT_STREQ(L"0xBA9A", DUI__TraceMsg(0xBA9A));
}

TEST(WindowHelpersTest, CancelModeReachesOpenDropLists) {
  // The counter is static because a window procedure must be a plain function, and a lambda with
  // captures cannot become one.
  static int cancels = 0;
  WNDCLASSW wc = {};
  wc.lpfnWndProc = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (message == WM_CANCELMODE) ++cancels;
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
  };
  // The helper finds open drop lists by this class name, so the two must match.
  wc.lpszClassName = L"kivo_dui_combobox_droplist";
  ::RegisterClassW(&wc);
  HWND list =
      ::CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(nullptr, list);
  DUI_EnterCancelMode();
  // The count is read without pumping messages, so the cancel has to reach the list before the
  // helper returns.
  EXPECT_EQ(1, cancels);
  ::DestroyWindow(list);
}

}  // namespace
}  // namespace DuiLib
