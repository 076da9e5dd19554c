#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <brm/logging/logging.h>

#include <gtest/gtest.h>
#include <test_support/files.h>
#include <test_support/process.h>
#include <test_support/temp_folder.h>

#include "log_children.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

namespace {

const int kMax = 0x40000;

std::vector<std::string> g_debugger;
void CaptureDebugger(const char* text) {
  g_debugger.push_back(text);
}

std::string Narrow(const std::wstring& text) {
  const int size = ::WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string out(size > 0 ? size - 1 : 0, '\0');
  if (size > 1) ::WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, &out[0], size, nullptr, nullptr);
  return out;
}

// Each test logs to a family of its own in a temporary folder, with the
// prefix off and the debugger output captured.
class LogFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_debugger.clear();
    previous_ = logging::SetDebugOutputForTesting(&CaptureDebugger);
    logging::SetLogItems(false, false, false, false);
  }
  void TearDown() override {
    logging::SetLogDestination(0);
    logging::SetLogItems(true, true, true, false);
    logging::SetDebugOutputForTesting(previous_);
  }
  std::wstring File(int index) const { return folder_ / (L"app_" + std::to_wstring(index) + L".log"); }
  std::string IndexText() const { return test_support::ReadBytes(folder_ / L"app_last_log_file_id.txt"); }
  bool Init(int count, int maxSize) {
    return logging::BaseInitLoggingImpl_built_with_NDEBUG(folder_.path().c_str(), L"app", count, maxSize, 1,
                                                          0, 0);
  }
  // A line of exactly `bytes` bytes (at least 16) with its prefix and line
  // feed.
  void LogBytes(size_t bytes) {
    const std::string prefix = "[INFO:t.cc(1)] ";
    logging::LogMessage("t.cc", 1).stream() << std::string(bytes - prefix.size() - 1, 'x');
  }

  test_support::TempFolder folder_;
  logging::DebugOutputFunction previous_ = nullptr;
};

TEST_F(LogFileTest, FirstFileIsCreatedWithoutAnIndexFile) {
  ASSERT_TRUE(Init(3, kMax));
  logging::LogMessage("t.cc", 1).stream() << "one";
  EXPECT_EQ(test_support::ReadBytes(File(0)), "[INFO:t.cc(1)] one\n");
  EXPECT_FALSE(test_support::Exists(folder_ / L"app_last_log_file_id.txt"));
}

TEST_F(LogFileTest, CountAndSizeHaveTheirFloors) {
  struct Case {
    int count;
    int maxSize;
    int files;
    int size;
  };
  const Case cases[] = {{0, 1000, 2, kMax}, {-5, kMax, 2, kMax}, {3, kMax + 1, 3, kMax + 1}};
  for (const Case& c : cases) {
    test_support::TempFolder folder;
    ASSERT_TRUE(logging::BaseInitLoggingImpl_built_with_NDEBUG(folder.path().c_str(), L"app", c.count,
                                                               c.maxSize, 1, 0, 0));
    // Each line fills a file to its limit, so each after the first moves
    // on; after `files` moves the log is back at index 0.
    std::vector<std::string> indexes;
    LogBytes(c.size);
    for (int move = 0; move < c.files; ++move) {
      LogBytes(c.size);
      indexes.push_back(test_support::ReadBytes(folder / L"app_last_log_file_id.txt"));
    }
    std::vector<std::string> expected;
    for (int move = 1; move <= c.files; ++move) expected.push_back(std::to_string(move % c.files));
    EXPECT_EQ(indexes, expected) << c.count << " " << c.maxSize;
    EXPECT_FALSE(test_support::Exists(folder / (L"app_" + std::to_wstring(c.files) + L".log")));
  }
}

TEST_F(LogFileTest, LineIsNeverSplitAndEachFileStaysWithinItsMaximum) {
  ASSERT_TRUE(Init(2, kMax));
  LogBytes(kMax - 20);
  LogBytes(20);  // exactly the maximum: stays
  EXPECT_FALSE(test_support::Exists(File(1)));
  LogBytes(30);  // would pass it: next file
  EXPECT_EQ(test_support::ReadBytes(File(0)).size(), static_cast<size_t>(kMax));
  EXPECT_EQ(test_support::ReadBytes(File(1)).size(), 30u);
  EXPECT_EQ(IndexText(), "1");
  // Moving back to index 0 empties it first.
  LogBytes(kMax);
  EXPECT_EQ(test_support::ReadBytes(File(0)).size(), static_cast<size_t>(kMax));
  EXPECT_EQ(IndexText(), "0");
}

