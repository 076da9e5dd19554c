// The commit path in real processes: the appointment ribbon's Add in the
// stand-in host reaches the stand-in meeting client through the add-in and
// the scheduling component, the meeting comes back into the item, and
// saving, reopening and deleting the item update or delete it.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "bridge/client_text.h"
#include "host_flow_fixture.h"
#include "test_support/files.h"
#include "test_support/process.h"
#include "test_support/wait.h"
#include "winhelpers/json_text.h"

namespace {

using client_replies::kJoinUrl;
using client_replies::MeetingRecord;
using client_replies::MeetingTextReply;
using host_flow::ConfirmedMessages;
using host_flow::HostFlowTest;
using host_flow::MeetingButtons;
using host_flow::NamedValue;
using host_flow::ReadDumpFile;
using host_flow::RequestCodes;

constexpr char kAppointmentRibbon[] = "Microsoft.Outlook.Appointment";

using host_flow::kNewAppointment;

// Create, update and delete of meeting 900111, and its text as the client
// holds it after each: at 10:00 for 30 minutes, "Plan".
std::string MeetingClient() {
  return "reply 4:1 1 text 900111;\nreply 4:2 2 text 900111;\nreply 4:3 3 text 900111;\n" +
         MeetingTextReply(MeetingRecord(host_flow::MeetingStartTime("2026-12-14 10:00"), 30, "Plan"));
}

TEST_F(HostFlowTest, AddMakesTheMeetingAndWritesItIntoTheItem) {
  StartClient(MeetingClient());
  const host_test::HostRun run = RunHost(std::string(kNewAppointment) + "dump " + File("before.json") +
                                         "\nclick kopAppt_Add\ndump " + File("after.json") + "\nsave\n");
  ASSERT_EQ(run.exitCode, 0) << run.dump["errors"].toStyledString();

  const Json::Value before = ReadDumpFile(File("before.json"));
  EXPECT_EQ(MeetingButtons(before), (std::vector<bool>{true, false, false})) << "a plain appointment";

  // Create, then the meeting's text, to the client in that order.
  const std::vector<std::string> texts = ScheduleTexts();
  EXPECT_EQ(RequestCodes(texts), (std::vector<std::string>{"1", "4"}));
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
  ASSERT_TRUE(winhelpers::ParseJson(NamedValue(*item, "pmInfo"), &info)) << NamedValue(*item, "pmInfo");
  EXPECT_EQ(info["meetingTopic"].asString(), "Plan");
  EXPECT_EQ(info["meetingStartTime"].asString(),
            std::to_string(host_flow::MeetingStartTime("2026-12-14 10:00")));
  EXPECT_EQ((*item)["location"].asString(), std::string("Building 5; ") + kJoinUrl);
  const std::string body = (*item)["body"].asString();
  EXPECT_NE(body.find("Agenda: budget"), std::string::npos) << body;
  EXPECT_NE(body.find("Meeting number: 900 111"), std::string::npos) << body;
  EXPECT_EQ((*item)["saves"].asInt(), 1);
  EXPECT_TRUE(ConfirmedMessages(run.dump).empty()) << run.dump["dialogs"].toStyledString();
  // Add showed the meeting's settings, and the user went on with them.
  EXPECT_EQ(host_flow::SettingsWindowAnswers(run.dump), std::vector<std::string>{"ok"})
      << run.dump["dialogs"].toStyledString();
}

TEST_F(HostFlowTest, CancellingTheSettingsLeavesTheItemAsTheUserHadIt) {
  StartClient(MeetingClient());
  const host_test::HostRun run =
      RunHost(std::string(kNewAppointment) + "dump " + File("before.json") +
              "\nanswer-dialogs cancel\nclick kopAppt_Add\nanswer-dialogs ok\ndump " + File("after.json") +
              "\nsave\n");
  ASSERT_EQ(run.exitCode, 0) << run.dump["errors"].toStyledString();

  EXPECT_EQ(host_flow::SettingsWindowAnswers(run.dump), std::vector<std::string>{"cancel"})
      << run.dump["dialogs"].toStyledString();
  // Nothing reached the client, no message, and the item and its ribbon are
  // as before the click.
  EXPECT_TRUE(ScheduleTexts().empty());
  EXPECT_TRUE(ConfirmedMessages(run.dump).empty()) << run.dump["dialogs"].toStyledString();
  host_flow::ExpectTheUsersAppointment(run.dump);
  EXPECT_EQ(MeetingButtons(ReadDumpFile(File("after.json"))), (std::vector<bool>{true, false, false}));
}

// The user changes options in the settings window before going on: the
// waiting room among the advanced options toggled and a passcode typed over
// the one the window made up reach the client with the create. A check box the window does not have
// is an error of the script, and the window is still answered.
TEST_F(HostFlowTest, TheChoicesTheUserMakesInTheSettingsWindowReachTheClient) {
  const std::string advanced = host_flow::ProductString(170);
  const std::string waitingRoom = host_flow::ProductString(197);
  const std::string passcode = host_flow::ProductString(222);
  ASSERT_FALSE(advanced.empty());
  ASSERT_FALSE(waitingRoom.empty());
  ASSERT_FALSE(passcode.empty());
  const struct {
    const char* what;
    std::string steps;  // script lines before the click
    int exitCode;
    std::vector<std::string> done;  // the steps the dump records
    std::vector<const char*> sent;  // in the create request's text
  } kCases[] = {
      {"options changed",
       "settings-press " + advanced + "\nsettings-toggle " + waitingRoom + "\nsettings-toggle " + passcode +
           "\nsettings-type Plan2026\n",
       0,
       {"pressed \"" + advanced + "\"", "toggled \"" + waitingRoom + "\": on",
        "toggled \"" + passcode + "\": on", "typed 8 characters into the field after \"" + passcode + "\""},
       {"\"enableWaitingRoom\":true", "\"meetingPassword\":\"Plan2026\""}},
      // The create still goes out, with the options the window showed.
      {"no such check box", "settings-toggle Record to the moon\n", 1, {}, {"\"setting\":{"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    StartClient(MeetingClient());
    const std::size_t earlier = ScheduleTexts().size();
    const host_test::HostRun run = RunHost(std::string(kNewAppointment) + "pictures " + File("pictures") +
                                           "\n" + c.steps + "click kopAppt_Add\nsave\n");
    EXPECT_EQ(run.exitCode, c.exitCode) << run.dump["errors"].toStyledString();
    if (c.exitCode != 0) {
      ASSERT_EQ(run.dump["errors"].size(), 1u);
      EXPECT_EQ(run.dump["errors"][0].asString(),
                "line 7: the settings window has no check box \"Record to the moon\"");
    }

    EXPECT_EQ(host_flow::SettingsWindowAnswers(run.dump), std::vector<std::string>{"ok"});
    Json::Value window;
    for (const Json::Value& dialog : run.dump["dialogs"]) {
      if (dialog["text"].asString().empty()) window = dialog;  // the toolkit window shows no message
    }
    std::vector<std::string> done;
    for (const Json::Value& step : window["steps"]) done.push_back(step.asString());
    EXPECT_EQ(done, c.done) << window.toStyledString();
    // The picture shows the window as the user left it.
    const std::string picture = window["picture"].asString();
    ASSERT_FALSE(picture.empty()) << window.toStyledString();
    EXPECT_EQ(test_support::ReadBytes(Utf8ToWide(picture.c_str())).substr(1, 3), "PNG");

    const std::vector<std::string> texts = ScheduleTexts();
    ASSERT_GT(texts.size(), earlier);
    EXPECT_EQ(RequestCodes({texts[earlier]}), std::vector<std::string>{"1"});
    for (const char* part : c.sent) EXPECT_NE(texts[earlier].find(part), std::string::npos) << texts[earlier];
  }
}

// The meeting made and saved, the item closed: the start of every later
// step.
const std::string kMeetingSaved = std::string(kNewAppointment) + "click kopAppt_Add\nsave\nclose\n";

struct Change {
  const char* what;
  const char* change;  // the script line
  const char* start;   // the meeting as the client holds it afterwards
  const char* subject;
};

class ChangeInHostTest : public HostFlowTest, public ::testing::WithParamInterface<Change> {};

TEST_P(ChangeInHostTest, UpdatesTheMeetingOnceAndAnUnchangedSaveSendsNothing) {
  const Change& c = GetParam();
  // The meeting's text follows the change from the second fetch on.
  StartClient(
      "reply 4:1 1 text 900111;\nreply 4:2 2 text 900111;\n" +
      MeetingTextReply(MeetingRecord(host_flow::MeetingStartTime("2026-12-14 10:00"), 30, "Plan"), 1) +
      MeetingTextReply(MeetingRecord(host_flow::MeetingStartTime(c.start), 30, c.subject)));
  const host_test::HostRun run =
      RunHost(kMeetingSaved + "open 1\n" + c.change + "\nsave\nclose\nopen 1\nsave\nclose\n");
  ASSERT_EQ(run.exitCode, 0) << run.dump["errors"].toStyledString();

  // Create and its text, the update and its text; nothing for the unchanged
  // save.
  EXPECT_EQ(RequestCodes(ScheduleTexts()), (std::vector<std::string>{"1", "4", "2", "4"}));
  const Json::Value* item = host_flow::Item(run.dump, 1);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ((*item)["saves"].asInt(), 3);
  EXPECT_EQ(NamedValue(*item, "pmMeetingKey"), "900111");
  Json::Value info;
  ASSERT_TRUE(winhelpers::ParseJson(NamedValue(*item, "pmInfo"), &info));
  EXPECT_EQ(info["meetingTopic"].asString(), c.subject);
  EXPECT_EQ(info["meetingStartTime"].asString(), std::to_string(host_flow::MeetingStartTime(c.start)));
  EXPECT_EQ((*item)["location"].asString(), std::string("Building 5; ") + kJoinUrl);
  EXPECT_TRUE(ConfirmedMessages(run.dump).empty()) << run.dump["dialogs"].toStyledString();
}

INSTANTIATE_TEST_SUITE_P(
    Table, ChangeInHostTest,
    ::testing::Values(Change{"time", "set Start 2026-12-14 11:00", "2026-12-14 11:00", "Plan"},
                      Change{"subject", "set Subject Plan B", "2026-12-14 10:00", "Plan B"}),
    [](const ::testing::TestParamInfo<Change>& info) { return std::string(info.param.what); });

// The user's words in the location stay as typed through Add and an update
// that brings a new join link, also where they hold a room's name: only the
// rooms' own entries and the link are the add-in's to rewrite.
TEST_F(HostFlowTest, TheUsersWordsInTheLocationStayAsTyped) {
  const std::string newLink = "https://meet.example.com/j/900111?pwd=2";
  StartClient(
      "reply 4:1 1 text 900111;\nreply 4:2 2 text 900111;\n" +
      MeetingTextReply(MeetingRecord(host_flow::MeetingStartTime("2026-12-14 10:00"), 30, "Plan"), 1) +
      MeetingTextReply(MeetingRecord(host_flow::MeetingStartTime("2026-12-14 11:00"), 30, "Plan", newLink)));
  const host_test::HostRun run = RunHost(
      "start\nopen new\nset Subject Plan\nset Location Oak Street office (east wing); Borealis\n"
      "add-recipient Oak oak@example.com SMTP 3\nadd-recipient Borealis borealis@example.com SMTP 3\n"
      "click kopAppt_Add\nsave\nclose\ndump " +
      File("added.json") + "\nopen 1\nset Start 2026-12-14 11:00\nsave\nclose\n");
  ASSERT_EQ(run.exitCode, 0) << run.dump["errors"].toStyledString();

  EXPECT_EQ(RequestCodes(ScheduleTexts()), (std::vector<std::string>{"1", "4", "2", "4"}));
  const Json::Value addedDump = ReadDumpFile(File("added.json"));
  const Json::Value* added = host_flow::Item(addedDump, 1);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ((*added)["location"].asString(),
            std::string("Oak Street office (east wing); Borealis; ") + kJoinUrl);
  const Json::Value* item = host_flow::Item(run.dump, 1);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ((*item)["location"].asString(), "Oak Street office (east wing); Borealis; " + newLink);
  EXPECT_EQ(NamedValue(*item, "pmMeeingLink"), newLink);
}

struct Ending {
  const char* what;
  const char* deleteReply;  // the client's answer to the delete
  const char* step;         // the script lines that end the meeting
  bool deleted;             // the meeting is gone from the item
  UINT message;             // the text the user sees; 0: none
};

class EndingInHostTest : public HostFlowTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(EndingInHostTest, DeletesTheMeetingAndEmptiesTheItemsValuesOnlyWhenItIsGone) {
  const Ending& e = GetParam();
  StartClient(std::string("reply 4:1 1 text 900111;\n") + e.deleteReply +
              MeetingTextReply(MeetingRecord(host_flow::MeetingStartTime("2026-12-14 10:00"), 30, "Plan")));
  const host_test::HostRun run = RunHost(kMeetingSaved + e.step);
  ASSERT_EQ(run.exitCode, 0) << run.dump["errors"].toStyledString();

  EXPECT_EQ(RequestCodes(ScheduleTexts()), (std::vector<std::string>{"1", "4", "3"}));
  const Json::Value* item = host_flow::Item(run.dump, 1);
  ASSERT_NE(item, nullptr);
  const std::string body = (*item)["body"].asString();
  if (e.deleted) {
    for (const char* name : {"pmMeetingKey", "pmInfo", "pmMeeingLink"})
      EXPECT_EQ(NamedValue(*item, name), "") << name;
    EXPECT_EQ((*item)["location"].asString(), "Building 5");
    EXPECT_EQ(body.find("Meeting number"), std::string::npos) << body;
  } else {
    EXPECT_EQ(NamedValue(*item, "pmMeetingKey"), "900111");
    EXPECT_EQ(NamedValue(*item, "pmMeeingLink"), kJoinUrl);
    EXPECT_EQ((*item)["location"].asString(), std::string("Building 5; ") + kJoinUrl);
    EXPECT_NE(body.find("Meeting number"), std::string::npos) << body;
  }
  const std::vector<std::string> shown = ConfirmedMessages(run.dump);
  EXPECT_EQ(shown, e.message == 0 ? std::vector<std::string>()
                                  : std::vector<std::string>{host_flow::ProductString(e.message)})
      << run.dump["dialogs"].toStyledString();
}

const char kDeleted[] = "reply 4:3 3 text 900111;\n";
const char kDeleteRefused[] = "reply 4:3 3 text 0;Error 3002\n";
const char kDeleteRefusedWithoutText[] = "reply 4:3 3 text 0;\n";
// The text of a refused delete that the client gave no text for.
constexpr UINT kDeleteFailed = 346;

INSTANTIATE_TEST_SUITE_P(
    Table, EndingInHostTest,
    ::testing::Values(
        Ending{"ribbonCancel", kDeleted, "open 1\nclick kopAppt_Cancel\nsave\nclose\n", true, 0},
        Ending{"itemDeleted", kDeleted, "open 1\ndelete\n", true, 0},
        // The client refuses: the user is told and the item keeps its meeting.
        Ending{"deleteRefused", kDeleteRefused, "open 1\nclick kopAppt_Cancel\nsave\nclose\n", false, 160},
        // Signed out: the same text as for a create or an update.
        Ending{"signedOut", "reply 4:3 3 text 0;Error 5003\n", "open 1\nclick kopAppt_Cancel\nsave\nclose\n",
               false, 119},
        // Refused without a word of the client's: still told, by Cancel and
        // by sending the cancellation (which then does not go out).
        Ending{"refusedWithoutText", kDeleteRefusedWithoutText, "open 1\nclick kopAppt_Cancel\nsave\nclose\n",
               false, kDeleteFailed},
        Ending{"cancellationRefusedWithoutText", kDeleteRefusedWithoutText,
               "open 1\nset MeetingStatus 5\nsend\n", false, kDeleteFailed}),
    [](const ::testing::TestParamInfo<Ending>& info) { return std::string(info.param.what); });

struct Failure {
  const char* what;
  const char* scenario;
  bool installed;
  const char* answers;  // the user's buttons, by preference
  UINT message;         // the text the user sees; 0: none
};

class FailureInHostTest : public HostFlowTest, public ::testing::WithParamInterface<Failure> {};

TEST_P(FailureInHostTest, IsShownAndLeavesTheItemAsTheUserHadIt) {
  const Failure& f = GetParam();
  StartClient(f.scenario);
  if (!f.installed) UninstallClient();
  // The user's answers hold for the click, and OK after it.
  const host_test::HostRun run =
      RunHost(std::string(kNewAppointment) + "dump " + File("before.json") + "\nanswer-dialogs " + f.answers +
              "\nclick kopAppt_Add\nanswer-dialogs ok\ndump " + File("after.json") + "\nsave\n");
  ASSERT_EQ(run.exitCode, 0) << run.dump["errors"].toStyledString();

  // What the click showed.
  const Json::Value after = ReadDumpFile(File("after.json"));
  const Json::ArrayIndex beforeClick = ReadDumpFile(File("before.json"))["dialogs"].size();
  const std::vector<std::string> shown = ConfirmedMessages(after, beforeClick);
  if (f.message == 0) {
    EXPECT_TRUE(shown.empty()) << after["dialogs"].toStyledString();
  } else {
    EXPECT_EQ(shown, std::vector<std::string>{host_flow::ProductString(f.message)})
        << after["dialogs"].toStyledString();
  }
  host_flow::ExpectTheUsersAppointment(run.dump);
  EXPECT_EQ(MeetingButtons(after), (std::vector<bool>{true, false, false}));
}

INSTANTIATE_TEST_SUITE_P(Table, FailureInHostTest,
                         ::testing::Values(
                             // The client refuses to create the meeting: the component's action error.
                             Failure{"error3068", "reply 4:1 1 text 0;Error 3068\n", true, "ok", 137},
                             // The client's window refuses the request.
                             Failure{"refusing", "answer 4 1\n", true, "ok", 109},
                             Failure{"notInstalled", "", false, "ok", 105},
                             // No answer from the client: the user cancels the wait.
                             Failure{"waitCancelled", "", true, "cancel ok", 0}),
                         [](const ::testing::TestParamInfo<Failure>& info) {
                           return std::string(info.param.what);
                         });

// Writes the user's profile into the component's settings file, as an
// earlier run with the client signed in left it.
void StoreTheUsersProfile(const std::wstring& settings) {
  std::string profile = client_replies::ProfileReply();
  profile = profile.substr(profile.find('{'));
  profile.pop_back();  // the line's end
  Json::Value setting(Json::objectValue);
  setting["pac"] = "";
  setting["profile"] = profile;
  ASSERT_TRUE(test_support::WriteBytes(settings, winhelpers::WriteCompactJson(setting)));
}

class NotInstalledInHostTest : public HostFlowTest, public ::testing::WithParamInterface<bool> {};

// The meeting app is not installed. Each Add says so once and shows no
// settings window, whether or not the user's profile is stored from an
// earlier run: nothing can be made, and the item stays as the user had it.
TEST_P(NotInstalledInHostTest, EachAddSaysSoOnceWithoutTheSettingsWindow) {
  const std::wstring settings = host_flow::ProductFile(L"userSetting.json");
  ASSERT_FALSE(settings.empty());
  ::DeleteFileW(settings.c_str());
  if (GetParam()) {
    ASSERT_NO_FATAL_FAILURE(StoreTheUsersProfile(settings));
  }
  UninstallClient();
  const host_test::HostRun run = RunHost(std::string(kNewAppointment) + "click kopAppt_Add\ndump " +
                                         File("first.json") + "\nclick kopAppt_Add\nsave\n");
  ::DeleteFileW(settings.c_str());
  ASSERT_EQ(run.exitCode, 0) << run.dump["errors"].toStyledString();

  const std::string notInstalled = host_flow::ProductString(105);
  ASSERT_FALSE(notInstalled.empty());
  const Json::Value first = ReadDumpFile(File("first.json"));
  EXPECT_EQ(ConfirmedMessages(first), std::vector<std::string>{notInstalled})
      << first["dialogs"].toStyledString();
  EXPECT_EQ(ConfirmedMessages(run.dump), (std::vector<std::string>{notInstalled, notInstalled}))
      << run.dump["dialogs"].toStyledString();
  EXPECT_EQ(run.dump["dialogs"].size(), 2u) << "no settings window: " << run.dump["dialogs"].toStyledString();
  EXPECT_TRUE(host_flow::SettingsWindowAnswers(run.dump).empty());
  host_flow::ExpectTheUsersAppointment(run.dump);
  EXPECT_EQ(MeetingButtons(run.dump), (std::vector<bool>{true, false, false}));
}

INSTANTIATE_TEST_SUITE_P(Table, NotInstalledInHostTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "profileStored" : "noProfileStored");
                         });

struct SignedOut {
  const char* what;
  std::string script;
  bool heldMeeting;  // the item holds a meeting from an earlier session
};

class SignedOutInHostTest : public HostFlowTest, public ::testing::WithParamInterface<SignedOut> {};

// The client runs, but no one is signed in to it: it answers the profile
// request without a profile. Add says so, and so does the save of a meeting
// that the item holds, which is refused; nothing goes to the client.
TEST_P(SignedOutInHostTest, TellsTheUserToSignIn) {
  const SignedOut& s = GetParam();
  StartClient("reply 6:6 6 text\n");
  const host_test::HostRun run = RunHost(s.script);
  ASSERT_EQ(run.exitCode, 0) << run.dump["errors"].toStyledString();

  EXPECT_EQ(ConfirmedMessages(run.dump), std::vector<std::string>{host_flow::ProductString(119)})
      << run.dump["dialogs"].toStyledString();
  EXPECT_TRUE(ScheduleTexts().empty());
  if (s.heldMeeting) {
    const Json::Value* item = host_flow::Item(run.dump, 1);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(NamedValue(*item, "pmMeetingKey"), "900111");
    EXPECT_EQ((*item)["saves"].asInt(), 1) << "the save was refused";
  } else {
    host_flow::ExpectTheUsersAppointment(run.dump);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, SignedOutInHostTest,
    ::testing::Values(SignedOut{"add", std::string(kNewAppointment) + "click kopAppt_Add\nsave\n", false},
                      SignedOut{"save",
                                "appointment Plan\nstored mapi_pmMeetingKey 900111\n"
                                "stored mapi_pmInfo {\"meetingDuration\":\"30\"}\n"
                                "start\nopen 1\nset Start 2026-12-14 11:00\nsave\n",
                                true}),
    [](const ::testing::TestParamInfo<SignedOut>& info) { return std::string(info.param.what); });

struct UnreadableProfile {
  const char* what;
  std::string reply;  // the client's profile reply, refused by the strict reader
  bool stored;        // the component holds the user's profile from an earlier run
};

class UnreadableProfileInHostTest : public HostFlowTest,
                                    public ::testing::WithParamInterface<UnreadableProfile> {};

// A signed-in user whose client answers the profile request with a text
// that cannot be read: Add says so, never that the user is signed out, and
// sends nothing. With the user's profile stored from an earlier run, the
// meeting is made with it.
TEST_P(UnreadableProfileInHostTest, IsToldAsAnAnswerThatCouldNotBeRead) {
  const UnreadableProfile& u = GetParam();
  const std::wstring settings = host_flow::ProductFile(L"userSetting.json");
  ASSERT_FALSE(settings.empty());
  ::DeleteFileW(settings.c_str());
  if (u.stored) {
    ASSERT_NO_FATAL_FAILURE(StoreTheUsersProfile(settings));
  }
  StartClient("reply 6:6 6 text " + u.reply + "\n" + MeetingClient());
  const host_test::HostRun run = RunHost(std::string(kNewAppointment) + "click kopAppt_Add\nsave\n");
  ASSERT_EQ(run.exitCode, 0) << run.dump["errors"].toStyledString();

  if (u.stored) {
    EXPECT_TRUE(ConfirmedMessages(run.dump).empty()) << run.dump["dialogs"].toStyledString();
    EXPECT_EQ(RequestCodes(ScheduleTexts()), (std::vector<std::string>{"1", "4"}));
    const Json::Value* item = host_flow::Item(run.dump, 1);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(NamedValue(*item, "pmMeetingKey"), "900111");
  } else {
    constexpr UINT kAnswerUnreadable = 347;
    EXPECT_EQ(ConfirmedMessages(run.dump),
              std::vector<std::string>{host_flow::ProductString(kAnswerUnreadable)})
        << run.dump["dialogs"].toStyledString();
    EXPECT_TRUE(ScheduleTexts().empty());
    host_flow::ExpectTheUsersAppointment(run.dump);
  }
  ::DeleteFileW(settings.c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Table, UnreadableProfileInHostTest,
    ::testing::Values(UnreadableProfile{"trailingComma", "{\"proto\":\"QUJD\",}", false},
                      UnreadableProfile{"noObject", "[\"proto\"]", false},
                      UnreadableProfile{"cutOff", "{\"proto\":\"QU", false},
                      UnreadableProfile{"trailingCommaWithAStoredProfile", "{\"proto\":\"QUJD\",}", true}),
    [](const ::testing::TestParamInfo<UnreadableProfile>& info) { return std::string(info.param.what); });

// The message that a meeting was made whose text never came.
constexpr UINT kMeetingTextMissing = 342;

// Expects the item of `dump` to hold meeting 900111 written in full: its
// key, its link in the location and its invitation in the body beside the
// user's text, after `saves` saves.
void ExpectTheMeetingWritten(const Json::Value& dump, int saves = 1) {
  const Json::Value* item = host_flow::Item(dump, 1);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(NamedValue(*item, "pmMeetingKey"), "900111");
  EXPECT_EQ((*item)["location"].asString(), std::string("Building 5; ") + kJoinUrl);
  const std::string body = (*item)["body"].asString();
  EXPECT_NE(body.find("Agenda: budget"), std::string::npos) << body;
  EXPECT_NE(body.find("Meeting number: 900 111"), std::string::npos) << body;
  EXPECT_EQ((*item)["saves"].asInt(), saves);
}

// Expects the item of `dumpFile` to hold the meeting (the ribbon shows its
// buttons) without its invitation yet. The key is the item's once saved.
void ExpectTheMeetingWithoutItsText(const std::string& dumpFile) {
  const Json::Value dump = ReadDumpFile(dumpFile);
  const Json::Value* item = host_flow::Item(dump, 1);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ((*item)["body"].asString(), "Agenda: budget");
  EXPECT_EQ((*item)["location"].asString(), "Building 5");
  EXPECT_EQ(MeetingButtons(dump), (std::vector<bool>{false, true, true}));
}

// Waits until `asked()` tells that the client took the request (however
// slowly the host starts; unless the host's run ends first), then presses
// Cancel in the host's wait dialog (its only button, so the host leaves it
// open). `*came` tells whether the request came; true when Cancel was
// pressed.
bool CancelOnceAsked(const std::function<bool()>& asked, const std::atomic<bool>& hostEnded, bool* came) {
  while (!*came && !hostEnded) *came = test_support::WaitUntil(asked, 1000);
  const std::string program = host_flow::kHostProgram;
  const HWND wait =
      *came ? test_support::WindowOfProgram(std::wstring(program.begin(), program.end()).c_str(), L"#32770")
            : nullptr;
  const HWND cancel = wait != nullptr ? ::GetDlgItem(wait, IDCANCEL) : nullptr;
  if (cancel != nullptr) ::PostMessageW(cancel, BM_CLICK, 0, 0);
  return cancel != nullptr;
}

// The client makes the meeting, but the user stops waiting for its text and
// presses Cancel in the wait dialog. The meeting is not forgotten: the item
// keeps its key, the user is told once, and the next save brings the meeting
// up to date and writes its invitation instead of making a second one.
TEST_F(HostFlowTest, AMeetingWhoseTextTheUserStoppedWaitingForIsKeptAndWrittenAtTheNextSave) {
  // The text is held back until the user has cancelled.
  const std::string released = File("text-released");
  StartClient("hold 4:4 " + released + "\n" + MeetingClient());
  host_test::HostRun run;
  std::atomic<bool> hostEnded{false};
  std::thread host([&] {
    run =
        RunHost(std::string(kNewAppointment) + "click kopAppt_Add\ndump " + File("added.json") + "\nsave\n");
    hostEnded = true;
  });
  bool asked = false;
  const bool cancelled =
      CancelOnceAsked([&] { return RequestCodes(ScheduleTexts()).size() >= 2; }, hostEnded, &asked);
  host_test::WriteTextFile(released, "");
  host.join();
  ASSERT_TRUE(asked) << "the meeting's text was never asked for";
  ASSERT_TRUE(cancelled) << "no wait dialog with Cancel in the host";
  ASSERT_EQ(run.exitCode, 0) << run.dump["errors"].toStyledString();

  // One create; the save updated that meeting and had its text.
  EXPECT_EQ(RequestCodes(ScheduleTexts()), (std::vector<std::string>{"1", "4", "2", "4"}));
  ExpectTheMeetingWithoutItsText(File("added.json"));
  ExpectTheMeetingWritten(run.dump);
  EXPECT_EQ(ConfirmedMessages(run.dump),
            std::vector<std::string>{host_flow::ProductString(kMeetingTextMissing)})
      << run.dump["dialogs"].toStyledString();
}

// The messages about a new meeting the client made after the user stopped
// waiting for it.
constexpr UINT kLateMeetingKept = 350;
constexpr UINT kLateMeetingDeleted = 351;
constexpr UINT kLateMeetingNotDeleted = 352;

// The client is slow to answer the create, and the user presses Cancel in
// the wait dialog; then the client makes the meeting. The item, still open,
// keeps it as one whose text never came and the user is told; the save that
// follows brings that meeting up to date and writes its invitation instead
// of making a second one.
TEST_F(HostFlowTest, AMeetingMadeAfterTheUserStoppedWaitingIsKeptByTheOpenItemAndWrittenAtTheNextSave) {
  StartClient(HoldCreateAnswer() + MeetingClient());
  const std::string kept = host_flow::ProductString(kLateMeetingKept);
  const HostFlowTest::LateAnswerRun late =
      RunHostAnsweringLate(std::string(kNewAppointment) + "click kopAppt_Add\ndump " + File("stopped.json") +
                               "\nwait-for 30000 Dialog " + kept + "\ndump " + File("kept.json") + "\nsave\n",
                           File("stopped.json"));
  ASSERT_TRUE(late.cancelled) << "no wait dialog with Cancel in the host";
  ASSERT_TRUE(late.answered) << "the host never got past the cancelled Add";
  ASSERT_EQ(late.run.exitCode, 0) << late.run.dump["errors"].toStyledString();

  // Nothing of the meeting before its answer; then its buttons, without its
  // text; the save updated it and had its text. One create.
  EXPECT_EQ(MeetingButtons(ReadDumpFile(File("stopped.json"))), (std::vector<bool>{true, false, false}));
  ExpectTheMeetingWithoutItsText(File("kept.json"));
  EXPECT_EQ(RequestCodes(ScheduleTexts()), (std::vector<std::string>{"1", "2", "4"}));
  ExpectTheMeetingWritten(late.run.dump);
  EXPECT_EQ(ConfirmedMessages(late.run.dump), std::vector<std::string>{kept})
      << late.run.dump["dialogs"].toStyledString();
}

struct LateDelete {
  const char* what;
  const char* scenario;  // the client's answer to the delete, before its usual ones
  UINT message;
};

class LateMeetingOfAClosedItemInHostTest : public HostFlowTest,
                                           public ::testing::WithParamInterface<LateDelete> {};

// The client is slow to answer the create; the user presses Cancel in the
// wait dialog and closes the item. The meeting the client then makes
// belongs to no item: it is deleted, and the user is told whether it was.
TEST_P(LateMeetingOfAClosedItemInHostTest, IsDeletedAndTheUserTold) {
  StartClient(HoldCreateAnswer() + GetParam().scenario + MeetingClient());
  const std::string told = host_flow::ProductString(GetParam().message);
  const HostFlowTest::LateAnswerRun late =
      RunHostAnsweringLate(std::string(kNewAppointment) + "click kopAppt_Add\nclose\ndump " +
                               File("closed.json") + "\nwait-for 30000 Dialog " + told + "\n",
                           File("closed.json"));
  ASSERT_TRUE(late.cancelled) << "no wait dialog with Cancel in the host";
  ASSERT_TRUE(late.answered) << "the host never got past the closed item";
  ASSERT_EQ(late.run.exitCode, 0) << late.run.dump["errors"].toStyledString();

  const std::vector<std::string> texts = ScheduleTexts();
  EXPECT_EQ(RequestCodes(texts), (std::vector<std::string>{"1", "3"}));
  // The delete names the meeting made: field 1.
  if (texts.size() == 2) {
    EXPECT_EQ(texts[1].substr(0, texts[1].find(';', 2)), "3;900111") << texts[1];
  }
  EXPECT_EQ(ConfirmedMessages(late.run.dump), std::vector<std::string>{told})
      << late.run.dump["dialogs"].toStyledString();
  if (const Json::Value* item = host_flow::Item(late.run.dump, 1)) {
    EXPECT_EQ(NamedValue(*item, "pmMeetingKey"), "") << "the closed item was never saved";
  }
}

INSTANTIATE_TEST_SUITE_P(Table, LateMeetingOfAClosedItemInHostTest,
                         ::testing::Values(LateDelete{"deleted", "", kLateMeetingDeleted},
                                           LateDelete{"deleteRefused", "reply 4:3@1 3 text 0;Error 3002\n",
                                                      kLateMeetingNotDeleted}),
                         [](const ::testing::TestParamInfo<LateDelete>& info) {
                           return std::string(info.param.what);
                         });

constexpr UINT kLateMeetingUnknown = 353;
constexpr UINT kLateMeetingClientEnded = 354;

// The create, update and delete of meeting 900111 and its text, with the
// first create left unanswered: the client answers the second only.
std::string ClientAnsweringTheSecondCreate() {
  return "reply 4:1@2 1 text 900111;\nreply 4:2 2 text 900111;\nreply 4:3 3 text 900111;\n" +
         MeetingTextReply(MeetingRecord(host_flow::MeetingStartTime("2026-12-14 10:00"), 30, "Plan"));
}

// Expects no message but that the client may still make the meeting the
// user stopped waiting for (told when the host ends while it is awaited).
void ExpectNothingDeletedTold(const Json::Value& dump) {
  for (const std::string& text : ConfirmedMessages(dump)) {
    EXPECT_EQ(text, host_flow::ProductString(kLateMeetingUnknown)) << dump["dialogs"].toStyledString();
  }
}

// The client does not answer the create, the user presses Cancel and adds
// the meeting again; the client answers that second create only. Its
// answer ends the retry's wait and the item keeps that meeting: nothing is
// deleted on the account of the create the user stopped waiting for.
TEST_F(HostFlowTest, AnAddAgainAfterACancelledCreateKeepsTheMeetingTheClientMadeForIt) {
  StartClient(ClientAnsweringTheSecondCreate());
  const HostFlowTest::LateAnswerRun late =
      RunHostAnsweringLate(std::string(kNewAppointment) + "click kopAppt_Add\ndump " + File("stopped.json") +
                               "\nclick kopAppt_Add\ndump " + File("added.json") + "\nsave\n",
                           File("stopped.json"));
  ASSERT_TRUE(late.cancelled) << "no wait dialog with Cancel in the host";
  ASSERT_TRUE(late.answered) << "the host never got past the cancelled Add";
  ASSERT_EQ(late.run.exitCode, 0) << late.run.dump["errors"].toStyledString();

  // Two creates may own the answer: the meeting's record is asked for first,
  // and tells that it is the retry's; then the retry asks for its text.
  EXPECT_EQ(RequestCodes(ScheduleTexts()), (std::vector<std::string>{"1", "1", "4", "4"}));
  EXPECT_EQ(MeetingButtons(ReadDumpFile(File("added.json"))), (std::vector<bool>{false, true, true}));
  ExpectTheMeetingWritten(late.run.dump);
  ExpectNothingDeletedTold(late.run.dump);
}

// The same with the client started again after the user stopped waiting:
// the first process ends without answering, and the user is told that it
// may have made the meeting. The new process owes nothing of the first
// create: its answer is the retry's, and the item keeps that meeting.
TEST_F(HostFlowTest, AnAddAgainAfterACancelledCreateWithTheClientStartedAgainKeepsItsMeeting) {
  StartClient(HoldCreateAnswer());
  const std::string clientEnded = host_flow::ProductString(kLateMeetingClientEnded);
  ASSERT_FALSE(clientEnded.empty());
  bridge_test::StandIn restarted;
  bool started = false;
  const HostFlowTest::LateAnswerRun late = RunHostAnsweringLate(
      std::string(kNewAppointment) + "click kopAppt_Add\ndump " + File("stopped.json") +
          "\nwait-for 30000 Dialog " + clientEnded + "\nclick kopAppt_Add\ndump " + File("added.json") +
          "\nsave\n",
      File("stopped.json"), [&] {
        // Up before the first one goes, so that the retry finds it.
        started = StartAnotherClient(restarted, dir_.path() + L"\\restarted", MeetingClient());
        client_.Terminate();
      });
  ASSERT_TRUE(late.cancelled) << "no wait dialog with Cancel in the host";
  ASSERT_TRUE(late.answered) << "the host never got past the cancelled Add";
  ASSERT_TRUE(started) << "the client was not started again";
  ASSERT_EQ(late.run.exitCode, 0) << late.run.dump["errors"].toStyledString();

  EXPECT_EQ(RequestCodes(ScheduleTexts()), std::vector<std::string>{"1"});
  EXPECT_EQ(RequestCodes(ScheduleTextsOf(restarted)), (std::vector<std::string>{"1", "4"}));
  ExpectTheMeetingWritten(late.run.dump);
  EXPECT_EQ(ConfirmedMessages(late.run.dump), std::vector<std::string>{clientEnded})
      << late.run.dump["dialogs"].toStyledString();
}

// The meetings that the delete requests among `texts` name, in order.
std::vector<std::string> DeletedMeetings(const std::vector<std::string>& texts) {
  std::vector<std::string> keys;
  for (const std::string& text : texts) {
    if (text.rfind("3;", 0) == 0) keys.push_back(text.substr(2, text.find(';', 2) - 2));
  }
  return keys;
}

// The client does not answer the create; the user presses Cancel, adds the
// meeting again (the client answers that create) and removes it with the
// ribbon's Cancel. The first create's meeting, made only then, is no longer
// the item's: it is deleted and the user told once, and the item stays
// without a meeting, also through its save.
TEST_F(HostFlowTest, AMeetingMadeLateAfterTheUserRemovedTheItemsMeetingIsDeleted) {
  const std::string told = host_flow::ProductString(kLateMeetingDeleted);
  const std::string second = client_replies::MeetingRecord(
      host_flow::MeetingStartTime("2026-12-14 10:00"), 30, "Plan", "https://meet.example.com/j/900222",
      "Join the meeting:\r\nhttps://meet.example.com/j/900222\r\nMeeting number: 900 222\r\n", 900222);
  StartClient("hold 4:1@1 " + File("create-answer-released") +
              "\nreply 4:1@1 1 text 900111;\nreply 4:1@2 1 text 900222;\nreply 4:3:900111 3 text 900111;\n"
              "reply 4:3:900222 3 text 900222;\n" +
              client_replies::MeetingTextReplyFor("900222", second));
  const HostFlowTest::LateAnswerRun late = RunHostAnsweringLate(
      std::string(kNewAppointment) + "click kopAppt_Add\nclick kopAppt_Add\nclick kopAppt_Cancel\ndump " +
          File("removed.json") + "\nwait-for 30000 Dialog " + told + "\nsave\n",
      File("removed.json"));
  ASSERT_TRUE(late.cancelled) << "no wait dialog with Cancel in the host";
  ASSERT_TRUE(late.answered) << "the host never got past the removal";
  ASSERT_EQ(late.run.exitCode, 0) << late.run.dump["errors"].toStyledString();

  const std::vector<std::string> texts = ScheduleTexts();
  EXPECT_EQ(DeletedMeetings(texts), (std::vector<std::string>{"900222", "900111"}))
      << ::testing::PrintToString(texts);
  // Nothing updated at the save: the item holds no meeting.
  EXPECT_EQ(RequestCodes(texts), (std::vector<std::string>{"1", "1", "4", "4", "3", "3"}));
  EXPECT_EQ(ConfirmedMessages(late.run.dump), std::vector<std::string>{told})
      << late.run.dump["dialogs"].toStyledString();
  EXPECT_EQ(MeetingButtons(ReadDumpFile(File("removed.json"))), (std::vector<bool>{true, false, false}));
  const Json::Value* item = host_flow::Item(late.run.dump, 1);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(NamedValue(*item, "pmMeetingKey"), "");
  EXPECT_EQ((*item)["body"].asString().find("900 111"), std::string::npos) << (*item)["body"].asString();
}

// How the user changes the appointment before adding the meeting again:
// the script's lines before the second click, and what the client makes of
// the second request.
struct RetryChange {
  const char* what;
  std::string steps;
  const char* start;     // the meeting's start
  const char* passcode;  // its passcode (empty: none)
};

// The order in which the client answers the first create (meeting 900111,
// 10:00 without a passcode) and the retry's (900222).
struct AnswerOrder {
  const char* what;
  const char* answers;       // scenario lines for the two creates
  const char* releaseAfter;  // the dump after which the held answers go out
  bool cancelRetry;          // the retry's answer never comes: the user stops waiting for it too
  const char* kept;          // the item's meeting
  const char* deleted;       // the meeting deleted ("" none)
  UINT told;                 // told before the host ends (0: nothing)
};

class RetryOrderInHostTest : public HostFlowTest,
                             public ::testing::WithParamInterface<std::tuple<AnswerOrder, RetryChange>> {};

// The client is slow: the user adds the meeting, stops waiting, changes the
// appointment and adds it again. Whatever the order of the client's
// answers, the item ends with the meeting of what the user asked last (the
// one made from it, or the first one updated with it when only that one is
// made), the other meeting is deleted and the user is told once.
TEST_P(RetryOrderInHostTest, TheItemKeepsTheMeetingOfWhatTheUserAskedLast) {
  const AnswerOrder& order = std::get<0>(GetParam());
  const RetryChange& change = std::get<1>(GetParam());
  const std::string told = order.told != 0 ? host_flow::ProductString(order.told) : std::string();
  std::string answers = order.answers;
  if (const std::size_t at = answers.find("CREATES"); at != std::string::npos)
    answers.replace(at, 7, File("create-answer-released"));
  std::string steps = change.steps;
  if (const std::size_t at = steps.find("PASSCODE"); at != std::string::npos)
    steps.replace(at, 8, host_flow::ProductString(222));
  const std::string first =
      client_replies::MeetingRecord(host_flow::MeetingStartTime("2026-12-14 10:00"), 30, "Plan", kJoinUrl,
                                    client_replies::kInvitation, 900111);
  const std::string second = client_replies::MeetingRecord(
      host_flow::MeetingStartTime(change.start), 30, "Plan", "https://meet.example.com/j/900222",
      "Join the meeting:\r\nhttps://meet.example.com/j/900222\r\nMeeting number: 900 222\r\n", 900222,
      change.passcode);
  StartClient(answers + client_replies::MeetingTextReplyFor("900111", first) +
              client_replies::MeetingTextReplyFor("900222", second) +
              "reply 4:2 2 text 900111;\nreply 4:2:900222 2 text 900222;\nreply 4:3:900111 3 text 900111;\n"
              "reply 4:3:900222 3 text 900222;\n");
  const std::string program = host_flow::kHostProgram;
  const HostFlowTest::LateAnswerRun late = RunHostAnsweringLate(
      std::string(kNewAppointment) + "click kopAppt_Add\ndump " + File("stopped.json") + "\n" + steps +
          "click kopAppt_Add\ndump " + File("added.json") + "\n" +
          (told.empty() ? std::string() : "wait-for 30000 Dialog " + told + "\n") + "save\n",
      File(order.releaseAfter), [&] {
        // Both creates reached the client before any answer goes out: else
        // the row would try another order than the one it names. Waited for
        // as long as the host may run.
        EXPECT_TRUE(test_support::WaitUntil(
            [&] {
              const std::vector<std::string> codes = RequestCodes(ScheduleTexts());
              return std::count(codes.begin(), codes.end(), "1") >= 2;
            },
            host_test::HostOptions().timeoutMs))
            << "the retry's create never reached the client";
        if (!order.cancelRetry) return;
        HWND wait = nullptr;
        ASSERT_TRUE(test_support::WaitUntil(
            [&] {
              wait = test_support::WindowOfProgram(std::wstring(program.begin(), program.end()).c_str(),
                                                   L"#32770");
              return wait != nullptr;
            },
            host_test::HostOptions().timeoutMs))
            << "no wait dialog for the retry";
        ::PostMessageW(::GetDlgItem(wait, IDCANCEL), BM_CLICK, 0, 0);
        // The first create's answer goes out once the user no longer waits:
        // the row names that order, not a race with the click.
        EXPECT_TRUE(test_support::WaitUntil([&] { return ::IsWindow(wait) == FALSE; },
                                            host_test::HostOptions().timeoutMs))
            << "the retry's wait never ended";
      });
  ASSERT_TRUE(late.cancelled) << "no wait dialog with Cancel in the host";
  ASSERT_TRUE(late.answered) << "the host never got past the cancelled Add";
  ASSERT_EQ(late.run.exitCode, 0) << late.run.dump["errors"].toStyledString();

  const std::vector<std::string> texts = ScheduleTexts();
  const std::vector<std::string> codes = RequestCodes(texts);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), "1"), 2) << ::testing::PrintToString(codes);
  const std::vector<std::string> deleted = DeletedMeetings(texts);
  EXPECT_EQ(deleted,
            *order.deleted != '\0' ? std::vector<std::string>{order.deleted} : std::vector<std::string>{})
      << ::testing::PrintToString(texts);
  // Told once; at the host's end, that a create still awaited may yet be made.
  std::vector<std::string> messages = ConfirmedMessages(late.run.dump);
  if (!told.empty()) {
    ASSERT_FALSE(messages.empty()) << late.run.dump["dialogs"].toStyledString();
    EXPECT_EQ(messages.front(), told);
    messages.erase(messages.begin());
  }
  for (const std::string& text : messages)
    EXPECT_EQ(text, host_flow::ProductString(kLateMeetingUnknown))
        << late.run.dump["dialogs"].toStyledString();
  const Json::Value* item = host_flow::Item(late.run.dump, 1);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(NamedValue(*item, "pmMeetingKey"), order.kept);
  // The meeting made from the first request is brought up to what the user
  // asked last by the save's update.
  if (std::string(order.kept) == "900111") {
    ASSERT_FALSE(texts.empty());
    const std::string& update = texts.back().rfind("2;", 0) == 0 ? texts.back() : texts[texts.size() - 2];
    EXPECT_EQ(update.substr(0, 2), "2;") << ::testing::PrintToString(codes);
    const std::string start =
        "\"startTime\":\"" + std::to_string(host_flow::MeetingStartTime(change.start)) + "\"";
    EXPECT_NE(update.find(start), std::string::npos) << update;
    if (*change.passcode != '\0') {
      EXPECT_NE(update.find(std::string("\"meetingPassword\":\"") + change.passcode + "\""),
                std::string::npos)
          << update;
    }
  } else {
    EXPECT_NE((*item)["body"].asString().find("Meeting number: 900 222"), std::string::npos)
        << (*item)["body"].asString();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, RetryOrderInHostTest,
    ::testing::Combine(
        ::testing::Values(
            AnswerOrder{"bothInOrder",
                        "hold 4:1 CREATES\nreply 4:1@1 1 text 900111;\nreply 4:1@2 1 text 900222;\n",
                        "stopped.json", false, "900222", "900111", kLateMeetingDeleted},
            AnswerOrder{"theFirstAfterTheRetrys",
                        "hold 4:1@1 CREATES\nreply 4:1@1 1 text 900111;\nreply 4:1@2 1 text 900222;\n",
                        "added.json", false, "900222", "900111", kLateMeetingDeleted},
            AnswerOrder{"onlyTheSecond", "reply 4:1@2 1 text 900222;\n", "stopped.json", false, "900222", "",
                        0},
            AnswerOrder{"onlyTheFirst", "hold 4:1 CREATES\nreply 4:1@1 1 text 900111;\n", "stopped.json",
                        true, "900111", "", kLateMeetingKept}),
        ::testing::Values(RetryChange{"start", "set Start 2026-12-14 11:00\n", "2026-12-14 11:00", ""},
                          // The passcode forgotten the first time turned on.
                          RetryChange{"passcode", "settings-toggle PASSCODE\nsettings-type Plan2026\n",
                                      "2026-12-14 10:00", "Plan2026"})),
    [](const ::testing::TestParamInfo<std::tuple<AnswerOrder, RetryChange>>& info) {
      return std::string(std::get<0>(info.param).what) + "_" + std::get<1>(info.param).what;
    });

// Appointment A's meeting (10:00, "Plan", 900111) and B's (11:00, "Review",
// 900222) as the client holds them.
std::string RecordOfA() {
  return client_replies::MeetingRecord(host_flow::MeetingStartTime("2026-12-14 10:00"), 30, "Plan", kJoinUrl,
                                       client_replies::kInvitation, 900111);
}
std::string RecordOfB() {
  return client_replies::MeetingRecord(
      host_flow::MeetingStartTime("2026-12-14 11:00"), 30, "Review", "https://meet.example.com/j/900222",
      "Join the meeting:\r\nhttps://meet.example.com/j/900222\r\nMeeting number: 900 222\r\n", 900222);
}

// Expects appointment B of `dump` to hold its own meeting, 900222, and its
// invitation.
void ExpectBHoldsItsOwnMeeting(const Json::Value& dump) {
  const Json::Value* b = nullptr;
  for (const Json::Value& item : dump["items"]) {
    if (item["subject"].asString() == "Review") b = &item;
  }
  ASSERT_NE(b, nullptr) << dump["items"].toStyledString();
  EXPECT_EQ(NamedValue(*b, "pmMeetingKey"), "900222");
  EXPECT_NE((*b)["body"].asString().find("Meeting number: 900 222"), std::string::npos)
      << (*b)["body"].asString();
}

class AnotherAppointmentInHostTest : public HostFlowTest, public ::testing::WithParamInterface<bool> {};

// Appointment A (10:00, "Plan") is added and the user stops waiting (and
// closes it, or not); appointment B (11:00, "Review") is added, and the
// client answers B's create first and A's later. B gets its own meeting;
// A's is kept by A while it is open and deleted once it is closed.
TEST_P(AnotherAppointmentInHostTest, EachAppointmentGetsTheMeetingMadeForIt) {
  const bool aClosed = GetParam();
  const std::string told = host_flow::ProductString(aClosed ? kLateMeetingDeleted : kLateMeetingKept);
  const std::string forA = RecordOfA();
  const std::string forB = RecordOfB();
  StartClient("hold 4:1@1 " + File("create-answer-released") +
              "\nreply 4:1@1 1 text 900111;\nreply 4:1@2 1 text 900222;\nreply 4:3:900111 3 text 900111;\n"
              "reply 4:2:900222 2 text 900222;\n" +
              client_replies::MeetingTextReplyFor("900111", forA) +
              client_replies::MeetingTextReplyFor("900222", forB));
  const HostFlowTest::LateAnswerRun late = RunHostAnsweringLate(
      std::string(kNewAppointment) + "click kopAppt_Add\n" + (aClosed ? "close\n" : "") + "dump " +
          File("stopped.json") +
          "\nopen new\nset Subject Review\nset Start 2026-12-14 11:00\nclick kopAppt_Add\ndump " +
          File("added.json") + "\nwait-for 30000 Dialog " + told + "\nsave\n",
      File("added.json"));
  ASSERT_TRUE(late.cancelled) << "no wait dialog with Cancel in the host";
  ASSERT_TRUE(late.answered) << "B's wait never ended with its meeting";
  ASSERT_EQ(late.run.exitCode, 0) << late.run.dump["errors"].toStyledString();

  const std::vector<std::string> texts = ScheduleTexts();
  const std::vector<std::string> deleted = DeletedMeetings(texts);
  EXPECT_EQ(deleted, aClosed ? std::vector<std::string>{"900111"} : std::vector<std::string>{})
      << ::testing::PrintToString(texts);
  EXPECT_EQ(ConfirmedMessages(late.run.dump), std::vector<std::string>{told})
      << late.run.dump["dialogs"].toStyledString();
  ExpectBHoldsItsOwnMeeting(late.run.dump);
}

INSTANTIATE_TEST_SUITE_P(Table, AnotherAppointmentInHostTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "aClosed" : "aOpen");
                         });

