// The meeting client's values as they go into the appointment: one-line
// texts without control characters, and only a web link as the join link.
#include "mailaddin/commit/client_values.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using mailaddin::AllowedJoinLink;
using mailaddin::WithoutControlCharacters;

TEST(ClientValues, ControlCharactersAreDroppedAndEverythingElseKept) {
  const struct {
    const wchar_t* text;
    const wchar_t* kept;
  } cases[] = {
      {L"Plan", L"Plan"},
      {L"Plan\r\nB", L"PlanB"},
      {L"\aPlan\x1b[31m", L"Plan[31m"},
      {L"\tPlan\x7f\x85\x9f", L"Plan"},
      {L"abc\u202Etxt.exe", L"abctxt.exe"},
      {L"\u200E\u200F\u061C\u202A\u202B\u202C\u202D\u2066\u2067\u2068\u2069x", L"x"},
      {L"a\u2028b\u2029c", L"abc"},
      // Letters of every script, no-break spaces and joiners are text.
      {L"R\u00e9union \u4f1a\u8bae\u00a0\u200d\U0001F600 \u05e9\u05dc\u05d5\u05dd",
       L"R\u00e9union \u4f1a\u8bae\u00a0\u200d\U0001F600 \u05e9\u05dc\u05d5\u05dd"},
      {L"", L""},
  };
  for (const auto& c : cases) EXPECT_EQ(WithoutControlCharacters(c.text), c.kept) << c.text;
  EXPECT_EQ(WithoutControlCharacters(std::wstring(L"a\0b", 3)), L"ab");
}

TEST(ClientValues, OnlyAnHttpOrHttpsLinkIsAJoinLink) {
  const std::wstring longLink = L"https://meet.example.com/j/" + std::wstring(2048, L'1');
  const struct {
    std::wstring link;
    std::wstring allowed;  // empty: refused
    bool why;              // a reason is given
  } cases[] = {
      {L"https://meet.example.com/j/900111", L"https://meet.example.com/j/900111", false},
      {L"HTTP://meet.example.com/j/1", L"HTTP://meet.example.com/j/1", false},
      {L"  https://meet.example.com/j/1 ", L"https://meet.example.com/j/1", false},
      {L"https://meet.example.com/j/1\r\n\a\x1b\u202E", L"https://meet.example.com/j/1", false},
      {L"ht\ttps://meet.example.com/j/1", L"https://meet.example.com/j/1", false},
      {L"", L"", false},
      {L"\r\n", L"", false},
      {L"javascript:alert(1)", L"", true},
      {L"JavaScript://meet.example.com/%0aalert(1)", L"", true},
      {L"file://host/share/join.exe", L"", true},
      {L"file:///C:/Windows/System32/calc.exe", L"", true},
      {L"\\\\host\\share\\join.exe", L"", true},
      {L"https:meet.example.com", L"", true},
      {L"httpsx://meet.example.com", L"", true},
      {L"meet.example.com/j/1", L"", true},
      {L"https://meet.example.com/j/1 file:///C:/x.exe", L"", true},
      {longLink, L"", true},
  };
  for (const auto& c : cases) {
    std::wstring why = L"stale";
    EXPECT_EQ(AllowedJoinLink(c.link, &why), c.allowed) << c.link;
    EXPECT_EQ(!why.empty(), c.why) << c.link << ": " << why;
  }
}

}  // namespace
