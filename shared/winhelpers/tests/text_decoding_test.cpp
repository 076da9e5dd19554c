/*
 * Checks how raw bytes become wide text in two decoders that differ on unmarked input: resource
 * text is read as ANSI, file text as UTF-8. In both, a leading byte order mark selects the
 * encoding and is dropped, and a NUL ends the text. Thin wrappers hand over a string's bytes and
 * length, and the tables compare the results with one sample text held in several encodings.
 */
#include "winhelpers/text_decoding.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using winhelpers::DecodeFileText;
using winhelpers::DecodeResourceText;

// The size is passed along, so zero bytes inside the string reach the decoder, and any cut at a
// NUL is the decoder's doing.
std::wstring Resource(const std::string& bytes) {
  return DecodeResourceText(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}
std::wstring File(const std::string& bytes) {
  return DecodeFileText(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}
// Computes the expected text with the machine's own ANSI code page, so the tests hold under
// different ones. A byte yields at most one unit, so the input size is enough room; the resize
// then trims what multi-byte characters left over.
std::wstring Ansi(const std::string& bytes) {
  std::wstring result(bytes.size(), L'\0');
  const int units = ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), &result[0],
                                          static_cast<int>(result.size()));
  result.resize(static_cast<size_t>(units));
  return result;
}

const std::string kUtf8Mark = "\xEF\xBB\xBF";
const std::string kUtf16Mark = "\xFF\xFE";
const std::wstring kText = L"Gr\u00FC\u00DFe \u6703\u8B70";
// The literal is split before the "e" because a hex escape takes in every hex digit that follows,
// and "\x9Fe" would be a single escape.
const std::string kTextUtf8 =
    "Gr\xC3\xBC\xC3\x9F"
    "e \xE6\x9C\x83\xE8\xAD\xB0";
// The length is needed because the text contains zero bytes: 8 units of 2 bytes make 16, and
// without it the string would end after "G".
const std::string kTextUtf16("G\0r\0\xFC\0\xDF\0e\0 \0\x03\x67\x70\x8B", 16);

TEST(DecodeResourceTextTest, ByByteOrderMark) {
  struct Case {
    const char* what;
    std::string bytes;
    std::wstring expected;
  };
  // A mark needs more than two bytes of input, so FF FE alone is decoded as ANSI. With an odd
  // tail, 2 + 16 + 1 bytes still give the 8 units, and the last byte is ignored.
  const Case cases[] = {
      {"empty", "", L""},
      {"one byte", "k", L"k"},
      {"two bytes are never a mark", kUtf16Mark, Ansi(kUtf16Mark)},
      {"UTF-8 mark alone", kUtf8Mark, L""},
      {"UTF-8", kUtf8Mark + kTextUtf8, kText},
      {"UTF-16", kUtf16Mark + kTextUtf16, kText},
      {"UTF-16 with an odd last byte", kUtf16Mark + kTextUtf16 + "A", kText},
      {"UTF-16 ends at a NUL unit", kUtf16Mark + std::string("a\0\0\0b\0", 6), L"a"},
      {"no mark: ANSI", "caf\xE9", Ansi("caf\xE9")},
      {"no mark: UTF-8 bytes read as ANSI", kTextUtf8, Ansi(kTextUtf8)},
      {"ends at a NUL", kUtf8Mark + std::string("ab\0cd", 5), L"ab"},
  };
  for (const Case& c : cases) EXPECT_EQ(Resource(c.bytes), c.expected) << c.what;
  EXPECT_EQ(DecodeResourceText(nullptr, 5), L"");
}

TEST(DecodeFileTextTest, Utf16AfterItsMarkElseUtf8) {
  struct Case {
    const char* what;
    std::string bytes;
    std::wstring expected;
  };
  const Case cases[] = {
      {"empty", "", L""},
      {"UTF-16", kUtf16Mark + kTextUtf16, kText},
      {"UTF-8 without mark", kTextUtf8, kText},
      {"UTF-8 mark is dropped", kUtf8Mark + kTextUtf8, kText},
      {"only the first mark is dropped", kUtf8Mark + kUtf8Mark + "x", L"\uFEFFx"},
      {"ends at the first zero byte", std::string("{}\0garbage", 10), L"{}"},
      {"two bytes of text", "{}", L"{}"},
  };
  for (const Case& c : cases) EXPECT_EQ(File(c.bytes), c.expected) << c.what;
}

TEST(DecodeFileTextTest, BrokenUtf8DoesNotStopTheText) {
  // A lead byte without its continuation, a stray continuation byte and a
  // sequence cut at the end.
  const std::wstring text = File(
      "a\xE6"
      "b\x80"
      "c\xE6\x9C");
  // Stops the test before text[0] is read from a result that is too short. How many replacement
  // characters appear, and which, is left open.
  ASSERT_GE(text.size(), 3u);
  EXPECT_EQ(text[0], L'a');
  EXPECT_NE(text.find(L'b'), std::wstring::npos);
  EXPECT_NE(text.find(L'c'), std::wstring::npos);
}

}  // namespace
