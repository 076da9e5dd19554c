// The host with the test add-in loaded: events with their arguments and
// Cancel honoured, ribbon callbacks by name, Invalidate asking again.
#include <gtest/gtest.h>

#include <json/reader.h>

#include <algorithm>
#include <map>
#include <memory>
#include <sstream>

#include "bridge/client_text.h"
#include "host_fixture.h"

namespace {

using host_test::HostRun;
using host_test::InstalledAddin;
using host_test::TempDir;

// Sets an environment variable for the host this process starts; removed
// again on destruction.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const wchar_t* name, const std::string& value) : name_(name) {
    ::SetEnvironmentVariableW(name_, Utf8ToWide(value.c_str()).c_str());
  }
  ~ScopedEnvironment() { ::SetEnvironmentVariableW(name_, nullptr); }

 private:
  const wchar_t* name_;
};

class HostAddinTest : public ::testing::Test {
 protected:
  HostRun Run(const std::string& script, const std::string& cancels,
              const host_test::HostOptions& options = {}) {
    ScopedEnvironment log(L"STANDIN_TEST_ADDIN_LOG", dir_.File("addin.log"));
    ScopedEnvironment cancel(L"STANDIN_TEST_ADDIN_CANCEL", cancels);
    return host_test::RunHost(dir_, script, options);
  }
  std::vector<std::string> AddinLog() const {
    std::istringstream text(host_test::ReadTextFile(dir_.File("addin.log")));
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
  }
  static const Json::Value* Item(const Json::Value& dump, int id) {
    for (const Json::Value& item : dump["items"]) {
      if (item["id"].asInt() == id) return &item;
    }
    return nullptr;
  }

  // Registered once for the suite: the host only reads the add-in key and
  // the registration, and each test's run has a folder of its own.
  static void SetUpTestSuite() {
    installed_ = std::make_unique<InstalledAddin>(L"test_addin.dll", L"ParlantenMeeting.TestAddin");
  }
  static void TearDownTestSuite() { installed_.reset(); }

  static std::unique_ptr<InstalledAddin> installed_;
  TempDir dir_;
};

std::unique_ptr<InstalledAddin> HostAddinTest::installed_;

TEST_F(HostAddinTest, EventsArriveWithTheirArgumentsAndCancelIsHonoured) {
  ASSERT_TRUE(installed_->ok());
  const HostRun run =
      Run("start\n"
          "open new\n"  // Open 1 cancelled: the inspector goes again
          "open new\n"  // Open 2
          "set Subject Budget\n"
          "save\n"    // Write 1 cancelled: not saved
          "save\n"    // Write 2: saved
          "send\n"    // Send 1 cancelled: not sent, still open
          "delete\n"  // BeforeDelete 1 cancelled: stays in the calendar
          "close\n"   // Close 1 cancelled: stays open
          "dump " +
              dir_.File("middle.json") +
              "\n"
              "delete\n"  // BeforeDelete 2: moved to the deleted items
              "close\n"   // Close 2: closed
              "close-explorer\n",
          "Open:1,Write:1,Send:1,BeforeDelete:1,Close:1");
  ASSERT_EQ(run.exitCode, 0);

  const std::vector<std::string> expectedLog = {
      "OnConnection mode=1",
      "Advise InspectorsEvents ok",
      "GetCustomUI Microsoft.Outlook.Explorer",
      "OnAddInsUpdate",
      "OnStartupComplete",
      "onLoad",
      "getVisible ExplorerButton explorer true",
      "getImage ExplorerButton explorer",
      "NewInspector inspector",
      "Width 700",
      "Open cancelled",
      "NewInspector inspector",
      "Width 700",
      "Open",
      "GetCustomUI Microsoft.Outlook.Appointment",
      "onLoad",
      "getVisible MeetGroup inspector true",
      "getVisible MeetButton inspector true",
      "getImage MeetButton inspector",
      "getVisible HiddenButton inspector false",
      "PropertyChange Subject",
      "Write cancelled",
      "Write",
      "Send cancelled",
      "BeforeDelete item=Budget cancelled",
      "Close cancelled",
      "BeforeDelete item=Budget",
      "Close",
      "Explorer Close",
      "OnBeginShutdown",
      "OnDisconnection mode=0",
  };
  EXPECT_EQ(AddinLog(), expectedLog);

  const Json::Value* cancelledOpen = Item(run.dump, 1);
  ASSERT_NE(cancelledOpen, nullptr);
  EXPECT_EQ((*cancelledOpen)["folder"].asString(), "");
  EXPECT_EQ(run.dump["inspectors"][0]["open"].asBool(), false);
  EXPECT_EQ(run.dump["inspectors"][1]["width"].asInt(), 700);
  EXPECT_EQ(run.dump["inspectors"][1]["height"].asInt(), 700);  // the host's default, untouched

  const Json::Value* item = Item(run.dump, 2);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ((*item)["saves"].asInt(), 1);
  EXPECT_FALSE((*item)["sent"].asBool());
  EXPECT_EQ((*item)["folder"].asString(), "deletedItems");

  // Before the second delete and close: still in the calendar, still open.
  const std::string middleText = host_test::ReadTextFile(dir_.File("middle.json"));
  EXPECT_NE(middleText.find("\"folder\" : \"calendar\""), std::string::npos);
  Json::Value middle;
  std::istringstream(middleText) >> middle;
  EXPECT_TRUE(middle["inspectors"][1]["open"].asBool());

  // The host's own record: each Cancel read back.
  std::vector<std::string> itemEvents;
  for (const Json::Value& event : run.dump["events"]) {
    if (event["source"].asString() != "item 2" || !event.isMember("cancel")) continue;
    itemEvents.push_back(event["event"].asString() + (event["cancel"].asBool() ? " cancelled" : ""));
  }
  const std::vector<std::string> expectedEvents = {"Open",
                                                   "Write cancelled",
                                                   "Write",
                                                   "Send cancelled",
                                                   "BeforeDelete cancelled",
                                                   "Close cancelled",
                                                   "BeforeDelete",
                                                   "Close"};
  EXPECT_EQ(itemEvents, expectedEvents);
}

