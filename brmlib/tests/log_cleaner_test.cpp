/*
 * Checks which log files the cleaner deletes from a folder, given a list of filters and a default.
 * Files are grouped by filter, and each group is trimmed from its oldest file on until it meets
 * the filter's count and size limits. The outcome depends on file ages, so the fixture sets the
 * write times itself: the order of the Make calls is the order of age. Tests then call the cleaner
 * and look at which names are left.
 */
#include <windows.h>

#include <brm/logging/log_cleaner.h>

#include <gtest/gtest.h>
#include <test_support/files.h>
#include <test_support/temp_folder.h>

#include <string>
#include <vector>

namespace {

using logging::LogFilterItem_s;

LogFilterItem_s Filter(const wchar_t* prefix, const wchar_t* suffix, uint64_t maxSize, uint64_t maxCount) {
  LogFilterItem_s filter;
  filter.prefix = prefix;
  filter.suffix = suffix;
  filter.maxSize = maxSize;
  filter.maxCount = maxCount;
  return filter;
}

// Files with last-write times one hour apart, oldest first.
class LogCleanerTest : public ::testing::Test {
 protected:
  // A failed assertion in here leaves just this helper, not the calling test, which goes on
  // without the file.
  void Make(const wchar_t* name, size_t bytes) {
    const std::wstring path = folder_ / name;
    ASSERT_TRUE(test_support::WriteBytes(path, std::string(bytes, 'x')));
    HANDLE file = ::CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    ULARGE_INTEGER time;
    // File times count units of 100 ns, so 36000000000 units are 3600 seconds. Fixed steps keep
    // the order of age certain even when the files are made within the same clock tick.
    time.QuadPart = 133000000000000000ULL + 36000000000ULL * ++made_;
    FILETIME written = {time.LowPart, time.HighPart};
    ::SetFileTime(file, nullptr, nullptr, &written);
    ::CloseHandle(file);
  }
  bool Has(const wchar_t* name) const { return test_support::Exists(folder_ / name); }
  // Adds the final separator without which the cleaner deletes nothing.
  void Clean(const std::vector<LogFilterItem_s>& filters, const LogFilterItem_s& fallback) {
    logging::CleanLogsWithFilters((folder_.path() + L"\\").c_str(), filters, fallback);
  }

