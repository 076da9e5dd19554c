// Install detection: the product folders and their marker files, the
// uninstall entry, the running client's folder, and the version and
// capabilities read from an installed stand-in.
#include <gtest/gtest.h>

#include "bridge/client_protocol.h"
#include "bridge/client_requests.h"
#include "bridge/plugin_imp_helper.h"
#include "bridge/product_path_helper.h"
#include "standin_fixture.h"

namespace {

using namespace bridge_test;
namespace cp = client_protocol;

// The folder source is a plain function pointer and carries no context, so the root reaches
// TestPlaces through this global. Tests that use a root per round must set it again each time.
std::string g_root;

// Gives each kind a folder of its own under the root, so that a test chooses the kind by the
// folder it creates: kind 7 becomes root\k7\. The trailing backslash is needed because the
// product's folder name is appended directly. Kind 9 has no base at all.
bool TestPlaces(int kind, bool, std::string* base) {
  if (kind == 9) return false;  // no App-V publication
  *base = g_root + "\\k" + std::to_string(kind) + "\\";
  return true;
}

// Keeps detection away from whatever is installed on the machine: the scan looks only under a
// temporary root, and the uninstall entry is removed before and after each test. The folder source
// and the executable verifier are settings of the whole process, so TearDown must put both back.
class InstallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RemoveClientRegistration();
    g_root = root_.narrow();
    SetProductBaseFolderSource(&TestPlaces);
  }
  void TearDown() override {
    standIn_.Stop();
    CPluginImpHelper::SetExecutableVerifier(nullptr);
    SetProductBaseFolderSource(nullptr);
    RemoveClientRegistration();
  }

  // A client folder with the marker files, made by hand: root\<relative>.
  std::string MakeClientFolder(const std::string& relative, const char* skipMarker = nullptr) {
    // CreateDirectoryA makes one level at a time, so the path grows piece by piece. For
    // "k1\Parlanten Meeting\bin" the first slash is at 2, which creates root\k1; start then
    // becomes 3 and the next piece follows. A level that already exists makes the call fail
    // harmlessly, so several clients can share their parent folders.
    std::string path = g_root;
    std::size_t start = 0;
    while (start <= relative.size()) {
      const std::size_t slash = relative.find('\\', start);
      path += "\\" + relative.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
      ::CreateDirectoryA(path.c_str(), nullptr);
      if (slash == std::string::npos) break;
      start = slash + 1;
    }
    for (const char* marker : cp::kClientMarkerFiles) {
      if (skipMarker != nullptr && std::string(marker) == skipMarker) continue;
      // The marker files stay empty, since detection needs only their names here.
      const HANDLE file =
          ::CreateFileA((path + "\\" + marker).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
      ::CloseHandle(file);
    }
    return path;
  }

  // Widens the path character by character, which is right only for ASCII paths. A failed ASSERT
  // leaves just this helper; the calling test goes on.
  static void SetInstallLocation(const std::string& folder) {
    ASSERT_TRUE(
        SetInstallLocationValue(HKEY_CURRENT_USER, 0, REG_SZ, std::wstring(folder.begin(), folder.end())));
  }

  // Declared before standIn_ so that it is destroyed after it, once nothing runs from the folder
  // any more.
  TempFolder root_;
  StandIn standIn_;
};

TEST_F(InstallTest, TheScanFindsAPerUserClientByItsMarkerFiles) {
  const std::string folder = MakeClientFolder("k1\\Parlanten Meeting\\bin");
  std::string found;
  ASSERT_EQ(GetClientInstallPath(&found), 0);
  EXPECT_EQ(found, folder);
  int state = 0;
  EXPECT_EQ(IsClientInstalled(&state), 0);
  EXPECT_EQ(state, 2);
}

