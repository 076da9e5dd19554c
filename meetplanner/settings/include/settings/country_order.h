// How the dial-in country picker orders and filters country names.
//
// Names sort by the collation of the user-interface language when that
// language is one the picker knows (Chinese of China and Taiwan, French,
// German, Italian, Spanish, Japanese, Portuguese of Brazil and Portugal,
// Russian, Korean); any other language sorts by code-unit value. The
// collation is the system's (CompareStringEx with the locale's name), so
// accented names sort where a reader of that language expects them.
#pragma once

#include <windows.h>

#include "brm/text/cstring.h"

// The locale name whose collation orders names under `language`, or null
// when names sort by code-unit value.
const wchar_t* CountryCollationLocale(LANGID language);

// True when `a` sorts before `b` under the current user-interface language
// (winhelpers::UiLanguage, asked at each call).
bool CompareCountryNames(const Brm::CStringT<wchar_t>& a, const Brm::CStringT<wchar_t>& b);

// `text` lower-cased letter by letter (accented capitals as well), for the
// picker's case-insensitive search.
Brm::CStringT<wchar_t> LowerForSearch(const Brm::CStringT<wchar_t>& text);
