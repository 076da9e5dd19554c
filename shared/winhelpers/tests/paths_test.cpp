/*
 * Runs the path and file helpers against real temporary folders and the real Windows folders.
 * Helper results arrive as CStringT and go through Str, so that gtest can compare them with
 * std::wstring. The product-path tests stay out of the user's profile: their fixture installs
 * FakeAppData, which answers with whatever g_appData holds, and puts the earlier source back
 * afterwards. The folder source and the host product type are process-wide state, so a test that
 * changes them belongs in that fixture.
 */
#include "winhelpers/paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "helpers/debug_capture.h"
#include "test_support/files.h"
#include "test_support/log_capture.h"
#include "test_support/temp_folder.h"
#include "winhelpers/host_info.h"

namespace {

using test_support::ReadBytes;
using test_support::TempFolder;
using test_support::WriteBytes;

using WString = Brm::CStringT<wchar_t>;

// Copies by length and not up to the first NUL, so a stray NUL inside a result makes the
// comparison fail instead of hiding the rest.
std::wstring Str(const WString& s) {
  return std::wstring(s.c_str(), s.GetLength());
}

TEST(AppendPathTest, JoinsWithExactlyOneBackslash) {
  struct Case {
    const wchar_t* base;
    const wchar_t* leaf;
    const wchar_t* expected;
  };
  // The rows fit one strip of slashes followed by one strip of backslashes on each side of the
  // joint. "C:\data\\//" loses both runs, but "C:\data/\" ends in a backslash, so just that one
  // goes and the slash stays: "C:\data/\x".
  const Case cases[] = {
      {L"C:\\data\\", L"\\file.json", L"C:\\data\\file.json"},
      {L"C:\\data/", L"/file.json", L"C:\\data\\file.json"},
      {L"C:\\data", L"file.json", L"C:\\data\\file.json"},
      {L"C:\\data\\\\//", L"//\\\\file.json", L"C:\\data\\file.json"},
      // One kind of separator after the other.
      {L"C:\\data", L"\\/file.json", L"C:\\data\\/file.json"},
      {L"C:\\data/\\", L"x", L"C:\\data/\\x"},
      {L"", L"file.json", L"\\file.json"},
      {L"C:\\data", L"", L"C:\\data\\"},
  };
  for (const Case& c : cases) {
    WString path(c.base);
    AppendPath(path, c.leaf);
    // The message narrows the base unit by unit, which is enough because the bases are plain
    // ASCII.
    EXPECT_EQ(Str(path), c.expected) << std::string(c.base, c.base + wcslen(c.base));
  }
  // A null leaf changes nothing, whereas the empty leaf in the table still adds the backslash.
  WString path(L"C:\\kept");
  AppendPath(path, nullptr);
  EXPECT_EQ(Str(path), L"C:\\kept");
}

TEST(RemoveFileSpecTest, CutsTheLastElementAndLogsAnEmptyPath) {
  WString path(L"C:\\a\\b.exe");
  CPathApi::RemoveFileSpec(path);
  EXPECT_EQ(Str(path), L"C:\\a");

  // Set up after the successful cut, so the single line expected below belongs to the empty path.
  test_support::LogCapture log;
  WString empty;
  CPathApi::RemoveFileSpec(empty);
  EXPECT_TRUE(empty.IsEmpty());
  ASSERT_EQ(log.lines().size(), 1u);
  // Searched for inside the line, so a prefix in front of the level does not matter.
  EXPECT_NE(log.lines()[0].find(L" ERROR: CPathApi::RemoveFileSpec strSrc is Null\n"), std::wstring::npos);
}

TEST(FileExtensionTest, WithAndWithoutDot) {
  EXPECT_EQ(Str(GetFileExtension(L"C:\\img\\pic.gif", true)), L".gif");
  EXPECT_EQ(Str(GetFileExtension(L"C:\\img\\pic.gif", false)), L"gif");
  // The dot belongs to a folder name here; a dot before the last backslash starts no extension.
  EXPECT_EQ(Str(GetFileExtension(L"C:\\img.d\\pic", true)), L"");
  EXPECT_EQ(Str(GetFileExtension(L"C:\\img.d\\pic", false)), L"");
  // The last dot decides: "gz", not "tar.gz".
  EXPECT_EQ(Str(GetFileExtension(L"archive.tar.gz", false)), L"gz");
  EXPECT_EQ(Str(GetFileExtension(nullptr, true)), L"");
}

TEST(ModuleRelativePathTest, FolderOfTheModuleAndTheLeaf) {
  wchar_t program[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, program, MAX_PATH);
  std::wstring folder(program);
  folder = folder.substr(0, folder.find_last_of(L'\\'));
  WString path;
  GetModuleRelativePath(nullptr, L"AddinStarter.exe", path);
  EXPECT_EQ(Str(path), folder + L"\\AddinStarter.exe");
  // With a null leaf the output keeps what the call before wrote, hence the same expected text.
  GetModuleRelativePath(nullptr, nullptr, path);
  EXPECT_EQ(Str(path), folder + L"\\AddinStarter.exe");
}

// The application-data folder of these tests: a temporary folder.
std::wstring g_appData;
// An empty g_appData plays the system that cannot name the folder; tests clear it to get that
// failure.
bool FakeAppData(wchar_t* path) {
  if (g_appData.empty()) return false;
  wcscpy(path, g_appData.c_str());
  return true;
}

// Points the application-data lookup at a scratch folder for one test and undoes every
// process-wide change afterwards.
class ProductPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Only named, not created: the helper has to create this folder as well as the product folder
    // below it.
    g_appData = scratch_ / L"Roaming";
    previous_ = winhelpers::SetAppDataFolderSource(&FakeAppData);
  }
  void TearDown() override {
    winhelpers::SetAppDataFolderSource(previous_);
    // Type 0 is what the tests that set no type rely on, so a test that chose another must not
    // leave it behind.
    SetHostProductType(0);
  }
  TempFolder scratch_;
  winhelpers::AppDataFolderSource previous_ = nullptr;
};

