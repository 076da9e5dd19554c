// The main window closed while an appointment's window stays open, in real
// processes: the daily update check runs, the host runs on for that window,
// and its save, Cancel and Add still reach the meeting client. The last
// window's close then ends the add-in's use of the scheduling component,
// which writes the user's settings on its way out, and the host quits
// cleanly. However the host runs (for an inspector only, on a mail window,
// with a main window opened again, with the add-in loaded again, in a window
// opened while the add-in was unloaded), Add, save and Cancel are answered;
// the host's shut-down with an appointment still open writes the settings
// and tells of a create still awaited, with the add-in loaded or unloaded;
// and a window opened while the state is let go gets it back whole.
#include <windows.h>

#include <json/value.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host_flow_fixture.h"
#include "mailaddin/state/global_info.h"
#include "test_support/files.h"
#include "winhelpers/json_text.h"
#include "winhelpers/registry.h"

namespace {

using host_flow::HostFlowTest;
using host_flow::NamedValue;
using host_flow::RequestCodes;

// Meeting 900111 "Plan": its create, update and delete, and its text at
// 10:00 to the first fetch and at 11:00 to every later one.
std::string MeetingClient() {
  using client_replies::MeetingRecord;
  using client_replies::MeetingTextReply;
  return "reply 4:1 1 text 900111;\nreply 4:2 2 text 900111;\nreply 4:3 3 text 900111;\n" +
         MeetingTextReply(MeetingRecord(host_flow::MeetingStartTime("2026-12-14 10:00"), 30, "Plan"), 1) +
         MeetingTextReply(MeetingRecord(host_flow::MeetingStartTime("2026-12-14 11:00"), 30, "Plan"));
}

// The component's user-profile object, let go, wrote the profile that the
// client gave into the settings file.
void ExpectSettingsWritten(const std::wstring& settings) {
  Json::Value written;
  ASSERT_TRUE(winhelpers::ParseJson(test_support::ReadBytes(settings), &written))
      << "the component's user-profile object was never released";
  EXPECT_NE(written["profile"].asString().find("\"proto\""), std::string::npos) << written.toStyledString();
}

const std::string kAddedAndSaved = std::string(host_flow::kNewAppointment) + "click kopAppt_Add\nsave\n";

struct AfterClose {
  const char* what;
  std::string script;              // ends with the last window's close
  std::vector<std::string> codes;  // the requests the client got, by code
  int item;                        // the appointment whose meeting it is
  const char* meetingKey;          // its key afterwards; "" for none
  const char* start;               // the meeting's start it holds, with a key
};

class AfterCloseTest : public HostFlowTest, public ::testing::WithParamInterface<AfterClose> {};

TEST_P(AfterCloseTest, TheOpenAppointmentStillReachesTheClientAndTheEndReleasesTheComponent) {
  const AfterClose& c = GetParam();
  // The component's record of the user, written when its user-profile
  // object goes.
  const std::wstring settings = host_flow::ProductFile(L"userSetting.json");
  ASSERT_FALSE(settings.empty());
  ::DeleteFileW(settings.c_str());
  // Not yet checked today: the main window's close starts the check.
  DeleteRegValue(HKEY_CURRENT_USER, kAddinRegistryKey, L"lastCheckVersionTime");
  StartClient(MeetingClient());
  const host_test::HostRun run = RunHost(c.script);
  ASSERT_EQ(run.exitCode, 0) << run.dump["errors"].toStyledString();

  EXPECT_EQ(RequestCodes(ScheduleTexts()), c.codes);
  const Json::Value* item = host_flow::Item(run.dump, c.item);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(NamedValue(*item, "pmMeetingKey"), c.meetingKey);
  if (*c.meetingKey != '\0') {
    Json::Value info;
    ASSERT_TRUE(winhelpers::ParseJson(NamedValue(*item, "pmInfo"), &info));
    EXPECT_EQ(info["meetingStartTime"].asString(), std::to_string(host_flow::MeetingStartTime(c.start)));
  }
  // The one message: the daily update check, run as the main window closed,
  // refuses the test build's unsigned launcher.
  EXPECT_EQ(host_flow::ConfirmedMessages(run.dump), std::vector<std::string>{host_flow::ProductString(208)})
      << run.dump["dialogs"].toStyledString();

  // The last window closed: the host shut the add-in down and let it go,
  // and the component wrote the profile it had from the client.
  EXPECT_FALSE(run.dump["explorers"][0]["open"].asBool());
  const Json::Value& addin = run.dump["addins"][0];
  EXPECT_EQ(addin["progId"].asString(), host_flow::kProgId);
  EXPECT_EQ(addin["status"].asString(), "disconnected") << addin.toStyledString();
  ASSERT_FALSE(addin["calls"].empty());
  EXPECT_EQ(addin["calls"][addin["calls"].size() - 1].asString(), "Release: freed");
  ExpectSettingsWritten(settings);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AfterCloseTest,
    ::testing::Values(AfterClose{"save",
                                 kAddedAndSaved + "close-explorer\nset Start 2026-12-14 11:00\nsave\nclose\n",
                                 {"1", "4", "2", "4"},
                                 1,
                                 "900111",
                                 "2026-12-14 11:00"},
                      AfterClose{"cancel",
                                 kAddedAndSaved + "close-explorer\nclick kopAppt_Cancel\nsave\nclose\n",
                                 {"1", "4", "3"},
                                 1,
                                 "",
                                 ""},
                      AfterClose{"addOnAnAppointmentOpenedBefore",
                                 std::string(host_flow::kNewAppointment) +
                                     "close-explorer\nclick kopAppt_Add\nsave\nclose\n",
                                 {"1", "4"},
                                 1,
                                 "900111",
                                 "2026-12-14 10:00"},
                      // The first appointment's window keeps the host running meanwhile.
                      AfterClose{
                          "addOnAnAppointmentOpenedAfter",
                          "start\nopen new\nset Subject Other\nclose-explorer\nopen new\nset Subject Plan\n"
                          "click kopAppt_Add\nsave\nclose\nclose\n",
                          {"1", "4"},
                          2,
                          "900111",
                          "2026-12-14 10:00"}),
    [](const ::testing::TestParamInfo<AfterClose>& info) { return std::string(info.param.what); });

// Add, a save with a moved start, and Cancel in the appointment's window
// open last: the requests 1, 4, 2, 4, 3 (as the meeting client above
// answers them).
const std::string kAddSaveCancelInTheWindow =
    "set Subject Plan\nclick kopAppt_Add\nsave\nset Start 2026-12-14 11:00\nsave\n"
    "click kopAppt_Cancel\nsave\nclose\n";
// The same in a new appointment.
const std::string kAddSaveCancel = "open new\n" + kAddSaveCancelInTheWindow;

struct HostRunWay {
  const char* what;
  std::string script;  // ends with kAddSaveCancel and the close of what is left
};

class HostRunWayTest : public HostFlowTest, public ::testing::WithParamInterface<HostRunWay> {};

TEST_P(HostRunWayTest, AddSaveAndCancelAreAnsweredAndTheEndWritesTheSettings) {
  const HostRunWay& c = GetParam();
  const std::wstring settings = host_flow::ProductFile(L"userSetting.json");
  ASSERT_FALSE(settings.empty());
  ::DeleteFileW(settings.c_str());
  StartClient(MeetingClient());
  const host_test::HostRun run = RunHost(c.script);
  ASSERT_EQ(run.exitCode, 0) << run.dump["errors"].toStyledString();

  EXPECT_EQ(RequestCodes(ScheduleTexts()), (std::vector<std::string>{"1", "4", "2", "4", "3"}));
  // The Cancel took the meeting off the appointment.
  const Json::Value& items = run.dump["items"];
  ASSERT_FALSE(items.empty());
  EXPECT_EQ(NamedValue(items[items.size() - 1], "pmMeetingKey"), "");
  // Nothing but the daily update check's refusal of the test build's
  // launcher (when the main window closed on a day not yet checked).
  for (const std::string& message : host_flow::ConfirmedMessages(run.dump))
    EXPECT_EQ(message, host_flow::ProductString(208)) << run.dump["dialogs"].toStyledString();
  EXPECT_EQ(run.dump["addins"][0]["status"].asString(), "disconnected");
  ExpectSettingsWritten(settings);
}

INSTANTIATE_TEST_SUITE_P(
    Table, HostRunWayTest,
    ::testing::Values(
        // Started for an .ics opened from the desktop, with a mail window
        // that another program asked for: the first appointment's close
        // leaves the mail window.
        HostRunWay{"inspectorOnly",
                   "start no-explorer\nopen-mail\nopen new\nclose\n" + kAddSaveCancel + "close\n"},
        // The mail window keeps the host running after the main window and
        // the first appointment's window closed.
        HostRunWay{"mailWindowKeepsTheHost",
                   "start\nopen-mail\nclose-explorer\nopen new\nclose\n" + kAddSaveCancel + "close\n"},
        // A program keeps the host running without windows; the main window
        // opens after the state was let go.
        HostRunWay{"mainWindowOpenedAgain", "start no-explorer\nhold\nopen new\nclose\nopen-explorer\n" +
                                                kAddSaveCancel + "close-explorer\n"},
        // The user loads the add-in again after the state was let go: a new
        // connect object brings it back.
        HostRunWay{"laterConnectObject",
                   "start no-explorer\nhold\nopen new\nclose\nunload-addins\nload-addins\n" + kAddSaveCancel},
        // And with the main window open all along, which keeps the state.
        HostRunWay{"laterConnectObjectWithTheMainWindowOpen",
                   "start\nunload-addins\nload-addins\n" + kAddSaveCancel + "close-explorer\n"},
        // The appointment's window opens while the user has the add-in
        // unloaded: the load takes it as just opened.
        HostRunWay{"inspectorOpenedWhileUnloaded", "start\nunload-addins\nopen new\nload-addins\n" +
                                                       kAddSaveCancelInTheWindow + "close-explorer\n"},
        // With no other window: the load brings the state back for it.
        HostRunWay{
            "inspectorOpenedWhileUnloadedAlone",
            "start no-explorer\nhold\nunload-addins\nopen new\nload-addins\n" + kAddSaveCancelInTheWindow},
        // Beside one opened before the unload, which is not taken twice.
        HostRunWay{"inspectorOpenedWhileUnloadedBesideOneOpenBefore",
                   "start\nopen new\nset Subject Other\nunload-addins\nopen new\nload-addins\n" +
                       kAddSaveCancelInTheWindow + "close\nclose-explorer\n"}),
    [](const ::testing::TestParamInfo<HostRunWay>& info) { return std::string(info.param.what); });

struct HostEnd {
  const char* what;
  const char* before;  // what the user did after the Add and the main window's close
};

class HostEndTest : public HostFlowTest, public ::testing::WithParamInterface<HostEnd> {};

// The host quits with an appointment's window open after the main window
// closed, and sends no Close for it; the user had stopped waiting for a
// create that the client answers only after the host ended. Whether the
// add-in is loaded then or the user unloaded it, its state goes.
TEST_P(HostEndTest, TheHostsShutDownWritesTheSettingsAndTellsOfACreateStillAwaited) {
  const std::wstring settings = host_flow::ProductFile(L"userSetting.json");
  ASSERT_FALSE(settings.empty());
  ::DeleteFileW(settings.c_str());
  StartClient(HoldCreateAnswer() + MeetingClient());
  const LateAnswerRun late = RunHostAnsweringLate(
      std::string(host_flow::kNewAppointment) + "click kopAppt_Add\nclose-explorer\n" + GetParam().before,
      File("never-written"));
  ASSERT_TRUE(late.cancelled);
  ASSERT_EQ(late.run.exitCode, 0) << late.run.dump["errors"].toStyledString();
  EXPECT_EQ(RequestCodes(ScheduleTexts()), std::vector<std::string>{"1"});
  EXPECT_TRUE(late.run.dump["inspectors"][0]["open"].asBool());

  const std::vector<std::string> messages = host_flow::ConfirmedMessages(late.run.dump);
  EXPECT_NE(std::find(messages.begin(), messages.end(), host_flow::ProductString(353)), messages.end())
      << late.run.dump["dialogs"].toStyledString();
  ExpectSettingsWritten(settings);
}

INSTANTIATE_TEST_SUITE_P(Table, HostEndTest,
                         ::testing::Values(HostEnd{"withTheAddinLoaded", ""},
                                           HostEnd{"afterTheUsersUnload", "unload-addins\n"},
                                           HostEnd{"afterAnUnloadAndALoad", "unload-addins\nload-addins\n"}),
                         [](const ::testing::TestParamInfo<HostEnd>& info) {
                           return std::string(info.param.what);
                         });

// Opened while the user had the add-in unloaded, the appointment's window
// shows its meeting buttons once the add-in is loaded again, and Add
// changes them as usual.
TEST_F(HostFlowTest, AWindowOpenedWhileUnloadedShowsTheMeetingButtonsAfterTheLoad) {
  StartClient(MeetingClient());
  const host_test::HostRun run =
      RunHost("start\nunload-addins\nopen new\nset Subject Plan\ndump " + File("unloaded.json") +
              "\nload-addins\ndump " + File("loaded.json") + "\nclick kopAppt_Add\ndump " +
              File("added.json") + "\nclose\nclose-explorer\n");
  ASSERT_EQ(run.exitCode, 0) << run.dump["errors"].toStyledString();
  EXPECT_EQ(host_flow::MeetingButtons(host_flow::ReadDumpFile(File("unloaded.json"))), std::vector<bool>{});
  EXPECT_EQ(host_flow::MeetingButtons(host_flow::ReadDumpFile(File("loaded.json"))),
            (std::vector<bool>{true, false, false}));
  EXPECT_EQ(host_flow::MeetingButtons(host_flow::ReadDumpFile(File("added.json"))),
            (std::vector<bool>{false, true, true}));
  EXPECT_EQ(RequestCodes(ScheduleTexts()), (std::vector<std::string>{"1", "4"}));
}

// The window opened while unloaded is the host's last: once the add-in is
// loaded it counts, so that its close lets the state go there and then (a
// create still awaited is told at the close), not only at the host's end.
TEST_F(HostFlowTest, AWindowOpenedWhileUnloadedIsCountedAndItsCloseLetsTheStateGo) {
  const std::wstring settings = host_flow::ProductFile(L"userSetting.json");
  ASSERT_FALSE(settings.empty());
  ::DeleteFileW(settings.c_str());
  StartClient(HoldCreateAnswer() + MeetingClient());
  const LateAnswerRun late = RunHostAnsweringLate(
      "start no-explorer\nhold\nunload-addins\nopen new\nset Subject Plan\nload-addins\nclick kopAppt_Add\n"
      "close\ndump " +
          File("closed.json") + "\n",
      File("never-written"));
  ASSERT_TRUE(late.cancelled) << "no wait dialog with Cancel in the host";
  ASSERT_EQ(late.run.exitCode, 0) << late.run.dump["errors"].toStyledString();
  EXPECT_EQ(RequestCodes(ScheduleTexts()), std::vector<std::string>{"1"});
  EXPECT_EQ(host_flow::ConfirmedMessages(host_flow::ReadDumpFile(File("closed.json"))),
            std::vector<std::string>{host_flow::ProductString(353)});
  ExpectSettingsWritten(settings);
}

// The last window's close lets the state go, and the component's end tells
// of a create still awaited; while that message shows, an appointment is
// opened (from the desktop). Its window gets the state whole: its Add makes
// the meeting, which the save keeps.
TEST_F(HostFlowTest, AWindowOpenedWhileTheStateIsLetGoGetsItWhole) {
  const std::wstring settings = host_flow::ProductFile(L"userSetting.json");
  ASSERT_FALSE(settings.empty());
  ::DeleteFileW(settings.c_str());
  // The first create is never answered, the second is.
  StartClient("reply 4:1@2 1 text 900111;\nreply 4:2 2 text 900111;\nreply 4:3 3 text 900111;\n" +
              client_replies::MeetingTextReply(client_replies::MeetingRecord(
                  host_flow::MeetingStartTime("2026-12-14 10:00"), 30, "Plan")));
  const LateAnswerRun late = RunHostAnsweringLate(
      "start no-explorer\nopen new\nset Subject Plan\nclick kopAppt_Add\ndump " + File("stopped.json") +
          "\nwhile-dialog open new\nclose\nset Subject Plan\nclick kopAppt_Add\ndump " + File("added.json") +
          "\nsave\nclose\n",
      File("stopped.json"));
  ASSERT_TRUE(late.cancelled) << "no wait dialog with Cancel in the host";
  ASSERT_TRUE(late.answered) << "the host never got past the cancelled Add";
  ASSERT_EQ(late.run.exitCode, 0) << late.run.dump["errors"].toStyledString();

  EXPECT_EQ(RequestCodes(ScheduleTexts()), (std::vector<std::string>{"1", "1", "4"}));
  // The buttons of the second window.
  Json::Value second;
  second["inspectors"].append(host_flow::ReadDumpFile(File("added.json"))["inspectors"][1]);
  EXPECT_EQ(host_flow::MeetingButtons(second), (std::vector<bool>{false, true, true}));
  const Json::Value* item = host_flow::Item(late.run.dump, 2);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(NamedValue(*item, "pmMeetingKey"), "900111");
  EXPECT_EQ(host_flow::ConfirmedMessages(late.run.dump),
            std::vector<std::string>{host_flow::ProductString(353)})
      << late.run.dump["dialogs"].toStyledString();
  ExpectSettingsWritten(settings);
}

struct StoredSetting {
  const char* what;
  std::string stored;  // userSetting.json before the host starts
  std::string after;   // and after it closed; empty: as it was
};

class StoredSettingTest : public HostFlowTest, public ::testing::WithParamInterface<StoredSetting> {};

// The component's settings file holds the user's profile and audio numbers.
// One that the strict reader refuses (a hand edit, or a text an earlier
// version wrote) is left as it is when the host closes, as no one is signed
// in to the client and nothing new came; one it reads is written afresh.
TEST_P(StoredSettingTest, TheCloseWritesOnlyWhatWasReadOrIsNew) {
  const StoredSetting& c = GetParam();
  const std::wstring settings = host_flow::ProductFile(L"userSetting.json");
  ASSERT_FALSE(settings.empty());
  ASSERT_TRUE(test_support::WriteBytes(settings, c.stored));
  StartClient("reply 6:6 6 text\n");
  const host_test::HostRun run = RunHost("start\nclose-explorer\n");
  ASSERT_EQ(run.exitCode, 0) << run.dump["errors"].toStyledString();
  EXPECT_EQ(run.dump["addins"][0]["status"].asString(), "disconnected");
  EXPECT_EQ(test_support::ReadBytes(settings), c.after.empty() ? c.stored : c.after);
  ::DeleteFileW(settings.c_str());
}

// Audio numbers and a profile as stored.
const std::string kStoredMembers =
    "\"pac\":\"CgkKBwjxmoqyAxAB\",\"profile\":\"{\\\"isTaiWanZH\\\":false,\\\"name\\\":\\\"A";

INSTANTIATE_TEST_SUITE_P(
    Table, StoredSettingTest,
    ::testing::Values(StoredSetting{"read", "{ \"pac\" : \"\" , \"profile\" : \"\" }",
                                    "{\"pac\":\"\",\"profile\":\"\"}\n"},
                      StoredSetting{"commentLine", "// mine\n{" + kStoredMembers + " B\\\"}\"}\n", ""},
                      StoredSetting{"trailingComma", "{" + kStoredMembers + " B\\\"}\",}\n", ""},
                      StoredSetting{"rawTab", "{" + kStoredMembers + "\tB\\\"}\"}\n", ""}),
    [](const ::testing::TestParamInfo<StoredSetting>& info) { return std::string(info.param.what); });

// A stored file that the strict reader refuses, with the user's audio
// numbers in it; the client answers the user's profile at an Add. The close
// writes that profile, and the file the user had is kept as it was under
// another name.
TEST_F(HostFlowTest, ARefusedSettingsFileIsSetAsideWhenANewProfileIsWritten) {
  const std::wstring settings = host_flow::ProductFile(L"userSetting.json");
  const std::wstring aside = host_flow::ProductFile(L"userSetting.refused.json");
  ASSERT_FALSE(settings.empty());
  ASSERT_FALSE(aside.empty());
  ::DeleteFileW(aside.c_str());
  const std::string stored = "{" + kStoredMembers + " B\\\"}\",}\n";
  ASSERT_TRUE(test_support::WriteBytes(settings, stored));
  StartClient(MeetingClient());
  const host_test::HostRun run =
      RunHost(std::string(host_flow::kNewAppointment) + "click kopAppt_Add\nsave\nclose\nclose-explorer\n");
  const std::string written = test_support::ReadBytes(settings);
  const std::string setAside = test_support::ReadBytes(aside);
  ::DeleteFileW(settings.c_str());
  ::DeleteFileW(aside.c_str());
  ASSERT_EQ(run.exitCode, 0) << run.dump["errors"].toStyledString();

  EXPECT_EQ(setAside, stored);
  Json::Value setting;
  ASSERT_TRUE(winhelpers::ParseJson(written, &setting)) << written;
  std::string profile = client_replies::ProfileReply();
  profile = profile.substr(profile.find('{'));
  profile.pop_back();  // the line's end
  EXPECT_EQ(setting["profile"].asString(), profile);
}

}  // namespace
