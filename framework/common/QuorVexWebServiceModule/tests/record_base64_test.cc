/*
 * Tests the base64 decoder on well-formed, badly padded and foreign characters, and the size of
 * the buffers it needs. Most cases go through Decode, which sizes its buffer with
 * Base64DecodedCapacity and checks the closing zero byte. The others call Base64Decode directly
 * for its length and null-output rules, or go through DecodeRecordBase64, which returns a string.
 */
#include "webservice_schema/record_base64.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using com::quorvex::webapp::proto::Base64Decode;
using com::quorvex::webapp::proto::Base64DecodedCapacity;
using com::quorvex::webapp::proto::DecodeRecordBase64;

std::string Decode(const std::string& text) {
  // The 0xCC fill makes a missing terminator visible, since a zeroed buffer would pass the check
  // below by accident.
  std::vector<unsigned char> buffer(Base64DecodedCapacity(text.size()), 0xCC);
  const size_t count = Base64Decode(buffer.data(), text.data(), text.size());
  EXPECT_LT(count, buffer.size());
  EXPECT_EQ(buffer[count], 0) << "the output ends with a zero byte";
  return std::string(buffer.begin(), buffer.begin() + count);
}

TEST(Base64Decode, DecodesWellFormedTexts) {
  struct Case {
    const char* text;
    std::string bytes;
  } const cases[] = {
      {"", ""},
      {"QQ==", "A"},
      {"QUI=", "AB"},
      {"QUJD", "ABC"},
      {"QUJDRA==", "ABCD"},
      {"QUJDREVG", "ABCDEF"},
      {"AP8A", std::string("\x00\xff\x00", 3)},
      {"+/+/", "\xfb\xff\xbf"},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.text), c.bytes) << c.text;
}

TEST(Base64Decode, LastGroupRulesDecideTheTail) {
  // Without padding the last group still gives three bytes; a character
  // outside the alphabet sets every bit of its place.
  struct Case {
    const char* text;
    size_t count;
  } const cases[] = {
      {"Q", 3}, {"QQ", 3}, {"QQ=", 1}, {"QQ=A", 1}, {"QUI", 3}, {"QUJDQQ", 6}, {"QUJDQQ==", 4},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.text).size(), c.count) << c.text;
  // Q is 010000 and '*' counts as 111111, so the first byte is 01000011, or 0x43.
  EXPECT_EQ(Decode("Q*==")[0], static_cast<char>(0x43)) << "'*' counts as all bits set";
  EXPECT_EQ(Decode("****"), "\xff\xff\xff");
  EXPECT_EQ(Decode("QU\nJ").size(), 3u) << "a line break is not skipped";
}

TEST(Base64Decode, LengthZeroReadsUpToTheTerminator) {
  unsigned char buffer[16] = {};
  EXPECT_EQ(Base64Decode(buffer, "QUJD", 0), 3u);
  EXPECT_EQ(std::memcmp(buffer, "ABC", 4), 0);
  EXPECT_EQ(Base64Decode(buffer, "QUJDRA==", 4), 3u) << "an explicit length stops early";
}

TEST(Base64Decode, CountsWithoutAnOutput) {
  EXPECT_EQ(Base64Decode(nullptr, "QUJDRA==", 8), 4u);
  EXPECT_EQ(Base64Decode(nullptr, "Q", 1), 3u);
}

TEST(Base64Decode, NeverWritesBeyondItsCapacity) {
  // Every length up to a few groups, with characters of every kind; the
  // byte after the capacity must stay untouched.
  const std::string alphabet = "QUJD=*+/\n\x80";
  for (size_t length = 0; length <= 24; ++length) {
    for (size_t seed = 0; seed < alphabet.size(); ++seed) {
      std::string text;
      // Ten characters and a step of 7 share no factor, so ten steps in a row visit each character
      // once, and the seed moves the starting point.
      for (size_t i = 0; i < length; ++i) text += alphabet[(seed + i * 7) % alphabet.size()];
      // The one element past the capacity is the guard that back() reads.
      std::vector<unsigned char> buffer(Base64DecodedCapacity(length) + 1, 0xCC);
      Base64Decode(buffer.data(), text.data(), text.size());
      EXPECT_EQ(buffer.back(), 0xCC) << "length " << length;
    }
  }
}

TEST(Base64Decode, RecordTextOfOneCharacterStaysInItsBuffer) {
  // Twice the text's length would be two bytes here; the decoder writes four.
  EXPECT_EQ(DecodeRecordBase64("Q").size(), 3u);
  EXPECT_EQ(DecodeRecordBase64("QQ=="), "A");
  EXPECT_EQ(DecodeRecordBase64(""), "");
}

}  // namespace
