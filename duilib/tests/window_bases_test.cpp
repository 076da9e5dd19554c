// The simple and modeless window bases under Wine: the one showing pop-up,
// its placement on the work area, its owners, and what Enter and Escape do
// while it shows.
#include <windows.h>

#include <gtest/gtest.h>

#include "duilib/window/modeless_window.h"
#include "duilib/window/simple_window.h"
#include "paint_test_support.h"

namespace DuiLib {
namespace {

// A concrete pop-up for the tests. It keeps a log of the keys offered to it and a count of the
// hides asked of it, so that a test can tell what reached the pop-up from what it did about it.
class CTestPopup : public CModelessWindow {
 public:
  void DoKeyMessage(int) override {}
  // The key is logged before the answer is chosen, so a declined key shows up in the log too. Only
  // a key-down of VK_DOWN is answered with true.
  bool ForwardKeyMessage(UINT message, WPARAM wParam, LPARAM) override {
    forwarded.push_back(static_cast<int>(wParam));
    return message == WM_KEYDOWN && wParam == VK_DOWN;
  }
  // The override does the hiding itself. The count separates a hide that came through here from a
  // direct call of HideModeless.
  void HideOverall() override {
    ++hides;
    HideModeless();
  }
  SIZE EstimateSize() override { return size; }
  void HandleMouseMessage(int, int, int) override {}

  // The placement test works out its expected edges from these numbers, so a change here must be
  // made there as well.
  SIZE size = {120, 80};
  int hides = 0;
  std::vector<int> forwarded;

 protected:
  // A real pop-up handles the messages the base leaves to it.
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    // The result counts only when ProcessWindowMessage returns true; otherwise the system's
    // default procedure answers.
    LRESULT result = 0;
    if (ProcessWindowMessage(m_hWnd, message, wParam, lParam, result)) return result;
    return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
  }
};

RECT WorkArea(POINT pt) {
  MONITORINFO info = {};
  // GetMonitorInfoW fails unless cbSize is set first, and rcWork would then stay all zero.
  info.cbSize = sizeof(info);
  ::GetMonitorInfoW(::MonitorFromPoint(pt, MONITOR_DEFAULTTONEAREST), &info);
  return info.rcWork;
}

class ModelessWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(nullptr, owner_.CreateAt(400, 300));
    owner_.pm.AttachDialog(new CContainerUI);
    owner_.pm.AddNotifier(&notes_);
  }
  // The pop-ups are hidden while the owner still exists. The IsWindow checks are needed because
  // some tests create only one pop-up or none in the fixture.
  void TearDown() override {
    owner_.pm.RemoveNotifier(&notes_);
    first_.HideModeless();
    second_.HideModeless();
    if (first_.IsWindow()) first_.DestroyWindow();
    if (second_.IsWindow()) second_.DestroyWindow();
  }
  // Members are destroyed in reverse order, so both pop-ups and the log go before the owner.
  CManagedWindow owner_;
  CNotifyLog notes_;
  CTestPopup first_;
  CTestPopup second_;
};

TEST_F(ModelessWindowTest, OnePopupShowsAtATimeUnlessKept) {
  ASSERT_NE(nullptr, first_.Create(owner_));
  ASSERT_NE(nullptr, second_.Create(owner_));
  first_.ShowModeless(10, 10, false, false);
  EXPECT_TRUE(first_.IsVisible());
  EXPECT_TRUE(CModelessWindow::IsShowingInstance());
  second_.ShowModeless(20, 20, false, true);  // kept: the first stays
  EXPECT_TRUE(first_.IsVisible());
  // The second pop-up is already showing here. Calling again without the keep flag is what hides
  // the first.
  second_.ShowModeless(20, 20, false, false);
  EXPECT_FALSE(first_.IsVisible());
  EXPECT_TRUE(second_.IsVisible());
  CModelessWindow::HideShowingInstance();
  EXPECT_FALSE(second_.IsVisible());
  EXPECT_FALSE(CModelessWindow::IsShowingInstance());
}

