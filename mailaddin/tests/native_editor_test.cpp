// The plain-text editor on stand-in items: the user's text around the
// invitation is kept byte for byte; only the one span found is touched.
#include "mailaddin/native_editor.h"

#include <gtest/gtest.h>

#include "mailaddin/body.h"
#include "standin_item.h"

namespace {

const std::string kInv =
    "\r\nJoin the online meeting\r\nhttps://meet.example.com/j/123\r\nMeeting number: 123 456\r\n";
const std::string kShorter = "\r\nJoin the online meeting\r\nMeeting number: 123 456\r\n";
const std::string kLonger =
    "\r\nJoin the online meeting\r\nhttps://meet.example.com/j/123\r\nPassword: 9876\r\nDial-in: +1 555 "
    "0100\r\n"
    "Meeting number: 123 456\r\n";
// The user's own text, with characters that any conversion would spoil.
const std::string kBefore =
    "Dear all,\r\n\xC3\xA9t\xC3\xA9 \xE4\xBC\x9A\xE8\xAE\xAE \xF0\x9F\x98\x80\r\n\r\n";
const std::string kAfter = "\r\nP.S. bring the \"draft\" & notes\ttab\r\n";

std::wstring Clipboard() {
  std::wstring text;
  if (!::OpenClipboard(nullptr)) return L"<no clipboard>";
  if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* locked = static_cast<const wchar_t*>(::GlobalLock(data))) {
      text = locked;
      ::GlobalUnlock(data);
    }
  }
  ::CloseClipboard();
  return text;
}

// Commits through CBody as the appointment service does; the new identifier.
CBody::Text Commit(StandinItem& item, const std::string& txt, const CBody::Text& oldId, BOOL client = FALSE) {
  CBody body(item.item(), {});
  CBody::Text newId;
  body.CommitSegment(txt.empty() ? CBody::Text() : CBody::Text(SegmentJson(txt).c_str()), oldId, client,
                     newId);
  return newId;
}

TEST(NativeEditor, UserTextAroundTheInvitationSurvivesAddUpdateAndDelete) {
  StandinItem item(kBefore, false);
  CBody::Text id = Commit(item, kInv, L"");
  ASSERT_EQ(item.state().body, kBefore + kInv);
  item.state().body += kAfter;  // the user goes on writing below it

  const struct {
    const char* step;
    std::string invitation;
  } updates[] = {{"shorter", kShorter}, {"longer", kLonger}, {"same", kLonger}, {"back", kInv}};
  for (const auto& u : updates) {
    id = Commit(item, u.invitation, id);
    ASSERT_FALSE(id.IsEmpty()) << u.step;
    EXPECT_EQ(item.state().body, kBefore + u.invitation + kAfter) << u.step;
  }

  const CBody::Text removed = Commit(item, "", id);
  EXPECT_TRUE(removed.IsEmpty());
  EXPECT_EQ(item.state().body, kBefore + kAfter);
}

TEST(NativeEditor, UserEditInsideTheInvitationIsReplacedWithItButNothingOutside) {
  StandinItem item(kBefore, false);
  CBody::Text id = Commit(item, kInv, L"");
  std::string& body = item.state().body;
  body.insert(body.find("Meeting number"), "my own line\r\n");
  body += kAfter;
  {
    CBody check(item.item(), {});
    EXPECT_TRUE(check.CanIdentifySegment(id));
    // The text now in the body differs from the invitation: a change.
    EXPECT_TRUE(check.IsInviteChanged(id, SegmentJson(kInv).c_str()));
  }
  id = Commit(item, kLonger, id);
  EXPECT_EQ(item.state().body, kBefore + kLonger + kAfter);
}

TEST(NativeEditor, OneLineInvitation) {
  const std::string line = "Join: https://meet.example.com/j/123 (123 456)";
  StandinItem item("Hi\r\n", false);
  CBody::Text id = Commit(item, line, L"");
  item.state().body += " and more";
  id = Commit(item, "Join: https://meet.example.com/j/999 (999)", id);
  EXPECT_EQ(item.state().body, "Hi\r\nJoin: https://meet.example.com/j/999 (999) and more");
  Commit(item, "", id);
  EXPECT_EQ(item.state().body, "Hi\r\n and more");
}

