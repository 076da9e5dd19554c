// The "data" switch names the product's data folder; the name is decided
// once per process, so each case runs in a copy of this program.
#include <windows.h>
#include <shlobj.h>

#include <brm/base/command_line.h>
#include <brm/files/file_name.h>

#include <gtest/gtest.h>
#include <test_support/process.h>

#include <string>

namespace {

std::wstring Env(const wchar_t* name) {
  wchar_t value[512] = {};
  const DWORD length = ::GetEnvironmentVariableW(name, value, 512);
  return length && length < 512 ? std::wstring(value, length) : std::wstring();
}

// Run by the test below as a program of its own: the data folder for the
// switch value BRM_DATA_SWITCH must be the product folder followed by
// BRM_DATA_EXPECTED.
TEST(DataFolderChild, DISABLED_FolderForTheSwitch) {
  Brm::CommandLine::Init(L"p.exe \"--data=" + Env(L"BRM_DATA_SWITCH") + L"\"");
  Brm::CFileName home;
  home.GetSpecialDirectory(Brm::CFileName::PRODUCT_HOME, 0);
  Brm::CFileName data;
  data.GetSpecialDirectory(Brm::CFileName::PRODUCT_DATA, 0);
  ASSERT_FALSE(home.IsEmpty());
  EXPECT_EQ(std::wstring(data.c_str()), std::wstring(home.c_str()) + L"\\" + Env(L"BRM_DATA_EXPECTED"));
}

TEST(DataFolder, SwitchNamesOnlyAFolderInsideTheProductFolder) {
  struct Case {
    const wchar_t* value;
    const wchar_t* folder;
  };
  // The system drops a name's final dots and spaces: "..." or ". ." would
  // name the product folder itself.
  const Case cases[] = {
      {L"alt", L"alt"},
      {L"my.data", L"my.data"},
      {L"..", L"data"},
      {L".", L"data"},
      {L"..\\..\\Documents", L"data"},
      {L"../../Documents", L"data"},
      {L"sub\\dir", L"data"},
      {L"C:\\Windows", L"data"},
      {L"C:x", L"data"},
      {L"...", L"data"},
      {L". .", L"data"},
      {L" ", L"data"},
  };
  wchar_t program[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, program, MAX_PATH);
  for (const Case& c : cases) {
    ::SetEnvironmentVariableW(L"BRM_DATA_SWITCH", c.value);
    ::SetEnvironmentVariableW(L"BRM_DATA_EXPECTED", c.folder);
    EXPECT_EQ(test_support::RunProgram(L"\"" + std::wstring(program) +
                                       L"\" --gtest_also_run_disabled_tests "
                                       L"--gtest_filter=DataFolderChild.DISABLED_FolderForTheSwitch"),
              0u)
        << c.value;
  }
}

}  // namespace