// Appointment A (10:00, "Plan") is added, the user stops waiting and
// closes it; appointment B (11:00, "Review") is added and its user waits.
// A's meeting comes first, while B's create is owed: A's closed item
// refuses it, and made from A's values it is no meeting of B's: it is
// deleted, never rewritten to B's values, and B's own meeting, when it
// comes, is B's.
TEST_F(HostFlowTest, AClosedItemsLateMeetingGoesToNoItemWhoseRequestItsRecordDoesNotFit) {
  const std::string told = host_flow::ProductString(kLateMeetingDeleted);
  const std::string forA = RecordOfA();
  const std::string forB = RecordOfB();
  StartClient("hold 4:1@1 " + File("a-released") + "\nhold 4:1@2 " + File("create-answer-released") +
              "\nreply 4:1@1 1 text 900111;\nreply 4:1@2 1 text 900222;\nreply 4:3:900111 3 text 900111;\n"
              "reply 4:2:900111 2 text 900111;\nreply 4:2:900222 2 text 900222;\n" +
              client_replies::MeetingTextReplyFor("900111", forA) +
              client_replies::MeetingTextReplyFor("900222", forB));
  const auto creates = [&] {
    const std::vector<std::string> codes = RequestCodes(ScheduleTexts());
    return std::count(codes.begin(), codes.end(), "1");
  };
  // Once B's create is owed, A's meeting comes; B's own once A's went where
  // it goes (deleted, or updated as B's), or it was given long enough.
  const auto aFirst = [&] {
    test_support::WaitUntil([&] { return creates() == 2; }, 60000);
    host_test::WriteTextFile(File("a-released"), "");
    test_support::WaitUntil(
        [&] {
          const std::vector<std::string> codes = RequestCodes(ScheduleTexts());
          return std::find(codes.begin(), codes.end(), "3") != codes.end() ||
                 std::find(codes.begin(), codes.end(), "2") != codes.end();
        },
        30000);
  };
  const HostFlowTest::LateAnswerRun late = RunHostAnsweringLate(
      std::string(kNewAppointment) + "click kopAppt_Add\nclose\ndump " + File("stopped.json") +
          "\nopen new\nset Subject Review\nset Start 2026-12-14 11:00\nclick kopAppt_Add\ndump " +
          File("added.json") + "\nwait-for 30000 Dialog " + told + "\nsave\n",
      File("stopped.json"), aFirst);
  ASSERT_TRUE(late.cancelled) << "no wait dialog with Cancel in the host";
  ASSERT_TRUE(late.answered) << "A was never closed";
  ASSERT_EQ(late.run.exitCode, 0) << late.run.dump["errors"].toStyledString();

  const std::vector<std::string> texts = ScheduleTexts();
  EXPECT_EQ(DeletedMeetings(texts), std::vector<std::string>{"900111"}) << ::testing::PrintToString(texts);
  for (const std::string& text : texts)
    EXPECT_EQ(text.find("900111\""), std::string::npos) << "an update of A's meeting: " << text;
  EXPECT_EQ(ConfirmedMessages(late.run.dump), std::vector<std::string>{told})
      << late.run.dump["dialogs"].toStyledString();
  ExpectBHoldsItsOwnMeeting(late.run.dump);
}

