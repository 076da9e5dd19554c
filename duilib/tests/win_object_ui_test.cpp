// A native edit hosted in a shown toolkit window: it follows the control's
// place, visibility, enabled state, focus and text, and a window destroyed
// behind the control's back is skipped.
#include <gtest/gtest.h>

#include "duilib/controls/win_object_ui.h"
#include "duilib/layouts/vertical_layout_ui.h"
#include "shown_window_support.h"

namespace DuiLib {
namespace {

using shown::ShownWindow;

// Runs one edit through its life in order: each step relies on the state the previous one left,
// and the window is destroyed last.
TEST(WinObjectUITest, TheHostedWindowFollowsTheControl) {
  ShownWindow window(300, 200);
  HWND edit = ::CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, window.GetHWND(),
                                nullptr, ::GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(edit, nullptr);
  auto* root = new CVerticalLayoutUI();
  auto* host = new CWinObjectUI();
  host->SetWinObject(edit);
  // The window carries a property that points back to its control.
  EXPECT_EQ(::GetPropW(edit, L"DUI_WinObjectPtr_Prop"), static_cast<HANDLE>(host));
  root->Add(host);
  ASSERT_TRUE(window.Attach(root));

  host->SetPos(RECT{20, 30, 220, 60}, true);
  // GetWindowRect answers in screen coordinates, while the control's place is in the client area
  // of the toolkit window. The rectangle is therefore mapped as two points before the two are
  // compared.
  RECT placed = {};
  ::GetWindowRect(edit, &placed);
  ::MapWindowPoints(nullptr, window.GetHWND(), reinterpret_cast<POINT*>(&placed), 2);
  const RECT pos = host->GetPos(true);
  EXPECT_TRUE(::EqualRect(&placed, &pos));
  host->SetText(L"123 456 789");
  EXPECT_STREQ(host->GetText().GetData(), L"123 456 789");
  host->SetVisible(false);
  EXPECT_FALSE(::IsWindowVisible(edit));
  host->SetVisible(true);
  host->SetEnabled(false);
  EXPECT_FALSE(::IsWindowEnabled(edit));
  // Must come before the focus step, since Windows gives no keyboard focus to a disabled window.
  host->SetEnabled(true);
  window.manager.SetFocus(host);
  EXPECT_EQ(::GetFocus(), edit);
  EXPECT_EQ(host->GetControlFlags() & UIFLAG_TABSTOP, UIFLAG_TABSTOP);

  ::DestroyWindow(edit);
  // The control still has the handle of a window that no longer exists; placing it and setting its
  // text must both pass without effect. The text then reads back empty, because it lives in the
  // window and the control keeps no copy.
  host->SetPos(RECT{0, 0, 50, 20}, true);
  host->SetText(L"gone");
  EXPECT_STREQ(host->GetText().GetData(), L"");
}

// The page is a control without a window of its own, and the edit is a direct child of the toolkit
// window. Windows therefore does not hide the edit along with the page; the control has to do it.
TEST(WinObjectUITest, HidingAContainerHidesTheHostedWindowWithIt) {
  ShownWindow window(300, 200);
  HWND edit = ::CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, window.GetHWND(),
                                nullptr, ::GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(edit, nullptr);
  auto* root = new CVerticalLayoutUI();
  auto* page = new CVerticalLayoutUI();
  auto* host = new CWinObjectUI();
  host->SetWinObject(edit);
  page->Add(host);
  root->Add(page);
  ASSERT_TRUE(window.Attach(root));
  ASSERT_TRUE(::IsWindowVisible(edit));
  page->SetVisible(false);
  EXPECT_FALSE(::IsWindowVisible(edit));
  host->SetVisible(true);  // shown itself, but still inside a hidden page
  EXPECT_FALSE(::IsWindowVisible(edit));
  // The host's own visible flag is still set, so showing the page is enough to bring the edit
  // back.
  page->SetVisible(true);
  EXPECT_TRUE(::IsWindowVisible(edit));
}

TEST(WinObjectUITest, ReplacingOrFreeingTheControlTakesItsPropertyOff) {
  ShownWindow window(100, 100);
  HWND first = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 10, 10, window.GetHWND(), nullptr,
                                 ::GetModuleHandleW(nullptr), nullptr);
  HWND second = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 10, 10, window.GetHWND(), nullptr,
                                  ::GetModuleHandleW(nullptr), nullptr);
  {
    // On the stack and in no container, so the end of the block destroys it while both windows
    // live on.
    CWinObjectUI host;
    host.SetWinObject(first);
    host.SetWinObject(second);
    // A property left on the first window would go on pointing to the control after it is freed.
    EXPECT_EQ(::GetPropW(first, L"DUI_WinObjectPtr_Prop"), nullptr);
    EXPECT_EQ(::GetPropW(second, L"DUI_WinObjectPtr_Prop"), static_cast<HANDLE>(&host));
  }
  EXPECT_EQ(::GetPropW(second, L"DUI_WinObjectPtr_Prop"), nullptr);
  EXPECT_TRUE(::IsWindow(second));  // not the control's to destroy
}

}  // namespace
}  // namespace DuiLib