TEST_F(ProductPathTest, CreatesBothFoldersAndAppendsTheLeaf) {
  wchar_t path[MAX_PATH] = {};
  // The result counts the product folder alone, without the separator and the leaf; that is why
  // another leaf gives the same length below.
  const int length = GetAppDataProductPath(L"userSetting.json", path);
  const std::wstring product = g_appData + L"\\" + kProductFolderName;
  EXPECT_EQ(length, static_cast<int>(product.size()));
  EXPECT_EQ(std::wstring(path), product + L"\\userSetting.json");
  EXPECT_EQ(DirectoryExists(product.c_str()), 1);
  EXPECT_EQ(::GetFileAttributesW(path), INVALID_FILE_ATTRIBUTES) << "the leaf is not created";
  // A second call finds the folders in place.
  EXPECT_EQ(GetAppDataProductPath(L"ex2smtp.json", path), length);
}

TEST_F(ProductPathTest, BothHostKindsShareTheFolderOthersGetNone) {
  wchar_t path[MAX_PATH] = {};
  SetHostProductType(1);
  GetAppDataProductPath(L"a.json", path);
  EXPECT_EQ(std::wstring(path), g_appData + L"\\" + kProductFolderName + L"\\a.json");
  DebugCapture capture;
  // An unknown type is no failure: the leaf goes straight into the application-data folder, the
  // length is that folder's, and the debug output tells of it.
  SetHostProductType(2);
  EXPECT_EQ(GetAppDataProductPath(L"a.json", path), static_cast<int>(g_appData.size()));
  EXPECT_EQ(std::wstring(path), g_appData + L"\\a.json");
  EXPECT_TRUE(capture.Saw(L"Unknown product type"));
}

TEST_F(ProductPathTest, FailsWithoutArgumentsOrFolder) {
  wchar_t path[MAX_PATH] = {};
  EXPECT_EQ(GetAppDataProductPath(nullptr, path), 0);
  EXPECT_EQ(GetAppDataProductPath(L"a.json", nullptr), 0);
  // From here FakeAppData returns false, and both the product path and the plain folder lookup
  // must pass that on as 0.
  g_appData.clear();
  EXPECT_EQ(GetAppDataProductPath(L"a.json", path), 0);
  WString folder;
  EXPECT_EQ(GetAppDataPath(folder), 0);
}

