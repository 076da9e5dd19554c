/*
 * Checks the test helpers against the running system: real files, timers, child processes, windows
 * and a PNG decoded by a separate library. Most tests build what they need and remove it again,
 * but the session test also depends on a keeper process started before the run. The process
 * helpers here walk system snapshots to count programs or find loaded modules. windows.h has to
 * come before tlhelp32.h, which uses its types.
 */
#include <windows.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <cstdint>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include "platform/unique_handle.h"
#include "test_support/files.h"
#include "test_support/log_capture.h"
#include "test_support/process.h"
#include "test_support/temp_folder.h"
#include "test_support/wait.h"
#include "test_support/window_picture.h"

namespace {

using test_support::Exists;
using test_support::ReadBytes;
using test_support::TempFolder;
using test_support::WriteBytes;

TEST(TempFolderTest, EachFolderIsFreshAndGoesWithEverythingInIt) {
  // Declared outside the scope so that the path can still be checked after both folders are
  // destroyed.
  std::wstring kept;
  {
    TempFolder first;
    TempFolder second;
    ASSERT_TRUE(Exists(first.path()));
    EXPECT_NE(first.path(), second.path());
    kept = first.path();
    ASSERT_TRUE(::CreateDirectoryW((first / L"sub").c_str(), nullptr));
    ASSERT_TRUE(WriteBytes(first / L"sub\\a.txt", "a"));
    ASSERT_TRUE(WriteBytes(first / L"locked.txt", "b"));
    // Windows refuses to delete a read-only file, so the clean-up has to clear the attribute
    // first. The subfolder with a file in it likewise needs a recursive removal.
    ASSERT_TRUE(::SetFileAttributesW((first / L"locked.txt").c_str(), FILE_ATTRIBUTE_READONLY));
  }
  EXPECT_FALSE(Exists(kept));
}

TEST(FilesTest, BytesRoundTripAndAMissingFileReadsEmpty) {
  TempFolder folder;
  // The length is given because the embedded null would otherwise end the string after "a". The
  // line ending and the 0xFF byte would reveal any text translation on the way.
  const std::string bytes("a\0b\r\n\xFF", 6);
  ASSERT_TRUE(WriteBytes(folder / L"f.bin", bytes));
  EXPECT_EQ(ReadBytes(folder / L"f.bin"), bytes);
  ASSERT_TRUE(WriteBytes(folder / L"f.bin", "x"));
  EXPECT_EQ(ReadBytes(folder / L"f.bin"), "x") << "a write replaces the whole file";
  EXPECT_EQ(ReadBytes(folder / L"missing.bin"), "");
  // Writing creates the file but not the folders above it.
  EXPECT_FALSE(WriteBytes(folder / L"no\\such\\folder.bin", "x"));
}

// A global, because a timer procedure receives no pointer from its caller.
bool g_timerFired = false;
void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD) {
  g_timerFired = true;
}

TEST(WaitTest, PumpUntilDispatchesThisThreadsMessagesAndGivesUpAtTheLimit) {
  // Reset here so that repeating the test in one process does not pass on an earlier firing.
  g_timerFired = false;
  // A timer without a window posts to this thread, so OnTimer runs only if PumpUntil dispatches
  // messages while it waits.
  const UINT_PTR timer = ::SetTimer(nullptr, 0, 10, &OnTimer);
  ASSERT_NE(timer, 0u);
  EXPECT_TRUE(test_support::PumpUntil([] { return g_timerFired; }));
  ::KillTimer(nullptr, timer);
  const ULONGLONG start = ::GetTickCount64();
  // Only the lower bound of the elapsed time is checked, since a busy machine may take longer than
  // 100 ms.
  EXPECT_FALSE(test_support::PumpUntil([] { return false; }, 100));
  EXPECT_GE(::GetTickCount64() - start, 100u);
  EXPECT_FALSE(test_support::WaitUntil([] { return false; }, 50));
}

