// The reply window's life: one window at a time for the process, a sink
// that can be replaced, and a window made again for a receiver that
// registers after the channel was closed. Its own program, since the
// channel lives as long as the process.
#include <gtest/gtest.h>

#include "bridge/client_protocol.h"
#include "bridge/win_msg_channel.h"

namespace {

class NullSink : public IKivoOutlookPluginIPCSink {
 public:
  void IPCActionReceived(int, const wchar_t*) override {}
};

TEST(ChannelLifecycleTest, OneWindowAtATimeAndANewOneForAReceiverAfterTheClose) {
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

  // The next receiver gets a window of its own again, where the client's
  // answers can reach it.
  ASSERT_EQ(InitMsgChannel(&first, ::GetModuleHandleW(nullptr)), 0);
  const HWND again = GetChannelWindow();
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(::IsWindow(again));
  ::GetClassNameW(again, className, 128);
  EXPECT_STREQ(className, client_protocol::kReplyWindowClass);
  EXPECT_NE(ChannelWindowText(), "0");
  EXPECT_EQ(UninitMsgChannel(), 0);
  EXPECT_EQ(GetChannelWindow(), nullptr);
}

}  // namespace
