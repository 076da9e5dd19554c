/*
 * Exercises log clean-up and application data reset on real files in the product's own logs and
 * data folders. The fixture empties and recreates both folders before a test and removes them
 * afterwards, so whatever they held is lost and two runs at once would disturb each other. Tests
 * plant files, call the collector or the finder, then look at what is left on disk as well as at
 * the result, where 1 means success, including nothing to delete, and 0 means refusal or failure.
 */
#include <windows.h>

#include <brm/files/file_name.h>
#include <brm/logging/log_gc.h>

#include <gtest/gtest.h>
#include <test_support/files.h>
#include <test_support/temp_folder.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

typedef Brm::CStringT<wchar_t> WString;

std::wstring Product() {
  Brm::CFileName product;
  product.GetSpecialDirectory(Brm::CFileName::PRODUCT_HOME, 1);
  return product.c_str();
}

// A single byte is enough, since the tests only ask whether a file still exists.
bool Touch(const std::wstring& path) {
  return test_support::WriteBytes(path, "x");
}

// Each test works in the product's logs and data folders, made afresh and
// removed afterwards.
class LogGCTest : public ::testing::Test {
 protected:
  void SetUp() override {
    product_ = Product();
    // Must come before any removal: with an empty product path, logs_ would be "\logs", a folder
    // at the root of the current drive, and RemoveTree would be pointed at it.
    ASSERT_FALSE(product_.empty());
    logs_ = product_ + L"\\logs";
    data_ = product_ + L"\\data";
    // Leftovers of an interrupted run have to go first, because CreateDirectoryW fails on a folder
    // that already exists.
    test_support::RemoveTree(logs_);
    test_support::RemoveTree(data_);
    ASSERT_TRUE(::CreateDirectoryW(logs_.c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryW(data_.c_str(), nullptr));
  }
  void TearDown() override {
    test_support::RemoveTree(logs_);
    test_support::RemoveTree(data_);
  }

  std::wstring product_, logs_, data_;
  Brm::BrmLogGC gc_;
};

TEST(RemoveDigits, KeepsEverythingButDigits) {
  EXPECT_STREQ(Brm::RemoveDigits(WString(L"Kivo.exe_2024_01_05.log")).c_str(), L"Kivo.exe___.log");
  EXPECT_STREQ(Brm::RemoveDigits(WString(L"0123")).c_str(), L"");
}

TEST_F(LogGCTest, LogKindsMatchTheirDigitFreeNamesExactly) {
  // Both names lose their digits and become "Kivo.exe___.log". Of the kept ones, the first becomes
  // "Kivo.exe____a.log" and the second differs only in the case of its first letter, so the
  // comparison is exact and case-sensitive.
  const wchar_t* deleted[] = {L"Kivo.exe_2024_01_05.log", L"Kivo.exe_1_2_3.log"};
  const wchar_t* kept[] = {L"Kivo.exe_2024_01_05_a.log", L"kivo.exe_4_5_6.log", L"kkhost_1.log"};
  for (const wchar_t* name : deleted) ASSERT_TRUE(Touch(logs_ + L"\\" + name));
  for (const wchar_t* name : kept) ASSERT_TRUE(Touch(logs_ + L"\\" + name));
  EXPECT_EQ(gc_.CleanLog(Brm::BrmLogGC::LOG_KIVO), 1);
  for (const wchar_t* name : deleted) EXPECT_FALSE(test_support::Exists(logs_ + L"\\" + name)) << name;
  for (const wchar_t* name : kept) EXPECT_TRUE(test_support::Exists(logs_ + L"\\" + name)) << name;
  EXPECT_EQ(gc_.CleanLog(Brm::BrmLogGC::LOG_MONITOR), 1);  // nothing to delete
  // A kind outside the known ones is refused and deletes nothing, as the surviving kkhost log
  // shows.
  EXPECT_EQ(gc_.CleanLog(static_cast<Brm::BrmLogGC::LogType>(9)), 0);
  EXPECT_TRUE(test_support::Exists(logs_ + L"\\kkhost_1.log"));
  EXPECT_EQ(gc_.CleanLog(Brm::BrmLogGC::LOG_KKHOST), 1);
  EXPECT_FALSE(test_support::Exists(logs_ + L"\\kkhost_1.log"));
}

TEST_F(LogGCTest, AudioTestFolderGoesWholeAndItsAbsenceIsSuccess) {
  EXPECT_EQ(gc_.CleanLog(Brm::BrmLogGC::LOG_AUDIO_TEST), 1);
  const std::wstring audio = logs_ + L"\\audio_test";
  ASSERT_TRUE(::CreateDirectoryW(audio.c_str(), nullptr));
  // A folder with contents cannot be removed directly on Windows, so the nested folder and file
  // prove that the clean-up works its way down before removing the top.
  ASSERT_TRUE(::CreateDirectoryW((audio + L"\\deep").c_str(), nullptr));
  ASSERT_TRUE(Touch(audio + L"\\a.wav"));
  ASSERT_TRUE(Touch(audio + L"\\deep\\b.wav"));
  EXPECT_EQ(gc_.CleanLog(Brm::BrmLogGC::LOG_AUDIO_TEST), 1);
  EXPECT_FALSE(test_support::Exists(audio));
  EXPECT_TRUE(test_support::Exists(logs_));
}

TEST_F(LogGCTest, ResetAppDataDeletesChatDatabasesAndSettingsOrEverything) {
  const std::wstring account = data_ + L"\\alice@chat.parlanten.com";
  ASSERT_TRUE(::CreateDirectoryW(account.c_str(), nullptr));
  // Two of the databases do not carry the name of the folder they lie in, so the reset cannot rely
  // on the two being equal.
  const std::wstring chats[] = {account + L"\\alice@chat.parlanten.com.db",
                                account + L"\\x@chat.parlanten.com.sync.db",
                                account + L"\\x@chat.parlanten.com.asyn.db"};
  for (const std::wstring& chat : chats) ASSERT_TRUE(Touch(chat));
  ASSERT_TRUE(Touch(account + L"\\notes.txt"));
  for (const wchar_t* name : {L"kivous.db", L"client.config", L"meeting.parlanten.com.ini", L"other.ini"})
    ASSERT_TRUE(Touch(data_ + L"\\" + name));
  // With 0 the reset is selective: unrelated files such as notes.txt and other.ini survive. With
  // 1, further down, the data folder itself goes with everything in it.
  EXPECT_EQ(gc_.ResetAppData(0), 1);
  for (const std::wstring& chat : chats) EXPECT_FALSE(test_support::Exists(chat));
  EXPECT_TRUE(test_support::Exists(account + L"\\notes.txt"));
  EXPECT_FALSE(test_support::Exists(data_ + L"\\kivous.db"));
  EXPECT_FALSE(test_support::Exists(data_ + L"\\client.config"));
  EXPECT_FALSE(test_support::Exists(data_ + L"\\meeting.parlanten.com.ini"));
  EXPECT_TRUE(test_support::Exists(data_ + L"\\other.ini"));
  EXPECT_EQ(gc_.ResetAppData(0), 1);  // nothing left to delete
  EXPECT_EQ(gc_.ResetAppData(1), 1);
  EXPECT_FALSE(test_support::Exists(data_));
  EXPECT_TRUE(test_support::Exists(logs_));
}

TEST_F(LogGCTest, StaleLastErrorIsNotTakenForAFileAlreadyGone) {
  // A folder is no file to delete, whatever the thread's last error was.
  ::SetLastError(ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(gc_.Delete(WString(logs_.c_str())), 0);
  EXPECT_TRUE(test_support::Exists(logs_));
  // A file that is already gone counts as deleted. That is why Delete must tell a missing file
  // from other failures, and why the leftover error code above could mislead it.
  EXPECT_EQ(gc_.Delete(WString((logs_ + L"\\missing.log").c_str())), 1);
  EXPECT_EQ(gc_.Delete(WString(L"")), 0);
}

TEST_F(LogGCTest, NothingOutsideTheProductFolderIsDeleted) {
  test_support::TempFolder outside;
  // Without its digits this name equals the "Kivo.exe_.log" passed to BatchDelete below, so only
  // the file's location can be the reason for the refusal.
  const std::wstring file = outside / L"Kivo.exe_1.log";
  ASSERT_TRUE(Touch(file));
  EXPECT_EQ(gc_.Delete(WString(file.c_str())), 0);
  EXPECT_EQ(
      gc_.BatchDelete(WString(outside.path().c_str()), WString(L"Kivo.exe_.log"), &Brm::RemoveDigits, 0), 0);
  EXPECT_EQ(gc_.CleanDir(WString(outside.path().c_str()), 1), 0);
  EXPECT_TRUE(test_support::Exists(file));
  // A relative or empty folder text never means the drive's root.
  EXPECT_EQ(gc_.BatchDelete(WString(L""), std::vector<WString>{WString(L".log")}, 1), 0);
}

TEST_F(LogGCTest, FinderMatchesPatternsAndNeverTakesAnEmptyOne) {
  // The folder's name contains ".log" in the middle, which shows that a pattern matches anywhere
  // in a name and not just at its end.
  ASSERT_TRUE(::CreateDirectoryW((logs_ + L"\\sub.log.d").c_str(), nullptr));
  ASSERT_TRUE(Touch(logs_ + L"\\a.log"));
  ASSERT_TRUE(Touch(logs_ + L"\\sub.log.d\\b.log"));
  std::vector<WString> found;
  // Every name contains the empty text, so an empty pattern taken literally would select
  // everything. It is skipped, while the other pattern in the list still works.
  Brm::BrmFileFinder(WString(logs_.c_str()), 0)
      .Find(std::vector<WString>{WString(L""), WString(L".log")}, found);
  std::vector<std::wstring> names;
  for (const WString& path : found) names.push_back(path.c_str());
  // The order in which a folder lists its entries is not guaranteed, so the names are sorted
  // before the comparison.
  std::sort(names.begin(), names.end());
  // Without recursion a sub-folder is examined like a file.
  EXPECT_EQ(names, (std::vector<std::wstring>{logs_ + L"\\a.log", logs_ + L"\\sub.log.d"}));
  found.clear();
  Brm::BrmFileFinder(WString(logs_.c_str()), 1).Find(std::vector<WString>{WString(L"")}, found);
  EXPECT_TRUE(found.empty());
  found.clear();
  Brm::BrmFileFinder(WString(logs_.c_str()), 1).Find(WString(L"b.log"), found);
  EXPECT_TRUE(found.empty());
  // Recursive: the folder is walked instead.
  std::vector<WString> patterns = {WString(L".log")};
  // With recursion on, sub.log.d is entered and not treated as a match itself: b.log inside it is
  // deleted, but the folder stays although its name fits the pattern.
  EXPECT_EQ(gc_.BatchDelete(WString(logs_.c_str()), patterns, 1), 1);
  EXPECT_FALSE(test_support::Exists(logs_ + L"\\sub.log.d\\b.log"));
  EXPECT_TRUE(test_support::Exists(logs_ + L"\\sub.log.d"));
}

}  // namespace
