// Whether an update waits: version.json and the package in a temporary
// roaming folder, the installed product registered in this test's own
// registry (per user or per machine, either view), and which files a check
// removes. Package names from version.json never reach a file outside the
// update folder.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "addinstarter/check_version.h"
#include "test_support/files.h"
#include "test_support/log_capture.h"
#include "test_support/temp_folder.h"
#include "winhelpers/paths.h"

namespace addinstarter {
namespace {

using test_support::Exists;
using test_support::WriteBytes;

constexpr wchar_t kAddinClass[] = L"CLSID\\{CB8F0A64-809F-421A-8013-179657CBD184}";
constexpr wchar_t kLync15Key[] =
    L"SOFTWARE\\Microsoft\\Office\\15.0\\Lync\\SessionManager\\Apps\\{F0C5A23E-05BD-4589-B775-28A2699098B5}";
constexpr wchar_t kCommunicatorKey[] =
    L"SOFTWARE\\Microsoft\\Communicator\\SessionManager\\Apps\\{F0C5A23E-05BD-4589-B775-28A2699098B5}";

// TestAppData receives nothing but the output buffer, so the folder of the running test reaches it
// through this global.
std::wstring g_appData;

// The buffer must hold MAX_PATH characters, the size given to wcscpy_s.
bool TestAppData(wchar_t* path) {
  wcscpy_s(path, MAX_PATH, g_appData.c_str());
  return true;
}

// A library beside the test program; the tests rely on its product version being 5.4.3.
std::wstring Probe() {
  return test_support::ProgramFolder() + L"\\addinstarter_version_probe.dll";
}

// Creates the key with any missing parents and writes one string. With no `name` it sets the key's
// default value, where a server's path belongs; the Lync test passes a name instead. A failed
// ASSERT_EQ leaves only this helper, and the calling test goes on.
void SetDefault(HKEY root, const std::wstring& subkey, REGSAM view, const std::wstring& value,
                const wchar_t* name = nullptr) {
  HKEY key = nullptr;
  ASSERT_EQ(
      ::RegCreateKeyExW(root, subkey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | view, nullptr, &key, nullptr),
      ERROR_SUCCESS);
  ::RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  ::RegCloseKey(key);
}

// RegDeleteKeyExW refuses a key that still has subkeys, so InprocServer32 goes first. The results
// are ignored because most calls find nothing to delete.
void DeleteTree(HKEY root, const std::wstring& subkey, REGSAM view) {
  ::RegDeleteKeyExW(root, (subkey + L"\\InprocServer32").c_str(), view, 0);
  ::RegDeleteKeyExW(root, subkey.c_str(), view, 0);
}

// Gives each test a roaming folder of its own and an Outlook plugin checker that looks there.
// Tests that try several cases call TearDown and SetUp between them, which clears the
// registrations but not the files: appData_ lives as long as the fixture object.
class CheckVersionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_appData = appData_.path();
    // The source must be replaced before the checker is asked for its folder, or the path would
    // come from the user's real profile.
    previous_ = winhelpers::SetAppDataFolderSource(&TestAppData);
    folder_ = checker_.GetUpdateFolder();
    ASSERT_FALSE(folder_.empty());
  }
  void TearDown() override {
    winhelpers::SetAppDataFolderSource(previous_);
    // Clears both roots and both views, whichever of them a round registered in.
    for (REGSAM view : {KEY_WOW64_64KEY, KEY_WOW64_32KEY}) {
      DeleteTree(HKEY_CURRENT_USER, std::wstring(L"Software\\Classes\\") + kAddinClass, view);
      DeleteTree(HKEY_LOCAL_MACHINE, std::wstring(L"Software\\Classes\\") + kAddinClass, view);
    }
  }

