/*
 * Checks the resource loader against real DLLs and files: how a UI language shifts string and text
 * ids, how text is decoded, how a resource is written to disk, and which folder the resource DLL
 * is loaded from. Tests on the first fixture share one global language value that the loader reads
 * through a replaceable function pointer, so a test changes language by assigning that global
 * before a call. The folder tests instead copy a probe DLL into a scratch folder and let it do the
 * loading, because the search depends on where the calling module sits.
 */
#include "winhelpers/resource_loader.h"

#include <gtest/gtest.h>

#include <string>

#include "helpers/debug_capture.h"
#include "platform/unique_handle.h"
#include "test_support/files.h"
#include "test_support/temp_folder.h"

namespace {

using test_support::ProgramFolder;
using test_support::TempFolder;
using WString = Brm::CStringT<wchar_t>;

// The test-only resource module beside the test program, which the loader
// reads as it reads koprc.dll.
const std::wstring kModule = L"wh_loader_checks.dll";

// Passing -1 makes both conversions count the terminating NUL, so it is written into the string
// and then trimmed: L"ok" gives size 3 and a result of length 2. A failed conversion gives size 0
// and an empty result.
std::string Narrow(const WString& text) {
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string result(static_cast<size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &result[0], size, nullptr, nullptr);
  result.resize(static_cast<size_t>(size > 0 ? size - 1 : 0));
  return result;
}

// File-level because the language source is a plain function pointer, which cannot carry state of
// its own.
LANGID g_language = 0x0409;
LANGID FakeLanguage() {
  return g_language;
}

// A loader of the test resource module beside the test program, with the UI
// language under the test's control.
class ResourceLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The replaced source is kept so that TearDown can put it back; otherwise later tests would go
    // on reading the fake language. Resetting the language here keeps the last value of one test
    // from reaching the next.
    previous_ = winhelpers::SetUiLanguageSource(&FakeLanguage);
    g_language = 0x0409;
    ASSERT_EQ(loader_.LoadModule(kModule.c_str()), 1);
  }
  void TearDown() override { winhelpers::SetUiLanguageSource(previous_); }
  CResourceLoader loader_;
  winhelpers::UiLanguageSource previous_ = nullptr;
};

TEST(LanguageOffsetTest, ByUserInterfaceLanguage) {
  struct Case {
    LANGID language;
    int offset;
    const char* what;
  };
  const Case cases[] = {
      {0x040C, 5000, "French (France)"},
      {0x0C0C, 5000, "French (Canada)"},
      {0x0407, 10000, "German (Germany)"},
      {0x0807, 10000, "German (Switzerland)"},
      {0x0C0A, 20000, "Spanish (Spain)"},
      {0x080A, 20000, "Spanish (Mexico)"},
      {0x0C04, 50000, "Chinese (Hong Kong)"},
      {0x0404, 50000, "Chinese (Taiwan)"},
      {0x0804, 0, "Chinese (PRC)"},
      {0x1404, 0, "Chinese (Macao)"},
      {0x0409, 0, "English"},
      {0x0411, 0, "Japanese"},
  };
  // French, German and Spanish go by primary language, the low 10 bits: 0x0C0C and 0x040C both
  // give 0x0C, hence 5000. Chinese also depends on the sublanguage in the upper bits, where 1 and
  // 3 give 50000 but 2 and 5 give 0.
  for (const Case& c : cases) EXPECT_EQ(winhelpers::LanguageOffsetFor(c.language), c.offset) << c.what;
}

TEST(ResourceFallbackFolderTest, OnlyAFolderNamedX64IsLeft) {
  struct Case {
    const wchar_t* folder;
    const wchar_t* fallback;
  };
  // The last folder name must be x64 as a whole, in either case, to be removed, and the backslash
  // before it stays. A name that merely ends in 64 or x64, or an x64 higher up the path, leaves
  // the folder unchanged.
  const Case cases[] = {
      {L"C:\\Program Files\\Product\\x64", L"C:\\Program Files\\Product\\"},
      {L"C:\\Product\\X64", L"C:\\Product\\"},
      {L"C:\\Product\\bin64", L"C:\\Product\\bin64"},
      {L"C:\\Product\\64", L"C:\\Product\\64"},
      {L"C:\\Product\\ax64", L"C:\\Product\\ax64"},
      {L"C:\\Product\\x64\\bin", L"C:\\Product\\x64\\bin"},
  };
  for (const Case& c : cases) EXPECT_EQ(winhelpers::ResourceFallbackFolder(c.folder), c.fallback);
}