TEST_F(InstallTest, AFolderWithoutEveryMarkerFileIsNoInstallation) {
  for (const char* missing : cp::kClientMarkerFiles) {
    // Each round leaves out a single marker in a fresh root, which shows that every one of them is
    // required. In a shared root the folder of an earlier round would supply the missing file.
    TempFolder root;
    g_root = root.narrow();
    SetProductBaseFolderSource(&TestPlaces);  // forget the folders of the last round
    MakeClientFolder("k1\\Parlanten Meeting\\bin", missing);
    std::string found;
    EXPECT_EQ(GetClientInstallPath(&found), 2) << missing;
  }
}

TEST_F(InstallTest, TheScanListsEveryInstallationByKindThenBinFolder) {
  // The folders are made in a different order from the expected one, kind 2 before kind 0 and
  // bin_03 before bin, so the list must really be sorted.
  const std::string machine = MakeClientFolder("k2\\Parlanten Meeting\\bin");
  const std::string user = MakeClientFolder("k0\\Parlanten Meeting\\bin_03");
  const std::string userFirst = MakeClientFolder("k0\\Parlanten Meeting\\bin");
  const std::string vdi = MakeClientFolder("k7\\KivoVDI\\bin_05");
  MakeClientFolder("k3\\Parlanten Meeting\\bin_06");  // not a bin folder name
  CKivoProductPathHelper helper;
  ProductList list;
  // Kind 9 has no App-V shortcut to come from, so the scan reports 0 even
  // though it found installations.
  EXPECT_EQ(CheckKivoProductInfo(helper, &list), 0);
  // Five folders were made, but the one named bin_06 does not count.
  ASSERT_EQ(list.size(), 4u);
  EXPECT_STREQ(list[0].path, userFirst.c_str());
  EXPECT_STREQ(list[1].path, user.c_str());
  EXPECT_STREQ(list[2].path, machine.c_str());
  EXPECT_STREQ(list[3].path, vdi.c_str());
}

TEST_F(InstallTest, ProductFoldersAreBuiltOnceAndKept) {
  CKivoProductPathHelper helper;
  std::string folder;
  // 10 and -1 lie outside the range of kinds. Kind 9 lies inside it and fails for another reason:
  // TestPlaces has no base for it.
  EXPECT_EQ(GetProductFolder(helper, 10, false, &folder), kProductFolderBadKind);
  EXPECT_EQ(GetProductFolder(helper, -1, false, &folder), kProductFolderBadKind);
  EXPECT_EQ(GetProductFolder(helper, 9, false, &folder), kProductFolderNoBase);
  // With false the path is only put together: root\k7 does not exist, and the call succeeds all
  // the same. Kind 7 also has a product folder name of its own.
  ASSERT_EQ(GetProductFolder(helper, 7, false, &folder), kProductFolderOk);
  EXPECT_EQ(folder, g_root + "\\k7\\KivoVDI\\");
  ::CreateDirectoryA((g_root + "\\k4").c_str(), nullptr);
  // The true asks for the folder to be created as well.
  ASSERT_EQ(GetProductFolder(helper, 4, true, &folder), kProductFolderOk);
  EXPECT_EQ(folder, g_root + "\\k4\\Parlanten Meeting\\");
  EXPECT_NE(::GetFileAttributesA(folder.c_str()), INVALID_FILE_ATTRIBUTES);  // created
  ::RemoveDirectoryA(folder.c_str());
  ::RemoveDirectoryA((g_root + "\\k4").c_str());
  ASSERT_EQ(GetProductFolder(helper, 4, false, &folder), kProductFolderOk);  // the kept one
  EXPECT_EQ(folder, g_root + "\\k4\\Parlanten Meeting\\");

  // productKind chooses the product's folder name: with 1, kind 0 leads to VenueLink instead of
  // Parlanten Meeting. It is set before the helper builds its first folder, because built folders
  // are kept.
  CKivoProductPathHelper connector;
  connector.productKind = 1;
  ASSERT_EQ(GetProductFolder(connector, 0, false, &folder), kProductFolderOk);
  EXPECT_EQ(folder, g_root + "\\k0\\VenueLink\\");
}

