/*
 * Compares what the bridge reports about the host, namely its download folder, system version and
 * installed runtime, with what Windows itself says. The tests work on the real application data
 * folder and registry, so they note what was there before and clean up after themselves.
 */
#include "bridge/client_host_checks.h"

#include <windows.h>

#include <shlobj.h>

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(HostChecksTest, TheDownloadFolderIsCreatedUnderTheApplicationData) {
  char appData[MAX_PATH] = {};
  ASSERT_TRUE(::SHGetSpecialFolderPathA(nullptr, appData, CSIDL_APPDATA, TRUE));
  const std::string product = std::string(appData) + "\\Parlanten Meeting";
  // Has to be read before GetDownloadFolder runs, because that call may create the product folder
  // too.
  const bool productExisted = ::GetFileAttributesA(product.c_str()) != INVALID_FILE_ATTRIBUTES;

  char buffer[1024] = {};
  ASSERT_TRUE(GetDownloadFolder(buffer));
  EXPECT_EQ(std::string(buffer), product + "\\LDownload");
  EXPECT_NE(::GetFileAttributesA(buffer), INVALID_FILE_ATTRIBUTES);
  EXPECT_FALSE(GetDownloadFolder(nullptr));

  // Leave the machine as it was.
  ::RemoveDirectoryA(buffer);
  if (!productExisted) ::RemoveDirectoryA(product.c_str());
}

TEST(HostChecksTest, TheSystemVersionAndItsFlagsAgree) {
  unsigned long platform = 0, major = 0, minor = 0;
  ASSERT_TRUE(GetOsVersion(&platform, &major, &minor));
  EXPECT_EQ(platform, static_cast<unsigned long>(VER_PLATFORM_WIN32_NT));
  // On a current Windows each flag starts as the opposite of the expected value, so one that is
  // never written fails the test.
  bool supported = false, v5 = true, v60 = true, x64 = false;
  ASSERT_TRUE(QueryOsFlags(&supported, &v5, &v60, &x64));
  EXPECT_TRUE(supported);
  EXPECT_EQ(v5, major == 5);
  EXPECT_EQ(v60, major == 6 && minor == 0);
  EXPECT_EQ(IsPreVistaOs(), major < 6);
  EXPECT_TRUE(x64);  // these tests run as 64-bit programs
}

TEST(HostChecksTest, TheRuntimeCountsAsInstalledByAnyOfItsUninstallKeys) {
  const wchar_t kKey[] =
      L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{9BE518E6-ECC6-35A9-88E4-87755C07200F}";
  HKEY key = nullptr;
  DWORD disposition = 0;
  ASSERT_EQ(
      ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, &disposition),
      ERROR_SUCCESS);
  ::RegCloseKey(key);
  EXPECT_TRUE(IsVcRuntimeInstalled());
  // The disposition tells a key made here from one that was already there, which must stay.
  if (disposition == REG_CREATED_NEW_KEY) ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, kKey);
}

}  // namespace
