/*
 * Checks the tree that links windows by DPI parent and DPI child, using real windows and messages.
 * CTreeWindow lets ProcessWindowMessage see each message first and logs what arrives, so the tests
 * can follow a DPI change from a parent to its children. They cover joining at creation, changing
 * parents, a destroyed parent or child, and a parent handle that is no longer valid.
 */
#include <windows.h>

#include <algorithm>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "duilib/window/high_dpi_wnd.h"
#include "duilib/window/window_wnd.h"

namespace DuiLib {
namespace {

// A window whose messages pass through its DPI-tree node.
class CTreeWindow : public CWindowWnd {
 public:
  std::vector<std::pair<HWND, UINT>> parentChanges;  // WM_DUI_CHANGEDPIPARENT
  std::vector<UINT> parentDpis;                      // OnParentDpiChanged
  // Overwritten by every message the window gets, so it has to be checked straight after the
  // SendMessageW it belongs to.
  bool lastHandled = false;

  // The windows are popups linked only through dpiParent, so destroying a DPI parent leaves its
  // children alive. A null dpiParent makes a root.
  HWND Make(HWND dpiParent) {
    return Create(nullptr, L"tree", WS_POPUP, 0, 0, 0, 50, 50, nullptr, 100, dpiParent, false);
  }
  void OnParentDpiChanged(UINT dpi) override {
    parentDpis.push_back(dpi);
    CHighDpiWnd::OnParentDpiChanged(dpi);  // passes it on to its own children
  }

 protected:
  const wchar_t* GetWindowClassName() const override { return L"DuiTestTreeWindow"; }
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_DUI_CHANGEDPIPARENT) {
      parentChanges.emplace_back(reinterpret_cast<HWND>(wParam), static_cast<UINT>(lParam));
    }
    LRESULT result = 0;
    // The node goes first. If it handles the message, its result is final and the base class never
    // sees it; otherwise normal handling goes on and the node's result is dropped.
    lastHandled = ProcessWindowMessage(m_hWnd, message, wParam, lParam, result) != FALSE;
    if (lastHandled) return result;
    return CWindowWnd::HandleMessage(message, wParam, lParam);
  }
};

bool Contains(const std::vector<HWND>& list, HWND hwnd) {
  return std::find(list.begin(), list.end(), hwnd) != list.end();
}

TEST(CHighDpiWndTest, ChildrenRegisterAtCreationAndFollowTheParentsDpi) {
  CTreeWindow parent, first, second;
  ASSERT_NE(nullptr, parent.Make(nullptr));
  ASSERT_NE(nullptr, first.Make(parent));
  ASSERT_NE(nullptr, second.Make(parent));
  // Children are listed in the order in which they were created.
  EXPECT_EQ((std::vector<HWND>{first, second}), parent.GetDpiChildWnds());
  EXPECT_EQ(parent.GetHWND(), first.GetDpiParentWnd());

  ::SendMessageW(parent, WM_DPICHANGED, MAKEWPARAM(144, 144), 0);
  EXPECT_FALSE(parent.lastHandled) << "the parent's own handling goes on";
  EXPECT_EQ((std::vector<UINT>{144}), first.parentDpis);
  EXPECT_EQ((std::vector<UINT>{144}), second.parentDpis);

  ::SendMessageW(first, WM_DPICHANGED, MAKEWPARAM(120, 120), 0);
  EXPECT_TRUE(first.lastHandled) << "a child of a live DPI parent ignores its own DPI change";

  ::SendMessageW(parent, WM_DUI_PARENTDPICHANGED, 0, 192);
  // This message carries the DPI in lParam. The list has no 120, so the change that the first
  // child ignored did not reach its sibling.
  EXPECT_EQ((std::vector<UINT>{144, 192}), second.parentDpis);

  ::DestroyWindow(first);
  ::DestroyWindow(second);
  ::DestroyWindow(parent);
}

