// The add-in end to end in real processes, beyond the plain commit path:
// a meeting scheduled from the explorer's ribbon, a recurring appointment,
// and the invitation in a Word and in a plain-text body.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridge/client_text.h"
#include "host_flow_fixture.h"
#include "mailaddin/state/global_info.h"
#include "test_support/files.h"
#include "winhelpers/json_text.h"
#include "winhelpers/registry.h"

namespace {

using client_replies::kJoinUrl;
using client_replies::MeetingRecord;
using client_replies::MeetingTextReply;
using host_flow::HostFlowTest;
using host_flow::NamedValue;
using host_flow::ReadDumpFile;
using host_flow::RequestCodes;

// Create of meeting 900111 and its text: "Plan" at `start` for 30 minutes.
std::string MeetingClient(const std::string& start) {
  return "reply 4:1 1 text 900111;\n" +
         MeetingTextReply(MeetingRecord(host_flow::MeetingStartTime(start), 30, "Plan"));
}

// The appointment information that a create request carries (the JSON
// after the request's 13 leading fields).
Json::Value ApptInfo(const std::string& requestText) {
  Json::Value info;
  const std::size_t json = requestText.find('{');
  if (json != std::string::npos) winhelpers::ParseJson(requestText.substr(json), &info);
  return info["apptInfo"];
}

// The add-in's "forcePlaintext" switch of the machine, removed again.
class ForcePlaintext {
 public:
  explicit ForcePlaintext(bool on) : on_(on) {
    if (on_) WriteRegDword(HKEY_LOCAL_MACHINE, kAddinRegistryKey, L"forcePlaintext", 1, KEY_WOW64_64KEY);
  }
  ~ForcePlaintext() {
    if (on_) DeleteRegValue(HKEY_LOCAL_MACHINE, kAddinRegistryKey, L"forcePlaintext", KEY_WOW64_64KEY);
  }
  ForcePlaintext(const ForcePlaintext&) = delete;
  ForcePlaintext& operator=(const ForcePlaintext&) = delete;

 private:
  bool on_;
};

// The user's "don't show again" of one of the component's warnings, taken
// back again: for flows where the warning is not what is tested, so that its
// window does not wait for a click.
class SilencedWarning {
 public:
  explicit SilencedWarning(int id) : name_(L"warning_" + std::to_wstring(id)) {
    WriteRegDword(HKEY_CURRENT_USER, kAddinRegistryKey, name_.c_str(), 0);
  }
  ~SilencedWarning() { DeleteRegValue(HKEY_CURRENT_USER, kAddinRegistryKey, name_.c_str()); }
  SilencedWarning(const SilencedWarning&) = delete;
  SilencedWarning& operator=(const SilencedWarning&) = delete;

