// The ids of a text's element names: the known elements keep theirs, every
// other name gets the next one the first time it comes, in any letter case,
// however many names a text holds.
#include "../src/body/html_elements.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "../src/body/html_tokenizer.h"
#include "colliding_names.h"
#include "mailaddin/body/invitation_html.h"

namespace {

using invitation_html::CElementNames;
using invitation_html::kKnownElements;
using invitation_html::Lower;

// Names drawn from a few common ones and many others of the same lengths (so
// that they share the table's neighbourhoods), in any letter case, each
// looked up where it stands in the text, against the order they first came.
TEST(HtmlElementNames, EachNameItsIdInTheOrderTheyCome) {
  std::mt19937 random(72);
  const wchar_t* common[] = {L"a", L"td", L"TABLE", L"Foreignobject", L"annotation-xml", L"O:P"};
  std::wstring html;
  std::vector<std::pair<std::wstring, size_t>> tags;  // each name and where it stands
  for (int i = 0; i < 300000; ++i) {
    std::wstring name;
    switch (random() % 4) {
      case 0:
        name = common[random() % 6];
        break;
      case 1:  // a name seen before, most likely
        name = L"x" + std::to_wstring(random() % 5000);
        break;
      case 2:  // new names, each different
        name = L"y" + std::to_wstring(i);
        break;
      default:  // long names that differ in their last character
        name = L"office-paragraph-mark-" + std::wstring(1, static_cast<wchar_t>(L'a' + random() % 26));
        break;
    }
    for (wchar_t& c : name)
      if (random() % 3 == 0 && c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
    html += L"<";
    tags.emplace_back(name, html.size());
    html += name + L">";
  }
  CElementNames names(html);
  std::map<std::wstring, uint32_t> others;
  for (const auto& tag : tags) {
    const std::wstring name = Lower(tag.first);
    const uint32_t id = names.IdOf(name, tag.second);
    bool isKnown = false;
    for (uint32_t element = 0; element < kKnownElements; ++element) {
      if (name == invitation_html::NameOf(static_cast<invitation_html::Element>(element))) {
        ASSERT_EQ(id, element) << tag.first;
        isKnown = true;
      }
    }
    if (isKnown) continue;
    const auto inserted = others.emplace(name, kKnownElements + static_cast<uint32_t>(others.size()));
    ASSERT_EQ(id, inserted.first->second) << tag.first;
  }
  EXPECT_EQ(names.Count(), kKnownElements + others.size());
}

// An end tag closes the element of its own name only, in any letter case:
// "after" shows after the bold text, in bold a browser re-makes, only
// where the end tag's name is the unknown element's.
TEST(HtmlElementNames, AnEndTagFindsItsOwnUnknownName) {
  const struct {
    const wchar_t* html;
    const wchar_t* filtered;
  } cases[] = {
      {L"<x1><b>bold</x1>after", L"<b>bold</b><b>after</b>"},
      {L"<X1><b>bold</x1>after", L"<b>bold</b><b>after</b>"},
      {L"<x1><b>bold</x2>after", L"<b>boldafter</b>"},
      {L"<x1><b>bold</x10>after", L"<b>boldafter</b>"},
      {L"<x10><b>bold</x1>after", L"<b>boldafter</b>"},
      {L"<VeryLongUnknownName><b>bold</verylongunknownname>after", L"<b>bold</b><b>after</b>"},
      {L"<VeryLongUnknownName><b>bold</verylongunknownnamf>after", L"<b>boldafter</b>"},
      {L"<o:p><b>bold</O:P>after", L"<b>bold</b><b>after</b>"},
  };
  for (const auto& c : cases) EXPECT_EQ(invitation_html::Sanitize(c.html), c.filtered) << c.html;
}

// Hundreds of thousands of names, each new, then an end tag of the first
// of them: it closes them all and the bold text they hold (a browser
// re-makes the bold for what follows).
TEST(HtmlElementNames, ManyNewNamesThroughTheFilter) {
  std::wstring html = L"<b>", expected = L"<b>bold</b><b>after</b>";
  for (int i = 1; i <= 200000; ++i) html += L"<x" + std::to_wstring(i) + L">";
  html = L"<x0>" + html + L"bold</x0>after";
  EXPECT_TRUE(invitation_html::Sanitize(html) == expected);
}

// Names chosen so that a fixed hash puts them all in one place of the
// table: with a key of its own the table looks at a few slots a name, so
// the cost of a text grows with its length. Counted in the table's steps,
// which no machine's load changes; the filter, keyed from the system's
// random source, reads them all.
TEST(HtmlElementNames, NamesAimedAtAFixedHashCostStepsByTheirLength) {
  const std::wstring html = colliding_names::CollidingTags(300000);
  CElementNames names(html, 0x0123456789abcdefull, 0xfedcba9876543210ull);
  size_t count = 0;
  for (size_t at = html.find(L'<'); at != std::wstring::npos; at = html.find(L'<', at + 1), ++count) {
    const size_t end = html.find(L'>', at);
    ASSERT_EQ(names.IdOf(html.substr(at + 1, end - at - 1), at + 1), kKnownElements + count);
  }
  ASSERT_GT(count, 30000u);
  EXPECT_LE(names.Steps(), html.size()) << count << " names";
  EXPECT_EQ(invitation_html::Sanitize(L"<b>" + html + L"bold</y>after"), L"<b>boldafter</b>");
}

// Each table is keyed anew from the system's random source: two tables
// over the same names place them otherwise, so a text cannot aim its names
// at a key it knows (a fixed one, or none). The steps after each name are
// the same all along only where the keys are.
TEST(HtmlElementNames, EachTableIsKeyedAnew) {
  std::wstring html;
  std::vector<size_t> at;
  for (int i = 0; i < 20000; ++i) {
    at.push_back(html.size() + 1);
    html += L"<x" + std::to_wstring(i) + L">";
  }
  CElementNames first(html), second(html);
  bool placedOtherwise = false;
  for (size_t i = 0; i < at.size(); ++i) {
    const std::wstring name = L"x" + std::to_wstring(i);
    ASSERT_EQ(first.IdOf(name, at[i]), second.IdOf(name, at[i]));
    placedOtherwise = placedOtherwise || first.Steps() != second.Steps();
  }
  EXPECT_TRUE(placedOtherwise);
}

}  // namespace
