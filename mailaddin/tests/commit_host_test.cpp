// The commit path in real processes: the appointment ribbon's Add in the
// stand-in host reaches the stand-in meeting client through the add-in and
// the scheduling component, the meeting comes back into the item, and
// saving, reopening and deleting the item update or delete it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host_flow_fixture.h"
#include "mailaddin/json_text.h"

namespace {

using client_replies::kJoinUrl;
using client_replies::MeetingRecord;
using client_replies::MeetingTextReply;
using host_flow::Control;
using host_flow::HostFlowTest;
using host_flow::NamedValue;
using host_flow::ReadDumpFile;

constexpr char kAppointmentRibbon[] = "Microsoft.Outlook.Appointment";

// A new appointment in the inspector, as the user filled it in.
const std::string kNewAppointment =
    "start\nopen new\nset Subject Plan\nset Location Building 5\nset Body Agenda: budget\n";

// Create, update and delete of meeting 900111, and its text as the client
// holds it after each: at 10:00 for 30 minutes, "Plan".
std::string MeetingClient(const std::string& start = "2026-12-14 10:00") {
  return "reply 4:1 1 text 900111;\nreply 4:2 2 text 900111;\nreply 4:3 3 text 900111;\n" +
         MeetingTextReply(MeetingRecord(host_flow::MeetingStartTime(start), 30, "Plan"));
}

// The request codes (first field) of the meeting requests.
std::vector<std::string> Codes(const std::vector<std::string>& texts) {
  std::vector<std::string> codes;
  for (const std::string& text : texts) codes.push_back(text.substr(0, text.find(';')));
  return codes;
}

// The visibility of Add, Setting and Cancel on the inspector's ribbon.
std::vector<bool> MeetingButtons(const Json::Value& dump) {
  const Json::Value* ribbon = host_flow::AddinRibbon(dump["inspectors"], kAppointmentRibbon);
  if (ribbon == nullptr) return {};
  std::vector<bool> visible;
  for (const char* id : {"kopAppt_Add", "kopAppt_Setting", "kopAppt_Cancel"}) {
    const Json::Value* control = Control(*ribbon, id);
    visible.push_back(control != nullptr && (*control)["visible"].asBool());
  }
  return visible;
}

// The message boxes the user saw (dialogs that were answered).
std::vector<std::string> Messages(const Json::Value& dump) {
  std::vector<std::string> texts;
  for (const Json::Value& dialog : dump["dialogs"]) {
    if (!dialog["answer"].asString().empty()) texts.push_back(dialog["text"].asString());
  }
  return texts;
}

TEST_F(HostFlowTest, AddMakesTheMeetingAndWritesItIntoTheItem) {
  StartClient(MeetingClient());
  const host_test::HostRun run = RunHost(kNewAppointment + "dump " + File("before.json") +
                                         "\nclick kopAppt_Add\ndump " + File("after.json") + "\nsave\n");
  ASSERT_EQ(run.exitCode, 0) << run.dump["errors"].toStyledString();

  const Json::Value before = ReadDumpFile(File("before.json"));
  EXPECT_EQ(MeetingButtons(before), (std::vector<bool>{true, false, false})) << "a plain appointment";

  // Create, then the meeting's text, to the client in that order.
  const std::vector<std::string> texts = ScheduleTexts();
  EXPECT_EQ(Codes(texts), (std::vector<std::string>{"1", "4"}));
  ASSERT_FALSE(texts.empty());
  EXPECT_NE(texts[0].find("\"subject\":\"Plan\""), std::string::npos) << texts[0];

  const Json::Value after = ReadDumpFile(File("after.json"));
  EXPECT_EQ(MeetingButtons(after), (std::vector<bool>{false, true, true})) << "a meeting appointment";
  EXPECT_EQ((*host_flow::AddinRibbon(after["inspectors"], kAppointmentRibbon))["clicks"][0].asString(),
            "kopAppt_Add: 0x00000000");

  const Json::Value* item = host_flow::Item(run.dump, 1);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(NamedValue(*item, "pmMeetingKey"), "900111");
  EXPECT_EQ(NamedValue(*item, "pmMeeingLink"), kJoinUrl);
  Json::Value info;
  ASSERT_TRUE(mailaddin::ParseJson(NamedValue(*item, "pmInfo"), &info)) << NamedValue(*item, "pmInfo");
  EXPECT_EQ(info["meetingTopic"].asString(), "Plan");
  EXPECT_EQ(info["meetingStartTime"].asString(),
            std::to_string(host_flow::MeetingStartTime("2026-12-14 10:00")));
  EXPECT_EQ((*item)["location"].asString(), std::string("Building 5; ") + kJoinUrl);
  const std::string body = (*item)["body"].asString();
  EXPECT_NE(body.find("Agenda: budget"), std::string::npos) << body;
  EXPECT_NE(body.find("Meeting number: 900 111"), std::string::npos) << body;
  EXPECT_EQ((*item)["saves"].asInt(), 1);
  EXPECT_TRUE(Messages(run.dump).empty()) << run.dump["dialogs"].toStyledString();
}

}  // namespace
