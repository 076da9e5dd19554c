/*
 * Checks a file class that owns one Windows handle: reading lines, the creation modes, seeking and
 * sizing, and handing the handle over. Each test works on real files in its own TempFolder and
 * judges the outcome by return values, by the bytes left on disk and by whether a file can be
 * deleted, which shows whether its handle was closed. The object holds a null pointer when nothing
 * is open.
 */
#include <windows.h>

#include <brm/files/file.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support/files.h"
#include "test_support/temp_folder.h"

namespace {

using test_support::Exists;
using test_support::ReadBytes;
using test_support::TempFolder;
using test_support::WriteBytes;

using Brm::CFile;

// Reads every line with ReadLine(max) until -1; each entry is "<result>:<text>".
std::vector<std::string> ReadLines(const std::wstring& path, long max) {
  CFile file;
  EXPECT_EQ(file.OpenExisting(path.c_str(), CFile::ACCESS_READ), 1);
  std::vector<std::string> lines;
  // One more than max, because ReadLine may store max characters and then a terminator.
  std::vector<char> buffer(max + 1);
  // The bound ends the loop even if ReadLine stops advancing and never returns -1.
  for (int guard = 0; guard < 100; ++guard) {
    const long result = file.ReadLine(buffer.data(), max);
    // Zero is an empty line and not the end, so just a negative result stops the reading.
    if (result < 0) break;
    lines.push_back(std::to_string(result) + ":" + buffer.data());
  }
  return lines;
}

TEST(CFileReadLine, LinesTable) {
  TempFolder temp;
  struct Case {
    const char* what;
    std::string bytes;
    long max;
    std::vector<std::string> lines;
  };
  // A line longer than max comes in pieces: 15 characters with max 10 give 10 and then 5. When a
  // line fills max exactly, its ending is consumed with it; otherwise an extra "0:" would follow.
  // A carriage return is dropped at the end of a line, of the file or of a piece: with max 3,
  // "ab\rX" is cut after the carriage return and gives "ab", then "X". Inside a piece it is kept.
  const Case cases[] = {
      {"crlf and last line", "ab\r\ncd", 10, {"2:ab", "2:cd"}},
      {"lf only", "x\ny\n", 10, {"1:x", "1:y"}},
      {"empty first line is not the end", "\r\nnext\n", 10, {"0:", "4:next"}},
      {"empty lines inside", "a\n\n\nb", 10, {"1:a", "0:", "0:", "1:b"}},
      {"long line in pieces, no byte lost", "0123456789ABCDE\nz", 10, {"10:0123456789", "5:ABCDE", "1:z"}},
      {"line of exactly max", "0123456789\r\nz", 10, {"10:0123456789", "1:z"}},
      {"max then lone lf", "0123456789\nz", 10, {"10:0123456789", "1:z"}},
      {"cr kept inside a line", "a\rb\n", 10, {"3:a\rb"}},
      {"cr before the end of the file", "ab\r", 10, {"2:ab"}},
      {"cr before the cut", "ab\rX\n", 3, {"2:ab", "1:X"}},
      {"empty file", "", 10, {}},
  };
  for (const Case& c : cases) {
    // The same file is rewritten for each case, which works because the CFile in ReadLines is
    // closed when that function returns.
    const std::wstring path = temp / L"lines.txt";
    WriteBytes(path, c.bytes);
    EXPECT_EQ(ReadLines(path, c.max), c.lines) << c.what;
  }
}

TEST(CFileReadLine, RefusesBadArguments) {
  TempFolder temp;
  const std::wstring path = temp / L"a.txt";
  WriteBytes(path, "abc\n");
  CFile file;
  char buffer[8];
  EXPECT_EQ(file.ReadLine(buffer, 4), -1);  // no file held
  ASSERT_EQ(file.OpenExisting(path.c_str(), CFile::ACCESS_READ), 1);
  EXPECT_EQ(file.ReadLine(nullptr, 4), -1);
  EXPECT_EQ(file.ReadLine(buffer, 0), -1);
  // The refused calls consumed nothing: the line is still read from its start, and the count 3
  // leaves out the line feed.
  EXPECT_EQ(file.ReadLine(buffer, 4), 3);
}

TEST(CFile, CreationModesTable) {
  TempFolder temp;
  const std::wstring existing = temp / L"existing.bin";
  const std::wstring missing = temp / L"missing.bin";
  struct Case {
    const char* what;
    // Lambdas without captures convert to this plain function pointer, so each row can carry its
    // own call.
    int (*open)(CFile&, const wchar_t*);
    bool onExisting;
    int result;
    // Empty text also stands for a file that is absent, as in the rows where opening a missing
    // file fails; the result column tells the two apart.
    std::string contentAfter;
  };
  const Case cases[] = {
      {"CreateNew on existing",
       [](CFile& f, const wchar_t* n) { return f.CreateNew(n, CFile::ACCESS_WRITE); }, true, 0, "old"},
      {"CreateNew on missing", [](CFile& f, const wchar_t* n) { return f.CreateNew(n, CFile::ACCESS_WRITE); },
       false, 1, ""},
      {"CreateAlways empties",
       [](CFile& f, const wchar_t* n) { return f.CreateAlways(n, CFile::ACCESS_WRITE); }, true, 1, ""},
      {"OpenExisting keeps", [](CFile& f, const wchar_t* n) { return f.OpenExisting(n, CFile::ACCESS_READ); },
       true, 1, "old"},
      {"OpenExisting on missing",
       [](CFile& f, const wchar_t* n) { return f.OpenExisting(n, CFile::ACCESS_READ); }, false, 0, ""},
      {"OpenAlways creates", [](CFile& f, const wchar_t* n) { return f.OpenAlways(n, CFile::ACCESS_WRITE); },
       false, 1, ""},
      {"OpenAlways keeps", [](CFile& f, const wchar_t* n) { return f.OpenAlways(n, CFile::ACCESS_WRITE); },
       true, 1, "old"},
      {"TruncateExisting empties",
       [](CFile& f, const wchar_t* n) { return f.TruncateExisting(n, CFile::ACCESS_WRITE); }, true, 1, ""},
      {"TruncateExisting on missing",
       [](CFile& f, const wchar_t* n) { return f.TruncateExisting(n, CFile::ACCESS_WRITE); }, false, 0, ""},
  };
  for (const Case& c : cases) {
    // Both files are put back before each case, since some modes empty the existing file and
    // others create the missing one.
    WriteBytes(existing, "old");
    ::DeleteFileW(missing.c_str());
    const std::wstring& path = c.onExisting ? existing : missing;
    {
      // The inner block destroys the CFile, and so closes its handle, before the content is read
      // back.
      CFile file;
      EXPECT_EQ(c.open(file, path.c_str()), c.result) << c.what;
      // A failed open must leave a null pointer, not the INVALID_HANDLE_VALUE that CreateFile
      // returns.
      EXPECT_EQ(static_cast<void*>(file) != nullptr, c.result == 1) << c.what;
    }
    EXPECT_EQ(ReadBytes(path), c.contentAfter) << c.what;
  }
}

TEST(CFile, ReopeningClosesTheHandleHeldBefore) {
  TempFolder temp;
  const std::wstring first = temp / L"first.txt";
  const std::wstring second = temp / L"second.txt";
  CFile file;
  ASSERT_EQ(file.CreateAlways(first.c_str(), CFile::ACCESS_WRITE), 1);
  // Opening again on the same object is allowed without Close and must release the first handle.
  ASSERT_EQ(file.CreateAlways(second.c_str(), CFile::ACCESS_WRITE), 1);
  // The first file's handle was closed: it can be deleted now.
  EXPECT_TRUE(::DeleteFileW(first.c_str()));
  // A failed open closes what was held, so that writes cannot go to the old file.
  EXPECT_EQ(file.OpenExisting((temp / L"missing").c_str(), CFile::ACCESS_READ), 0);
  EXPECT_EQ(static_cast<void*>(file), nullptr);
  // Deleting the second file succeeds because the failed open above had already released it.
  EXPECT_TRUE(::DeleteFileW(second.c_str()));
}

TEST(CFile, ReadWriteSeekAndSize) {
  TempFolder temp;
  const std::wstring path = temp / L"data.bin";
  CFile file;
  EXPECT_EQ(file.GetSize(), 0);  // nothing open
  EXPECT_EQ(file.Tell(), 0);
  ASSERT_EQ(file.CreateAlways(path.c_str(), CFile::ACCESS_READ_WRITE), 1);
  EXPECT_EQ(file.Write("hello world", 11), 11u);
  EXPECT_EQ(file.Write("x", 0), 0u);
  EXPECT_EQ(file.GetSize(), 11);
  EXPECT_EQ(file.Tell(), 11);
  // From here the position runs 6, then 11 after reading five bytes, 6 counted back from the end,
  // and 0 after moving back six.
  EXPECT_EQ(file.SeekSet(6), 6);
  char buffer[16] = {};
  EXPECT_EQ(file.Read(buffer, 5), 5u);
  // The zeroed buffer supplies the terminator, as Read stores just the five bytes.
  EXPECT_STREQ(buffer, "world");
  EXPECT_EQ(file.Read(buffer, 5), 0u);  // at the end
  EXPECT_EQ(file.SeekEnd(-5), 6);
  EXPECT_EQ(file.SeekCur(-6), 0);
  EXPECT_EQ(file.SeekSet(100), 100);  // beyond the end is allowed
  // The failure result 0 looks the same as a successful move to the start, so callers cannot tell
  // them apart by the value.
  EXPECT_EQ(file.SeekSet(-1), 0);     // invalid position
  file.SeekSet(3);
  // SetSize cuts the file to a given length without moving the position, while SetEof cuts it at
  // the position. From offset 3 the file shrinks to 5 bytes and then to 3, leaving "hel".
  file.SetSize(5);
  EXPECT_EQ(file.GetSize(), 5);
  EXPECT_EQ(file.Tell(), 3);  // the position is kept
  file.SetEof();
  EXPECT_EQ(file.GetSize(), 3);
  file.Flush();
  file.Close();
  EXPECT_EQ(ReadBytes(path), "hel");
}

TEST(CFile, AttachDetachSwap) {
  TempFolder temp;
  const std::wstring a = temp / L"a.txt";
  const std::wstring b = temp / L"b.txt";
  WriteBytes(a, "A");
  WriteBytes(b, "B");
  CFile first, second;
  first.OpenExisting(a.c_str(), CFile::ACCESS_READ);
  second.OpenExisting(b.c_str(), CFile::ACCESS_READ);
  // Afterwards first holds b.txt and second holds a.txt, so the byte read next is B.
  first.Swap(second);
  char c = 0;
  first.Read(&c, 1);
  EXPECT_EQ(c, 'B');
  // Detach gives up the handle without closing it; from then on the caller, or a CFile built from
  // it, must close it.
  HANDLE raw = first.Detach();
  EXPECT_EQ(static_cast<void*>(first), nullptr);
  CFile adopted(raw);
  EXPECT_NE(static_cast<void*>(adopted), nullptr);
  HANDLE other = second.Detach();
  // Attach replaces the held handle without closing it, so raw is the test's to close again, while
  // adopted now owns the handle of a.txt.
  adopted.Attach(other);  // the handle of b.txt held before stays open
  char d = 0;
  DWORD read = 0;
  ::SetFilePointer(raw, 0, nullptr, FILE_BEGIN);
  // The read works because raw is still open, and it finds the B because the position was set back
  // to the start after the first read.
  EXPECT_TRUE(::ReadFile(raw, &d, 1, &read, nullptr));
  EXPECT_EQ(d, 'B');
  EXPECT_TRUE(::CloseHandle(raw));
  EXPECT_TRUE(::DeleteFileW(b.c_str()));
  // Closing releases a.txt, the handle taken over through Attach, so the file can be deleted next.
  adopted.Close();
  EXPECT_TRUE(::DeleteFileW(a.c_str()));
}

}  // namespace