TEST_F(LogFileTest, StaleOrTamperedIndexStartsAtZero) {
  for (const char* stored : {"7", "-5", "junk"}) {
    test_support::TempFolder folder;
    ASSERT_TRUE(test_support::WriteBytes(folder / L"app_last_log_file_id.txt", stored));
    ASSERT_TRUE(
        logging::BaseInitLoggingImpl_built_with_NDEBUG(folder.path().c_str(), L"app", 3, kMax, 1, 0, 0));
    logging::LogMessage("t.cc", 1).stream() << "x";
    EXPECT_TRUE(test_support::Exists(folder / L"app_0.log")) << stored;
    const std::string index = test_support::ReadBytes(folder / L"app_last_log_file_id.txt");
    EXPECT_EQ(index, std::string(stored) == "junk" ? "junk" : "0") << stored;
  }
}

TEST_F(LogFileTest, FullFileAtTheStoredIndexIsSkippedAndTheNextEmptied) {
  ASSERT_TRUE(test_support::WriteBytes(folder_ / L"app_last_log_file_id.txt", "1"));
  ASSERT_TRUE(test_support::WriteBytes(File(1), std::string(kMax, 'o')));
  ASSERT_TRUE(test_support::WriteBytes(File(2), "old lines\n"));
  ASSERT_TRUE(Init(3, kMax));
  logging::LogMessage("t.cc", 1).stream() << "new";
  EXPECT_EQ(test_support::ReadBytes(File(2)), "[INFO:t.cc(1)] new\n");
  EXPECT_EQ(IndexText(), "2");
}

TEST_F(LogFileTest, MoveToAMissingFileTellsTheDebugger) {
  ASSERT_TRUE(Init(2, kMax));
  LogBytes(kMax);
  g_debugger.clear();
  LogBytes(20);
  ASSERT_EQ(g_debugger.size(), 2u);
  EXPECT_EQ(g_debugger[0], "DeleteFilePath failed for file:");
  EXPECT_EQ(g_debugger[1], Narrow(File(1)));
}

// A rotating set-up that cannot be made (no folder or no name) changes
// nothing: the lines still go where they went, whatever destination it asked.
TEST_F(LogFileTest, RefusedRotatingSetUpLeavesTheLogWhereItWas) {
  const std::wstring single = folder_ / L"single.log";
  ASSERT_TRUE(logging::BaseInitLoggingImpl_built_with_NDEBUG(single.c_str(), 1, 0, 1, 0));
  logging::LogMessage("t.cc", 1).stream() << "before";
  const struct {
    const wchar_t* folder;
    const wchar_t* name;
  } cases[] = {{nullptr, L"app"}, {folder_.path().c_str(), nullptr}, {L"", L"app"}};
  std::string expected = "[INFO:t.cc(1)] before\n";
  for (const auto& c : cases) {
    EXPECT_FALSE(logging::BaseInitLoggingImpl_built_with_NDEBUG(c.folder, c.name, 3, kMax, 2, 0, 0));
    logging::LogMessage("t.cc", 1).stream() << "after";
    expected += "[INFO:t.cc(1)] after\n";
  }
  EXPECT_EQ(test_support::ReadBytes(single), expected);
  EXPECT_FALSE(test_support::Exists(File(0)));
}

TEST_F(LogFileTest, LockNameIsPerUserAndPerFamily) {
  const std::wstring a = logging::GetLogLockName(L"C:\\logs\\app");
  EXPECT_EQ(a.rfind(L"Local\\BrmLog.S-1-5-", 0), 0u) << a;
  EXPECT_EQ(a, logging::GetLogLockName(L"c:/LOGS/App"));
  EXPECT_NE(a, logging::GetLogLockName(L"C:\\logs\\app2"));
}

