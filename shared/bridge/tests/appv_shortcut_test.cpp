/*
 * Tests the search for the client's App-V shortcut and the handling of its target path. The
 * fixture writes real shortcut files through the shell's COM objects into a temporary folder, and
 * the search then has to pick the right one. The remaining tests work on path strings alone:
 * recognising a target, expanding the local application data variable and cutting off the base
 * folder. The last of them depends on the machine's ANSI code page and adapts to it.
 */
#include "bridge/appv_shortcut.h"

#include <windows.h>

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <gtest/gtest.h>

#include "bridge/client_text.h"
#include "standin_fixture.h"

namespace {

using namespace bridge_test;

// MakeShortcut creates COM objects, so COM is initialised before each test body and released after
// it.
class AppVShortcutTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(SUCCEEDED(::CoInitialize(nullptr))); }
  void TearDown() override { ::CoUninitialize(); }

  // A shortcut `name` in `folder` pointing at `target`.
  static bool MakeShortcut(const std::wstring& folder, const std::wstring& name, const std::wstring& target) {
    IShellLinkW* link = nullptr;
    if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                  reinterpret_cast<void**>(&link)))) {
      return false;
    }
    IPersistFile* file = nullptr;
    // The chain stops at the first failure, so file can still be null below while link always
    // needs its release.
    bool ok = SUCCEEDED(link->SetPath(target.c_str())) &&
              SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) &&
              SUCCEEDED(file->Save((folder + L"\\" + name).c_str(), TRUE));
    if (file != nullptr) file->Release();
    link->Release();
    return ok;
  }

  // Makes an empty file and each folder on the way to it: "apps\Other\other.exe" creates "apps",
  // then "apps\Other", then the file. An existing folder is no obstacle, as the result of creating
  // it is ignored.
  static std::wstring MakeFile(const std::wstring& root, const std::wstring& relative) {
    std::wstring path = root;
    std::size_t start = 0;
    for (;;) {
      const std::size_t slash = relative.find(L'\\', start);
      if (slash == std::wstring::npos) break;
      path += L"\\" + relative.substr(start, slash - start);
      ::CreateDirectoryW(path.c_str(), nullptr);
      start = slash + 1;
    }
    path += L"\\" + relative.substr(start);
    WriteTextFile(path, "");
    return path;
  }

  TempDir dir_;
};

TEST_F(AppVShortcutTest, FindsTheClientsAppVShortcutAmongOthers) {
  const std::wstring desktop = dir_.path() + L"\\desktop";
  ::CreateDirectoryW(desktop.c_str(), nullptr);
  const std::wstring other = MakeFile(dir_.path(), L"apps\\Other\\other.exe");
  const std::wstring client =
      MakeFile(dir_.path(), L"Microsoft\\AppV\\Client\\Integration\\ABC\\Root\\KivoVDI\\bin\\Kivo.exe");
  ASSERT_TRUE(MakeShortcut(desktop, L"a other.lnk", other));
  std::wstring shortcut, target;
  // Searched first with only the foreign shortcut present, to show that a shortcut to another
  // program is not enough.
  EXPECT_FALSE(FindAppVShortcutInFolder(desktop, &shortcut, &target));

  ASSERT_TRUE(MakeShortcut(desktop, L"b client.lnk", client));
  ASSERT_TRUE(FindAppVShortcutInFolder(desktop, &shortcut, &target));
  EXPECT_EQ(shortcut, desktop + L"\\b client.lnk");
  EXPECT_EQ(target, client);
  EXPECT_TRUE(IsAppVClientShortcut(shortcut));

  std::string base;
  ASSERT_TRUE(AppVBaseFromTarget(target, &base));
  // The base stops just before "KivoVDI" and keeps its backslash, the form in which
  // GetProductFolder appends the name again.
  EXPECT_EQ(base, dir_.narrow() + "\\Microsoft\\AppV\\Client\\Integration\\ABC\\Root\\");
}