// The client is busy with the create past the send's time limit, then takes
// it and makes the meeting: the create was sent, and its answer awaited as
// any other. The item holds the meeting, nothing failed is told, and only
// one meeting is made.
TEST_F(HostFlowTest, ACreateTheClientTakesAfterTheSendsTimeLimitMakesTheItemsMeeting) {
  StartClient("hang 4:1 7000\n" + MeetingClient());
  const host_test::HostRun run = RunHost(std::string(kNewAppointment) + "click kopAppt_Add\nsave\n");
  ASSERT_EQ(run.exitCode, 0) << run.dump["errors"].toStyledString();

  EXPECT_EQ(RequestCodes(ScheduleTexts()), (std::vector<std::string>{"1", "4"}));
  ExpectTheMeetingWritten(run.dump);
  EXPECT_TRUE(ConfirmedMessages(run.dump).empty()) << run.dump["dialogs"].toStyledString();
}

// A saved appointment, selected in the calendar, is opened; another
// window of the host comes to the front (a second calendar window) before
// the user clicks Add in the appointment's window, stops waiting and closes
// the item. The item stays attached while selected, but it is open no more:
// the meeting the client then makes is deleted, never kept by the closed
// item on the account of the window that was active at the Add.
TEST_F(HostFlowTest, AMeetingMadeLateForAnItemClosedIsDeletedWhateverWindowWasActive) {
  StartClient(HoldCreateAnswer() + MeetingClient());
  const std::string deleted = host_flow::ProductString(kLateMeetingDeleted);
  const HostFlowTest::LateAnswerRun late = RunHostAnsweringLate(
      "appointment Plan\nstart\nselect 1\nopen 1\nopen-explorer\nclick kopAppt_Add\nclose\ndump " +
          File("closed.json") + "\nwait-for 30000 Dialog " + deleted + "\n",
      File("closed.json"));
  ASSERT_TRUE(late.cancelled) << "no wait dialog with Cancel in the host";
  ASSERT_TRUE(late.answered) << "the host never got past the closed item";
  ASSERT_EQ(late.run.exitCode, 0) << late.run.dump["errors"].toStyledString();

  EXPECT_EQ(RequestCodes(ScheduleTexts()), (std::vector<std::string>{"1", "3"}));
  EXPECT_EQ(ConfirmedMessages(late.run.dump), std::vector<std::string>{deleted})
      << late.run.dump["dialogs"].toStyledString();
}

