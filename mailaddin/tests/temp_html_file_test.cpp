// The temporary HTML file: a name nobody can guess, nobody else can change
// or remove it while it lives, and it is gone afterwards.
#include "mailaddin/body/temp_html_file.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <regex>

#include "standin_item.h"
#include "test_support/files.h"
#include "test_support/temp_folder.h"

namespace {

TEST(TempHtmlFile, WrittenWholeHeldAgainstOthersAndDeleted) {
  const test_support::TempFolder folder;
  // Kept outside the block because the file object, and with it `file.path()`, is gone when the
  // file's absence is checked.
  std::wstring path;
  {
    CTempHtmlFile file;
    ASSERT_TRUE(file.Write(folder.path(), "<p>\xC3\xA9</p>"));
    path = file.path();
    // Cutting off the folder leaves the separator and the name: 64 upper-case hex digits, which is
    // room for 32 bytes, and then `.html`.
    EXPECT_TRUE(std::regex_match(path.substr(folder.path().size()), std::wregex(LR"(\\[0-9A-F]{64}\.html)")));
    EXPECT_EQ(test_support::ReadBytes(path), "<p>\xC3\xA9</p>");

    // A reader gets in; a writer or a deleter does not.
    HANDLE reader =
        ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    // This open shares reading only, so it would fail if a handle with write or delete access were
    // still open on the file. Its success shows that whatever holds the file has neither.
    EXPECT_NE(reader, INVALID_HANDLE_VALUE);
    if (reader != INVALID_HANDLE_VALUE) ::CloseHandle(reader);
    HANDLE writer =
        ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, 0, nullptr);
    // The attempt shares everything, so the refusal comes from the share mode of the handle
    // already open, not from this call's own flags.
    EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
    if (writer != INVALID_HANDLE_VALUE) ::CloseHandle(writer);
    EXPECT_FALSE(::DeleteFileW(path.c_str()));
    EXPECT_TRUE(test_support::Exists(path));
  }
  EXPECT_FALSE(test_support::Exists(path));
  EXPECT_EQ(CountFiles(folder.path()), 0);
}

TEST(TempHtmlFile, NamesDoNotRepeat) {
  const test_support::TempFolder folder;
  CTempHtmlFile first, second;
  ASSERT_TRUE(first.Write(folder.path(), "a"));
  ASSERT_TRUE(second.Write(folder.path(), "b"));
  EXPECT_NE(first.path(), second.path());
  EXPECT_NE(CTempHtmlFile::RandomName(), CTempHtmlFile::RandomName());
}

TEST(TempHtmlFile, AFolderThatCannotTakeItLeavesNothing) {
  const test_support::TempFolder folder;
  CTempHtmlFile file;
  // The folder does not exist and is not created; the failed write leaves `path()` empty.
  EXPECT_FALSE(file.Write(folder / L"missing", "x"));
  EXPECT_TRUE(file.path().empty());
  EXPECT_FALSE(file.Write(L"", "x"));
  EXPECT_EQ(CountFiles(folder.path()), 0);
}

}  // namespace
