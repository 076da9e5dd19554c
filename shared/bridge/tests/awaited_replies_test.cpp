/*
 * Exercises the list that decides which of the client's replies may come in. Expect adds an entry
 * for a kind and a process; Take removes a matching entry and tells whether there was one; Cancel,
 * Withdraw and DropEnded remove entries for which no reply should be let in any more. An entry
 * expected for a process that is not known yet matches nobody until Bind names the client. The
 * tests share only the constant keys, since each builds its own list.
 */
#include "bridge/awaited_replies.h"

#include <gtest/gtest.h>

namespace {

const ClientProcessKey kClient = {40, 1000};
const ClientProcessKey kNotKnown = {};

TEST(AwaitedRepliesTest, EachRequestLetsOneReplyOfItsKindIn) {
  AwaitedReplies awaited;
  EXPECT_FALSE(awaited.Take(1, kClient));  // nothing was asked
  awaited.Expect(1, kClient);
  awaited.Expect(1, kClient);
  awaited.Expect(9, kClient);
  // A Take that finds nothing must leave the list as it is: the two entries of kind 1 and the one
  // of kind 9 are still taken below.
  EXPECT_FALSE(awaited.Take(4, kClient));
  EXPECT_TRUE(awaited.Take(1, kClient));
  EXPECT_TRUE(awaited.Take(1, kClient));
  EXPECT_FALSE(awaited.Take(1, kClient));  // the third reply of kind 1 was never asked for
  EXPECT_TRUE(awaited.Take(9, kClient));
  EXPECT_EQ(awaited.size(), 0u);
}

TEST(AwaitedRepliesTest, AnUndeliveredRequestWithdrawsItsEntry) {
  AwaitedReplies awaited;
  awaited.Expect(6, kClient);
  awaited.Cancel(6);
  awaited.Cancel(6);  // nothing left to withdraw
  EXPECT_FALSE(awaited.Take(6, kClient));
}

TEST(AwaitedRepliesTest, AWithdrawnEntryLetsNoLateAnswerInAndLeavesTheOthers) {
  const ClientProcessKey other = {41, 1000};
  AwaitedReplies awaited;
  awaited.Expect(2, kClient);
  awaited.Expect(2, other);
  awaited.Expect(4, kNotKnown);
  awaited.Withdraw(2, kClient);
  awaited.Withdraw(4, kClient);  // one that started the client awaits it too
  EXPECT_FALSE(awaited.Take(2, kClient));
  EXPECT_FALSE(awaited.Take(4, kClient));
  EXPECT_TRUE(awaited.Take(2, other));
}

TEST(AwaitedRepliesTest, AClientThatNeverAnswersCannotGrowTheList) {
  AwaitedReplies awaited;
  awaited.Expect(2, kClient);
  // The entry of kind 2 and these make kLimit + 1, so exactly one has to go.
  for (std::size_t i = 0; i < AwaitedReplies::kLimit; ++i) awaited.Expect(4, kClient);
  EXPECT_EQ(awaited.size(), AwaitedReplies::kLimit);
  EXPECT_FALSE(awaited.Take(2, kClient));  // the oldest gave way
  EXPECT_TRUE(awaited.Take(4, kClient));
}

TEST(AwaitedRepliesTest, AReplyIsTakenOnlyFromTheProcessThatWasAsked) {
  const ClientProcessKey restarted = {40, 2000};  // the same id, started later
  const ClientProcessKey other = {41, 1000};
  AwaitedReplies awaited;
  awaited.Expect(1, kClient);
  EXPECT_FALSE(awaited.Take(1, restarted));
  EXPECT_FALSE(awaited.Take(1, other));
  EXPECT_FALSE(awaited.Take(1, kNotKnown));
  EXPECT_TRUE(awaited.Take(1, kClient));
}

TEST(AwaitedRepliesTest, ARequestThatStartsTheClientAwaitsTheFirstClientFound) {
  AwaitedReplies awaited;
  awaited.Expect(4, kNotKnown);
  awaited.Expect(6, kClient);
  EXPECT_FALSE(awaited.Take(4, kClient));  // not found yet
  const ClientProcessKey started = {77, 3000};
  awaited.Bind(kNotKnown);  // a lookup that found nothing binds nothing
  awaited.Bind(started);
  awaited.Bind(kClient);  // bound once, to the first one found
  // Bind filled only the entry without a process, so kind 6 still belongs to kClient and kind 4
  // now belongs to started.
  EXPECT_FALSE(awaited.Take(6, started));
  EXPECT_FALSE(awaited.Take(4, kClient));
  EXPECT_TRUE(awaited.Take(4, started));
  EXPECT_TRUE(awaited.Take(6, kClient));
}

TEST(AwaitedRepliesTest, WhatAProcessThatEndedWasAskedIsDropped) {
  const ClientProcessKey ended = {50, 500};
  AwaitedReplies awaited;
  awaited.Expect(1, ended);
  awaited.Expect(9, kClient);
  awaited.Expect(4, ended);
  awaited.Expect(2, kNotKnown);  // the client is being started: nobody ended yet
  int asked = 0;
  awaited.DropEnded([&](const ClientProcessKey& client) {
    ++asked;
    return client == ended;
  });
  // Four entries lead to two questions: the two entries of ended share one, kClient has the other,
  // and the unbound entry causes none.
  EXPECT_EQ(asked, 2);  // once per process
  EXPECT_EQ(awaited.size(), 2u);
  EXPECT_FALSE(awaited.Take(1, ended));
  EXPECT_TRUE(awaited.Take(9, kClient));
  // The unbound entry outlived the drop and can still be bound.
  awaited.Bind(kClient);
  EXPECT_TRUE(awaited.Take(2, kClient));
}

// The code is the whole first field, up to a semicolon or the end of the text: "4;K42;..." gives 4
// and "2" gives 2, while "12a;" is no number and gives 0. A number that is no known request code,
// such as 99, gives 0 as well.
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
