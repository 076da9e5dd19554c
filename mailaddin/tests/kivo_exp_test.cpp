// The explorer ribbon's customisation object behind a service of the
// stand-in host's explorer: which controls show, and where each command
// goes.
#include "mailaddin/explorer/kivo_exp.h"

#include <comutil.h>

#include <gtest/gtest.h>

#include <string>

#include "explorer.h"
#include "explorer_host_fixture.h"
#include "mailaddin/explorer/explorer_service.h"
#include "mailaddin/state/global_info.h"
#include "test_support/temp_folder.h"
#include "winhelpers/paths.h"
#include "winhelpers/registry.h"

using Microsoft::WRL::ComPtr;

namespace explorer_test {
namespace {

// The controls that the disableInstantMeeting value hides together.
const wchar_t* const kInstantControls[] = {L"kopExpl_StartInstantMeeting", L"kopExpl_StartVideoMeeting",
                                           L"kopExpl_InstantMeetingGallery", L"kopExpl_StartGroupSharing",
                                           L"kopExpl_CheckForUpdate"};

// The hooks set in SetUp capture nothing, so what they record or answer passes through this and
// the next two functions. Their statics outlive a single test, which is why SetUp clears or sets
// each of them.
std::wstring& OpenedFolder() {
  static std::wstring folder;
  return folder;
}
std::vector<std::wstring>& Messages() {
  static std::vector<std::wstring> shown;
  return shown;
}
std::wstring& AppDataFolder() {
  static std::wstring folder;
  return folder;
}

class KivoExpTest : public ExplorerHostTest {
 protected:
  void SetUp() override {
    // Values left by an interrupted run would change what is visible, so they go before the
    // service and its ribbon object exist.
    ClearSwitches();
    ExplorerHostTest::SetUp();
    ASSERT_EQ(platform::ComObject<CExplorerService>::CreateObject(service_.GetAddressOf()), S_OK);
    // The service has to be tied to the explorer before it is asked for its customisation object,
    // through which the tests then work.
    ASSERT_EQ(service_->Init(host_->ActiveExplorer()->AsDispatch()), S_OK);
    ComPtr<IUnknown> custObj;
    ASSERT_EQ(service_->GetCustObj(custObj.GetAddressOf()), S_OK);
    ASSERT_EQ(custObj.As(&ctrl_), S_OK);
    // Loads the module whose strings the update test compares with the message shown.
    CGlobalInfo::Get()->LoadModule(L"koprc.dll");
    OpenedFolder().clear();
    Messages().clear();
    AppDataFolder() = appData_.path();
    previousAppData_ = winhelpers::SetAppDataFolderSource(
        [](wchar_t* path) { return wcscpy_s(path, MAX_PATH, AppDataFolder().c_str()) == 0; });
    previousOpener_ = mailaddin::SetFolderOpener([](const wchar_t* folder) { OpenedFolder() = folder; });
    previousShower_ = mailaddin::SetMessageBoxShower([](HWND, const wchar_t* text, const wchar_t*, UINT) {
      Messages().push_back(text);
      return IDOK;
    });
    // No launcher passes, so the check for updates ends in a recorded message.
    previousVerifier_ = mailaddin::SetLauncherVerifier([](const wchar_t*, HANDLE) { return false; });
    // Another window in front: new meetings come through the object model.
    other_.reset(::CreateWindowExW(0, L"STATIC", L"another program", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                   100, 100, nullptr, nullptr, nullptr, nullptr));
    ::SetForegroundWindow(other_.get());
    // Keystrokes would go to whichever window is in front, so with a foreign window there their
    // use is reported as a failure.
    previousSender_ = mailaddin::SetNewMeetingShortcutSender([] { ADD_FAILURE() << "keystrokes sent"; });
  }
  // Puts the hooks back in the reverse order of their setting. The ribbon object is released
  // before the service it came from is ended, and the host goes last.
  void TearDown() override {
    mailaddin::SetNewMeetingShortcutSender(previousSender_);
    other_.reset();
    mailaddin::SetLauncherVerifier(previousVerifier_);
    mailaddin::SetMessageBoxShower(previousShower_);
    mailaddin::SetFolderOpener(previousOpener_);
    winhelpers::SetAppDataFolderSource(previousAppData_);
    ctrl_.Reset();
    service_->Uninit();
    service_.Reset();
    ExplorerHostTest::TearDown();
    ClearSwitches();
  }
  static void ClearSwitches() {
    DeleteRegValue(HKEY_CURRENT_USER, kAddinRegistryKey, L"disableInstantMeeting");
    // Names the 64-bit view because the test writes the value there; a delete in another view of
    // the registry could miss it and leave the switch on for later tests.
    DeleteRegValue(HKEY_LOCAL_MACHINE, kAddinRegistryKey, L"disableInstantMeeting", KEY_WOW64_64KEY);
    DeleteRegValue(HKEY_CURRENT_USER, kAddinRegistryKey, L"lastCheckVersionTime");
  }
  bool Visible(const wchar_t* id) {
    VARIANT_BOOL visible = VARIANT_TRUE;
    EXPECT_EQ(ctrl_->GetVisible(_bstr_t(id), &visible), S_OK);
    return visible == VARIANT_TRUE;
  }
  void Click(const wchar_t* id) { EXPECT_EQ(ctrl_->OnDefaultAction(_bstr_t(id)), S_OK); }

