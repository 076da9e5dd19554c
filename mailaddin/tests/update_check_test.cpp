// The update check: the daily rule over lastCheckVersionTime, and the
// launcher started from the add-in's folder only after its check, on the
// very file that was checked.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "bridge/code_signature.h"
#include "bridge/signer_name.h"
#include "global_info_fixture.h"
#include "mailaddin/state/global_info.h"
#include "test_support/files.h"
#include "test_support/log_capture.h"
#include "test_support/temp_folder.h"
#include "test_support/wait.h"
#include "winhelpers/resource_loader.h"

namespace {

using mailaddin::LaunchResult;
using mailaddin_test::AddinValues;
using mailaddin_test::RecordedMessageBoxes;

constexpr LONGLONG kNow = 1797000000;  // 2026-12-11
// Serves twice: as the mark for "store nothing" in a case, and as the default `LastCheckTime`
// hands back when there is no value. It must stay different from the times the cases store.
constexpr LONGLONG kMissing = -1;

LONGLONG FixedClock() {
  return kNow;
}

// The launcher checks made while it lives; each is answered with `accept`.
// It also records whether the file could be opened for writing during its
// check.
class RecordedChecks {
 public:
  // The verifier is a plain function pointer and can carry no object, so the answers and records
  // are static. Each construction clears them, and two instances alive at once would share them;
  // the tests therefore end one before making the next.
  explicit RecordedChecks(bool accept) {
    accept_ = accept;
    paths_.clear();
    writable_.clear();
    previous_ = mailaddin::SetLauncherVerifier(&Check);
  }
  ~RecordedChecks() { mailaddin::SetLauncherVerifier(previous_); }
  const std::vector<std::wstring>& paths() const { return paths_; }
  const std::vector<bool>& writableDuringCheck() const { return writable_; }

 private:
  // Stands in for the signature check. The probe shares everything, so it can fail only if the
  // caller already holds the file with a share mode that excludes writers. Acceptance also demands
  // a real handle: a caller that passes null or `INVALID_HANDLE_VALUE` is refused even when
  // `accept_` is true.
  static bool Check(const wchar_t* path, HANDLE lockedFile) {
    paths_.push_back(path);
    HANDLE writer = ::CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, 0, nullptr);
    writable_.push_back(writer != INVALID_HANDLE_VALUE);
    if (writer != INVALID_HANDLE_VALUE) ::CloseHandle(writer);
    return accept_ && lockedFile != nullptr && lockedFile != INVALID_HANDLE_VALUE;
  }

  static inline bool accept_ = false;
  static inline std::vector<std::wstring> paths_;
  static inline std::vector<bool> writable_;
  // Put back by the destructor, so a test that stops early on a failed ASSERT still leaves the
  // earlier verifier in place.
  mailaddin::LauncherVerifier previous_;
};

class DailyCheckTest : public ::testing::Test {
 protected:
  // The clock is process-wide; `TearDown` restores it so that other tests do not run at the fixed
  // time.
  void SetUp() override { previousClock_ = mailaddin::SetUnixClock(&FixedClock); }
  void TearDown() override { mailaddin::SetUnixClock(previousClock_); }

  AddinValues values_;
  RecordedMessageBoxes boxes_;
  CGlobalInfo info_;
  mailaddin::UnixClock previousClock_ = nullptr;
};

// The limit is strict. With the clock at 1797000000, a stored 1796913600 (86400 seconds ago)
// starts nothing, while 1796913599 does. A time in the future gives a negative age and starts
// nothing either.
TEST_F(DailyCheckTest, StartsTheLauncherOnlyMoreThanADayAfterTheLastStart) {
  const struct {
    const wchar_t* name;
    LONGLONG stored;  // kMissing: no value
    bool starts;
  } kCases[] = {
      {L"exactly a day", kNow - 86400, false},
      {L"a day and a second", kNow - 86401, true},
      {L"an hour", kNow - 3600, false},
      {L"never checked", kMissing, true},
      {L"in the future", kNow + 86400 * 30, false},
  };
  for (const auto& c : kCases) {
    values_.Clear();
    if (c.stored != kMissing) AddinValues::SetLastCheckTime(c.stored);
    boxes_.shown.clear();
    // Never accepted here: an attempt shows error 7 instead of running a
    // launcher.
    RecordedChecks checks(false);
    info_.CheckForUpdateDaily();
    EXPECT_EQ(boxes_.shown.size(), c.starts ? 1u : 0u) << c.name;
    // An attempt writes the current time even though the launcher is refused, so a refusal also
    // counts as the day's check. Without an attempt the stored value stays, and a missing one
    // stays missing.
    EXPECT_EQ(AddinValues::LastCheckTime(kMissing), c.starts ? kNow : c.stored) << c.name;
  }
}

