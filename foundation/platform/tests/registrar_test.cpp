/*
 * Parses registry scripts, runs them against the real registry and reads the keys back to see what
 * registering writes and unregistering removes. RunScript joins the two steps: the parser builds a
 * list of roots, and RunRegistryScript applies it in one direction, with a scope that decides
 * where HKCR leads. The fixture clears its test key below HKEY_CURRENT_USER before and after each
 * test. The machine scope writes below HKEY_LOCAL_MACHINE as well, which needs an elevated
 * process.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/registrar.h"
#include "platform/unique_handle.h"
#include "test_support/registry.h"

namespace {

using platform::RegistrationScope;
using platform::RunRegistryScript;

const wchar_t kTestKey[] = L"Software\\PlatformRegistrarTest";

using test_support::ReadRegistryString;
using test_support::RegistryKeyExists;

// A script that does not parse gives E_FAIL, a code no test here expects, so a slip in a script
// cannot pass for a result of running it.
HRESULT RunScript(const std::wstring& text, bool registering,
                  RegistrationScope scope = RegistrationScope::kMachine) {
  std::vector<platform::ScriptRoot> roots;
  std::wstring error;
  if (!platform::ParseRegistryScript(text, {{L"MODULE", L"C:\\x.dll"}}, &roots, &error)) return E_FAIL;
  return RunRegistryScript(roots, registering, scope);
}

// Each test works below its own key of HKEY_CURRENT_USER, removed afterwards.
class RegistrarTest : public ::testing::Test {
 protected:
  // Clears what an interrupted run may have left. The result is ignored, since the key may well be
  // absent.
  void SetUp() override { ::RegDeleteTreeW(HKEY_CURRENT_USER, kTestKey); }
  void TearDown() override {
    ::RegDeleteTreeW(HKEY_CURRENT_USER, kTestKey);
    ::RegDeleteKeyW(HKEY_CURRENT_USER, kTestKey);
  }
};

// NoRemove keeps Software and the test key when unregistering; Software is shared with other
// programs and must never go. Widget and the keys below it belong to the script and are removed.
const wchar_t kScript[] =
    LR"(HKCU
{
  NoRemove Software
  {
    NoRemove PlatformRegistrarTest
    {
      Widget = s 'Widget Class'
      {
        ForceRemove Server = s '%MODULE%'
        {
          val ThreadingModel = s 'Apartment'
        }
        Plain
        val Count = d '7'
      }
    }
  }
})";

TEST_F(RegistrarTest, RegistersAndRemovesEverythingItWrote) {
  ASSERT_EQ(RunScript(kScript, true), S_OK);
  const std::wstring widget = std::wstring(kTestKey) + L"\\Widget";
  EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, widget, nullptr), L"Widget Class");
  EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, widget + L"\\Server", nullptr), L"C:\\x.dll");
  EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, widget + L"\\Server", L"ThreadingModel"), L"Apartment");
  DWORD count = 0, size = sizeof(count);
  // RRF_RT_REG_DWORD makes the read fail for a value of another type, so this checks the type as
  // well as the number.
  EXPECT_EQ(
      ::RegGetValueW(HKEY_CURRENT_USER, widget.c_str(), L"Count", RRF_RT_REG_DWORD, nullptr, &count, &size),
      ERROR_SUCCESS);
  EXPECT_EQ(count, 7u);
  EXPECT_TRUE(RegistryKeyExists(HKEY_CURRENT_USER, widget + L"\\Plain"));

  ASSERT_EQ(RunScript(kScript, false), S_OK);
  EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, widget));
  EXPECT_TRUE(RegistryKeyExists(HKEY_CURRENT_USER, kTestKey)) << "a NoRemove key stays";

  // Unregistering again finds nothing to remove, and that is no error.
  EXPECT_EQ(RunScript(kScript, false), S_OK);
}

TEST_F(RegistrarTest, ForceRemoveDropsWhatWasThereBefore) {
  const std::wstring server = std::wstring(kTestKey) + L"\\Widget\\Server";
  platform::UniqueRegKey stale;
  // Creating Stale also creates the keys above it, so Widget\Server exists before the script runs.
  ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, (server + L"\\Stale").c_str(), 0, nullptr, 0, KEY_WRITE,
                              nullptr, stale.put(), nullptr),
            ERROR_SUCCESS);
  // Closed first, because a deleted key does not go away completely while a handle to it is open.
  stale.reset();
  ASSERT_EQ(RunScript(kScript, true), S_OK);
  EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, server + L"\\Stale"));
  EXPECT_TRUE(RegistryKeyExists(HKEY_CURRENT_USER, server));
}

TEST_F(RegistrarTest, KeysOthersAddedBelowPlainKeysStay) {
  ASSERT_EQ(RunScript(kScript, true), S_OK);
  const std::wstring plain = std::wstring(kTestKey) + L"\\Widget\\Plain";
  platform::UniqueRegKey added;
  ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, (plain + L"\\Theirs").c_str(), 0, nullptr, 0, KEY_WRITE,
                              nullptr, added.put(), nullptr),
            ERROR_SUCCESS);
  added.reset();
  ASSERT_EQ(RunScript(kScript, false), S_OK);
  // Plain now holds a subkey the script does not name, so it has to stay, while Server, which
  // nobody added to, is removed.
  EXPECT_TRUE(RegistryKeyExists(HKEY_CURRENT_USER, plain + L"\\Theirs"));
  EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, std::wstring(kTestKey) + L"\\Widget\\Server"));
}

TEST_F(RegistrarTest, ClassesRootFollowsTheScope) {
  const wchar_t script[] = L"HKCR { PlatformRegistrarTest.Class = s 'x' }";
  // The same path serves both hives: the user scope puts HKCR below HKEY_CURRENT_USER, the machine
  // scope below HKEY_LOCAL_MACHINE. Each hive is read directly, because HKCR shows both merged and
  // could not tell them apart.
  const wchar_t userPath[] = L"Software\\Classes\\PlatformRegistrarTest.Class";
  ASSERT_EQ(RunScript(script, true, RegistrationScope::kUser), S_OK);
  EXPECT_TRUE(RegistryKeyExists(HKEY_CURRENT_USER, userPath));
  EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, userPath));
  ASSERT_EQ(RunScript(script, false, RegistrationScope::kUser), S_OK);
  EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, userPath));

  ASSERT_EQ(RunScript(script, true, RegistrationScope::kMachine), S_OK);
  EXPECT_TRUE(RegistryKeyExists(HKEY_LOCAL_MACHINE, userPath));
  EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, userPath));
  ASSERT_EQ(RunScript(script, false, RegistrationScope::kMachine), S_OK);
  EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, userPath));
}

TEST_F(RegistrarTest, UnknownRootWritesNothing) {
  // The valid root comes first, so a run that checked each root only on reaching it would already
  // have written A. The missing test key shows that all roots are checked before any write.
  EXPECT_EQ(RunScript(L"HKCU { Software { PlatformRegistrarTest { A } } } HKEY_USERS { B }", true),
            E_INVALIDARG);
  EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, kTestKey));
}

}  // namespace
