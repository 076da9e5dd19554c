// Base64 through Brmlib.dll's exports.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "brm/text/base64.h"

namespace {

using WideString = Brm::CStringT<wchar_t>;

// The braces pick the iterator-range constructor, so each char is converted to one unsigned char:
// the char "\xFB" becomes the byte 0xFB even where char is signed.
std::vector<unsigned char> Bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

TEST(Base64, Encode) {
  const struct {
    std::string bytes;
    const wchar_t* text;
  } cases[] = {
      {"Man", L"TWFu"}, {"Ma", L"TWE="},           {"M", L"TQ=="},
      {"", L""},        {"\xFB\xFF\xBF", L"+/+/"}, {"ManMa", L"TWFuTWE="},
  };
  for (const auto& c : cases) {
    const auto bytes = Bytes(c.bytes);
    // An empty vector may hand over a null pointer with size 0, and the answer is still a valid
    // empty text.
    EXPECT_STREQ(Brm::base64Encode(bytes.data(), static_cast<uint32_t>(bytes.size())).c_str(), c.text);
  }
  // A null pointer with a nonzero length gives empty text instead of a read of five bytes.
  EXPECT_TRUE(Brm::base64Encode(nullptr, 5).IsEmpty());
}

TEST(Base64, DecodeValidTexts) {
  const struct {
    const wchar_t* text;
    std::string bytes;
  } cases[] = {
      {L"TWFu", "Man"}, {L"TWE=", "Ma"}, {L"TQ==", "M"}, {L"+/+/", "\xFB\xFF\xBF"}, {L"TWFuTWE=", "ManMa"},
  };
  for (const auto& c : cases) {
    // Starts at a wrong value, so a decoder that forgot to set the length would fail the
    // comparison below.
    uint32_t length = 12345;
    unsigned char* buffer = Brm::base64Decode(WideString(c.text), length);
    ASSERT_NE(buffer, nullptr) << WideString(c.text).c_str();
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), length), c.bytes);
    // Takes the pointer by reference and nulls it, as the next check shows.
    Brm::base64FreeDecodeBuffer(buffer);
    EXPECT_EQ(buffer, nullptr);
  }

  uint32_t length = 12345;
  // Empty text is a success, told from a failure by a buffer that is not null; it has to be freed
  // like the others.
  unsigned char* empty = Brm::base64Decode(WideString(), length);
  EXPECT_NE(empty, nullptr);
  EXPECT_EQ(length, 0u);
  Brm::base64FreeDecodeBuffer(empty);
  Brm::base64FreeDecodeBuffer(empty);  // null is left alone
}

TEST(Base64, DecodeRejectsMalformedTexts) {
  // Some rows have a bad length (3 or 5 characters), the others a multiple of 4 with a blank, a
  // newline, a foreign letter or misplaced "=". "AB=C" has data behind the padding.
  const wchar_t* cases[] = {
      L"TWF",      L"TW F", L"T=Fu",      L"TWFu\n",   L"TW\nF", L"=AAA",
      L"TWFu====", L"TWE-", L"TW\u00C9u", L"AA=A====", L"AB=C",  L"TWFuAB=C",
  };
  for (const wchar_t* text : cases) {
    uint32_t length = 0;
    EXPECT_EQ(Brm::base64Decode(WideString(text), length), nullptr) << WideString(text).c_str();
  }
  uint32_t untouched = 777;
  EXPECT_EQ(Brm::base64Decode(WideString(L"abcde"), untouched), nullptr);
  EXPECT_EQ(untouched, 777u);  // not a multiple of 4: the length is not set
}

TEST(Base64, EveryByteValueRoundTrips) {
  std::vector<unsigned char> bytes;
  for (int round = 0; round < 3; ++round) {
    for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<unsigned char>(b + round));
  }
  // These sizes cover each remainder of 3: 767 leaves 2 and 768 leaves 0. By the formula below, 1
  // byte gives 3 / 3 * 4 = 4 characters and 767 give 769 / 3 * 4 = 1024.
  for (size_t size : {size_t{0}, size_t{1}, size_t{2}, size_t{3}, bytes.size() - 1, bytes.size()}) {
    const WideString text = Brm::base64Encode(bytes.data(), static_cast<uint32_t>(size));
    EXPECT_EQ(text.GetLength(), (size + 2) / 3 * 4);
    uint32_t length = 0;
    unsigned char* decoded = Brm::base64Decode(text, length);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(std::vector<unsigned char>(decoded, decoded + length),
              std::vector<unsigned char>(bytes.begin(), bytes.begin() + static_cast<long>(size)));
    Brm::base64FreeDecodeBuffer(decoded);
  }
}

}  // namespace
