// The standard window base under Wine: built from its layout, a missing
// layout fails the window and never the process, the named buttons, Escape,
// and hit testing.
#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "duilib/controls/control_ui.h"
#include "duilib/window/window_impl_base.h"
#include "paint_test_support.h"

namespace DuiLib {
namespace {

// The hit test below relies on these numbers: a caption 40 high and a resize border of 4 on each
// side.
constexpr wchar_t kLayout[] =
    L"<Window size=\"400,300\" caption=\"0,0,0,40\" sizebox=\"4,4,4,4\" roundcorner=\"4,4\">"
    L"<Container name=\"body\"/></Window>";

class CLayoutWindow : public WindowImplBase {
 public:
  // The skin is either a file name or the markup itself; the tests use both.
  explicit CLayoutWindow(const wchar_t* skin) : m_skin(skin) {}
  int initialised = 0;
  UINT finalMessages = 0;

  HWND Open() {
    return Create(nullptr, L"layout", WS_POPUP | WS_VISIBLE, 0, 0, 0, 400, 300, nullptr, 100, nullptr, false);
  }

 protected:
  const wchar_t* GetWindowClassName() const override { return L"DuiLayoutTestWindow"; }
  CDuiString GetSkinFolder() override { return L"no_such_skin"; }
  CDuiString GetSkinFile() override { return m_skin.c_str(); }
  void InitWindow() override { ++initialised; }
  // The base handles the message first, then the count goes up, so a test can see that the window
  // really ended.
  void OnFinalMessage(HWND hwnd) override {
    WindowImplBase::OnFinalMessage(hwnd);
    ++finalMessages;
  }

 private:
  std::wstring m_skin;
};

TEST(WindowImplBaseTest, AMissingLayoutFailsTheWindowAndNotTheProcess) {
  CLayoutWindow window(L"missing_layout.xml");
  EXPECT_EQ(nullptr, window.Open());
  // InitWindow is not reached when the layout is missing, but the native window had already been
  // made: its final message arrives once although Create returned null.
  EXPECT_EQ(0, window.initialised);
  EXPECT_EQ(1u, window.finalMessages);
  // The process goes on: another window still opens.
  CLayoutWindow next(kLayout);
  ASSERT_NE(nullptr, next.Open());
  EXPECT_EQ(1, next.initialised);
  ::DestroyWindow(next);
  CPaintManagerUI::SetResourcePath(L"");
}

TEST(WindowImplBaseTest, TheLayoutIsBuiltAndEscapeOrCloseBtnCloseTheWindow) {
  CLayoutWindow window(kLayout);
  ASSERT_NE(nullptr, window.Open());
  CPaintManagerUI& pm = window.GetPaintManager();
  ASSERT_NE(nullptr, pm.GetRoot());
  EXPECT_NE(nullptr, pm.FindControl(L"body"));
  EXPECT_TRUE(pm.IsBackgroundTransparent());
  EXPECT_EQ(0, ::GetWindowLongW(window, GWL_STYLE) & WS_CAPTION);

  // Escape reaches the window's pre-message filter and closes with 1.
  MSG escape = {window, WM_KEYDOWN, VK_ESCAPE, 0, 0, {0, 0}};
  CPaintManagerUI::TranslateMessage(&escape);
  MSG msg = {};
  // The close is posted, not sent, so it waits in the queue with its code in wParam. Taking it out
  // undelivered keeps the window alive for the click below.
  ASSERT_TRUE(::PeekMessageW(&msg, window, WM_CLOSE, WM_CLOSE, PM_REMOVE));
  EXPECT_EQ(1u, msg.wParam);

  // A click on a control named "closebtn" closes with 1 as well.
  pm.FindControl(L"body")->SetName(L"closebtn");
  // The control is a plain container that was just renamed, so the name and the click notification
  // are enough to close the window.
  pm.SendNotify(pm.FindSubControlByName(nullptr, L"closebtn"), L"click");
  ASSERT_TRUE(::PeekMessageW(&msg, window, WM_CLOSE, WM_CLOSE, PM_REMOVE));
  EXPECT_EQ(1u, msg.wParam);
  ::DestroyWindow(window);
}

TEST(WindowImplBaseTest, HitTestingGivesResizeBordersAndTheCaption) {
  CLayoutWindow window(kLayout);
  ASSERT_NE(nullptr, window.Open());
  Layout(window);
  RECT rc = {};
  ::GetWindowRect(window, &rc);
  // The window is 400 by 300, so x 398 and y 298 lie within the last 4 pixels, and a corner needs
  // both coordinates in a border. The point (200, 20) is past the top border but within the 40 of
  // the caption, while (200, 150) is below it.
  struct Case {
    int x, y;
    LRESULT expected;
  } cases[] = {
      {1, 1, HTTOPLEFT},    {200, 1, HTTOP},      {398, 1, HTTOPRIGHT},
      {1, 150, HTLEFT},     {398, 150, HTRIGHT},  {1, 298, HTBOTTOMLEFT},
      {200, 298, HTBOTTOM}, {200, 20, HTCAPTION}, {200, 150, HTCLIENT},
  };
  for (const Case& c : cases) {
    // WM_NCHITTEST carries screen coordinates, so the window's origin is added to each point.
    EXPECT_EQ(c.expected, ::SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(rc.left + c.x, rc.top + c.y)))
        << c.x << "," << c.y;
  }
  ::DestroyWindow(window);
}

}  // namespace
}  // namespace DuiLib
