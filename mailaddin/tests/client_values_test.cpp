// The meeting client's join link as it goes into the appointment: only a
// web link, without control characters (control_characters_test.cpp).
#include "mailaddin/commit/client_values.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using mailaddin::AllowedJoinLink;

TEST(ClientValues, OnlyAnHttpOrHttpsLinkIsAJoinLink) {
  // 27 characters of well-formed link plus 2048 digits make 2075, so only the length can be why
  // this row is refused.
  const std::wstring longLink = L"https://meet.example.com/j/" + std::wstring(2048, L'1');
  const struct {
    std::wstring link;
    std::wstring allowed;  // empty: refused
    // Tells the two empty results apart: a link with nothing left after cleaning, such as "\r\n",
    // gives no reason, while refused text does.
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
    // Filled beforehand so that a call giving no reason must clear it; text left from an earlier
    // call would otherwise pass for one.
    std::wstring why = L"stale";
    EXPECT_EQ(AllowedJoinLink(c.link, &why), c.allowed) << c.link;
    EXPECT_EQ(!why.empty(), c.why) << c.link << ": " << why;
  }
}

}  // namespace