TEST_F(ResourceLoaderTest, StringsFollowTheLanguageOffset) {
  struct Case {
    LANGID language;
    const char* expected;
  };
  const Case cases[] = {
      {0x0409, "Meeting"}, {0x040C, "Réunion"}, {0x0407, "Besprechung"}, {0x0C0A, "Reunión"},
      {0x0C04, "會議"},    {0x0404, "會議"},    {0x0804, "Meeting"},     {0x1404, "Meeting"},
  };
  // One loader serves all the languages, so the offset has to be worked out at each call and not
  // fixed when the module is loaded. German, for instance, turns 991 into 10991.
  for (const Case& c : cases) {
    g_language = c.language;
    EXPECT_EQ(Narrow(loader_.LoadStringById(991)), c.expected) << std::hex << c.language;
  }
}

TEST_F(ResourceLoaderTest, MissingLocalizedStringFallsBackToThePlainId) {
  g_language = 0x0407;
  EXPECT_EQ(Narrow(loader_.LoadStringById(990)), "Only in the base language");
  EXPECT_TRUE(loader_.LoadStringById(999).IsEmpty());
}

TEST_F(ResourceLoaderTest, LongStringsAreCutTo255Characters) {
  const WString text = loader_.LoadStringById(992);
  // The first character shows that the beginning is kept and the end is cut.
  EXPECT_EQ(text.GetLength(), 255u);
  EXPECT_EQ(text.GetAt(0), L'0');
}

TEST_F(ResourceLoaderTest, TextWithEitherByteOrderMarkComesBackTheSame) {
  const WString utf8 = loader_.LoadTextResource(990, "TEXT");
  const WString utf16 = loader_.LoadTextResource(991, "TEXT");
  EXPECT_EQ(Narrow(utf8), "Grüße, 會議 ✓\r\nline two");
  EXPECT_TRUE(utf8 == utf16.c_str());
  // Stops the test before GetAt reads the first character of an empty string.
  ASSERT_FALSE(utf8.IsEmpty());
  EXPECT_NE(utf8.GetAt(0), 0xFEFF);
}

TEST_F(ResourceLoaderTest, TextWithoutMarkIsReadInTheAnsiCodePage) {
  // The expected text is decoded at run time with the machine's own ANSI code page, so the test
  // does not depend on what byte 0xE9 means there.
  const char bytes[] = "caf\xE9 au lait";
  wchar_t expected[32] = {};
  ::MultiByteToWideChar(CP_ACP, 0, bytes, -1, expected, 32);
  EXPECT_TRUE(loader_.LoadTextResource(992, "TEXT") == expected);
  EXPECT_TRUE(loader_.LoadTextResource(993, "TEXT") == L"ok");
}

TEST_F(ResourceLoaderTest, TextEndsAtItsFirstNul) {
  EXPECT_TRUE(loader_.LoadTextResource(995, "TEXT") == L"before");
}

TEST_F(ResourceLoaderTest, TextFollowsTheLanguageOffsetModulo65536) {
  EXPECT_TRUE(loader_.LoadTextResource(994, "TEXT") == L"base text");
  g_language = 0x0407;
  EXPECT_TRUE(loader_.LoadTextResource(994, "TEXT") == L"deutscher Text");
  // French has no text of its own under 5994, so the plain id 994 is used.
  g_language = 0x040C;
  EXPECT_TRUE(loader_.LoadTextResource(994, "TEXT") == L"base text");
  // 15600 + 50000 = 65600, which is past the 16-bit range of resource ids and wraps to 64.
  g_language = 0x0404;
  EXPECT_TRUE(loader_.LoadTextResource(15600, "TEXT") == L"wrapped id");
  // Id 990 exists as TEXT, so this shows that the type must match as well as the id.
  EXPECT_TRUE(loader_.LoadTextResource(990, "XML").IsEmpty());
  EXPECT_TRUE(loader_.LoadTextResource(998, "TEXT").IsEmpty());
}

