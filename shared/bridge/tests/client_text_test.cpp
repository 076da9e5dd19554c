/*
 * Pins down the text helpers of the bridge: percent coding, URL splitting, query lookup, bounded
 * formatting and conversion between UTF-8, wide and ANSI text. Each test calls the helpers
 * directly with literal input and shares no state with the others. Beside the ordinary results,
 * the expectations fix the edges callers meet: null pointers, empty text, length limits and
 * incomplete escapes.
 */
#include "bridge/client_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(UrlEncodeTest, KeepsUnreservedAndEncodesEverythingElseInLowerCase) {
  EXPECT_EQ(UrlEncode(std::string("a b/\xc3\xa9")), "a%20b%2f%c3%a9");
  EXPECT_EQ(UrlEncode(std::string("AZaz09-_.")), "AZaz09-_.");
  EXPECT_EQ(UrlEncode(std::string("&=?%+ \"")), "%26%3d%3f%25%2b%20%22");
  // The explicit length keeps the NUL byte in the input; built from the literal alone, the string
  // would be empty.
  EXPECT_EQ(UrlEncode(std::string("\x00\xff", 2)), "%00%ff");
  EXPECT_EQ(UrlEncode(std::string()), "");
}

TEST(UrlEncodeTest, NullPointersWriteNothing) {
  char buffer[4] = {'k', 'e', 'e', 'p'};
  UrlEncode(buffer, nullptr, 3);
  EXPECT_EQ(buffer[0], 'k');
  UrlEncode(nullptr, "abc", 3);  // must not crash
}

TEST(UrlDecodeTest, DecodesOnlyCompletePercentTriples) {
  struct Case {
    const char* in;
    // A std::string, so that the row for %00 can expect a NUL byte inside its two-byte result.
    std::string out;
  } cases[] = {
      {"a%20b%2F%c3%A9", "a b/\xc3\xa9"},
      {"100%", "100%"},      // trailing percent sign
      {"%4", "%4"},          // one digit only
      {"%zz%g1", "%zz%g1"},  // not hexadecimal
      {"a+b", "a+b"},        // plus stays
      {"%00x", std::string("\0x", 2)},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(UrlDecode(c.in), c.out) << c.in;
  EXPECT_EQ(UrlDecode(nullptr), "");
}

TEST(ParseUrlTest, SplitsSchemeHostPathAndQuery) {
  std::string scheme, host, path, query;
  ASSERT_TRUE(ParseUrl("parlantenmeeting://win.launch/a/b?action=join&x=1", &scheme, &host, &path, &query));
  EXPECT_EQ(scheme, "parlantenmeeting");
  EXPECT_EQ(host, "win.launch");
  EXPECT_EQ(path, "a/b");
  EXPECT_EQ(query, "action=join&x=1");

  // The strings still hold the first URL's parts, so a URL without path and query must clear them.
  ASSERT_TRUE(ParseUrl("s://hostonly", &scheme, &host, &path, &query));
  EXPECT_EQ(host, "hostonly");
  EXPECT_EQ(path, "");
  EXPECT_EQ(query, "");
}

TEST(ParseUrlTest, RefusesNullOverlongAndSchemelessUrls) {
  std::string scheme = "x", host, path, query;
  EXPECT_FALSE(ParseUrl(nullptr, &scheme, &host, &path, &query));
  // The output is cleared even when the URL is refused.
  EXPECT_EQ(scheme, "");
  EXPECT_FALSE(ParseUrl("no-scheme-here", &scheme, &host, &path, &query));
  EXPECT_FALSE(ParseUrl("a?b://c", &scheme, &host, &path, &query));
  // Six characters of prefix and 1018 of path make 1024, one too many; dropping the first leaves
  // 1023, which passes although its scheme is then empty.
  const std::string longUrl = "s://h/" + std::string(1024 - 6, 'p');
  EXPECT_FALSE(ParseUrl(longUrl.c_str(), &scheme, &host, &path, &query));
  EXPECT_TRUE(ParseUrl(longUrl.substr(1).c_str(), &scheme, &host, &path, &query));
}

TEST(GetUrlParamTest, FindsParametersOnlyAtTheirStart) {
  std::string value;
  // "id=" also occurs inside "uid=5"; the match must begin the query or follow an ampersand.
  ASSERT_TRUE(GetUrlParam("id", "uid=5&id=3%20x&z=", &value));
  EXPECT_EQ(value, "3 x");
  // A parameter present without a value is found, unlike a missing one.
  ASSERT_TRUE(GetUrlParam("z", "uid=5&id=3&z=", &value));
  EXPECT_EQ(value, "");
  ASSERT_TRUE(GetUrlParam("uid", "uid=5", &value));
  EXPECT_EQ(value, "5");
  EXPECT_FALSE(GetUrlParam("id", "uid=5", &value));
  EXPECT_FALSE(GetUrlParam(nullptr, "a=1", &value));
  EXPECT_FALSE(GetUrlParam("a", nullptr, &value));
  EXPECT_FALSE(GetUrlParam(std::string(31, 'n').c_str(), "a=1", &value));
}

TEST(GetUrlParamTest, CutsAVeryLongValue) {
  const std::string query = "v=" + std::string(5000, 'a');
  std::string value;
  // Cutting 5000 characters to 2047 still counts as success.
  ASSERT_TRUE(GetUrlParam("v", query.c_str(), &value));
  EXPECT_EQ(value.size(), 2047u);
}

TEST(FormatText256Test, FormatsIntoTheBufferAndCutsWhatDoesNotFit) {
  char buffer[256];
  EXPECT_EQ(FormatText256(buffer, "failed to lauch app, error: %lu", 1223ul), 32);
  EXPECT_STREQ(buffer, "failed to lauch app, error: 1223");
  const std::string longText(300, 'x');
  // The result is the uncut length, 300 + 1, so a value above 255 tells the caller that text was
  // lost.
  EXPECT_EQ(FormatText256(buffer, "%s!", longText.c_str()), 301);
  EXPECT_EQ(std::string(buffer), std::string(255, 'x'));  // cut and terminated
}

TEST(ConversionTest, RoundTripsUtf8AndHandlesEmptyInput) {
  EXPECT_EQ(WideToUtf8(L"a\u00e9\u4e2d"), "a\xc3\xa9\xe4\xb8\xad");
  EXPECT_EQ(Utf8ToWide("a\xc3\xa9\xe4\xb8\xad"), L"a\u00e9\u4e2d");
  EXPECT_EQ(WideToUtf8(nullptr), "");
  EXPECT_EQ(WideToUtf8(L""), "");
  EXPECT_EQ(Utf8ToWide(nullptr), L"");
  EXPECT_EQ(AnsiToWide(WideToAnsi(L"plain").c_str()), L"plain");
  EXPECT_EQ(Utf8ToAnsi("plain"), "plain");
}

}  // namespace
