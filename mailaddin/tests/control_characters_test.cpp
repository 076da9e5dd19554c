// The one rule for the meeting client's texts in an appointment: no
// control character, invisible direction mark or override, in one-line
// texts, and none but line breaks and tabs in the invitation.
#include "mailaddin/body/control_characters.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using mailaddin::WithoutControlCharacters;
using mailaddin::WithoutControlCharactersButLineBreaks;
using mailaddin::WithoutControlCharactersInHtml;

TEST(ControlCharacters, AreDroppedAndEverythingElseKept) {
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

TEST(ControlCharacters, AnInvitationKeepsItsLineBreaksAndTabs) {
  const struct {
    const wchar_t* text;
    const wchar_t* kept;
  } cases[] = {
      {L"Join:\r\n\tMeeting 1\nend\r", L"Join:\r\n\tMeeting 1\nend\r"},
      {L"Join\a\x1b[2J\f\v:\r\n\u202Emoc.live//:sptth", L"Join[2J:\r\nmoc.live//:sptth"},
      {L"a\u2028b\u2029c\x85"
       L"d\u200Fe",
       L"abcde"},
      {L"R\u00e9union \u4f1a\u8bae\u00a0\u200d\U0001F600",
       L"R\u00e9union \u4f1a\u8bae\u00a0\u200d\U0001F600"},
  };
  for (const auto& c : cases) EXPECT_EQ(WithoutControlCharactersButLineBreaks(c.text), c.kept) << c.text;
}

// In HTML, one right after "<", "</" or "<!" made that text or a comment;
// a zero-width space keeps that reading where it goes.
TEST(ControlCharacters, AnInvitationsHtmlReadsAsBefore) {
  const struct {
    const wchar_t* html;
    const wchar_t* kept;
  } cases[] = {
      {L"<p>Join\a</p>\r\n\t<b>x\x1b</b>", L"<p>Join</p>\r\n\t<b>x</b>"},
      {L"Join</\x01", L"Join</\u200B"},
      {L"a</\x01\x02"
       L"b>c",
       L"a</\u200Bb>c"},
      {L"1 <\x7fPasscode 1234", L"1 <\u200BPasscode 1234"},
      {L"<!\u202E-- x -->y", L"<!\u200B-- x -->y"},
      {L"<p\x01>x</p\x02>", L"<p>x</p>"},
      {L"<\t/p>", L"<\t/p>"},
  };
  for (const auto& c : cases) EXPECT_EQ(WithoutControlCharactersInHtml(c.html), c.kept) << c.html;
}

}  // namespace
