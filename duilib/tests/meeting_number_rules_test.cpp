// The meeting-number edit's text rules: grouping, separator positions from
// the format string, the character filter, the caret and the paste rules
// for join links and personal links.
#include <gtest/gtest.h>

#include <string>

#include "../src/controls/meeting_number_rules.h"

namespace DuiLib::meeting_number {
namespace {

// Types `digits` one by one as the native window does: insert at the end,
// clean, group.
std::wstring TypeAll(const std::wstring& digits, const Rules& rules) {
  // FilterChar may rewrite the character through its reference, so the filtered one is appended.
  // Clean then removes the old separators, so the groups are worked out anew from bare characters:
  // "123" plus 4 becomes "1234" and then "123-4".
  std::wstring text;
  for (wchar_t ch : digits) {
    wchar_t filtered = ch;
    if (FilterChar(filtered, rules) != CharAction::kAccept) continue;
    text = GroupForTyping(Clean(text + filtered), rules);
  }
  return text;
}

TEST(MeetingNumberRules, TypedDigitsAreGroupedByLengthAndFormat) {
  // The separators stand after 3 and 7 digits for a length of 11, and after 3 and 6 for a length
  // of 10. A format moves the first one only: with "5," the second stays after the seventh digit,
  // giving 12345-67-8901.
  struct Case {
    int maxLength;
    const wchar_t* format;
    bool numberOnly;
    const wchar_t* typed;
    const wchar_t* shown;
  } cases[] = {
      {11, L"", false, L"12345678901", L"123-4567-8901"},
      {10, L"", false, L"1234567890", L"123-456-7890"},
      {11, L"4,3,", false, L"12345678901", L"1234-567-8901"},
      {11, L"4,", false, L"12345678901", L"1234-567-8901"},  // only the first position changes
      {11, L"5,", false, L"12345678901", L"12345-67-8901"},
      {11, L"0,0,", false, L"12345678901", L"123-4567-8901"},  // nonsense sizes fall back
      {11, L"4", false, L"12345678901", L"123-4567-8901"},     // no comma: defaults
      {11, L"", true, L"12345678901", L"12345678901"},         // number-only: never a separator
      {11, L"", false, L"123456789012", L"123-4567-8901"},     // a 12th digit is dropped
      {11, L"", false, L"1a2 3-4", L"123-4"},                  // letters, blanks and dashes are not kept
      {11, L"", false, L"123", L"123"},
      {11, L"", false, L"1234", L"123-4"},
  };
  for (const Case& c : cases) {
    // New rules for each row keep one row's format or number-only mode from reaching the next.
    Rules rules;
    rules.maxLength = c.maxLength;
    rules.format = c.format;
    rules.numberOnly = c.numberOnly;
    EXPECT_EQ(TypeAll(c.typed, rules), c.shown) << c.format << " " << c.typed;
  }
}

TEST(MeetingNumberRules, PastedTextReachingAGroupBoundaryEndsWithASeparator) {
  Rules rules;
  // Unlike typing, which leaves "123" as it is, pasting adds the separator as soon as a group is
  // full. The last group gets none: 11 digits end without a dash.
  EXPECT_EQ(GroupForPasting(L"123", rules), L"123-");
  EXPECT_EQ(GroupForPasting(L"1234567", rules), L"123-4567-");
  EXPECT_EQ(GroupForPasting(L"12345678901", rules), L"123-4567-8901");
  rules.numberOnly = true;
  EXPECT_EQ(GroupForPasting(L"1234567", rules), L"1234567");
  // After a paste of three digits, typing a fourth regroups.
  rules.numberOnly = false;
  EXPECT_EQ(GroupForTyping(Clean(L"123-4"), rules), L"123-4");
}

TEST(MeetingNumberRules, TheFilterKeepsDigitsAndNamesByMode) {
  // Refused characters are dropped, while kPass lets control characters such as backspace through
  // untouched. `out` is checked even for a refusal, because the character may already have been
  // rewritten: Q comes back as q with both modes off, but stays Q when share codes are supported.
  struct Case {
    wchar_t in;
    bool vanity;
    bool shareCode;
    CharAction action;
    wchar_t out;
  } cases[] = {
      {L'7', false, false, CharAction::kAccept, L'7'},    {L'a', false, false, CharAction::kRefuse, L'a'},
      {L'a', true, false, CharAction::kAccept, L'a'},     {L'.', true, false, CharAction::kAccept, L'.'},
      {L'.', false, false, CharAction::kRefuse, L'.'},    {L'Q', true, false, CharAction::kAccept, L'q'},
      {L'Q', false, true, CharAction::kAccept, L'Q'},     {L'Q', false, false, CharAction::kRefuse, L'q'},
      {L'-', false, false, CharAction::kRefuse, L'-'},    {L' ', true, false, CharAction::kRefuse, L' '},
      {L'\b', false, false, CharAction::kPass, L'\b'},    {0x16, false, false, CharAction::kPass, 0x16},
      {0x00E9, true, false, CharAction::kRefuse, 0x00E9},
  };
  for (const Case& c : cases) {
    Rules rules;
    rules.vanity = c.vanity;
    rules.supportShareCode = c.shareCode;
    wchar_t ch = c.in;
    EXPECT_EQ(FilterChar(ch, rules), c.action) << static_cast<int>(c.in);
    EXPECT_EQ(ch, c.out) << static_cast<int>(c.in);
  }
}

// The caret goes right after the characters before it, in the groups of
// the text it lands in, past a separator that follows them.
TEST(MeetingNumberRules, TheCaretFollowsTheGroupsOfItsOwnText) {
  // `kept` counts characters without separators, and `caret` is an index into the grouped text.
  // For 9 in "123-4567-89" the two separators passed make it 11. For 3 the caret is 3 in "123",
  // where nothing follows, but 4 in "123-4", where it steps over the dash.
  const struct {
    const char* mode;
    int kept;
    const wchar_t* text;
    int caret;
  } cases[] = {
      {"3-4-4", 2, L"12", 2},
      {"3-4-4, at the end of the first group", 3, L"123", 3},
      {"3-4-4, before a separator", 3, L"123-4", 4},
      {"3-4-4", 5, L"123-45", 6},
      {"3-4-4", 6, L"123-4567", 7},
      {"3-3-4", 6, L"123-456-7", 8},
      {"3-4-4", 9, L"123-4567-89", 11},
      {"3-4-4, a paste up to a group's end", 3, L"123-", 4},
      {"number only", 6, L"123459678", 6},
      {"number only", 11, L"12345678901", 11},
      {"personal-link name", 5, L"janex.doe", 5},
      {"personal-link name", 8, L"jane.roe", 8},
      {"4-4 format", 3, L"1203-4567-89", 3},
      {"4-4 format", 4, L"1203-4567-89", 5},
      {"4-4 format", 9, L"1203-4567-89", 11},
      {"nothing before it", 0, L"123-4", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(CaretAfter(c.kept, c.text), c.caret) << c.mode << " " << c.kept;
}

TEST(MeetingNumberRules, PastedLinksKeepTheirNumberOrTheirName) {
  // The first three columns are the text in the edit and its selection, which the clipboard
  // replaces; equal ends mean a bare caret. Pasting 99 at 3 in "123-4" gives the digits 123994,
  // shown as "123-994"; five digits lie before the caret, so it lands at 6.
  struct Case {
    const wchar_t* window;
    int start;
    int end;
    const wchar_t* clipboard;
    bool supportVanity;
    bool accepted;
    const wchar_t* text;
    bool vanity;
    int caret;
  } cases[] = {
      {L"", 0, 0, L"https://x.example/j/12345678901?pwd=abc", false, true, L"123-4567-8901", false, 13},
      {L"", 0, 0, L"HTTPS://x.example/j/12345678901/", false, true, L"123-4567-8901", false, 13},
      {L"", 0, 0, L"https://x.example/my/john.doe", false, true, L"john.doe", true, 8},
      {L"", 0, 0, L"https://x.example/my/", false, true, L"", false, 0},
      {L"", 0, 0, L"123", false, true, L"123-", false, 4},
      {L"", 0, 0, L"123 456 7890", false, true, L"123-4567-890", false, 12},
      {L"", 0, 0, L"jane.roe", true, true, L"jane.roe", true, 8},
      {L"", 0, 0, L"jane.roe", false, true, L"", false, 0},           // names only where supported
      {L"123-4567-8901", 13, 13, L"5", false, false, L"", false, 0},  // longer than 11: refused
      {L"", 0, 0, L"123456789012", false, false, L"", false, 0},
      {L"123-4", 3, 3, L"99", false, true, L"123-994", false, 6},         // inside the text
      {L"123-4567-8901", 0, 13, L"555", false, true, L"555-", false, 4},  // replaces the selection
  };
  for (const Case& c : cases) {
    Rules rules;
    rules.supportVanity = c.supportVanity;
    // Paste changes the rules through its reference, so a copy is needed to show that a refused
    // paste left the mode and the length alone.
    const Rules before = rules;
    // 11 and 40 are the greatest lengths for a number and for a name; an accepted paste stores the
    // one that fits its mode in maxLength. A link with a name switches to name mode even when
    // supportVanity is off.
    PasteResult result = Paste(c.window, c.start, c.end, c.clipboard, rules, 11, 40);
    // Accepted does not mean that text remains: a name pasted where names are not supported is
    // accepted and leaves an empty text.
    EXPECT_EQ(result.accepted, c.accepted) << c.clipboard;
    if (!c.accepted) {
      EXPECT_EQ(rules.vanity, before.vanity) << c.clipboard;
      EXPECT_EQ(rules.maxLength, before.maxLength) << c.clipboard;
      // A refused paste has no text or caret to compare, so those columns are mere fillers in its
      // rows.
      continue;
    }
    EXPECT_EQ(result.text, c.text) << c.clipboard;
    EXPECT_EQ(rules.vanity, c.vanity) << c.clipboard;
    EXPECT_EQ(rules.maxLength, c.vanity ? 40 : 11) << c.clipboard;
    EXPECT_EQ(result.caret, c.caret) << c.clipboard;
  }
}

TEST(MeetingNumberRules, HostilePastesAreRefusedOrBounded) {
  Rules rules;
  // One character over the limit is refused as a whole, not shortened.
  PasteResult huge = Paste(L"", 0, 0, std::wstring(kMaxPasteLength + 1, L'1'), rules, 11, 40);
  EXPECT_FALSE(huge.accepted);
  // Selections outside the text are clamped, never read past it.
  PasteResult clamped = Paste(L"12", -7, 900, L"3", rules, 11, 40);
  EXPECT_TRUE(clamped.accepted);
  EXPECT_EQ(clamped.text, L"3");
  PasteResult slashes = Paste(L"", 0, 0, L"////", rules, 11, 40);
  EXPECT_TRUE(slashes.accepted);
  EXPECT_EQ(slashes.text, L"");
}

TEST(MeetingNumberRules, SetTextChoosesTheModeByItsStart) {
  // The same rules go through every call, so each result also depends on the mode left by the call
  // before.
  Rules rules;
  rules.supportVanity = true;
  ChooseModeForText(L"john", rules);
  EXPECT_TRUE(rules.vanity);
  // A link also starts with a letter, but it turns name mode off, unlike the plain name before it.
  ChooseModeForText(L"https://x/my/a", rules);
  EXPECT_FALSE(rules.vanity);
  ChooseModeForText(L"john", rules);
  // Empty text gives no hint, so the mode stays as "john" set it.
  ChooseModeForText(L"", rules);
  EXPECT_TRUE(rules.vanity);
  ChooseModeForText(L"9", rules);
  EXPECT_FALSE(rules.vanity);
  // Without support for names, a leading letter no longer turns the mode on.
  rules.supportVanity = false;
  ChooseModeForText(L"john", rules);
  EXPECT_FALSE(rules.vanity);
}

}  // namespace
}  // namespace DuiLib::meeting_number
