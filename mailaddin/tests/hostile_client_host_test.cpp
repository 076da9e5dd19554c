// The real meeting client sends a damaged or hostile meeting record after
// it made the meeting: the host goes on, a record that cannot be read
// leaves the user's text and keeps the meeting's key, and markup in a readable record's
// invitation reaches the body inert.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "host_flow_fixture.h"
#include "winhelpers/json_text.h"

namespace {

using client_replies::Base64;
using client_replies::MeetingRecord;
using client_replies::MeetingTextReply;
using host_flow::ConfirmedMessages;
using host_flow::HostFlowTest;
using host_flow::NamedValue;
using host_flow::RequestCodes;

// The user's new appointment, committed by Add and saved; messages on the
// way are confirmed.
const std::string kScript =
    std::string(host_flow::kNewAppointment) + "answer-dialogs ok\nclick kopAppt_Add\nsave\n";

std::string TruncatedRecord() {
  const std::string whole = MeetingRecord(host_flow::MeetingStartTime("2026-12-14 10:00"), 30, "Plan");
  return whole.substr(0, whole.size() / 2);
}

// Meeting 900111 whose invitation, as text and as HTML, carries script,
// event handlers and script links.
std::string ScriptedRecord() {
  return client_replies::MeetingRecordWithHtml(
      host_flow::MeetingStartTime("2026-12-14 10:00"), 30, "Plan",
      "Join the meeting: Meeting number: 900 111",
      "<p>Join the meeting</p><script>alert(1)</script><img src=x onerror=alert(2)>"
      "<a href=\"javascript:alert(3)\">Meeting number: 900 111</a>"
      "<iframe src=\"https://evil.example.com/\"></iframe><p onclick=\"alert(4)\">end</p>");
}

struct Reply {
  const char* what;
  std::string meetingText;  // the client's scenario line for the meeting-text request
};

class UnreadableRecordInHostTest : public HostFlowTest, public ::testing::WithParamInterface<Reply> {};

// The client made the meeting, but its record cannot be read: the add-in
// has nothing to write, yet the meeting exists. The item keeps its key and
// the user's text, the ribbon shows the meeting's buttons and the user is
// told that the details are missing; the save brings the same meeting up to
// date and asks for its record again (it still cannot be read: the user is
// told again, and the save goes on with the key).
TEST_P(UnreadableRecordInHostTest, KeepsTheMeetingWithoutWritingIt) {
  StartClient("reply 4:1 1 text 900111;\nreply 4:2 2 text 900111;\n" + GetParam().meetingText);
  const host_test::HostRun run =
      RunHost(std::string(host_flow::kNewAppointment) + "answer-dialogs ok\nclick kopAppt_Add\ndump " +
              File("after.json") + "\nsave\n");
  ASSERT_EQ(run.exitCode, 0) << run.dump["errors"].toStyledString();

  // The create, then the meeting's text, asked again when none could be
  // read; the save updates the same meeting.
  const std::vector<std::string> codes = RequestCodes(ScheduleTexts());
  ASSERT_GE(codes.size(), 2u);
  EXPECT_EQ(codes[0], "1");
  for (std::size_t i = 1; i < codes.size(); ++i) EXPECT_NE(codes[i], "1") << i;
  const Json::Value* item = host_flow::Item(run.dump, 1);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(NamedValue(*item, "pmMeetingKey"), "900111");
  EXPECT_EQ(NamedValue(*item, "pmInfo"), "");
  EXPECT_EQ((*item)["location"].asString(), "Building 5");
  EXPECT_EQ((*item)["body"].asString(), "Agenda: budget");
  EXPECT_EQ((*item)["saves"].asInt(), 1) << "the save goes on";

  const Json::Value after = host_flow::ReadDumpFile(File("after.json"));
  const Json::Value* ribbon = host_flow::AddinRibbon(after["inspectors"], "Microsoft.Outlook.Appointment");
  ASSERT_NE(ribbon, nullptr);
  for (const auto& [id, visible] : {std::pair<const char*, bool>{"kopAppt_Add", false},
                                    {"kopAppt_Setting", true},
                                    {"kopAppt_Cancel", true}}) {
    const Json::Value* control = host_flow::Control(*ribbon, id);
    ASSERT_NE(control, nullptr) << id;
    EXPECT_EQ((*control)["visible"].asBool(), visible) << id;
  }
  const std::string missing = host_flow::ProductString(342);
  EXPECT_EQ(ConfirmedMessages(run.dump), (std::vector<std::string>{missing, missing}))
      << run.dump["dialogs"].toStyledString();
}

INSTANTIATE_TEST_SUITE_P(
    Table, UnreadableRecordInHostTest,
    ::testing::Values(Reply{"notBase64", MeetingTextReply("%%%not*base64%%%")},
                      Reply{"protobufGarbage",
                            MeetingTextReply(Base64(std::string("\x0a\xff\xff\xff\xff\x0f", 6)))},
                      // A reply without the record's field.
                      Reply{"fewFields", "reply 4:4 4 text 900111;a;b\n"},
                      // A megabyte of letters: no fields at all.
                      Reply{"oversized", "reply 4:4 4 big 1048576\n"}),
    [](const ::testing::TestParamInfo<Reply>& info) { return std::string(info.param.what); });

// A record cut off part-way is read as far as it goes (the records of the
// client are read leniently): the meeting it names is stored on the item,
// and the user's own text stays.
TEST_F(HostFlowTest, ARecordCutOffKeepsWhatWasReadAndTheUsersText) {
  StartClient("reply 4:1 1 text 900111;\n" + MeetingTextReply(TruncatedRecord()));
  const host_test::HostRun run = RunHost(kScript);
  ASSERT_EQ(run.exitCode, 0) << run.dump["errors"].toStyledString();

  const Json::Value* item = host_flow::Item(run.dump, 1);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(NamedValue(*item, "pmMeetingKey"), "900111");
  EXPECT_NE((*item)["body"].asString().find("Agenda: budget"), std::string::npos)
      << (*item)["body"].asString();
  EXPECT_EQ((*item)["subject"].asString(), "Plan");
  EXPECT_EQ((*item)["saves"].asInt(), 1);
}

// A record that reads, with markup in its invitation: the meeting is
// written into the item, and no script, handler, frame or script link
// reaches the body.
TEST_F(HostFlowTest, MarkupInTheClientsInvitationReachesTheBodyInert) {
  StartClient("reply 4:1 1 text 900111;\n" + MeetingTextReply(ScriptedRecord()));
  const host_test::HostRun run = RunHost(kScript);
  ASSERT_EQ(run.exitCode, 0) << run.dump["errors"].toStyledString();

  const Json::Value* item = host_flow::Item(run.dump, 1);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(NamedValue(*item, "pmMeetingKey"), "900111");
  const std::string body = (*item)["body"].asString();
  EXPECT_NE(body.find("Agenda: budget"), std::string::npos) << body;
  EXPECT_NE(body.find("Meeting number: 900 111"), std::string::npos) << body;
  for (const char* hostile : {"<script", "alert(", "onerror", "onclick", "javascript:", "<iframe", "evil"})
    EXPECT_EQ(body.find(hostile), std::string::npos) << hostile << " in " << body;
  EXPECT_TRUE(ConfirmedMessages(run.dump).empty()) << run.dump["dialogs"].toStyledString();
}

struct ClientValues {
  const char* what;
  std::string joinUrl;  // as the client sends them
  std::string subject;
  std::string location;  // what the item then holds
  std::string link;
  std::string itemSubject;
};

class ClientValuesInHostTest : public HostFlowTest, public ::testing::WithParamInterface<ClientValues> {};

// The join link goes into the location and is kept only when it is a web
// link, and no control character of the client's reaches the subject, the
// location or the values kept on the item. The user's own appointment has
// no subject, so the meeting's is written into it.
TEST_P(ClientValuesInHostTest, OnlyAWebLinkAndNoControlCharacterReachTheItem) {
  const ClientValues& c = GetParam();
  StartClient("reply 4:1 1 text 900111;\n" +
              MeetingTextReply(
                  MeetingRecord(host_flow::MeetingStartTime("2026-12-14 10:00"), 30, c.subject, c.joinUrl)));
  const host_test::HostRun run = RunHost(
      "start\nopen new\nset Location Building 5\nset Body Agenda: budget\nanswer-dialogs ok\n"
      "click kopAppt_Add\nsave\n");
  ASSERT_EQ(run.exitCode, 0) << run.dump["errors"].toStyledString();

  const Json::Value* item = host_flow::Item(run.dump, 1);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(NamedValue(*item, "pmMeetingKey"), "900111") << "the meeting is still written";
  EXPECT_EQ((*item)["location"].asString(), c.location);
  EXPECT_EQ(NamedValue(*item, "pmMeeingLink"), c.link);
  EXPECT_EQ((*item)["subject"].asString(), c.itemSubject);
  Json::Value info;
  ASSERT_TRUE(winhelpers::ParseJson(NamedValue(*item, "pmInfo"), &info)) << NamedValue(*item, "pmInfo");
  EXPECT_EQ(info["meetingTopic"].asString(), c.itemSubject);
  EXPECT_NE((*item)["body"].asString().find("Agenda: budget"), std::string::npos);
  EXPECT_TRUE(ConfirmedMessages(run.dump).empty()) << run.dump["dialogs"].toStyledString();
}

const std::string kWebLink = client_replies::kJoinUrl;
// CR LF, BEL, ESC and U+202E (right-to-left override) in UTF-8.
const std::string kControls = "\r\n\a\x1b\xe2\x80\xae";

INSTANTIATE_TEST_SUITE_P(
    Table, ClientValuesInHostTest,
    ::testing::Values(ClientValues{"webLink", kWebLink, "Plan", "Building 5; " + kWebLink, kWebLink, "Plan"},
                      ClientValues{"script", "javascript:alert(1)", "Plan", "Building 5", "", "Plan"},
                      ClientValues{"shareProgram", "file://host/share/join.exe", "Plan", "Building 5", "",
                                   "Plan"},
                      ClientValues{"localProgram", "file:///C:/Windows/System32/calc.exe", "Plan",
                                   "Building 5", "", "Plan"},
                      ClientValues{"controlsInTheLink", kWebLink + kControls, "Plan",
                                   "Building 5; " + kWebLink, kWebLink, "Plan"},
                      ClientValues{"controlsInTheSubject", kWebLink, "Plan" + kControls + "B\x1b[2J",
                                   "Building 5; " + kWebLink, kWebLink, "PlanB[2J"}),
    [](const ::testing::TestParamInfo<ClientValues>& info) { return std::string(info.param.what); });

// An update of a meeting whose location holds a room and the meeting's
// link: when the client's record brings a link that may not be written, the
// location keeps its room and link, and the item its link, as they were.
TEST_F(HostFlowTest, AnUpdateWhoseLinkIsRefusedLeavesTheLocationAsItWas) {
  const std::string link = client_replies::kJoinUrl;
  StartClient("reply 4:2 2 text 900111;\n" +
              MeetingTextReply(MeetingRecord(host_flow::MeetingStartTime("2026-12-14 11:00"), 30, "Plan",
                                             "javascript:alert(1)")));
  const host_test::HostRun run = RunHost(
      "appointment Plan\nstored mapi_pmMeetingKey 900111\nstored mapi_pmMeeingLink " + link +
      "\nstored mapi_pmInfo {\"meetingDuration\":\"30\"}\nstart\nopen 1\nset Location Oak; " + link +
      "\nadd-recipient Oak oak@example.com SMTP 3\nanswer-dialogs ok\nset Start 2026-12-14 11:00\nsave\n");
  ASSERT_EQ(run.exitCode, 0) << run.dump["errors"].toStyledString();

  // The meeting's text when the item opens, then the update and its text.
  EXPECT_EQ(RequestCodes(ScheduleTexts()), (std::vector<std::string>{"4", "2", "4"}));
  const Json::Value* item = host_flow::Item(run.dump, 1);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(NamedValue(*item, "pmMeetingKey"), "900111");
  EXPECT_EQ((*item)["location"].asString(), "Oak; " + link);
  EXPECT_EQ(NamedValue(*item, "pmMeeingLink"), link);
}

}  // namespace
