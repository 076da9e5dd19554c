// The add-in's ribbons as the stand-in host shows them, in a real host
// process with the add-in registered per user: the customUI of both ribbons
// binds the connect object's callbacks, and every button image comes back
// as a picture.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "host_flow_fixture.h"

namespace {

constexpr wchar_t kModule[] = L"ParlantenMeetingOutlookPlugin.dll";
constexpr wchar_t kProgId[] = L"ParlantenMeetingOutlookPlugin.OutlookConnector";

using host_flow::AddinRibbon;
using host_flow::Control;

TEST(RibbonInHost, BothRibbonsLoadWithTheirImagesAsPictures) {
  host_test::InstalledAddin addin(kModule, kProgId);
  ASSERT_TRUE(addin.ok());
  host_test::TempDir dir;
  const host_test::HostRun run =
      host_test::RunHost(dir, "start\nopen new\ndump " + dir.File("open.json") + "\n");
  ASSERT_EQ(run.exitCode, 0) << run.dump.toStyledString();

  const Json::Value* explorer = AddinRibbon(run.dump["explorers"], "Microsoft.Outlook.Explorer");
  ASSERT_NE(explorer, nullptr) << run.dump["explorers"].toStyledString()
                               << run.dump["addins"].toStyledString();
  EXPECT_TRUE((*explorer)["loaded"].asBool());
  EXPECT_TRUE((*explorer)["errors"].empty()) << (*explorer)["errors"].toStyledString();
  for (const char* id : {"kopExpl_ScheduleMeeting", "kopExpl_InstantMeetingGallery",
                         "kopExpl_StartVideoMeeting", "kopExpl_StartGroupSharing", "kopExpl_SchedulePAC",
                         "kopExpl_CheckForUpdate", "kopExpl_OpenLogFolder"}) {
    const Json::Value* control = Control(*explorer, id);
    ASSERT_NE(control, nullptr) << id;
    EXPECT_TRUE((*control)["image"].asBool()) << id;
  }

  // The inspector's ribbon, as it stood while the inspector was open.
  const Json::Value open = host_flow::ReadDumpFile(dir.File("open.json"));
  const Json::Value* appointment = AddinRibbon(open["inspectors"], "Microsoft.Outlook.Appointment");
  ASSERT_NE(appointment, nullptr) << open["inspectors"].toStyledString();
  EXPECT_TRUE((*appointment)["loaded"].asBool());
  EXPECT_TRUE((*appointment)["errors"].empty()) << (*appointment)["errors"].toStyledString();
  for (const char* id : {"kopAppt_Add", "kopAppt_Setting", "kopAppt_Cancel", "kopAppt_pacDefault"}) {
    const Json::Value* control = Control(*appointment, id);
    ASSERT_NE(control, nullptr) << id;
    EXPECT_TRUE((*control)["image"].asBool()) << id;
  }
  // The start-up attached the new appointment: its customisation object
  // answers visibility for an appointment without a meeting (only Add).
  const struct {
    const char* id;
    bool visible;
  } kNoMeeting[] = {{"kopAppt_Add", true}, {"kopAppt_Setting", false}, {"kopAppt_Cancel", false}};
  for (const auto& expected : kNoMeeting) {
    const Json::Value* control = Control(*appointment, expected.id);
    ASSERT_NE(control, nullptr) << expected.id;
    EXPECT_EQ((*control)["visible"].asBool(), expected.visible) << expected.id;
  }
}

}  // namespace
