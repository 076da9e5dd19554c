// The picker's order and search under the user-interface languages: names
// sort by the system's collation of the language (accented names where a
// reader of it expects them), by code units for a language without one.
#include "settings/country_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "winhelpers/resource_loader.h"

namespace {

using Text = Brm::CStringT<wchar_t>;

LANGID g_language = 0;
LANGID TestLanguage() {
  return g_language;
}

class CountryOrderTest : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = winhelpers::SetUiLanguageSource(&TestLanguage); }
  void TearDown() override { winhelpers::SetUiLanguageSource(previous_); }

  static std::vector<std::wstring> Sorted(LANGID language, std::vector<Text> names) {
    g_language = language;
    std::sort(names.begin(), names.end(), &CompareCountryNames);
    std::vector<std::wstring> out;
    for (const Text& name : names) out.emplace_back(name.c_str());
    return out;
  }

  winhelpers::UiLanguageSource previous_ = nullptr;
};

TEST_F(CountryOrderTest, EachListedLanguageHasItsCollationAndOthersNone) {
  struct Case {
    LANGID language;
    const wchar_t* locale;  // null: code units
  } const cases[] = {
      {0x0804, L"zh-CN"}, {0x7C04, L"zh-TW"}, {0x040C, L"fr-FR"}, {0x0C0C, L"fr-FR"}, {0x0407, L"de-DE"},
      {0x0807, L"de-DE"}, {0x0410, L"it-IT"}, {0x0C0A, L"es-ES"}, {0x0411, L"ja-JP"}, {0x0416, L"pt-BR"},
      {0x0816, L"pt-PT"}, {0x0419, L"ru-RU"}, {0x0412, L"ko-KR"}, {0x0413, nullptr},  {0x0409, nullptr},
      {0x0404, nullptr},  {0x041D, nullptr},
  };
  for (const Case& c : cases) {
    const wchar_t* locale = CountryCollationLocale(c.language);
    if (c.locale == nullptr) {
      EXPECT_EQ(locale, nullptr) << std::hex << c.language;
    } else {
      ASSERT_NE(locale, nullptr) << std::hex << c.language;
      EXPECT_STREQ(locale, c.locale) << std::hex << c.language;
    }
  }
}

TEST_F(CountryOrderTest, AccentedNamesSortByTheLanguagesCollation) {
  const std::vector<Text> names = {L"Österreich", L"Zypern", L"Ägypten", L"Albanien", L"Oman", L"Éire"};
  // German: the umlauts sort with their base letters.
  EXPECT_EQ(Sorted(0x0407, names),
            (std::vector<std::wstring>{L"Ägypten", L"Albanien", L"Éire", L"Oman", L"Österreich", L"Zypern"}));
  // Dutch has no collation of the picker's: accented capitals come after Z.
  EXPECT_EQ(Sorted(0x0413, names),
            (std::vector<std::wstring>{L"Albanien", L"Oman", L"Zypern", L"Ägypten", L"Éire", L"Österreich"}));
  // French: accents matter only after the letters.
  EXPECT_EQ(Sorted(0x040C, {L"Égypte", L"Espagne", L"Eswatini", L"Emirats"}),
            (std::vector<std::wstring>{L"Égypte", L"Emirats", L"Espagne", L"Eswatini"}));
}

TEST_F(CountryOrderTest, SearchLowersAccentedCapitalsToo) {
  struct Case {
    const wchar_t* text;
    const wchar_t* lower;
  } const cases[] = {
      {L"GERMANY", L"germany"},
      {L"Émirats Arabes", L"émirats arabes"},
      {L"ÅLAND", L"åland"},
      {L"", L""},
      {L"Côte d'Ivoire", L"côte d'ivoire"},
  };
  for (const Case& c : cases) EXPECT_STREQ(LowerForSearch(c.text).c_str(), c.lower) << c.text;
}

}  // namespace
