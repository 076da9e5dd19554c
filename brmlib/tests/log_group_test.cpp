// Log groups: numbered files in the product's logs folder, rotation, and the
// lines written by the time the group goes.
#include <windows.h>
#include <brm/files/file_name.h>
#include <brm/logging/log_group.h>

#include <gtest/gtest.h>

#include <string>

#include "test_support/files.h"

namespace {

class LogGroup : public ::testing::Test {
 protected:
  void SetUp() override {
    Brm::CFileName folder;
    folder.GetLogPath(1);
    folder_ = folder.c_str();
    ASSERT_FALSE(folder_.empty());
    name_ = L"group" + std::to_wstring(GetCurrentProcessId());
  }
  void TearDown() override {
    for (const wchar_t* suffix : {L"_0.log", L"_1.log", L"_2.log", L"_last_log_file_id.txt"}) {
      DeleteFileW(Path(suffix).c_str());
    }
  }
  std::wstring Path(const wchar_t* suffix) const { return folder_ + L"\\" + name_ + suffix; }

  std::wstring folder_;
  std::wstring name_;
};

TEST_F(LogGroup, WritesLinesAsGivenAndRotates) {
  {
    Brm::CLogGroup group(7, name_.c_str(), 3, 0, 0);
    EXPECT_EQ(7u, group.GetGroupId());
    group.PrintLog("first line\n");
    group.PrintLog("no line feed added");
    group.ForceFlush();
    EXPECT_EQ("first line\nno line feed added", test_support::ReadBytes(Path(L"_0.log")));
    // The smallest maximum is 262144 bytes: the 263rd line of 1000 moves on.
    const std::string line(999, 'x');
    for (int i = 0; i < 263; ++i) group.PrintLog(line + "\n");
    group.PrintLog("last");
  }
  const std::string first = test_support::ReadBytes(Path(L"_0.log"));
  const std::string second = test_support::ReadBytes(Path(L"_1.log"));
  EXPECT_LE(first.size(), 262144u);
  EXPECT_EQ(29u, first.size() % 1000);  // whole lines only
  EXPECT_EQ("1", test_support::ReadBytes(Path(L"_last_log_file_id.txt")));
  ASSERT_GE(second.size(), 4u);
  EXPECT_EQ("last", second.substr(second.size() - 4));
  EXPECT_EQ(first.size() + second.size(), 29u + 263u * 1000u + 4u);
}

}  // namespace
