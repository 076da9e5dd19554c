/*
 * Checks the ownership rules of the handle owners against real Windows objects: tests keep the raw
 * event handle beside its owner and ask the system, through IsOpen, whether it was closed. Each
 * test makes its own handles, so their order does not matter.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/unique_handle.h"

namespace {

using platform::UniqueKernelHandle;
using platform::UniqueRegKey;

// True while the handle still names an open kernel object.
bool IsOpen(HANDLE h) {
  DWORD flags = 0;
  // The query fails for a closed handle, but Windows may reuse a closed value, so call this before
  // opening anything else.
  return ::GetHandleInformation(h, &flags) != FALSE;
}

TEST(UniqueHandleTest, ClosesOnDestructionAndReset) {
  HANDLE raw = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ASSERT_NE(raw, nullptr);
  {
    UniqueKernelHandle owner(raw);
    EXPECT_TRUE(owner);
    EXPECT_TRUE(IsOpen(raw));
  }
  EXPECT_FALSE(IsOpen(raw));

  HANDLE second = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  UniqueKernelHandle owner(second);
  owner.reset();
  EXPECT_FALSE(owner);
  EXPECT_FALSE(IsOpen(second));
}

TEST(UniqueHandleTest, InvalidHandleValueIsEmpty) {
  // CreateFileW reports failure with this value rather than null, so an owner must treat it as
  // empty too.
  UniqueKernelHandle owner(INVALID_HANDLE_VALUE);
  EXPECT_FALSE(owner);
}

TEST(UniqueHandleTest, MoveTransfersOwnershipOnce) {
  HANDLE raw = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  UniqueKernelHandle first(raw);
  UniqueKernelHandle second(std::move(first));
  EXPECT_FALSE(first);
  EXPECT_EQ(second.get(), raw);

  UniqueKernelHandle third;
  third = std::move(second);
  EXPECT_EQ(third.get(), raw);
  EXPECT_TRUE(IsOpen(raw));
}

TEST(UniqueHandleTest, ReleaseGivesUpWithoutClosing) {
  HANDLE raw = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  UniqueKernelHandle owner(raw);
  EXPECT_EQ(owner.release(), raw);
  EXPECT_FALSE(owner);
  // The owner no longer closes the event, so the test has to.
  EXPECT_TRUE(IsOpen(raw));
  ::CloseHandle(raw);
}

TEST(UniqueHandleTest, CloseKeepsLastError) {
  UniqueKernelHandle owner(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  ::SetLastError(ERROR_FILE_NOT_FOUND);
  // Nothing may come between setting the error and this reset, or the check below would measure
  // another call.
  owner.reset();
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(UniqueHandleTest, PutFillsAnOutParameter) {
  UniqueRegKey key;
  ASSERT_EQ(::RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, key.put()), ERROR_SUCCESS);
  EXPECT_TRUE(key);
}

}  // namespace
