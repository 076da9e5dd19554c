// The country list of the resource module is outside input: each element
// that cannot name a country is skipped, never trusted, and the rest still
// load. The picker's result counts as a change only when the set of
// countries changed.
#include "settings/country_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Text = Brm::CStringT<wchar_t>;

// Feeds JSON lists to ReadCountryNames and checks the two tables it returns: names, from code to
// name, and codes, from name back to code. The first test runs a table of lists through both; the
// others pin down which of two codes keeps a shared name, and when a new choice of countries
// counts as a change. The tests share no state.
struct ListCase {
  const wchar_t* what;
  const wchar_t* list;
  std::vector<std::pair<const wchar_t*, const wchar_t*>> names;  // code -> name, in code order
};

TEST(CountryNamesTest, ReadsEachCountryAndSkipsWhatCannotNameOne) {
  // Empty names mean that nothing may load. In the list with ZZ and AA in one object, AA wins
  // although it is written second, and ZZ is not loaded at all.
  const ListCase cases[] = {
      {L"plain list", LR"([{"DE":"Germany"},{"FR":"France"}])", {{L"DE", L"Germany"}, {L"FR", L"France"}}},
      {L"UTF-8 names",
       LR"([{"CI":"Côte d'Ivoire"},{"AX":"Åland Islands"}])",
       {{L"AX", L"Åland Islands"}, {L"CI", L"Côte d'Ivoire"}}},
      {L"elements that are no objects or have no member",
       LR"([1,"DE",null,[{"DE":"Germany"}],{},{"FR":"France"},true])",
       {{L"FR", L"France"}}},
      {L"names that are no strings",
       LR"([{"DE":{"x":1}},{"IT":["Italy"]},{"ES":7},{"FR":"France"}])",
       {{L"FR", L"France"}}},
      {L"the first member in the reader's order names the country",
       LR"([{"ZZ":"Last","AA":"First"}])",
       {{L"AA", L"First"}}},
      {L"a later element replaces the earlier",
       LR"([{"DE":"Deutschland"},{"DE":"Germany"}])",
       {{L"DE", L"Germany"}}},
      {L"TW in any capitals takes the given name and keeps its spelling",
       LR"([{"tw":"x"},{"Tw":{"y":1}}])",
       {{L"Tw", L"Taiwan (given)"}, {L"tw", L"Taiwan (given)"}}},
      {L"no JSON", L"[{\"DE\":", {}},
      {L"an object instead of a list", LR"({"DE":"Germany"})", {}},
      {L"null", L"null", {}},
      {L"empty text", L"", {}},
      {L"nested too deep", std::wstring(5000, L'[').c_str(), {}},
  };
  for (const ListCase& c : cases) {
    const CountryNameTables tables = ReadCountryNames(c.list, L"Taiwan (given)");
    std::vector<std::pair<std::wstring, std::wstring>> got;
    // The table is walked in code order, not list order, so AX is expected before CI although the
    // list has CI first, and Tw before tw because capitals have the lower code units.
    for (const auto& entry : tables.names) got.emplace_back(entry.first.c_str(), entry.second.c_str());
    std::vector<std::pair<std::wstring, std::wstring>> wanted;
    for (const auto& entry : c.names) wanted.emplace_back(entry.first, entry.second);
    EXPECT_EQ(got, wanted) << c.what;
    // The reverse table answers each name with its code.
    for (const auto& entry : tables.names) {
      // Checked by going back through names, not by comparing codes: Tw and tw share one name, so
      // the reverse table can hold only one of them and a direct comparison would fail for the
      // other.
      const auto found = tables.codes.find(entry.second);
      ASSERT_NE(found, tables.codes.end()) << c.what;
      EXPECT_EQ(tables.names.at(found->second), entry.second) << c.what;
    }
  }
}

TEST(CountryNamesTest, ASecondCodeOfTheSameNameTakesTheNameOver) {
  // GB is later in the list but earlier in code order, so this shows that the list's order
  // decides. UK still keeps its own entry in names.
  const CountryNameTables tables =
      ReadCountryNames(LR"([{"UK":"United Kingdom"},{"GB":"United Kingdom"}])", L"");
  EXPECT_EQ(tables.names.size(), 2u);
  ASSERT_EQ(tables.codes.size(), 1u);
  EXPECT_EQ(tables.codes.at(L"United Kingdom"), Text(L"GB"));
}

TEST(CountryNamesTest, OnlyAnotherSetOfCountriesIsAChange) {
  // DE, FR against DE, IT has two countries on each side, so comparing the counts alone would not
  // pass.
  struct Case {
    std::vector<Text> current;
    std::vector<Text> chosen;
    bool changed;
  } const cases[] = {
      {{L"DE", L"FR"}, {L"DE", L"FR"}, false},
      {{L"DE", L"FR"}, {L"FR", L"DE"}, false},  // another order only
      {{L"DE", L"FR"}, {L"DE"}, true},
      {{L"DE"}, {L"DE", L"FR"}, true},
      {{L"DE", L"FR"}, {L"DE", L"IT"}, true},
      {{L"DE"}, {L"de"}, true},  // codes compare exactly
      {{}, {}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsCountryChoiceChanged(c.current, c.chosen), c.changed)
        << c.current.size() << L" -> " << c.chosen.size();
  }
}

}  // namespace
