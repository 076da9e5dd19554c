#include "addinstarter/launcher.h"

#include <commctrl.h>
#include <objbase.h>

#include "addinstarter/launcher_args.h"
#include "addinstarter/program_start.h"
#include "platform/unique_handle.h"
#include "winhelpers/debug_output.h"
#include "winhelpers/resource_loader.h"
#include "wlog/wlog.h"

namespace addinstarter {

namespace {

CResourceLoader* g_resources = nullptr;  // not owned: lives on LauncherMain's stack

// The load guard's one export, called first; its result is not used. Loaded
// by full path from the program's folder, never by a search.
void CallLoadGuard() {
  const std::wstring folder = ProgramFolder();
  if (folder.empty()) return;
  platform::UniqueModule guard(::LoadLibraryW((folder + L"\\LoadGuard.dll").c_str()));
  if (!guard) return;
  using HackCheckFn = int(WINAPI*)();
  const auto hackCheck =
      reinterpret_cast<HackCheckFn>(reinterpret_cast<void*>(::GetProcAddress(guard.get(), "HackCheck")));
  if (hackCheck != nullptr) hackCheck();
}

}  // namespace

CResourceLoader* LauncherResources() {
  return g_resources;
}

std::wstring LoadLauncherString(UINT id) {
  if (g_resources == nullptr) return std::wstring();
  return g_resources->LoadStringById(id).c_str();
}

void ShowLauncherBox(UINT textId, UINT captionId) {
  ::MessageBoxW(::GetActiveWindow(), LoadLauncherString(textId).c_str(),
                LoadLauncherString(captionId).c_str(), MB_OK);
}

int RunMessageLoop() {
  MSG message = {};
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}

int Run(const std::wstring& commandLine, int show) {
  CAutoFunTrace trace(L"Run");
  winhelpers::DebugOut(L"Command line of addinstarter:");
  winhelpers::DebugOut(commandLine.c_str());
  const std::vector<std::wstring> args = SplitArguments(commandLine);
  switch (DecideCommand(commandLine)) {
    case Command::kCheckForUpdate:
      return RunOutlookPluginCheckForUpdate(args, show);
    case Command::kLyncCheckForUpdate:
      return RunLyncPluginCheckForUpdate(args, show);
    case Command::kInvite:
      return RunInvite(args, show);
    case Command::kInstallHook:
      return RunOutlookPluginInstall();
    case Command::kUninstallHook:
      return RunOutlookPluginUninstall();
    case Command::kRegisterSip:
      return RegisterSipHandler();
    case Command::kUnregisterSip:
      return UnregisterSipHandler();
    case Command::kSipLink:
      return HandleSipUri(args[0]);
    case Command::kNone:
      break;
  }
  return 0;
}

int LauncherMain(HINSTANCE instance, const wchar_t* commandLine, int show) {
  CallLoadGuard();
  const HRESULT com = ::CoInitialize(nullptr);
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_BAR_CLASSES};
  ::InitCommonControlsEx(&controls);
  int result = 0;
  {
    CResourceLoader resources;
    g_resources = &resources;
    // A missing resource module does not stop the program: texts are empty.
    resources.LoadModule(L"koprc.dll");
    (void)instance;
    result = Run(commandLine != nullptr ? commandLine : L"", show);
    g_resources = nullptr;
  }
  if (SUCCEEDED(com)) ::CoUninitialize();
  return result;
}

}  // namespace addinstarter
