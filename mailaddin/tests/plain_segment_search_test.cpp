// Finding an invitation in a plain body: found only where exactly one span
// can be it, so that text of the user's is never taken for it.
#include "mailaddin/body/plain_segment_search.h"

#include <gtest/gtest.h>

namespace {

using plain_segment::FindSegment;
using plain_segment::Span;

// The line breaks at both ends belong to the invitation, but the span a search reports leaves them
// out.
const std::wstring kInvitation = L"\r\nJoin the meeting\r\nhttps://meet.example.com/j/1\r\nNumber: 123\r\n";
// 59 characters, against 63 with the outer line breaks; the expected positions below build on
// these lengths.
const std::wstring kCore = L"Join the meeting\r\nhttps://meet.example.com/j/1\r\nNumber: 123";

// The cases show two ways to a match: the whole text standing once, or, after an edit inside, the
// first and last lines each standing once and in that order. An outer line that is repeated gives
// no answer, since either occurrence could be the user's. An invitation of one line has no inside
// to edit, so it must stand unchanged.
TEST(PlainSegmentSearch, FindsExactlyOneSpanOrNone) {
  const struct {
    const char* name;
    std::wstring body;
    std::wstring invitation;
    bool found;
    std::wstring spanText;  // the body's text in the span found
  } cases[] = {
      {"as written, between the user's text", L"Hello\r\n" + kInvitation + L"Bye", kInvitation, true, kCore},
      {"line breaks of another kind in the identifier", L"A\r\n" + kCore + L"\r\nB",
       L"Join the meeting\nhttps://meet.example.com/j/1\rNumber: 123", true, kCore},
      {"edited inside, first and last lines kept",
       L"A\r\nJoin the meeting\r\nmy own note\r\nNumber: 123\r\nB", kInvitation, true,
       L"Join the meeting\r\nmy own note\r\nNumber: 123"},
      {"standing twice", L"A" + kInvitation + L"B" + kInvitation, kInvitation, false, L""},
      {"first line changed by the user", L"A\r\nJoin us\r\nhttps://meet.example.com/j/1\r\nNumber: 123\r\nB",
       kInvitation, false, L""},
      {"last line changed by the user",
       L"A\r\nJoin the meeting\r\nhttps://meet.example.com/j/1\r\nNo: 1\r\nB", kInvitation, false, L""},
      {"end before start", L"\r\nNumber: 123 then Join the meeting\r\nx", kInvitation, false, L""},
      {"first line also in the user's text",
       L"Join the meeting\r\n...\r\nJoin the meeting\r\nedited\r\nNumber: 123", kInvitation, false, L""},
      {"last line also in the user's text", L"Join the meeting\r\nedited\r\nNumber: 123\r\nNumber: 123",
       kInvitation, false, L""},
      {"one line, standing once", L"Hello Join: https://x.example/1 bye", L"Join: https://x.example/1\r\n",
       true, L"Join: https://x.example/1"},
      {"one line, standing twice", L"Join: https://x.example/1 Join: https://x.example/1",
       L"Join: https://x.example/1", false, L""},
      {"one line, edited", L"Join: https://x.example/2", L"Join: https://x.example/1", false, L""},
      {"empty invitation", L"Hello", L"\r\n\r\n", false, L""},
      {"empty body", L"", kInvitation, false, L""},
  };
  for (const auto& c : cases) {
    Span span;
    // A mismatch ends the test, so later cases do not run. The span is read only after a hit; what
    // it holds after a miss is not part of what is tested.
    ASSERT_EQ(FindSegment(c.body, c.invitation, &span), c.found) << c.name;
    if (c.found) {
      EXPECT_EQ(c.body.substr(span.start, span.end - span.start), c.spanText) << c.name;
    }
  }
}

// Where the invitation was written picks the add-in's copy among several;
// without a copy there the search is ambiguous, and the user's edits keep
// their own answers.
TEST(PlainSegmentSearch, ThePositionWrittenPicksTheCopyOrTheSearchIsAmbiguous) {
  using plain_segment::kUnknownPosition;
  using plain_segment::LocateSegment;
  using plain_segment::Search;
  const std::wstring twice = L"A" + kInvitation + L"B" + kInvitation;  // the first copy at 3
  // 67 here: "A", the 63 characters of the first copy, "B" and the two line breaks that lead the
  // second.
  const size_t second = twice.rfind(kCore);
  const struct {
    const char* name;
    std::wstring body;
    // Must be the first character of a copy after its leading line breaks: in the doubled body 3
    // picks a copy, while 1, where the breaks begin, does not. It decides only between several
    // candidates, so a lone copy at 2 is found although 0 is given.
    size_t writtenAt;
    Search found;
    size_t start;  // of the span found
  } cases[] = {
      {"the second copy", twice, second, Search::kFound, second},
      {"the first copy", twice, 3, Search::kFound, 3},
      {"three copies, the middle one", kCore + L"x" + kCore + L"y" + kCore, kCore.size() + 1, Search::kFound,
       kCore.size() + 1},
      {"no copy begins there", twice, 4, Search::kAmbiguous, 0},
      {"a position before the line breaks", twice, 1, Search::kAmbiguous, 0},
      {"no position", twice, kUnknownPosition, Search::kAmbiguous, 0},
      {"at the end of the body", twice, twice.size(), Search::kAmbiguous, 0},
      {"beyond the body", twice, twice.size() + 5, Search::kAmbiguous, 0},
      {"one copy elsewhere: the copy", L"xy" + kCore, 0, Search::kFound, 2},
      {"no copy", L"nothing here", 0, Search::kAbsent, 0},
      {"the first line also the user's",
       L"Join the meeting\r\n...\r\nJoin the meeting\r\nedited\r\nNumber: 123", 0, Search::kAmbiguous, 0},
      {"end before start", L"\r\nNumber: 123 then Join the meeting\r\nx", 0, Search::kAbsent, 0},
  };
  for (const auto& c : cases) {
    Span span;
    ASSERT_EQ(LocateSegment(c.body, kInvitation, c.writtenAt, &span), c.found) << c.name;
    if (c.found == Search::kFound) {
      EXPECT_EQ(span.start, c.start) << c.name;
      // Holds because the spans found in this table are unedited copies, 59 characters long; a
      // case with an edited copy would need an end of its own.
      EXPECT_EQ(span.end, c.start + kCore.size()) << c.name;
    }
  }
}

// The separator is both the first and the last line of this invitation and stands in its middle
// too. The edited body holds it three times, as the invitation does, so the outer two still mark
// the span; a search that wanted each outer line to stand just once would fail here.
TEST(PlainSegmentSearch, RepeatedLinesInsideTheInvitationDoNotMakeItAmbiguous) {
  const std::wstring invitation = L"-----\r\nJoin\r\n-----\r\nNumber: 1\r\n-----";
  const std::wstring edited = L"-----\r\nJoin\r\nnote\r\n-----\r\nNumber: 1\r\n-----";
  Span span;
  ASSERT_TRUE(FindSegment(L"A\r\n" + edited + L"\r\nB", invitation, &span));
  EXPECT_EQ(span.start, 3u);
  // The end is one past the last character: 3 + 42 = 45, with the added note counted in.
  EXPECT_EQ(span.end, 3u + edited.size());
  // One more separator line of the user's makes it ambiguous.
  EXPECT_FALSE(FindSegment(L"-----\r\nA\r\n" + edited + L"\r\nB", invitation, &span));
}

TEST(PlainSegmentSearch, WideningTakesOnlyTheInvitationsOwnLineBreaks) {
  const std::wstring user = L"Hello\r\n";
  // Two line breaks stand on each side of the core, one the user's and one the invitation's, so
  // widening too far or too little shows in what is left.
  const std::wstring body = user + kInvitation + L"\r\nBye";
  Span span;
  ASSERT_TRUE(FindSegment(body, kInvitation, &span));
  // The search gives 9 to 68 and widening makes it 7 to 70, which takes one line break on each
  // side. The invitation is passed with its outer breaks, as they tell how much may be taken.
  const Span widened = plain_segment::WidenOverOwnLineBreaks(body, kInvitation, span);
  std::wstring removed = body;
  removed.erase(widened.start, widened.end - widened.start);
  EXPECT_EQ(removed, user + L"\r\nBye");

  // A body that no longer holds the line breaks keeps whatever stands there.
  const std::wstring tight = L"Hello" + kCore + L"Bye";
  ASSERT_TRUE(FindSegment(tight, kInvitation, &span));
  // The neighbours are "o" and "B" instead of line breaks, so the span must stay at 5 to 64, or
  // letters of the user's would be removed with it.
  const Span same = plain_segment::WidenOverOwnLineBreaks(tight, kInvitation, span);
  EXPECT_EQ(same.start, span.start);
  EXPECT_EQ(same.end, span.end);
}

TEST(PlainSegmentSearch, SameTextIgnoresOnlyBlanksTabsAndLineBreaks) {
  // Blanks count for nothing even where one side has none: "No: 1" and "No:1 " both come down to
  // "No:1". Letter case and digits still count, as the next two checks show.
  EXPECT_TRUE(plain_segment::IsSameText(L"Join  the\tmeeting\r\nNo: 1", L"Join the meeting\nNo:1 "));
  EXPECT_FALSE(plain_segment::IsSameText(L"Join the meeting", L"join the meeting"));
  EXPECT_FALSE(plain_segment::IsSameText(L"No: 1", L"No: 2"));
  EXPECT_FALSE(plain_segment::IsSameText(L"No:\u00a01", L"No: 1"));  // a no-break space is text
}

}  // namespace
