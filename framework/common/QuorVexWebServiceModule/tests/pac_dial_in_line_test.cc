/*
 * Checks the text line that BuildPacDialInLine makes from the phone numbers and conference code of
 * a PACMeeting. Make turns a table row into a message, and the tests compare the built line with
 * the expected string. Numbers of field 3 come first, a comma separates them, the caller's word
 * stands before the last one, and the code follows with a closing #.
 */
#include "webservice_schema/pac_dial_in_line.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace proto = com::quorvex::webapp::proto;

namespace {

const std::string kAnd = "and";

struct Case {
  const char* what;
  std::vector<const char*> field3;  // nullptr: an entry without field 4
  std::vector<const char*> field2;
  bool has_code;
  long long code;
  std::string expected;
};

proto::PACMeeting Make(const Case& c) {
  proto::PACMeeting meeting;
  for (const char* number : c.field3) {
    auto* entry = meeting.add_country_code_3();
    if (number) entry->set_text_4(number);
  }
  for (const char* number : c.field2) {
    auto* entry = meeting.add_country_code_2();
    if (number) entry->set_text_4(number);
  }
  // With has_code false the field stays unset, which differs from a code of 0: two numbers then
  // give "A and B, #", with no digits before the #.
  if (c.has_code) meeting.set_conferencecode(c.code);
  return meeting;
}

TEST(PacDialInLine, JoinsNumbersAndAppendsTheCode) {
  const std::vector<Case> cases = {
      {"field 3 before field 2", {"A"}, {"B", "C"}, true, 42, "A, B and C, 42#"},
      {"one number", {"A"}, {}, true, 7, "A, 7#"},
      {"two numbers", {}, {"A", "B"}, true, 7, "A and B, 7#"},
      {"four numbers", {"A", "B"}, {"C", "D"}, true, 1, "A, B, C and D, 1#"},
      {"no code", {"A", "B"}, {}, false, 0, "A and B, #"},
      {"negative code", {"A"}, {}, true, -12, "A, -12#"},
      {"64-bit code", {"A"}, {}, true, 9000000000123LL, "A, 9000000000123#"},
      {"no numbers", {}, {}, true, 5, ""},
      {"only an empty number", {nullptr}, {}, true, 5, ""},
      {"an entry without field 4 still counts", {"A"}, {nullptr}, true, 5, "A and , 5#"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, proto::BuildPacDialInLine(Make(c), kAnd)) << c.what;
  }
}

TEST(PacDialInLine, TextsPassThroughAsUtf8) {
  const Case c{"", {"+49 30 1234"}, {"+886 2 5678"}, true, 99, ""};
  EXPECT_EQ("+49 30 1234 \xE5\x92\x8C +886 2 5678, 99#", proto::BuildPacDialInLine(Make(c), "\xE5\x92\x8C"));
}

}  // namespace