  test_support::TempFolder folder_;
  int made_ = 0;
  // Default whose limits (1 GiB, 1000 files) the tests never reach, so files that fall to it stay.
  // Its prefix plays no part: other.txt lands here without matching it.
  const LogFilterItem_s generous_ = Filter(L"any", L"", 1 << 30, 1000);
};

TEST_F(LogCleanerTest, FileGoesToTheBestFittingFilterAndTheEarlierOfEqualOnes) {
  Make(L"net_1.log", 10);
  Make(L"net_2.log", 10);
  Make(L"net_1.txt", 10);
  Make(L"net_1.dat", 10);
  Make(L"other.txt", 10);
  Clean({Filter(L"net_", L".log", 1000, 1), Filter(L"net_", L".txt", 1000, 1)}, generous_);
  // The first filter holds net_1.log, net_2.log and net_1.dat (the newest).
  EXPECT_FALSE(Has(L"net_1.log"));
  // net_1.dat fits both filters by prefix alone, so it goes to the earlier one. That group then
  // holds three files with room for one, and the two older ones are deleted. net_1.txt is alone in
  // the second group and stays.
  EXPECT_FALSE(Has(L"net_2.log"));
  EXPECT_TRUE(Has(L"net_1.dat"));
  EXPECT_TRUE(Has(L"net_1.txt"));
  EXPECT_TRUE(Has(L"other.txt"));
}

TEST_F(LogCleanerTest, OldestGoFirstUntilCountAndSizeFit) {
  for (const wchar_t* name : {L"a_1.log", L"a_2.log", L"a_3.log", L"a_4.log", L"a_5.log"}) Make(name, 100);
  Clean({Filter(L"a_", L"", 1000, 3)}, generous_);
  EXPECT_FALSE(Has(L"a_1.log"));
  EXPECT_FALSE(Has(L"a_2.log"));
  EXPECT_TRUE(Has(L"a_3.log") && Has(L"a_4.log") && Has(L"a_5.log"));
  // The three files left hold 300 bytes. Deleting a_3 leaves 200, still above 150; deleting a_4
  // leaves 100, which fits.
  Clean({Filter(L"a_", L"", 150, 3)}, generous_);
  EXPECT_FALSE(Has(L"a_3.log") || Has(L"a_4.log"));
  EXPECT_TRUE(Has(L"a_5.log"));
}

TEST_F(LogCleanerTest, EmptyFilesGoAndUnreadableOnesCountAsNewest) {
  Make(L"b_1.log", 100);
  Make(L"b_empty.log", 0);
  Make(L"b_held.log", 100);
  Make(L"b_held_empty.log", 0);
  // Held without read sharing: their time cannot be read.
  HANDLE held =
      ::CreateFileW((folder_ / L"b_held.log").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  HANDLE heldEmpty = ::CreateFileW((folder_ / L"b_held_empty.log").c_str(), GENERIC_READ, 0, nullptr,
                                   OPEN_EXISTING, 0, nullptr);
  // Made last, so by its real time it is the newest file. That it is deleted all the same shows
  // that the held files are ranked after it.
  Make(L"b_2.log", 100);
  Clean({Filter(L"b_", L"", 1000, 2)}, generous_);
  ::CloseHandle(held);
  ::CloseHandle(heldEmpty);
  EXPECT_FALSE(Has(L"b_empty.log"));
  EXPECT_TRUE(Has(L"b_held_empty.log"));
  // b_1, b_2, b_held_empty and b_held (newest) in the group: two go.
  EXPECT_FALSE(Has(L"b_1.log"));
  EXPECT_FALSE(Has(L"b_2.log"));
  EXPECT_TRUE(Has(L"b_held.log"));
}

TEST_F(LogCleanerTest, InvalidFiltersAreSkippedAndTheDefaultIsTakenAsItIs) {
  Make(L"c_1.log", 10);
  Make(L"zzz.log", 10);
  Make(L"empty_prefix.log", 10);
  // Invalid filters: their files fall to the default, which keeps nothing.
  Clean({Filter(L"c_", L"", 0, 5), Filter(L"", L".log", 100, 5)}, LogFilterItem_s());
  // A size limit of 0 or an empty prefix makes a filter invalid. The default is not checked that
  // way: its zero limits are applied as they stand, and all three files go.
  EXPECT_FALSE(Has(L"c_1.log"));
  EXPECT_FALSE(Has(L"zzz.log"));
  EXPECT_FALSE(Has(L"empty_prefix.log"));
}

TEST_F(LogCleanerTest, FolderWithoutItsFinalSeparatorDeletesNothing) {
  Make(L"d_1.log", 10);
  Make(L"d_2.log", 0);
  // The default keeps nothing and d_2.log is empty, so with a proper folder both files would be
  // deleted. An empty or null folder is likewise ignored.
  logging::CleanLogsWithFilters(folder_.path().c_str(), {}, LogFilterItem_s());
  logging::CleanLogsWithFilters(L"", {}, LogFilterItem_s());
  logging::CleanLogsWithFilters(nullptr, {}, LogFilterItem_s());
  EXPECT_TRUE(Has(L"d_1.log"));
  EXPECT_TRUE(Has(L"d_2.log"));
}

TEST(LogFilterItem, ValidityResetAndCopy) {
  LogFilterItem_s filter = Filter(L"p", L"s", 1, 1);
  EXPECT_TRUE(filter.IsValid());
  LogFilterItem_s copy(filter);
  EXPECT_STREQ(copy.suffix.c_str(), L"s");
  // The copy was made before the reset and must not change with it; assigning it back makes the
  // filter valid again.
  filter.Reset();
  EXPECT_FALSE(filter.IsValid());
  EXPECT_TRUE(filter.prefix.IsEmpty() && filter.suffix.IsEmpty());
  EXPECT_EQ(filter.maxSize + filter.maxCount, 0u);
  filter = copy;
  EXPECT_TRUE(filter.IsValid());
}

}  // namespace

namespace {

// A folder given by its short name is the same folder: the cleaner trims it.
TEST(LogCleanerSpelling, FolderGivenByItsShortNameIsCleaned) {
  test_support::TempFolder top;
  const std::wstring folder = top / L"Long Folder Name";
  ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr));
  wchar_t shortFolder[MAX_PATH] = {};
  ASSERT_GT(::GetShortPathNameW(folder.c_str(), shortFolder, MAX_PATH), 0u);
  // On a volume that makes no short names, the call returns the long path. The test then fails
  // here instead of passing without trying a second spelling.
  ASSERT_NE(folder, shortFolder);
  ASSERT_TRUE(test_support::WriteBytes(folder + L"\\old.log", "old"));
  // No filters and a default with zero limits: the file must go if the short path is accepted as
  // the folder.
  logging::CleanLogsWithFilters((std::wstring(shortFolder) + L"\\").c_str(), {}, LogFilterItem_s());
  EXPECT_FALSE(test_support::Exists(folder + L"\\old.log"));
}

}  // namespace