TEST_F(InstallTest, TheUninstallEntryComesBeforeTheScanWhenItsFolderHoldsTheMarkers) {
  const std::string scanned = MakeClientFolder("k1\\Parlanten Meeting\\bin");
  // Lies outside the k0 to k9 places, so the scan cannot find it and only the uninstall entry
  // leads there.
  const std::string registered = MakeClientFolder("elsewhere\\client");
  char buffer[1024] = {};
  SetInstallLocation(registered);
  ASSERT_TRUE(CPluginImpHelper::Instance().GetInstallPath(buffer));
  EXPECT_EQ(std::string(buffer), registered);

  ::DeleteFileA((registered + "\\kChatApp.dll").c_str());
  ASSERT_TRUE(CPluginImpHelper::Instance().GetInstallPath(buffer));
  EXPECT_EQ(std::string(buffer), scanned);  // the entry no longer leads to a client
}

// Installers write the folder in quotes, with a blank after it, or as an
// expandable string: each is read as Windows reads such a value.
TEST_F(InstallTest, TheUninstallEntrysFolderIsReadAsWindowsReadsIt) {
  // These change the environment of the whole test process, so both are removed again at the end.
  // The long one has 1100 characters, more than the 1024 of the buffer that receives the folder.
  ASSERT_TRUE(::SetEnvironmentVariableW(L"PM_INSTALL_ROOT", L"C:\\Program Files\\Parlanten"));
  ASSERT_TRUE(::SetEnvironmentVariableW(L"PM_LONG_ROOT", std::wstring(1100, L'x').c_str()));
  const struct {
    DWORD type;
    const wchar_t* stored;
    const char* folder;  // null: no folder
  } cases[] = {
      {REG_SZ, L"C:\\Program Files\\Parlanten\\bin", "C:\\Program Files\\Parlanten\\bin"},
      {REG_SZ, L"\"C:\\Program Files\\Parlanten\\bin\"", "C:\\Program Files\\Parlanten\\bin"},
      {REG_SZ, L"C:\\Program Files\\Parlanten\\bin ", "C:\\Program Files\\Parlanten\\bin"},
      {REG_SZ, L"C:\\Program Files\\Parlanten\\bin\\\t ", "C:\\Program Files\\Parlanten\\bin\\"},
      {REG_SZ, L" \"C:\\Program Files\\Parlanten\\bin\" ", "C:\\Program Files\\Parlanten\\bin"},
      {REG_EXPAND_SZ, L"%PM_INSTALL_ROOT%\\bin", "C:\\Program Files\\Parlanten\\bin"},
      {REG_EXPAND_SZ, L"\"%PM_INSTALL_ROOT%\\bin\" ", "C:\\Program Files\\Parlanten\\bin"},
      {REG_SZ, L"%PM_INSTALL_ROOT%\\bin", "%PM_INSTALL_ROOT%\\bin"},  // only an expandable string expands
      {REG_SZ, L"\"C:\\Program Files\\Parlanten", "\"C:\\Program Files\\Parlanten"},  // no pair of quotes
      {REG_SZ, L"\"\"", nullptr},
      {REG_SZ, L"  ", nullptr},
      {REG_EXPAND_SZ, L"%PM_LONG_ROOT%\\bin", nullptr},  // longer than a folder may be
  };
  for (const auto& c : cases) {
    SCOPED_TRACE((c.type == REG_EXPAND_SZ ? "REG_EXPAND_SZ " : "REG_SZ ") +
                 ::testing::PrintToString(std::wstring(c.stored)));
    ASSERT_TRUE(SetInstallLocationValue(HKEY_CURRENT_USER, 0, c.type, c.stored));
    char location[1024] = {};
    EXPECT_EQ(ReadInstallLocation(location), c.folder != nullptr);
    // A value that gives no folder must not leave part of a text in the buffer either.
    EXPECT_EQ(std::string(location), c.folder != nullptr ? c.folder : "");
  }
  ::SetEnvironmentVariableW(L"PM_INSTALL_ROOT", nullptr);
  ::SetEnvironmentVariableW(L"PM_LONG_ROOT", nullptr);
}

