/*
 * Checks the helpers that name avatar files, classify accounts and build or take apart picture and
 * share URLs. The tests run mostly on tables of inputs with the expected return value, 1 for
 * success and 0 for refusal, and the expected text. Output strings often start as "untouched",
 * because a refused call must leave its output as it was.
 */
#include <brm/files/file_name.h>
#include <brm/pref/social_links.h>
#include <brm/text/md5.h>

#include <gtest/gtest.h>

#include <string>

namespace {

typedef Brm::CStringT<wchar_t> WString;

// Supplies the folder that the expected paths start with. The text is copied into the returned
// string before the local object goes away.
std::wstring DataFolder() {
  Brm::CFileName folder;
  folder.GetSpecialDirectory(Brm::CFileName::PRODUCT_DATA, 0);
  return folder.c_str();
}

// Uses the library's own MD5, so the expected names test which text is hashed and how the name is
// put together, not the digest itself.
std::wstring Md5(const wchar_t* text) {
  return Brm::KMMD5Hex(WString(text)).c_str();
}

TEST(SocialLinks, AvatarFileNames) {
  const std::wstring folder = DataFolder();
  ASSERT_FALSE(folder.empty());
  struct Case {
    KivoSnsType type;
    const wchar_t* account;
    std::wstring name;
  };
  const Case cases[] = {
      {kKivoSnsSocialNetwork, L"-100004321@chat.sns.example", L"avatar_" + Md5(L"100004321") + L"_0"},
      {kKivoSnsOther, L"-100004321@chat.sns.example",
       L"avatar_" + Md5(L"-100004321@chat.sns.example") + L"_2"},
      {kKivoSnsSocialNetwork, L"a@b-c", L"avatar_" + Md5(L"c") + L"_0"},  // "@" before "-": the rest
      {kKivoSnsSocialNetwork, L"plain@chat.sns.example", L"avatar_" + Md5(L"plain@chat.sns.example") + L"_0"},
      {kKivoSnsNoDomain, L"x", L"avatar_" + Md5(L"x") + L"_102"},
      {kKivoSnsOther, L"..\\..\\evil", L"avatar_" + Md5(L"..\\..\\evil") + L"_2"},
  };
  for (const Case& c : cases) {
    WString path(L"untouched");
    EXPECT_EQ(Brm::KMGetVCardFileName(c.type, WString(c.account), 0, path), 1) << c.account;
    EXPECT_EQ(std::wstring(path.c_str()), folder + L"\\" + c.name) << c.account;
  }
  // An empty account is refused by both functions, and neither writes to the path.
  WString path(L"untouched");
  EXPECT_EQ(Brm::KMGetVCardFileName(kKivoSnsOther, WString(L""), 0, path), 0);
  EXPECT_EQ(Brm::KMGetConfLocalPicPath(kKivoSnsOther, WString(L""), path), 0);
  EXPECT_STREQ(path.c_str(), L"untouched");
  // The conference picture hashes the whole account, "-" and domain included, even for the social
  // network type.
  EXPECT_EQ(Brm::KMGetConfLocalPicPath(kKivoSnsSocialNetwork, WString(L"-1@chat.sns.example"), path), 1);
  EXPECT_EQ(std::wstring(path.c_str()), folder + L"\\conf_avatar_" + Md5(L"-1@chat.sns.example") + L"_0");
}

TEST(SocialLinks, AccountTypes) {
  struct Case {
    const wchar_t* account;
    KivoSnsType type;
  };
  // Without "@" there is no domain, while "alice@" counts as having one. The social network is
  // recognised by its host name appearing anywhere after the "@", in lower case only, so a longer
  // domain around it matches and the same text before the "@" does not.
  const Case cases[] = {
      {L"", kKivoSnsNoDomain},
      {L"alice", kKivoSnsNoDomain},
      {L"alice@", kKivoSnsOther},
      {L"alice@corp.example", kKivoSnsOther},
      {L"-42@chat.sns.example", kKivoSnsSocialNetwork},
      {L"-42@eu.chat.sns.example.net", kKivoSnsSocialNetwork},
      {L"-42@CHAT.SNS.EXAMPLE", kKivoSnsOther},
      {L"chat.sns.example@corp.example", kKivoSnsOther},
  };
  for (const Case& c : cases) EXPECT_EQ(Brm::KMParseUserAccountType(WString(c.account)), c.type) << c.account;
}

TEST(SocialLinks, PictureUrls) {
  struct Case {
    const wchar_t* url;
    int result;
    const wchar_t* id;
  };
  // The id is the path segment between the host and "/picture"; a URL lacking either is refused.
  // The accepted ids show letters, digits, ".", "_" and "-".
  const Case cases[] = {
      {L"https://graph.sns.example/100004321/picture", 1, L"100004321"},
      {L"https://graph.sns.example/jane.doe_2-x/picture?type=large", 1, L"jane.doe_2-x"},
      {L"https://graph.sns.example/1", 0, L"untouched"},
      {L"https://graph.sns.example/", 0, L"untouched"},
      {L"https://other.example/1/picture", 0, L"untouched"},
      {L"", 0, L"untouched"},
      // Ids that would change the URL they go into are refused.
      {L"https://graph.sns.example/1?x=2/picture", 0, L"untouched"},
      {L"https://graph.sns.example/a#b/picture", 0, L"untouched"},
      {L"https://graph.sns.example/evil@host/picture", 0, L"untouched"},
      {L"https://graph.sns.example/..%2F..%2Fadmin/picture", 0, L"untouched"},
      {L"https://graph.sns.example/a b/picture", 0, L"untouched"},
      {L"https://graph.sns.example/\u00e9t\u00e9/picture", 0, L"untouched"},
  };
  for (const Case& c : cases) {
    WString id(L"untouched");
    EXPECT_EQ(Brm::KMParseUserFBIDFromPicUrl(WString(c.url), id), c.result) << c.url;
    EXPECT_STREQ(id.c_str(), c.id) << c.url;
  }

  WString big(L"untouched");
  EXPECT_EQ(Brm::KMGetUserBigPicUrl(WString(L"100004321"), big), 1);
  EXPECT_STREQ(big.c_str(), L"https://graph.sns.example/100004321/picture?type=large");
  // The builder checks the id itself and does not count on its having come from the parser above.
  for (const wchar_t* hostile : {L"", L"1?x=1", L"a/../b", L"x#y", L"u@h", L"%2e"}) {
    WString url(L"untouched");
    EXPECT_EQ(Brm::KMGetUserBigPicUrl(WString(hostile), url), 0) << hostile;
    EXPECT_STREQ(url.c_str(), L"untouched") << hostile;
  }

  WString small(L"untouched");
  EXPECT_EQ(Brm::KMGetSmallPicUrlFromBigPicUrl(big, small), 1);
  EXPECT_STREQ(small.c_str(), L"https://graph.sns.example/100004321/picture");
  // Every "?type=large" goes, not just the first. A URL without it comes back unchanged and still
  // counts as success.
  EXPECT_EQ(Brm::KMGetSmallPicUrlFromBigPicUrl(WString(L"a?type=large?type=large"), small), 1);
  EXPECT_STREQ(small.c_str(), L"a");
  EXPECT_EQ(Brm::KMGetSmallPicUrlFromBigPicUrl(WString(L"https://x.example/p"), small), 1);
  EXPECT_STREQ(small.c_str(), L"https://x.example/p");
  // Resets the result of the previous call, so that the check below can see whether the empty URL
  // wrote anything.
  small = L"untouched";
  EXPECT_EQ(Brm::KMGetSmallPicUrlFromBigPicUrl(WString(L""), small), 0);
  EXPECT_STREQ(small.c_str(), L"untouched");
}

TEST(SocialLinks, ShareLinks) {
  struct Case {
    int64_t number;
    const wchar_t* url;
  };
  // The join address is percent-encoded as a query value, ":" as %3A and "/" as %2F. The second
  // number needs more than 32 bits, and a negative one keeps its sign.
  const Case cases[] = {
      {0, L"https://www.sns.example/share?u=https%3A%2F%2Fmeeting.parlanten.com%2Fj%2F0"},
      {98765432101ll,
       L"https://www.sns.example/share?u=https%3A%2F%2Fmeeting.parlanten.com%2Fj%2F98765432101"},
      {-5, L"https://www.sns.example/share?u=https%3A%2F%2Fmeeting.parlanten.com%2Fj%2F-5"},
  };
  for (const Case& c : cases) {
    WString url;
    EXPECT_EQ(Brm::KMGetShareToJoinUrl(c.number, url), 1);
    EXPECT_STREQ(url.c_str(), c.url);
  }
  WString app;
  EXPECT_EQ(Brm::KMGetShareAppUrl(app), 1);
  EXPECT_STREQ(app.c_str(), L"https://www.sns.example/share?u=https%3A%2F%2Fmeeting.parlanten.com");
}

}  // namespace
