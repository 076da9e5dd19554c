// The tokenizer under the invitation filter: a tag's attributes, read from
// the text each time they are walked, are the ones HTML's tokenizer reads,
// however many a tag carries.
#include "../src/body/html_tokenizer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "mailaddin/body/invitation_html.h"

namespace {

using invitation_html::CTokenizer;
using invitation_html::Tag;
using Attributes = std::vector<std::pair<std::wstring, std::wstring>>;

Attributes Read(const Tag& tag) {
  Attributes read;
  for (const invitation_html::Attribute& attribute : tag.attributes)
    read.emplace_back(attribute.name, attribute.value);
  return read;
}

std::wstring Repeat(const wchar_t* text, size_t times) {
  std::wstring repeated;
  for (size_t i = 0; i < times; ++i) repeated += text;
  return repeated;
}

TEST(HtmlTokenizer, ReadsTheAttributesHtmlReads) {
  const struct {
    const wchar_t* html;
    const wchar_t* name;
    bool selfClosing;
    Attributes attributes;
  } cases[] = {
      {L"<P Title=\"a>b\" B=c>", L"p", false, {{L"title", L"a>b"}, {L"b", L"c"}}},
      {L"<a href='x \"y\"' \t\nhref = z>", L"a", false, {{L"href", L"x \"y\""}, {L"href", L"z"}}},
      {L"<svg width=16/>", L"svg", false, {{L"width", L"16/"}}},
      {L"<svg width=16 />", L"svg", true, {{L"width", L"16"}}},
      {L"<br/b/c=d/>", L"br", false, {{L"b", L""}, {L"c", L"d/"}}},
      {L"<br/b/c='d'/>", L"br", true, {{L"b", L""}, {L"c", L"d"}}},
      // An attribute's name starts with any character but a blank, '/' or
      // '>': a '=' first is its name's, not a value's.
      {L"<x =y a= b=>", L"x", false, {{L"=y", L""}, {L"a", L"b="}}},
      {L"<p =\">", L"p", false, {{L"=\"", L""}}},
      {L"<svg o=c =/>", L"svg", true, {{L"o", L"c"}, {L"=", L""}}},
      {L"<x ==a>", L"x", false, {{L"=", L"a"}}},
      {L"<o:p lang=EN-US>", L"o:p", false, {{L"lang", L"EN-US"}}},
      {L"</td id=x>", L"td", false, {{L"id", L"x"}}},
      {L"<td>", L"td", false, {}},
  };
  for (const auto& c : cases) {
    const std::wstring html = std::wstring(c.html) + L"text";
    CTokenizer tokens(html);
    Tag tag;
    ASSERT_TRUE(tokens.Markup(&tag)) << c.html;
    EXPECT_EQ(tag.name, c.name) << c.html;
    EXPECT_EQ(tag.selfClosing, c.selfClosing) << c.html;
    EXPECT_EQ(html.substr(tokens.Position()), L"text") << c.html;
    EXPECT_EQ(Read(tag), c.attributes) << c.html;
    EXPECT_EQ(Read(tag), c.attributes) << c.html << " read again";
  }
}

// A tag that never closes, or whose quote never closes, is dropped to the
// end of the text, as a browser drops it.
TEST(HtmlTokenizer, DropsATagThatNeverCloses) {
  for (const wchar_t* html : {L"<a b c", L"<a href='x>text", L"<a b <a b <a b text", L"<p title=\"a>b"}) {
    const std::wstring text = html;
    CTokenizer tokens(text);
    Tag tag;
    EXPECT_FALSE(tokens.Markup(&tag)) << html;
    EXPECT_TRUE(tokens.AtEnd()) << html;
  }
}

// Generated tags, their attributes known from how they were made: names
// in any letter case, values bare, quoted either way or none, blanks and
// slashes between, "/>" or ">" at the end.
TEST(HtmlTokenizer, GeneratedTagsGiveTheirAttributes) {
  std::mt19937 random(72);
  const auto pick = [&random](const std::wstring& from) { return from[random() % from.size()]; };
  const std::wstring nameCharacters = L"abcXYZ019-:_", valueCharacters = L"aB9 =/>'\"<&-";
  const std::wstring separators[] = {L" ", L"\t", L"\n  ", L" / ", L"/"};
  for (int i = 0; i < 20000; ++i) {
    std::wstring html = L"<Tag";
    Attributes expected;
    bool bare = false;  // the last value runs to a blank or '>'
    const int count = static_cast<int>(random() % 6);
    for (int a = 0; a < count; ++a) {
      html += separators[random() % (bare ? 4 : 5)];  // a '/' right after a bare value is part of it
      std::wstring name(1, pick(L"abXY"));
      for (int n = static_cast<int>(random() % 4); n > 0; --n) name += pick(nameCharacters);
      html += name;
      std::wstring lower = invitation_html::Lower(name), value;
      const int form = static_cast<int>(random() % 4);
      bare = form == 1;
      if (form != 0) {
        html += random() % 2 ? L" = " : L"=";
        for (int n = static_cast<int>(random() % 5); n > 0; --n) value += pick(valueCharacters);
        if (form == 1) {
          std::wstring kept;
          for (wchar_t c : value)
            if (c != L' ' && c != L'>') kept += c;
          value = kept.empty() ? L"v" : kept;
          if (value[0] == L'\'' || value[0] == L'"') value[0] = L'a';
          html += value;
        } else {
          const wchar_t quote = form == 2 ? L'"' : L'\'';
          std::wstring kept;
          for (wchar_t c : value)
            if (c != quote) kept += c;
          value = kept;
          html += quote + value + quote;
        }
      }
      expected.emplace_back(lower, value);
    }
    const bool selfClosing = random() % 2 == 0;
    if (selfClosing && bare) html += L" ";
    html += selfClosing ? L"/>after" : L">after";
    CTokenizer tokens(html);
    Tag tag;
    ASSERT_TRUE(tokens.Markup(&tag)) << html;
    EXPECT_EQ(tag.name, L"tag");
    EXPECT_EQ(tag.selfClosing, selfClosing) << html;
    EXPECT_EQ(html.substr(tokens.Position()), L"after") << html;
    ASSERT_EQ(Read(tag), expected) << html;
  }
}

// Hundreds of thousands of attributes on one tag, read through the filter.
TEST(HtmlTokenizer, ManyAttributesThroughTheFilter) {
  const size_t kAttributes = 300000;
  using invitation_html::Sanitize;
  EXPECT_TRUE(Sanitize(L"<p" + Repeat(L" b", kAttributes) + L" align=center>Join") ==
              L"<p align=\"center\">Join</p>");
  EXPECT_TRUE(Sanitize(L"Join<a" + Repeat(L" b", kAttributes)) == L"Join");
  EXPECT_TRUE(Sanitize(L"Join" + Repeat(L"<a b ", kAttributes)) == L"Join");
  EXPECT_TRUE(Sanitize(L"<font" + Repeat(L" b", kAttributes) + L" color=red><svg><font" +
                       Repeat(L" b", kAttributes) + L" size=2>Join") ==
              L"<font color=\"red\"><font size=\"2\">Join</font></font>");
}

}  // namespace