// A client installed where only the uninstall entry says, not running:
// installed, and where a start through its URL finds it; not once the
// folder lacks a marker file.
TEST_F(InstallTest, AClientThatOnlyTheUninstallEntryNamesIsInstalledWhileItDoesNotRun) {
  const std::string registered = MakeClientFolder("elsewhere\\client");
  SetInstallLocation(registered);
  // Starts at a value that is never expected, so the test sees that the state is written both
  // times: 2 while the client is found, 0 once it is not.
  int state = -1;
  EXPECT_EQ(IsClientInstalled(&state), 0);
  EXPECT_EQ(state, 2);
  std::string found;
  ASSERT_EQ(GetClientInstallPath(&found), 0);
  EXPECT_EQ(found, registered);

  ::DeleteFileA((registered + "\\kChatApp.dll").c_str());
  EXPECT_EQ(IsClientInstalled(&state), 2);
  EXPECT_EQ(state, 0);
  EXPECT_EQ(GetClientInstallPath(&found), 2);
}

TEST_F(InstallTest, TheRunningClientsFolderComesFirst) {
  // Two installations that the scan finds, the running one second.
  MakeClientFolder("k0\\Parlanten Meeting\\bin");
  // Kind 1 comes after kind 0 in the scan, so a search that ignored the running client would
  // return the k0 folder.
  MakeClientFolder("k1\\Parlanten Meeting\\bin");
  const std::wstring dir = root_.path() + L"\\k1\\Parlanten Meeting\\bin";
  ASSERT_EQ(InstallStandIn(dir, L"4.6.20350.0"), 0);
  // InstallStandIn registered the folder. With that entry in place, the right answer could come
  // from the registry instead of the running window.
  RemoveClientRegistration();  // no uninstall entry
  CPluginImpHelper::SetExecutableVerifier(&AcceptAnyExecutable);
  ASSERT_TRUE(standIn_.Start(dir + L"\\parlantenmeeting.exe", root_.path(), ""));
  // The result is the folder of the window's program, without the file name and without a
  // backslash at the end.
  EXPECT_EQ(std::wstring(CPluginImpHelper::Instance().GetKivoPathByWindow(standIn_.window()).c_str()), dir);
  std::string found;
  ASSERT_EQ(GetClientInstallPath(&found), 0);
  EXPECT_EQ(found, root_.narrow() + "\\k1\\Parlanten Meeting\\bin");
  EXPECT_TRUE(CPluginImpHelper::Instance().GetKivoPathByWindow(nullptr).IsEmpty());
}