struct Unreadable {
  const char* what;
  const char* record;  // field 14 of the client's first two meeting-text replies
};

class UnreadableRecordThenSaveInHostTest : public HostFlowTest,
                                           public ::testing::WithParamInterface<Unreadable> {};

// The client makes the meeting, but the record in its text reply, and in
// the reply to the add-in asking again, cannot be read. The meeting is not
// forgotten: the item keeps its key and the user is told once; the save
// that follows brings that meeting up to date and writes its invitation, and
// no second meeting is made.
TEST_P(UnreadableRecordThenSaveInHostTest, KeepsTheMeetingAndWritesItAtTheNextSave) {
  const std::string record = GetParam().record;
  StartClient(MeetingTextReply(record, 1) + MeetingTextReply(record, 2) + MeetingClient());
  const host_test::HostRun run =
      RunHost(std::string(kNewAppointment) + "click kopAppt_Add\ndump " + File("added.json") + "\nsave\n");
  ASSERT_EQ(run.exitCode, 0) << run.dump["errors"].toStyledString();

  // One create; the save updated that meeting and had its text.
  const std::vector<std::string> codes = RequestCodes(ScheduleTexts());
  ASSERT_GE(codes.size(), 2u);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), "1"), 1) << ::testing::PrintToString(codes);
  EXPECT_EQ(std::vector<std::string>(codes.end() - 2, codes.end()), (std::vector<std::string>{"2", "4"}));
  ExpectTheMeetingWithoutItsText(File("added.json"));
  ExpectTheMeetingWritten(run.dump);
  EXPECT_EQ(ConfirmedMessages(run.dump),
            std::vector<std::string>{host_flow::ProductString(kMeetingTextMissing)})
      << run.dump["dialogs"].toStyledString();
}