  // The add-in registered per user (64-bit view) as the probe: 5.4.3.
  static void RegisterAddin(HKEY root = HKEY_CURRENT_USER, REGSAM view = KEY_WOW64_64KEY,
                            const std::wstring& server = Probe()) {
    SetDefault(root, std::wstring(L"Software\\Classes\\") + kAddinClass + L"\\InprocServer32", view, server);
  }
  // The package is always written as pkg.msi, whatever installer the JSON names, so a case can
  // name a file that is not there. Writing both files again also undoes a removal by the round
  // before.
  void Offer(const std::string& json, bool withPackage = true) {
    ASSERT_TRUE(WriteBytes(folder_ + L"\\version.json", json));
    if (withPackage) {
      ASSERT_TRUE(WriteBytes(folder_ + L"\\pkg.msi", "package"));
    }
  }
  bool VersionJsonThere() const { return Exists(folder_ + L"\\version.json"); }
  bool PackageThere() const { return Exists(folder_ + L"\\pkg.msi"); }

  test_support::TempFolder appData_;
  winhelpers::AppDataFolderSource previous_ = nullptr;
  COutlookPluginCheckVersion checker_;
  std::wstring folder_;
};

// Asking for the folder also creates it, as the last check shows for Lync; other tests write into
// it without making it themselves.
TEST_F(CheckVersionTest, TheUpdateFolderIsInTheProductFolder) {
  EXPECT_EQ(folder_, appData_ / L"Parlanten Meeting Outlook Plugin\\CheckForUpdate");
  CLyncPluginCheckVersion lync;
  EXPECT_EQ(lync.GetUpdateFolder(), appData_ / L"Parlanten Meeting Lync Plugin\\CheckForUpdate");
  EXPECT_TRUE(Exists(lync.GetUpdateFolder()));
}

// Tells two states apart: without a registration the version is empty, while a registered file
// that has no version is installed and reads as 0.0.0.
TEST_F(CheckVersionTest, TheInstalledVersionIsTheProductVersionOfTheRegisteredServer) {
  EXPECT_FALSE(checker_.IsInstalled());
  EXPECT_EQ(checker_.GetInstalledVersion(), L"");
  RegisterAddin();
  EXPECT_TRUE(checker_.IsInstalled());
  EXPECT_EQ(checker_.GetInstalledVersion(), L"5.4.3");
  // A server without a version resource reads as 0.0.0.
  const std::wstring plain = appData_ / L"plain.dll";
  ASSERT_TRUE(WriteBytes(plain, "no version here"));
  RegisterAddin(HKEY_CURRENT_USER, KEY_WOW64_64KEY, plain);
  EXPECT_EQ(checker_.GetInstalledVersion(), L"0.0.0");
}

TEST_F(CheckVersionTest, AMachineRegistrationInEitherViewIsFoundAndTheHighestCounts) {
  for (REGSAM view : {KEY_WOW64_64KEY, KEY_WOW64_32KEY}) {
    TearDown();
    SetUp();
    RegisterAddin(HKEY_LOCAL_MACHINE, view);
    EXPECT_EQ(checker_.GetInstalledVersion(), L"5.4.3") << view;
  }
  // A per-user registration of a file without a version beside it does not
  // hide the machine's.
  const std::wstring plain = appData_ / L"plain.dll";
  ASSERT_TRUE(WriteBytes(plain, "no version here"));
  // The machine registration of the last round, in the 32-bit view, is still there. The checker
  // now finds 0.0.0 and 5.4.3 and must report the higher.
  RegisterAddin(HKEY_CURRENT_USER, KEY_WOW64_64KEY, plain);
  EXPECT_EQ(checker_.GetInstalledVersion(), L"5.4.3");
}

