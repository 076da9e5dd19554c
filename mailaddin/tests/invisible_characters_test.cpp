// The table of invisible characters held to Unicode's own data (Debian's
// unicode-data, which the set-up installs) over every code point, and a
// link's address refused where it holds one of them, however written.
#include "../src/body/invisible_characters.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "mailaddin/body/control_characters.h"
#include "mailaddin/body/invitation_html.h"
#include "test_support/files.h"

namespace {

constexpr char32_t kLastCodePoint = 0x10FFFF;

// The code points with `property` in the data file `name`: its lines
// "0009..000D    ; White_Space # ...". Empty where the file is missing.
std::vector<bool> WithProperty(const std::wstring& name, const std::string& property) {
  std::vector<bool> with;
  std::istringstream file(test_support::ReadBytes(test_support::ProgramFolder() + L"\\" +
                                                  UNICODE_DATA_FROM_PROGRAMS + L"\\" + name));
  if (file.str().empty()) return with;
  with.assign(kLastCodePoint + 1, false);
  const std::regex line("^([0-9A-F]{4,6})(?:\\.\\.([0-9A-F]{4,6}))?\\s*;\\s*(\\w+)");
  for (std::string text; std::getline(file, text);) {
    std::smatch found;
    if (!std::regex_search(text, found, line) || found[3] != property) continue;
    const unsigned long first = std::stoul(found[1], nullptr, 16);
    const unsigned long last = found[2].matched ? std::stoul(found[2], nullptr, 16) : first;
    for (unsigned long c = first; c <= last; ++c) with[c] = true;
  }
  return with;
}

// Unicode's White_Space and Default_Ignorable_Code_Point, by code point.
const std::vector<bool>& Invisible() {
  static const std::vector<bool> invisible = [] {
    std::vector<bool> both = WithProperty(L"PropList.txt", "White_Space");
    const std::vector<bool> ignorable =
        WithProperty(L"DerivedCoreProperties.txt", "Default_Ignorable_Code_Point");
    if (both.empty() || ignorable.empty()) return std::vector<bool>();
    for (char32_t c = 0; c <= kLastCodePoint; ++c) both[c] = both[c] || ignorable[c];
    return both;
  }();
  return invisible;
}

bool IsSurrogate(char32_t c) {
  return c >= 0xD800 && c <= 0xDFFF;
}

// `c` as UTF-16, as the add-in's texts hold it.
std::wstring Utf16(char32_t c) {
  if (c < 0x10000) return std::wstring(1, static_cast<wchar_t>(c));
  return {static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10)),
          static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF))};
}

std::wstring Hex(char32_t c) {
  wchar_t text[16];
  std::swprintf(text, 16, L"%X", static_cast<unsigned>(c));
  return text;
}

TEST(InvisibleCharacters, AreUnicodesWhiteSpaceAndDefaultIgnorableCodePoints) {
  const std::vector<bool>& invisible = Invisible();
  ASSERT_FALSE(invisible.empty()) << "Unicode's data is missing: scripts/setup.sh installs unicode-data";
  size_t listed = 0, differ = 0;
  for (char32_t c = 0; c <= kLastCodePoint; ++c) {
    listed += invisible[c];
    if (invitation_html::IsWhiteSpaceOrIgnorable(c) == invisible[c]) continue;
    // The first few are enough to see which range went wrong.
    if (++differ <= 8)
      ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(c) << " listed " << invisible[c];
  }
  EXPECT_EQ(differ, 0u);
  // The hangul fillers, the ogham space mark, the variation selectors and
  // the tag characters among them: thousands.
  EXPECT_GT(listed, 4000u);
}

// A character of either kind anywhere in an address makes it another than
// the one shown; any other character that is not a control keeps it, as
// written in the text or as a reference to it.
TEST(InvisibleCharacters, AnAddressHoldingOneIsRefusedWhereverItStands) {
  const std::vector<bool>& invisible = Invisible();
  ASSERT_FALSE(invisible.empty()) << "Unicode's data is missing: scripts/setup.sh installs unicode-data";
  size_t differ = 0;
  for (char32_t c = 1; c <= kLastCodePoint; ++c) {
    if (IsSurrogate(c)) continue;
    const bool control = c < 0x10000 && mailaddin::IsControlCharacter(static_cast<wchar_t>(c));
    const bool allowed = !invisible[c] && !control;
    if (invitation_html::IsAllowedLink(L"tel:+1555" + Utf16(c) + L"0100") == allowed &&
        invitation_html::IsAllowedLink(L"https://meet.example.com/j/1" + Utf16(c)) == allowed)
      continue;
    if (++differ <= 8)
      ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(c) << " allowed " << allowed;
  }
  EXPECT_EQ(differ, 0u);
  // Through the filter: each of them, and every 251st other code point,
  // written as it is and as a reference. A reference to a C1 control reads
  // as another character, and '"' and '&' would end the value or start a
  // reference written as they are.
  for (char32_t c = 1; c <= kLastCodePoint; ++c) {
    const bool control = c < 0x10000 && mailaddin::IsControlCharacter(static_cast<wchar_t>(c));
    if (IsSurrogate(c) || control || c == L'"' || c == L'&' || (!invisible[c] && c % 251 != 0)) continue;
    for (const std::wstring& written : {Utf16(c), L"&#x" + Hex(c) + L";"}) {
      const std::wstring filtered =
          invitation_html::Sanitize(L"<a href=\"tel:+1555" + written + L"0100\">Dial</a>");
      EXPECT_EQ(filtered == L"<a>Dial</a>", invisible[c]) << "U+" << std::hex << static_cast<unsigned>(c);
    }
  }
}

}  // namespace