TEST_F(ModelessWindowTest, APopupStaysOnTheWorkArea) {
  const RECT work = WorkArea({0, 0});
  // With above set, at.y is where the bottom edge should go: 200 below the top of the work area
  // less the height of 80 gives 120. At 30 the result would be -50, so the top edge stops at
  // work.top.
  struct Case {
    POINT at;
    bool above;
    POINT expected;
  } cases[] = {
      {{work.left + 10, work.bottom - 10}, false, {work.left + 10, work.bottom - 80}},  // moved up
      {{work.right - 10, work.top + 10}, false, {work.right - 120, work.top + 10}},     // moved left
      {{work.left + 10, work.top + 200}, true, {work.left + 10, work.top + 120}},       // above the point
      {{work.left + 10, work.top + 30}, true, {work.left + 10, work.top}},              // not above the top
  };
  for (const Case& c : cases) {
    // This test never calls Create, so ShowModeless has to make the window itself.
    first_.ShowModeless(c.at.x, c.at.y, c.above, false);
    RECT placed = {};
    ::GetWindowRect(first_.GetHWND(), &placed);
    EXPECT_EQ(c.expected.x, placed.left) << c.at.x << "," << c.at.y;
    EXPECT_EQ(c.expected.y, placed.top) << c.at.x << "," << c.at.y;
    EXPECT_EQ(120, placed.right - placed.left);
    EXPECT_EQ(80, placed.bottom - placed.top);
  }
  // WS_EX_APPWINDOW would give the pop-up a taskbar button, and without WS_EX_NOACTIVATE a click
  // on it would take activation from the owner.
  EXPECT_EQ(0, ::GetWindowLongW(first_.GetHWND(), GWL_EXSTYLE) & WS_EX_APPWINDOW);
  EXPECT_NE(0, ::GetWindowLongW(first_.GetHWND(), GWL_EXSTYLE) & WS_EX_NOACTIVATE);
}

