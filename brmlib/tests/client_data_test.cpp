// The client-data accessors against the stand-in data module, loaded as the
// meeting client loads it: through a module list.
#include <windows.h>

#include <brm/base/command_line.h>
#include <brm/files/file_name.h>
#include <brm/messaging/module_loader.h>
#include <brm/pref/brand_switches.h>
#include <brm/pref/client_data.h>

#include <gtest/gtest.h>

#include <string>

namespace {

struct StandinState {
  int mainOpen = 0;
  int mainEnds = 0;
  int messengerOpen = 0;
};

// Looks the export up at run time in the copy that is already in the process. GetModuleHandleW
// neither loads the module nor adds a reference, so reading the counters does not keep it alive
// past an unload.
StandinState State() {
  typedef void (*StateFunction)(int*, int*, int*);
  StandinState state;
  // The detour through void (*)() is there because a direct cast between unlike function types
  // draws a warning from some compilers.
  StateFunction read = reinterpret_cast<StateFunction>(reinterpret_cast<void (*)()>(
      ::GetProcAddress(::GetModuleHandleW(L"KivoClientData.dll"), "KivoClientDataStandinState")));
  if (read) read(&state.mainOpen, &state.mainEnds, &state.messengerOpen);
  return state;
}

// Gives each test a process without the data module at its start, so a test can check the
// behaviour without it first and then call LoadDataModule. The loader and the cached root belong
// to the process, not to the fixture object, hence the explicit cleanup.
class ClientDataTest : public ::testing::Test {
 protected:
  // Runs after a failed ASSERT too, so a module left loaded by a broken test does not leak into
  // the next one.
  void TearDown() override {
    Brm::GetModuleLoader()->UnloadAllModules();
    Brm::NotifyClientDataTermed();
  }
  static bool LoadDataModule() {
    return Brm::GetModuleLoader()->LoadModulesFromXml("<modules><module name='KivoClientData'/></modules>") ==
           1;
  }
};

// Before the module registers every accessor gives null and nothing is
// cached; after, each resolves to what the root gives.
TEST_F(ClientDataTest, AccessorsResolveOnceTheModuleIsThere) {
  // Asking early matters: a null answer that was remembered here would make the checks after the
  // load fail.
  EXPECT_EQ(nullptr, Brm::GetKivoClientData());
  EXPECT_EQ(nullptr, Brm::GetKivoAppPropData());
  EXPECT_EQ(nullptr, Brm::GetSipcallDataStorage());
  ASSERT_TRUE(LoadDataModule());
  kivo_data::IKivoClientData* root = Brm::GetKivoClientData();
  ASSERT_NE(nullptr, root);
  // Both pointers of a row are fetched while the table is built, through the accessor and straight
  // from the root. Comparing them catches an accessor wired to the wrong getter, which a null
  // check alone would miss.
  const struct {
    const char* what;
    const void* accessor;
    const void* direct;
  } cases[] = {
      {"property store", Brm::GetKivoAppPropData(), root->GetAppPropData()},
      {"accounts", Brm::GetKivoAccountManager(), root->GetAccountManager()},
      {"meeting list", Brm::GetKivoMeetListData(), root->GetMeetingListData()},
      {"history", Brm::GetMeetingHistoryData(), root->GetMeetingHistoryData()},
      {"favourites", Brm::GetFavBuddyData(), root->GetFavoriteBuddyData()},
      {"action log", Brm::GetKivoClientActionLogData(), root->GetClientActionLogData()},
      {"actions", Brm::GetKivoClientActionData(), root->GetClientActionData()},
      {"address book", Brm::GetKivoAddressBookBuddyData(), root->GetAddressBookBuddyData()},
      {"meeting", Brm::GetKivoMeetingData(), root->GetMeetingData()},
      {"backgrounds", Brm::GetKivoMeetingVideoBkgndData(), root->GetMeetingVideoBackgroundData()},
      {"image cache", Brm::GetKivoMeetingWebImageCacheData(), root->GetMeetingWebImageCacheData()},
      {"SIP calls", Brm::GetSipcallDataStorage(), root->GetSipCallDataStorage()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NE(nullptr, c.accessor);
    EXPECT_EQ(c.direct, c.accessor);
  }
  // The module is still loaded at this point, so after the notice the accessor must find the same
  // root again.
  Brm::NotifyClientDataTermed();
  EXPECT_EQ(root, Brm::GetKivoClientData());
}

// Unloading the modules frees the data module's objects: the cached root
// must go with them, or the next accessor hands out freed memory.
TEST_F(ClientDataTest, UnloadingTheModulesForgetsTheRoot) {
  ASSERT_TRUE(LoadDataModule());
  ASSERT_NE(nullptr, Brm::GetKivoClientData());
  // NotifyClientDataTermed is deliberately not called here: the unload alone has to make the
  // accessors answer null.
  Brm::GetModuleLoader()->UnloadAllModules();
  EXPECT_EQ(nullptr, Brm::GetKivoClientData());
  EXPECT_EQ(nullptr, Brm::GetKivoAppPropData());
  // A second load must work as well, so forgetting the root may not block a later lookup.
  ASSERT_TRUE(LoadDataModule());
  EXPECT_NE(nullptr, Brm::GetKivoAppPropData());
}

// Follows the counters through nested guards. The constructor begins a transaction and the
// destructor ends it, so the inner braces decide when the ends happen.
TEST_F(ClientDataTest, TransactionGuardsAreBalanced) {
  { Brm::CKivoMainDBTransactionBlock nothing; }  // no module: nothing to begin or end
  ASSERT_TRUE(LoadDataModule());
  {
    Brm::CKivoMainDBTransactionBlock outer;
    Brm::CKivoMainDBTransactionBlock inner(3);
    Brm::CKivoCurrMessengerDBTransactionBlock messenger;
    // Two main guards are alive, so they nest instead of sharing one transaction; the messenger
    // guard has a counter of its own.
    EXPECT_EQ(2, State().mainOpen);
    EXPECT_EQ(1, State().messengerOpen);
  }
  EXPECT_EQ(0, State().mainOpen);
  // This counter only grows within the test: both main guards have ended, and the refused begin
  // below must leave it at 2.
  EXPECT_EQ(2, State().mainEnds);
  EXPECT_EQ(0, State().messengerOpen);
  // A begin that answers 0 is not ended.
  { Brm::CKivoMainDBTransactionBlock none(-1); }
  // An end without a begin would show as 3 here, and as -1 open transactions in the next check.
  EXPECT_EQ(2, State().mainEnds);
  EXPECT_EQ(0, State().mainOpen);
}

// The tracking code is made once and kept in the store; without the module
// each call makes a fresh one. Writing it ends its transaction.
TEST_F(ClientDataTest, TrackingCodeIsKept) {
  // With no store to keep it in, the second call cannot know the first code, so the two differ.
  const std::wstring loose1 = Brm::GetKivoJoinMeetingTrackingCode().c_str();
  const std::wstring loose2 = Brm::GetKivoJoinMeetingTrackingCode().c_str();
  EXPECT_EQ(38u, loose1.size());
  EXPECT_NE(loose1, loose2);

  ASSERT_TRUE(LoadDataModule());
  const std::wstring code = Brm::GetKivoJoinMeetingTrackingCode().c_str();
  EXPECT_EQ(38u, code.size());
  // The second call returns the stored code. The single ended transaction below shows that only
  // the first call wrote.
  EXPECT_EQ(code, std::wstring(Brm::GetKivoJoinMeetingTrackingCode().c_str()));
  EXPECT_EQ(0, State().mainOpen);
  EXPECT_EQ(1, State().mainEnds);

  Brm::UpdateKivoJoinMeetingTrackingCode(Brm::CStringT<wchar_t>(L"{given}"));
  EXPECT_EQ(L"{given}", std::wstring(Brm::GetKivoJoinMeetingTrackingCode().c_str()));
  // An empty code is ignored, so the one given before stays.
  Brm::UpdateKivoJoinMeetingTrackingCode(Brm::CStringT<wchar_t>());
  EXPECT_EQ(L"{given}", std::wstring(Brm::GetKivoJoinMeetingTrackingCode().c_str()));
  // Kept under the PT group with the process flag.
  Brm::CStringT<wchar_t> stored;
  // Reads the store directly with the key, group and flag the accessors have to use. A change to
  // one of them would lose the codes already stored, while the round trip above would still pass.
  EXPECT_EQ(1, Brm::GetKivoAppPropData()->GetPropString(L"tracking.code.join.meeting", stored, L"PT",
                                                        Brm::IsPTProcess(), 0));
  EXPECT_EQ(L"{given}", std::wstring(stored.c_str()));
}

TEST_F(ClientDataTest, BaaSecuritySwitch) {
  // This update is dropped, not held back for later: the switch still reads 0 once the module is
  // loaded.
  Brm::BAASecurity_Update(1);  // no module: nowhere to keep it
  EXPECT_EQ(0, Brm::BAASecurity_IsEnabled());
  ASSERT_TRUE(LoadDataModule());
  EXPECT_EQ(0, Brm::BAASecurity_IsEnabled());
  Brm::BAASecurity_Update(1);
  EXPECT_EQ(1, Brm::BAASecurity_IsEnabled());
  // Switching off is checked after switching on, since 0 is also the answer for a value that was
  // never stored.
  Brm::BAASecurity_Update(0);
  EXPECT_EQ(0, Brm::BAASecurity_IsEnabled());
}

TEST_F(ClientDataTest, AuthorisedCustomTag) {
  Brm::CStringT<wchar_t> tag;
  // Without the module both directions report 0, so a caller can tell that the tag was not kept.
  EXPECT_EQ(0, Brm::LoadCachedAuthedCustomTag(tag));
  EXPECT_EQ(0, Brm::UpdateAuthedCustomTag(Brm::CStringT<wchar_t>(L"acme")));
  ASSERT_TRUE(LoadDataModule());
  EXPECT_EQ(0, Brm::LoadCachedAuthedCustomTag(tag));
  // An empty tag is refused even with the store there, so this call cannot be used to clear a tag.
  EXPECT_EQ(0, Brm::UpdateAuthedCustomTag(Brm::CStringT<wchar_t>()));
  EXPECT_EQ(1, Brm::UpdateAuthedCustomTag(Brm::CStringT<wchar_t>(L"acme")));
  EXPECT_EQ(1, Brm::LoadCachedAuthedCustomTag(tag));
  EXPECT_STREQ(L"acme", tag.c_str());
  // Stored empty: read, but not a tag.
  Brm::GetKivoAppPropData()->SetPropString(L"conf.record.passed.device_auth.customer", L"",
                                           L"CorvanthisVideo", 1);
  EXPECT_EQ(0, Brm::LoadCachedAuthedCustomTag(tag));
}

// Fields are split at ";", blanks around them are ignored and a third field is not looked at. A
// value counts only from 0 to 63, otherwise it becomes 0, and the result is 1 only when both
// values are nonzero. 4294967342 is 2^32 + 46: cut to 32 bits it would pass as 46, yet the row
// expects 0.
TEST(ClientDataValues, CustomDscpValues) {
  const struct {
    const wchar_t* text;
    unsigned int first;
    unsigned int second;
    int result;
  } cases[] = {
      {L" 46 ; 34 ", 46, 34, 1}, {L"46", 46, 0, 0},     {L";34", 0, 34, 0},   {L"0;34", 0, 34, 0},
      {L"46;34;12", 46, 34, 1},  {L"46;;34", 46, 0, 0}, {L"  ", 0, 0, 0},     {L"63;1", 63, 1, 1},
      {L"64;34", 0, 34, 0},      {L"46;255", 46, 0, 0}, {L"-1;34", 0, 34, 0}, {L"4294967342;34", 0, 34, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
    // Neither output may keep its 99: both are written even when the result is 0.
    unsigned int first = 99, second = 99;
    EXPECT_EQ(c.result, Brm::ParseCustomDSCPValue(Brm::CStringT<wchar_t>(c.text), first, second));
    EXPECT_EQ(c.first, first);
    EXPECT_EQ(c.second, second);
  }
}

// The process type is decided once: not before the command line is known,
// then by "runaskvideo" ("TRUE" exactly), unless set outright.
TEST(ClientDataValues, ProcessType) {
  Brm::CommandLine::Reset();
  // Without a command line the answer is 1 but is not remembered, or the next check could not get
  // 0.
  EXPECT_EQ(1, Brm::IsPTProcess());
  Brm::CommandLine::Init(L"client.exe --runaskvideo=TRUE");
  EXPECT_EQ(0, Brm::IsPTProcess());
  Brm::CommandLine::Init(L"client.exe");
  EXPECT_EQ(0, Brm::IsPTProcess());  // decided
  // Going back to undecided is what lets the new command line be looked at again.
  Brm::SetProcessType(PROCESS_TYPE_UNDECIDED);
  Brm::CommandLine::Init(L"client.exe --runaskvideo=true");
  EXPECT_EQ(1, Brm::IsPTProcess());
  Brm::SetProcessType(PROCESS_TYPE_NOT_PT);
  EXPECT_EQ(0, Brm::IsPTProcess());
  Brm::SetProcessType(PROCESS_TYPE_PT);
  EXPECT_EQ(1, Brm::IsPTProcess());
  // Drops the command line for the tests that follow; the process type stays as last set.
  Brm::CommandLine::Reset();
}

TEST(ClientDataValues, VideoBackgroundFolders) {
  Brm::CFileName data;
  data.GetSpecialDirectory(Brm::CFileName::PRODUCT_DATA, 0);
  const std::wstring folder = data.c_str();
  // With an empty folder the comparisons below would match bare relative names and prove little.
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder + L"\\VirtualBkgnd_Default", std::wstring(Brm::GetKivoVideoBkgndDefaultPath().c_str()));
  EXPECT_EQ(folder + L"\\VirtualBkgnd_Custom", std::wstring(Brm::GetKivoVideoBkgndCustomPath().c_str()));
  EXPECT_EQ(folder + L"\\VirtualBkgnd_VideoThumb",
            std::wstring(Brm::GetKivoVideoBkgndVideoThumbPath().c_str()));
  EXPECT_EQ(folder + L"\\VirtualBkgnd_Video", std::wstring(Brm::GetKivoVideoBkgndVideoPath().c_str()));
  // The data folder is made; the background folder is not.
  EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(folder.c_str()));
  // Asking for the path must not create the folder. The check also needs a data folder in which
  // nothing else has made it.
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW((folder + L"\\VirtualBkgnd_Video").c_str()));
}

}  // namespace