INSTANTIATE_TEST_SUITE_P(Table, UnreadableRecordThenSaveInHostTest,
                         ::testing::Values(Unreadable{"missing", ""},
                                           Unreadable{"notBase64", "%%%not*base64%%%"}),
                         [](const ::testing::TestParamInfo<Unreadable>& info) {
                           return std::string(info.param.what);
                         });

}  // namespace

namespace {

// A client installed but not running, for the rows below: the click on Add
// starts it through its URL from the folder where it is installed, and the
// started client makes the meeting.
class AddStartsTheClientTest : public HostFlowTest {
 protected:
  void ExpectAddStartsTheClientFrom(const std::wstring& dir) {
    test_support::WriteBytes(dir + L"\\standin_scenario.txt",
                             std::string("reply-to ") + host_flow::kHostProgram + "\n" +
                                 client_replies::ProfileReply() + MeetingClient());
    const host_test::HostRun run = RunHost(std::string(kNewAppointment) + "click kopAppt_Add\nsave\n");
    ASSERT_EQ(run.exitCode, 0) << run.dump["errors"].toStyledString();
    EXPECT_TRUE(ConfirmedMessages(run.dump).empty()) << run.dump["dialogs"].toStyledString();

    ASSERT_TRUE(client_.Adopt(dir + L"\\standin_requests.log")) << "the client was started";
    EXPECT_EQ(RequestCodes(ScheduleTexts()), (std::vector<std::string>{"1", "4"}));
    const Json::Value* item = host_flow::Item(run.dump, 1);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(NamedValue(*item, "pmMeetingKey"), "900111");
    EXPECT_EQ((*item)["location"].asString(), std::string("Building 5; ") + kJoinUrl);
  }
};

// The client installed where the component looks for it. The component's
// test build takes its install places from PLANNER_TEST_INSTALL_ROOT, which
// the host inherits from this process.
class StoppedClientInHostTest : public AddStartsTheClientTest {
 protected:
  void SetUp() override {
    AddStartsTheClientTest::SetUp();
    UninstallClient();
    root_ = dir_.path() + L"\\places";
    clientDir_ = root_ + L"\\k1\\Parlanten Meeting\\bin";
    for (const std::wstring& folder : {root_, root_ + L"\\k1", root_ + L"\\k1\\Parlanten Meeting"})
      ::CreateDirectoryW(folder.c_str(), nullptr);
    ASSERT_EQ(bridge_test::InstallStandInHere(clientDir_, L"4.6.20350.0"), 0);
    ::SetEnvironmentVariableW(L"PLANNER_TEST_INSTALL_ROOT", root_.c_str());
  }
  void TearDown() override {
    ::SetEnvironmentVariableW(L"PLANNER_TEST_INSTALL_ROOT", nullptr);
    AddStartsTheClientTest::TearDown();
  }

