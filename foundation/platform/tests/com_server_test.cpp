// The test COM server (test_server/) registered with the system's regsvr32,
// per user, per machine and through DllInstall, then created and called.
#include <windows.h>
#include <comutil.h>
#include <wrl/client.h>

#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "platform/late_bound.h"
#include "platform/unique_handle.h"
#include "platform_test_server.h"
#include "test_support/files.h"
#include "test_support/process.h"
#include "test_support/registry.h"

namespace {

using Microsoft::WRL::ComPtr;

// The version-independent name; its CurVer subkey leads to the versioned one below.
const wchar_t kProgId[] = L"PlatformTestServer.TestGreeter";
const wchar_t kVersionedProgId[] = L"PlatformTestServer.TestGreeter.1";
// The identifiers here are the registry's text form and must match those the server registers.
// They differ in the last digit of the first group: 0 for the library, 1 and 2 for the interfaces,
// 3 for the class and 4 for the AppID.
const wchar_t kClsid[] = L"{3E8B5A23-6C4D-4F0A-9B2E-7D1C5F3A9E01}";
const wchar_t kLibid[] = L"{3E8B5A20-6C4D-4F0A-9B2E-7D1C5F3A9E01}";
const wchar_t kAppId[] = L"{3E8B5A24-6C4D-4F0A-9B2E-7D1C5F3A9E01}";
const wchar_t kGreeterIid[] = L"{3E8B5A21-6C4D-4F0A-9B2E-7D1C5F3A9E01}";
const wchar_t kTallyIid[] = L"{3E8B5A22-6C4D-4F0A-9B2E-7D1C5F3A9E01}";

// Used both to register the server and to check InprocServer32, which is compared as text, so both
// sides must spell the path alike.
std::wstring ServerPath() {
  return test_support::ProgramFolder() + L"\\platform_test_server.dll";
}

// Runs regsvr32 with `arguments` and the server's path; its exit code.
DWORD Regsvr32(const std::wstring& arguments) {
  // /s keeps regsvr32 from opening a message box that would halt the run, and the quotes keep a
  // path with spaces in one piece. For "/u" the command is: regsvr32.exe /s /u
  // "...\\platform_test_server.dll".
  return test_support::RunProgram(L"regsvr32.exe /s " + arguments + L" \"" + ServerPath() + L"\"");
}

using test_support::AnyRegistryKeyExists;
using test_support::ReadRegistryString;
using test_support::RegistryKeyExists;

// Every key the server writes, below a classes root.
std::vector<std::wstring> ServerKeys() {
  // Serves the leftover search as well as the checks after unregistration, so a key the server
  // newly writes has to be added here or its removal goes unchecked.
  return {kProgId,
          kVersionedProgId,
          std::wstring(L"CLSID\\") + kClsid,
          std::wstring(L"AppID\\") + kAppId,
          L"AppID\\PlatformTestServer.DLL",
          std::wstring(L"TypeLib\\") + kLibid,
          std::wstring(L"Interface\\") + kGreeterIid,
          std::wstring(L"Interface\\") + kTallyIid};
}

const wchar_t kUserClasses[] = L"Software\\Classes\\";
const wchar_t kMachineClasses[] = L"Software\\Classes\\";

// Looks in both hives, whichever scope was just removed, so a key written to the wrong one is
// found too; `when` tells the failing step apart.
void ExpectNoServerKey(const char* when) {
  for (const std::wstring& key : ServerKeys()) {
    EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, kUserClasses + key)) << when << ": HKCU " << key;
    EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, kMachineClasses + key)) << when << ": HKLM " << key;
  }
}

// Reads the given hive directly, because HKEY_CLASSES_ROOT can mix both scopes and would hide
// where a key really lies. A null value name stands for the key's default value.
void ExpectRegisteredUnder(HKEY hive, const wchar_t* classes) {
  const std::wstring root = classes;
  const std::wstring clsidKey = root + L"CLSID\\" + kClsid;
  EXPECT_EQ(ReadRegistryString(hive, root + kProgId, nullptr), L"TestGreeter Class");
  EXPECT_EQ(ReadRegistryString(hive, root + kProgId + L"\\CurVer", nullptr), kVersionedProgId);
  EXPECT_EQ(ReadRegistryString(hive, root + kVersionedProgId + L"\\CLSID", nullptr), kClsid);
  EXPECT_EQ(ReadRegistryString(hive, clsidKey + L"\\InprocServer32", nullptr), ServerPath());
  EXPECT_EQ(ReadRegistryString(hive, clsidKey + L"\\InprocServer32", L"ThreadingModel"), L"Apartment");
  EXPECT_EQ(ReadRegistryString(hive, clsidKey + L"\\TypeLib", nullptr), kLibid);
  EXPECT_TRUE(RegistryKeyExists(hive, clsidKey + L"\\Programmable"));
  EXPECT_EQ(ReadRegistryString(hive, root + L"AppID\\" + kAppId, nullptr), L"PlatformTestServer");
  EXPECT_EQ(ReadRegistryString(hive, root + L"AppID\\PlatformTestServer.DLL", L"AppID"), kAppId);
  EXPECT_TRUE(RegistryKeyExists(hive, root + L"TypeLib\\" + kLibid + L"\\1.0")) << "the type library";
  EXPECT_TRUE(RegistryKeyExists(hive, root + L"Interface\\" + kTallyIid + L"\\ProxyStubClsid32"))
      << "the proxy/stub";
}