// The family's lock, as another program meets it by its name: its access
// list is protected and admits this user alone.
TEST_F(LogFileTest, FamilyLockAdmitsItsUserAlone) {
  ASSERT_TRUE(Init(3, kMax));
  logging::LogMessage("t.cc", 1).stream() << "one";
  const std::wstring name = logging::GetLogLockName((folder_.path() + L"\\app").c_str());
  HANDLE mutex = ::OpenMutexW(READ_CONTROL, FALSE, name.c_str());
  ASSERT_NE(mutex, nullptr) << ::GetLastError();
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  ASSERT_EQ(::GetSecurityInfo(mutex, SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                              nullptr, &descriptor),
            static_cast<DWORD>(ERROR_SUCCESS));
  ::CloseHandle(mutex);
  ASSERT_NE(dacl, nullptr);
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  ASSERT_TRUE(::GetSecurityDescriptorControl(descriptor, &control, &revision));
  EXPECT_TRUE(control & SE_DACL_PROTECTED);
  ASSERT_EQ(dacl->AceCount, 1);
  void* ace = nullptr;
  ASSERT_TRUE(::GetAce(dacl, 0, &ace));
  const ACCESS_ALLOWED_ACE* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
  EXPECT_EQ(allowed->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);
  wchar_t* sid = nullptr;
  ASSERT_TRUE(::ConvertSidToStringSidW(const_cast<DWORD*>(&allowed->SidStart), &sid));
  // The lock's name holds the user's SID: the same SID is the one admitted.
  EXPECT_NE(name.find(L"." + std::wstring(sid) + L"."), std::wstring::npos) << sid;
  ::LocalFree(sid);
  ::LocalFree(descriptor);
}

// ---- Several processes on one family ---------------------------------

using log_children::Env;
using log_children::Finish;

// Run by the tests below as a program of its own: logs BRM_LOG_LINES lines
// tagged BRM_LOG_TAG to the family BRM_LOG_FOLDER\app, then, with
// BRM_LOG_EXPECT_LOCK_FAILURES, checks that the lock was out of reach.
TEST(LogChild, DISABLED_WriteLines) {
  const std::string folder = Env("BRM_LOG_FOLDER");
  ASSERT_FALSE(folder.empty());
  const std::wstring wideFolder(folder.begin(), folder.end());
  logging::SetLogItems(true, true, false, false);
  ASSERT_TRUE(logging::BaseInitLoggingImpl_built_with_NDEBUG(wideFolder.c_str(), L"app", 20, kMax, 1, 0, 0));
  const std::string tag = Env("BRM_LOG_TAG");
  const int lines = std::stoi(Env("BRM_LOG_LINES"));
  for (int i = 0; i < lines; ++i)
    logging::LogMessage("child.cc", 1).stream() << log_children::LineText(tag, i);
  if (!Env("BRM_LOG_EXPECT_LOCK_FAILURES").empty()) {
    EXPECT_GT(logging::GetLogLockFailures(), 0);
  }
}

void SetChildOrders(const std::wstring& folder, const char* tag, int lines, bool expectLockFailures) {
  ::SetEnvironmentVariableW(L"BRM_LOG_FOLDER", folder.c_str());
  ::SetEnvironmentVariableA("BRM_LOG_TAG", tag);
  ::SetEnvironmentVariableA("BRM_LOG_LINES", std::to_string(lines).c_str());
  ::SetEnvironmentVariableA("BRM_LOG_EXPECT_LOCK_FAILURES", expectLockFailures ? "1" : nullptr);
}

HANDLE StartChild(const std::wstring& folder, const char* tag, int lines, bool expectLockFailures) {
  SetChildOrders(folder, tag, lines, expectLockFailures);
  return log_children::StartSelf("LogChild.DISABLED_WriteLines");
}

log_children::Found ReadFamily(const std::wstring& folder) {
  std::vector<std::wstring> files;
  for (int index = 0; index < 20; ++index)
    files.push_back(folder + L"\\app_" + std::to_wstring(index) + L".log");
  return log_children::ReadLines(files, R"(\[\d+:\d+:INFO:child\.cc\(1\)\] )");
}