TEST_F(HostAddinTest, ACancelledSendSendsNothingAndASendClosesTheInspector) {
  ASSERT_TRUE(installed_->ok());
  const HostRun run = Run("start\nopen new\nsend\nsend\nclose-explorer\n", "Send:1");
  ASSERT_EQ(run.exitCode, 0);
  const Json::Value* item = Item(run.dump, 1);
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE((*item)["sent"].asBool());
  EXPECT_EQ((*item)["folder"].asString(), "calendar");
  EXPECT_FALSE(run.dump["inspectors"][0]["open"].asBool());
}

TEST_F(HostAddinTest, RibbonCallbacksAreFoundByNameAndInvalidateAsksAgain) {
  ASSERT_TRUE(installed_->ok());
  const HostRun run =
      Run("start\nclick ExplorerButton\nopen new\nclick MeetButton\nclick InvalidateButton\nwait 20\n"
          "click ExplorerButton explorer\nclick NoSuchButton\nclose\nclose-explorer\n",
          "");
  ASSERT_EQ(run.exitCode, 1);  // the click on a control that does not exist
  ASSERT_EQ(run.dump["errors"].size(), 1u);
  EXPECT_EQ(run.dump["errors"][0].asString(), "line 8: no ribbon control \"NoSuchButton\" in this window");

  const Json::Value& explorerRibbon = run.dump["explorers"][0]["ribbons"][0];
  EXPECT_EQ(explorerRibbon["ribbonId"].asString(), "Microsoft.Outlook.Explorer");
  EXPECT_TRUE(explorerRibbon["loaded"].asBool());
  EXPECT_EQ(explorerRibbon["controls"][1]["id"].asString(), "ExplorerButton");
  EXPECT_TRUE(explorerRibbon["controls"][1]["image"].asBool());
  ASSERT_EQ(explorerRibbon["clicks"].size(), 2u);
  EXPECT_EQ(explorerRibbon["clicks"][0].asString(), "ExplorerButton: 0x00000000");

  const Json::Value& ribbon = run.dump["inspectors"][0]["ribbons"][0];
  EXPECT_EQ(ribbon["ribbonId"].asString(), "Microsoft.Outlook.Appointment");
  EXPECT_EQ(ribbon["rounds"].asInt(), 2);  // asked at open and again after Invalidate
  std::map<std::string, Json::Value> controls;
  for (const Json::Value& control : ribbon["controls"]) controls[control["id"].asString()] = control;
  EXPECT_TRUE(controls["MeetButton"]["visible"].asBool());
  EXPECT_TRUE(controls["MeetButton"]["image"].asBool());
  EXPECT_TRUE(controls["HiddenButton"]["visible"].asBool());  // shown by the add-in before it invalidated
  EXPECT_FALSE(controls["HiddenButton"]["image"].asBool());
  EXPECT_FALSE(controls["StaticButton"]["visible"].asBool());  // visible="false", no callback
  ASSERT_GE(ribbon["errors"].size(), 1u);
  EXPECT_EQ(ribbon["errors"][0].asString(), "NoSuchCallback(StaticButton): 0x80020006");

  const std::vector<std::string> log = AddinLog();
  auto has = [&](const std::string& line) { return std::find(log.begin(), log.end(), line) != log.end(); };
  EXPECT_TRUE(has("onAction ExplorerButton explorer"));
  EXPECT_TRUE(has("onAction MeetButton inspector"));
  EXPECT_TRUE(has("onAction InvalidateButton inspector"));
  EXPECT_TRUE(has("getVisible HiddenButton inspector true"));
  // At the open, after MeetButton's own InvalidateControl, after Invalidate.
  EXPECT_EQ(std::count(log.begin(), log.end(), "getVisible MeetButton inspector true"), 3);
  EXPECT_EQ(std::count(log.begin(), log.end(), "getVisible MeetGroup inspector true"), 2);
}

}  // namespace

