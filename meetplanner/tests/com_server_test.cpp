// MeetPlanner.dll as the add-in uses it (loaded by path, its class objects
// asked for directly, no registry) and as regsvr32 registers it, per user
// and per machine.
#include <windows.h>
#include <wrl/client.h>

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kivo_scheduler_lib.h"
#include "platform/module_path.h"
#include "platform/unique_handle.h"
#include "test_support/files.h"
#include "test_support/module_text.h"
#include "test_support/process.h"
#include "test_support/registry.h"

namespace {

using Microsoft::WRL::ComPtr;
using test_support::AnyRegistryKeyExists;
using test_support::ReadRegistryString;
using test_support::RegistryKeyExists;

// GUIDs are kept as text with their braces because they serve both as key names under CLSID,
// TypeLib and AppID and as the values expected in them.
const wchar_t kSchedulerClsid[] = L"{DB97AFBD-D8EB-4529-AE23-E78E23A5EB8C}";
const wchar_t kProfileClsid[] = L"{7B935359-3BEF-494B-988A-0AFE4A46A081}";
const wchar_t kLibid[] = L"{C4A1D137-666F-493E-8EE3-55BC3B4D66EF}";
const wchar_t kAppId[] = L"{682F6753-38F4-491E-9129-4F2F843C750F}";
// Ends in a backslash so that the relative names from RemovedKeys can be appended directly, under
// either hive.
const wchar_t kClasses[] = L"Software\\Classes\\";

// Keeps the running program's path up to and including its last backslash and adds the DLL's name,
// so C:\out\tests.exe gives C:\out\MeetPlanner.dll. Without a backslash, npos + 1 wraps to 0 and
// the bare file name is left.
std::wstring ServerPath() {
  std::wstring path = platform::ModulePath(nullptr);
  return path.substr(0, path.find_last_of(L'\\') + 1) + L"MeetPlanner.dll";
}

// /s keeps regsvr32 from showing a box that would hold up the test, and the quotes allow spaces in
// the path. No arguments means DllRegisterServer, while "/n /i:user" skips it and calls DllInstall
// with "user"; /u undoes either. Callers expect 0 for success.
DWORD Regsvr32(const std::wstring& arguments) {
  return test_support::RunProgram(L"regsvr32.exe /s " + arguments + L" \"" + ServerPath() + L"\"");
}

struct ClassKeys {
  const wchar_t* clsid;
  const wchar_t* progId;
  const wchar_t* description;
};
// Both RemovedKeys and ExpectRegisteredUnder walk this table, so a class added here is checked
// after registration and cleaned up after a failed test.
const ClassKeys kClassesOfModule[] = {
    {kSchedulerClsid, L"MeetPlanner.KivoScheduler", L"KivoScheduler Class"},
    {kProfileClsid, L"MeetPlanner.KivoUserProfile", L"KivoUserProfile Class"},
};

// Every key the server writes that unregistration removes again.
std::vector<std::wstring> RemovedKeys() {
  std::vector<std::wstring> keys;
  for (const ClassKeys& c : kClassesOfModule) {
    keys.push_back(c.progId);
    keys.push_back(std::wstring(c.progId) + L".1");
    keys.push_back(std::wstring(L"CLSID\\") + c.clsid);
  }
  // The library's whole key, versions included. The AppID keys that ExpectRegisteredUnder looks
  // for are not in this list, so ExpectNoServerKey says nothing about them.
  keys.push_back(std::wstring(L"TypeLib\\") + kLibid);
  return keys;
}

// Reads the given hive itself rather than HKEY_CLASSES_ROOT, which merges the user's and the
// machine's classes and would hide which of them was written.
void ExpectRegisteredUnder(HKEY hive) {
  const std::wstring root = kClasses;
  for (const ClassKeys& c : kClassesOfModule) {
    SCOPED_TRACE(c.progId);
    // The names must lead to each other: MeetPlanner.KivoScheduler points through CurVer to
    // MeetPlanner.KivoScheduler.1, both hold the CLSID, and the CLSID key names both again.
    const std::wstring versioned = std::wstring(c.progId) + L".1";
    const std::wstring clsidKey = root + L"CLSID\\" + c.clsid;
    EXPECT_EQ(ReadRegistryString(hive, root + c.progId, nullptr), c.description);
    EXPECT_EQ(ReadRegistryString(hive, root + c.progId + L"\\CLSID", nullptr), c.clsid);
    EXPECT_EQ(ReadRegistryString(hive, root + c.progId + L"\\CurVer", nullptr), versioned);
    EXPECT_EQ(ReadRegistryString(hive, root + versioned, nullptr), c.description);
    EXPECT_EQ(ReadRegistryString(hive, root + versioned + L"\\CLSID", nullptr), c.clsid);
    EXPECT_EQ(ReadRegistryString(hive, clsidKey, nullptr), c.description);
    EXPECT_EQ(ReadRegistryString(hive, clsidKey + L"\\ProgID", nullptr), versioned);
    EXPECT_EQ(ReadRegistryString(hive, clsidKey + L"\\VersionIndependentProgID", nullptr), c.progId);
    EXPECT_EQ(ReadRegistryString(hive, clsidKey + L"\\InprocServer32", nullptr), ServerPath());
    // With this model a thread in a single-threaded apartment, such as the one SetUp enters, gets
    // the object directly instead of through a proxy.
    EXPECT_EQ(ReadRegistryString(hive, clsidKey + L"\\InprocServer32", L"ThreadingModel"), L"Apartment");
    EXPECT_EQ(ReadRegistryString(hive, clsidKey + L"\\TypeLib", nullptr), kLibid);
  }
  EXPECT_EQ(ReadRegistryString(hive, root + L"AppID\\" + kAppId, nullptr), L"MeetPlanner");
  // The key named after the DLL leads to the AppID's GUID, whose own key was checked just above.
  EXPECT_EQ(ReadRegistryString(hive, root + L"AppID\\MeetPlanner.DLL", L"AppID"), kAppId);
  EXPECT_TRUE(RegistryKeyExists(hive, root + L"TypeLib\\" + kLibid + L"\\1.0"));
}

// Looks in both hives whichever kind of registration was undone, so a key written to the wrong one
// is found too; `when` tells the calls apart in the failure text.
void ExpectNoServerKey(const char* when) {
  for (const std::wstring& key : RemovedKeys()) {
    EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, kClasses + key)) << when << ": HKCU " << key;
    EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, kClasses + key)) << when << ": HKLM " << key;
  }
}

