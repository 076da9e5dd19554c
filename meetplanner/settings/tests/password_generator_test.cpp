// Generated meeting passwords: their length, the kinds of character the
// account's rules ask for, and draws that reach every character of a set.
#include "settings/password_generator.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "winhelpers/json_text.h"

namespace {

// The four named sets below serve as map keys by address in the first test, so the cases must
// point at these objects and not at copies of them.
const std::wstring kDigits = L"0123456789";
const std::wstring kLetters = L"ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnpqrstuvwxyz";
const std::wstring kSpecials = L"!@#$%^&*.?+=";
const std::wstring kAlphanumerics = kDigits + kLetters;
// Must stay below the sets it joins, as these globals are initialised in the order they are
// written. It holds 10 + 48 + 12 = 70 characters.
const std::wstring kAll = kDigits + kLetters + kSpecials;

CUserConfig Config(const char* json) {
  CUserConfig config;
  config.ParseFromJson(winhelpers::FromUtf8(json));
  return config;
}

TEST(PasswordGenerator, FollowsTheAccountsRules) {
  struct Case {
    const char* config;
    // The set of each leading character, then the set of the rest.
    std::vector<const std::wstring*> leading;
    const std::wstring* rest;
    // The exact length expected. A minimum that is missing, negative or below six gives six; from
    // six up the minimum itself is the length.
    size_t length;
  } const cases[] = {
      {"{\"passwordMinLength\":4}", {}, &kDigits, 6},
      {"{\"passwordMinLength\":-3}", {}, &kDigits, 6},
      {"{\"passwordRulesOption\":20,\"passwordMinLength\":8}", {&kDigits, &kLetters, &kSpecials}, &kAll, 8},
      {"{\"passwordRulesOption\":21,\"passwordMinLength\":8}", {}, &kDigits, 8},
      {"{\"passwordRulesOption\":4}", {&kDigits, &kLetters}, &kAll, 6},
      {"{\"passwordRulesOption\":16,\"passwordMinLength\":7}", {&kDigits, &kSpecials}, &kAll, 7},
      {"{\"passwordRulesOption\":2,\"passwordMinLength\":9}", {}, &kDigits, 9},
      {"{\"userOption4\":4194304,\"passwordMinLength\":10}", {&kDigits, &kLetters}, &kAlphanumerics, 10},
      {"{\"userOption4\":4194304,\"passwordRulesOption\":1}", {}, &kDigits, 6},
  };
  // Every character of every set must turn up over all draws; a skewed or
  // stuck source leaves some out.
  std::map<const std::wstring*, std::set<wchar_t>> seen;
  for (const Case& c : cases) {
    const CUserConfig config = Config(c.config);
    std::set<std::wstring> distinct;
    for (int draw = 0; draw < 400; ++draw) {
      // Starts with old text, so a generator that appends to its output or leaves it alone fails
      // the length check.
      Brm::CStringT<wchar_t> password = L"old";
      ASSERT_TRUE(GenerateRandomPassword(&config, password)) << c.config;
      const std::wstring text = password.c_str();
      ASSERT_EQ(text.size(), c.length) << c.config << ": " << winhelpers::ToUtf8(text.c_str());
      for (size_t i = 0; i < text.size(); ++i) {
        // With option 20 and length 8, positions 0, 1 and 2 must be a digit, a letter and a
        // special character, and positions 3 to 7 may be anything in kAll.
        const std::wstring* set = i < c.leading.size() ? c.leading[i] : c.rest;
        ASSERT_NE(set->find(text[i]), std::wstring::npos)
            << c.config << ": " << winhelpers::ToUtf8(text.c_str()) << " at " << i;
        seen[set].insert(text[i]);
      }
      std::uint64_t failed = 0;
      // The configuration's own check must accept what was generated from it, so the generator and
      // the validator cannot drift apart.
      EXPECT_TRUE(config.CheckPasswordRules(password, &failed)) << c.config << " failed " << failed;
      distinct.insert(text);
    }
    // Even six digits give a million passwords, so 400 draws hardly repeat; the bound of 300
    // leaves ample room for chance.
    EXPECT_GT(distinct.size(), 300u) << c.config;
  }
  // kLetters has the fewest draws per character: it leads in three cases, 1200 draws over 48
  // letters, about 25 for each letter. Fewer draws above would make this check fail by chance.
  for (const auto& entry : seen) {
    EXPECT_EQ(entry.second.size(), entry.first->size()) << winhelpers::ToUtf8(entry.first->c_str());
  }
}

TEST(PasswordGenerator, ALongMinimumIsMetOrNothingIsGenerated) {
  const int longest = kPasswordMaxLength;
  const struct {
    std::string config;
    const std::wstring* set;
    int length;  // 0: nothing can meet the minimum
  } cases[] = {
      {"{\"passwordMinLength\":12}", &kDigits, 12},
      {"{\"passwordMinLength\":40,\"passwordRulesOption\":20}", &kAll, 40},
      {"{\"passwordMinLength\":" + std::to_string(longest) + ",\"userOption4\":4194304}", &kAlphanumerics,
       longest},
      {"{\"passwordMinLength\":" + std::to_string(longest + 1) + "}", &kDigits, 0},
      {"{\"passwordMinLength\":2147483647}", &kDigits, 0},  // what a profile may ask
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.config);
    const CUserConfig config = Config(c.config.c_str());
    Brm::CStringT<wchar_t> password = L"old";
    EXPECT_EQ(GenerateRandomPassword(&config, password), c.length != 0);
    const std::wstring text = password.c_str();
    // For the refused cases the length is 0, so the old text must have been cleared as well as
    // false returned.
    ASSERT_EQ(text.size(), static_cast<size_t>(c.length));
    // An empty text passes this, which is why the length is asserted first.
    EXPECT_EQ(text.find_first_not_of(*c.set), std::wstring::npos) << winhelpers::ToUtf8(text.c_str());
    std::uint64_t failed = 0;
    if (c.length != 0) {
      EXPECT_TRUE(config.CheckPasswordRules(password, &failed)) << failed;
    }
  }
}

TEST(PasswordGenerator, NothingWithoutAConfiguration) {
  // The text must be gone after the refusal, so a caller that ignores the result does not go on
  // with a stale password.
  Brm::CStringT<wchar_t> password = L"old";
  EXPECT_FALSE(GenerateRandomPassword(nullptr, password));
  EXPECT_TRUE(password.IsEmpty());
}

}  // namespace
