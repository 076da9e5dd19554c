// The explorer's instant-meeting commands in a real host process: the
// add-in's own bridge sends them to the installed, running meeting client
// as start requests, a video meeting for "StartInstantMeeting" and
// "StartVideoMeeting" (type 3) and a sharing meeting for
// "StartGroupSharing" (type 4). The add-in is the test build whose bridge
// accepts the unsigned stand-in client.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host_flow_fixture.h"

namespace {

class InstantMeetingInHost : public ::testing::Test {
 protected:
  void SetUp() override {
    bridge_test::RemoveClientRegistration();
    ASSERT_EQ(bridge_test::InstallStandInHere(dir_.path() + L"\\client", L"4.6.20350.0"), 0);
    addin_ = std::make_unique<host_test::InstalledAddin>(L"trusting_addin\\ParlantenMeetingOutlookPlugin.dll",
                                                         L"ParlantenMeetingOutlookPlugin.OutlookConnector");
    ASSERT_TRUE(addin_->ok());
    ASSERT_TRUE(client_.Start(dir_.path() + L"\\client\\parlantenmeeting.exe", dir_.path(),
                              client_replies::ProfileReply(), host_flow::kHostProgram));
  }
  void TearDown() override {
    client_.Stop();
    bridge_test::RemoveClientRegistration();
    addin_.reset();
  }

  // The launch type of each start request (kind 2) the client got.
  std::vector<std::string> StartedMeetings() const {
    std::vector<std::string> types;
    for (const std::string& line : client_.Requests()) {
      const auto request = bridge_test::ParseRequestLine(line);
      if (!request || request->kind != 2) continue;
      const std::size_t at = request->text.find("--launchtype=");
      types.push_back(at == std::string::npos ? "" : request->text.substr(at + 13));
    }
    return types;
  }

  host_test::TempDir dir_;
  bridge_test::StandIn client_;
  std::unique_ptr<host_test::InstalledAddin> addin_;
};

TEST_F(InstantMeetingInHost, VideoAndSharingCommandsReachTheRunningClient) {
  const host_test::HostRun run = host_test::RunHost(
      dir_,
      "start\nclick kopExpl_StartInstantMeeting explorer\nclick kopExpl_StartVideoMeeting explorer\n"
      "click kopExpl_StartGroupSharing explorer\n");
  ASSERT_EQ(run.exitCode, 0) << run.dump["errors"].toStyledString();

  EXPECT_EQ(StartedMeetings(), (std::vector<std::string>{"groupVideo", "groupVideo", "groupShare"}));
  EXPECT_TRUE(run.dump["dialogs"].empty()) << "no failure shown: " << run.dump["dialogs"].toStyledString();
}

}  // namespace