  test_support::TempFolder appData_;
  ComPtr<platform::ComObject<CExplorerService>> service_;
  ComPtr<ICustCtrl> ctrl_;
  winhelpers::AppDataFolderSource previousAppData_ = nullptr;
  mailaddin::FolderOpener previousOpener_ = nullptr;
  mailaddin::MessageBoxShower previousShower_ = nullptr;
  mailaddin::LauncherVerifier previousVerifier_ = nullptr;
  mailaddin::NewMeetingShortcutSender previousSender_ = nullptr;
  platform::UniqueWindow other_;
};

TEST_F(KivoExpTest, DisablingTheInstantMeetingInEitherHiveHidesItsFiveControls) {
  EXPECT_TRUE(Visible(L"kopExpl_StartInstantMeeting"));
  EXPECT_TRUE(Visible(L"kopExpl_StartVideoMeeting"));
  EXPECT_TRUE(Visible(L"kopExpl_InstantMeetingGallery"));

  struct Case {
    HKEY hive;
    REGSAM view;
    const char* what;
  } cases[] = {{HKEY_CURRENT_USER, 0, "HKCU"}, {HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY, "HKLM"}};
  // The ribbon object stays the same throughout, so the changing answers show that the value is
  // read anew and not kept from creation. A value of 0 counts like a missing one. Clearing after
  // each row keeps one hive from hiding the effect of the other.
  for (const Case& c : cases) {
    ASSERT_TRUE(WriteRegDword(c.hive, kAddinRegistryKey, L"disableInstantMeeting", 1, c.view)) << c.what;
    for (const wchar_t* id : kInstantControls) EXPECT_FALSE(Visible(id)) << c.what << " " << id;
    // The other controls do not depend on it.
    EXPECT_TRUE(Visible(L"kopExpl_ScheduleMeeting")) << c.what;
    ASSERT_TRUE(WriteRegDword(c.hive, kAddinRegistryKey, L"disableInstantMeeting", 0, c.view));
    EXPECT_TRUE(Visible(L"kopExpl_StartInstantMeeting")) << c.what;
    ClearSwitches();
  }
}

// A null answer pointer gives S_OK here, whereas the appointment ribbon's object refuses it with
// E_INVALIDARG.
TEST_F(KivoExpTest, TheLogFolderButtonNeverShowsAndNoConferencesHideTheirButtons) {
  EXPECT_FALSE(Visible(L"kopExpl_OpenLogFolder"));
  // The global state holds no conferences here: none of the three shows.
  EXPECT_FALSE(Visible(L"kopExpl_SchedulePAC"));
  EXPECT_FALSE(Visible(L"kopExpl_SchedulePAC1"));
  EXPECT_FALSE(Visible(L"kopExpl_SchedulePAC2"));
  // A null answer is allowed for.
  EXPECT_EQ(ctrl_->GetVisible(_bstr_t(L"kopExpl_ScheduleMeeting"), nullptr), S_OK);
}

TEST_F(KivoExpTest, ScheduleCommandsOpenANewMeetingWindowWithTheirAutomaticCommand) {
  // SchedulePAC without a number leads to the first conference, just as SchedulePAC1 does. The
  // commands work although the conference buttons are hidden in this setup, so a click does not
  // depend on visibility.
  struct Case {
    const wchar_t* id;
    int pending;
  } cases[] = {
      {L"kopExpl_ScheduleMeeting", AUTO_SCHEDULE_ONLINE_MEETING},
      {L"kopExpl_ScheduleOnlineMeeting", AUTO_SCHEDULE_ONLINE_MEETING},
      {L"kopExpl_SchedulePAC", AUTO_SCHEDULE_PAC_1},
      {L"kopExpl_SchedulePAC1", AUTO_SCHEDULE_PAC_1},
      {L"kopExpl_SchedulePAC2", AUTO_SCHEDULE_PAC_2},
  };
  for (const Case& c : cases) {
    // Reset for each row, as neighbouring rows expect the same type and a leftover would pass for
    // a new one.
    apptManager_->SetPendingType(AUTO_SCHEDULE_NONE);
    const size_t before = host_->state().items.size();
    Click(c.id);
    EXPECT_EQ(apptManager_->GetPendingType(), c.pending) << c.id;
    EXPECT_EQ(host_->state().items.size(), before + 1) << c.id;
  }
  // An id that names no command does nothing.
  Click(L"ScheduleMeeting");
  Click(L"kopExpl_");
  // Four items exist before the first click and each of the five rows adds one, making nine. The
  // two clicks above add none: one id lacks the prefix, the other has nothing after it.
  EXPECT_EQ(host_->state().items.size(), 4u + 5u);
}

TEST_F(KivoExpTest, OpenLogFolderOpensTheProductFolderEvenBeforeTheFirstLog) {
  Click(L"kopExpl_OpenLogFolder");
  const std::wstring expected = appData_.path() + L"\\" + kProductFolderName;
  EXPECT_EQ(OpenedFolder(), expected);
  // The application data folder is a temporary one made for this test, so the product folder must
  // have been created by the click.
  EXPECT_TRUE(DirectoryExists(expected.c_str()));
}

TEST_F(KivoExpTest, CheckForUpdateStartsTheCheckAtOnce) {
  Click(L"kopExpl_CheckForUpdate");
  // Stays 0 if the value cannot be read. SetUp deleted any earlier stamp, so a number other than 0
  // can only come from this click.
  LONGLONG stamped = 0;
  ReadRegBinary(HKEY_CURRENT_USER, kAddinRegistryKey, L"lastCheckVersionTime",
                reinterpret_cast<BYTE*>(&stamped), sizeof stamped);
  EXPECT_NE(stamped, 0);
  // The launcher of the test is refused: its message (code 7) is shown.
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0], CGlobalInfo::Get()->LoadStringById(208).c_str());
}

}  // namespace
}  // namespace explorer_test