// Unregisters what is left registered where any of the server's keys is
// left. A test that passed left none, and then no regsvr32 starts.
void UnregisterLeftovers() {
  // Each hive needs the switches it was registered with. The exit code is not looked at here.
  if (AnyRegistryKeyExists(HKEY_CURRENT_USER, kClasses, RemovedKeys())) Regsvr32(L"/u /n /i:user");
  if (AnyRegistryKeyExists(HKEY_LOCAL_MACHINE, kClasses, RemovedKeys())) Regsvr32(L"/u");
}

class MeetPlannerServerTest : public ::testing::Test {
 protected:
  // A run that failed half-way must not decide this one; after that, each
  // test's TearDown leaves nothing registered for the next.
  static void SetUpTestSuite() { UnregisterLeftovers(); }
  // S_FALSE, for a thread already in such an apartment, passes as well and also has to be balanced
  // by CoUninitialize.
  void SetUp() override { ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))); }
  void TearDown() override {
    // GoogleTest runs TearDown after a failed ASSERT too, so a test that stopped between
    // registering and unregistering is still cleaned up.
    UnregisterLeftovers();
    ::CoUninitialize();
  }
};

// The server loaded by path, as the add-in loads it, with the two exports
// the add-in calls; null exports when it did not load.
struct LoadedServer {
  using GetClassObjectFn = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
  using CanUnloadNowFn = HRESULT(STDAPICALLTYPE*)();

