// The Word editor on the stand-in host's document: the user's text,
// bookmarks and formatting outside the segment stay as they are.
#include "mailaddin/body/word_editor.h"

#include <gtest/gtest.h>

#include <json/value.h>

#include <algorithm>
#include <functional>
#include <regex>
#include <set>

#include "brm/text/md5.h"
#include "mailaddin/body/body.h"
#include "mailaddin/commit/kivo_info_texts.h"
#include "standin_item.h"
#include "winhelpers/json_text.h"

namespace {

// Only ASCII, so byte offsets in this string equal character positions in the document; the tests
// that compute positions from it rely on that.
const std::string kInv =
    "\r\nJoin the online meeting\r\nhttps://meet.example.com/j/123\r\nMeeting number: 123 456\r\n";
const std::string kShorter = "\r\nJoin the online meeting\r\nMeeting number: 123 456\r\n";
const std::string kLonger =
    "\r\nJoin the online meeting\r\nhttps://meet.example.com/j/123\r\nPassword: 9876\r\nMeeting number: 123 "
    "456\r\n";
const std::string kHtml =
    "<p>Join the <b>online</b> meeting</p><p><a href=\"https://meet.example.com/j/1\">Join</a></p>";
const std::string kHtmlLonger =
    "<p>Join the <b>online</b> meeting</p><p><a "
    "href=\"https://meet.example.com/j/1\">Join</a></p><p>Password: "
    "9876</p>";
const std::string kMeta = "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">";
const std::string kNotes = "Agenda:\r\n1. budget\r\n";
// Holds two-byte letters and a character outside the basic plane, which is four bytes in UTF-8 and
// two units in UTF-16. Positions counted in the wrong unit would shift the segment that follows
// it.
const std::string kBefore = "Dear all,\r\n\xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80\r\n";
const std::string kAfter = "\r\nP.S. \"draft\" & notes\r\n";

// The plain form is a fixed text that should not turn up in the document, since the HTML is what
// gets inserted.
std::wstring HtmlSegment(const std::string& html) {
  return SegmentJson("plain form", &html);
}

// Each call makes a new `CBody`, so nothing but the identifier and the item itself carries over
// from one commit to the next. The result of `CommitSegment` is not looked at; callers judge by
// the identifier, which is empty after a removal.
CBody::Text Commit(StandinItem& item, const std::wstring& segment, const CBody::Text& oldId,
                   BOOL client = FALSE, BodyOptions options = {}) {
  CBody body(item.item(), options);
  EXPECT_TRUE(body.IsWordEditorChosen());
  CBody::Text newId;
  body.CommitSegment(segment.c_str(), oldId, client, newId);
  return newId;
}

Json::Value Id(const CBody::Text& text) {
  Json::Value id;
  winhelpers::ParseJson(text.c_str(), &id);
  return id;
}

// What the document shows of the item, for comparing whole states.
struct Snapshot {
  std::string text;
  std::vector<std::string> bookmarks;
  // Only the number of recorded format calls. The other tests read them as a running list, so an
  // equal count means that no call was added.
  size_t formats;
  bool operator==(const Snapshot& other) const {
    return text == other.text && bookmarks == other.bookmarks && formats == other.formats;
  }
};
Snapshot Take(StandinItem& item) {
  Snapshot shot{item.state().body, {}, item.state().formats.size()};
  for (const BookmarkState& b : item.state().bookmarks)
    shot.bookmarks.push_back(b.name + "[" + std::to_string(b.start) + "," + std::to_string(b.end) + ")");
  return shot;
}

// The user's text is put on both sides after the first commit, so every update has to find its
// segment at a new position by the identifier alone.
TEST(WordEditor, PlainTextUserTextSurvivesAddUpdateAndDelete) {
  StandinItem item(kNotes, true);
  CBody::Text id = Commit(item, SegmentJson(kInv), L"");
  // The stand-in's cursor is at the document's start.
  ASSERT_EQ(item.state().body, kInv + kNotes);
  item.UserInserts(0, kBefore);
  // Added to the body directly, behind everything else, so no bookmark position needs to move.
  item.state().body += kAfter;

  // The texts shrink, grow, repeat and return to the first one. A replacement that used the old
  // length would eat into the notes or leave a rest behind.
  const struct {
    const char* step;
    std::string invitation;
  } updates[] = {{"shorter", kShorter}, {"longer", kLonger}, {"same", kLonger}, {"back", kInv}};
  for (const auto& u : updates) {
    id = Commit(item, SegmentJson(u.invitation), id);
    EXPECT_EQ(Id(id)["txt"].asString(), u.invitation) << u.step;
    EXPECT_EQ(item.state().body, kBefore + u.invitation + kNotes + kAfter) << u.step;
  }
  // An empty segment with a valid identifier is the removal; it reports an empty identifier
  // because nothing is left to find.
  EXPECT_TRUE(Commit(item, L"", id).IsEmpty());
  EXPECT_EQ(item.state().body, kBefore + kNotes + kAfter);
  EXPECT_TRUE(item.state().bookmarks.empty());
}

TEST(WordEditor, HtmlUserTextSurvivesAddUpdateAndDelete) {
  StandinItem item(kNotes, true);
  CBody::Text id = Commit(item, HtmlSegment(kHtml), L"");
  ASSERT_EQ(item.state().body, "\r\n" + kMeta + kHtml + "\r\n" + kNotes);
  item.UserInserts(0, kBefore);
  item.state().body += kAfter;
  // The last entry repeats the one before it, so an unchanged commit is covered as well as a
  // shorter and a longer one.
  for (const std::string& html : {kHtmlLonger, kHtml, kHtml}) {
    id = Commit(item, HtmlSegment(html), id);
    EXPECT_EQ(item.state().body, kBefore + "\r\n" + kMeta + html + "\r\n" + kNotes + kAfter);
  }
  EXPECT_TRUE(Commit(item, L"", id).IsEmpty());
  EXPECT_EQ(item.state().body, kBefore + kNotes + kAfter);
  EXPECT_EQ(item.FilesInProductFolder(), 0);
}

TEST(WordEditor, CommitRuleTable) {
  // Drops the bookmark but keeps the text, as when a user's edit destroys the mark. The old
  // segment can then no longer be located, and the rules must not guess where it is.
  const auto removeBookmark = [](StandinItem& item) { item.state().bookmarks.clear(); };
  // The replacement is as long as the original, so the offsets of everything behind it stay the
  // same. `find` counts bytes, which is right here because the document is plain ASCII.
  const auto editInside = [](StandinItem& item) {
    std::string& body = item.state().body;
    item.UserReplaces(static_cast<long>(body.find("online")), static_cast<long>(body.find("online") + 6),
                      "ONLINE");
  };
  // "\r\n" takes 2 characters and "Join the " 9, so "online" begins at 11 and ends before 17.
  const std::string userEdited = kInv.substr(0, 11) + "ONLINE" + kInv.substr(17);
  const struct {
    const char* name;
    BodyOptions options;
    std::function<void(StandinItem&)> userEdit;  // after the first invitation, if any
    // Whether the first invitation is committed before the step under test; without it the old
    // identifier is empty.
    bool prior;
    std::string segment;  // "": the empty segment
    BOOL client;
    std::string expected;
    // Whether an identifier comes back. It does even where nothing is written, so that the item
    // keeps its record of the invitation; only the empty segment gives none.
    bool reported;
  } cases[] = {
      {"empty id appends", {}, nullptr, false, kInv, FALSE, kInv + kNotes, true},
      {"putInvitationAtTheTop puts it at the head",
       {false, true},
       nullptr,
       false,
       kInv,
       FALSE,
       kInv + kNotes,
       true},
      {"found and unchanged writes nothing", {}, nullptr, true, kInv, FALSE, kInv + kNotes, true},
      {"found and changed replaces in place", {}, nullptr, true, kLonger, FALSE, kLonger + kNotes, true},
      {"text changed by the user, same invitation: the user's edit stays",
       {},
       editInside,
       true,
       kInv,
       FALSE,
       userEdited + kNotes,
       true},
      {"text changed by the user, new invitation: the segment is replaced",
       {},
       editInside,
       true,
       kLonger,
       FALSE,
       kLonger + kNotes,
       true},
      {"bookmark removed, client-scheduled: the document stays and the new one is added",
       {},
       removeBookmark,
       true,
       kLonger,
       TRUE,
       kLonger + kInv + kNotes,
       true},
      {"bookmark removed, changed: added at the head",
       {},
       removeBookmark,
       true,
       kLonger,
       FALSE,
       kLonger + kInv + kNotes,
       true},
      {"bookmark removed, unchanged: nothing written",
       {},
       removeBookmark,
       true,
       kInv,
       FALSE,
       kInv + kNotes,
       true},
      {"empty segment with an id removes it", {}, nullptr, true, "", FALSE, kNotes, false},
      {"empty segment, bookmark removed: the document stays",
       {},
       removeBookmark,
       true,
       "",
       FALSE,
       kInv + kNotes,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StandinItem item(kNotes, true);
    CBody::Text oldId;
    if (c.prior) oldId = Commit(item, SegmentJson(kInv), L"");
    if (c.userEdit) c.userEdit(item);
    // Taken after the user's edit, so the comparison below covers only what the commit under test
    // changes.
    const Snapshot before = Take(item);
    const CBody::Text newId =
        Commit(item, c.segment.empty() ? L"" : SegmentJson(c.segment), oldId, c.client, c.options);
    EXPECT_EQ(item.state().body, c.expected);
    EXPECT_EQ(!newId.IsEmpty(), c.reported);
    if (c.expected == before.text) {
      EXPECT_TRUE(Take(item) == before);  // not a bookmark or format touched
    }
    // Cases that write nothing are left out: with the bookmark removed and the invitation
    // unchanged, an identifier is reported although its segment can no longer be found.
    if (c.reported && c.expected != before.text) {
      // A segment written is found again by the identifier reported.
      CBody body(item.item(), {});
      EXPECT_TRUE(body.CanIdentifySegment(newId));
    }
  }
}

TEST(WordEditor, IdentifierHasItsMembersInOrderAndTheRfc1321Digests) {
  const struct {
    const char* text;
    const char* md5;
  } rfc1321[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& v : rfc1321) EXPECT_EQ(Narrow(CWordEditor::HashText(Wide(v.text))), v.md5) << v.text;

  StandinItem item("", true);
  // Entry 6, the 80 digits, has a published digest and needs no JSON escaping, so the whole
  // identifier can be compared as one string.
  const std::string digits = rfc1321[6].text;
  const CBody::Text plain = Commit(item, SegmentJson(digits), L"");
  // The bookmark's name is random, so it is read back from the identifier and put into the
  // expected text.
  const std::string name = Id(plain)["bookmark"].asString();
  EXPECT_EQ(Narrow(plain.c_str()),
            "{\"bookmark\":\"" + name + "\",\"category\":\"plainText\",\"pattern\":[],\"txt\":\"" + digits +
                "\",\"txtMd5\":\"57edf4a22be3c955ac49da2e2107b67a\",\"type\":\"bookmark\"}\n");
  const CBody::Text html = Commit(item, HtmlSegment("message digest"), L"");
  EXPECT_EQ(Id(html)["category"].asString(), "html");
  // The digest is of the HTML as the client sent it, without the charset declaration and line
  // breaks that go into the document. Those additions must not make an unchanged invitation look
  // new.
  EXPECT_EQ(Id(html)["htmlMd5"].asString(), "f96b697d7cb7938d525a2f31aaf161d0");
  EXPECT_FALSE(Id(html).isMember("txt"));
}

// The identifier's digest is taken of the segment's UTF-8 as parsed; it must
// be the digest of the text as written, as identifiers saved in items before
// hold it, so that the same invitation committed again is seen unchanged.
TEST(WordEditor, TheDigestIsTheTextsAsWrittenAndTheSameSegmentIsUnchanged) {
  const struct {
    const char* what;
    std::wstring text;     // the invitation as the client sends it
    // Empty where the text should arrive unchanged; the loop then takes `text` in its place.
    std::wstring written;  // what the body and the digest get
  } cases[] = {
      {"ascii", L"Join the online meeting: https://meet.example.com/j/1", L""},
      {"two- and three-byte forms", L"R\u00E9union \u4F1A\u8BAE https://meet.example.com/j/1", L""},
      {"a surrogate pair", L"Join \U0001F600 https://meet.example.com/j/1", L""},
      {"control characters go", L"Join\x0007 the\x200E meeting\r\n\thttps://meet.example.com/j/1",
       L"Join the meeting\r\n\thttps://meet.example.com/j/1"},
      {"a lone surrogate", std::wstring(L"Join the online meeting ") + wchar_t(0xD800) + L"!",
       L"Join the online meeting \uFFFD!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::wstring written = c.written.empty() ? c.text : c.written;
    StandinItem item(kNotes, true);
    const std::wstring segment = mailaddin::ComposeInvitationSegment(c.text.c_str(), L"");
    const CBody::Text id = Commit(item, segment, L"");
    const Json::Value parsed = Id(id);
    EXPECT_EQ(parsed["txt"].asString(), Narrow(written));
    EXPECT_EQ(Wide(parsed["txtMd5"].asString()), CWordEditor::HashText(written));
    // A second implementation as a cross-check: `HashText` alone could change together with the
    // identifier and go unnoticed, while identifiers already saved in items would stop matching.
    const Brm::CStringT<wchar_t> saved = Brm::KMMD5Hex(Brm::CStringT<wchar_t>(written));
    EXPECT_EQ(Wide(parsed["txtMd5"].asString()), std::wstring(saved.c_str()));
    EXPECT_NE(item.state().body.find(Narrow(written)), std::string::npos);

    CBody body(item.item(), {});
    // Both sides go through the same clean-up, so the segment as sent, control characters
    // included, compares equal to the digest of the cleaned text.
    EXPECT_FALSE(body.IsInviteChanged(id, segment.c_str()));
    const std::wstring other = mailaddin::ComposeInvitationSegment((c.text + L" 2").c_str(), L"");
    EXPECT_TRUE(body.IsInviteChanged(id, other.c_str()));
    // Committed again as it was, the body stays as it is.
    const std::string before = item.state().body;
    // The identifier is the same down to the bookmark's name, so the segment was left alone and
    // not replaced by an equal one under a new name.
    EXPECT_EQ(Commit(item, segment, id), id);
    EXPECT_EQ(item.state().body, before);
  }
}

TEST(WordEditor, BookmarkNamesAreWellFormedAndUnique) {
  // Five hex digits give 16^5 = 1048576 names, few enough that two can coincide. The 200 names
  // here are therefore checked for their form only.
  const std::wregex form(L"z[0-9A-F]{5}");
  for (int i = 0; i < 200; ++i) {
    const std::wstring name = CWordEditor::GetRandomString();
    ASSERT_TRUE(std::regex_match(name, form)) << Narrow(name);
    EXPECT_TRUE(CWordEditor::IsOwnBookmarkName(name));
  }
  StandinItem item(kNotes, true);
  item.state().bookmarks.push_back({"UserMark", 0, 3});
  std::set<std::string> names;
  // Each commit passes an empty identifier and so adds another segment, and the bookmarks pile up
  // in one document. A repeated name would shrink the set and take the mark away from an earlier
  // segment.
  for (int i = 0; i < 20; ++i) names.insert(Id(Commit(item, SegmentJson(kInv), L""))["bookmark"].asString());
  EXPECT_EQ(names.size(), 20u);
  // The 20 new ones and the user's own, which must not be lost.
  EXPECT_EQ(item.state().bookmarks.size(), 21u);

  // Each name misses the form in one way: another word, lower-case digits, a letter that is no hex
  // digit, six digits instead of five, another first letter, or no digits at all. Taking one of
  // them for the system's own would let `EraseAllContent` delete a user's bookmark.
  for (const wchar_t* user : {L"UserMark", L"zabcde", L"z12345X", L"zABCDEF", L"y12345", L"z"})
    EXPECT_FALSE(CWordEditor::IsOwnBookmarkName(user)) << Narrow(user);
  // Four digits are accepted too, so the length must not be fixed at five.
  EXPECT_TRUE(CWordEditor::IsOwnBookmarkName(L"z4711"));  // the form made without a GUID
}

TEST(WordEditor, EraseRemovesOnlyThisSystemsBookmarks) {
  StandinItem item(kNotes, true);
  Commit(item, SegmentJson(kInv), L"");
  item.state().bookmarks.push_back({"UserMark", 1, 4});
  item.state().bookmarks.push_back({"zabcde", 2, 5});  // lower case: not a name this system makes
  CWordEditor editor(item.Inspector().Get());
  editor.EraseAllContent();
  EXPECT_EQ(item.state().body, "");
  // The text goes completely, but the two foreign marks remain; only the bookmark made by the
  // commit above is removed.
  ASSERT_EQ(item.state().bookmarks.size(), 2u);
  EXPECT_EQ(item.state().bookmarks[0].name, "UserMark");
  EXPECT_EQ(item.state().bookmarks[1].name, "zabcde");
}

TEST(WordEditor, FormattingIsResetOnTheSegmentsOwnRangeOnly) {
  StandinItem item(kNotes, true);
  item.UserInserts(0, "1. first\r\n2. second\r\n");  // a numbered list of the user's
  const CBody::Text id = Commit(item, SegmentJson(kInv), L"");
  // The invitation's printable text: from its first to its last printable character.
  const long start = 2, end = static_cast<long>(kInv.size()) - 2;
  // `kInv` is 84 characters long with a line break of 2 at each end, so the range is [2,82). The
  // user's numbered list begins at 84 and must stay out of every format call.
  const std::string range = "[" + std::to_string(start) + "," + std::to_string(end) + ") ";
  ASSERT_FALSE(item.state().formats.empty());
  for (const std::string& format : item.state().formats)
    EXPECT_EQ(format.substr(0, range.size()), range) << format;
  // Exactly one call, on the segment's range: numbering is taken off the invitation, which was
  // inserted right in front of a numbered list, and the user's list keeps its own.
  EXPECT_EQ(std::count(item.state().formats.begin(), item.state().formats.end(),
                       range + "ListFormat.RemoveNumbers"),
            1);
  EXPECT_EQ(std::count(item.state().formats.begin(), item.state().formats.end(), range + "Font.Size=11"), 1);
  EXPECT_EQ(item.state().body, kInv + "1. first\r\n2. second\r\n" + kNotes);
}

TEST(WordEditor, TheHtmlInsertedIsFilteredAndNoFileIsLeft) {
  StandinItem item(kNotes, true);
  const std::string hostile =
      "<p onclick=\"x()\">Join <script>steal()</script><a href=\"javascript:x\">here</a> or "
      "<a href=\"https://meet.example.com/j/1\">there</a></p><img src=\"file://server/x.png\">"
      "<iframe src=\"https://evil.example\"></iframe>";
  CBody::Text id = Commit(item, HtmlSegment(hostile), L"");
  // The script goes together with its content, and the image and the frame go whole. The link with
  // the script address loses only its `href`, so its text stays readable; the https link is kept
  // as it is.
  EXPECT_EQ(item.state().body,
            "\r\n" + kMeta +
                "<p>Join <a>here</a> or <a href=\"https://meet.example.com/j/1\">there</a></p>\r\n" + kNotes);
  EXPECT_EQ(item.FilesInProductFolder(), 0);
  id = Commit(item, HtmlSegment(kHtml), id);
  EXPECT_EQ(item.FilesInProductFolder(), 0);
  EXPECT_EQ(item.state().body, "\r\n" + kMeta + kHtml + "\r\n" + kNotes);
}

// The client's control characters go, but the HTML reads as a browser reads
// it with them: "</" before one opens a comment, "<" before one is text.
TEST(WordEditor, ControlCharactersInTheHtmlsMarkupKeepItsReading) {
  // Simply deleting the character first would change the meaning. In the second case "<" would
  // meet the "P" and open a tag that swallows the passcode; it is written as `&lt;` with a
  // zero-width space (E2 80 8B) after it.
  const struct {
    const char* what;
    std::string html;
    std::string written;
  } cases[] = {
      {"'</' and a control character at the end", "<p>Passcode 1234</p></\x01", "<p>Passcode 1234</p>"},
      {"'<' before a control character", "<p>1 <\x7fPasscode 1234</p>",
       "<p>1 &lt;\xE2\x80\x8BPasscode 1234</p>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StandinItem item(kNotes, true);
    Commit(item, HtmlSegment(c.html), L"");
    EXPECT_EQ(item.state().body, "\r\n" + kMeta + c.written + "\r\n" + kNotes);
  }
}

TEST(WordEditor, FailedInsertFileLeavesNoFileAndNoTrace) {
  StandinItem item(kNotes, true);
  item.state().insertFileFails = true;
  // The bookmark and the file are made for the insertion, so a failure has to undo both; the
  // document must look as if no commit had been tried.
  Commit(item, HtmlSegment(kHtml), L"");
  EXPECT_EQ(item.state().body, kNotes);
  EXPECT_TRUE(item.state().bookmarks.empty());
  EXPECT_EQ(item.FilesInProductFolder(), 0);

  // An update that cannot insert keeps the old segment and its bookmark.
  item.state().insertFileFails = false;
  const CBody::Text id = Commit(item, HtmlSegment(kHtml), L"");
  const Snapshot before = Take(item);
  item.state().insertFileFails = true;
  // The failure comes while a valid segment exists. The old one may go only once the new one is
  // in, or the user would be left with no invitation at all.
  Commit(item, HtmlSegment(kHtmlLonger), id);
  EXPECT_TRUE(Take(item) == before);
  EXPECT_EQ(item.FilesInProductFolder(), 0);
  item.state().insertFileFails = false;
  CBody body(item.item(), {});
  EXPECT_TRUE(body.CanIdentifySegment(id));
}

// An invitation that shows no text once filtered, or whose plain text is
// blank, is refused: a new one leaves the document as it was, no bookmark
// and no identifier; an update keeps the old segment with its bookmark.
TEST(WordEditor, AnInvitationWithoutTextIsRefusedAndLeavesTheDocumentAsItWas) {
  // The title is text in the markup but is not shown in the body, so it must not count as content.
  const std::string imageOnly =
      "<html><head><title>Join</title></head><body><img src=\"https://x/b.png\"></body>";
  // In the second case the comment is closed by `--!>`, which HTML parsers accept as an end, and
  // the rest is only blanks, `&nbsp;` among them. In the third there is nothing but white space.
  const struct {
    const char* what;
    std::wstring segment;
  } kCases[] = {
      {"HTML showing no text", HtmlSegment(imageOnly)},
      {"HTML of a comment and blanks", HtmlSegment("<!-- Join --!> &nbsp; <p> </p>")},
      {"blank plain text", SegmentJson(" \r\n\t ")},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    StandinItem item(kNotes, true);
    CBody::Text newId;
    {
      CBody body(item.item(), {});
      EXPECT_FALSE(body.CommitSegment(c.segment.c_str(), L"", FALSE, newId));
      // Tells this refusal apart from other failures, since `CommitSegment` returns the same false
      // for them.
      EXPECT_TRUE(body.IsInvitationWithoutText());
    }
    EXPECT_TRUE(newId.IsEmpty());
    EXPECT_EQ(item.state().body, kNotes);
    EXPECT_TRUE(item.state().bookmarks.empty());
    EXPECT_EQ(item.FilesInProductFolder(), 0);

    const CBody::Text id = Commit(item, HtmlSegment(kHtml), L"");
    const Snapshot before = Take(item);
    CBody body(item.item(), {});
    // The same refusal with a segment already in place: it must be noticed before the old segment
    // is touched, as the unchanged snapshot and the identifier that still works show.
    EXPECT_FALSE(body.CommitSegment(c.segment.c_str(), id, FALSE, newId));
    EXPECT_TRUE(body.IsInvitationWithoutText());
    EXPECT_TRUE(Take(item) == before);
    EXPECT_TRUE(body.CanIdentifySegment(id));
  }
}

// The first text has 17 characters and is not recognised; the second has 34 and is. The commit
// itself still goes through for the short one, only finding it again fails.
TEST(WordEditor, ASegmentOfTwentyCharactersOrFewerIsNotRecognised) {
  StandinItem item(kNotes, true);
  const CBody::Text id = Commit(item, SegmentJson("Join: 12345 678 9"), L"");
  CBody body(item.item(), {});
  EXPECT_FALSE(body.CanIdentifySegment(id));
  EXPECT_TRUE(body.CanIdentifySegment(Commit(item, SegmentJson("Join: https://meet.example.com/j/1"), L"")));
}

TEST(WordEditor, ClipboardHoldsTheSegment) {
  StandinItem item(kNotes, true);
  const CBody::Text id = Commit(item, SegmentJson(kInv), L"");
  CBody body(item.item(), {});
  ASSERT_EQ(body.CopyKivoSegmentToClipboard(id), S_OK);
  ASSERT_TRUE(::OpenClipboard(nullptr));
  HANDLE data = ::GetClipboardData(CF_UNICODETEXT);
  // Copied into a string at once, because the memory belongs to the clipboard: the pointer is good
  // only while the handle is locked, and the handle must not be freed here.
  const std::wstring copied = data ? static_cast<const wchar_t*>(::GlobalLock(data)) : L"";
  if (data) ::GlobalUnlock(data);
  ::CloseClipboard();
  // The line breaks at both ends of the segment are not copied, only the part from its first to
  // its last printable character.
  EXPECT_EQ(Narrow(copied),
            "Join the online meeting\r\nhttps://meet.example.com/j/123\r\nMeeting number: 123 456");
}

TEST(WordEditor, NoInspectorNoDocument) {
  StandinItem item(kNotes, false);
  EXPECT_FALSE(CWordEditor::IsWordEditor(item.item()));  // an appointment is not an inspector
  // The editor is given the appointment instead of an inspector, so it finds no document. Its
  // methods must cope with that instead of failing on a null object.
  CWordEditor editor(item.item());
  EXPECT_EQ(editor.Append(SegmentJson(kInv).c_str()), 0);
  CBodySegment::Text id;
  // `GetID` still succeeds here, so its return value alone does not tell that a segment was
  // written; the text is what JSON gives for an empty value, followed by the writer's line break.
  ASSERT_TRUE(editor.GetID(id));  // nothing parsed or made: the text null
  EXPECT_EQ(std::wstring(id.c_str()), L"null\n");
  EXPECT_EQ(item.state().body, kNotes);
}

}  // namespace
