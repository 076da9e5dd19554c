// The update check: the launcher is started with an update command line,
// at most once a day when automatic updates are enabled.
#include <string>

#include "bridge/code_signature.h"
#include "bridge/signer_name.h"
#include "mailaddin/state/global_info.h"
#include "platform/unique_handle.h"
#include "winhelpers/paths.h"
#include "winhelpers/process.h"
#include "winhelpers/registry.h"
#include "winhelpers/time_convert.h"
#include "wlog/wlog.h"

namespace {

constexpr wchar_t kLauncher[] = L"AddinStarter.exe";
constexpr wchar_t kLastCheckValue[] = L"lastCheckVersionTime";
constexpr LONGLONG kOneDay = 86400;

LONGLONG SystemUnixClock() {
  LONGLONG seconds = 0;
  GetUtcNowUnixTime(&seconds);
  return seconds;
}

// The launcher is one of the system's own deliverables: its publisher is
// named, as the launcher names it for the programs it starts.
bool VerifyLauncherSignature(const wchar_t* path, HANDLE lockedFile) {
  long status = 0;
  return VerifyTrustAndSigner(path, lockedFile, kSystemPublisherName, &status) == 1;
}

mailaddin::UnixClock g_clock = &SystemUnixClock;
mailaddin::LauncherVerifier g_verifier = &VerifyLauncherSignature;

// The folder of the module that holds this code.
Brm::CStringT<wchar_t> OwnModuleFolder() {
  wchar_t file[MAX_PATH] = {};
  const DWORD length = ::GetModuleFileNameW(GetCurrentModuleHandle(), file, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return Brm::CStringT<wchar_t>();
  std::wstring folder(file, length);
  const std::size_t separator = folder.find_last_of(L"\\/");
  folder.erase(separator == std::wstring::npos ? 0 : separator);
  return Brm::CStringT<wchar_t>(folder.c_str());
}

}  // namespace

namespace mailaddin {

UnixClock SetUnixClock(UnixClock clock) {
  const UnixClock previous = g_clock;
  g_clock = clock != nullptr ? clock : &SystemUnixClock;
  return previous;
}

LauncherVerifier SetLauncherVerifier(LauncherVerifier verifier) {
  const LauncherVerifier previous = g_verifier;
  g_verifier = verifier != nullptr ? verifier : &VerifyLauncherSignature;
  return previous;
}

Brm::CStringT<wchar_t> LauncherFolder(const Brm::CStringT<wchar_t>& moduleFolder) {
  Brm::CStringT<wchar_t> folder = moduleFolder;
  folder.Replace(L"\\x64", L"");
  return folder;
}

LaunchResult StartLauncher(const Brm::CStringT<wchar_t>& folder, bool prompt) {
  Brm::CStringT<wchar_t> path = folder;
  AppendPath(path, kLauncher);
  // Held open without write or delete sharing from the check until the
  // program has started: the file that was checked is the file that runs.
  platform::UniqueKernelHandle lock(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!lock || !g_verifier(path.c_str(), lock.get())) return LaunchResult::kRefused;
  const wchar_t* parameters = prompt ? L"/CheckForUpdate /PromptUpToDate" : L"/CheckForUpdate";
  return LaunchProcess(folder.c_str(), kLauncher, parameters, FALSE) ? LaunchResult::kStarted
                                                                     : LaunchResult::kNotStarted;
}

}  // namespace mailaddin

void CGlobalInfo::CheckForUpdateDaily() {
  CAutoFunTrace trace(L"CGlobalInfo::CheckForUpdateDaily");
  if (!IsAutoUpdateEnabled()) return;
  LONGLONG last = 0;
  if (!ReadRegBinary(HKEY_CURRENT_USER, kAddinRegistryKey, kLastCheckValue, reinterpret_cast<BYTE*>(&last),
                     sizeof(last))) {
    last = 0;
  }
  // Wrapping subtraction: a stored time far from now cannot overflow.
  const auto elapsed =
      static_cast<LONGLONG>(static_cast<ULONGLONG>(g_clock()) - static_cast<ULONGLONG>(last));
  if (elapsed > kOneDay) {
    StartCheckForUpdate(false);
  } else {
    WLOG(2) << L"Less than one day before last update";
  }
}

void CGlobalInfo::StartCheckForUpdate(bool prompt) {
  CAutoFunTrace trace(L"CGlobalInfo::StartCheckForUpdate");
  const LONGLONG now = g_clock();
  WriteRegBinary(HKEY_CURRENT_USER, kAddinRegistryKey, kLastCheckValue, reinterpret_cast<const BYTE*>(&now),
                 sizeof(now));
  if (mailaddin::StartLauncher(mailaddin::LauncherFolder(OwnModuleFolder()), prompt) ==
      mailaddin::LaunchResult::kRefused) {
    WLOG(0) << L"The " << kLauncher << L" is illegal!";
    PopupError(7);
  }
}
