// The reply window's life: one window per process, a sink that can be
// replaced, and no new window after the channel was closed. Its own program,
// since a closed channel stays closed for the rest of the process.
#include <gtest/gtest.h>

#include "bridge/client_protocol.h"
#include "bridge/win_msg_channel.h"

namespace {

class NullSink : public IKivoOutlookPluginIPCSink {
 public:
  void IPCActionReceived(int, const wchar_t*) override {}
};

TEST(ChannelLifecycleTest, OneWindowForTheProcessAndNoneAfterItWasClosed) {
  EXPECT_EQ(UninitMsgChannel(), 999);  // no channel yet
  EXPECT_EQ(GetChannelWindow(), nullptr);
  EXPECT_EQ(ChannelWindowText(), "0");

  NullSink first, second;
  ASSERT_EQ(InitMsgChannel(&first, ::GetModuleHandleW(nullptr)), 0);
  const HWND window = GetChannelWindow();
  ASSERT_NE(window, nullptr);
  wchar_t className[128] = {};
  ::GetClassNameW(window, className, 128);
  EXPECT_STREQ(className, client_protocol::kReplyWindowClass);
  EXPECT_FALSE(::IsWindowVisible(window));
  EXPECT_EQ(::GetWindowLongPtrW(window, GWL_STYLE) & WS_POPUP, WS_POPUP);
  EXPECT_EQ(::GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW, WS_EX_TOOLWINDOW);
  EXPECT_EQ(::GetParent(window), nullptr);

  ASSERT_EQ(InitMsgChannel(&second, ::GetModuleHandleW(nullptr)), 0);
  EXPECT_EQ(GetChannelWindow(), window);  // the second call only changes the sink

  EXPECT_EQ(UninitMsgChannel(), 0);
  EXPECT_FALSE(::IsWindow(window));
  EXPECT_EQ(GetChannelWindow(), nullptr);

  ASSERT_EQ(InitMsgChannel(&first, ::GetModuleHandleW(nullptr)), 0);
  EXPECT_EQ(GetChannelWindow(), nullptr);  // the channel stays without a window
  EXPECT_EQ(ChannelWindowText(), "0");
  EXPECT_EQ(UninitMsgChannel(), 0);
}

}  // namespace
