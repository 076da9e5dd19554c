/*
 * Decides which of the add-in's explorer controls are visible and carries out clicks on them.
 * Visibility is worked out by shared rules that query the registry, the client and the global
 * state through CurrentFacts. A click is mapped from its control id to a command, which either
 * calls the explorer service, starts an instant meeting or acts through the global state.
 * Scheduling commands need a service set by Advise; without one they do nothing.
 */
#include "mailaddin/explorer/kivo_exp.h"

#include <shellapi.h>

#include <cstdint>
#include <string>

#include "bridge/client_requests.h"
#include "mailaddin/explorer/explorer_commands.h"
#include "mailaddin/state/global_info.h"
#include "winhelpers/paths.h"
#include "winhelpers/registry.h"
#include "winhelpers/system_info.h"
#include "wlog/wlog.h"

namespace {

constexpr wchar_t kDisableInstantMeeting[] = L"disableInstantMeeting";
constexpr std::uint32_t kSharingCapability = 0x100;
constexpr int kVideoMeeting = 3;
constexpr int kSharingMeeting = 4;

void ShellOpenFolder(const wchar_t* folder) {
  ::ShellExecuteW(nullptr, L"open", folder, nullptr, nullptr, SW_SHOWDEFAULT);
}

// Replaceable through SetFolderOpener, and never null because the setter falls back to
// ShellOpenFolder.
mailaddin::FolderOpener g_folderOpener = ShellOpenFolder;

// The facts of the visibility rules, each read when a rule asks for it.
class CurrentFacts : public mailaddin::IExplorerVisibilityFacts {
 public:
  bool InstantMeetingDisabled() override {
    DWORD machine = 0;
    DWORD user = 0;
    ReadRegDwordAnyView(HKEY_LOCAL_MACHINE, kAddinRegistryKey, kDisableInstantMeeting, &machine);
    ReadRegDword(HKEY_CURRENT_USER, kAddinRegistryKey, kDisableInstantMeeting, &user);
    // Either value is enough to disable: machine 0 and user 1 gives true, so a user's 0 can't lift
    // a machine-wide setting.
    return machine != 0 || user != 0;
  }
  bool CanShareScreen() override {
    std::uint32_t mask = 0;
    // Zero means the call succeeded; the mask counts only then. A mask of 0x300 contains the 0x100
    // bit and passes, 0x0FF does not.
    return GetClientCapabilities(&mask) == 0 && (mask & kSharingCapability) != 0;
  }
  bool MayCheckForUpdate() override {
    CGlobalInfo* global = CGlobalInfo::Get();
    return IsUserAdmin() && global != nullptr && global->IsAutoUpdateEnabled();
  }
  bool HasPac(int index) override {
    CGlobalInfo* global = CGlobalInfo::Get();
    return global != nullptr && global->HasPacInfo(index);
  }
};

// Without global state the error is dropped silently.
void ShowError(int code) {
  if (CGlobalInfo* global = CGlobalInfo::Get()) global->PopupError(code);
}

}  // namespace

// Releases the reference to the service, which itself holds this object; without this call the two
// would keep each other alive.
STDMETHODIMP CKivoExp::UnAdvise() {
  service_.Reset();
  return S_OK;
}

// The old service is released first, so passing null or an object without the wanted interface
// leaves no service at all.
STDMETHODIMP CKivoExp::Advise(IDispatch* service) {
  service_.Reset();
  if (service != nullptr) service->QueryInterface(IID_PPV_ARGS(&service_));
  return S_OK;
}

STDMETHODIMP CKivoExp::GetVisible(BSTR controlId, VARIANT_BOOL* visible) {
  CAutoFunTrace trace(L"CKivoExp::GetVisible");
  // A null result pointer is accepted and ignored. If a rule throws, the caller's value stays as
  // it was.
  if (visible == nullptr) return S_OK;
  try {
    CurrentFacts facts;
    const mailaddin::ExplorerVisibility rule = mailaddin::VisibilityOfControl(controlId ? controlId : L"");
    *visible = mailaddin::IsExplorerControlVisible(rule, facts) ? VARIANT_TRUE : VARIANT_FALSE;
  } catch (...) {
    WLOG(0) << L"CKivoExp::GetVisible failed";
  }
  return S_OK;
}

STDMETHODIMP CKivoExp::OnDefaultAction(BSTR controlId) {
  CAutoFunTrace trace(L"CKivoExp::OnDefaultAction");
  try {
    const std::wstring id = controlId ? controlId : L"";
    // Only the log uses the shortened name; the command is looked up by the full id. The length
    // check matters because substr throws when it starts beyond the end.
    const std::wstring name = id.size() > mailaddin::kControlIdPrefixLength
                                  ? id.substr(mailaddin::kControlIdPrefixLength)
                                  : std::wstring();
    WLOG(2) << L"Click on [" << name << L"]";
    switch (mailaddin::CommandOfControl(id)) {
      case mailaddin::ExplorerCommand::kScheduleMeeting:
        if (service_) service_->NewMeetingWindow(AUTO_SCHEDULE_ONLINE_MEETING);
        break;
      case mailaddin::ExplorerCommand::kStartVideoMeeting:
        // A nonzero result is an error code and is shown to the user; zero shows nothing.
        if (const int result = StartInstantMeeting(kVideoMeeting)) ShowError(result);
        break;
      case mailaddin::ExplorerCommand::kStartGroupSharing:
        if (const int result = StartInstantMeeting(kSharingMeeting)) ShowError(result);
        break;
      case mailaddin::ExplorerCommand::kCheckForUpdate:
        if (CGlobalInfo* global = CGlobalInfo::Get()) global->StartCheckForUpdate(true);
        break;
      case mailaddin::ExplorerCommand::kOpenLogFolder:
        OpenLogFolder();
        break;
      case mailaddin::ExplorerCommand::kSchedulePac1:
        if (service_) service_->NewMeetingWindow(AUTO_SCHEDULE_PAC_1);
        break;
      case mailaddin::ExplorerCommand::kSchedulePac2:
        if (service_) service_->NewMeetingWindow(AUTO_SCHEDULE_PAC_2);
        break;
      case mailaddin::ExplorerCommand::kNone:
        break;
    }
  } catch (...) {
    WLOG(0) << L"CKivoExp::OnDefaultAction failed";
  }
  return S_OK;
}

void CKivoExp::OpenLogFolder() {
  // The day's log file in the product folder (both folders made when
  // missing), then its folder: it opens even before the first log line.
  SYSTEMTIME today = {};
  ::GetLocalTime(&today);
  const std::wstring fileName = mailaddin::LogFileName(today.wYear, today.wMonth, today.wDay);
  wchar_t path[MAX_PATH] = {};
  // Zero means no path could be made, and then no folder is opened.
  if (GetAppDataProductPath(fileName.c_str(), path) == 0) return;
  Brm::CStringT<wchar_t> folder(path);
  // Strips the file name, leaving the folder that the opener expects.
  CPathApi::RemoveFileSpec(folder);
  g_folderOpener(folder.c_str());
}

namespace mailaddin {

// Null brings back the shell's opener; the returned one lets the caller restore the earlier state.
FolderOpener SetFolderOpener(FolderOpener opener) {
  const FolderOpener previous = g_folderOpener;
  g_folderOpener = opener ? opener : ShellOpenFolder;
  return previous;
}

}  // namespace mailaddin