TEST_F(AppVShortcutTest, AFolderWithoutShortcutsOrAMissingFolderFindsNothing) {
  std::wstring shortcut, target;
  EXPECT_FALSE(FindAppVShortcutInFolder(dir_.path(), &shortcut, &target));
  EXPECT_FALSE(FindAppVShortcutInFolder(dir_.path() + L"\\absent", &shortcut, &target));
  // A nonzero result means failure here, and the target has to stay empty.
  EXPECT_NE(ResolveShortcutTarget(dir_.path() + L"\\absent.lnk", &target), 0);
  EXPECT_TRUE(target.empty());
}

TEST(AppVTargetTest, RecognisesOnlyTheClientsProgramUnderTheAppVClientFolder) {
  // The accepted targets have both the App-V folder and "KivoVDI", with the variable expanded or
  // not. Each of the next two lacks one of these, and the last is empty.
  struct Case {
    const wchar_t* target;
    bool isClient;
  } cases[] = {
      {L"C:\\ProgramData\\Microsoft\\AppV\\Client\\Integration\\X\\Root\\KivoVDI\\bin\\Kivo.exe", true},
      {L"%LOCALAPPDATA%\\Microsoft\\AppV\\Client\\Integration\\X\\Root\\KivoVDI\\bin\\Kivo.exe", true},
      {L"C:\\Program Files\\KivoVDI\\bin\\Kivo.exe", false},
      {L"C:\\ProgramData\\Microsoft\\AppV\\Client\\Integration\\X\\Root\\Other\\bin\\Kivo.exe", false},
      {L"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsAppVClientTarget(c.target), c.isClient) << c.target;
}

TEST(AppVTargetTest, ExpandsTheLocalApplicationDataVariableAndCutsTheBase) {
  EXPECT_EQ(ExpandLocalAppData(L"%LOCALAPPDATA%\\M\\KivoVDI\\bin\\Kivo.exe", L"C:\\Users\\u\\AppData\\Local"),
            L"C:\\Users\\u\\AppData\\Local\\M\\KivoVDI\\bin\\Kivo.exe");
  // The variable is found whatever its case, and a path without it comes back unchanged.
  EXPECT_EQ(ExpandLocalAppData(L"%localappdata%\\x", L"L"), L"L\\x");
  EXPECT_EQ(ExpandLocalAppData(L"C:\\x", L"L"), L"C:\\x");

  std::string base;
  // "KivoVDI" occurs twice here. The cut falls at the first, giving "C:\A\" and not
  // "C:\A\KivoVDI\bin\".
  ASSERT_TRUE(AppVBaseFromTarget(L"C:\\A\\KivoVDI\\bin\\KivoVDI\\Kivo.exe", &base));
  EXPECT_EQ(base, "C:\\A\\");
  EXPECT_FALSE(AppVBaseFromTarget(L"C:\\A\\bin\\Kivo.exe", &base));
}

// Whether the ANSI code page spells `text` exactly.
bool AnsiSpells(const std::wstring& text) {
  // With no output buffer the call only measures, yet it still reports whether a character had to
  // be replaced.
  BOOL substituted = FALSE;
  ::WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, nullptr, 0, nullptr, &substituted);
  return !substituted;
}

TEST(AppVTargetTest, AProfileFolderWithNonAsciiLettersIsInTheAnsiCodePageLikeTheOtherFolders) {
  const std::wstring accented = L"C:\\users\\Ren\u00e9\\";
  if (!AnsiSpells(accented)) {
    GTEST_SKIP() << "the ANSI code page has no \u00e9";
  }
  std::string base;
  ASSERT_TRUE(AppVBaseFromTarget(accented + L"KivoVDI\\bin\\Kivo.exe", &base));
  // Converting back must give the same text, which shows that the accented letter survived the
  // narrow form.
  EXPECT_EQ(AnsiToWide(base.c_str()), accented);  // the folder the narrow file functions open
  // A folder the code page cannot spell is refused, never guessed.
  const std::wstring foreign = L"C:\\users\\\u4e2d\u6587\\";
  // On a code page that has these characters the refusal cannot be tested, so the check is left
  // out.
  if (!AnsiSpells(foreign)) {
    EXPECT_FALSE(AppVBaseFromTarget(foreign + L"KivoVDI\\bin\\Kivo.exe", &base));
  }
}

}  // namespace
