// Log groups: numbered files in the product's logs folder, rotation, and the
// lines written by the time the group goes.
#include <windows.h>
#include <brm/files/file_name.h>
#include <brm/logging/log_group.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "log_children.h"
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
    for (int index = 0; index < 20; ++index) DeleteFileW(Path(File(index).c_str()).c_str());
    DeleteFileW(Path(L"_last_log_file_id.txt").c_str());
  }
  static std::wstring File(int index) { return L"_" + std::to_wstring(index) + L".log"; }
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

using log_children::Env;

DWORD WINAPI WriteGroupLines(void* context) {
  Brm::CLogGroup& group = *static_cast<Brm::CLogGroup*>(context);
  const std::string tag = Env("BRM_GROUP_TAG") + std::to_string(group.GetGroupId());
  const int lines = std::stoi(Env("BRM_GROUP_LINES"));
  for (int i = 0; i < lines; ++i) group.PrintLog(log_children::LineText(tag, i) + "\n");
  return 0;
}

// Run by the test below as a program of its own: BRM_GROUP_COUNT groups
// named BRM_GROUP_NAME, each on a thread of its own, write BRM_GROUP_LINES
// lines tagged BRM_GROUP_TAG and the group's number.
TEST(LogGroupChild, DISABLED_WriteLines) {
  const std::string name = Env("BRM_GROUP_NAME");
  const int count = std::stoi(Env("BRM_GROUP_COUNT"));
  std::vector<Brm::CLogGroup*> groups;
  std::vector<HANDLE> threads;
  for (int i = 0; i < count; ++i)
    groups.push_back(new Brm::CLogGroup(i, std::wstring(name.begin(), name.end()).c_str(), 20, 0, 0));
  for (Brm::CLogGroup* group : groups)
    threads.push_back(::CreateThread(nullptr, 0, &WriteGroupLines, group, 0, nullptr));
  for (HANDLE thread : threads) {
    ASSERT_NE(thread, nullptr);
    ::WaitForSingleObject(thread, INFINITE);
    ::CloseHandle(thread);
  }
  for (Brm::CLogGroup* group : groups) delete group;
}

// Groups of one name write the same files, whether they live in one process
// or in several: every line arrives whole.
TEST_F(LogGroup, GroupsOfOneNameLoseNoLine) {
  const struct {
    int processes;
    int groupsEach;
  } cases[] = {{2, 1}, {1, 2}};
  const int lines = 3000;
  for (const auto& c : cases) {
    TearDown();
    ::SetEnvironmentVariableW(L"BRM_GROUP_NAME", name_.c_str());
    ::SetEnvironmentVariableA("BRM_GROUP_COUNT", std::to_string(c.groupsEach).c_str());
    ::SetEnvironmentVariableA("BRM_GROUP_LINES", std::to_string(lines).c_str());
    std::vector<HANDLE> children;
    std::vector<std::string> tags;
    for (int p = 0; p < c.processes; ++p) {
      const std::string tag = "p" + std::to_string(p) + "g";
      ::SetEnvironmentVariableA("BRM_GROUP_TAG", tag.c_str());
      children.push_back(log_children::StartSelf("LogGroupChild.DISABLED_WriteLines"));
      for (int g = 0; g < c.groupsEach; ++g) tags.push_back(tag + std::to_string(g));
    }
    for (HANDLE child : children) EXPECT_EQ(log_children::Finish(child), 0u);
    std::vector<std::wstring> files;
    for (int index = 0; index < 20; ++index) files.push_back(Path(File(index).c_str()));
    log_children::ExpectWhole(log_children::ReadLines(files, ""), tags, lines);
  }
}

// Run by the test below as a program of its own: with every thread slot
// taken, a group still writes its lines.
TEST(LogGroupChild, DISABLED_WriteWithoutThreadSlot) {
  std::vector<DWORD> slots;
  for (DWORD slot; slots.size() < 5000 && (slot = ::TlsAlloc()) != TLS_OUT_OF_INDEXES;) slots.push_back(slot);
  ASSERT_EQ(::TlsAlloc(), TLS_OUT_OF_INDEXES);
  const std::string name = Env("BRM_GROUP_NAME");
  {
    Brm::CLogGroup group(1, std::wstring(name.begin(), name.end()).c_str(), 3, 0, 0);
    group.PrintLog("without a slot\n");
  }
  for (DWORD slot : slots) ::TlsFree(slot);
}

TEST_F(LogGroup, GroupWithoutThreadSlotWritesItsLines) {
  ::SetEnvironmentVariableW(L"BRM_GROUP_NAME", name_.c_str());
  EXPECT_EQ(log_children::Finish(log_children::StartSelf("LogGroupChild.DISABLED_WriteWithoutThreadSlot")),
            0u);
  EXPECT_EQ("without a slot\n", test_support::ReadBytes(Path(L"_0.log")));
}

}  // namespace