  // When the load fails the body returns early and both pointers keep their null initializers,
  // which ok() reports.
  LoadedServer() : module(::LoadLibraryW(ServerPath().c_str())) {
    if (!module) return;
    getClassObject = reinterpret_cast<GetClassObjectFn>(
        reinterpret_cast<void*>(::GetProcAddress(module.get(), "DllGetClassObject")));
    canUnloadNow = reinterpret_cast<CanUnloadNowFn>(
        reinterpret_cast<void*>(::GetProcAddress(module.get(), "DllCanUnloadNow")));
  }
  // Has to be asserted before anything else is used: Create calls through getClassObject without a
  // check of its own.
  bool ok() const { return getClassObject != nullptr && canUnloadNow != nullptr; }
  // An object of the class, as the add-in makes it.
  template <typename Interface>
  HRESULT Create(REFCLSID clsid, ComPtr<Interface>& object) const {
    ComPtr<IClassFactory> factory;
    // A failure to get the factory is returned as it is and leaves `object` untouched. The factory
    // is released on return, so afterwards only the created object keeps the server busy.
    const HRESULT hr = getClassObject(clsid, IID_PPV_ARGS(&factory));
    return SUCCEEDED(hr) ? factory->CreateInstance(nullptr, IID_PPV_ARGS(object.ReleaseAndGetAddressOf()))
                         : hr;
  }

  // The objects' code lives in this module, so they must be released before it goes. The tests
  // declare the server first, and locals are destroyed in reverse order.
  platform::UniqueModule module;
  GetClassObjectFn getClassObject = nullptr;
  CanUnloadNowFn canUnloadNow = nullptr;
};

TEST_F(MeetPlannerServerTest, TheAddInCreatesBothObjectsThroughDllGetClassObjectWithoutTheRegistry) {
  ExpectNoServerKey("before");
  const LoadedServer server;
  ASSERT_TRUE(server.ok());
  {
    ComPtr<IClassFactory> sinkFactory;
    // The type library's header names a class for the sink, but the server offers no factory for
    // it.
    EXPECT_EQ(server.getClassObject(CLSID_KivoSchedulerSink, IID_PPV_ARGS(&sinkFactory)),
              CLASS_E_CLASSNOTAVAILABLE);

    ComPtr<IKivoUserProfile> profile;
    ASSERT_EQ(server.Create(CLSID_KivoUserProfile, profile), S_OK);
    ComPtr<IKivoScheduler> scheduler;
    ASSERT_EQ(server.Create(CLSID_KivoScheduler, scheduler), S_OK);
    // S_FALSE while the two objects live; the same call after this block must give S_OK.
    EXPECT_EQ(server.canUnloadNow(), S_FALSE);

    BSTR config = nullptr;
    ASSERT_EQ(profile->GetUserConfig(&config), S_OK);
    EXPECT_EQ(std::wstring(config).substr(0, 1), L"{");
    ::SysFreeString(config);
    // A null out pointer is accepted here and by GetActionError, whereas GetMeetingInfo answers
    // E_INVALIDARG.
    EXPECT_EQ(profile->GetUserConfig(nullptr), S_OK);
    EXPECT_EQ(profile->StartGet(0, VARIANT_FALSE), S_OK);

    // Without a meeting key there is nothing to delete and nothing is sent.
    EXPECT_EQ(scheduler->Delete(0), S_OK);
    EXPECT_EQ(scheduler->GetMeetingInfo(0, nullptr), E_INVALIDARG);
    // A warning the user silenced answers at once, without a window.
    const DWORD silenced = 0;
    // The value 0 is what silences the warning; it is removed again right after the call.
    ASSERT_EQ(::RegSetKeyValueW(HKEY_CURRENT_USER, L"SOFTWARE\\ParlantenMeeting\\OutlookPlugin",
                                L"warning_151", REG_DWORD, &silenced, sizeof(silenced)),
              ERROR_SUCCESS);
    EXPECT_EQ(scheduler->WarningAsNeeded(151), S_OK);
    ::RegDeleteKeyValueW(HKEY_CURRENT_USER, L"SOFTWARE\\ParlantenMeeting\\OutlookPlugin", L"warning_151");
    EXPECT_EQ(scheduler->GetActionError(nullptr), S_OK);
    BSTR language = ::SysAllocString(L"fr");
    EXPECT_EQ(scheduler->SetInvitationLanguage(language), S_OK);
    ::SysFreeString(language);
    // The string passed in is freed by now, so this shows that the object kept a copy of its own.
    BSTR back = nullptr;
    EXPECT_EQ(scheduler->GetInvitationLangeuage(&back), S_OK);
    EXPECT_EQ(std::wstring(back), L"fr");
    ::SysFreeString(back);
  }
  // The block's end released every object and factory; a reference leaked by any call above would
  // still give S_FALSE.
  EXPECT_EQ(server.canUnloadNow(), S_OK);
  ExpectNoServerKey("after");
}

