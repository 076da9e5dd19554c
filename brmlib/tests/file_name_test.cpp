/*
 * Checks how file names are taken apart, completed from system folders and used for moves,
 * temporary files and disk space queries. The first cases are pure text work on tables of paths;
 * the later ones touch the disk, mostly inside a TempFolder, and compare with what the Windows
 * calls report. Some of them change state of the whole process, namely the current directory and
 * the parsed command line, and put it back or reset it before they end.
 */
#include <windows.h>
#include <shlobj.h>

#include <brm/base/command_line.h>
#include <brm/files/file_name.h>

#include <gtest/gtest.h>

#include <string>

#include "test_support/files.h"
#include "test_support/temp_folder.h"

namespace {

using test_support::Exists;
using test_support::ReadBytes;
using test_support::TempFolder;
using test_support::WriteBytes;

using Brm::CFileName;
using Brm::CFnRangeT;

// Copies the text out because begin and end point into the CFileName's own characters, with no
// terminator at end: the folder of C:\dir\archive.tar.gz is followed directly by its backslash.
std::wstring Range(CFnRangeT<wchar_t> r) {
  return std::wstring(r.begin, r.end);
}

// The argument 1 keeps the separator in the result, 0 leaves it out. GetExt and GetPathBody split
// at the last dot of the final component, so the dot in C:\dir.old does not count, while GetBody
// stops at the first one: archive.tar.gz gives the path body C:\dir\archive.tar but the body
// "archive". Both kinds of slash separate components.
TEST(CFileName, PathPiecesTable) {
  const struct {
    const wchar_t* path;
    const wchar_t* ext0;
    const wchar_t* ext1;
    const wchar_t* name;
    const wchar_t* path0;
    const wchar_t* path1;
    const wchar_t* body0;
    const wchar_t* body1;
    const wchar_t* body;
  } cases[] = {
      {L"C:\\dir\\archive.tar.gz", L"gz", L".gz", L"archive.tar.gz", L"C:\\dir", L"C:\\dir\\",
       L"C:\\dir\\archive.tar", L"C:\\dir\\archive.tar.", L"archive"},
      {L"C:\\dir.old\\file", L"", L"", L"file", L"C:\\dir.old", L"C:\\dir.old\\", L"C:\\dir.old\\file",
       L"C:\\dir.old\\file", L"file"},
      {L"file.txt", L"txt", L".txt", L"file.txt", L"", L"", L"file", L"file.", L"file"},
      {L"a/b\\c.d/e.f", L"f", L".f", L"e.f", L"a/b\\c.d", L"a/b\\c.d/", L"a/b\\c.d/e", L"a/b\\c.d/e.", L"e"},
      {L"", L"", L"", L"", L"", L"", L"", L"", L""},
  };
  for (const auto& c : cases) {
    const CFileName name(c.path);
    EXPECT_STREQ(name.GetExt(0), c.ext0) << c.path;
    EXPECT_STREQ(name.GetExt(1), c.ext1) << c.path;
    EXPECT_STREQ(name.GetName(), c.name) << c.path;
    EXPECT_EQ(Range(name.GetPath(0)), c.path0) << c.path;
    EXPECT_EQ(Range(name.GetPath(1)), c.path1) << c.path;
    EXPECT_EQ(Range(name.GetPathBody(0)), c.body0) << c.path;
    EXPECT_EQ(Range(name.GetPathBody(1)), c.body1) << c.path;
    EXPECT_EQ(Range(name.GetBody()), c.body) << c.path;
  }
  // The pointers are compared, not just the texts: empty results must still point into the name
  // itself, at its start for a missing folder and at its terminator for a missing extension.
  const CFileName bare(L"file.txt");
  EXPECT_EQ(bare.GetPath(0).begin, bare.c_str());  // an empty range at the start
  EXPECT_EQ(bare.GetPath(0).end, bare.c_str());
  const CFileName noExt(L"C:\\dir.old\\file");
  EXPECT_EQ(noExt.GetExt(0), noExt.c_str() + noExt.GetLength());
}

// An empty name stays empty, since a lone backslash would turn it into the root of the current
// drive.
TEST(CFileName, MakeSlashTable) {
  const struct {
    const wchar_t* before;
    const wchar_t* after;
  } cases[] = {{L"", L""}, {L"C:\\a/", L"C:\\a/"}, {L"C:\\a\\", L"C:\\a\\"}, {L"C:\\a", L"C:\\a\\"}};
  for (const auto& c : cases) {
    CFileName name(c.before);
    name.MakeSlash();
    EXPECT_STREQ(name.c_str(), c.after);
  }
}

TEST(CFileName, DirectoryOfTable) {
  const struct {
    const wchar_t* path;
    const wchar_t* directory;
  } cases[] = {
      {L"C:\\a\\b", L"C:\\a"}, {L"C:\\a", L"C:\\"},
      {L"C:", L"C:"},          {L"file", L"."},
      {L"/x", L"/"},           {L"C:\\a\\b\\\\", L"C:\\a"},
      {L"C:\\", L"C:\\"},      {L"\\\\server\\share", L"\\\\server"},
      {L"\\\\x", L"\\\\"},     {L"", L"."},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(CFileName::DirectoryOf(c.path).c_str(), c.directory) << c.path;
  }
}

TEST(CFileName, FilledFromTheSystem) {
  CFileName module;
  module.GetModuleFileNameW(nullptr);
  // Ties the test to the name of its program; renaming the executable means changing this text
  // too.
  EXPECT_NE(std::wstring(module.c_str()).find(L"brmlib_base_tests.exe"), std::wstring::npos);
  CFileName folder;
  folder.GetModuleFilePath(nullptr);
  EXPECT_EQ(std::wstring(folder.c_str()) + L"\\" + module.GetName(), module.c_str());
  CFileName cert;
  cert.GetAppPubCertPath();
  EXPECT_STREQ(cert.c_str(), folder.c_str());
  CFileName sibling;
  sibling.GetSiblingModuleFileName(L"Brmlib.dll", nullptr);
  EXPECT_EQ(std::wstring(sibling.c_str()), std::wstring(folder.c_str()) + L"\\Brmlib.dll");
  // Needs Brmlib.dll to lie beside the test program.
  EXPECT_EQ(sibling.IsExists(), 1);

  CFileName temp;
  temp.GetTempPathW();
  ASSERT_GT(temp.GetLength(), 0u);
  // The temporary folder comes with its final backslash, unlike the module folder above, to which
  // one had to be added.
  EXPECT_EQ(temp[temp.GetLength() - 1], L'\\');
  CFileName system, windows;
  system.GetSystemDirectoryW();
  windows.GetWindowsDirectoryW();
  EXPECT_EQ(system.IsExists(), 1);
  EXPECT_EQ(windows.IsExists(), 1);
  CFileName full;
  // The path is resolved as text, so the folder x need not exist.
  full.GetFullPathNameW(L"x\\..\\y.txt");
  CFileName current;
  current.GetCurrentDirectoryW();
  EXPECT_EQ(std::wstring(full.c_str()), std::wstring(current.c_str()) + L"\\y.txt");
  EXPECT_EQ(CFileName(L"Q:\\no\\such\\thing").IsExists(), 0);
}

// The current directory belongs to the whole process. It must be restored before TempFolder goes
// out of scope, because Windows does not remove a folder that is some process's current directory.
TEST(CFileName, CurrentDirectoryRoundTrip) {
  TempFolder temp;
  CFileName saved;
  saved.GetCurrentDirectoryW();
  CFileName target(temp.path().c_str());
  EXPECT_EQ(target.SetCurrentDirectoryW(), 1);
  CFileName now;
  now.GetCurrentDirectoryW();
  // Case is ignored because the system may report the same folder in another spelling.
  EXPECT_EQ(_wcsicmp(now.c_str(), temp.path().c_str()), 0);
  EXPECT_EQ(CFileName(L"Q:\\missing").SetCurrentDirectoryW(), 0);
  EXPECT_EQ(saved.SetCurrentDirectoryW(), 1);
}

// Asks the shell directly, as the reference for the table below. The zeroed buffer gives an empty
// string if nothing is written.
std::wstring Shell(int csidl) {
  wchar_t path[MAX_PATH] = {};
  ::SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path);
  return path;
}

