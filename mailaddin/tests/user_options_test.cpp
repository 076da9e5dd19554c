// The add-in's user options: the schedule-for hosts of the profile JSON and
// the match of an appointment's owner against them.
#include "mailaddin/state/user_options.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr wchar_t kProfile[] =
    LR"({"bosses":[
  {"email":"a@x,b@x","displayName":"Boss One","pmi":"1112223333"},
  {"email":"c@x, d@x","displayName":"Boss Two"},
  {"email":"b@x","displayName":"Boss Three","pmi":"999"}],"other":1})";

struct Match {
  bool found;
  std::wstring smtp, displayName, pmi;
};

Match MatchOwner(const CUserOptions& options, const wchar_t* owner) {
  ScheduleForHost host;
  Match match;
  match.found = options.MatchScheduleForHost(owner, &host);
  match.smtp = host.smtp.c_str();
  match.displayName = host.displayName.c_str();
  match.pmi = host.pmi.c_str();
  return match;
}

TEST(UserOptions, KeepsTheHostsInCompactForm) {
  CUserOptions options;
  ASSERT_TRUE(options.Parse(kProfile));
  EXPECT_STREQ(options.GetBosses().c_str(),
               LR"([{"displayName":"Boss One","email":"a@x,b@x","pmi":"1112223333"},)"
               LR"({"displayName":"Boss Two","email":"c@x, d@x"},)"
               LR"({"displayName":"Boss Three","email":"b@x","pmi":"999"}])"
               L"\n");
}

TEST(UserOptions, OwnerMatchesAPartOfTheEmailTextWithoutRegardToCase) {
  CUserOptions options;
  ASSERT_TRUE(options.Parse(kProfile));
  struct Case {
    const wchar_t* owner;
    Match match;
  } const cases[] = {
      // The second of two addresses joined by a bare comma, in other case;
      // the first host wins over the third, which matches too.
      {LR"([{"smtp":"B@X"}])", {true, L"B@X", L"Boss One", L"1112223333"}},
      {LR"([{"smtp":"a@x"}])", {true, L"a@x", L"Boss One", L"1112223333"}},
      // ", " keeps the blank in the second part: " d@x" is no address.
      {LR"([{"smtp":"d@x"}])", {false, L"", L"", L""}},
      {LR"([{"smtp":" d@x"}])", {true, L" d@x", L"Boss Two", L""}},
      {LR"([{"smtp":"c@x"}])", {true, L"c@x", L"Boss Two", L""}},
      // Owner addresses in order; the first owner that matches gives smtp.
      {LR"([{"smtp":"z@x"},{"smtp":"c@x"},{"smtp":"a@x"}])", {true, L"a@x", L"Boss One", L"1112223333"}},
      {LR"([{"smtp":"a@x.org"}])", {false, L"", L"", L""}},
      {LR"({"smtp":"a@x"})", {false, L"", L"", L""}},  // not an array
      {L"", {false, L"", L"", L""}},
      {L"[{\"smtp\":", {false, L"", L"", L""}},
  };
  for (const Case& c : cases) {
    const Match match = MatchOwner(options, c.owner);
    EXPECT_EQ(match.found, c.match.found) << c.owner;
    if (!c.match.found) continue;
    EXPECT_EQ(match.smtp, c.match.smtp) << c.owner;
    EXPECT_EQ(match.displayName, c.match.displayName) << c.owner;
    EXPECT_EQ(match.pmi, c.match.pmi) << c.owner;
  }
}

TEST(UserOptions, TextsThatDoNotParseKeepTheList) {
  CUserOptions options;
  ASSERT_TRUE(options.Parse(kProfile));
  EXPECT_FALSE(options.Parse(L""));
  EXPECT_FALSE(options.Parse(L"{\"bosses\":["));
  EXPECT_TRUE(MatchOwner(options, LR"([{"smtp":"a@x"}])").found);

  // A profile without hosts empties the list.
  ASSERT_TRUE(options.Parse(L"{\"profile\":{}}"));
  EXPECT_TRUE(options.GetBosses().IsEmpty());
  EXPECT_FALSE(MatchOwner(options, LR"([{"smtp":"a@x"}])").found);
}

TEST(UserOptions, HostsThatAreNoArrayMatchNothing) {
  CUserOptions options;
  EXPECT_FALSE(MatchOwner(options, LR"([{"smtp":"a@x"}])").found) << "no profile yet";
  ASSERT_TRUE(options.Parse(LR"({"bosses":{"email":"a@x"}})"));
  EXPECT_FALSE(MatchOwner(options, LR"([{"smtp":"a@x"}])").found);
  ASSERT_TRUE(options.Parse(LR"({"bosses":[{"email":""},{"displayName":"x"},{"email":"a@x"}]})"));
  EXPECT_TRUE(MatchOwner(options, LR"([{"smtp":"A@X"}])").found);
}

}  // namespace