  std::wstring root_, clientDir_;
};

TEST_F(StoppedClientInHostTest, AddStartsTheClientThroughItsUrlAndMakesTheMeeting) {
  ExpectAddStartsTheClientFrom(clientDir_);
}

// The client installed for the machine by an administrator, into a folder
// of their own choosing that only the machine's uninstall entry names (in
// either registry view); the component looks in no install places.
class MachineInstalledClientInHostTest : public AddStartsTheClientTest,
                                         public ::testing::WithParamInterface<meeting_client::InstallScope> {
 protected:
  void SetUp() override {
    AddStartsTheClientTest::SetUp();
    UninstallClient();
    machineDir_ = dir_.path() + L"\\Meetings";
    ASSERT_EQ(bridge_test::InstallStandInHere(machineDir_, L"4.6.20350.0", GetParam()), 0);
  }

  std::wstring machineDir_;
};

TEST_P(MachineInstalledClientInHostTest, AddStartsTheClientFromTheFolderItsEntryNames) {
  ExpectAddStartsTheClientFrom(machineDir_);
}

INSTANTIATE_TEST_SUITE_P(Views, MachineInstalledClientInHostTest,
                         ::testing::Values(meeting_client::InstallScope::kMachine64,
                                           meeting_client::InstallScope::kMachine32),
                         [](const ::testing::TestParamInfo<meeting_client::InstallScope>& info) {
                           return std::string(
                               info.param == meeting_client::InstallScope::kMachine64 ? "view64" : "view32");
                         });

// The codes of the requests a client took from the URL it was started with
// (its "started url=" lines), in order.
std::vector<std::string> UrlRequestCodes(const std::vector<std::string>& lines) {
  std::vector<std::string> codes;
  for (const std::string& line : lines) {
    const std::size_t uname = line.rfind("started url=", 0) == 0 ? line.find("uname=") : std::string::npos;
    if (uname == std::string::npos) continue;
    const std::size_t start = uname + 6;
    codes.push_back(line.substr(start, line.find_first_of("%&;", start) - start));
  }
  return codes;
}

// What the client started again answers to the update of the meeting.
struct Retry {
  const char* what;
  const char* update;  // its scenario line for the update
  bool written;        // the meeting ends up written into the item
  std::vector<UINT> messages;
};

class DiedClientInHostTest : public StoppedClientInHostTest, public ::testing::WithParamInterface<Retry> {};

// The client makes the meeting and dies on receipt of the request for its
// text. The meeting is not forgotten: the item keeps its key and the user is
// told once; the save that follows starts the client again through its URL
// and updates that meeting, then writes its invitation. No second meeting is
// made, and when the update fails the item is saved with the key all the
// same.
TEST_P(DiedClientInHostTest, KeepsTheMeetingAndWritesItAtTheNextSave) {
  const Retry& r = GetParam();
  test_support::WriteBytes(clientDir_ + L"\\standin_scenario.txt",
                           std::string("reply-to ") + host_flow::kHostProgram + "\n" +
                               client_replies::ProfileReply() + r.update + MeetingClient());
  ASSERT_TRUE(client_.Start(clientDir_ + L"\\parlantenmeeting.exe", dir_.path(),
                            client_replies::ProfileReply() + "die 4:4\n" + MeetingClient(),
                            host_flow::kHostProgram));
  const host_test::HostRun run =
      RunHost(std::string(kNewAppointment) + "click kopAppt_Add\ndump " + File("added.json") + "\nsave\n");
  ASSERT_EQ(run.exitCode, 0) << run.dump["errors"].toStyledString();

  // The first client made the meeting and died when asked for its text.
  EXPECT_EQ(RequestCodes(ScheduleTexts()), (std::vector<std::string>{"1", "4"}));
  const std::vector<std::string> lines = client_.Lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "dying");
  ExpectTheMeetingWithoutItsText(File("added.json"));
  std::vector<std::string> messages;
  for (UINT id : r.messages) messages.push_back(host_flow::ProductString(id));
  EXPECT_EQ(ConfirmedMessages(run.dump), messages) << run.dump["dialogs"].toStyledString();