TEST(LogCaptureTest, SeesTheLoggersLinesAndPutsTheSinkBack) {
  {
    test_support::LogCapture capture;
    WLOG(0) << L"captured line";
    EXPECT_TRUE(capture.Contains(L"ERROR: captured line"));
    // Exactly one line, so the logger neither repeats the message nor splits off its prefix.
    ASSERT_EQ(capture.lines().size(), 1u);
  }
  // Runs after the capture's scope has ended; the null that comes back shows that no sink of its
  // own was left behind.
  EXPECT_EQ(Output2CONSOLE::SetSink(nullptr), nullptr);
}

}  // namespace

namespace {

int RunningCopiesOf(const wchar_t* exeName) {
  const platform::UniqueKernelHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  PROCESSENTRY32W entry = {};
  // Process32FirstW fails unless the size is filled in, and the count would then stay 0.
  entry.dwSize = sizeof(entry);
  int count = 0;
  for (BOOL more = ::Process32FirstW(snapshot.get(), &entry); more;
       more = ::Process32NextW(snapshot.get(), &entry)) {
    if (::_wcsicmp(entry.szExeFile, exeName) == 0) ++count;
  }
  return count;
}

}  // namespace

TEST(RunProgramTest, GivesTheExitCodeAndEndsAProgramThatOverstaysItsLimit) {
  EXPECT_EQ(test_support::RunProgram(L"cmd.exe /c exit 7"), 7u);
  // The path is quoted because the folder may contain spaces, which would otherwise split the
  // command line.
  EXPECT_EQ(test_support::RunProgram(L"\"" + test_support::ProgramFolder() + L"\\no_such_program.exe\""),
            test_support::kProgramNotStarted);

  // The keeper waits until it is ended: it overstays any limit.
  const wchar_t kKeeper[] = L"wine_session_keeper.exe";
  // The run's own keeper may already be among these, so the test compares with this count and not
  // with zero.
  const int before = RunningCopiesOf(kKeeper);
  EXPECT_EQ(test_support::RunProgram(L"\"" + test_support::ProgramFolder() + L"\\" + kKeeper + L"\"", 300),
            test_support::kProgramTimedOut);
  // An ended process can stay in the process list for a moment, hence the wait instead of a single
  // look.
  EXPECT_TRUE(test_support::WaitUntil([&] { return RunningCopiesOf(kKeeper) == before; }));
}

// Whether process `id` has loaded the module `name`.
bool HasModule(DWORD id, const wchar_t* name) {
  // A snapshot that cannot be taken yields no entries, so false also covers a process that is gone
  // or cannot be opened.
  const platform::UniqueKernelHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, id));
  MODULEENTRY32W entry = {};
  entry.dwSize = sizeof(entry);
  for (BOOL more = ::Module32FirstW(snapshot.get(), &entry); more;
       more = ::Module32NextW(snapshot.get(), &entry)) {
    if (::_wcsicmp(entry.szModule, name) == 0) return true;
  }
  return false;
}

// The run's setup starts the session keeper to hold Wine's desktop shell for
// the whole run, which it does only as a program of the desktop: a test that
// joins the desktop then finds the shell running and never starts one as its
// own child (which would hold the test's output open until the shell left).
TEST(WineSessionTest, TheKeeperHasJoinedTheDesktopAndTheShellIsNoTestsChild) {
  ::GetDesktopWindow();
  // Taken after the desktop window was asked for, so a shell started by that call would be in the
  // list with this process as its parent.
  const platform::UniqueKernelHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof(entry);
  int keepers = 0, shells = 0;
  for (BOOL more = ::Process32FirstW(snapshot.get(), &entry); more;
       more = ::Process32NextW(snapshot.get(), &entry)) {
    if (::_wcsicmp(entry.szExeFile, L"wine_session_keeper.exe") == 0) {
      ++keepers;
      EXPECT_TRUE(HasModule(entry.th32ProcessID, L"user32.dll")) << "a keeper outside the desktop";
    } else if (::_wcsicmp(entry.szExeFile, L"explorer.exe") == 0) {
      ++shells;
      EXPECT_NE(entry.th32ParentProcessID, ::GetCurrentProcessId()) << "the shell was started by this test";
    }
  }
  EXPECT_GE(keepers, 1) << "run it with CTest, whose setup starts the keeper";
  // Exactly one: none would mean that nothing holds the desktop, and two that something started
  // another shell.
  EXPECT_EQ(shells, 1);
}