// Uses no fixture, since the fixture's SetUp would load a module.
TEST(ResourceLoaderWithoutModuleTest, EverythingIsEmpty) {
  CResourceLoader loader;
  EXPECT_EQ(loader.GetModule(), nullptr);
  EXPECT_TRUE(loader.LoadStringById(991).IsEmpty());
  EXPECT_TRUE(loader.LoadTextResource(990, "TEXT").IsEmpty());
  DebugCapture capture;
  TempFolder scratch;
  EXPECT_EQ(loader.ExtractFileFromRes(990, L"BIN", (scratch / L"x.bin").c_str()), 0);
  EXPECT_TRUE(capture.Saw(L"CResourceLoader::ExtractFileFromRes: m_hRes is NULL!\n"));
}

TEST(ResourceLoaderModuleTest, LoadsOnceAndFreesOnDestruction) {
  HMODULE module = nullptr;
  {
    CResourceLoader loader;
    EXPECT_EQ(loader.LoadModule(L"no_such_module.dll"), 0);
    EXPECT_EQ(loader.GetModule(), nullptr);
    ASSERT_EQ(loader.LoadModule(kModule.c_str()), 1);
    module = loader.GetModule();
    ASSERT_NE(module, nullptr);
    // Returns 1 because a module is already held, not because the named one was loaded; the
    // unchanged handle below shows this.
    EXPECT_EQ(loader.LoadModule(L"Brmlib.dll"), 1);
    EXPECT_EQ(loader.GetModule(), module) << "a second load keeps the first module";
  }
  // The handle lookup gives null only once the last reference is gone, so this must come after the
  // block that destroys the loader.
  EXPECT_EQ(::GetModuleHandleW(kModule.c_str()), nullptr);
}

TEST_F(ResourceLoaderTest, ExtractWritesTheResourceBytesOverAnExistingFile) {
  TempFolder scratch;
  const std::wstring target = scratch / L"out.bin";
  // The old file is longer than the resource's 261 bytes, so leftover content would show up in the
  // comparison.
  ASSERT_TRUE(test_support::WriteBytes(target, std::string(1000, 'x')));
  EXPECT_EQ(loader_.ExtractFileFromRes(990, L"BIN", target.c_str()), 1);
  std::string expected;
  for (int i = 0; i < 256; ++i) expected.push_back(static_cast<char>(i));
  // The explicit length is needed because the text starts with NUL bytes, at which a plain C
  // string would end.
  expected += std::string("\0\0end", 5);
  EXPECT_EQ(test_support::ReadBytes(target), expected);
}

TEST_F(ResourceLoaderTest, ExtractFailures) {
  TempFolder scratch;
  DebugCapture capture;
  EXPECT_EQ(loader_.ExtractFileFromRes(990, L"BIN", nullptr), 0);
  EXPECT_EQ(loader_.ExtractFileFromRes(990, L"BIN", (scratch / L"missing\\out.bin").c_str()), 0);
  EXPECT_TRUE(capture.Saw(L"CResourceLoader::ExtractFileFromRes:: Create File Failed!\n"));
  EXPECT_EQ(loader_.ExtractFileFromRes(997, L"BIN", (scratch / L"out.bin").c_str()), 0);
  // Guards the call to back() below, which needs at least one line.
  ASSERT_FALSE(capture.lines().empty());
  // A match at position 0 means the line starts with this text; the error number after it is left
  // open.
  EXPECT_EQ(capture.lines().back().rfind(
                L"CResourceLoader::ExtractFileFromRes: cannot find BIN resource! Error=", 0),
            0u);
  // An integer resource type is named by its number, not read as text.
  EXPECT_EQ(loader_.ExtractFileFromRes(997, MAKEINTRESOURCEW(10), (scratch / L"out.bin").c_str()), 0);
  EXPECT_EQ(
      capture.lines().back().rfind(L"CResourceLoader::ExtractFileFromRes: cannot find #10 resource!", 0), 0u);
}