  // The save started the client again with the update of that meeting.
  ASSERT_TRUE(client_.Adopt(clientDir_ + L"\\standin_requests.log")) << "the client was started again";
  EXPECT_EQ(UrlRequestCodes(client_.Lines()), std::vector<std::string>{"2"});
  if (r.written) {
    EXPECT_EQ(RequestCodes(ScheduleTexts()), std::vector<std::string>{"4"});
    ExpectTheMeetingWritten(run.dump);
  } else {
    EXPECT_TRUE(ScheduleTexts().empty());
    const Json::Value* item = host_flow::Item(run.dump, 1);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(NamedValue(*item, "pmMeetingKey"), "900111");
    EXPECT_EQ((*item)["body"].asString(), "Agenda: budget");
    EXPECT_EQ((*item)["saves"].asInt(), 1) << "the save goes on";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, DiedClientInHostTest,
    ::testing::Values(Retry{"updated", "", true, {kMeetingTextMissing}},
                      Retry{
                          "refused", "reply 4:2@1 2 text 0;Error 3003\n", false, {kMeetingTextMissing, 158}}),
    [](const ::testing::TestParamInfo<Retry>& info) { return std::string(info.param.what); });

// How the client, installed where only its uninstall entry says, came to
// run no more before the save.
struct Gone {
  const char* what;
  std::string clientScenario;  // the first process's answers
  std::string script;
  std::vector<std::string> urlCodes;       // what the client started again took from its URL
  std::vector<std::string> scheduleCodes;  // and through its window afterwards
  std::vector<UINT> messages;
  int saves;                     // of the item, with the saves before this session
  bool killedInTheSend = false;  // ended from outside once it hangs in a request
};

class GoneClientInHostTest : public HostFlowTest, public ::testing::WithParamInterface<Gone> {};

// The client is installed but no longer runs: killed before the host
// started, or dead in the middle of an Add (it ended itself inside the
// request's send, or hung in it and was killed there). The save of the
// item's meeting starts it again through its URL and updates that meeting;
// the user is never told that the meeting app is not installed.
TEST_P(GoneClientInHostTest, TheSaveStartsItAgainAndUpdatesTheMeeting) {
  const Gone& g = GetParam();
  test_support::WriteBytes(ClientFolder() + L"\\standin_scenario.txt",
                           std::string("reply-to ") + host_flow::kHostProgram + "\n" +
                               client_replies::ProfileReply() + MeetingClient());
  StartClient(g.clientScenario);
  if (g.clientScenario.empty()) client_.Terminate();
  host_test::HostRun run;
  std::atomic<bool> hostEnded{false};
  std::thread host([&] {
    run = RunHost(g.script);
    hostEnded = true;
  });
  bool killed = false;
  while (g.killedInTheSend && !killed && !hostEnded) {
    if (test_support::WaitUntil([&] { return client_.WaitForLine("hanging", 0); }, 1000)) {
      client_.Terminate();
      killed = true;
    }
  }
  host.join();
  ASSERT_EQ(killed, g.killedInTheSend) << "the client never hung in the request";
  ASSERT_TRUE(client_.Adopt(ClientFolder() + L"\\standin_requests.log")) << "the client was started again";
  ASSERT_EQ(run.exitCode, 0) << run.dump["errors"].toStyledString();

  std::vector<std::string> messages;
  for (UINT id : g.messages) messages.push_back(host_flow::ProductString(id));
  EXPECT_EQ(ConfirmedMessages(run.dump), messages) << run.dump["dialogs"].toStyledString();
  EXPECT_EQ(UrlRequestCodes(client_.Lines()), g.urlCodes);
  EXPECT_EQ(RequestCodes(ScheduleTexts()), g.scheduleCodes);
  ExpectTheMeetingWritten(run.dump, g.saves);
}

INSTANTIATE_TEST_SUITE_P(
    Table, GoneClientInHostTest,
    ::testing::Values(
        Gone{"killedBeforeTheHostStarted",
             "",
             "appointment Plan\nstored mapi_pmMeetingKey 900111\nstored mapi_pmInfo "
             "{\"meetingDuration\":\"30\"}\n"
             "start\nopen 1\nset Location Building 5\nset Body Agenda: budget\nset Start 2026-12-14 11:00\n"
             "save\n",
             {"6"},
             {"4", "2", "4"},
             {},
             2},
        Gone{"diedAtTheMeetingsText",
             "die 4:4\n" + MeetingClient(),
             std::string(kNewAppointment) + "click kopAppt_Add\nsave\n",
             {"2"},
             {"4"},
             {kMeetingTextMissing},
             1},
        Gone{"killedInTheMeetingsTextsSend",
             "hang 4:4\n" + MeetingClient(),
             std::string(kNewAppointment) + "click kopAppt_Add\nsave\n",
             {"2"},
             {"4"},
             {kMeetingTextMissing},
             1,
             true}),
    [](const ::testing::TestParamInfo<Gone>& info) { return std::string(info.param.what); });

// The client made the meeting and died when asked for its text; the user
// presses Send, and the client started again dies at the text request too.
// The invitation does not go out without the meeting: the send is cancelled
// (the user is told once), the item stays open with the meeting's key, and
// the save that follows, with the client answering, writes the meeting.
TEST_F(StoppedClientInHostTest, SendWithTheMeetingsTextStillMissingIsCancelledAndTheSaveWritesIt) {
  const std::wstring scenario = clientDir_ + L"\\standin_scenario.txt";
  const std::string started =
      std::string("reply-to ") + host_flow::kHostProgram + "\n" + client_replies::ProfileReply();
  test_support::WriteBytes(scenario, started + "die 4:4\n" + MeetingClient());
  ASSERT_TRUE(client_.Start(clientDir_ + L"\\parlantenmeeting.exe", dir_.path(),
                            client_replies::ProfileReply() + "die 4:4\n" + MeetingClient(),
                            host_flow::kHostProgram));
  // The message of the failed send is left open (no button answers "yes")
  // until the client has been given its answers for the save.
  host_test::HostRun run;
  std::atomic<bool> hostEnded{false};
  std::thread host([&] {
    run = RunHost(std::string(kNewAppointment) +
                  "click kopAppt_Add\nanswer-dialogs yes\nsend\nanswer-dialogs ok\ndump " +
                  File("sent.json") + "\nsave\n");
    hostEnded = true;
  });
  const std::wstring log = clientDir_ + L"\\standin_requests.log";
  bool died = false;
  while (!died && !hostEnded) {
    died = test_support::WaitUntil(
        [&] { return test_support::ReadBytes(log).find("\ndying") != std::string::npos; }, 1000);
  }
  // The message left open, the first with OK only (the wait dialog has
  // Cancel); it is answered once the client's answers are in place, and so
  // is any that follows.
  const std::string program = host_flow::kHostProgram;
  const std::wstring hostProgram(program.begin(), program.end());
  const auto messageOk = [&] {
    const HWND box = test_support::WindowOfProgram(hostProgram.c_str(), L"#32770");
    const bool message = box != nullptr && ::IsWindowVisible(box) && ::GetDlgItem(box, IDCANCEL) == nullptr;
    return message ? ::GetDlgItem(box, IDOK) : nullptr;
  };
  std::vector<std::string> answered;  // the texts of the messages answered here
  while (died && !hostEnded) {
    HWND ok = nullptr;
    test_support::WaitUntil([&] { return hostEnded || (ok = messageOk()) != nullptr; }, 1000);
    if (ok == nullptr) continue;
    if (answered.empty()) test_support::WriteBytes(scenario, started + MeetingClient());
    char text[1024] = {};
    ::GetDlgItemTextA(::GetParent(ok), 0xFFFF, text, sizeof text);
    answered.push_back(text);
    ::PostMessageW(ok, BM_CLICK, 0, 0);
    test_support::WaitUntil([&] { return hostEnded || !::IsWindow(ok); }, 1000);
  }
  host.join();
  ASSERT_TRUE(died) << "the client started for the send did not die";
  ASSERT_FALSE(answered.empty()) << "no message with OK in the host";
  ASSERT_EQ(run.exitCode, 0) << run.dump["errors"].toStyledString();

  // Nothing was sent; the inspector stayed open with the meeting's buttons.
  const Json::Value sent = ReadDumpFile(File("sent.json"));
  const Json::Value* item = host_flow::Item(sent, 1);
  ASSERT_NE(item, nullptr);
  EXPECT_FALSE((*item)["sent"].asBool());
  EXPECT_EQ((*item)["saves"].asInt(), 0);
  EXPECT_EQ(MeetingButtons(sent), (std::vector<bool>{false, true, true}));
  // Told at the Add and once at the send.
  const std::vector<std::string> missing{host_flow::ProductString(kMeetingTextMissing)};
  EXPECT_EQ(ConfirmedMessages(sent), missing) << sent["dialogs"].toStyledString();
  EXPECT_EQ(answered, missing);

  // One create, by the first client; the send's and the save's clients each
  // updated that meeting, and the save had its text.
  EXPECT_EQ(RequestCodes(ScheduleTexts()), (std::vector<std::string>{"1", "4"}));
  std::vector<std::string> lines;
  const std::string text = test_support::ReadBytes(log);
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  EXPECT_EQ(UrlRequestCodes(lines), (std::vector<std::string>{"2", "2"}));
  ExpectTheMeetingWritten(run.dump);
  EXPECT_FALSE((*host_flow::Item(run.dump, 1))["sent"].asBool());
}

// The item was saved with the key of a meeting whose text never came, and
// closed; the add-in lets go of a closed item after a second (the host's
// wait). Opened again, its next save still brings that meeting up to date
// and writes it, though nothing of the appointment changed.
TEST_F(StoppedClientInHostTest, AMeetingKeptWithoutItsTextIsWrittenWhenTheItemIsOpenedAgain) {
  test_support::WriteBytes(clientDir_ + L"\\standin_scenario.txt",
                           std::string("reply-to ") + host_flow::kHostProgram + "\n" +
                               client_replies::ProfileReply() + "reply 4:2@1 2 text 0;Error 3003\n" +
                               MeetingClient());
  ASSERT_TRUE(client_.Start(clientDir_ + L"\\parlantenmeeting.exe", dir_.path(),
                            client_replies::ProfileReply() + "die 4:4\n" + MeetingClient(),
                            host_flow::kHostProgram));
  const host_test::HostRun run = RunHost(std::string(kNewAppointment) +
                                         "click kopAppt_Add\nsave\nclose\nwait 1500\nopen 1\nsave\nclose\n");
  ASSERT_EQ(run.exitCode, 0) << run.dump["errors"].toStyledString();
  EXPECT_EQ(ConfirmedMessages(run.dump),
            (std::vector<std::string>{host_flow::ProductString(kMeetingTextMissing),
                                      host_flow::ProductString(158)}))
      << run.dump["dialogs"].toStyledString();

  // The first save's update was refused; the save after opening updated the
  // same meeting and had its text. No second meeting was made.
  ASSERT_TRUE(client_.Adopt(clientDir_ + L"\\standin_requests.log")) << "the client was started again";
  const std::vector<std::string> codes = RequestCodes(ScheduleTexts());
  EXPECT_EQ(std::count(codes.begin(), codes.end(), "1"), 0) << ::testing::PrintToString(codes);
  ASSERT_GE(codes.size(), 2u) << "nothing was sent after the item was opened again";
  EXPECT_EQ(std::vector<std::string>(codes.end() - 2, codes.end()), (std::vector<std::string>{"2", "4"}));
  ExpectTheMeetingWritten(run.dump, 2);
}

}  // namespace

namespace {

// The host's request pump runs on a clock twenty times faster than the
// system's (the component's test build reads the factor as it loads): a
// minute's limit passes in three seconds.
class FastPumpInHostTest : public HostFlowTest {
 protected:
  void SetUp() override {
    HostFlowTest::SetUp();
    ::SetEnvironmentVariableW(L"PLANNER_TEST_PUMP_CLOCK_FACTOR", L"20");
  }
  void TearDown() override {
    ::SetEnvironmentVariableW(L"PLANNER_TEST_PUMP_CLOCK_FACTOR", nullptr);
    HostFlowTest::TearDown();
  }