TEST(CHighDpiWndTest, DestroyingAParentReleasesEveryChild) {
  CTreeWindow parent, first, second;
  ASSERT_NE(nullptr, parent.Make(nullptr));
  ASSERT_NE(nullptr, first.Make(parent));
  ASSERT_NE(nullptr, second.Make(parent));
  HWND parentHwnd = parent;
  ::DestroyWindow(parentHwnd);

  for (CTreeWindow* child : {&first, &second}) {
    // One entry means that only the parent's destruction sent this message; joining at creation
    // did not. The assertion also guards the index below.
    ASSERT_EQ(1u, child->parentChanges.size());
    EXPECT_EQ(nullptr, child->parentChanges[0].first);
    EXPECT_EQ(96u, child->parentChanges[0].second);
    EXPECT_EQ(nullptr, child->GetDpiParentWnd());
    // Being released also counts as a DPI change, to the 96 sent with the message.
    EXPECT_EQ((std::vector<UINT>{96}), child->parentDpis);
  }
  EXPECT_TRUE(parent.GetDpiChildWnds().empty());
  ::DestroyWindow(first);
  ::DestroyWindow(second);
}

TEST(CHighDpiWndTest, AnOrphanHandlesItsDpiChangeAndTellsItsChildren) {
  CTreeWindow parent, middle, leaf;
  ASSERT_NE(nullptr, parent.Make(nullptr));
  ASSERT_NE(nullptr, middle.Make(parent));
  ASSERT_NE(nullptr, leaf.Make(middle));
  // The parent vanishes without telling anyone: its handle is just dead.
  middle.SetDpiParentWnd(reinterpret_cast<HWND>(static_cast<INT_PTR>(0x7FFF0)));
  ::SendMessageW(middle, WM_DPICHANGED, MAKEWPARAM(168, 168), 0);
  // The parent handle is not null but names no window, so middle acts as a root: its own handling
  // goes on and its child is told.
  EXPECT_FALSE(middle.lastHandled);
  EXPECT_EQ((std::vector<UINT>{168}), leaf.parentDpis);
  ::DestroyWindow(leaf);
  ::DestroyWindow(middle);
  ::DestroyWindow(parent);
}

TEST(CHighDpiWndTest, OneRemovalDropsEveryRegistrationOfAChild) {
  CTreeWindow parent, child;
  ASSERT_NE(nullptr, parent.Make(nullptr));
  // Made without a DPI parent, so the messages below are its only registrations.
  ASSERT_NE(nullptr, child.Make(nullptr));
  ::SendMessageW(parent, WM_DUI_ADDDPICHILD, reinterpret_cast<WPARAM>(child.GetHWND()), 0);
  ::SendMessageW(parent, WM_DUI_ADDDPICHILD, reinterpret_cast<WPARAM>(child.GetHWND()), 0);
  ::SendMessageW(parent, WM_DUI_ADDDPICHILD, reinterpret_cast<WPARAM>(nullptr), 0);  // not a window
  // Adding does not look for duplicates, so the child is listed twice; the null handle is left
  // out.
  EXPECT_EQ(2u, parent.GetDpiChildWnds().size());
  ::SendMessageW(parent, WM_DUI_REMOVEDPICHILD, reinterpret_cast<WPARAM>(child.GetHWND()), 0);
  EXPECT_FALSE(Contains(parent.GetDpiChildWnds(), child));

  // Moving to another DPI parent leaves the first and joins the second.
  CTreeWindow other;
  ASSERT_NE(nullptr, other.Make(nullptr));
  ::SendMessageW(child, WM_DUI_CHANGEDPIPARENT, reinterpret_cast<WPARAM>(parent.GetHWND()), 120);
  // The message went to the child alone: it joins the new parent itself, and leaves the old one in
  // the next step.
  EXPECT_TRUE(Contains(parent.GetDpiChildWnds(), child));
  ::SendMessageW(child, WM_DUI_CHANGEDPIPARENT, reinterpret_cast<WPARAM>(other.GetHWND()), 144);
  EXPECT_FALSE(Contains(parent.GetDpiChildWnds(), child));
  EXPECT_TRUE(Contains(other.GetDpiChildWnds(), child));
  // Each change of parent also passes on the DPI from lParam.
  EXPECT_EQ((std::vector<UINT>{120, 144}), child.parentDpis);
  ::DestroyWindow(child);
  EXPECT_TRUE(other.GetDpiChildWnds().empty()) << "a destroyed child leaves its parent";
  ::DestroyWindow(other);
  ::DestroyWindow(parent);
}

}  // namespace
}  // namespace DuiLib
