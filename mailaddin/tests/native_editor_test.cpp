// The plain-text editor on stand-in items: the user's text around the
// invitation is kept byte for byte; only the one span found is touched.
#include "mailaddin/body/native_editor.h"

#include <gtest/gtest.h>

#include "mailaddin/body/body.h"
#include "standin_item.h"
#include "winhelpers/json_text.h"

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

// The invitation standing twice: the copy the add-in wrote, known by where
// it wrote it, is the one replaced and removed; the user's copy stays.
TEST(NativeEditor, TheCopyTheAddinWroteIsTheOneReplacedAndRemoved) {
  const struct {
    const char* what;
    std::string before;  // the body before Add
    std::string pasted;  // the user's copy, pasted after the add-in's
  } cases[] = {
      {"the body was the invitation before Add", kInv, ""},
      {"the user pasted a copy after it", kBefore, "copy:" + kInv},
      {"both", kInv, "copy:" + kInv + kAfter},
  };
  for (const auto& c : cases) {
    StandinItem item(c.before, false);
    CBody::Text id = Commit(item, kInv, L"");
    item.state().body += c.pasted;
    ASSERT_EQ(item.state().body, c.before + kInv + c.pasted) << c.what;
    {
      CBody check(item.item(), {});
      EXPECT_TRUE(check.CanIdentifySegment(id)) << c.what;
      EXPECT_FALSE(check.IsInviteChanged(id, SegmentJson(kInv).c_str())) << c.what;
    }
    // Unchanged, then changed: only the add-in's copy follows.
    id = Commit(item, kInv, id);
    EXPECT_EQ(item.state().body, c.before + kInv + c.pasted) << c.what;
    id = Commit(item, kLonger, id);
    EXPECT_EQ(item.state().body, c.before + kLonger + c.pasted) << c.what;
    id = Commit(item, kInv, id);
    EXPECT_EQ(item.state().body, c.before + kInv + c.pasted) << c.what;
    Commit(item, "", id);
    EXPECT_EQ(item.state().body, c.before + c.pasted) << c.what;
  }
}

// When no copy is known to be the add-in's (an identifier that does not say
// where it was written, or the user's text moved it), the body is left as
// it stands, whatever the invitation now says: no commit adds a copy, and
// none is removed.
TEST(NativeEditor, AnInvitationStandingTwiceWithoutOursKnownIsLeftAlone) {
  Json::Value withoutPosition(Json::objectValue);
  withoutPosition["txt"] = kInv;
  const auto at = [](const Json::Value& position) {
    Json::Value id(Json::objectValue);
    id["txt"] = kInv;
    id["txtAt"] = position;
    return CBody::Text(winhelpers::WriteCompactWideJson(id).c_str());
  };
  const struct {
    const char* what;
    std::string body;
    CBody::Text id;
  } cases[] = {
      {"an identifier without a position", "A" + kInv + "copy:" + kInv,
       winhelpers::WriteCompactWideJson(withoutPosition).c_str()},
      {"a position where no copy begins", "typed at the top\r\nA" + kInv + "copy:" + kInv, at(3)},
      {"a position beyond the body", "A" + kInv + kInv, at(Json::UInt64(4294967296ull))},
      {"a position that is no number", "A" + kInv + kInv, at("3")},
      {"a negative position", "A" + kInv + kInv, at(-1)},
      {"the first line twice, the invitation edited",
       "Join the online meeting\r\n" + kBefore + "Join the online meeting\r\nmine\r\nMeeting number: 123 456",
       at(0)},
  };
  for (const auto& c : cases) {
    StandinItem item(c.body, false);
    {
      CBody check(item.item(), {});
      EXPECT_FALSE(check.CanIdentifySegment(c.id)) << c.what;
    }
    for (const std::string& invitation : {kInv, kLonger, kLonger}) {
      for (BOOL client : {FALSE, TRUE}) {
        const CBody::Text id = Commit(item, invitation, c.id, client);
        EXPECT_EQ(std::wstring(id.c_str()), std::wstring(c.id.c_str())) << c.what;
        EXPECT_EQ(item.state().body, c.body) << c.what;
      }
    }
    Commit(item, "", c.id);
    EXPECT_EQ(item.state().body, c.body) << c.what;
    EXPECT_EQ(item.BodyWrites(), 0) << c.what;
  }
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
  // The text as written, and where it begins in the body.
  EXPECT_EQ(std::wstring(id.c_str()), L"{\"txt\":\"A\\r\\nB \u00e9\",\"txtAt\":1}\n");
  std::wstring text;
  EXPECT_TRUE(CNativeEditor::ParseID(L"{\"txt\":\"t\",\"bookmark\":\"zABCDE\"}", text));
  EXPECT_EQ(text, L"t");
  EXPECT_FALSE(CNativeEditor::ParseID(L"not json", text));
  // Whitespace-only changes are no change; case is.
  EXPECT_FALSE(editor.IsInviteChanged(SegmentJson("A B\t\xC3\xA9").c_str()));
  EXPECT_TRUE(editor.IsInviteChanged(SegmentJson("a\r\nB \xC3\xA9").c_str()));
}

}  // namespace
