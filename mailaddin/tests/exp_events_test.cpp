// The explorer side tracking the stand-in host's explorers: their
// selections, the deleted-items folder, folder switches and the closing of
// the last explorer.
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "brm/text/cstring.h"
#include "explorer_host_fixture.h"
#include "mailaddin/state/global_info.h"
#include "test_support/temp_folder.h"
#include "test_support/wait.h"
#include "winhelpers/registry.h"

using Microsoft::WRL::ComPtr;

namespace explorer_test {
namespace {

std::vector<IDispatch*> Selected(CExpEventsMan* manager) {
  std::vector<ComPtr<IDispatch>> held;
  manager->GetSelectedAppts(&held);
  std::vector<IDispatch*> items;
  for (const auto& item : held) items.push_back(item.Get());
  return items;
}

using ExplorerTrackingTest = ExplorerHostTest;

TEST_F(ExplorerTrackingTest, TheSelectionGivesItsLeadingRunOfOwnAppointments) {
  Run("select 1 2 3 mail 4\n");
  EXPECT_EQ(Selected(manager_.Get()), (std::vector<IDispatch*>{Item(1), Item(2), Item(3)}));

  // A received meeting ends the run as a mail message does.
  ItemState(2).meetingStatus = 3;
  EXPECT_EQ(Selected(manager_.Get()), (std::vector<IDispatch*>{Item(1)}));
  ItemState(2).meetingStatus = 7;
  EXPECT_EQ(Selected(manager_.Get()), (std::vector<IDispatch*>{Item(1)}));
  ItemState(2).meetingStatus = 1;
  EXPECT_EQ(Selected(manager_.Get()), (std::vector<IDispatch*>{Item(1), Item(2), Item(3)}));

  Run("select mail 1\n");
  EXPECT_TRUE(Selected(manager_.Get()).empty());
}

TEST_F(ExplorerTrackingTest, AnAppointmentMovedToTheDeletedItemsIsDeletedUnlessItWasReceived) {
  struct Case {
    int item;
    long meetingStatus;
    bool handled;
  } cases[] = {
      // Last item first: the script numbers the calendar's items.
      {4, 3, false},  // a received meeting: the organizer's to cancel
      {3, 7, true},   // a received and cancelled meeting
      {2, 1, true},   // the user's own meeting
      {1, 0, true},   // a plain appointment
  };
  for (const Case& c : cases) {
    ItemState(c.item).meetingStatus = c.meetingStatus;
    links_.attached.clear();
    links_.deleted.clear();
    Run("select " + std::to_string(c.item) + "\ndelete\n");
    ASSERT_EQ(ItemState(c.item).folder, "deletedItems") << c.item;
    const std::vector<IDispatch*> expected =
        c.handled ? std::vector<IDispatch*>{Item(c.item)} : std::vector<IDispatch*>{};
    EXPECT_EQ(links_.attached, expected) << "status " << c.meetingStatus;
    EXPECT_EQ(links_.deleted, expected) << "status " << c.meetingStatus;
  }
}

TEST_F(ExplorerTrackingTest, WithTwoExplorersTheDeleteReachesTheAppointmentOncePerExplorer) {
  Run("open-explorer\nselect 1\ndelete\n");
  // Attached once, by the first sink; the second finds it attached.
  EXPECT_EQ(links_.attached, (std::vector<IDispatch*>{Item(1)}));
  EXPECT_EQ(links_.deleted, (std::vector<IDispatch*>{Item(1), Item(1)}));
}

TEST_F(ExplorerTrackingTest, AFolderSwitchDetachesClosedAppointmentsASecondLater) {
  ASSERT_EQ(apptManager_->OnAttachAppt(Item(1)), S_OK);
  ASSERT_EQ(apptManager_->ServiceCount(), 1u);
  Run("switch-folder deletedItems\n");
  EXPECT_EQ(apptManager_->ServiceCount(), 1u);
  EXPECT_TRUE(test_support::PumpUntil([&] { return apptManager_->ServiceCount() == 0; }, 5000));
}

TEST_F(ExplorerTrackingTest, AClosedAppointmentStaysAttachedWhileSelected) {
  ASSERT_EQ(apptManager_->OnAttachAppt(Item(2)), S_OK);
  Run("select 2\nswitch-folder deletedItems\nwait 1500\n");
  EXPECT_EQ(apptManager_->ServiceCount(), 1u);
  Run("select 1\nswitch-folder calendar\nwait 1500\n");
  EXPECT_EQ(apptManager_->ServiceCount(), 0u);
}

// The global state's daily update check, with the clock and the launcher
// check of the test: a refused launcher shows its message instead of
// starting.
class LastExplorerTest : public ExplorerHostTest {
 protected:
  void SetUp() override {
    DeleteRegValue(HKEY_CURRENT_USER, kAddinRegistryKey, L"lastCheckVersionTime");
    previousClock_ = mailaddin::SetUnixClock([]() -> LONGLONG { return kNow; });
    previousVerifier_ = mailaddin::SetLauncherVerifier([](const wchar_t*, HANDLE) { return false; });
    previousShower_ = mailaddin::SetMessageBoxShower([](HWND, const wchar_t*, const wchar_t*, UINT) {
      ++Messages();
      return IDOK;
    });
    Messages() = 0;
    ExplorerHostTest::SetUp();
  }
  void TearDown() override {
    ExplorerHostTest::TearDown();
    mailaddin::SetUnixClock(previousClock_);
    mailaddin::SetLauncherVerifier(previousVerifier_);
    mailaddin::SetMessageBoxShower(previousShower_);
    DeleteRegValue(HKEY_CURRENT_USER, kAddinRegistryKey, L"lastCheckVersionTime");
  }
  static int& Messages() {
    static int count = 0;
    return count;
  }
  static LONGLONG LastCheck() {
    LONGLONG value = 0;
    ReadRegBinary(HKEY_CURRENT_USER, kAddinRegistryKey, L"lastCheckVersionTime",
                  reinterpret_cast<BYTE*>(&value), sizeof value);
    return value;
  }

  static constexpr LONGLONG kNow = 1797000000;
  mailaddin::UnixClock previousClock_ = nullptr;
  mailaddin::LauncherVerifier previousVerifier_ = nullptr;
  mailaddin::MessageBoxShower previousShower_ = nullptr;
};

TEST_F(LastExplorerTest, OnlyTheLastExplorerClosingReleasesTheGlobalStateAndChecksForUpdates) {
  Run("open-explorer\n");
  ASSERT_EQ(manager_->ExplorerCount(), 2u);
  Run("close-explorer\n");
  EXPECT_EQ(manager_->ExplorerCount(), 1u);
  EXPECT_EQ(LastCheck(), 0);
  EXPECT_EQ(Messages(), 0);

  Run("close-explorer\n");
  EXPECT_EQ(manager_->ExplorerCount(), 0u);
  // The daily check ran: it stamped the time and refused the unsigned
  // launcher with its message.
  EXPECT_EQ(LastCheck(), kNow);
  EXPECT_EQ(Messages(), 1);
}

}  // namespace
}  // namespace explorer_test