TEST_F(InstallTest, CapabilitiesFollowTheInstalledClientsVersion) {
  // major to revision are what GetClientVersion should return, which is not always the installed
  // text: "4.1234.5.6" is read as 4.0.1234.5, with the large second part moved to the build and
  // the last part dropped. The bits 0x23 and 0x100 are in every row, even without a version. The
  // mask of 5.0 contains all that 4.3 has, since 0x9A00 is 0x8000, 0x1000, 0x800 and 0x200
  // together and 0x20000 is in it too.
  struct Case {
    const wchar_t* installed;
    std::uint16_t major, minor, build, revision;
    std::uint32_t mask;  // from a caller's mask of 0x40
  } cases[] = {
      {L"4.2.16565.0", 4, 2, 16565, 0, 0x40 | 0x23 | 0x100 | 0x200 | 0x800 | 0x1000},
      {L"4.3.39696.0", 4, 3, 39696, 0, 0x40 | 0x23 | 0x100 | 0x200 | 0x800 | 0x1000 | 0x8000 | 0x20000},
      {L"4.1234.5.6", 4, 0, 1234, 5, 0x40 | 0x23 | 0x100 | 0x200},
      {L"5.0.0.0", 5, 0, 0, 0, 0x40 | 0x23 | 0x100 | 0x1339A00},
      {L"none", 0, 0, 0, 0, 0x40 | 0x23 | 0x100},
  };
  for (const Case& c : cases) {
    // A fresh root, together with setting the source again, keeps one round from finding the
    // client of the round before.
    TempFolder root;
    g_root = root.narrow();
    SetProductBaseFolderSource(&TestPlaces);
    ::CreateDirectoryW((root.path() + L"\\k2").c_str(), nullptr);
    ::CreateDirectoryW((root.path() + L"\\k2\\Parlanten Meeting").c_str(), nullptr);
    ASSERT_EQ(InstallStandIn(root.path() + L"\\k2\\Parlanten Meeting\\bin", c.installed), 0) << c.installed;

    // The nines show whether a value was written: without a version resource the call still
    // returns 0 but leaves them alone.
    std::uint16_t v[4] = {9, 9, 9, 9};
    ASSERT_EQ(GetClientVersion(&v[0], &v[1], &v[2], &v[3]), 0) << c.installed;
    if (std::wstring(c.installed) == L"none") {
      // No version resource: the caller's values stay.
      EXPECT_EQ(v[0], 9);
      EXPECT_EQ(v[3], 9);
    } else {
      EXPECT_EQ(v[0], c.major) << c.installed;
      EXPECT_EQ(v[1], c.minor) << c.installed;
      EXPECT_EQ(v[2], c.build) << c.installed;
      EXPECT_EQ(v[3], c.revision) << c.installed;
    }
    // Capabilities are added to the caller's mask, so 0x40 has to survive in each row.
    std::uint32_t mask = 0x40;
    EXPECT_EQ(GetClientCapabilities(&mask), 0) << c.installed;
    EXPECT_EQ(mask, c.mask) << c.installed;
    // The entry written by InstallStandIn would otherwise outlive the folder it names, which goes
    // with root at the end of the round.
    RemoveClientRegistration();
  }
}

TEST_F(InstallTest, TheGradeComesFromTheUninstallEntrysDisplayVersion) {
  int grade = -1;
  // Without an entry the call returns 2 and still sets the grade, from -1 to 0.
  EXPECT_EQ(GetInstalledClientGrade(&grade), 2);
  EXPECT_EQ(grade, 0);
  ASSERT_EQ(InstallStandIn(root_.path() + L"\\graded", L"4.6.20350.0"), 0);
  EXPECT_EQ(GetInstalledClientGrade(&grade), 0);
  EXPECT_EQ(grade, 2);

  HKEY key = nullptr;
  const std::wstring path = std::wstring(cp::kUninstallKey) + L"\\" + cp::kUninstallSubKey;
  // InstallStandIn made this entry under the current user, so it can be edited in place. The sizes
  // given with the new values are bytes including the terminator: "1.0.4" is six wide characters,
  // 12 bytes, and "2" is two, 4 bytes.
  ASSERT_EQ(::RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_WRITE, &key), ERROR_SUCCESS);
  ::RegSetValueExW(key, L"DisplayVersion", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"1.0.4"), 12);
  EXPECT_EQ(GetInstalledClientGrade(&grade), 0);
  EXPECT_EQ(grade, 1);
  ::RegSetValueExW(key, L"DisplayVersion", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"2"), 4);
  // A version that is a single number without a dot is reported through the return value 6.
  EXPECT_EQ(GetInstalledClientGrade(&grade), 6);
  const DWORD number = 5;
  ::RegSetValueExW(key, L"DisplayVersion", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                   sizeof number);
  // A value of another type is no error: the call succeeds with grade 2, the same grade as for
  // 4.6.20350.0.
  EXPECT_EQ(GetInstalledClientGrade(&grade), 2);  // not a text
  ::RegCloseKey(key);
}