TEST(NativeEditor, TheInvitationTwiceIsAmbiguousAndLeftAlone) {
  StandinItem item("", false);
  CBody::Text id = Commit(item, kInv, L"");
  item.state().body += "copy:" + kInv;  // the user pasted it once more
  const std::string twice = item.state().body;
  {
    CBody check(item.item(), {});
    EXPECT_FALSE(check.CanIdentifySegment(id));
  }
  // An update keeps both copies and adds the new invitation.
  const CBody::Text newId = Commit(item, kLonger, id);
  EXPECT_EQ(item.state().body, twice + kLonger);
  // A removal of the old identifier removes neither copy.
  Commit(item, "", id);
  EXPECT_EQ(item.state().body, twice + kLonger);
  // The new one is found again and removed alone.
  Commit(item, "", newId);
  EXPECT_EQ(item.state().body, twice);
}

TEST(NativeEditor, AttachmentsInsideTheAppendedInvitationMoveToItsStart) {
  StandinItem item("Hello\r\n", false);  // 7 units
  auto& attachments = item.state().attachments;
  attachments = {{"before.pdf", 3},
                 {"inside.png", 10},
                 {"at-end.png", 7 + static_cast<long>(kInv.size())},
                 {"at-start.doc", 7},
                 {"beyond.txt", 500}};
  Commit(item, kInv, L"");
  EXPECT_EQ(attachments[0].position, 3);    // before the invitation: stays
  EXPECT_EQ(attachments[1].position, 7);    // inside: to its start
  EXPECT_EQ(attachments[2].position, 8);    // inside too: after the one moved before it
  EXPECT_EQ(attachments[3].position, 7);    // at the start itself: not inside
  EXPECT_EQ(attachments[4].position, 500);  // beyond the end: stays
  EXPECT_EQ(item.state().body, "Hello\r\n" + kInv);
}

TEST(NativeEditor, ClipboardHoldsTheSegmentOrTheBody) {
  StandinItem item(kBefore, false);
  const CBody::Text id = Commit(item, kInv, L"");
  item.state().body += kAfter;
  CBody body(item.item(), {});
  ASSERT_EQ(body.CopyKivoSegmentToClipboard(id), S_OK);
  EXPECT_EQ(Clipboard(),
            L"Join the online meeting\r\nhttps://meet.example.com/j/123\r\nMeeting number: 123 456");
  ASSERT_EQ(body.CopyAllContentToClipboard(), S_OK);
  EXPECT_EQ(Clipboard(), Wide(kBefore + kInv + kAfter));
  // A segment that cannot be found: the whole body, as the Word editor does.
  ASSERT_EQ(body.CopyKivoSegmentToClipboard(L"{\"txt\":\"nowhere\\nto be found\"}"), S_OK);
  EXPECT_EQ(Clipboard(), Wide(kBefore + kInv + kAfter));
}

TEST(NativeEditor, IdentifierAndComparison) {
  StandinItem item("x", false);
  CNativeEditor editor(item.item());
  CBodySegment::Text id;
  EXPECT_FALSE(editor.GetID(id));  // none before anything was adopted or written
  ASSERT_TRUE(editor.Append(SegmentJson("A\r\nB \xC3\xA9").c_str()));
  ASSERT_TRUE(editor.GetID(id));
  EXPECT_EQ(std::wstring(id.c_str()), L"{\"txt\":\"A\\r\\nB \u00e9\"}\n");
  std::wstring text;
  EXPECT_TRUE(CNativeEditor::ParseID(L"{\"txt\":\"t\",\"bookmark\":\"zABCDE\"}", text));
  EXPECT_EQ(text, L"t");
  EXPECT_FALSE(CNativeEditor::ParseID(L"not json", text));
  // Whitespace-only changes are no change; case is.
  EXPECT_FALSE(editor.IsInviteChanged(SegmentJson("A B\t\xC3\xA9").c_str()));
  EXPECT_TRUE(editor.IsInviteChanged(SegmentJson("a\r\nB \xC3\xA9").c_str()));
}

}  // namespace