TEST(WindowOfProcessTest, FindsTheProcesssOwnWindowOfTheClassOnly) {
  // The class needs no behaviour of its own, and the window stays hidden with no size; it exists
  // only to be found by class name and process.
  WNDCLASSEXW windowClass = {};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = ::DefWindowProcW;
  windowClass.hInstance = ::GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"TestSupportSearchedWindow";
  ASSERT_NE(::RegisterClassExW(&windowClass), 0);
  const HWND window = ::CreateWindowExW(0, windowClass.lpszClassName, L"", WS_OVERLAPPED, 0, 0, 0, 0, nullptr,
                                        nullptr, windowClass.hInstance, nullptr);
  ASSERT_NE(window, nullptr);
  const DWORD self = ::GetCurrentProcessId();
  EXPECT_EQ(test_support::WindowOfProcess(self, L"TestSupportSearchedWindow"), window);
  // The searched name is the beginning of the real class name, so a prefix match would wrongly
  // find the window.
  EXPECT_EQ(test_support::WindowOfProcess(self, L"TestSupportSearched"), nullptr);  // whole names only
  // The session's desktop shell owns windows too, but none of this class.
  DWORD shell = 0;
  ::GetWindowThreadProcessId(::GetDesktopWindow(), &shell);
  ASSERT_NE(shell, 0u);
  // Were the desktop owned by this process, the next check would search the same process again and
  // prove nothing about others.
  ASSERT_NE(shell, self);
  EXPECT_EQ(test_support::WindowOfProcess(shell, L"TestSupportSearchedWindow"), nullptr);
  ::DestroyWindow(window);
  // The class is still registered at this point, so the null result comes from the window being
  // gone.
  EXPECT_EQ(test_support::WindowOfProcess(self, L"TestSupportSearchedWindow"), nullptr);
  ::UnregisterClassW(windowClass.lpszClassName, windowClass.hInstance);
}

// The pixels come back from the file as they were given, opaque whatever
// their top byte; a folder that cannot be made is a failure.
TEST(PixelsPictureTest, WritesOpaquePixelsTopRowFirstAndFailsWithoutAFolder) {
  // The top bytes are 00, FF, 12 and 80, to show that none of them reaches the file as alpha:
  // 0x80102030 must read back as 10 20 30 FF. All six colours differ, so swapped rows or channels
  // are noticed.
  const std::uint32_t pixels[] = {0x00FF0000, 0xFF00FF00, 0x12345678,  // top row
                                  0x00000000, 0x00FFFFFF, 0x80102030};
  TempFolder folder;
  // This folder does not exist yet; saving has to create it.
  const std::string sub = folder.narrow() + "\\pictures";
  ASSERT_TRUE(test_support::SavePixelsPicture(pixels, 3, 2, sub, "six.png"));
  int width = 0;
  int height = 0;
  int channels = 0;
  // Asking for four channels fixes the layout at four bytes a pixel, whatever the file itself
  // stores.
  unsigned char* read = stbi_load((sub + "/six.png").c_str(), &width, &height, &channels, 4);
  ASSERT_NE(read, nullptr);
  ASSERT_EQ(width, 3);
  ASSERT_EQ(height, 2);
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    // Pixels run row after row: index 3, the first of the second row, starts at byte 12.
    const unsigned char* p = read + i * 4;
    EXPECT_EQ(p[0], (pixels[i] >> 16) & 0xFF);
    EXPECT_EQ(p[1], (pixels[i] >> 8) & 0xFF);
    EXPECT_EQ(p[2], pixels[i] & 0xFF);
    EXPECT_EQ(p[3], 0xFF);
  }
  stbi_image_free(read);
  // Two levels are missing here and saving makes only the last one, so it has to report failure.
  EXPECT_FALSE(test_support::SavePixelsPicture(pixels, 3, 2, folder.narrow() + "\\no\\such", "six.png"));
}