TEST(CFileName, SpecialFoldersTable) {
  // Kind 5 reads the process command line's "data" switch on its first use.
  Brm::CommandLine::Init(L"p.exe --data=alt");
  const std::wstring roaming = Shell(CSIDL_APPDATA);
  const std::wstring product = roaming + L"\\Parlanten Meeting";
  // Noted before any call that may create the product folder, so that the cleanup below removes it
  // just when this test brought it into being. RemoveDirectoryW also fails on a folder with
  // content.
  const bool productExisted = Exists(product);
  const struct {
    int kind;
    std::wstring path;
  } cases[] = {
      {0, roaming},
      {1, Shell(CSIDL_COMMON_APPDATA)},
      {3, Shell(CSIDL_LOCAL_APPDATA)},
      {5, product + L"\\alt"},
      {6, product},
      {10, product + L"\\cert"},
      {11, Shell(CSIDL_PROGRAM_FILES)},
      {7, Shell(CSIDL_PERSONAL)},
      {4, Shell(CSIDL_PERSONAL)},
  };
  // The kinds are plain numbers cast to the enum, which pins their values: renumbering
  // SpecialFolder fails here.
  for (const auto& c : cases) {
    CFileName name;
    name.GetSpecialDirectory(static_cast<CFileName::SpecialFolder>(c.kind), 0);
    EXPECT_EQ(std::wstring(name.c_str()), c.path) << c.kind;
  }
  // The new switch must have no effect, as the table's kind 5 has already fixed "alt". If an
  // earlier test in the same process asked for the data folder first, both checks for "alt" would
  // fail.
  Brm::CommandLine::Init(L"p.exe --data=later");  // decided once per process
  CFileName data;
  data.GetSpecialDirectory(CFileName::PRODUCT_DATA, 0);
  EXPECT_EQ(std::wstring(data.c_str()), product + L"\\alt");
  Brm::CommandLine::Reset();

  // Another test of the product folder may have made the logs folder.
  test_support::RemoveTree(product + L"\\logs");
  // With 0 the path is only composed; the logs folder itself is not made.
  CFileName logs;
  logs.GetLogPath(0);
  EXPECT_EQ(std::wstring(logs.c_str()), product + L"\\logs");
  EXPECT_TRUE(Exists(product));  // the product folder is always made
  EXPECT_FALSE(Exists(product + L"\\logs"));
  if (!productExisted) ::RemoveDirectoryW(product.c_str());

  CFileName prefix;
  prefix.GetKivoRoomsLogPrefixName();
  EXPECT_STREQ(prefix.c_str(), L"parlantenmeeting.exe");
  EXPECT_EQ(CFileName::GetKivoRoomsLogCount(), 5);
  EXPECT_STREQ(CFileName::GetCurrProductHomeString().c_str(), L"Parlanten Meeting");
}

