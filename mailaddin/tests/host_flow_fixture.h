// Tests of the whole commit path in real processes under Wine: the add-in
// registered per user from bin/host_addin/ (beside it the test build of the
// scheduling component, which accepts the unsigned stand-in meeting client,
// the common library and the resource module), the stand-in meeting client
// installed into a fresh folder and running with a scenario, and the
// stand-in host run on a script with its dump read back.
//
// Everything is undone in TearDown and by the members' destructors, also
// after a failed assertion: the add-in's registration and add-in key, the
// client's process and install entry, the temporary folder. Such a test
// takes the RESOURCE_LOCKs meeting_client, outlook_addins, com_registration,
// product_app_data and product_registry.
#pragma once

#include <json/value.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host_fixture.h"
#include "meeting_client_replies.h"
#include "standin_fixture.h"

namespace host_flow {

constexpr char kProgId[] = "ParlantenMeetingOutlookPlugin.OutlookConnector";
// The stand-in host's program: the meeting client answers the component
// inside it (the one host of the session while a test holds the add-ins'
// lock), not the test process that started the client.
constexpr char kHostProgram[] = "outlook.exe";

class HostFlowTest : public ::testing::Test {
 protected:
  // Registers the add-in and installs the client (not yet running).
  void SetUp() override;
  void TearDown() override;

  // Runs the installed client; it answers the profile request and then as
  // `scenario` says (see client_replies for the meeting's replies); the
  // account has the free duration limit when `basicUser`.
  void StartClient(const std::string& scenario, bool basicUser = false);
  // Ends the client and removes its install entry: no client is installed.
  void UninstallClient();
  // Runs the host on `script` to its end; its exit code and final dump.
  host_test::HostRun RunHost(const std::string& script, const host_test::HostOptions& options = {});
  // The decoded texts of the meeting requests (kind 4) the client got so
  // far, in order; the first field is the request's code (1 create,
  // 2 update, 3 delete, 4 meeting text).
  std::vector<std::string> ScheduleTexts() const { return ScheduleTextsOf(client_); }
  // The same for another client process.
  static std::vector<std::string> ScheduleTextsOf(const bridge_test::StandIn& client);
  // A file of the test's folder by UTF-8 path, for a script's "dump".
  std::string File(const std::string& name) const { return dir_.File(name); }
  // The folder the client is installed in (the uninstall entry names it).
  const std::wstring& ClientFolder() const { return clientDir_; }
  // Runs a second client process from the installed client, as StartClient
  // does, with its log in the folder `workDir` (made when missing): the
  // client started again while the first still runs or just ended.
  bool StartAnotherClient(bridge_test::StandIn& client, const std::wstring& workDir,
                          const std::string& scenario);

  // The scenario line by which the client holds its answer to a create
  // until RunHostAnsweringLate releases it.
  std::string HoldCreateAnswer() const;
  struct LateAnswerRun {
    host_test::HostRun run;
    bool cancelled = false;  // the user pressed Cancel in the create's wait
    bool answered = false;   // the client answered after the host wrote the dump
  };
  // Runs the host on `script` with the create's answer held: once the
  // create reached the client, the user presses Cancel in the host's wait
  // dialog; once the script has written the dump `answerAfter`, `meanwhile`
  // runs and the client answers the create.
  LateAnswerRun RunHostAnsweringLate(const std::string& script, const std::string& answerAfter,
                                     const std::function<void()>& meanwhile = {},
                                     const host_test::HostOptions& options = {});

  host_test::TempDir dir_;
  bridge_test::StandIn client_;

 private:
  std::unique_ptr<host_test::InstalledAddin> addin_;
  std::wstring clientDir_;
};

// A new appointment in the inspector, as the user filled it in: the
// host's script lines.
extern const char kNewAppointment[];

// Expects item 1 of `dump` to be that appointment as the user left it,
// saved once: none of the add-in's values, no meeting in it.
void ExpectTheUsersAppointment(const Json::Value& dump);

// The start time that the add-in gives the meeting client for an item that
// starts at `hostDate` ("YYYY-MM-DD HH:MM", the host's local time): seconds
// since 1970, UTC. -1 for a malformed date.
long long MeetingStartTime(const std::string& hostDate);

// A text of the product's resource module (koprc.dll), UTF-8.
std::string ProductString(unsigned id);

// The path of the product folder's file `leaf` (the folder where the
// add-in and the component keep their files); empty when it cannot be had.
std::wstring ProductFile(const wchar_t* leaf);

// Readers of the host's dump. Each answers null when the dump has no such
// entry.
Json::Value ReadDumpFile(const std::string& path);
const Json::Value* Item(const Json::Value& dump, int id);
// The add-in's ribbon of `ribbonId` in the first window of `windows` (the
// dump's "explorers" or "inspectors").
const Json::Value* AddinRibbon(const Json::Value& windows, const std::string& ribbonId);
const Json::Value* Control(const Json::Value& ribbon, const std::string& id);
// The visibility of Add, Setting and Cancel on the appointment ribbon of
// the dump's first inspector; empty without that ribbon.
std::vector<bool> MeetingButtons(const Json::Value& dump);
// The saved named value of the add-in on an item of the dump (it keeps each
// under "mapi_" + name); empty when absent.
std::string NamedValue(const Json::Value& item, const std::string& name);
// The request codes (first field) of meeting request texts.
std::vector<std::string> RequestCodes(const std::vector<std::string>& texts);
// The messages the user confirmed (dialogs answered with OK), from the
// `from`-th dialog of the dump on; the meeting-settings window is no message.
std::vector<std::string> ConfirmedMessages(const Json::Value& dump, unsigned from = 0);
// The answers ("ok" Continue, "cancel" Cancel) given to the meeting-settings
// windows shown, from the `from`-th dialog of the dump on.
std::vector<std::string> SettingsWindowAnswers(const Json::Value& dump, unsigned from = 0);

}  // namespace host_flow
