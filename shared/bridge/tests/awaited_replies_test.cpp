#include "bridge/awaited_replies.h"

#include <gtest/gtest.h>

namespace {

TEST(AwaitedRepliesTest, EachRequestLetsOneReplyOfItsKindIn) {
  AwaitedReplies awaited;
  EXPECT_FALSE(awaited.Take(1));  // nothing was asked
  awaited.Expect(1);
  awaited.Expect(1);
  awaited.Expect(9);
  EXPECT_FALSE(awaited.Take(4));
  EXPECT_TRUE(awaited.Take(1));
  EXPECT_TRUE(awaited.Take(1));
  EXPECT_FALSE(awaited.Take(1));  // the third reply of kind 1 was never asked for
  EXPECT_TRUE(awaited.Take(9));
  EXPECT_EQ(awaited.size(), 0u);
}

TEST(AwaitedRepliesTest, AnUndeliveredRequestWithdrawsItsEntry) {
  AwaitedReplies awaited;
  awaited.Expect(6);
  awaited.Cancel(6);
  awaited.Cancel(6);  // nothing left to withdraw
  EXPECT_FALSE(awaited.Take(6));
}

TEST(AwaitedRepliesTest, AClientThatNeverAnswersCannotGrowTheList) {
  AwaitedReplies awaited;
  awaited.Expect(2);
  for (std::size_t i = 0; i < AwaitedReplies::kLimit; ++i) awaited.Expect(4);
  EXPECT_EQ(awaited.size(), AwaitedReplies::kLimit);
  EXPECT_FALSE(awaited.Take(2));  // the oldest gave way
  EXPECT_TRUE(awaited.Take(4));
}

TEST(AwaitedRepliesTest, AScheduleTextAwaitsItsRequestCode) {
  const struct {
    const char* text;
    int kind;
  } cases[] = {
      {"1;;;{}", 1}, {"4;K42;msOutlook;0;en", 4},
      {"2", 2},      {"3;", 3},
      {"7;x", 0},    {"99;", 0},
      {"x;1", 0},    {"", 0},
      {"12a;", 0},   {"-3;", 0},
      {nullptr, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AwaitedKindOfScheduleText(c.text), c.kind) << (c.text ? c.text : "(null)");
  }
}

}  // namespace