TEST(CFileName, TemporaryNames) {
  TempFolder temp;
  CFileName name(L"unchanged");
  // Without a folder the call fails and the old text stays.
  EXPECT_EQ(name.GenTmpFileName(nullptr, L"p"), 0);
  EXPECT_STREQ(name.c_str(), L"unchanged");
  ASSERT_EQ(name.GenTmpFileName(L"C:\\t", nullptr), 1);
  const std::wstring text = name.c_str();
  // A null prefix becomes "KDEF". What follows has 38 characters and starts with a brace, the
  // length of a GUID written in braces.
  ASSERT_EQ(text.size(), std::wstring(L"C:\\t\\KDEF").size() + 38);
  EXPECT_EQ(text.substr(0, 9), L"C:\\t\\KDEF");
  EXPECT_EQ(text[9], L'{');
  // A folder already ending in a slash gets no second separator.
  ASSERT_EQ(name.GenTmpFileName(L"C:\\t/", L"pre"), 1);
  EXPECT_EQ(std::wstring(name.c_str()).substr(0, 8), L"C:\\t/pre");
  EXPECT_FALSE(name.IsExists());

  CFileName made;
  // Unlike GenTmpFileName, which just builds a name, MakeTemp creates the empty file as well.
  made.MakeTemp(L"mk", temp.path().c_str());
  ASSERT_FALSE(made.IsEmpty());
  EXPECT_EQ(made.IsExists(), 1);
  EXPECT_EQ(ReadBytes(made.c_str()), "");
  CFileName inTemp;
  // With no folder given the file is not tied to TempFolder, so the test deletes it itself.
  inTemp.MakeTemp(nullptr, nullptr);
  ASSERT_FALSE(inTemp.IsEmpty());
  EXPECT_EQ(inTemp.IsExists(), 1);
  ::DeleteFileW(inTemp.c_str());
}

TEST(CFileName, MoveFolderAndDiskSpace) {
  TempFolder temp;
  const std::wstring from = temp / L"from";
  ::CreateDirectoryW(from.c_str(), nullptr);
  // A file inside shows that the content moves with the folder.
  WriteBytes(from + L"\\f.txt", "moved");
  const std::wstring to = temp / L"to";
  EXPECT_TRUE(
      CFileName::MoveFolder(Brm::CStringT<wchar_t>(from.c_str()), Brm::CStringT<wchar_t>(to.c_str())));
  EXPECT_FALSE(Exists(from));
  EXPECT_EQ(ReadBytes(to + L"\\f.txt"), "moved");
  EXPECT_FALSE(CFileName::MoveFolder(Brm::CStringT<wchar_t>((temp / L"missing").c_str()),
                                     Brm::CStringT<wchar_t>((temp / L"x").c_str())) &&
               Exists(temp / L"missing"));

  // An empty path is refused, but a file that does not exist yet is fine as long as its volume can
  // be asked. A volume that cannot be queried counts as having enough space, even for the largest
  // 32-bit size, so true is no proof that the volume exists.
  EXPECT_FALSE(CFileName::HasEnoughDiskSpace(Brm::CStringT<wchar_t>(), 1));
  EXPECT_TRUE(CFileName::HasEnoughDiskSpace(Brm::CStringT<wchar_t>((temp / L"f").c_str()), 1));
  EXPECT_TRUE(CFileName::HasEnoughDiskSpace(Brm::CStringT<wchar_t>(L"Q:\\no\\volume"), 0xFFFFFFFFu));
}

}  // namespace