// Unregisters what is left registered where any of the server's keys is
// left. A test that passed left none, and then no regsvr32 starts.
void UnregisterLeftovers() {
  // /n leaves out DllUnregisterServer, so DllInstall alone runs and gets "user" as its command
  // line. Exit codes are ignored here, as this is a best effort before and after the tests.
  if (AnyRegistryKeyExists(HKEY_CURRENT_USER, kUserClasses, ServerKeys())) Regsvr32(L"/u /n /i:user");
  if (AnyRegistryKeyExists(HKEY_LOCAL_MACHINE, kMachineClasses, ServerKeys())) Regsvr32(L"/u");
}

class ComServerTest : public ::testing::Test {
 protected:
  // A run that failed half-way must not decide this one; after that, each
  // test's TearDown leaves nothing registered for the next.
  static void SetUpTestSuite() { UnregisterLeftovers(); }
  void SetUp() override { ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))); }
  void TearDown() override {
    // Google Test runs TearDown even when an ASSERT ended the test early, so a half-finished
    // registration is removed as well.
    UnregisterLeftovers();
    ::CoUninitialize();
  }
};

// Creates the class by ProgID and by CLSID and calls it through its
// interfaces and through IDispatch by name.
void ExpectCreatableAndCallable() {
  CLSID clsid = {};
  // An ASSERT in a helper leaves the helper only; the calling test still goes on to unregister the
  // server.
  ASSERT_EQ(::CLSIDFromProgID(kProgId, &clsid), S_OK);
  EXPECT_TRUE(::IsEqualCLSID(clsid, CLSID_TestGreeter));

  ComPtr<ITestGreeter> greeter;
  ASSERT_EQ(::CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&greeter)), S_OK);
  // A second, separate object, which the calls by name below use through IDispatch.
  ComPtr<IDispatch> byClsid;
  ASSERT_EQ(::CoCreateInstance(CLSID_TestGreeter, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&byClsid)),
            S_OK);

  ComPtr<ITestTally> tally;
  EXPECT_EQ(greeter.As(&tally), S_OK);
  ComPtr<IPersist> notInTable;
  EXPECT_EQ(greeter.As(&notInTable), E_NOINTERFACE);
  LONG value = 1;
  EXPECT_EQ(tally->Bump(&value), S_OK);
  EXPECT_EQ(value, 2);

  // Declared before `object`, so it is destroyed after it.
  platform::DispIdCache ids;
  platform::LateBound object(byClsid.Get(), ids);
  _variant_t result;
  ASSERT_TRUE(object.Put(L"Name", _variant_t(L"Ada")));
  ASSERT_TRUE(object.Get(L"Name", &result));
  EXPECT_EQ(std::wstring(result.bstrVal), L"Ada");
  // Greet uses the name stored by the Put above, which shows that both calls reach the same object
  // and that its state is kept between them.
  ASSERT_TRUE(object.Call(L"Greet", {_variant_t(L"Bob")}, &result));
  EXPECT_EQ(std::wstring(result.bstrVal), L"Ada greets Bob");
  // The L suffix selects the long constructor of _variant_t, giving VT_I4 arguments and a result
  // to be read from lVal.
  ASSERT_TRUE(object.Call(L"Add", {_variant_t(2L), _variant_t(40L)}, &result));
  EXPECT_EQ(result.lVal, 42);
  EXPECT_EQ(object.Call(L"Subtract").Code(), DISP_E_UNKNOWNNAME);

  UINT count = 0;
  EXPECT_EQ(byClsid->GetTypeInfoCount(&count), S_OK);
  EXPECT_EQ(count, 1u);
  ComPtr<ITypeInfo> info;
  // With one type info, index 0 is the sole valid one.
  EXPECT_EQ(byClsid->GetTypeInfo(1, 0, &info), DISP_E_BADINDEX);
}

