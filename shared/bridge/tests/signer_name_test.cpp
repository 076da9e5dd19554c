/*
 * Pins down signer name matching at two levels: a table of certificate chains run through
 * AnySignerMatches, and single pairs of names, null and empty ones included, given to
 * SignerNameMatches.
 */
#include "bridge/signer_name.h"

#include <gtest/gtest.h>

namespace {

constexpr wchar_t kExpected[] = L"Parlanten Meeting, Inc.";

TEST(SignerNameTest, OnlyTheSigningCertificateWithTheExactNameCounts) {
  using Chains = std::vector<std::vector<std::wstring>>;
  struct Case {
    const char* what;
    // One inner list per signer, its signing certificate first; {{}} is thus one signer without
    // certificates, {} no signer at all.
    Chains chains;
    bool accepted;
  } cases[] = {
      {"exact signer", {{kExpected, L"Some CA", L"Some Root"}}, true},
      {"second signer exact", {{L"Other Corp"}, {kExpected, L"CA"}}, true},
      {"name with a suffix", {{L"Parlanten Meeting, Inc. (Evil)"}}, false},
      {"name with a prefix", {{L"Not Parlanten Meeting, Inc."}}, false},
      {"other letter case", {{L"parlanten meeting, inc."}}, false},
      {"only the intermediate matches", {{L"Evil Corp", kExpected, L"Root"}}, false},
      {"only the root matches", {{L"Evil Corp", L"CA", kExpected}}, false},
      {"empty chain", {{}}, false},
      {"no signer", {}, false},
  };
  // All rows fail at this same line, so the row's text is what identifies the case.
  for (const Case& c : cases) EXPECT_EQ(AnySignerMatches(c.chains, kExpected), c.accepted) << c.what;
}

TEST(SignerNameTest, AnEmptyOrMissingExpectedNameMatchesNothing) {
  // Equal as text, yet a blank expected name must not accept a blank signer.
  EXPECT_FALSE(SignerNameMatches(L"", L""));
  EXPECT_FALSE(SignerNameMatches(L"x", nullptr));
  EXPECT_FALSE(SignerNameMatches(nullptr, L"x"));
  EXPECT_TRUE(SignerNameMatches(L"x", L"x"));
}

}  // namespace