// The user in front of this thread's dialogs: confirms each message box,
// keeping its text, and gives up on a wait dialog (its only button is
// Cancel) that still runs after 100 rounds, which is noted.
struct DialogUser {
  std::vector<std::wstring> messages;
  // An answer is only posted, so the timer may fire again before the dialog closes; windows in
  // this set are not answered twice.
  std::set<HWND> answered;
  // Counted once per timer round at USER_TIMER_MINIMUM, 10 ms, so 100 rounds take about a second
  // at the least.
  int waitRounds = 0;
  bool cancelledAWait = false;
};
// Global because a timer callback gets no pointer to data of the caller's.
DialogUser g_user;

// The first call only measures and the second converts. The length is passed explicitly, so no
// terminating null is counted; empty text measures 0 and skips the second call.
std::wstring FromUtf8(const std::string& text) {
  std::wstring wide(static_cast<std::size_t>(::MultiByteToWideChar(
                        CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0)),
                    L'\0');
  if (!wide.empty())
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                          static_cast<int>(wide.size()));
  return wide;
}

// Appends the text of each static control, cut at 511 characters, to the string behind `text`;
// buttons are left out.
BOOL CALLBACK CollectText(HWND child, LPARAM text) {
  wchar_t name[16] = {};
  ::GetClassNameW(child, name, 16);
  wchar_t line[512] = {};
  if (::lstrcmpiW(name, L"Static") == 0 && ::GetWindowTextW(child, line, 512) > 0)
    *reinterpret_cast<std::wstring*>(text) += line;
  return TRUE;
}

// Handles one top-level window of the thread. #32770 is the system's dialog class, and returning
// TRUE goes on to the next window.
BOOL CALLBACK AnswerDialog(HWND window, LPARAM) {
  wchar_t name[16] = {};
  ::GetClassNameW(window, name, 16);
  if (std::wstring(name) != L"#32770" || !::IsWindowVisible(window) || g_user.answered.count(window) != 0)
    return TRUE;
  // An IDOK control marks a message box; a dialog without one is taken for the wait dialog.
  if (::GetDlgItem(window, IDOK) != nullptr) {
    std::wstring text;
    ::EnumChildWindows(window, &CollectText, reinterpret_cast<LPARAM>(&text));
    // The text is kept before the answer is posted, as the box is gone once its own loop has
    // handled IDOK.
    g_user.messages.push_back(text);
    g_user.answered.insert(window);
    ::PostMessageW(window, WM_COMMAND, IDOK, 0);
  } else if (++g_user.waitRounds > 100) {
    g_user.cancelledAWait = true;
    g_user.answered.insert(window);
    ::PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
  }
  return TRUE;
}

// Runs from the message loop of whichever dialog is blocking the call under test, which is how the
// test can act on the thread that is waiting.
VOID CALLBACK AnswerDialogs(HWND, UINT, UINT_PTR, DWORD) {
  ::EnumThreadWindows(::GetCurrentThreadId(), &AnswerDialog, 0);
}