TEST_F(DailyCheckTest, WithAutomaticUpdatesOffNeitherReadsNorWritesTheTime) {
  // Either setting alone must switch the check off: first the user's value, then the machine's,
  // which is written to the 64-bit registry view.
  for (bool machine : {false, true}) {
    values_.Clear();
    if (machine) {
      values_.SetMachineDword(L"autoUpdate", 0, KEY_WOW64_64KEY);
    } else {
      values_.SetUserDword(L"autoUpdate", 0);
    }
    RecordedChecks checks(false);
    info_.CheckForUpdateDaily();
    // With no time stored, a check that was allowed would start at once. That the value is still
    // missing shows the setting is honoured before the time is written.
    EXPECT_EQ(AddinValues::LastCheckTime(kMissing), kMissing);
    EXPECT_TRUE(boxes_.shown.empty());
  }
}

TEST_F(DailyCheckTest, ARefusedLauncherIsLoggedAndShownAsErrorSevenAfterTheTimeIsWritten) {
  test_support::LogCapture log;
  RecordedChecks checks(false);
  info_.StartCheckForUpdate(true);
  EXPECT_EQ(AddinValues::LastCheckTime(kMissing), kNow);
  EXPECT_TRUE(log.Contains(L"ERROR: The AddinStarter.exe is illegal!"));
  CResourceLoader strings;
  ASSERT_TRUE(strings.LoadModule(L"koprc.dll"));
  ASSERT_EQ(boxes_.shown.size(), 1u);
  // The expected text is loaded from the resource module by its id, so the comparison does not
  // depend on the language of the run.
  EXPECT_EQ(boxes_.shown[0].text, strings.LoadStringById(208).c_str());
}

// The backslash belongs to what is removed. That is why `box64` keeps its ending in the second
// case while the folder `\x64` after it goes, and why a `\x64` in the middle of the path goes as
// well as the last one.
TEST(LauncherFolder, DropsEveryX64FolderOfThePath) {
  const struct {
    const wchar_t* module;
    const wchar_t* launcher;
  } kCases[] = {
      {L"C:\\Program Files\\Parlanten\\x64", L"C:\\Program Files\\Parlanten"},
      {L"C:\\Tools\\box64\\x64", L"C:\\Tools\\box64"},
      {L"C:\\a\\x64\\b\\x64", L"C:\\a\\b"},
      {L"C:\\Program Files\\Parlanten", L"C:\\Program Files\\Parlanten"},
      {L"C:\\data\\x64files", L"C:\\datafiles"},
  };
  for (const auto& c : kCases) {
    EXPECT_STREQ(mailaddin::LauncherFolder(c.module).c_str(), c.launcher) << c.module;
  }
}

class LauncherTest : public ::testing::Test {
 protected:
  // The stand-in launcher as `folder`\AddinStarter.exe.
  void PlaceLauncher(const std::wstring& folder) {
    ::CreateDirectoryW(folder.c_str(), nullptr);
    // FALSE lets the copy replace a launcher already in the folder.
    ASSERT_TRUE(::CopyFileW((test_support::ProgramFolder() + L"\\mailaddin_launcher_standin.exe").c_str(),
                            (folder + L"\\AddinStarter.exe").c_str(), FALSE));
  }
  // The command lines the stand-in recorded in `folder`.
  static std::wstring Recorded(const std::wstring& folder) {
    // The record is read as raw UTF-16. The division rounds down, so an odd byte at the end, as in
    // a record read halfway through a write, is left out.
    const std::string bytes = test_support::ReadBytes(folder + L"\\launch_record.txt");
    return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
  }
  // The launcher runs as its own process, so its record can appear after `StartLauncher` has
  // returned; the tests poll for it instead of reading once.
  static bool WaitForRecord(const std::wstring& folder) {
    return test_support::WaitUntil([&] { return !Recorded(folder).empty(); }, 20000);
  }

  test_support::TempFolder temp_;
};

TEST_F(LauncherTest, StartsTheCheckedFileWithTheUpdateCommandLines) {
  PlaceLauncher(temp_.path());
  {
    // The block ends this recorder before the second one is made, so the second does not save the
    // first one's `Check` as the verifier to restore.
    RecordedChecks checks(true);
    EXPECT_EQ(mailaddin::StartLauncher(temp_.path().c_str(), false), LaunchResult::kStarted);
    ASSERT_TRUE(WaitForRecord(temp_.path()));
    EXPECT_EQ(Recorded(temp_.path()), L"/CheckForUpdate\n");
    ASSERT_EQ(checks.paths().size(), 1u);
    EXPECT_EQ(checks.paths()[0], temp_ / L"AddinStarter.exe");
    // Nobody can write the launcher while it is checked.
    EXPECT_FALSE(checks.writableDuringCheck()[0]);
  }
  ::DeleteFileW((temp_ / L"launch_record.txt").c_str());
  // The first record has been deleted by now; otherwise the wait below would be met by the earlier
  // run's text.
  RecordedChecks checks(true);
  EXPECT_EQ(mailaddin::StartLauncher(temp_.path().c_str(), true), LaunchResult::kStarted);
  ASSERT_TRUE(WaitForRecord(temp_.path()));
  EXPECT_EQ(Recorded(temp_.path()), L"/CheckForUpdate /PromptUpToDate\n");
}