TEST_F(InstallTest, TheStandInRegistersAndRemovesItselfAsTheClientDoes) {
  const std::wstring dir = root_.path() + L"\\app";
  ASSERT_EQ(InstallStandIn(dir, L"4.6.20350.0"), 0);
  char location[1024] = {};
  ASSERT_TRUE(ReadInstallLocation(location));
  EXPECT_EQ(std::string(location), root_.narrow() + "\\app");
  wchar_t command[512] = {};
  DWORD size = sizeof command;
  ASSERT_EQ(::RegGetValueW(HKEY_CURRENT_USER, L"Software\\Classes\\parlantenmeeting\\shell\\open\\command",
                           nullptr, RRF_RT_REG_SZ, nullptr, command, &size),
            ERROR_SUCCESS);
  // Both the program path and the %1 are quoted, so blanks in the folder or in the URL do not
  // split the command line. Windows puts the opened URL in place of %1.
  EXPECT_EQ(std::wstring(command), L"\"" + dir + L"\\parlantenmeeting.exe\" --url=\"%1\"");
  // Windows treats a class as a URL scheme when this value exists, whatever it contains, so only
  // its presence is checked and no buffer is passed.
  EXPECT_EQ(::RegGetValueW(HKEY_CURRENT_USER, L"Software\\Classes\\parlantenmeeting", L"URL Protocol",
                           RRF_RT_REG_SZ, nullptr, nullptr, nullptr),
            ERROR_SUCCESS);

  // Uninstalling has to remove both traces, the uninstall entry and the URL scheme.
  ASSERT_EQ(UninstallStandIn(), 0);
  EXPECT_FALSE(ReadInstallLocation(location));
  HKEY scheme = nullptr;
  EXPECT_NE(::RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Classes\\parlantenmeeting", 0, KEY_READ, &scheme),
            ERROR_SUCCESS);
}

TEST_F(InstallTest, AMachineWideEntryIsReadWhenTheUserHasNone) {
  const std::wstring subKey = std::wstring(cp::kUninstallKey) + L"\\" + cp::kUninstallSubKey;
  HKEY userUninstall = nullptr;
  DWORD userDisposition = 0;
  // Makes sure the user's Uninstall key exists while the client's subkey, removed in SetUp, does
  // not. The lookup must then go on to the machine's entry although the parent key can be opened.
  ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, cp::kUninstallKey, 0, nullptr, 0, KEY_READ, nullptr,
                              &userUninstall, &userDisposition),
            ERROR_SUCCESS);
  ::RegCloseKey(userUninstall);
  HKEY machine = nullptr;
  DWORD machineDisposition = 0;
  ASSERT_EQ(::RegCreateKeyExW(HKEY_LOCAL_MACHINE, subKey.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &machine,
                              &machineDisposition),
            ERROR_SUCCESS);
  // Stops before anything is written if the machine already has such an entry; the key deleted at
  // the end is therefore one made here.
  ASSERT_EQ(machineDisposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));  // nobody else's entry
  ::RegSetValueExW(machine, L"DisplayVersion", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"1.1.5"), 12);
  ::RegCloseKey(machine);

  int grade = -1;
  EXPECT_EQ(GetInstalledClientGrade(&grade), 0);
  // 1.1.5 gives grade 2, where 1.0.4 gave 1 in the user's entry above.
  EXPECT_EQ(grade, 2);

  ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, subKey.c_str());
  // Removed only if this test created it, so a user's existing Uninstall key stays.
  if (userDisposition == REG_CREATED_NEW_KEY) ::RegDeleteKeyW(HKEY_CURRENT_USER, cp::kUninstallKey);
}

}  // namespace
