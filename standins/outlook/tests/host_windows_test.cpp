#include "host_windows.h"

#include <gtest/gtest.h>

namespace {

TEST(HostWindowsTest, AnInspectorIsATopLevelWindowWithAnEditorChildThatFollowsItsSize) {
  platform::UniqueWindow inspector = CreateInspectorWindow(L"Meeting", 640, 480);
  ASSERT_TRUE(inspector);
  EXPECT_EQ(::GetParent(inspector.get()), nullptr);
  EXPECT_EQ(::GetAncestor(inspector.get(), GA_ROOT), inspector.get());
  EXPECT_TRUE(::IsWindowVisible(inspector.get()));

  HWND editor = ::FindWindowExW(inspector.get(), nullptr, L"AfxWndA", nullptr);
  ASSERT_NE(editor, nullptr);
  RECT client = {}, child = {};
  ::GetClientRect(inspector.get(), &client);
  ::GetClientRect(editor, &child);
  EXPECT_EQ(child.right, client.right);
  EXPECT_EQ(child.bottom, client.bottom);

  ::SetWindowPos(inspector.get(), nullptr, 0, 0, 800, 600, SWP_NOMOVE | SWP_NOZORDER);
  ::GetClientRect(inspector.get(), &client);
  ::GetClientRect(editor, &child);
  EXPECT_EQ(child.right, client.right);
  EXPECT_EQ(child.bottom, client.bottom);

  // Closing goes through the object model: a WM_CLOSE from outside is ignored.
  ::SendMessageW(inspector.get(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(::IsWindow(inspector.get()));
  const HWND handle = inspector.get();
  inspector.reset();
  EXPECT_FALSE(::IsWindow(handle));
}

TEST(HostWindowsTest, TheExplorerIsATopLevelWindow) {
  platform::UniqueWindow explorer = CreateExplorerWindow();
  ASSERT_TRUE(explorer);
  EXPECT_EQ(::GetParent(explorer.get()), nullptr);
  EXPECT_EQ(::FindWindowExW(explorer.get(), nullptr, L"AfxWndA", nullptr), nullptr);
}

}  // namespace