 private:
  std::wstring name_;
};

// "Schedule a meeting" on the explorer's ribbon opens a new meeting in an
// inspector at the calendar's selected time, and the add-in makes it an
// online meeting as it opens. With a French user interface the add-in makes
// the appointment through the object model rather than with the host's
// keyboard shortcut (which the stand-in host does not have).
TEST_F(HostFlowTest, ScheduleAMeetingFromTheExplorerOpensAnOnlineMeetingAtTheSelectedTime) {
  StartClient(MeetingClient("2026-12-16 09:00"));
  const host_test::HostRun run = RunHost(
      "language 1036\nselect-time 2026-12-16 09:00 2026-12-16 09:30\nstart\n"
      "click kopExpl_ScheduleMeeting explorer\nwait-for 20000 Location " +
      std::string(kJoinUrl) + "\nwait-for 20000 Body Meeting number: 900 111\n");
  ASSERT_EQ(run.exitCode, 0) << run.dump["errors"].toStyledString();

  ASSERT_EQ(run.dump["inspectors"].size(), 1u) << "one new meeting window";
  const Json::Value* item = host_flow::Item(run.dump, run.dump["inspectors"][0]["item"].asInt());
  ASSERT_NE(item, nullptr);
  EXPECT_EQ((*item)["start"].asString(), "2026-12-16 09:00:00");
  EXPECT_EQ((*item)["end"].asString(), "2026-12-16 09:30:00");
  EXPECT_EQ((*item)["meetingStatus"].asInt(), 1) << "a meeting, not an appointment";

  const std::vector<std::string> texts = ScheduleTexts();
  EXPECT_EQ(RequestCodes(texts), (std::vector<std::string>{"1", "4"}));
  EXPECT_NE((*item)["location"].asString().find(kJoinUrl), std::string::npos)
      << (*item)["location"].asString();
  EXPECT_NE((*item)["body"].asString().find("Meeting number: 900 111"), std::string::npos)
      << (*item)["body"].asString();
}

// A recurring series is committed with its recurrence; the meeting comes
// back into the series' item.
TEST_F(HostFlowTest, ARecurringSeriesIsCommittedWithItsRecurrence) {
  StartClient(MeetingClient("2026-12-14 10:00"));
  const host_test::HostRun run =
      RunHost("start\nopen new\nset Subject Plan\nset RecurrenceState 1\nclick kopAppt_Add\nsave\n");
  ASSERT_EQ(run.exitCode, 0) << run.dump["errors"].toStyledString();

  const std::vector<std::string> texts = ScheduleTexts();
  ASSERT_EQ(RequestCodes(texts), (std::vector<std::string>{"1", "4"}));
  const Json::Value info = ApptInfo(texts[0]);
  EXPECT_TRUE(info["recurrence"].asBool()) << texts[0];
  EXPECT_NE(info["recurrenceState"].asString(), "notRecurring") << texts[0];
  const Json::Value* item = host_flow::Item(run.dump, 1);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(NamedValue(*item, "pmMeetingKey"), "900111");
}

// The invitation goes into the body through the inspector's Word document,
// kept by a bookmark, unless the machine forces plain text: then into the
// item's text, found again by its text.
TEST_F(HostFlowTest, TheInvitationGoesIntoAWordOrAPlainTextBody) {
  const struct {
    const char* what;
    bool forcePlaintext;
    bool bookmarked;
  } kCases[] = {{"Word", false, true}, {"plain text", true, false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    ForcePlaintext force(c.forcePlaintext);
    StartClient(MeetingClient("2026-12-14 10:00"));
    const host_test::HostRun run =
        RunHost("start\nopen new\nset Subject Plan\nset Body Agenda: budget\nclick kopAppt_Add\nsave\n");
    ASSERT_EQ(run.exitCode, 0) << run.dump["errors"].toStyledString();

    const Json::Value* item = host_flow::Item(run.dump, 1);
    ASSERT_NE(item, nullptr);
    const std::string body = (*item)["body"].asString();
    EXPECT_NE(body.find("Agenda: budget"), std::string::npos) << body;
    EXPECT_NE(body.find("Meeting number: 900 111"), std::string::npos) << body;
    EXPECT_EQ(!(*item)["bookmarks"].empty(), c.bookmarked) << (*item)["bookmarks"].toStyledString();
    Json::Value info;
    ASSERT_TRUE(winhelpers::ParseJson(NamedValue(*item, "pmInfo"), &info)) << NamedValue(*item, "pmInfo");
    EXPECT_EQ(info.isMember("bookmark"), c.bookmarked) << NamedValue(*item, "pmInfo");
  }
}

// Meeting 900111 at 10:00 whose invitation is `text` and, as HTML, `html`.
std::string RecordWithInvitation(const std::string& text, const std::string& html) {
  return client_replies::MeetingRecordWithHtml(host_flow::MeetingStartTime("2026-12-14 10:00"), 30, "Plan",
                                               text, html);
}

// Meeting 900111 whose invitation, as text and as HTML, carries a bell, an
// escape sequence, a form feed and right-to-left overrides (in the HTML also
// as character references): an override shows "moc.live//:sptth" as a
// familiar https link.
std::string RecordWithControlCharacters() {
  return RecordWithInvitation(
      "Join the meeting:\r\n\a\x1b[2J\f\tMeeting number: 900 111\r\n\xe2\x80\xaemoc.live//:sptth\r\n",
      "<p>Join the meeting:\a\x1b[2J\f</p><p>Meeting number: 900 111</p>"
      "<p>\xe2\x80\xaemoc.live//:sptth &#x202E;moc.live//:sptth &#8238;x &rlm;y</p>");
}

// The client's invitation reaches the body without its control characters,
// through Word as HTML and as plain text alike; its line breaks and tabs
// stay.
TEST_F(HostFlowTest, TheClientsControlCharactersReachNeitherAWordNorAPlainTextBody) {
  const struct {
    const char* what;
    bool forcePlaintext;
    const char* kept;  // what stands of the invitation in the body
  } kCases[] = {
      {"Word", false, "<p>Join the meeting:[2J</p><p>Meeting number: 900 111</p>"},
      {"plain text", true, "Join the meeting:\r\n[2J\tMeeting number: 900 111\r\nmoc.live//:sptth\r\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    ForcePlaintext force(c.forcePlaintext);
    StartClient("reply 4:1 1 text 900111;\n" + MeetingTextReply(RecordWithControlCharacters()));
    const host_test::HostRun run =
        RunHost("start\nopen new\nset Subject Plan\nset Body Agenda: budget\nclick kopAppt_Add\nsave\n");
    ASSERT_EQ(run.exitCode, 0) << run.dump["errors"].toStyledString();

    const Json::Value* item = host_flow::Item(run.dump, 1);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(NamedValue(*item, "pmMeetingKey"), "900111");
    const std::string body = (*item)["body"].asString();
    EXPECT_NE(body.find("Agenda: budget"), std::string::npos) << body;
    EXPECT_NE(body.find(c.kept), std::string::npos) << body;
    for (const char* control :
         {"\a", "\x1b", "\f", "\xe2\x80\xae", "\xe2\x80\x8f", "&#x202E;", "&#8238;", "&rlm;"})
      EXPECT_EQ(body.find(control), std::string::npos) << ::testing::PrintToString(control) << " in " << body;
  }
}

// The message that the invitation shows no text.
constexpr unsigned kInvitationWithoutText = 910;

// The invitation reaches a Word body as a browser would show it: a head
// left open ends where the body's text starts. An invitation that shows no
// text at all (an image only, or blank text in a plain-text body) is not
// written: the body stays as the user had it, nothing is bookmarked or
// recorded for it, and the user is told, with a picture of the message.
// The meeting itself stays on the item.
TEST_F(HostFlowTest, AnInvitationIsWrittenAsABrowserShowsItAndOneWithoutTextIsRefusedAloud) {
  const struct {
    const char* what;
    bool forcePlaintext;
    const char* text;
    const char* html;
    const char* written;  // what of the invitation the body shows; null: nothing
  } kCases[] = {
      {"head left open", false, client_replies::kInvitation,
       "<html><head><meta charset=\"utf-8\"><title>Invitation</title><body><p>Join: "
       "https://meet.example.com/j/1</p>",
       "<p>Join: https://meet.example.com/j/1</p>"},
      {"an image only", false, client_replies::kInvitation,
       "<html><head><title>Join the meeting</title></head><body><div><img "
       "src=\"https://meet.example.com/banner.png\"></div><!-- Join: https://meet.example.com/j/1 --></body>",
       nullptr},
      {"blank text in a plain-text body", true, "\r\n \r\n", "<p>Join</p>", nullptr},
      // Office-style: the first paragraph holds nothing but a no-break space.
      {"office-style, a no-break space first", false, client_replies::kInvitation,
       "<p class=MsoNormal>&nbsp;<o:p></o:p></p><p class=MsoNormal>Join: https://meet.example.com/j/1</p>",
       "<p>&nbsp;</p><p>Join: https://meet.example.com/j/1</p>"},
      {"an empty paragraph first", false, client_replies::kInvitation, "<p>&nbsp;</p><p>Passcode 1234</p>",
       "<p>&nbsp;</p><p>Passcode 1234</p>"},
      // A second link ends the first alone: the block opened inside it keeps
      // its lines.
      {"a link left open, then a block, then a link", false, client_replies::kInvitation,
       "<a href=\"https://meet.example.com/j/1\">Join meeting<div><a href=\"tel:+15550100\">+1 555 "
       "0100</a></div>"
       "More info",
       "<div><a href=\"tel:+15550100\">+1 555 0100</a></div></a>More info"},
      {"a no-break space first in a plain-text body", true,
       "\xc2\xa0\r\nJoin: https://meet.example.com/j/1\r\nPasscode 1234\r\n",
       "<p>&nbsp;</p><p>Passcode 1234</p>",
       "\xc2\xa0\r\nJoin: https://meet.example.com/j/1\r\nPasscode 1234\r\n"},
      {"office-style, blank paragraphs only", false, client_replies::kInvitation,
       "<p class=MsoNormal>&nbsp;<o:p></o:p></p><p class=MsoNormal>&#160;\xe3\x80\x80</p>", nullptr},
      {"Unicode spaces only in a plain-text body", true, "\xc2\xa0\r\n\xe3\x80\x80\xe2\x80\x8b\r\n",
       "<p>Join</p>", nullptr},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    ForcePlaintext force(c.forcePlaintext);
    StartClient("reply 4:1 1 text 900111;\n" + MeetingTextReply(RecordWithInvitation(c.text, c.html)));
    const host_test::HostRun run =
        RunHost("start\nopen new\nset Subject Plan\nset Body Agenda: budget\npictures " +
                File(std::string("pictures-") + c.what) + "\nclick kopAppt_Add\nsave\n");
    ASSERT_EQ(run.exitCode, 0) << run.dump["errors"].toStyledString();

    const Json::Value* item = host_flow::Item(run.dump, 1);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(NamedValue(*item, "pmMeetingKey"), "900111");
    const std::string body = (*item)["body"].asString();
    const std::vector<std::string> shown = host_flow::ConfirmedMessages(run.dump);
    Json::Value info;
    winhelpers::ParseJson(NamedValue(*item, "pmInfo"), &info);
    if (c.written != nullptr) {
      EXPECT_NE(body.find(c.written), std::string::npos) << body;
      EXPECT_NE(body.find("Agenda: budget"), std::string::npos) << body;
      // A plain-text body keeps no bookmark: its invitation is known by its text.
      EXPECT_EQ((*item)["bookmarks"].empty(), c.forcePlaintext);
      EXPECT_TRUE(info.isMember(c.forcePlaintext ? "txt" : "bookmark")) << NamedValue(*item, "pmInfo");
      EXPECT_TRUE(shown.empty()) << run.dump["dialogs"].toStyledString();
      continue;
    }
    EXPECT_EQ(body, "Agenda: budget");
    EXPECT_TRUE((*item)["bookmarks"].empty()) << (*item)["bookmarks"].toStyledString();
    EXPECT_FALSE(info.isMember("bookmark") || info.isMember("txt") || info.isMember("htmlMd5"))
        << NamedValue(*item, "pmInfo");
    EXPECT_EQ(shown, std::vector<std::string>{host_flow::ProductString(kInvitationWithoutText)})
        << run.dump["dialogs"].toStyledString();
    // The message as the user saw it.
    std::string picture;
    for (const Json::Value& dialog : run.dump["dialogs"]) {
      if (dialog["text"].asString() == host_flow::ProductString(kInvitationWithoutText))
        picture = dialog["picture"].asString();
    }
    ASSERT_FALSE(picture.empty()) << run.dump["dialogs"].toStyledString();
    EXPECT_EQ(test_support::ReadBytes(Utf8ToWide(picture.c_str())).substr(1, 3), "PNG");
  }
}

// A text for the host's "set-escaped": line breaks, tabs and backslashes
// written as escapes.
std::string Escaped(const std::string& text) {
  std::string escaped;
  for (char c : text) {
    if (c == '\r') {
      escaped += "\\r";
    } else if (c == '\n') {
      escaped += "\\n";
    } else if (c == '\t') {
      escaped += "\\t";
    } else if (c == '\\') {
      escaped += "\\\\";
    } else {
      escaped += c;
    }
  }
  return escaped;
}

// A NUL in the client's invitation is one more control character: it is
// dropped where the invitation is written, and what follows it is written
// too, as text and as HTML, in a Word and in a plain-text body. The user's
// own text stays on its own line.
TEST_F(HostFlowTest, ANulInTheClientsInvitationIsDroppedAndWhatFollowsItWritten) {
  using namespace std::string_literals;
  const std::string text =
      "Join the meeting:\0\r\nhttps://meet.example.com/j/900111\r\nMeeting number: 900 111\r\n"s;
  const std::string kept =
      "Join the meeting:\r\nhttps://meet.example.com/j/900111\r\nMeeting number: 900 111\r\n";
  const struct {
    const char* what;
    bool forcePlaintext;
    std::string html;
    std::string users;  // the user's body before Add
    std::string body;   // after Add
  } kCases[] = {
      {"plain text in a plain-text body", true, "", "Agenda: budget\r\n", "Agenda: budget\r\n" + kept},
      {"plain text in a Word body", false, "", "Agenda: budget", kept + "Agenda: budget"},
      {"HTML in a Word body", false,
       "<p o\0nclick=x>words</p><p>Join: https://meet.example.com/j/900111</p><p>Meeting number: 900 111</p>"s,
       "Agenda: budget",
       "\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"><p>words</p><p>Join: "
       "https://meet.example.com/j/900111</p><p>Meeting number: 900 111</p>\r\n"
       "Agenda: budget"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    ForcePlaintext force(c.forcePlaintext);
    StartClient("reply 4:1 1 text 900111;\n" + MeetingTextReply(RecordWithInvitation(text, c.html)));
    const host_test::HostRun run = RunHost("start\nopen new\nset Subject Plan\nset-escaped Body " +
                                           Escaped(c.users) + "\nclick kopAppt_Add\nsave\n");
    ASSERT_EQ(run.exitCode, 0) << run.dump["errors"].toStyledString();

    const Json::Value* item = host_flow::Item(run.dump, 1);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(NamedValue(*item, "pmMeetingKey"), "900111");
    EXPECT_EQ((*item)["body"].asString(), c.body);
    EXPECT_TRUE(host_flow::ConfirmedMessages(run.dump).empty()) << run.dump["dialogs"].toStyledString();
    // The stored identifier holds the plain invitation as written.
    Json::Value info;
    ASSERT_TRUE(winhelpers::ParseJson(NamedValue(*item, "pmInfo"), &info)) << NamedValue(*item, "pmInfo");
    if (c.html.empty()) {
      EXPECT_EQ(info["txt"].asString(), kept);
    }
  }
}

// The invitation of the meeting once it moved to 11:00.
const char kMovedInvitation[] =
    "Join the meeting:\r\nhttps://meet.example.com/j/900111\r\nStarts at 11:00\r\nMeeting number: 900 "
    "111\r\n";

// The create, update and delete of meeting 900111: its text at 10:00 with
// the first invitation, then at 11:00 with the moved one.
std::string MovingMeetingClient() {
  return "reply 4:1 1 text 900111;\nreply 4:2 2 text 900111;\nreply 4:3 3 text 900111;\n" +
         MeetingTextReply(MeetingRecord(host_flow::MeetingStartTime("2026-12-14 10:00"), 30, "Plan"), 1) +
         MeetingTextReply(MeetingRecord(host_flow::MeetingStartTime("2026-12-14 11:00"), 30, "Plan", kJoinUrl,
                                        kMovedInvitation));
}

struct TwoCopies {
  const char* what;
  std::string before;  // the body before Add
  std::string pasted;  // what the user pasted after the add-in's invitation
};

class TwoCopiesInHostTest : public HostFlowTest, public ::testing::WithParamInterface<TwoCopies> {};

// The invitation stands twice in a plain-text body: the add-in's copy, known
// by where it was written, is the one the update replaces and Cancel
// removes; the user's copy and text stay as they are.
TEST_P(TwoCopiesInHostTest, TheUpdateAndCancelTakeTheAddinsCopy) {
  const TwoCopies& c = GetParam();
  ForcePlaintext force(true);
  SilencedWarning edited(136);  // the update replaces the copy the user may have edited
  StartClient(MovingMeetingClient());
  const std::string added = c.before + client_replies::kInvitation;
  const host_test::HostRun run =
      RunHost("start\nopen new\nset Subject Plan\nset-escaped Body " + Escaped(c.before) +
              "\nclick kopAppt_Add\nsave\nclose\ndump " + File("added.json") + "\nopen 1\nset-escaped Body " +
              Escaped(added + c.pasted) + "\nset Start 2026-12-14 11:00\nsave\nclose\ndump " +
              File("updated.json") + "\nopen 1\nclick kopAppt_Cancel\nsave\nclose\n");
  ASSERT_EQ(run.exitCode, 0) << run.dump["errors"].toStyledString();

  EXPECT_EQ(RequestCodes(ScheduleTexts()), (std::vector<std::string>{"1", "4", "2", "4", "3"}));
  const Json::Value addedDump = ReadDumpFile(File("added.json"));
  const Json::Value* afterAdd = host_flow::Item(addedDump, 1);
  ASSERT_NE(afterAdd, nullptr);
  EXPECT_EQ((*afterAdd)["body"].asString(), added);
  const Json::Value updatedDump = ReadDumpFile(File("updated.json"));
  const Json::Value* afterUpdate = host_flow::Item(updatedDump, 1);
  ASSERT_NE(afterUpdate, nullptr);
  EXPECT_EQ((*afterUpdate)["body"].asString(), c.before + kMovedInvitation + c.pasted);
  const Json::Value* item = host_flow::Item(run.dump, 1);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ((*item)["body"].asString(), c.before + c.pasted);
  EXPECT_EQ(NamedValue(*item, "pmMeetingKey"), "");
}

INSTANTIATE_TEST_SUITE_P(
    Table, TwoCopiesInHostTest,
    ::testing::Values(TwoCopies{"theBodyWasTheInvitation", client_replies::kInvitation, ""},
                      TwoCopies{"anOldCopyPastedAfterIt", "Agenda: budget\r\n",
                                std::string("\r\nAs sent last week:\r\n") + client_replies::kInvitation}),
    [](const ::testing::TestParamInfo<TwoCopies>& info) { return std::string(info.param.what); });

// The user typed above the invitation and pasted a copy of it: no copy is
// known to be the add-in's any more. Every update leaves the body as it
// stands rather than add one more copy, and Cancel removes nothing of it.
TEST_F(HostFlowTest, AnInvitationStandingTwiceWithoutOursKnownNeverGrowsThePlainBody) {
  ForcePlaintext force(true);
  StartClient(
      "reply 4:1 1 text 900111;\nreply 4:2 2 text 900111;\nreply 4:3 3 text 900111;\n" +
      MeetingTextReply(MeetingRecord(host_flow::MeetingStartTime("2026-12-14 10:00"), 30, "Plan"), 1) +
      MeetingTextReply(MeetingRecord(host_flow::MeetingStartTime("2026-12-14 11:00"), 30, "Plan"), 2) +
      MeetingTextReply(MeetingRecord(host_flow::MeetingStartTime("2026-12-14 12:00"), 30, "Plan"), 3) +
      MeetingTextReply(MeetingRecord(host_flow::MeetingStartTime("2026-12-14 13:00"), 30, "Plan", kJoinUrl,
                                     kMovedInvitation)));
  const std::string body = std::string("Typed first.\r\nAgenda: budget") + client_replies::kInvitation +
                           "Pasted:\r\n" + client_replies::kInvitation;
  const host_test::HostRun run = RunHost(
      "start\nopen new\nset Subject Plan\nset Body Agenda: budget\nclick kopAppt_Add\nsave\n"
      "set-escaped Body " +
      Escaped(body) +
      "\nset Start 2026-12-14 11:00\nsave\nset Start 2026-12-14 12:00\nsave\nset Start 2026-12-14 "
      "13:00\nsave\n"
      "click kopAppt_Cancel\nsave\nclose\n");
  ASSERT_EQ(run.exitCode, 0) << run.dump["errors"].toStyledString();

  EXPECT_EQ(RequestCodes(ScheduleTexts()),
            (std::vector<std::string>{"1", "4", "2", "4", "2", "4", "2", "4", "3"}));
  const Json::Value* item = host_flow::Item(run.dump, 1);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ((*item)["body"].asString(), body);
}

// The clipboard's text; empty when it holds none.
std::wstring ClipboardText() {
  std::wstring text;
  if (!::OpenClipboard(nullptr)) return text;
  if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* chars = static_cast<const wchar_t*>(::GlobalLock(data))) {
      text = chars;
      ::GlobalUnlock(data);
    }
  }
  ::CloseClipboard();
  return text;
}

bool PutClipboardText(const std::wstring& text) {
  if (!::OpenClipboard(nullptr)) return false;
  ::EmptyClipboard();
  bool placed = false;
  if (HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t))) {
    if (void* chars = ::GlobalLock(memory)) {
      ::memcpy(chars, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
      ::GlobalUnlock(memory);
      placed = ::SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    }
    if (!placed) ::GlobalFree(memory);
  }
  ::CloseClipboard();
  return placed;
}

// The user edited inside the add-in's invitation, then moved the meeting:
// the update replaces the invitation, so the warning says so (read from the
// window as the host's user sees it, answered with OK from the keyboard) and
// the edited text waits on the clipboard to be pasted back.
TEST_F(HostFlowTest, AnUpdateAfterEditingInsideTheInvitationWarnsAndKeepsTheOldTextOnTheClipboard) {
  ForcePlaintext force(true);
  ASSERT_TRUE(PutClipboardText(L"before the run"));
  StartClient(MovingMeetingClient());
  std::string edited = client_replies::kInvitation;
  const std::size_t line = edited.find("Meeting number");
  ASSERT_NE(line, std::string::npos);
  edited.insert(line, "Dial in from the lobby.\r\n");
  const std::string body = std::string("Agenda: budget\r\n") + edited;
  const host_test::HostRun run = RunHost(
      "answer-dialogs ok\nstart\nopen new\nset Subject Plan\nset Body Agenda: budget\nclick "
      "kopAppt_Add\nsave\n"
      "set-escaped Body " +
      Escaped(body) + "\nset Start 2026-12-14 11:00\nsave\nclose\n");
  ASSERT_EQ(run.exitCode, 0) << run.dump["errors"].toStyledString();

  EXPECT_EQ(RequestCodes(ScheduleTexts()), (std::vector<std::string>{"1", "4", "2", "4"}));
  const std::string warning = host_flow::ProductString(136);
  ASSERT_FALSE(warning.empty());
  std::vector<std::string> answers;
  for (const Json::Value& dialog : run.dump["dialogs"]) {
    if (dialog["text"].asString() == warning) answers.push_back(dialog["answer"].asString());
  }
  EXPECT_EQ(answers, std::vector<std::string>{"ok"}) << run.dump["dialogs"].toStyledString();
  EXPECT_NE(ClipboardText().find(L"Dial in from the lobby."), std::wstring::npos);
  const Json::Value* item = host_flow::Item(run.dump, 1);
  ASSERT_NE(item, nullptr);
  EXPECT_NE((*item)["body"].asString().find(kMovedInvitation), std::string::npos)
      << (*item)["body"].asString();
}

// A meeting of an account with the free duration limit made 41 minutes
// long: saving it shows the duration warning. OK lets the update go on to
// the client; Back stops the save and nothing reaches the client.
TEST_F(HostFlowTest, OverTheDurationLimitTheWarningLetsTheUserGoOnOrGoBack) {
  const struct {
    const char* answer;
    std::vector<std::string> requests;
    bool saved;
  } kCases[] = {{"ok", {"1", "4", "2", "4"}, true}, {"cancel", {"1", "4"}, false}};
  const std::string title = host_flow::ProductString(111);
  ASSERT_FALSE(title.empty());
  SilencedWarning edited(136);  // the update replaces the invitation
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.answer);
    StartClient(MovingMeetingClient(), true);
    const std::size_t earlier = ScheduleTexts().size();
    const host_test::HostRun run = RunHost(
        "answer-dialogs ok\nstart\nopen new\nset Subject Plan\nset Start 2026-12-14 10:00\nset Duration 30\n"
        "click kopAppt_Add\nsave\nanswer-dialogs " +
        std::string(c.answer) + "\nset Duration 41\nsave\nclose\n");
    DeleteRegValue(HKEY_CURRENT_USER, kAddinRegistryKey, L"warning_151");
    ASSERT_EQ(run.exitCode, 0) << run.dump["errors"].toStyledString();