  // Expects the Add's text, lost, to have cost only the Add's own wait, told
  // that the details are missing, and the save after it to have asked for
  // the text again and written the meeting. The stand-in keeps the Add's
  // start in the text after the save moved it: that text may be the Add's,
  // late, so the save reads the meeting once more before it keeps it.
  void ExpectOnlyTheAddsTextLost(const host_test::HostRun& run) const {
    ASSERT_EQ(run.exitCode, 0) << run.dump["errors"].toStyledString();
    EXPECT_EQ(ConfirmedMessages(run.dump),
              std::vector<std::string>{host_flow::ProductString(kMeetingTextMissing)})
        << run.dump["dialogs"].toStyledString();
    EXPECT_EQ(RequestCodes(ScheduleTexts()), (std::vector<std::string>{"1", "4", "2", "4", "4"}));
    ExpectTheMeetingWritten(run.dump);
  }
};

constexpr UINT kNoAnswerInTime = 355;

// An appointment saved with meeting 900111 before this session, opened.
const char kSavedMeetingItem[] =
    "appointment Plan\nstored mapi_pmMeetingKey 900111\nstored mapi_pmInfo {\"meetingDuration\":\"30\"}\n"
    "start\nopen 1\nset Location Building 5\nset Body Agenda: budget\n";

// The client never answers the first save's update of the item's meeting
// (the answer is lost) and answers the later ones at once. That save waits
// its limit and is told that the meeting app did not answer in time; each
// save after it hears its own answer and writes the meeting.
TEST_F(FastPumpInHostTest, AnUpdateTheClientNeverAnswersCostsOnlyItsOwnSave) {
  StartClient("hold 4:2@1 " + File("never") + "\n" + MeetingClient());
  const host_test::HostRun run =
      RunHost(std::string(kSavedMeetingItem) +
              "set Start 2026-12-14 11:00\nsave\nset Start 2026-12-14 12:00\nsave\n"
              "set Start 2026-12-14 13:00\nsave\n");
  ASSERT_EQ(run.exitCode, 0) << run.dump["errors"].toStyledString();
  EXPECT_EQ(ConfirmedMessages(run.dump), std::vector<std::string>{host_flow::ProductString(kNoAnswerInTime)})
      << run.dump["dialogs"].toStyledString();
  EXPECT_EQ(RequestCodes(ScheduleTexts()), (std::vector<std::string>{"4", "2", "2", "4", "2", "4"}));
  ExpectTheMeetingWritten(run.dump, 3);
}

constexpr UINT kAnswerUnreadable = 347;

// The client answers the first save's update only after its limit (the
// user was told that it did not answer in time), once the next save's
// update went out. Nothing tells which save an update's answer is of (a
// success names only the meeting, a refusal none), and the client may
// answer both:
//   - a late success, then the next save's refusal: the next save heard a
//     success that may have been the first's; when the refusal comes, the
//     user is told that the answer could not be read (the meeting may not
//     hold the save) rather than nothing;
//   - a late refusal: the next save is told that the answer could not be
//     read, not that the change is not allowed.
struct LateUpdate {
  const char* what;
  const char* firstReply;  // held until the next save's update went out
  const char* nextReply;   // held until that save read the meeting's text; null: never sent
};

class LateUpdateInHostTest : public FastPumpInHostTest, public ::testing::WithParamInterface<LateUpdate> {};

TEST_P(LateUpdateInHostTest, NeitherSaveIsToldTheOthersAnswer) {
  const LateUpdate& c = GetParam();
  const std::string first = File("first-released");
  const std::string next = c.nextReply != nullptr ? File("next-released") : File("never");
  StartClient("reply 4:2@1 2 text " + std::string(c.firstReply) + "\nhold 4:2@1 " + first + "\n" +
              (c.nextReply != nullptr ? "reply 4:2@2 2 text " + std::string(c.nextReply) + "\n" : "") +
              "hold 4:2@2 " + next + "\n" + MeetingClient());
  const std::string unreadable = host_flow::ProductString(kAnswerUnreadable);
  host_test::HostRun run;
  std::atomic<bool> hostEnded{false};
  std::thread host([&] {
    run =
        RunHost(std::string(kSavedMeetingItem) +
                "set Start 2026-12-14 11:00\nsave\nset Start 2026-12-14 12:00\nsave\nwait-for 30000 Dialog " +
                unreadable + "\n");
    hostEnded = true;
  });
  // The requests after the next save's update went out.
  const auto afterNextUpdate = [&] {
    const std::vector<std::string> codes = RequestCodes(ScheduleTexts());
    const auto second = std::find(std::find(codes.begin(), codes.end(), "2") + 1, codes.end(), "2");
    return second == codes.end() ? std::vector<std::string>() : std::vector<std::string>(second, codes.end());
  };
  bool sent = false;
  while (!sent && !hostEnded)
    sent = test_support::WaitUntil([&] { return !afterNextUpdate().empty(); }, 1000);
  host_test::WriteTextFile(first, "");
  bool read = c.nextReply == nullptr;
  while (!read && !hostEnded) {
    read = test_support::WaitUntil(
        [&] {
          const std::vector<std::string> after = afterNextUpdate();
          return std::find(after.begin(), after.end(), "4") != after.end();
        },
        1000);
  }
  if (c.nextReply != nullptr) host_test::WriteTextFile(next, "");
  host.join();
  ASSERT_TRUE(sent) << "the next save's update never went out";
  ASSERT_TRUE(read) << "the next save did not read the meeting's text";
  ASSERT_EQ(run.exitCode, 0) << run.dump["errors"].toStyledString();
  EXPECT_EQ(ConfirmedMessages(run.dump),
            (std::vector<std::string>{host_flow::ProductString(kNoAnswerInTime), unreadable}))
      << run.dump["dialogs"].toStyledString();
}

INSTANTIATE_TEST_SUITE_P(
    Table, LateUpdateInHostTest,
    ::testing::Values(LateUpdate{"lateSuccessThenTheNextRefused", "900111;", "0;Error 3003"},
                      LateUpdate{"lateRefusal", "0;Error 3003", nullptr}),
    [](const ::testing::TestParamInfo<LateUpdate>& info) { return std::string(info.param.what); });

// The client dies when asked for the new meeting's text; the save that
// follows starts a client through its link, which never answers and is
// closed before its window was ever looked for again; the user starts the
// client again and saves again. The first save waits its limit and is told
// that the meeting app did not answer in time (the item is saved all the
// same: its meeting's details were missing); the second hears its own
// answer from the client the user started (the first save's request, which
// that one was never sent, takes nothing of it) and writes the meeting.
TEST_F(FastPumpInHostTest, ASaveAfterAClientStartedThroughItsLinkNeverAnsweredHearsItsOwnAnswer) {
  const std::string answering = client_replies::ProfileReply() + MeetingClient();
  test_support::WriteBytes(
      ClientFolder() + L"\\standin_scenario.txt",
      std::string("reply-to ") + host_flow::kHostProgram + "\nhold 4:2 " + File("never") + "\n" + answering);
  StartClient("die 4:4\n" + MeetingClient());
  host_test::HostRun run;
  std::atomic<bool> hostEnded{false};
  std::thread host([&] {
    run = RunHost(std::string(kNewAppointment) + "click kopAppt_Add\nset Start 2026-12-14 11:00\nsave\n" +
                  "wait 6000\nset Start 2026-12-14 12:00\nsave\n");
    hostEnded = true;
  });
  bridge_test::StandIn launched, again;
  const bool adopted = launched.Adopt(ClientFolder() + L"\\standin_requests.log");
  launched.Terminate();
  const bool restarted = adopted && StartAnotherClient(again, dir_.path() + L"\\again", answering);
  host.join();
  ASSERT_TRUE(adopted) << "the save did not start the client through its link";
  ASSERT_TRUE(restarted);
  ASSERT_EQ(run.exitCode, 0) << run.dump["errors"].toStyledString();
  EXPECT_EQ(ConfirmedMessages(run.dump),
            (std::vector<std::string>{host_flow::ProductString(kMeetingTextMissing),
                                      host_flow::ProductString(kNoAnswerInTime)}))
      << run.dump["dialogs"].toStyledString();
  EXPECT_EQ(RequestCodes(ScheduleTextsOf(again)), (std::vector<std::string>{"2", "4"}));
  // The first save went on too: the item held a meeting without its details.
  ExpectTheMeetingWritten(run.dump, 2);
  again.Stop();
}

// The client never sends the new meeting's text (an ordinary one), and the
// user stops waiting for it. That costs only the Add's own wait: the save
// that follows asks for the text at once (no minute behind the lost one),
// hears it and writes the meeting; the user is told once, at the Add.
TEST_F(FastPumpInHostTest, AMeetingsTextTheUserStoppedWaitingForIsAskedForAtTheNextSave) {
  StartClient("hold 4:4@1 " + File("never") + "\n" + MeetingClient());
  host_test::HostRun run;
  std::atomic<bool> hostEnded{false};
  std::thread host([&] {
    run = RunHost(std::string(kNewAppointment) + "click kopAppt_Add\nset Start 2026-12-14 11:00\nsave\n");
    hostEnded = true;
  });
  bool asked = false;
  const bool cancelled =
      CancelOnceAsked([&] { return RequestCodes(ScheduleTexts()).size() >= 2; }, hostEnded, &asked);
  host.join();
  ASSERT_TRUE(asked) << "the meeting's text was never asked for";
  ASSERT_TRUE(cancelled) << "no wait dialog with Cancel in the host";
  ExpectOnlyTheAddsTextLost(run);
}

// How the new meeting's text is lost at the Add: the client never sends it
// (an ordinary one; the user waits its whole limit), or it is too large for
// the bridge then and small afterwards.
struct LostText {
  const char* what;
  bool tooLarge;
};

class LostTextInHostTest : public FastPumpInHostTest, public ::testing::WithParamInterface<LostText> {};

// That costs only the Add's own wait, which is told that the details are
// missing: the save that follows asks for the text again, hears it and
// writes the meeting.
TEST_P(LostTextInHostTest, TheNextSaveAsksForItAndWritesTheMeeting) {
  const std::string lost =
      GetParam().tooLarge ? "reply 4:4@1 4 big 2100000\n" : "hold 4:4@1 " + File("never") + "\n";
  StartClient(lost + MeetingClient());
  const host_test::HostRun run =
      RunHost(std::string(kNewAppointment) + "click kopAppt_Add\nset Start 2026-12-14 11:00\nsave\n");
  ExpectOnlyTheAddsTextLost(run);
}

INSTANTIATE_TEST_SUITE_P(Table, LostTextInHostTest,
                         ::testing::Values(LostText{"neverSent", false}, LostText{"tooLargeAtTheAdd", true}),
                         [](const ::testing::TestParamInfo<LostText>& info) {
                           return std::string(info.param.what);
                         });

// The client is ended while the new meeting's text is awaited, and the user
// starts it again. The process that owed the text ended: the Add hears it
// at once and is told that the details did not come. The save that
// follows, and the Add of another appointment, go to the client started
// again, which answers each request at once: both meetings are written,
// and nothing more is told (a wait run to its limit would tell that no
// answer came).
TEST_F(HostFlowTest, ASaveAfterTheClientEndedOnATextReadAndWasStartedAgainHearsItsAnswers) {
  StartClient("hold 4:4@1 " + File("never") + "\n" + MeetingClient());
  bridge_test::StandIn again;
  bool restarted = false;
  host_test::HostRun run;
  std::atomic<bool> hostEnded{false};
  std::thread host([&] {
    run = RunHost(std::string(kNewAppointment) +
                  "click kopAppt_Add\nset Start 2026-12-14 11:00\nsave\nclose\n"
                  "open new\nset Subject Review\nclick kopAppt_Add\nsave\n");
    hostEnded = true;
  });
  bool asked = false;
  while (!asked && !hostEnded) {
    asked = test_support::WaitUntil([&] { return RequestCodes(ScheduleTexts()).size() >= 2; }, 1000);
  }
  if (asked) {
    // Up before the first one goes, so that the save finds it.
    restarted = StartAnotherClient(again, dir_.path() + L"\\again", MeetingClient());
    client_.Terminate();
  }
  host.join();
  ASSERT_TRUE(asked) << "the meeting's text was never asked for";
  ASSERT_TRUE(restarted) << "the client was not started again";
  ASSERT_EQ(run.exitCode, 0) << run.dump["errors"].toStyledString();
  EXPECT_EQ(ConfirmedMessages(run.dump),
            std::vector<std::string>{host_flow::ProductString(kMeetingTextMissing)})
      << run.dump["dialogs"].toStyledString();
  EXPECT_EQ(RequestCodes(ScheduleTexts()), (std::vector<std::string>{"1", "4"}));
  EXPECT_EQ(RequestCodes(ScheduleTextsOf(again)), (std::vector<std::string>{"2", "4", "1", "4"}));
  ExpectTheMeetingWritten(run.dump);
  const Json::Value* added = host_flow::Item(run.dump, 2);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(NamedValue(*added, "pmMeetingKey"), "900111");
  EXPECT_NE((*added)["location"].asString().find(kJoinUrl), std::string::npos);
  again.Stop();
}

// The meeting's text is too large for the bridge (over about 2 MB under
// Wine): the client's send of it fails, and nothing of it reaches the
// reply window, as nothing does of a text the client did not send. Each
// read that needs it asks again, and each is told, once its limit passed,
// that the details are missing; the host goes on with its windows and
// keeps the item's meeting.
TEST_F(FastPumpInHostTest, AMeetingsTextTooLargeForTheBridgeCostsEachReadOnlyItsOwnWait) {
  StartClient("reply 4:1 1 text 900111;\nreply 4:2 2 text 900111;\nreply 4:4 4 big 2100000\n");
  const host_test::HostRun run =
      RunHost(std::string(kNewAppointment) +
              "click kopAppt_Add\nset Start 2026-12-14 11:00\nsave\nset Start 2026-12-14 12:00\nsave\n"
              "set Start 2026-12-14 13:00\nsave\n");
  ASSERT_EQ(run.exitCode, 0) << run.dump["errors"].toStyledString();
  const std::string missing = host_flow::ProductString(kMeetingTextMissing);
  EXPECT_EQ(ConfirmedMessages(run.dump), std::vector<std::string>(4, missing))
      << run.dump["dialogs"].toStyledString();
  EXPECT_EQ(RequestCodes(ScheduleTexts()),
            (std::vector<std::string>{"1", "4", "2", "4", "2", "4", "2", "4"}));
  const Json::Value* item = host_flow::Item(run.dump, 1);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(NamedValue(*item, "pmMeetingKey"), "900111");
  EXPECT_EQ((*item)["body"].asString(), "Agenda: budget");
  EXPECT_EQ((*item)["saves"].asInt(), 3);
}

}  // namespace
