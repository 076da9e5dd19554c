// Loading the scheduling component from the add-in's folder and creating
// its objects through its own class object, without the registry.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "kivo_scheduler_lib.h"
#include "mailaddin/state/create_object_from_module.h"
#include "mailaddin/state/dll_handle.h"
#include "mailaddin/state/kivo_user_profile_proxy.h"
#include "platform/com_object.h"
#include "test_support/files.h"
#include "test_support/log_capture.h"
#include "winhelpers/process.h"

namespace {

using Microsoft::WRL::ComPtr;

constexpr wchar_t kComponent[] = L"MeetPlanner.dll";

// One test: the component is loaded once into the process, so what holds
// before and after its loading is checked in order.
TEST(ComponentLoading, CreatesObjectsOnlyFromTheModuleLoadedBesideTheAddin) {
  ASSERT_EQ(::GetModuleHandleW(kComponent), nullptr);
  ASSERT_TRUE(test_support::Exists(test_support::ProgramFolder() + L"\\" + kComponent));

  // The file is there but not loaded: nothing is created and nothing loads.
  ComPtr<IKivoUserProfile> profile;
  EXPECT_EQ(CreateObjectFromModule(profile.GetAddressOf(), kComponent, CLSID_KivoUserProfile), E_FAIL);
  EXPECT_EQ(::GetModuleHandleW(kComponent), nullptr);

  // A proxy without the component logs its line and answers empty and false.
  {
    test_support::LogCapture log;
    ComPtr<platform::ComObject<CKivoUserProfileProxy>> proxy;
    ASSERT_EQ(platform::ComObject<CKivoUserProfileProxy>::CreateObject(proxy.GetAddressOf()), S_OK);
    proxy->Init(L"16.0.0.1");
    EXPECT_TRUE(log.Contains(L"ERROR: CKivoUserProfileProxy::Init m_spUserProfile is null"));
    EXPECT_FALSE(proxy->HasUserProfile());
    EXPECT_FALSE(proxy->StartGet());
    EXPECT_TRUE(proxy->GetUserConfig().IsEmpty());
    proxy->Uninit();
  }

  CDLLHandle holder;
  holder.Load(kComponent, GetCurrentModuleHandle(), true);
  ASSERT_NE(holder.Get(), nullptr);
  EXPECT_TRUE(holder.Owns());
  EXPECT_EQ(holder.Get(), ::GetModuleHandleW(kComponent));

  // Without force, a loaded module is used as it is and not owned; with
  // force it is loaded again and that reference is owned.
  {
    CDLLHandle shared;
    shared.Load(kComponent, GetCurrentModuleHandle(), false);
    EXPECT_EQ(shared.Get(), holder.Get());
    EXPECT_FALSE(shared.Owns());
    CDLLHandle again;
    again.Load(kComponent, GetCurrentModuleHandle(), true);
    EXPECT_EQ(again.Get(), holder.Get());
    EXPECT_TRUE(again.Owns());
  }
  EXPECT_EQ(::GetModuleHandleW(kComponent), holder.Get());

  EXPECT_EQ(CreateObjectFromModule(profile.GetAddressOf(), kComponent, CLSID_KivoUserProfile), S_OK);
  EXPECT_TRUE(profile);
  ComPtr<IKivoScheduler> scheduler;
  EXPECT_EQ(CreateObjectFromModule(scheduler.GetAddressOf(), kComponent, CLSID_KivoScheduler), S_OK);
  EXPECT_TRUE(scheduler);
  // A class the module does not serve.
  ComPtr<IKivoScheduler> wrong;
  EXPECT_EQ(CreateObjectFromModule(wrong.GetAddressOf(), kComponent, CLSID_KivoSchedulerSink), E_FAIL);
  EXPECT_FALSE(wrong);

  // With the component, the proxy holds its user-profile object.
  ComPtr<platform::ComObject<CKivoUserProfileProxy>> proxy;
  ASSERT_EQ(platform::ComObject<CKivoUserProfileProxy>::CreateObject(proxy.GetAddressOf()), S_OK);
  proxy->Init(L"16.0.0.1");
  EXPECT_TRUE(proxy->HasUserProfile());
  proxy->Uninit();
  EXPECT_FALSE(proxy->HasUserProfile());

  // The component's objects go before the holder frees the module.
  profile.Reset();
  scheduler.Reset();
}

TEST(ComponentLoading, AModuleWithoutTheExportAnswersNotImplemented) {
  // The common library is loaded with the test and exports no class objects.
  ASSERT_NE(::GetModuleHandleW(L"Brmlib.dll"), nullptr);
  ComPtr<IKivoScheduler> scheduler;
  EXPECT_EQ(CreateObjectFromModule(scheduler.GetAddressOf(), L"Brmlib.dll", CLSID_KivoScheduler), E_NOTIMPL);
  EXPECT_FALSE(scheduler);
}

TEST(ComponentLoading, AForcedLoadOfAMissingModuleHoldsNothingButCountsAsOwner) {
  CDLLHandle holder;
  holder.Load(L"NoSuchComponent.dll", GetCurrentModuleHandle(), true);
  EXPECT_EQ(holder.Get(), nullptr);
  EXPECT_TRUE(holder.Owns());
  holder.Load(nullptr, GetCurrentModuleHandle(), true);  // a null name changes nothing
  EXPECT_TRUE(holder.Owns());
}

TEST(ComposeCustomInfo, IsOneCompactObjectWithCustomerAndVersion) {
  EXPECT_STREQ(ComposeCustomInfo(L"16.0.0.1").c_str(),
               L"{\"customer\":\"outlook\",\"version\":\"16.0.0.1\"}\n");
  EXPECT_STREQ(ComposeCustomInfo(L"").c_str(), L"{\"customer\":\"outlook\",\"version\":\"\"}\n");
  EXPECT_STREQ(ComposeCustomInfo(L"1\"6").c_str(), L"{\"customer\":\"outlook\",\"version\":\"1\\\"6\"}\n");
}

}  // namespace
