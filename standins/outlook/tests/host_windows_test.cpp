/*
 * Checks the host's top-level windows through the Win32 API: parentage, visibility, outer size,
 * the editor child and the moment the window is destroyed. CTopLevelWindow owns its window, so the
 * tests copy the handle before they close or assign over the object and ask IsWindow about the
 * copy afterwards.
 */
#include "host_windows.h"

#include <gtest/gtest.h>

namespace {

TEST(HostWindowsTest, AnInspectorIsATopLevelWindowWithAnEditorChildThatFollowsItsSize) {
  CTopLevelWindow inspector = CTopLevelWindow::Inspector(L"Meeting", 640, 480);
  ASSERT_TRUE(inspector);
  EXPECT_EQ(::GetParent(inspector.get()), nullptr);
  EXPECT_EQ(::GetAncestor(inspector.get(), GA_ROOT), inspector.get());
  EXPECT_TRUE(::IsWindowVisible(inspector.get()));
  long width = 0, height = 0;
  ASSERT_TRUE(inspector.OuterSize(&width, &height));
  // The outer size includes the frame, so the numbers given at creation come back unchanged; the
  // editor below is measured against the client area, which leaves the frame out.
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 480);

  // FindWindowExW searches direct children, so the editor must sit right under the inspector.
  HWND editor = ::FindWindowExW(inspector.get(), nullptr, L"AfxWndA", nullptr);
  ASSERT_NE(editor, nullptr);
  RECT client = {}, child = {};
  ::GetClientRect(inspector.get(), &client);
  ::GetClientRect(editor, &child);
  EXPECT_EQ(child.right, client.right);
  EXPECT_EQ(child.bottom, client.bottom);

  inspector.Resize(800, 600);
  ASSERT_TRUE(inspector.OuterSize(&width, &height));
  EXPECT_EQ(width, 800);
  EXPECT_EQ(height, 600);
  ::GetClientRect(inspector.get(), &client);
  ::GetClientRect(editor, &child);
  // Client rectangles start at 0,0, so equal right and bottom edges mean equal width and height.
  EXPECT_EQ(child.right, client.right);
  EXPECT_EQ(child.bottom, client.bottom);

  // Closing goes through the object model: a WM_CLOSE from outside is ignored.
  ::SendMessageW(inspector.get(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(::IsWindow(inspector.get()));
  const HWND handle = inspector.get();
  inspector.Close();
  EXPECT_FALSE(::IsWindow(handle));
  // A closed window has no size and ignores a resize.
  inspector.Resize(300, 200);
  EXPECT_FALSE(inspector.OuterSize(&width, &height));
}

TEST(HostWindowsTest, TheExplorerIsATopLevelWindowWithoutAnEditor) {
  CTopLevelWindow explorer = CTopLevelWindow::Explorer();
  ASSERT_TRUE(explorer);
  EXPECT_EQ(::GetParent(explorer.get()), nullptr);
  EXPECT_TRUE(::IsWindowVisible(explorer.get()));
  EXPECT_EQ(::FindWindowExW(explorer.get(), nullptr, L"AfxWndA", nullptr), nullptr);
  const HWND handle = explorer.get();
  // Assigned over, the window goes with its owner's old value.
  explorer = CTopLevelWindow();
  EXPECT_FALSE(::IsWindow(handle));
}

}  // namespace
