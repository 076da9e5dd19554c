// The add-in's user profile: defaults before any profile, the paid and
// subject-tracking rules, the join-link bits, and fields that a later
// profile lacks.
#include "mailaddin/state/user_profile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "record_text.h"
#include "test_support/log_capture.h"

namespace {

namespace proto = com::quorvex::webapp::proto;
using mailaddin_test::Base64Of;

TEST(UserProfile, BeforeAnyProfileTheUserIsPaidAndSubjectsAreTracked) {
  CUserProfile profile;
  EXPECT_TRUE(profile.IsPaidUser());
  EXPECT_TRUE(profile.IsSubjectChangeTracked());
  EXPECT_TRUE(profile.IsAddJoinUrlDefault());
  EXPECT_FALSE(profile.IsJoinUrlLocked());
  EXPECT_EQ(profile.GetMessage(), nullptr);
  EXPECT_FALSE(profile.ParsePB(L""));
  EXPECT_TRUE(profile.IsPaidUser());
  EXPECT_EQ(profile.GetMessage(), nullptr) << "an empty text changes nothing";
}

// Only zero means paid. The cases -1 and 2 rule out a test by sign or for the value 1 alone.
TEST(UserProfile, PaidIsField12EqualToZero) {
  struct Case {
    int field12;
    bool paid;
  } const cases[] = {{0, true}, {1, false}, {-1, false}, {2, false}};
  for (const Case& c : cases) {
    proto::UserProfile p;
    p.set_host_id("me@example.com");
    p.set_basic_user(c.field12);
    // A fresh profile for each case, because `ParsePB` keeps earlier values and could hide a field
    // that was not read.
    CUserProfile profile;
    ASSERT_TRUE(profile.ParsePB(Base64Of(p)));
    EXPECT_EQ(profile.IsPaidUser(), c.paid) << c.field12;
  }
}

TEST(UserProfile, OptionBitsDecideTheAnswers) {
  proto::UserProfile p;
  p.set_host_id("me@example.com");
  // Bit 32 is 4294967296, beyond 32 bits, so this fails if the field is cut to an int on its way.
  // The shifts are done unsigned and cast only at the end.
  p.set_user_option2(static_cast<std::int64_t>(1ull << 32));
  p.set_user_option3(static_cast<std::int64_t>(1ull << 14));
  p.set_lock_option(static_cast<std::int64_t>(1ull << 18));
  CUserProfile profile;
  ASSERT_TRUE(profile.ParsePB(Base64Of(p)));
  // The senses differ: a set bit turns subject tracking and the default join link off, but turns
  // the lock on.
  EXPECT_FALSE(profile.IsSubjectChangeTracked());
  EXPECT_FALSE(profile.IsAddJoinUrlDefault());
  EXPECT_TRUE(profile.IsJoinUrlLocked());

  // The neighbouring bits mean nothing here.
  p.set_user_option2(static_cast<std::int64_t>((1ull << 31) | (1ull << 33)));
  p.set_user_option3(static_cast<std::int64_t>((1ull << 13) | (1ull << 15)));
  // Every bit but 18 is set, which as a signed value is -262145. A test of the whole field against
  // zero would wrongly report the lock.
  p.set_lock_option(static_cast<std::int64_t>(~(1ull << 18)));
  ASSERT_TRUE(profile.ParsePB(Base64Of(p)));
  EXPECT_TRUE(profile.IsSubjectChangeTracked());
  EXPECT_TRUE(profile.IsAddJoinUrlDefault());
  EXPECT_FALSE(profile.IsJoinUrlLocked());
}

TEST(UserProfile, AbsentFieldsKeepTheEarlierProfilesValues) {
  proto::UserProfile first;
  first.set_host_id("me@example.com");
  first.set_basic_user(1);
  first.set_text_14("https://meet.example.com/my");
  first.set_user_option2(static_cast<std::int64_t>(1ull << 32));
  first.set_lock_option(static_cast<std::int64_t>(1ull << 18));
  CUserProfile profile;
  ASSERT_TRUE(profile.ParsePB(Base64Of(first)));
  ASSERT_FALSE(profile.IsPaidUser());

  proto::UserProfile second;  // only field 68; field 1 is required but absent
  second.set_user_option3(static_cast<std::int64_t>(1ull << 14));
  // Parsing must accept a message that lacks its required field, or the later profile would be
  // rejected whole.
  ASSERT_TRUE(profile.ParsePB(Base64Of(second)));
  EXPECT_FALSE(profile.IsPaidUser()) << "field 12 absent: the earlier answer stays";
  EXPECT_FALSE(profile.IsSubjectChangeTracked());
  EXPECT_TRUE(profile.IsJoinUrlLocked());
  EXPECT_FALSE(profile.IsAddJoinUrlDefault()) << "the new field is taken";
  EXPECT_STREQ(profile.GetPersonalLink().c_str(), L"https://meet.example.com/my");
  EXPECT_STREQ(profile.GetAccountId().c_str(), L"me@example.com");
  ASSERT_NE(profile.GetMessage(), nullptr);
  // The two views differ on purpose: the getters merge all profiles so far, while `GetMessage`
  // shows only what the last one contained.
  EXPECT_FALSE(profile.GetMessage()->has_basic_user()) << "the message is the latest one";

  proto::UserProfile third;
  // A zero that is present must be told from an absent field: this one replaces the earlier 1,
  // whereas the second profile left it alone.
  third.set_basic_user(0);
  ASSERT_TRUE(profile.ParsePB(Base64Of(third)));
  EXPECT_TRUE(profile.IsPaidUser());
}

TEST(UserProfile, LogsThePaidFlag) {
  test_support::LogCapture log;
  proto::UserProfile p;
  p.set_basic_user(1);
  CUserProfile profile;
  ASSERT_TRUE(profile.ParsePB(Base64Of(p)));
  // The log shows the paid answer, not the field: a field value of 1 is logged as 0.
  EXPECT_TRUE(log.Contains(L"INFO: MailAddin ParsePB Host is paid user 0"));
}

}  // namespace