TEST_F(ProductPathTest, APathThatDoesNotFitFails) {
  const std::wstring base = g_appData;
  const std::wstring product = std::wstring(L"\\") + kProductFolderName;
  const std::wstring leaf = L"userSetting.json";
  // Room for the application-data folder, but not for the product folder
  // after it; then room for the product folder but not for the leaf.
  const size_t tooLong[] = {MAX_PATH - product.size(), MAX_PATH - product.size() - leaf.size() - 1};
  // MAX_PATH is 260 and has to hold the NUL too. With P for product.size(), the first length 260-P
  // plus P makes 260 characters, one too many. The second, 260-P-16-1, grows to 243 with the
  // product folder, which fits, and to 260 with the separator and the 16 characters of the leaf,
  // which does not.
  for (const size_t length : tooLong) {
    // Keeps the unsigned subtraction below from wrapping when the scratch path is already long.
    ASSERT_GT(length, base.size() + 1);
    g_appData = base + L"\\" + std::wstring(length - base.size() - 1, L'x');
    wchar_t path[MAX_PATH] = {};
    EXPECT_EQ(GetAppDataProductPath(leaf.c_str(), path), 0) << length;
  }
}

TEST(WellKnownFoldersTest, UnderTheWindowsFolder) {
  wchar_t windows[MAX_PATH] = {};
  ASSERT_NE(::GetWindowsDirectoryW(windows, MAX_PATH), 0u);
  const std::wstring win(windows);
  WString path;
  EXPECT_EQ(GetWindowsTempPath(path), 1);
  EXPECT_EQ(Str(path), win + L"\\Temp");
  EXPECT_EQ(GetDownloadedProgramFilesPath(path), 1);
  EXPECT_EQ(Str(path), win + L"\\Downloaded Program Files");
  EXPECT_EQ(GetProgramDataPath(path), 1);
  // The first three characters are the drive root, such as "C:\".
  EXPECT_EQ(Str(path), win.substr(0, 3) + L"ProgramData");
  // No fixture here, so this is the real folder; its place varies by user and only its existence
  // is checked.
  EXPECT_EQ(GetAppDataPath(path), 1);
  EXPECT_EQ(DirectoryExists(path.c_str()), 1);
}

TEST(DirectoryExistsTest, FoldersOnly) {
  TempFolder scratch;
  ASSERT_TRUE(WriteBytes(scratch / L"file.txt", "x"));
  EXPECT_EQ(DirectoryExists(scratch.path().c_str()), 1);
  EXPECT_EQ(DirectoryExists((scratch.path() + L"\\").c_str()), 1);
  EXPECT_EQ(DirectoryExists((scratch / L"file.txt").c_str()), 0);
  EXPECT_EQ(DirectoryExists((scratch / L"missing").c_str()), 0);
  EXPECT_EQ(DirectoryExists(nullptr), 0);
  // 400 characters exceed MAX_PATH; the answer is a plain 0.
  EXPECT_EQ(DirectoryExists(std::wstring(400, L'a').c_str()), 0);
}

// Sorted, because the order in which a folder lists its entries depends on the file system.
std::vector<std::wstring> Names(const TempFolder& folder) {
  std::vector<WString> found;
  ListFolderEntries(folder.path().c_str(), found, L"*");
  std::vector<std::wstring> names;
  for (const WString& name : found) names.push_back(Str(name));
  std::sort(names.begin(), names.end());
  return names;
}

TEST(DirectoryWritableTest, ProbeLeavesNothingBehind) {
  TempFolder scratch;
  EXPECT_EQ(IsDirectoryWritable(scratch.path().c_str()), 1);
  EXPECT_EQ(IsDirectoryWritable((scratch.path() + L"\\").c_str()), 1);
  // Checked after both successful probes, so a file left by either would show up here.
  EXPECT_TRUE(Names(scratch).empty());
  EXPECT_EQ(IsDirectoryWritable((scratch / L"missing").c_str()), 0);
  EXPECT_EQ(IsDirectoryWritable(L""), 0);
  EXPECT_EQ(IsDirectoryWritable(nullptr), 0);
}

