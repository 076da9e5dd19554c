/*
 * Checks the MD5 class against known digests, then the helper that digests wide text. The same
 * bytes are fed in one piece and one at a time, which must not change the result. HexDigest
 * finishes the calculation, and the object takes new data again only after Init.
 */
#include <brm/text/md5.h>

#include <gtest/gtest.h>

#include <string.h>

#include <string>

namespace {

std::string Hex(const std::string& data) {
  Vorel::MD5 md5;
  md5.Update(data.data(), static_cast<uint32_t>(data.size()));
  // 32 hex digits and the terminating null.
  char hex[33];
  md5.HexDigest(hex);
  return hex;
}

TEST(MD5, Rfc1321TestSuite) {
  const struct {
    const char* input;
    const char* digest;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& c : cases) EXPECT_EQ(Hex(c.input), c.digest) << c.input;
}

// Padding adds one byte and an 8-byte length: 55 + 1 + 8 fills one 64-byte block, while 56 bytes
// need a second. At 63, 64 and 65 the data itself reaches and passes the block's end.
TEST(MD5, BlockBoundariesAndSplitUpdates) {
  // Lengths around the padding limits (55, 56, 63, 64, 65 bytes).
  const struct {
    size_t length;
    const char* digest;
  } cases[] = {
      {55, "ef1772b6dff9a122358552954ad0df65"}, {56, "3b0c8ac703f828b04c6c197006d17218"},
      {63, "b06521f39153d618550606be297466d5"}, {64, "014842d480b571495a4a0363793f7367"},
      {65, "c743a45e0d2e6a95cb859adae0248435"},
  };
  for (const auto& c : cases) {
    const std::string data(c.length, 'a');
    EXPECT_EQ(Hex(data), c.digest) << c.length;
    Vorel::MD5 split;
    // Single bytes make the object collect partial blocks itself, a path that one large update may
    // not take.
    for (char ch : data) split.Update(&ch, 1);
    char hex[33];
    split.HexDigest(hex);
    EXPECT_STREQ(hex, c.digest) << c.length;
  }
}

TEST(MD5, InitStartsOverAndFinishedDigestIgnoresMore) {
  Vorel::MD5 md5;
  md5.Update("abc", 3);
  char first[33], second[33];
  md5.HexDigest(first);
  md5.Update("more", 4);  // after finishing: ignored
  md5.HexDigest(second);
  EXPECT_STREQ(first, second);
  // Drops the finished state as well as the old data, so the result is that of "a" alone.
  md5.Init();
  md5.Update("a", 1);
  md5.HexDigest(second);
  EXPECT_STREQ(second, "0cc175b9c0f1b6a831c399e269772661");
}

}  // namespace

namespace {

TEST(KMMD5Hex, DigestsTheUtf8Form) {
  const struct {
    const wchar_t* text;
    const wchar_t* digest;
  } cases[] = {
      {L"", L"d41d8cd98f00b204e9800998ecf8427e"},
      {L"abc", L"900150983cd24fb0d6963f7d28e17f72"},
      {L"ABC", L"902fbdd2b1df0c4f70b4a5d23525e932"},
  };
  for (const auto& c : cases) {
    const Brm::CStringT<wchar_t> digest = Brm::KMMD5Hex(Brm::CStringT<wchar_t>(c.text));
    EXPECT_EQ(digest.GetLength(), 32u);
    EXPECT_STREQ(digest.c_str(), c.digest) << c.text;
  }
  // U+00E9 is digested as its UTF-8 bytes C3 A9.
  Vorel::MD5 md5;
  md5.Update("\xC3\xA9", 2);
  char hex[33];
  md5.HexDigest(hex);
  const Brm::CStringT<wchar_t> digest = Brm::KMMD5Hex(Brm::CStringT<wchar_t>(L"\u00e9"));
  std::string narrow;
  for (size_t i = 0; i < digest.GetLength(); ++i) narrow += static_cast<char>(digest[i]);
  EXPECT_EQ(narrow, hex);
  EXPECT_NE(narrow, Hex("\xE9"));                      // not the ANSI byte
  // The length is given because the second byte is zero and would end a plain C string.
  EXPECT_NE(narrow, Hex(std::string("\xE9\x00", 2)));  // not the UTF-16 unit
}

}  // namespace
