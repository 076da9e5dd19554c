// The add-in end to end in real processes, beyond the plain commit path:
// a meeting scheduled from the explorer's ribbon, a recurring appointment,
// and the invitation in a Word and in a plain-text body.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host_flow_fixture.h"
#include "mailaddin/global_info.h"
#include "mailaddin/json_text.h"
#include "winhelpers/registry.h"

namespace {

using client_replies::kJoinUrl;
using client_replies::MeetingRecord;
using client_replies::MeetingTextReply;
using host_flow::HostFlowTest;
using host_flow::NamedValue;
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
  if (json != std::string::npos) mailaddin::ParseJson(requestText.substr(json), &info);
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

// "Schedule a meeting" on the explorer's ribbon opens a new meeting in an
// inspector at the calendar's selected time, and the add-in makes it an
// online meeting as it opens. With a French user interface the add-in makes
// the appointment through the object model rather than with the host's
// keyboard shortcut (which the stand-in host does not have).
TEST_F(HostFlowTest, ScheduleAMeetingFromTheExplorerOpensAnOnlineMeetingAtTheSelectedTime) {
  StartClient(MeetingClient("2026-12-16 09:00"));
  const host_test::HostRun run = RunHost(
      "language 1036\nselect-time 2026-12-16 09:00 2026-12-16 09:30\nstart\n"
      "click kopExpl_ScheduleMeeting explorer\nwait 1500\n");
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
    ASSERT_TRUE(mailaddin::ParseJson(NamedValue(*item, "pmInfo"), &info)) << NamedValue(*item, "pmInfo");
    EXPECT_EQ(info.isMember("bookmark"), c.bookmarked) << NamedValue(*item, "pmInfo");
  }
}

}  // namespace
