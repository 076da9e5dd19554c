// The commit rule on real stand-in items: each row checks the whole body
// (or document) before and after, and what identifier is reported.
#include "mailaddin/body/body.h"

#include <gtest/gtest.h>

#include <functional>
#include <json/value.h>

#include "standin_item.h"
#include "winhelpers/json_text.h"

namespace {

const std::string kInv1 =
    "\r\nJoin the online meeting\r\nhttps://meet.example.com/j/123\r\nMeeting number: 123 456\r\n";
// kInv1 with blanks added and one taken out: 123 456 has become 123456. Merely shrinking runs of
// blanks to one would not make the two equal; the comparison has to ignore blanks altogether.
const std::string kInv1Blanks =
    "\r\nJoin the  online meeting\r\n\thttps://meet.example.com/j/123 \r\nMeeting number: 123456\r\n";
// Differs from kInv1 in visible text, by the password line and the last digit, so it counts as a
// real change.
const std::string kInv2 =
    "\r\nJoin the online meeting\r\nhttps://meet.example.com/j/123\r\nPassword: 9876\r\nMeeting number: 123 "
    "457\r\n";
const std::string kNotes = "Agenda:\r\n1. budget\r\n";
const std::string kBye = "Bye, Ann\r\n";

// Reads one string out of an identifier, which is JSON text. If it does not parse the result is
// empty, so a broken identifier shows up as a mismatch with the expected text.
std::wstring IdText(const std::wstring& segId, const char* key) {
  Json::Value id;
  std::wstring text;
  if (winhelpers::ParseJson(segId, &id)) winhelpers::ReadJsonWideString(id, key, &text);
  return text;
}

// One row is a short history: commit prior if there is one, let the user edit the body, then
// commit segment and compare. The rows fill the fields by position.
struct CommitCase {
  const char* name;
  BodyOptions options;
  bool withInspector;
  std::string prior;  // an invitation committed first (its identifier is the old one), or none
  std::function<void(StandinItem&)> userEdit;
  std::wstring segment;
  BOOL clientScheduled;
  std::string expectedBody;
  bool expectReported;
  std::string expectedIdTxt;  // the "txt" of the new identifier, when one is reported
  int expectedWrites;         // Body writes by the commit; -1: not checked
};

// Text after the invitation tells a replacement in place from a removal followed by an append.
void AddBye(StandinItem& item) {
  item.state().body += kBye;
}
void EditFirstLine(StandinItem& item) {
  std::string& body = item.state().body;
  // 23 is the length of the searched words, so the line break after them stays. The words must be
  // in the body: replace throws when find returns npos.
  body.replace(body.find("Join the online meeting"), 23, "Join us");
}

TEST(CommitRulePlainText, Table) {
  // The body after EditFirstLine. The old invitation is no longer recognised in it, so its remains
  // count as the user's text and every row with this edit must keep them.
  const std::string edited =
      kNotes + "\r\nJoin us\r\nhttps://meet.example.com/j/123\r\nMeeting number: 123 456\r\n";
  // An empty segment and a blank invitation are different requests: with an old identifier, the
  // first removes the invitation found, while the second leaves it and reports nothing. When only
  // blanks changed, the identifier reported still carries kInv1, the text that is really in the
  // body, and not the new spelling.
  const CommitCase cases[] = {
      // The append path writes and records no empty segment.
      {"empty segment and empty id take the append path",
       {},
       false,
       "",
       nullptr,
       L"",
       FALSE,
       kNotes,
       false,
       "",
       0},
      {"empty id appends", {}, false, "", nullptr, SegmentJson(kInv1), FALSE, kNotes + kInv1, true, kInv1, 1},
      {"a blank invitation is neither written nor recorded",
       {},
       false,
       "",
       nullptr,
       SegmentJson(" \r\n\t "),
       FALSE,
       kNotes,
       false,
       "",
       0},
      {"an update to a blank invitation keeps the old one",
       {},
       false,
       kInv1,
       nullptr,
       SegmentJson("\r\n"),
       FALSE,
       kNotes + kInv1,
       false,
       "",
       0},
      {"putInvitationAtTheTop: a plain body still gets it at the end",
       {false, true},
       false,
       "",
       nullptr,
       SegmentJson(kInv1),
       FALSE,
       kNotes + kInv1,
       true,
       kInv1,
       1},
      {"forcePlaintext edits a Word inspector's item as plain text",
       {true, false},
       true,
       "",
       nullptr,
       SegmentJson(kInv1),
       FALSE,
       kNotes + kInv1,
       true,
       kInv1,
       1},
      {"found and unchanged writes nothing",
       {},
       false,
       kInv1,
       AddBye,
       SegmentJson(kInv1),
       FALSE,
       kNotes + kInv1 + kBye,
       true,
       kInv1,
       0},
      {"found and changed only in blanks writes nothing",
       {},
       false,
       kInv1,
       AddBye,
       SegmentJson(kInv1Blanks),
       FALSE,
       kNotes + kInv1 + kBye,
       true,
       kInv1,
       0},
      {"found and changed replaces in place",
       {},
       false,
       kInv1,
       AddBye,
       SegmentJson(kInv2),
       FALSE,
       kNotes + kInv2 + kBye,
       true,
       kInv2,
       1},
      {"not found and client-scheduled keeps the user's text and adds",
       {},
       false,
       kInv1,
       EditFirstLine,
       SegmentJson(kInv2),
       TRUE,
       edited + kInv2,
       true,
       kInv2,
       1},
      {"not found, changed: kept, and the new one added",
       {},
       false,
       kInv1,
       EditFirstLine,
       SegmentJson(kInv2),
       FALSE,
       edited + kInv2,
       true,
       kInv2,
       1},
      {"empty segment with an id removes it",
       {},
       false,
       kInv1,
       AddBye,
       L"",
       FALSE,
       kNotes + kBye,
       false,
       "",
       1},
      {"empty segment with an id not found leaves the body",
       {},
       false,
       kInv1,
       EditFirstLine,
       L"",
       FALSE,
       edited,
       false,
       "",
       0},
  };
  for (const CommitCase& c : cases) {
    SCOPED_TRACE(c.name);
    StandinItem item(kNotes, c.withInspector);
    CBody::Text oldId;
    if (!c.prior.empty()) {
      CBody body(item.item(), c.options);
      // The set-up is asserted, since the row's expectations mean nothing without it; a failure
      // here ends the whole test, later rows included.
      ASSERT_TRUE(body.CommitSegment(SegmentJson(c.prior).c_str(), L"", FALSE, oldId));
      ASSERT_EQ(item.state().body, kNotes + c.prior);
    }
    if (c.userEdit) c.userEdit(item);
    // Counted after the prior commit and the edit, so that the difference below holds the writes
    // of the tested commit alone.
    const int writesBefore = item.BodyWrites();

    // A new CBody, as the one that made the prior commit is gone: only the item and oldId link the
    // two commits.
    CBody body(item.item(), c.options);
    ASSERT_TRUE(body.HasEditor());
    // Holds for the row with a Word inspector too, because forcePlaintext overrides it.
    EXPECT_FALSE(body.IsWordEditorChosen());
    CBody::Text newId;
    const bool reported = body.CommitSegment(c.segment.c_str(), oldId, c.clientScheduled, newId);

    EXPECT_EQ(item.state().body, c.expectedBody);
    EXPECT_EQ(reported, c.expectReported);
    if (c.expectReported) {
      EXPECT_EQ(Narrow(IdText(newId.c_str(), "txt")), c.expectedIdTxt);
    }
    if (!c.expectReported) {
      // A commit that reports nothing must also leave the identifier empty, even when an old one
      // was passed in.
      EXPECT_TRUE(newId.IsEmpty());
    }
    if (c.expectedWrites >= 0) {
      EXPECT_EQ(item.BodyWrites() - writesBefore, c.expectedWrites);
    }
  }
}

TEST(CommitRulePlainText, NoAppointmentNoEditor) {
  StandinItem item(kNotes, false);
  // An object that is not an appointment (the document of no inspector).
  Microsoft::WRL::ComPtr<IDispatch> other = item.Document();
  CBody body(other.Get(), {});
  EXPECT_FALSE(body.HasEditor());
  CBody::Text id;
  // Without an editor each call still returns, with its own sign of failure: false from the commit
  // and the identification, E_FAIL from the copy.
  EXPECT_FALSE(body.CommitSegment(SegmentJson(kInv1).c_str(), L"", FALSE, id));
  EXPECT_EQ(body.CopyAllContentToClipboard(), E_FAIL);
  EXPECT_FALSE(body.CanIdentifySegment(L"{\"txt\":\"x\"}"));
  EXPECT_EQ(item.state().body, kNotes);
}

}  // namespace