TEST(DirectoryWritableTest, UsersFileOfTheProbesNameSurvives) {
  TempFolder scratch;
  // A file that already has this name must keep its content and its place, and the folder must
  // still count as writable.
  const std::wstring users = scratch / L"_TestTempFileXYZ.tmp";
  ASSERT_TRUE(WriteBytes(users, "the user's own data"));
  EXPECT_EQ(IsDirectoryWritable(scratch.path().c_str()), 1);
  EXPECT_EQ(ReadBytes(users), "the user's own data");
  EXPECT_EQ(Names(scratch), std::vector<std::wstring>{L"_TestTempFileXYZ.tmp"});
}

TEST(ListFolderEntriesTest, FilesAndFoldersWithoutDots) {
  TempFolder scratch;
  ASSERT_TRUE(WriteBytes(scratch / L"a.txt", "a"));
  ASSERT_TRUE(WriteBytes(scratch / L"b.json", "b"));
  ASSERT_TRUE(::CreateDirectoryW((scratch / L"sub").c_str(), nullptr));
  EXPECT_EQ(Names(scratch), (std::vector<std::wstring>{L"a.txt", L"b.json", L"sub"}));

  // Starts with one entry to show that the listing appends and does not clear the vector.
  std::vector<WString> found{WString(L"kept")};
  // The folder ends in a backslash and the pattern starts with one; the pair must still work as a
  // single separator.
  ListFolderEntries((scratch.path() + L"\\").c_str(), found, L"\\*.json");
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(Str(found[0]), L"kept");
  EXPECT_EQ(Str(found[1]), L"b.json");
  ListFolderEntries((scratch / L"missing").c_str(), found, L"*");
  ListFolderEntries(nullptr, found, L"*");
  EXPECT_EQ(found.size(), 2u);
}

TEST(ReadTextFileTest, Utf16AndUtf8GiveTheSameText) {
  TempFolder scratch;
  const std::string utf8 =
      "{\"name\":\"Gr\xC3\xBC\xC3\x9F"
      "e\"}";
  const std::wstring expected = L"{\"name\":\"Gr\u00FC\u00DFe\"}";
  // The little-endian byte-order mark; the loop below writes each unit low byte first to match, so
  // U+00FC becomes FC 00.
  std::string utf16("\xFF\xFE", 2);
  for (wchar_t unit : expected) {
    utf16.push_back(static_cast<char>(unit & 0xFF));
    utf16.push_back(static_cast<char>(unit >> 8));
  }
  ASSERT_TRUE(WriteBytes(scratch / L"utf8.json", utf8));
  ASSERT_TRUE(WriteBytes(scratch / L"utf8bom.json", "\xEF\xBB\xBF" + utf8));
  ASSERT_TRUE(WriteBytes(scratch / L"utf16.json", utf16));
  EXPECT_EQ(Str(ReadTextFile((scratch / L"utf8.json").c_str())), expected);
  EXPECT_EQ(Str(ReadTextFile((scratch / L"utf16.json").c_str())), expected);
  // The mark of a UTF-8 file is not part of its text.
  EXPECT_EQ(Str(ReadTextFile((scratch / L"utf8bom.json").c_str())), expected);
}

TEST(ReadTextFileTest, EmptyMissingOrBusyFilesGiveEmptyText) {
  TempFolder scratch;
  ASSERT_TRUE(WriteBytes(scratch / L"empty.json", ""));
  EXPECT_TRUE(ReadTextFile((scratch / L"empty.json").c_str()).IsEmpty());
  EXPECT_TRUE(ReadTextFile((scratch / L"missing.json").c_str()).IsEmpty());
  EXPECT_TRUE(ReadTextFile(nullptr).IsEmpty());

  const std::wstring busy = scratch / L"busy.json";
  ASSERT_TRUE(WriteBytes(busy, "{}"));
  // This handle shares both reading and writing, so its own share mode does not keep the reader
  // out. The empty text shows that the reader does not accept a file someone holds open for
  // writing.
  HANDLE writer = ::CreateFileW(busy.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(ReadTextFile(busy.c_str()).IsEmpty());
  ::CloseHandle(writer);
  // The same file reads normally once the writer is closed, so the open handle was the cause.
  EXPECT_EQ(Str(ReadTextFile(busy.c_str())), L"{}");
}

}  // namespace