namespace {

TEST_F(HostAddinTest, TheAddinReachesTheItemsMessageAndTheAddressBookThroughTheObjectModel) {
  ASSERT_TRUE(installed_->ok());
  host_test::WriteTextFile(dir_.File("directory.json"),
                           R"([{"displayName": "Ann Lee", "smtpAddress": "ann@example.com"},
                               {"displayName": "Bob Stone", "smtpAddress": "bob@example.com"}])");
  const HostRun run = Run("directory " + dir_.File("directory.json") +
                              "\nstart\nopen new\nclick MapiButton\nclose\nclose-explorer\n",
                          "");
  ASSERT_EQ(run.exitCode, 0);
  const std::vector<std::string> log = AddinLog();
  auto has = [&](const std::string& line) { return std::find(log.begin(), log.end(), line) != log.end(); };
  EXPECT_TRUE(has("named property saved 0x00000000")) << ::testing::PrintToString(log);
  EXPECT_TRUE(has("ResolveName ann 0x00000000 Ann Lee")) << ::testing::PrintToString(log);
  const Json::Value* item = Item(run.dump, 1);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ((*item)["namedProperties"]["mapi_pmInfo"].asString(), std::string(600, 'x'));
}

}  // namespace

namespace {

TEST_F(HostAddinTest, FolderSwitchesAndNewExplorersReachTheAddin) {
  ASSERT_TRUE(installed_->ok());
  const HostRun run =
      Run("start\n"
          "switch-folder deletedItems\n"  // cancelled by the add-in
          "switch-folder deletedItems\n"
          "open new\n"
          "close-explorer\n"  // an inspector is still open: the host goes on
          "open-explorer\n"
          "switch-folder calendar\n"
          "close\n"
          "close-explorer\n",  // the last window: the host shuts down
          "BeforeFolderSwitch:1");
  ASSERT_EQ(run.exitCode, 0);
  const std::vector<std::string> log = AddinLog();
  std::vector<std::string> explorerLines;
  for (const std::string& line : log) {
    for (const char* prefix :
         {"BeforeFolderSwitch", "FolderSwitch", "Explorer Close", "NewExplorer", "OnBeginShutdown"}) {
      if (line.rfind(prefix, 0) == 0) explorerLines.push_back(line);
    }
  }
  const std::vector<std::string> expected = {
      "BeforeFolderSwitch folder=deletedItems cancelled",
      "BeforeFolderSwitch folder=deletedItems",
      "FolderSwitch current=deletedItems",
      "Explorer Close",
      "NewExplorer explorer",
      "BeforeFolderSwitch folder=calendar",
      "FolderSwitch current=calendar",
      "Explorer Close",
      "OnBeginShutdown",
  };
  EXPECT_EQ(explorerLines, expected);

  ASSERT_EQ(run.dump["explorers"].size(), 2u);
  EXPECT_EQ(run.dump["explorers"][0]["folder"].asString(), "deletedItems");
  EXPECT_EQ(run.dump["explorers"][1]["folder"].asString(), "calendar");
  EXPECT_EQ(run.dump["explorers"][1]["ribbons"][0]["rounds"].asInt(), 1);
  EXPECT_EQ(run.dump["timings"]["folderSwitches"].size(), 3u);
  EXPECT_EQ(run.dump["addins"][0]["status"].asString(), "disconnected");
}

// The host's end comes first as the application's Quit, once, whether the
// add-in is connected then, unloaded by the user, or loaded again; then the
// connected add-ins are shut down.
TEST_F(HostAddinTest, TheHostsEndFiresTheApplicationsQuitBeforeTheAddinsShutDown) {
  ASSERT_TRUE(installed_->ok());
  for (const char* script : {"start\n", "start\nunload-addins\n", "start\nunload-addins\nload-addins\n",
                             "start\nopen new\nclose-explorer\nclose\n"}) {
    SCOPED_TRACE(script);
    const HostRun run = Run(script, "");
    ASSERT_EQ(run.exitCode, 0) << run.dump["errors"].toStyledString();
    const std::vector<std::string> events = host_test::EventNames(run.dump);
    EXPECT_EQ(std::count(events.begin(), events.end(), "application/Quit"), 1);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), "application/Quit");
    const Json::Value& calls = run.dump["addins"][0]["calls"];
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[calls.size() - 1].asString(), "Release: freed");
  }
}

