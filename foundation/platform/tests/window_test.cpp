/*
 * Drives platform::Window with real Win32 windows. The test class derived from it sends messages
 * through a static map to its handlers, and these note what they saw in a Seen that the test owns.
 * Each test declares its Seen before the window, so the record is still alive when the window's
 * destructor runs. The tests cover routing, timers, hidden and message-only windows, destruction,
 * and window classes already registered under the same name.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "platform/window.h"
#include "test_support/wait.h"

namespace {

constexpr UINT kAsk = WM_APP + 1;      // answered by the map
constexpr UINT kDecline = WM_APP + 2;  // the handler lets it pass
constexpr UINT kUnmapped = WM_APP + 3;

// What the test windows saw, kept outside them so it outlives them.
struct Seen {
  // Message codes in order of arrival, added by OnAsk, OnDecline and OnDestroy. OnTimer adds
  // nothing here; it counts in ticks.
  std::vector<UINT> messages;
  int finalMessages = 0;
};

class CTestWindow : public platform::Window<CTestWindow> {
 public:
  explicit CTestWindow(Seen* seen) : seen_(seen) {}

  static platform::MessageMap<CTestWindow> Messages() {
    // Static storage keeps the entries alive after the call, so the returned map may refer to
    // them.
    static constexpr platform::MessageEntry<CTestWindow> kMap[] = {{kAsk, &CTestWindow::OnAsk},
                                                                   {kDecline, &CTestWindow::OnDecline},
                                                                   {WM_TIMER, &CTestWindow::OnTimer},
                                                                   {WM_DESTROY, &CTestWindow::OnDestroy}};
    return kMap;
  }

  bool OpenMessageOnly() { return CreateMessageOnly(L"PlatformTestWindow"); }
  bool OpenHidden() { return CreateHidden(L"PlatformTestWindow"); }

  int ticks = 0;

 private:
  LRESULT OnAsk(UINT message, WPARAM wParam, LPARAM lParam, bool&) {
    seen_->messages.push_back(message);
    // The sum shows that both parameters arrived: 40 and 2 come back as 42.
    return static_cast<LRESULT>(wParam + lParam);
  }
  LRESULT OnDecline(UINT message, WPARAM, LPARAM, bool& handled) {
    seen_->messages.push_back(message);
    // Clearing the flag hands the message on to DefWindowProc, so the 77 returned below must not
    // reach the sender; the routing test expects 0.
    handled = false;
    return 77;
  }
  LRESULT OnTimer(UINT, WPARAM id, LPARAM, bool&) {
    // The id is tested first, so other timers never raise ticks. The third tick also kills the
    // timer, which keeps the count at 3 for the test.
    if (id == 5 && ++ticks == 3) {
      ::KillTimer(Handle(), 5);
      ::PostQuitMessage(0);
    }
    return 0;
  }
  LRESULT OnDestroy(UINT message, WPARAM, LPARAM, bool&) {
    seen_->messages.push_back(message);
    return 0;
  }
  // Expected once after Destroy() and not at all when the destructor tears the window down.
  void OnFinalMessage(HWND) override { ++seen_->finalMessages; }

  Seen* seen_;  // not owned
};

TEST(WindowTest, RoutesMessagesThroughItsMap) {
  Seen seen;
  CTestWindow window(&seen);
  ASSERT_TRUE(window.OpenMessageOnly());
  EXPECT_EQ(::SendMessageW(window.Handle(), kAsk, 40, 2), 42);
  EXPECT_EQ(::SendMessageW(window.Handle(), kDecline, 0, 0), 0) << "declined: DefWindowProc answers";
  EXPECT_EQ(::SendMessageW(window.Handle(), kUnmapped, 0, 0), 0);
  // kDecline is listed because its handler ran before declining; kUnmapped is not, since no
  // handler saw it.
  EXPECT_EQ(seen.messages, (std::vector<UINT>{kAsk, kDecline}));
}

TEST(WindowTest, TimersArriveThroughTheMessageLoop) {
  Seen seen;
  CTestWindow window(&seen);
  ASSERT_TRUE(window.OpenHidden());
  // Id 5 is the one OnTimer counts. SetTimer returns 0 when it fails.
  ASSERT_NE(::SetTimer(window.Handle(), 5, 10, nullptr), 0u);
  EXPECT_TRUE(test_support::PumpUntil([&] { return window.ticks == 3; }));
  EXPECT_EQ(window.ticks, 3);
}

TEST(WindowTest, HiddenAndMessageOnlyWindows) {
  Seen seen;
  CTestWindow hidden(&seen), messageOnly(&seen);
  ASSERT_TRUE(hidden.OpenHidden());
  ASSERT_TRUE(messageOnly.OpenMessageOnly());
  EXPECT_FALSE(::IsWindowVisible(hidden.Handle()));
  // A hidden window is still top-level, so its parent is the desktop. A message-only window sits
  // under HWND_MESSAGE and is found only by searching there.
  EXPECT_EQ(::GetAncestor(hidden.Handle(), GA_PARENT), ::GetDesktopWindow());
  EXPECT_EQ(::FindWindowExW(HWND_MESSAGE, nullptr, L"PlatformTestWindow", nullptr), messageOnly.Handle());
  EXPECT_FALSE(hidden.OpenHidden()) << "one window per object";
}

TEST(WindowTest, DestroyReachesTheObjectButItsDestructorDoesNot) {
  Seen seen;
  {
    CTestWindow window(&seen);
    ASSERT_TRUE(window.OpenMessageOnly());
    // Saved first because Handle() is null after Destroy().
    const HWND hwnd = window.Handle();
    window.Destroy();
    EXPECT_FALSE(::IsWindow(hwnd));
    EXPECT_EQ(window.Handle(), nullptr);
    EXPECT_EQ(seen.messages, std::vector<UINT>{WM_DESTROY});
    EXPECT_EQ(seen.finalMessages, 1);
  }
  // The first window is gone by now, so the second half starts from an empty record and a final
  // count of 0.
  seen = {};
  HWND left = nullptr;
  {
    CTestWindow window(&seen);
    ASSERT_TRUE(window.OpenMessageOnly());
    left = window.Handle();
  }
  EXPECT_FALSE(::IsWindow(left)) << "the destructor destroys the window";
  EXPECT_TRUE(seen.messages.empty()) << "no message reaches a half-destroyed object";
  EXPECT_EQ(seen.finalMessages, 0);
}

// A window created on this class would run DefWindowProcW and never reach the message map, so
// creation must fail and leave the handle null.
TEST(WindowTest, AForeignClassOfTheSameNameIsRefused) {
  WNDCLASSEXW foreign = {};
  foreign.cbSize = sizeof(foreign);
  foreign.lpfnWndProc = ::DefWindowProcW;
  foreign.hInstance = platform::ThisModule();
  foreign.lpszClassName = L"PlatformForeignClass";
  ASSERT_NE(::RegisterClassExW(&foreign), 0);

  class CForeign : public platform::Window<CForeign> {
   public:
    static platform::MessageMap<CForeign> Messages() {
      static constexpr platform::MessageEntry<CForeign> kMap[] = {{WM_NULL, &CForeign::OnNull}};
      return kMap;
    }
    bool Open() { return CreateMessageOnly(L"PlatformForeignClass"); }
    LRESULT OnNull(UINT, WPARAM, LPARAM, bool&) { return 0; }
  } window;
  EXPECT_FALSE(window.Open());
  EXPECT_EQ(window.Handle(), nullptr);
  ::UnregisterClassW(L"PlatformForeignClass", platform::ThisModule());
}

// Three stages: refused without the flag, replaced with it, and refused again despite the flag
// while another window of the class exists.
TEST(WindowTest, AForeignClassWithoutWindowsCanBeReplaced) {
  WNDCLASSEXW foreign = {};
  foreign.cbSize = sizeof(foreign);
  foreign.lpfnWndProc = ::DefWindowProcW;
  foreign.hInstance = platform::ThisModule();
  foreign.lpszClassName = L"PlatformReplacedClass";
  ASSERT_NE(::RegisterClassExW(&foreign), 0);

  Seen seen;
  // The template argument of the base stays CTestWindow, so its map and handlers serve this class
  // too.
  class CReplacing : public CTestWindow {
   public:
    using CTestWindow::CTestWindow;
    bool Open(bool replace) {
      platform::WindowParams params;
      params.className = L"PlatformReplacedClass";
      params.parent = HWND_MESSAGE;
      params.replaceForeignClass = replace;
      return Create(params);
    }
  } window(&seen);
  EXPECT_FALSE(window.Open(false));
  ASSERT_TRUE(window.Open(true));
  // The answer 1 + 2 = 3 can come only from OnAsk; DefWindowProcW would give 0.
  EXPECT_EQ(::SendMessageW(window.Handle(), kAsk, 1, 2), 3) << "the window runs on the base's procedure";

  // Windows does not unregister a class that still has a window, so the window goes first and the
  // name is free for the next registration.
  window.Destroy();
  ::UnregisterClassW(L"PlatformReplacedClass", platform::ThisModule());

  // While a window of the foreign class exists, the class cannot be replaced.
  ASSERT_NE(::RegisterClassExW(&foreign), 0);
  const HWND held = ::CreateWindowExW(0, L"PlatformReplacedClass", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                      platform::ThisModule(), nullptr);
  ASSERT_NE(held, nullptr);
  // The object holds no window at this point, so the refusal is due to the held one and not to the
  // rule of one window per object.
  EXPECT_FALSE(window.Open(true));
  ::DestroyWindow(held);
  ::UnregisterClassW(L"PlatformReplacedClass", platform::ThisModule());
}

}  // namespace
