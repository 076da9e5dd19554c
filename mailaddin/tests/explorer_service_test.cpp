// The new meeting window of an explorer's service in the stand-in host: the
// host's own shortcut only with the explorer in front, else an appointment
// made through the object model at the calendar's selected time span.
#include "mailaddin/explorer/explorer_service.h"

#include <oleidl.h>

#include <gtest/gtest.h>

#include "explorer.h"
#include "explorer_host_fixture.h"
#include "state_dump.h"

using Microsoft::WRL::ComPtr;

namespace explorer_test {
namespace {

int& ShortcutsSent() {
  static int count = 0;
  return count;
}

double Date(const char* text) {
  double date = 0;
  EXPECT_TRUE(ParseOleDate(text, &date)) << text;
  return date;
}

class NewMeetingWindowTest : public ExplorerHostTest {
 protected:
  void SetUp() override {
    ExplorerHostTest::SetUp();
    ShortcutsSent() = 0;
    previousSender_ = mailaddin::SetNewMeetingShortcutSender([] { ++ShortcutsSent(); });
    ASSERT_EQ(platform::ComObject<CExplorerService>::CreateObject(service_.GetAddressOf()), S_OK);
    ASSERT_EQ(service_->Init(host_->ActiveExplorer()->AsDispatch()), S_OK);
    Run("select-time 2026-12-15 14:00 2026-12-15 15:30\n");
  }
  void TearDown() override {
    service_->Uninit();
    service_.Reset();
    mailaddin::SetNewMeetingShortcutSender(previousSender_);
    ExplorerHostTest::TearDown();
  }
  // Puts the explorer's window in front, or another window of the process.
  void ExplorerInFront(bool inFront) {
    HWND explorer = host_->ActiveExplorer()->hwnd();
    if (!inFront) {
      other_.reset(::CreateWindowExW(0, L"STATIC", L"another program", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                     100, 100, nullptr, nullptr, nullptr, nullptr));
    }
    ::SetForegroundWindow(inFront ? explorer : other_.get());
    ASSERT_EQ(::GetForegroundWindow() == explorer, inFront);
  }
  // The appointment made by the last new meeting window, or null.
  AppointmentState* NewAppointment() {
    return host_->state().items.size() > 4 ? host_->state().items.back().get() : nullptr;
  }

  ComPtr<platform::ComObject<CExplorerService>> service_;
  mailaddin::NewMeetingShortcutSender previousSender_ = nullptr;
  platform::UniqueWindow other_;
};

TEST_F(NewMeetingWindowTest, AnotherWindowInFrontGetsNoKeystrokes) {
  ExplorerInFront(false);
  EXPECT_EQ(service_->NewMeetingWindow(AUTO_SCHEDULE_ONLINE_MEETING), S_OK);
  EXPECT_EQ(ShortcutsSent(), 0);
  // The appointment came through the object model, as a meeting at the
  // calendar's selected span, in an inspector of its own.
  AppointmentState* created = NewAppointment();
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(created->meetingStatus, 1);
  EXPECT_DOUBLE_EQ(created->start, Date("2026-12-15 14:00"));
  EXPECT_DOUBLE_EQ(created->end, Date("2026-12-15 15:30"));
  EXPECT_NE(host_->InspectorOf(created->id), nullptr);
  EXPECT_EQ(apptManager_->GetPendingType(), AUTO_SCHEDULE_ONLINE_MEETING);
}

TEST_F(NewMeetingWindowTest, TheExplorerInFrontUsesTheHostsShortcut) {
  ExplorerInFront(true);
  EXPECT_EQ(service_->NewMeetingWindow(AUTO_SCHEDULE_PAC_2), S_OK);
  EXPECT_EQ(ShortcutsSent(), 1);
  EXPECT_EQ(NewAppointment(), nullptr);
  EXPECT_EQ(apptManager_->GetPendingType(), AUTO_SCHEDULE_PAC_2);
}

TEST_F(NewMeetingWindowTest, AFrenchUserInterfaceNeverUsesTheShortcut) {
  for (const char* language : {"1036", "3084", "4108"}) {
    Run(std::string("language ") + language + "\n");
    ExplorerInFront(true);
    const size_t before = host_->state().items.size();
    EXPECT_EQ(service_->NewMeetingWindow(AUTO_SCHEDULE_PAC_1), S_OK);
    EXPECT_EQ(ShortcutsSent(), 0) << language;
    ASSERT_EQ(host_->state().items.size(), before + 1) << language;
    EXPECT_DOUBLE_EQ(NewAppointment()->start, Date("2026-12-15 14:00"));
    EXPECT_EQ(apptManager_->GetPendingType(), AUTO_SCHEDULE_PAC_1);
  }
}

TEST_F(NewMeetingWindowTest, AShortcutThatAnotherProgramOwnsIsNotSent) {
  ExplorerInFront(true);
  ASSERT_TRUE(::RegisterHotKey(nullptr, 7, MOD_CONTROL | MOD_SHIFT, 'Q'));
  EXPECT_EQ(service_->NewMeetingWindow(AUTO_SCHEDULE_ONLINE_MEETING), S_OK);
  ::UnregisterHotKey(nullptr, 7);
  EXPECT_EQ(ShortcutsSent(), 0);
  EXPECT_NE(NewAppointment(), nullptr);
}

TEST_F(NewMeetingWindowTest, OutsideTheCalendarTheHostsDefaultTimesStay) {
  Run("switch-folder deletedItems\n");
  ExplorerInFront(false);
  EXPECT_EQ(service_->NewMeetingWindow(AUTO_SCHEDULE_ONLINE_MEETING), S_OK);
  ASSERT_NE(NewAppointment(), nullptr);
  EXPECT_DOUBLE_EQ(NewAppointment()->start, Date("2026-12-14 10:00"));
  EXPECT_DOUBLE_EQ(NewAppointment()->end, Date("2026-12-14 10:30"));
}

}  // namespace
}  // namespace explorer_test