TEST(LogFamily, TwoProcessesLoseNoLineAndKeepEachFileWithinItsMaximum) {
  test_support::TempFolder folder;
  const int lines = 20000;
  HANDLE first = StartChild(folder.path(), "first", lines, false);
  HANDLE second = StartChild(folder.path(), "second", lines, false);
  EXPECT_EQ(Finish(first), 0u);
  EXPECT_EQ(Finish(second), 0u);
  const log_children::Found found = ReadFamily(folder.path());
  log_children::ExpectWhole(found, {"first", "second"}, lines);
  // The longest line is under 200 bytes.
  EXPECT_LE(found.largestFile, static_cast<size_t>(kMax + 200));
  EXPECT_GT(found.largestFile, static_cast<size_t>(kMax - 200));
}

// One folder written two ways by two processes is one family with one lock.
TEST(LogFamily, FolderWithAndWithoutItsFinalSeparatorIsOneFamily) {
  test_support::TempFolder folder;
  const int lines = 3000;
  HANDLE first = StartChild(folder.path() + L"\\", "first", lines, false);
  HANDLE second = StartChild(folder.path(), "second", lines, false);
  EXPECT_EQ(Finish(first), 0u);
  EXPECT_EQ(Finish(second), 0u);
  log_children::ExpectWhole(ReadFamily(folder.path()), {"first", "second"}, lines);
}

TEST(LogFamily, EverySpellingOfOneFolderNamesOneLock) {
  test_support::TempFolder top;
  const std::wstring leaf = L"Long Folder Name";
  const std::wstring folder = top / leaf;
  ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr));
  wchar_t shortFolder[MAX_PATH] = {};
  ASSERT_GT(::GetShortPathNameW(folder.c_str(), shortFolder, MAX_PATH), 0u);
  ASSERT_NE(folder, shortFolder);
  const std::wstring spellings[] = {
      folder + L"\\\\app",
      folder + L"\\.\\app",
      folder + L"\\..\\" + leaf + L"\\app",
      top.path() + L"\\\\" + leaf + L"\\app",
      L"\\\\?\\" + folder + L"\\app",
      std::wstring(shortFolder) + L"\\app",
  };
  const std::wstring plain = logging::GetLogLockName((folder + L"\\app").c_str());
  for (const std::wstring& spelling : spellings)
    EXPECT_EQ(logging::GetLogLockName(spelling.c_str()), plain) << Narrow(spelling);
  EXPECT_NE(logging::GetLogLockName((top.path() + L"\\app").c_str()), plain);
}

// A security descriptor string turned into attributes for a squatter's lock.
struct Squatter {
  explicit Squatter(const std::wstring& name, const wchar_t* sddl) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor, nullptr))
      return;
    SECURITY_ATTRIBUTES attributes = {sizeof(attributes), descriptor, FALSE};
    mutex = ::CreateMutexW(&attributes, TRUE, name.c_str());
    ::LocalFree(descriptor);
  }
  ~Squatter() {
    if (mutex) {
      ::ReleaseMutex(mutex);
      ::CloseHandle(mutex);
    }
  }
  HANDLE mutex = nullptr;
};

// A lock held by another process, and one that a squatter made first with
// an access list that admits nobody (our own creation is refused): the
// lines are written all the same, within the bounded waits.
TEST(LogFamily, LockHeldOrDeniedByAnotherProcessNeitherHangsNorSilencesLogging) {
  const struct {
    const char* tag;
    const wchar_t* accessList;
  } cases[] = {{"held", L"D:(A;;GA;;;WD)"}, {"denied", L"D:P"}};
  for (const auto& c : cases) {
    test_support::TempFolder folder;
    Squatter squatter(logging::GetLogLockName((folder.path() + L"\\app").c_str()), c.accessList);
    ASSERT_NE(squatter.mutex, nullptr) << c.tag;
    EXPECT_EQ(Finish(StartChild(folder.path(), c.tag, 20, true)), 0u) << c.tag;
    log_children::ExpectWhole(ReadFamily(folder.path()), {c.tag}, 20);
  }
}

