/*
 * Checks the identifier class as text and as 16 bytes: new identifiers, texts given by the caller,
 * and the conversions both ways. The object keeps its text as given; a text that is no identifier
 * is noticed only when GetByte tries to convert it. Equality follows the text too, not the bytes
 * behind it.
 */
#include <brm/base/guid.h>

#include <gtest/gtest.h>

#include <time.h>
#include <wctype.h>

#include <string>

namespace {

using Brm::BrmGUID;
using Brm::CStringT;

TEST(BrmGUID, NewIdentifierHasTheRegistryForm) {
  BrmGUID a, b;
  const std::wstring text = a.GetStr().c_str();
  // 32 hex digits, 4 hyphens and 2 braces make 38. The opening brace shifts the hyphens by one, so
  // the first stands at index 9, not 8.
  ASSERT_EQ(text.size(), 38u);
  EXPECT_EQ(text.front(), L'{');
  EXPECT_EQ(text.back(), L'}');
  for (size_t i : {9u, 14u, 19u, 24u}) EXPECT_EQ(text[i], L'-') << i;
  for (wchar_t c : text) EXPECT_FALSE(iswlower(c)) << text;
  EXPECT_FALSE(a == b);
  BrmGUID copy(a);
  EXPECT_TRUE(copy == a);
}

TEST(BrmGUID, GivenTextIsKeptAndEmptyTextMakesANewOne) {
  BrmGUID abc(CStringT<wchar_t>(L"abc"));
  EXPECT_STREQ(abc.GetStr().c_str(), L"abc");
  unsigned char bytes[16];
  unsigned int length = 16;
  EXPECT_FALSE(abc.GetByte(bytes, &length));
  // Braces are needed here: with parentheses the line would declare a function instead of an
  // object.
  BrmGUID fresh{CStringT<wchar_t>()};
  EXPECT_EQ(fresh.GetStr().GetLength(), 38u);
  EXPECT_TRUE(BrmGUID(CStringT<wchar_t>(L"x")) == BrmGUID(CStringT<wchar_t>(L"x")));
}

TEST(BrmGUID, BytesInNetworkOrderAndBack) {
  const wchar_t* unbraced = L"00112233-4455-6677-8899-aabbccddeeff";
  // The bytes follow the order of the text. A GUID in Windows memory holds its first three fields
  // little-endian, so a raw copy would begin 33 22 11 00.
  const unsigned char expected[16] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                                      0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
  for (const wchar_t* text : {unbraced, L"{00112233-4455-6677-8899-aabbccddeeff}"}) {
    BrmGUID id{CStringT<wchar_t>(text)};
    unsigned char bytes[16] = {};
    // The length goes in as the buffer's capacity and comes back as the bytes written, here 20 and
    // then 16. A capacity of 15 is refused further down and left unchanged.
    unsigned int length = 20;
    ASSERT_TRUE(id.GetByte(bytes, &length)) << text;
    EXPECT_EQ(length, 16u);
    EXPECT_EQ(memcmp(bytes, expected, 16), 0) << text;
  }
  BrmGUID id{CStringT<wchar_t>(unbraced)};
  unsigned char bytes[16] = {};
  unsigned int shortLength = 15;
  EXPECT_FALSE(id.GetByte(bytes, &shortLength));
  EXPECT_EQ(shortLength, 15u);
  unsigned int length = 16;
  EXPECT_FALSE(id.GetByte(nullptr, &length));

  CStringT<wchar_t> text;
  unsigned char input[16];
  memcpy(input, expected, 16);
  ASSERT_EQ(BrmGUID::ByteToString(input, 16, text), 1);
  EXPECT_STREQ(text.c_str(), L"00112233-4455-6677-8899-AABBCCDDEEFF");
  EXPECT_EQ(memcmp(input, expected, 16), 0);  // the caller's bytes are untouched
  CStringT<wchar_t> again;
  // A length of 0 is accepted and gives the same text as 16, so the input must hold 16 bytes even
  // then.
  BrmGUID::ByteToString(input, 0, again);
  EXPECT_STREQ(again.c_str(), text.c_str());
  EXPECT_EQ(BrmGUID::ByteToString(nullptr, 16, again), 0);
  EXPECT_FALSE(BrmGUID(CStringT<wchar_t>(L"{00112233-4455-6677-8899-aabbccddeeff}")) ==
               BrmGUID(CStringT<wchar_t>(unbraced)));
}

}  // namespace
