// The message of a refused request for each kind of error the client names.
#include <string>

#include <gtest/gtest.h>

#include "meetplanner/requests/client_error_text.h"

namespace {

std::wstring FakeString(unsigned id) {
  switch (id) {
    case 138:
      return L"Refused:  ";
    case 241:
      return L"owner of %s";
    case 284:
      return L"PMI busy, ask %s";
    case 285:
      return L"PMI busy, see %s, ask %s";
    default:
      return L"<" + std::to_wstring(id) + L">";
  }
}

TEST(ClientErrorText, EachKnownErrorGivesItsMessage) {
  const struct {
    std::wstring rest;
    int feedback;
    std::wstring link, contact;
    std::wstring expected;
  } cases[] = {
      {L"Error 3068", 1, L"", L"", L"<137>"},
      {L"Error 3068 for b@x", 1, L"", L"", L"<137>"},
      {L"Error 3003", 2, L"", L"", L"<158>"},
      {L"Error 3070", 1, L"", L"", L"<159>"},
      {L"Error 3402", 1, L"", L"", L"<266>"},
      {L"Error 3002", 3, L"", L"", L"<160>"},
      {L"Error 3001 K42", 2, L"", L"", L"<110>"},
      {L"Error 2", 1, L"", L"", L"<119>"},
      {L"error 5003", 1, L"", L"", L"<119>"},
      {L"code 100006000 expired", 1, L"", L"", L"<119>"},
      {L"Error 20", 1, L"", L"", L"Error 20"},            // "Error 2" only as the whole text
      {L"error 3068", 1, L"", L"", L"error 3068"},        // codes are matched in their case
      {L"Error 3003 Error 3068", 1, L"", L"", L"<137>"},  // the first rule wins
      {L"0", 1, L"", L"", L"0"},
      {L"", 1, L"", L"", L""},
      {L"Something odd", 1, L"", L"", L"Something odd"},
      // 3105: the contact from the window, else the account's for a create,
      // else the owner of the personal meeting ID; the link when given.
      {L"Error 3105", 1, L"", L"", L"PMI busy, ask <238>"},
      {L"Error 3105", 2, L"", L"", L"PMI busy, ask owner of 555"},
      {L"Error 3105", 2, L"", L"Ann", L"PMI busy, ask Ann"},
      {L"Error 3105", 2, L"http://l", L"Ann", L"PMI busy, see http://l, ask Ann"},
      {L"Error 3105", 2, L"http://l", L"", L"PMI busy, see http://l, ask "},
      {L"Error 3105", 1, L"http://l", L"", L"PMI busy, see http://l, ask <238>"},
      // 1113 to 1115: the refused hosts by their first '#' field.
      {L"Error 1113;a@x.com#1,b@y.com#2", 1, L"", L"", L"Refused: a@x.com b@y.com"},
      {L"Error 1115;c@z.com", 1, L"", L"", L"Refused: c@z.com"},
      {L"Error 1114", 1, L"", L"", L"Error 1114"},
  };
  for (const auto& c : cases) {
    ClientErrorInput input;
    input.rest = c.rest;
    input.lastFeedbackType = c.feedback;
    input.linkText = c.link;
    input.contactText = c.contact;
    input.roomMeetingId = L"555";
    EXPECT_EQ(MakeClientErrorText(input, &FakeString), c.expected) << c.rest << " / " << c.feedback;
  }
}

// The codes that the request pump's message shows by number read from the
// same table.
TEST(ClientErrorText, ACodeByNumberHasTheTextOfTheTable) {
  const struct {
    int code;
    unsigned text;
  } cases[] = {{3001, 110}, {3002, 160}, {3003, 158}, {5003, 119}, {100006000, 119},
               {2, 119},    {3068, 137}, {3105, 0},   {1113, 0},   {42, 0}};
  for (const auto& c : cases) EXPECT_EQ(ClientErrorStringId(c.code), c.text) << c.code;
}

}  // namespace
