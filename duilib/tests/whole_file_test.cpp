#include "duilib/core/whole_file.h"

#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/unique_handle.h"
#include "test_support/files.h"
#include "test_support/temp_folder.h"

namespace DuiLib {
namespace {

class WholeFileTest : public ::testing::Test {
 protected:
  std::wstring Write(const std::wstring& name, const std::string& bytes) {
    const std::wstring path = temp_ / name;
    EXPECT_TRUE(test_support::WriteBytes(path, bytes));
    return path;
  }
  // Another opener of `path`, with its own access and share mode.
  static platform::UniqueKernelHandle Hold(const std::wstring& path, DWORD access, DWORD share) {
    platform::UniqueKernelHandle held(
        ::CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    EXPECT_TRUE(held);
    return held;
  }

  test_support::TempFolder temp_;
};

// Every outcome closes the file: without FILE_SHARE_DELETE in the reader's
// share mode, a handle left open would keep the file from being deleted.
TEST_F(WholeFileTest, ReadsUpToTheLimitAndClosesTheFileOnEveryOutcome) {
  const struct {
    const char* name;
    std::string content;
    size_t maxSize;
    WholeFileRead expected;
  } cases[] = {
      {"empty", "", 16, WholeFileRead::kEmpty},
      {"at the limit", "0123456789abcdef", 16, WholeFileRead::kRead},
      {"one byte over", "0123456789abcdefg", 16, WholeFileRead::kTooLarge},
      {"with a NUL inside", std::string("a\0b", 3), 3, WholeFileRead::kRead},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::wstring path = Write(L"file.bin", c.content);
    std::vector<BYTE> bytes(5, 'x');  // what a failure must not leave behind
    EXPECT_EQ(c.expected, ReadWholeFile(path.c_str(), FILE_SHARE_READ, c.maxSize, bytes));
    const std::string read(bytes.begin(), bytes.end());
    EXPECT_EQ(c.expected == WholeFileRead::kRead ? c.content : std::string(), read);
    EXPECT_TRUE(::DeleteFileW(path.c_str())) << ::GetLastError();
  }

  std::vector<BYTE> bytes(5, 'x');
  EXPECT_EQ(WholeFileRead::kCannotOpen,
            ReadWholeFile((temp_ / L"missing").c_str(), FILE_SHARE_READ, 16, bytes));
  EXPECT_TRUE(bytes.empty());
  EXPECT_EQ(WholeFileRead::kCannotOpen, ReadWholeFile(nullptr, FILE_SHARE_READ, 16, bytes));
}

TEST_F(WholeFileTest, HonoursTheShareModeAgainstOtherOpeners) {
  const std::wstring path = Write(L"shared.txt", "note");
  std::vector<BYTE> bytes;
  {
    // A writer that lets others read and write: a reader that shares reading
    // only is refused, one that shares writing too gets the file.
    platform::UniqueKernelHandle writer = Hold(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
    EXPECT_EQ(WholeFileRead::kCannotOpen, ReadWholeFile(path.c_str(), FILE_SHARE_READ, 16, bytes));
    EXPECT_EQ(WholeFileRead::kRead,
              ReadWholeFile(path.c_str(), FILE_SHARE_READ | FILE_SHARE_WRITE, 16, bytes));
    EXPECT_EQ("note", std::string(bytes.begin(), bytes.end()));
  }
  {
    // Another reader: an exclusive reader is refused, a sharing one is not.
    platform::UniqueKernelHandle reader = Hold(path, GENERIC_READ, FILE_SHARE_READ);
    EXPECT_EQ(WholeFileRead::kCannotOpen, ReadWholeFile(path.c_str(), 0, 16, bytes));
    EXPECT_EQ(WholeFileRead::kRead, ReadWholeFile(path.c_str(), FILE_SHARE_READ, 16, bytes));
  }
  EXPECT_EQ(WholeFileRead::kRead, ReadWholeFile(path.c_str(), 0, 16, bytes));
}

}  // namespace
}  // namespace DuiLib