TEST_F(ModelessWindowTest, TheOwnerMovingOrBeingClickedHidesThePopupAndItsKeysGoToThePopupFirst) {
  ASSERT_NE(nullptr, first_.Create(owner_));
  first_.ShowModeless(10, 10, false, false);
  ::SendMessageW(owner_, WM_KEYDOWN, VK_DOWN, 0);
  ::SendMessageW(owner_, WM_KEYDOWN, 'A', 0);
  // Both keys were sent to the owner, yet the pop-up saw them in order, the claimed VK_DOWN as
  // well as the declined 'A'.
  EXPECT_EQ((std::vector<int>{VK_DOWN, 'A'}), first_.forwarded);
  ::SetWindowPos(owner_, nullptr, 30, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_FALSE(first_.IsVisible());
  EXPECT_GE(first_.hides, 1);

  // The move has already hidden the pop-up, so it is shown again to test the click by itself.
  first_.ShowModeless(10, 10, false, false);
  ::SendMessageW(owner_, WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5));
  EXPECT_FALSE(first_.IsVisible());
  // Hidden, it no longer follows the owner: the owner's procedure is its own.
  first_.forwarded.clear();
  ::SendMessageW(owner_, WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_TRUE(first_.forwarded.empty());
}

TEST_F(ModelessWindowTest, TheOwnerStillGetsItsDestroyMessage) {
  // This test destroys its owner, so it uses one of its own and leaves the fixture's owner for
  // TearDown.
  CManagedWindow owner;
  ASSERT_NE(nullptr, owner.CreateAt(100, 100));
  CNotifyLog notes;
  ASSERT_NE(nullptr, first_.Create(owner));
  first_.ShowModeless(10, 10, false, false);
  struct DestroySeen : IMessageFilterUI {
    bool seen = false;
    LRESULT MessageHandler(UINT message, WPARAM, LPARAM, bool&) override {
      // Once set, the flag stays set, because further messages such as WM_NCDESTROY follow
      // WM_DESTROY.
      seen = seen || message == WM_DESTROY;
      return 0;
    }
  } filter;
  owner.pm.AddMessageFilter(&filter);
  ::DestroyWindow(owner);
  EXPECT_TRUE(filter.seen);
  EXPECT_FALSE(first_.IsVisible());
  EXPECT_FALSE(CModelessWindow::IsShowingInstance());
}

// TranslateMessage is handed the messages directly, with no message loop. Enter leaves the pop-up
// showing and sends no dialogidok. The first Escape is used up by hiding the pop-up, and only the
// second one, with nothing showing, produces dialogidcancel.
TEST_F(ModelessWindowTest, EnterAndEscapeWhileAPopupShows) {
  first_.ShowModeless(10, 10, false, false);
  MSG enter = {owner_, WM_KEYDOWN, VK_RETURN, 0, 0, {0, 0}};
  MSG escape = {owner_, WM_KEYDOWN, VK_ESCAPE, 0, 0, {0, 0}};
  EXPECT_FALSE(CPaintManagerUI::TranslateMessage(&enter));
  EXPECT_EQ(0, notes_.Count(L"dialogidok"));
  EXPECT_TRUE(first_.IsVisible());
  EXPECT_FALSE(CPaintManagerUI::TranslateMessage(&escape));  // hidden, and still dispatched
  EXPECT_FALSE(first_.IsVisible());
  EXPECT_EQ(0, notes_.Count(L"dialogidcancel"));
  EXPECT_FALSE(CPaintManagerUI::TranslateMessage(&escape));
  EXPECT_EQ(1, notes_.Count(L"dialogidcancel"));
}

TEST_F(ModelessWindowTest, ADestroyedPopupIsNoLongerTheShowingOne) {
  {
    // The inner scope ends the object as well as its window, so a pointer kept by the base would
    // be dangling by the time of the checks below.
    CTestPopup popup;
    popup.ShowModeless(10, 10, false, false);
    EXPECT_TRUE(CModelessWindow::IsShowingInstance());
    popup.DestroyWindow();
  }
  EXPECT_FALSE(CModelessWindow::IsShowingInstance());
  CModelessWindow::HideShowingInstance();  // nothing left to reach
}

class CCountingSimpleWindow : public CDuiSimpleWindow {
 public:
  void OnNotify(TNotifyUI& msg) override { seen.push_back(msg.sType.GetData()); }
  // Call this once, after Create, because Init needs the window handle. The manager is not deleted
  // here: it goes when the window is destroyed, as the test below checks.
  void MakeManager() {
    m_pm = new CPaintManagerUI;
    m_pm->Init(m_hWnd);
  }
  std::vector<std::wstring> seen;

 protected:
  const wchar_t* GetWindowClassName() const override { return L"DuiSimpleTestWindow"; }
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    LRESULT result = 0;
    if (ProcessWindowMessage(m_hWnd, message, wParam, lParam, result)) return result;
    return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
  }
};

TEST(SimpleWindowTest, NotificationsReachOnNotifyAndTheManagerGoesWithTheWindow) {
  CCountingSimpleWindow window;
  ASSERT_NE(nullptr,
            window.Create(nullptr, L"simple", WS_POPUP, 0, 0, 0, 50, 50, nullptr, 100, nullptr, false));
  EXPECT_EQ(nullptr, window.GetPaintManager());
  window.MakeManager();
  // The window registers itself as a notifier, and this is what brings SendNotify to OnNotify.
  window.GetPaintManager()->AddNotifier(&window);
  window.GetPaintManager()->SendNotify(nullptr, L"hello");
  EXPECT_EQ((std::vector<std::wstring>{L"hello"}), window.seen);
  // The base supplies no control for a class name, so the answer is null even for a common one.
  EXPECT_EQ(nullptr, window.CreateControl(L"Button"));
  EXPECT_TRUE(window.DestroyWindow());
  EXPECT_EQ(nullptr, window.GetPaintManager());
  EXPECT_FALSE(window.IsWindow());
}

}  // namespace
}  // namespace DuiLib