// Where registered, the installed version is 5.4.3. Files are removed when the offer is not newer,
// but stay when the JSON is broken or names no usable package. In "numeric fields" a comparison as
// text would put 5.10.0 below 5.4.3. A version given as the number 6 is treated as stale, not as
// newer.
TEST_F(CheckVersionTest, OffersOnlyANewerPackageAndRemovesStaleOnes) {
  const struct {
    const char* name;
    const char* json;
    bool registered;
    const wchar_t* offered;  // "" no update
    bool removed;            // both files deleted
  } kCases[] = {
      {"newer", R"({"version":"5.4.4","installer":"pkg.msi"})", true, L"5.4.4", false},
      {"numeric fields", R"({"version":"5.10.0","installer":"pkg.msi"})", true, L"5.10.0", false},
      {"equal", R"({"version":"5.4.3","installer":"pkg.msi"})", true, L"", true},
      {"equal in three fields", R"({"version":"5.4.3.99","installer":"pkg.msi"})", true, L"", true},
      {"lower", R"({"version":"5.3.9","installer":"pkg.msi"})", true, L"", true},
      {"version as a number", R"({"version":6,"installer":"pkg.msi"})", true, L"", true},
      {"not registered", R"({"version":"0.0.1","installer":"pkg.msi"})", false, L"0.0.1", false},
      {"no installer", R"({"version":"9.0.0"})", true, L"", false},
      {"installer not a string", R"({"version":"9.0.0","installer":1})", true, L"", false},
      {"installer not in the folder", R"({"version":"9.0.0","installer":"other.msi"})", true, L"", false},
      {"not JSON", R"({"version":"9.0.0",)", true, L"", false},
      {"not an object", R"(["9.0.0"])", true, L"", false},
  };
  for (const auto& c : kCases) {
    TearDown();
    SetUp();
    if (c.registered) RegisterAddin();
    Offer(c.json);
    // Asking comes before looking at the files because the question itself removes stale ones.
    // HasNewVersion must then still agree, although the files may already be gone.
    EXPECT_EQ(checker_.GetNewVersion(), c.offered) << c.name;
    EXPECT_EQ(checker_.HasNewVersion(), c.offered[0] != L'\0') << c.name;
    EXPECT_EQ(VersionJsonThere(), !c.removed) << c.name;
    EXPECT_EQ(PackageThere(), !c.removed) << c.name;
  }
}

// A package alone says nothing about its version, so it is neither offered nor taken for stale.
TEST_F(CheckVersionTest, WithoutVersionJsonNothingIsOfferedOrDeleted) {
  ASSERT_TRUE(WriteBytes(folder_ + L"\\pkg.msi", "package"));
  EXPECT_EQ(checker_.GetNewVersion(), L"");
  EXPECT_TRUE(PackageThere());
}

// A version file that cannot be read offers nothing; the log says which
// file and why.
TEST_F(CheckVersionTest, AVersionJsonThatCannotBeReadIsNamedInTheLog) {
  RegisterAddin();
  // The first text fails by its trailing comma; the second is valid JSON but an array. Both must
  // give the same log line.
  for (const char* json : {"{\"version\":\"7.0.0\",\"installer\":\"pkg.msi\",}", "[\"7.0.0\"]"}) {
    SCOPED_TRACE(json);
    Offer(json);
    // A new capture in each round, so that a line logged for the first text cannot satisfy the
    // check for the second.
    test_support::LogCapture log;
    EXPECT_EQ(checker_.GetNewVersion(), L"");
    EXPECT_TRUE(log.Contains(L"the update's version.json could not be read (no JSON object)"));
  }
  Offer("{\"version\":\"7.0.0\",\"installer\":\"pkg.msi\"}");
  // The counterpart: a readable file is offered and logs no such line, so the message is not
  // simply written on every check.
  test_support::LogCapture log;
  EXPECT_EQ(checker_.GetNewVersion(), L"7.0.0");
  EXPECT_FALSE(log.Contains(L"could not be read"));
}