TEST_F(ComServerTest, PerUserThroughDllInstall) {
  // /n skips DllRegisterServer, so the registration comes from DllInstall with "user" alone.
  ASSERT_EQ(Regsvr32(L"/n /i:user"), 0u);
  ExpectRegisteredUnder(HKEY_CURRENT_USER, kUserClasses);
  EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, std::wstring(kMachineClasses) + L"CLSID\\" + kClsid));
  // Wine's HKEY_CLASSES_ROOT (and so its COM) shows the machine's classes
  // only; Windows merges the user's in.
  if (RegistryKeyExists(HKEY_CLASSES_ROOT, kProgId)) {
    ExpectCreatableAndCallable();
  } else {
    std::cout << "[   NOTE   ] HKEY_CLASSES_ROOT here does not show the user's classes: not created\n";
  }

  ASSERT_EQ(Regsvr32(L"/u /n /i:user"), 0u);
  ExpectNoServerKey("after the per-user unregistration");
}

TEST_F(ComServerTest, PerMachineThroughDllRegisterServer) {
  // Without /n and /i, regsvr32 calls DllRegisterServer. Writing below HKEY_LOCAL_MACHINE needs
  // administrator rights, without which this step fails.
  ASSERT_EQ(Regsvr32(L""), 0u);
  ExpectRegisteredUnder(HKEY_LOCAL_MACHINE, kMachineClasses);
  EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, std::wstring(kUserClasses) + L"CLSID\\" + kClsid));
  ExpectCreatableAndCallable();

  ASSERT_EQ(Regsvr32(L"/u"), 0u);
  ExpectNoServerKey("after the per-machine unregistration");
}

TEST_F(ComServerTest, DllInstallWithAnotherCommandLineRegistersPerMachine) {
  // "username" merely begins with the word "user", which must not be enough to choose the per-user
  // scope.
  ASSERT_EQ(Regsvr32(L"/n /i:username"), 0u);
  EXPECT_TRUE(RegistryKeyExists(HKEY_LOCAL_MACHINE, std::wstring(kMachineClasses) + L"CLSID\\" + kClsid));
  EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, std::wstring(kUserClasses) + L"CLSID\\" + kClsid));
  // Upper case still means the user's scope. Nothing is registered there, yet the exit code is 0:
  // removing what is already absent counts as success.
  ASSERT_EQ(Regsvr32(L"/u /n /i:USER"), 0u);
  EXPECT_TRUE(RegistryKeyExists(HKEY_LOCAL_MACHINE, std::wstring(kMachineClasses) + L"CLSID\\" + kClsid))
      << "a per-user unregistration leaves the machine's registration alone";
  // An empty command line does not name the user, so this one removes the machine's keys.
  ASSERT_EQ(Regsvr32(L"/u /n /i:"), 0u);
  ExpectNoServerKey("after the per-machine uninstall");
}

TEST_F(ComServerTest, CanUnloadNowFollowsTheObjects) {
  // Loaded directly, so no registration is needed. Declared before the COM pointers, it is freed
  // after them; the other way round, their Release would run code of an unloaded DLL.
  platform::UniqueModule server(::LoadLibraryW(ServerPath().c_str()));
  ASSERT_TRUE(server);
  using GetClassObjectFn = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
  using CanUnloadNowFn = HRESULT(STDAPICALLTYPE*)();
  // The step through void* avoids a direct cast between unlike function pointer types, which
  // compilers may warn about.
  auto getClassObject = reinterpret_cast<GetClassObjectFn>(
      reinterpret_cast<void*>(::GetProcAddress(server.get(), "DllGetClassObject")));
  auto canUnloadNow = reinterpret_cast<CanUnloadNowFn>(
      reinterpret_cast<void*>(::GetProcAddress(server.get(), "DllCanUnloadNow")));
  ASSERT_NE(getClassObject, nullptr);
  ASSERT_NE(canUnloadNow, nullptr);

  EXPECT_EQ(canUnloadNow(), S_OK);
  ComPtr<IClassFactory> factory;
  // Holding the class object does not keep the DLL loaded by itself; the created objects and
  // LockServer do.
  ASSERT_EQ(getClassObject(CLSID_TestGreeter, IID_PPV_ARGS(&factory)), S_OK);
  ComPtr<ITestGreeter> first, second;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_PPV_ARGS(&first)), S_OK);
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_PPV_ARGS(&second)), S_OK);
  EXPECT_EQ(canUnloadNow(), S_FALSE);
  first.Reset();
  // One of the two objects is still alive, so a single release must not report the DLL as free.
  EXPECT_EQ(canUnloadNow(), S_FALSE);
  second.Reset();
  EXPECT_EQ(canUnloadNow(), S_OK);
  factory->LockServer(TRUE);
  EXPECT_EQ(canUnloadNow(), S_FALSE);
  factory->LockServer(FALSE);
  factory.Reset();
  EXPECT_EQ(canUnloadNow(), S_OK);

  ComPtr<IClassFactory> unknown;
  EXPECT_EQ(getClassObject(CLSID_NULL, IID_PPV_ARGS(&unknown)), CLASS_E_CLASSNOTAVAILABLE);
}

}  // namespace