// The helpers inside a DLL of a chosen folder, through the probe DLL.
class LoaderFolderTest : public ::testing::Test {
 protected:
  // Copies the probe into `folder`, loads it there and asks it to load
  // the resource module; returns the loaded module's path ("" when none).
  std::wstring LoadFrom(const std::wstring& folder, HMODULE* probeModule = nullptr,
                        HMODULE* currentModule = nullptr) {
    const std::wstring probe = folder + L"\\wh_loader_probe.dll";
    // Setup failures return marker texts because ASSERT macros cannot be used in a function that
    // returns a value. Angle brackets are not allowed in Windows file names, so a marker cannot be
    // mistaken for a path or for the empty "not found" result.
    if (!::CopyFileW((ProgramFolder() + L"\\wh_loader_probe.dll").c_str(), probe.c_str(), FALSE))
      return L"<copy>";
    platform::UniqueModule module(::LoadLibraryW(probe.c_str()));
    if (!module) return L"<load>";
    using Probe = int (*)(const wchar_t*, wchar_t*, DWORD);
    using Current = HMODULE (*)();
    auto load =
        reinterpret_cast<Probe>(reinterpret_cast<void*>(::GetProcAddress(module.get(), "ProbeLoadModule")));
    auto current = reinterpret_cast<Current>(
        reinterpret_cast<void*>(::GetProcAddress(module.get(), "ProbeCurrentModule")));
    if (!load || !current) return L"<exports>";
    if (probeModule) *probeModule = module.get();
    if (currentModule) *currentModule = current();
    // Zeroed so that the result is an empty string if the probe writes no path.
    wchar_t loaded[MAX_PATH] = {};
    load(kModule.c_str(), loaded, MAX_PATH);
    return loaded;
  }
  static bool SamePath(const std::wstring& a, const std::wstring& b) {
    // Compares without regard to case, as Windows file names do.
    return ::CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
  }
  void PlaceModule(const std::wstring& folder) {
    // A failed copy fails the test but leaves only this helper; the calling test carries on.
    ASSERT_TRUE(
        ::CopyFileW((ProgramFolder() + L"\\" + kModule).c_str(), (folder + L"\\" + kModule).c_str(), FALSE));
  }
  TempFolder scratch_;
};

TEST_F(LoaderFolderTest, CurrentModuleIsTheDllThatHoldsTheHelpers) {
  HMODULE probe = nullptr;
  HMODULE current = nullptr;
  LoadFrom(scratch_.path(), &probe, &current);
  // Needed beside the next check, since both handles stay null when LoadFrom gives up early and
  // would then compare equal.
  EXPECT_NE(probe, nullptr);
  EXPECT_EQ(current, probe);
}

TEST_F(LoaderFolderTest, ModuleBesideTheCallerIsPreferred) {
  const std::wstring x64 = scratch_ / L"x64";
  ::CreateDirectoryW(x64.c_str(), nullptr);
  PlaceModule(scratch_.path());
  PlaceModule(x64);
  // Both folders hold a copy, so only the loaded path tells which one was chosen.
  EXPECT_TRUE(SamePath(LoadFrom(x64), x64 + L"\\" + kModule)) << std::string(x64.begin(), x64.end());
}

TEST_F(LoaderFolderTest, CallerInAnX64FolderFindsTheModuleOneUp) {
  for (const wchar_t* name : {L"x64", L"X64"}) {
    // A new root for each spelling, because x64 and X64 normally name the same folder on Windows.
    TempFolder root;
    const std::wstring sub = root / name;
    ::CreateDirectoryW(sub.c_str(), nullptr);
    PlaceModule(root.path());
    EXPECT_TRUE(SamePath(LoadFrom(sub), root / kModule));
  }
}

TEST_F(LoaderFolderTest, FolderNamedBin64IsNotCutToBin) {
  const std::wstring bin = scratch_ / L"bin";
  const std::wstring bin64 = scratch_ / L"bin64";
  ::CreateDirectoryW(bin.c_str(), nullptr);
  ::CreateDirectoryW(bin64.c_str(), nullptr);
  // Both copies are decoys: one where cutting "64" off the name would lead, one where going up a
  // folder would. The empty result also shows that the copy beside the test program is not picked
  // up.
  PlaceModule(bin);
  PlaceModule(scratch_.path());
  EXPECT_EQ(LoadFrom(bin64), L"");
}

}  // namespace