// The waits a child asked for, cut to 300 ms so that a held lock costs the
// test little. A wait longer than that shows as the full 300 ms.
std::atomic<int> g_longWaits{0};
unsigned long ShortenedWait(void* mutex, unsigned long timeoutMs) {
  if (timeoutMs > 0) ++g_longWaits;
  return ::WaitForSingleObject(mutex, timeoutMs < 300 ? timeoutMs : 300);
}

// With the family's lock held by another process for good: one line waits,
// the others only try.
TEST(LogChild, DISABLED_HeldLockCostsOneWait) {
  logging::SetLogLockWaitForTesting(&ShortenedWait);
  const std::string folder = Env("BRM_LOG_FOLDER");
  const std::wstring wideFolder(folder.begin(), folder.end());
  logging::SetLogItems(true, true, false, false);
  ASSERT_TRUE(logging::BaseInitLoggingImpl_built_with_NDEBUG(wideFolder.c_str(), L"app", 20, kMax, 1, 0, 0));
  for (int i = 0; i < 20; ++i)
    logging::LogMessage("child.cc", 1).stream() << log_children::LineText("held", i);
  EXPECT_EQ(g_longWaits.load(), 1);
}

// One thread waits for the lock held by another process (as long as this
// test lets it); a line of another thread meanwhile is written at once.
std::atomic<DWORD> g_waitingThread{0};
HANDLE g_waiting = nullptr;
HANDLE g_release = nullptr;
unsigned long HeldUpWait(void* mutex, unsigned long) {
  if (::GetCurrentThreadId() == g_waitingThread.load()) {
    ::SetEvent(g_waiting);
    ::WaitForSingleObject(g_release, 10000);
  }
  return ::WaitForSingleObject(mutex, 0);
}

std::atomic<bool> g_waiterDone{false};
DWORD WINAPI LogOneLine(void*) {
  logging::LogMessage("child.cc", 1).stream() << log_children::LineText("waiter", 0);
  g_waiterDone = true;
  return 0;
}

TEST(LogChild, DISABLED_WaitForTheLockHoldsUpNoOtherThread) {
  g_waiting = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  g_release = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  logging::SetLogLockWaitForTesting(&HeldUpWait);
  const std::string folder = Env("BRM_LOG_FOLDER");
  const std::wstring wideFolder(folder.begin(), folder.end());
  logging::SetLogItems(true, true, false, false);
  ASSERT_TRUE(logging::BaseInitLoggingImpl_built_with_NDEBUG(wideFolder.c_str(), L"app", 20, kMax, 1, 0, 0));
  HANDLE waiter = ::CreateThread(nullptr, 0, &LogOneLine, nullptr, CREATE_SUSPENDED, nullptr);
  ASSERT_NE(waiter, nullptr);
  g_waitingThread = ::GetThreadId(waiter);
  ::ResumeThread(waiter);
  ASSERT_EQ(::WaitForSingleObject(g_waiting, 10000), WAIT_OBJECT_0);
  logging::LogMessage("child.cc", 1).stream() << log_children::LineText("other", 0);
  EXPECT_FALSE(g_waiterDone.load());
  ::SetEvent(g_release);
  ::WaitForSingleObject(waiter, INFINITE);
  ::CloseHandle(waiter);
}

TEST(LogFamily, LockHeldElsewhereCostsOneWaitAndHoldsUpNoOtherThread) {
  const struct {
    const char* test;
    const char* tags[2];
  } cases[] = {{"LogChild.DISABLED_HeldLockCostsOneWait", {"held", nullptr}},
               {"LogChild.DISABLED_WaitForTheLockHoldsUpNoOtherThread", {"waiter", "other"}}};
  for (const auto& c : cases) {
    test_support::TempFolder folder;
    Squatter holder(logging::GetLogLockName((folder.path() + L"\\app").c_str()), L"D:(A;;GA;;;WD)");
    ASSERT_NE(holder.mutex, nullptr) << c.test;
    SetChildOrders(folder.path(), "", 0, false);
    EXPECT_EQ(Finish(log_children::StartSelf(c.test)), 0u) << c.test;
    log_children::Found found = ReadFamily(folder.path());
    for (const char* tag : c.tags) {
      if (!tag) continue;
      EXPECT_FALSE(found.numbers[tag].empty()) << c.test << " " << tag;
    }
  }
}

}  // namespace