// Started without an explorer and held by another program, the host runs on
// when its last window (a mail message's inspector) closes; the user's
// unload and load of the add-in give a new connect object, connected after
// the start-up, whose ribbon comes with the next appointment's inspector.
TEST_F(HostAddinTest, AHostWithoutAnExplorerRunsOnWhileHeldAndTheAddinCanBeLoadedAgain) {
  ASSERT_TRUE(installed_->ok());
  const HostRun run =
      Run("start no-explorer\nhold\nopen-mail\nclose\nunload-addins\nload-addins\nopen new\nclose\n", "");
  ASSERT_EQ(run.exitCode, 0) << run.dump["errors"].toStyledString();
  EXPECT_TRUE(run.dump["explorers"].empty());
  ASSERT_EQ(run.dump["inspectors"].size(), 2u);
  EXPECT_EQ(run.dump["inspectors"][0]["item"].asInt(), 0);  // the mail message
  EXPECT_TRUE(run.dump["inspectors"][0]["ribbons"].empty());
  std::vector<std::string> calls;
  for (const Json::Value& call : run.dump["addins"][0]["calls"]) {
    const std::string text = call.asString();
    for (const char* word : {"onnection", "Release", "Startup", "Shutdown", "Appointment"}) {
      if (text.find(word) == std::string::npos) continue;
      calls.push_back(text.rfind("Release", 0) == 0 ? text : text.substr(0, text.find(':')));
      break;
    }
  }
  const std::vector<std::string> expected = {"OnConnection",
                                             "OnStartupComplete",
                                             "OnDisconnection(user)",
                                             "Release: freed",
                                             "OnConnection(after startup)",
                                             "GetCustomUI(Microsoft.Outlook.Appointment)",
                                             "OnBeginShutdown",
                                             "OnDisconnection",
                                             "Release: freed"};
  EXPECT_EQ(calls, expected) << run.dump["addins"][0]["calls"].toStyledString();
  // The mail message's inspector came and went like any other.
  std::vector<std::string> inspectorEvents;
  for (const Json::Value& event : run.dump["events"]) {
    if (event["source"].asString().rfind("inspector", 0) == 0)
      inspectorEvents.push_back(event["source"].asString() + " " + event["event"].asString());
  }
  EXPECT_EQ(inspectorEvents, (std::vector<std::string>{"inspectors NewInspector", "inspector 1 Close",
                                                       "inspectors NewInspector", "inspector 2 Close"}));
}

}  // namespace

