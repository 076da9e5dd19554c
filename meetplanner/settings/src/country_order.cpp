#include "settings/country_order.h"

#include "winhelpers/resource_loader.h"

namespace {

struct CollationRow {
  LANGID language;
  bool wholeId;  // compare the whole id, else only the primary language
  const wchar_t* locale;
};

// First matching row wins: Brazilian Portuguese before Portuguese.
constexpr CollationRow kCollations[] = {
    {0x0804, true, L"zh-CN"}, {0x7C04, true, L"zh-TW"}, {0x0C, false, L"fr-FR"}, {0x07, false, L"de-DE"},
    {0x10, false, L"it-IT"},  {0x0A, false, L"es-ES"},  {0x11, false, L"ja-JP"}, {0x0416, true, L"pt-BR"},
    {0x16, false, L"pt-PT"},  {0x19, false, L"ru-RU"},  {0x12, false, L"ko-KR"},
};

}  // namespace

const wchar_t* CountryCollationLocale(LANGID language) {
  for (const CollationRow& row : kCollations) {
    const bool match = row.wholeId ? language == row.language : PRIMARYLANGID(language) == row.language;
    if (match) return row.locale;
  }
  return nullptr;
}

bool CompareCountryNames(const Brm::CStringT<wchar_t>& a, const Brm::CStringT<wchar_t>& b) {
  const wchar_t* locale = CountryCollationLocale(winhelpers::UiLanguage());
  if (locale != nullptr) {
    const int result = ::CompareStringEx(locale, 0, a.c_str(), static_cast<int>(a.GetLength()), b.c_str(),
                                         static_cast<int>(b.GetLength()), nullptr, nullptr, 0);
    // 0 is a failure (a locale the system lacks): fall back to code units.
    if (result != 0) return result == CSTR_LESS_THAN;
  }
  return a < b;
}

Brm::CStringT<wchar_t> LowerForSearch(const Brm::CStringT<wchar_t>& text) {
  Brm::CStringT<wchar_t> lower = text;
  if (!lower.IsEmpty()) ::CharLowerBuffW(lower.GetBuffer(), static_cast<DWORD>(lower.GetLength()));
  return lower;
}