    const std::vector<std::string> texts = ScheduleTexts();
    EXPECT_EQ(RequestCodes(std::vector<std::string>(texts.begin() + static_cast<std::ptrdiff_t>(earlier),
                                                    texts.end())),
              c.requests);
    std::vector<std::string> answers;
    for (const Json::Value& dialog : run.dump["dialogs"]) {
      if (dialog["title"].asString() != title) continue;
      answers.push_back(dialog["answer"].asString());
      EXPECT_NE(dialog["text"].asString().find("40 minutes"), std::string::npos) << dialog["text"].asString();
    }
    EXPECT_EQ(answers, std::vector<std::string>{c.answer}) << run.dump["dialogs"].toStyledString();
    std::vector<bool> writes;
    for (const Json::Value& event : run.dump["events"]) {
      if (event["event"].asString() == "Write") writes.push_back(!event["cancel"].asBool());
    }
    EXPECT_EQ(writes, (std::vector<bool>{true, c.saved})) << run.dump["events"].toStyledString();
  }
}

// "Don't show this again" with OK on the duration warning: the update goes
// on and the add-in stores warning_151 = 0, so that the next commit over the
// limit, in a new run of the host, goes to the client without the warning
// (were it shown, its record would say so; the wait dialogs of the
// requests have no OK and are left to end by themselves, where "cancel"
// would cancel them). The scheduling component's
// own duration check in its commit serves the other mail host only; in this
// host the add-in asks for the warning before each update.
TEST_F(HostFlowTest, TheDurationWarningSilencedWithOkStaysSilentAtTheNextCommit) {
  const std::string title = host_flow::ProductString(111);
  ASSERT_FALSE(title.empty());
  SilencedWarning edited(136);  // the update replaces the invitation
  const struct {
    const char* what;
    const char* answers;                // for the save over the limit
    std::vector<std::string> warnings;  // the answers given to the warning
  } kRuns[] = {{"ticked, then ok", "silence ok", {"ok"}}, {"the next run", "ok", {}}};
  for (const auto& c : kRuns) {
    SCOPED_TRACE(c.what);
    StartClient(MovingMeetingClient(), true);
    const std::size_t earlier = ScheduleTexts().size();
    const host_test::HostRun run = RunHost(
        "answer-dialogs ok\nstart\nopen new\nset Subject Plan\nset Start 2026-12-14 10:00\nset Duration 30\n"
        "click kopAppt_Add\nsave\nanswer-dialogs " +
        std::string(c.answers) + "\nset Duration 41\nsave\nclose\n");
    ASSERT_EQ(run.exitCode, 0) << run.dump["errors"].toStyledString();

    const std::vector<std::string> texts = ScheduleTexts();
    EXPECT_EQ(RequestCodes(std::vector<std::string>(texts.begin() + static_cast<std::ptrdiff_t>(earlier),
                                                    texts.end())),
              (std::vector<std::string>{"1", "4", "2", "4"}));
    std::vector<std::string> warnings;
    for (const Json::Value& dialog : run.dump["dialogs"]) {
      if (dialog["title"].asString() != title) continue;
      warnings.push_back(dialog["answer"].asString());
      EXPECT_TRUE(dialog["ticked"].asBool()) << dialog.toStyledString();
    }
    EXPECT_EQ(warnings, c.warnings) << run.dump["dialogs"].toStyledString();
    DWORD flag = 1;
    EXPECT_TRUE(ReadRegDword(HKEY_CURRENT_USER, kAddinRegistryKey, L"warning_151", &flag));
    EXPECT_EQ(flag, 0u);
  }
  DeleteRegValue(HKEY_CURRENT_USER, kAddinRegistryKey, L"warning_151");
}

}  // namespace