namespace {

// The host reports an add-in disabled when its start-up takes longer than
// the limit: the real host's 1000 ms unless the command line gives another.
TEST_F(HostAddinTest, AnAddinSlowerToStartThanTheLimitIsReportedDisabled) {
  ASSERT_TRUE(installed_->ok());
  host_test::HostOptions hostsOwn;
  hostsOwn.startupLimitMs = host_test::HostOptions::kHostsOwnLimit;
  host_test::HostOptions none;
  none.startupLimitMs = 0;
  const struct {
    const char* what;
    const char* stall;
    host_test::HostOptions options;
    bool disabled;
  } kCases[] = {
      {"1200 ms against the host's own limit", "OnStartupComplete 1200", hostsOwn, true},
      {"any start-up against a limit of 0", "", none, true},
      {"1200 ms against the tests' generous limit", "OnStartupComplete 1200", host_test::HostOptions(),
       false},
  };
  for (const auto& c : kCases) {
    ScopedEnvironment slow(L"STANDIN_TEST_ADDIN_STALL", c.stall);
    const HostRun run = Run("start\n", "", c.options);
    ASSERT_EQ(run.exitCode, 0) << c.what;
    const Json::Value& timing = run.dump["timings"]["ParlantenMeeting.TestAddin"];
    EXPECT_EQ(timing["disabled"].asBool(), c.disabled) << c.what << ": " << timing.toStyledString();
    EXPECT_EQ(run.dump["addins"][0]["status"].asString(), "disconnected") << c.what;
  }
}

TEST_F(HostAddinTest, AStartupLimitThatIsNoNumberIsAUsageError) {
  TempDir dir;
  host_test::WriteTextFile(dir.File("script.txt"), "start\n");
  for (const wchar_t* limit : {L"fast", L"-5", L"", L"10ms"}) {
    EXPECT_EQ(host_test::RunHostCommand(L"run \"" + Utf8ToWide(dir.File("script.txt").c_str()) +
                                        L"\" --startup-limit=" + limit),
              2)
        << limit;
  }
}

TEST_F(HostAddinTest, AnAddinWhoseConnectionFailsIsReportedAndReleased) {
  ASSERT_TRUE(installed_->ok());
  ScopedEnvironment fail(L"STANDIN_TEST_ADDIN_FAIL", "OnConnection");
  const HostRun run = Run("start\nopen new\nclose\nclose-explorer\n", "");
  ASSERT_EQ(run.exitCode, 0);
  const Json::Value& addin = run.dump["addins"][0];
  EXPECT_EQ(addin["status"].asString(), "failed");
  EXPECT_EQ(addin["error"].asString(), "OnConnection failed");
  ASSERT_GE(addin["calls"].size(), 2u);
  EXPECT_EQ(addin["calls"][addin["calls"].size() - 1].asString(), "OnConnection: 0x80004005");
  EXPECT_EQ(AddinLog(), std::vector<std::string>{"OnConnection mode=1"});  // nothing after the failure
  EXPECT_EQ(run.dump["inspectors"].size(), 1u);                            // the host went on
  EXPECT_TRUE(run.dump["inspectors"][0]["ribbons"].empty());
}

}  // namespace

namespace {

// The start-up time is all the add-in does in the host's start-up calls:
// a slow call among them shows in it whichever it is; the appointment
// ribbon, asked for later, is not start-up.
TEST_F(HostAddinTest, StartupTimeCountsEveryStartupCallOfTheAddin) {
  ASSERT_TRUE(installed_->ok());
  struct Case {
    const char* stall;
    bool counted;
  };
  const Case cases[] = {
      {"OnConnection 300", true},
      {"GetCustomUI(Microsoft.Outlook.Explorer) 300", true},
      {"OnAddInsUpdate 300", true},
      {"OnStartupComplete 300", true},
      {"GetCustomUI(Microsoft.Outlook.Appointment) 1500", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stall);
    ScopedEnvironment stall(L"STANDIN_TEST_ADDIN_STALL", c.stall);
    const HostRun run = Run("start\nopen new\nclose\nclose-explorer\n", "");
    ASSERT_EQ(run.exitCode, 0);
    const Json::Value& timing = run.dump["timings"]["ParlantenMeeting.TestAddin"];
    ASSERT_TRUE(timing["startupMs"].isDouble());
    if (c.counted) {
      // Sleep may end a timer tick early.
      EXPECT_GE(timing["startupMs"].asDouble(), 280.0);
    } else {
      EXPECT_LT(timing["startupMs"].asDouble(), 1500.0);
      EXPECT_FALSE(timing["disabled"].asBool());
    }
  }
}

}  // namespace