// A scheduler object that outlives the user-profile object, which owns the
// request pump: no answer can come to its requests, so their wait ends by
// itself, the user is told, and the call fails instead of waiting for the
// user's Cancel.
TEST_F(MeetPlannerServerTest, ARequestAfterTheUserProfileObjectWentEndsItsWaitAndSaysSo) {
  const struct {
    const char* what;
    HRESULT (*call)(IKivoScheduler* scheduler);
    HRESULT result;
  } kCases[] = {
      {"delete", [](IKivoScheduler* scheduler) { return scheduler->Delete(0); }, E_FAIL},
      {"fetch",
       [](IKivoScheduler* scheduler) {
         // A failed fetch shows in the empty record, not in the result. SysStringLen gives 0 for
         // null too, so either form passes.
         BSTR record = nullptr;
         const HRESULT hr = scheduler->GetMeetingInfo(0, &record);
         EXPECT_EQ(::SysStringLen(record), 0u);
         ::SysFreeString(record);
         return hr;
       },
       S_OK},
  };
  const LoadedServer server;
  ASSERT_TRUE(server.ok());
  // The expected text comes from the resource DLL. Were it empty, a box without text would pass
  // the comparison below, hence the check that follows.
  const std::wstring internalError =
      FromUtf8(test_support::ModuleString(test_support::ProgramFolder() + L"\\koprc.dll", 104));
  ASSERT_FALSE(internalError.empty());
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    // Made anew for each case, because the case before gave up its user-profile object.
    ComPtr<IKivoUserProfile> profile;
    ASSERT_EQ(server.Create(CLSID_KivoUserProfile, profile), S_OK);
    ComPtr<IKivoScheduler> scheduler;
    ASSERT_EQ(server.Create(CLSID_KivoScheduler, scheduler), S_OK);
    // Without a key, Delete returns S_OK with nothing sent and the wait would never be reached.
    BSTR key = ::SysAllocString(L"{\"meetingKey\":\"900111\"}");
    ASSERT_EQ(scheduler->SetMeetingInfo(key, nullptr), S_OK);
    ::SysFreeString(key);
    profile.Reset();

    g_user = DialogUser();
    // With a null window the id passed is ignored, and only the returned one can stop the timer.
    const UINT_PTR timer = ::SetTimer(nullptr, 0, USER_TIMER_MINIMUM, &AnswerDialogs);
    EXPECT_EQ(c.call(scheduler.Get()), c.result);
    ::KillTimer(nullptr, timer);
    EXPECT_FALSE(g_user.cancelledAWait) << "the wait went on until the user gave up";
    // Compares the whole list, so a message shown twice fails as well as a missing one.
    EXPECT_EQ(g_user.messages, std::vector<std::wstring>{internalError});
  }
  EXPECT_EQ(server.canUnloadNow(), S_OK);
}

TEST_F(MeetPlannerServerTest, PerUserRegistrationWritesAndRemovesExactlyItsKeys) {
  ASSERT_EQ(Regsvr32(L"/n /i:user"), 0u);
  ExpectRegisteredUnder(HKEY_CURRENT_USER);
  EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, std::wstring(kClasses) + L"CLSID\\" + kSchedulerClsid));
  ASSERT_EQ(Regsvr32(L"/u /n /i:user"), 0u);
  ExpectNoServerKey("after the per-user unregistration");
  EXPECT_TRUE(RegistryKeyExists(HKEY_CURRENT_USER, std::wstring(kClasses) + L"CLSID"))
      << "CLSID itself is kept";
}

TEST_F(MeetPlannerServerTest, PerMachineRegistrationWritesAndRemovesExactlyItsKeys) {
  ASSERT_EQ(Regsvr32(L""), 0u);
  ExpectRegisteredUnder(HKEY_LOCAL_MACHINE);
  // The merged view of the classes prefers the user's keys, so with one there the creation below
  // would not prove the machine's registration.
  EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, std::wstring(kClasses) + L"CLSID\\" + kSchedulerClsid));
  ComPtr<IKivoScheduler> scheduler;
  EXPECT_EQ(::CoCreateInstance(CLSID_KivoScheduler, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&scheduler)),
            S_OK);
  scheduler.Reset();
  ASSERT_EQ(Regsvr32(L"/u"), 0u);
  ExpectNoServerKey("after the per-machine unregistration");
  EXPECT_TRUE(RegistryKeyExists(HKEY_LOCAL_MACHINE, std::wstring(kClasses) + L"AppID"))
      << "AppID itself is kept";
}

}  // namespace
