// The sign-in domain list as the editor checks it, and the texts the
// settings window builds for the domain row, the only authentication option
// and the dial-in countries.
#include "settings/domain_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/auth_record_texts.h"

namespace {

TEST(DomainList, TheDomainPatternTakesWholeEntriesOnly) {
  const std::wstring label63(63, L'a');
  const std::wstring label64(64, L'a');
  struct Case {
    std::wstring entry;
    bool valid;
  } const cases[] = {
      {L"example.com", true},
      {L"Example.COM", true},
      {L"mail-server_1.org", true},
      {L"a.b", true},
      {L"sub.example.co.uk", true},  // a longer part, then two short dotted ones
      {L"x.corporate-domain.co.jp", true},
      {label63 + L".com", true},
      {label64 + L".com", false},  // a first label over 63 characters
      {L"-example.com", false},    // starts with a hyphen
      {L"examplecom", false},      // no dot
      {L"example.", false},
      {L".com", false},
      {L"", false},
      {L" example.com", false},           // the editor trims; the pattern does not
      {L"example.com,other.org", false},  // one entry, not a list
      {L"exa mple.com", false},
      {L"example.c0m", true},  // the ending may be a label with digits
      {L"example.abcdefg", true},
      {L"example.com\n", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsValidDomain(c.entry), c.valid) << std::string(c.entry.begin(), c.entry.end());
  }
}

TEST(DomainList, AnEntryTooLongForADomainIsRefusedBeforeThePattern) {
  // Longer than any domain name: refused without running the matcher,
  // which would recurse once per character.
  EXPECT_FALSE(IsValidDomain(std::wstring(100000, L'a')));
  EXPECT_FALSE(IsValidDomain(std::wstring(100000, L'a') + L".com"));
  EXPECT_FALSE(IsValidDomain(L"a." + std::wstring(99998, L'b')));
  // The longest entry the pattern takes stays well inside the bound.
  const std::wstring longest = std::wstring(63, L'a') + L"." + std::wstring(30, L'b') + L".cc.jp";
  EXPECT_TRUE(IsValidDomain(longest));
  const DomainListCheck check = CheckDomainList(L"good.com," + std::wstring(100000, L'x'));
  EXPECT_TRUE(check.failed);
  EXPECT_EQ(check.badEntry.size(), 100000u);
  EXPECT_EQ(check.badFieldStart, 9u);
}

TEST(DomainList, ATypedListIsCheckedFieldByField) {
  struct Case {
    const wchar_t* typed;
    std::vector<std::wstring> entries;
    bool failed;
    std::wstring bad;
    std::size_t badStart;
  } const cases[] = {
      {L"a.com; b.org", {L"a.com", L"b.org"}, false, L"", 0},
      {L"a.com,,b.org,", {L"a.com", L"b.org"}, false, L"", 0},
      {L"  a.com  ,\tb.org\r", {L"a.com", L"b.org"}, false, L"", 0},
      {L"a.com, ,b.org", {L"a.com"}, true, L"", 6},  // a blank field trims to nothing
      {L"a.com,nodot,c.net", {L"a.com"}, true, L"nodot", 6},
      {L"a.com;  -bad.com", {L"a.com"}, true, L"-bad.com", 6},
      {L";", {}, false, L"", 0},
      {L",,;", {}, false, L"", 0},
      {L"", {}, false, L"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed, c.typed + wcslen(c.typed)));
    const DomainListCheck check = CheckDomainList(c.typed);
    EXPECT_EQ(check.entries, c.entries);
    EXPECT_EQ(check.failed, c.failed);
    EXPECT_EQ(check.badEntry, c.bad);
    EXPECT_EQ(check.badFieldStart, c.badStart);
    EXPECT_EQ(check.text.find(L';'), std::wstring::npos);
    EXPECT_EQ(check.text.size(), wcslen(c.typed));
  }
  EXPECT_EQ(JoinDomains({L"a.com", L"b.org"}), L"a.com,b.org");
  EXPECT_EQ(JoinDomains({}), L"");
  EXPECT_EQ(CountDomains(L"a.com,,b.org,"), 2u);
  EXPECT_EQ(CountDomains(L""), 0u);
}

TEST(DomainDigest, ShortListsShowWholeLongOnesCutWithTheirCount) {
  const std::wstring thirty = L"aaaaaaaaa.com,bbbbbbbbbbbb.org";  // 30 characters, two domains
  ASSERT_EQ(thirty.size(), 30u);
  const std::wstring thirtyOne = thirty + L"x";
  struct Case {
    std::wstring domains;
    bool locked;
    std::wstring digest;
    std::wstring link;
  } const cases[] = {
      {thirty, false, thirty, L"{f 1}{a}Edit{/a}{/f}"},
      {thirty, true, thirty, L""},
      {thirtyOne, false, thirty + L"...", L"{f 1}{a}Edit 2 domains{/a}{/f}"},
      {thirtyOne, true, thirty + L"...", L"{f 1}{a}View 2 domains{/a}{/f}"},
      {L"", false, L"", L"{f 1}{a}Edit{/a}{/f}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.domains.begin(), c.domains.end()) + (c.locked ? " locked" : ""));
    const DomainDigestTexts texts =
        MakeDomainDigest(c.domains, c.locked, L"Edit", L"Edit %d domains", L"View %d domains");
    EXPECT_EQ(texts.digest, c.digest);
    EXPECT_EQ(texts.link, c.link);
  }
}

TEST(DomainDigest, ARowTooNarrowShortensItBeforeItsDotsToWhatFits) {
  // A row that holds `room` characters.
  struct Case {
    const char* what;
    std::wstring digest;
    std::size_t room;
    std::wstring shown;
  } const cases[] = {
      {"fits whole", L"a.com,b.com", 11, L"a.com,b.com"},
      {"a short list", L"a.com,b.com", 9, L"a.com,..."},
      {"a list cut already", L"a.com,b.com,c.com...", 12, L"a.com,b.c..."},
      {"a cut list that fits", L"a.com,b.com,c.com...", 20, L"a.com,b.com,c.com..."},
      {"no room at all", L"a.com,b.com", 0, L"a..."},
      {"nothing to show", L"", 0, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(DigestFitting(c.digest, [&](const std::wstring& text) { return text.size() <= c.room; }),
              c.shown);
  }
}

TEST(DomainDigest, TheOnlyOptionsNameFollowsTheBoxCutAtFortyCharacters) {
  const std::wstring forty(40, L'n');
  std::wstring tooltip = L"before";
  EXPECT_EQ(SignedInUsersWithOption(L"Signed in", forty, &tooltip), L"Signed in: " + forty);
  EXPECT_EQ(tooltip, L"before");
  // A longer name keeps its first 40 characters.
  EXPECT_EQ(SignedInUsersWithOption(L"Signed in", forty + L"X", &tooltip), L"Signed in: " + forty + L"...");
  EXPECT_EQ(tooltip, L"Signed in: " + forty + L"X");
}

TEST(DialinCountries, TheSummaryNamesTheFirstCountriesAndCountsTheOthers) {
  struct Case {
    std::vector<std::wstring> names;
    std::wstring summary;
  } const cases[] = {
      {{}, L""},
      {{L"Germany"}, L"One Germany"},
      {{L"Germany", L"France"}, L"Two Germany France"},
      {{L"Germany", L"France", L"Italy"}, L"More Germany 2"},
      {{L"", L"France", L"Italy", L"Spain"}, L"More  3"},  // a code without a name
      {{L"100%d", L"x", L"y"}, L"More 100%d 2"},           // a name is never formatted
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DialinCountrySummary(c.names, L"One %s", L"Two %s %s", L"More %s %d"), c.summary);
  }
  EXPECT_EQ(FormatCountText(L"%d of %d, 100%", 7), L"7 of %d, 100%");
  EXPECT_EQ(FormatCountText(L"none", 7), L"none");
}

}  // namespace
