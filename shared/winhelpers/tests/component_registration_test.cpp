/*
 * Tests registration and unregistration of a DLL through the real regsvr32. The test server writes
 * its own path to a key under HKEY_CURRENT_USER, and the tests read that key back to see what
 * really happened, beside checking the return values. Failure cases also capture the debug output,
 * because the reason for a failure is reported there.
 */
#include "winhelpers/component_registration.h"

#include <gtest/gtest.h>

#include <string>

#include "helpers/debug_capture.h"
#include "platform/unique_handle.h"
#include "test_support/files.h"
#include "test_support/temp_folder.h"

namespace {

using test_support::TempFolder;

const wchar_t kProbeKey[] = L"Software\\ParlantenMeetingTests\\RegistrationProbe";

std::wstring ServerInProgramFolder() {
  return test_support::ProgramFolder() + L"\\wh_test_server.dll";
}

// What the test server wrote when registered, or "<none>".
std::wstring RegisteredServer() {
  platform::UniqueRegKey key;
  if (::RegOpenKeyExW(HKEY_CURRENT_USER, kProbeKey, 0, KEY_READ, key.put()) != ERROR_SUCCESS)
    return L"<none>";
  wchar_t value[MAX_PATH] = {};
  // One character less than the buffer: a registry string may be stored without its closing zero,
  // and the last element then still ends the text.
  DWORD size = sizeof(value) - sizeof(wchar_t);
  ::RegQueryValueExW(key.get(), L"server", nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size);
  return value;
}

class ComponentRegistrationTest : public ::testing::Test {
 protected:
  // The key outlives the process, so one left by an interrupted run is removed before the test as
  // well as after it.
  void SetUp() override { ::RegDeleteKeyW(HKEY_CURRENT_USER, kProbeKey); }
  void TearDown() override { ::RegDeleteKeyW(HKEY_CURRENT_USER, kProbeKey); }
};

TEST_F(ComponentRegistrationTest, RegistersAndUnregistersThroughRegsvr32) {
  // A folder with a blank in its name: the path must reach regsvr32 quoted.
  TempFolder scratch;
  const std::wstring folder = scratch / L"with blank";
  ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr));
  const std::wstring server = folder + L"\\wh_test_server.dll";
  ASSERT_TRUE(::CopyFileW(ServerInProgramFolder().c_str(), server.c_str(), FALSE));

  EXPECT_EQ(Reg32BitDll(server.c_str(), TRUE), 1);
  EXPECT_EQ(::CompareStringOrdinal(RegisteredServer().c_str(), -1, server.c_str(), -1, TRUE), CSTR_EQUAL)
      << std::string(RegisteredServer().begin(), RegisteredServer().end());
  EXPECT_EQ(Reg32BitDll(server.c_str(), FALSE), 1);
  EXPECT_EQ(RegisteredServer(), L"<none>");
}

TEST_F(ComponentRegistrationTest, ARegistrationThatRegsvr32CannotDoIsAFailure) {
  // regsvr32 starts, but the file is no DLL: it exits with an error code.
  TempFolder scratch;
  const std::wstring notADll = scratch / L"not_a_server.dll";
  const HANDLE file = ::CreateFileW(notADll.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  ::WriteFile(file, "text", 4, &written, nullptr);
  ::CloseHandle(file);
  // The capture must exist before the call, since it sees only what is written during its
  // lifetime.
  DebugCapture capture;
  EXPECT_EQ(Reg32BitDll(notADll.c_str(), TRUE), 0);
  bool reported = false;
  // rfind with position 0 matches only at the start of the line, so the test does not depend on
  // which exit code follows.
  for (const std::wstring& line : capture.lines())
    reported = reported || line.rfind(L"Reg32BitDll: regsvr32 failed with exit code ", 0) == 0;
  EXPECT_TRUE(reported) << "regsvr32's exit code was not reported";
  EXPECT_EQ(Reg32BitDll(notADll.c_str(), FALSE), 0);
}

TEST_F(ComponentRegistrationTest, NullPathsAreRefused) {
  DebugCapture capture;
  EXPECT_EQ(Reg32BitDll(nullptr, TRUE), 0);
  EXPECT_TRUE(capture.Saw(L"Reg32BitDll parameter wrong"));
  EXPECT_EQ(Reg64BitDLL(nullptr, TRUE), 0);
  EXPECT_TRUE(capture.Saw(L"Reg64BitDLL parameter wrong"));
}

TEST_F(ComponentRegistrationTest, WowFolderWithoutRegsvr32IsReported) {
  wchar_t wow[MAX_PATH] = {};
  ASSERT_NE(::GetSystemWow64DirectoryW(wow, MAX_PATH), 0u);
  const std::wstring program = std::wstring(wow) + L"\\regsvr32.exe";
  // The missing program is the point of this test, so it cannot run where the WOW64 folder
  // contains regsvr32.
  if (::GetFileAttributesW(program.c_str()) != INVALID_FILE_ATTRIBUTES)
    GTEST_SKIP() << "this system has a 32-bit regsvr32";
  DebugCapture capture;
  EXPECT_EQ(Reg64BitDLL(ServerInProgramFolder().c_str(), TRUE), 0);
  EXPECT_TRUE(capture.Saw(L"Reg64BitDLL: cannot find [" + program + L"]"));
  // The key must stay absent: a failed call may not have registered the server by another way.
  EXPECT_EQ(RegisteredServer(), L"<none>");
}

}  // namespace