TEST_F(LauncherTest, ChecksAndStartsTheSameFileForAnAddinInAnX64Folder) {
  // The add-in in box64\x64: the launcher is the one in box64. A decoy where
  // a check that dropped every "x64" would have looked is never touched.
  const std::wstring box = temp_ / L"box64";
  PlaceLauncher(box);
  PlaceLauncher(temp_ / L"bo");
  RecordedChecks checks(true);
  const Brm::CStringT<wchar_t> folder = mailaddin::LauncherFolder((box + L"\\x64").c_str());
  EXPECT_EQ(mailaddin::StartLauncher(folder, false), LaunchResult::kStarted);
  ASSERT_TRUE(WaitForRecord(box));
  EXPECT_EQ(Recorded(box), L"/CheckForUpdate\n");
  ASSERT_EQ(checks.paths().size(), 1u);
  EXPECT_EQ(checks.paths()[0], box + L"\\AddinStarter.exe");
  // Read after the record in `box64` has arrived, so the started launcher has had its time to
  // write.
  EXPECT_TRUE(Recorded(temp_ / L"bo").empty());
}

// What the trust check finds in the launcher: a trusted signature whose
// chain holds these names, signing certificate first.
class SignedFiles {
 public:
  // The chain is static for the same reason as in `RecordedChecks`: the reader is a bare function
  // pointer.
  explicit SignedFiles(std::vector<std::wstring> chain) {
    chain_ = std::move(chain);
    previous_ = SetFileTrustReader(&Read);
  }
  ~SignedFiles() { SetFileTrustReader(previous_); }
  SignedFiles(const SignedFiles&) = delete;
  SignedFiles& operator=(const SignedFiles&) = delete;

 private:
  // Ignores the path and the handle, so every file looks signed by the one chain given. The code
  // under test has only the names to decide on.
  static long Read(const wchar_t*, HANDLE, std::vector<std::vector<std::wstring>>* signerChains) {
    if (signerChains != nullptr) *signerChains = {chain_};
    return 0;
  }

  static inline std::vector<std::wstring> chain_;
  FileTrustReader previous_ = nullptr;
};

// The add-in's own check, not the test's: only a launcher that the
// system's publisher signed is started.
TEST_F(LauncherTest, ALauncherSignedByAnotherPublisherIsRefused) {
  PlaceLauncher(temp_.path());
  // Null takes out any replacement, so the add-in's own verifier runs and gets its names from
  // `SignedFiles`.
  const mailaddin::LauncherVerifier previous = mailaddin::SetLauncherVerifier(nullptr);
  const struct {
    const char* name;
    std::vector<std::wstring> chain;
    LaunchResult result;
  } kCases[] = {
      {"the system's publisher", {kSystemPublisherName, L"Code Signing CA"}, LaunchResult::kStarted},
      {"another publisher", {L"Another Publisher, Inc.", L"Code Signing CA"}, LaunchResult::kRefused},
      // A certification authority of that name further up does not sign.
      {"the name above the signer",
       {L"Another Publisher, Inc.", kSystemPublisherName},
       LaunchResult::kRefused},
  };
  for (const auto& c : kCases) {
    ::DeleteFileW((temp_ / L"launch_record.txt").c_str());
    SignedFiles signedBy(c.chain);
    EXPECT_EQ(mailaddin::StartLauncher(temp_.path().c_str(), false), c.result) << c.name;
    if (c.result == LaunchResult::kStarted) {
      // Waiting here also keeps the started process from writing its record after the next round's
      // delete, which would make a refused case look started.
      EXPECT_TRUE(WaitForRecord(temp_.path())) << c.name;
    }
  }
  mailaddin::SetLauncherVerifier(previous);
  EXPECT_TRUE(Recorded(temp_.path()).empty());
}

TEST_F(LauncherTest, AnUnsignedOrMissingLauncherIsRefusedAndNotStarted) {
  PlaceLauncher(temp_.path());
  EXPECT_EQ(mailaddin::StartLauncher(temp_.path().c_str(), false), LaunchResult::kRefused);
  RecordedChecks checks(true);
  EXPECT_EQ(mailaddin::StartLauncher((temp_ / L"empty").c_str(), false), LaunchResult::kRefused);
  // This recorder would accept a launcher, so the refusal above comes from the missing file
  // itself: the verifier is not even called.
  EXPECT_TRUE(checks.paths().empty());
  ::Sleep(500);
  // The pause of half a second gives a launcher started by mistake time to leave its record;
  // without it the empty record would prove little.
  EXPECT_TRUE(Recorded(temp_.path()).empty());
}

}  // namespace