TEST_F(CheckVersionTest, ReadsAUtf16VersionJson) {
  const std::wstring text = L"{\"version\":\"7.0.0\",\"installer\":\"pkg.msi\"}";
  // FF FE is the byte order mark of little-endian UTF-16, the form wchar_t has on Windows.
  std::string bytes = "\xFF\xFE";
  // The length is given because the text holds zero bytes: "{" is stored as 7B 00, and a copy up
  // to the first zero would end there.
  bytes.append(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
  Offer(bytes);
  RegisterAddin();
  EXPECT_EQ(checker_.GetNewVersion(), L"7.0.0");
  EXPECT_EQ(checker_.GetInstallerName(), L"pkg.msi");
  EXPECT_EQ(checker_.GetInstallerPath(), folder_ + L"\\pkg.msi");
}

// The names are written as they stand inside JSON, so a doubled backslash is one in the name. The
// update folder lies two levels below appData_, which is why "..\..\victim.msi" would hit the
// victim.
TEST_F(CheckVersionTest, UnsafePackageNamesAreNeverOfferedNorDeleted) {
  // A file the names below point at, outside the update folder.
  const std::wstring victim = appData_ / L"victim.msi";
  const char* kNames[] = {
      R"(..\\..\\victim.msi)",
      R"(../../victim.msi)",
      R"(..)",
      R"(sub\\pkg.msi)",
      R"(pkg.msi PATCH=evil.msp)",
      R"(\"pkg.msi\")",
      R"(pkg .msi)",
      R"(-pkg.msi)",
      R"(/qn.msi)",
      R"(C:pkg.msi)",
      R"(pkg.msi::$DATA)",
  };
  for (const char* name : kNames) {
    // Both directions are needed: 9.9.9 is newer than the installed 5.4.3 and tries the offer,
    // 1.0.0 is older and tries the removal of stale files.
    for (const char* version : {"9.9.9", "1.0.0"}) {
      TearDown();
      SetUp();
      RegisterAddin();
      ASSERT_TRUE(WriteBytes(victim, "keep"));
      Offer(std::string(R"({"version":")") + version + R"(","installer":")" + name + R"("})");
      EXPECT_EQ(checker_.GetNewVersion(), L"") << name << " " << version;
      EXPECT_EQ(checker_.GetInstallerName(), L"") << name;
      EXPECT_EQ(checker_.GetInstallerPath(), L"") << name;
      // Even a direct request to remove must leave all three files: with a refused name,
      // version.json and the package that is there stay too.
      checker_.RemoveUpdateFiles();
      EXPECT_TRUE(Exists(victim)) << name;
      EXPECT_TRUE(VersionJsonThere()) << name;
      EXPECT_TRUE(PackageThere()) << name;
    }
  }
}

// Each key is tried alone: the round begins by checking that nothing is installed and deletes its
// key at the end, since TearDown clears only the add-in's class keys.
TEST_F(CheckVersionTest, TheLyncPluginIsFoundUnderEitherSessionManagerKey) {
  CLyncPluginCheckVersion lync;
  const std::wstring lyncFolder = lync.GetUpdateFolder();
  for (const wchar_t* key : {kLync15Key, kCommunicatorKey}) {
    EXPECT_FALSE(lync.IsInstalled());
    EXPECT_EQ(lync.GetInstalledVersion(), L"");
    SetDefault(HKEY_LOCAL_MACHINE, key, 0, Probe(), L"ApplicationInstallPath");
    EXPECT_TRUE(lync.IsInstalled()) << key;
    EXPECT_EQ(lync.GetInstalledVersion(), L"5.4.3") << key;
    ASSERT_TRUE(WriteBytes(lyncFolder + L"\\version.json", R"({"version":"5.4.3","installer":"lync.msi"})"));
    ASSERT_TRUE(WriteBytes(lyncFolder + L"\\lync.msi", "package"));
    // The offer equals the installed 5.4.3, so there is no update, and HasNewVersion alone is
    // enough to remove the stale package.
    EXPECT_FALSE(lync.HasNewVersion());
    EXPECT_FALSE(Exists(lyncFolder + L"\\lync.msi"));
    ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, key);
  }
}

}  // namespace
}  // namespace addinstarter
