#include "addinstarter/launcher.h"

#include <commctrl.h>
#include <objbase.h>

#include "addinstarter/launcher_args.h"
#include "addinstarter/program_start.h"
#include "addinstarter/sip_link.h"
#include "duilib/window/paint_manager_ui.h"
#include "platform/unique_handle.h"
#include "winhelpers/debug_output.h"
#include "winhelpers/resource_loader.h"
#include "wlog/wlog.h"

namespace addinstarter {

namespace {

CResourceLoader* g_resources = nullptr;  // not owned: lives on LauncherMain's stack
bool g_resourcesLoaded = false;
bool g_uiPrepared = false;
HRESULT g_com = E_FAIL;  // CoInitialize's result once the user interface is prepared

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
  if (g_resources != nullptr && !g_resourcesLoaded) {
    g_resourcesLoaded = true;
    // A missing resource module does not stop the program: texts are empty.
    g_resources->LoadModule(L"koprc.dll");
  }
  return g_resources;
}

std::wstring LoadLauncherString(UINT id) {
  CResourceLoader* resources = LauncherResources();
  if (resources == nullptr) return std::wstring();
  return resources->LoadStringById(id).c_str();
}

void PrepareLauncherUi() {
  if (g_uiPrepared) return;
  g_uiPrepared = true;
  g_com = ::CoInitialize(nullptr);
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_BAR_CLASSES};
  ::InitCommonControlsEx(&controls);
}

void ShowLauncherBox(UINT textId, UINT captionId) {
  PrepareLauncherUi();
  ::MessageBoxW(::GetActiveWindow(), LoadLauncherString(textId).c_str(),
                LoadLauncherString(captionId).c_str(), MB_OK);
}

int RunMessageLoop() {
  MSG message = {};
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    // The toolkit's windows take Tab, Enter and Escape before translation.
    if (DuiLib::CPaintManagerUI::TranslateMessage(&message)) continue;
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}

int Run(const std::wstring& commandLine, int show) {
  CAutoFunTrace trace(L"Run");
  const std::vector<std::wstring> args = SplitArguments(commandLine);
  const Command command = DecideCommand(commandLine);
  winhelpers::DebugOut(L"Command line of addinstarter:");
  winhelpers::DebugOut(CommandLineToShow(commandLine).c_str());
  // The update commands prepare COM and the controls only when they show
  // something: most of their runs find nothing waiting.
  if (command != Command::kCheckForUpdate && command != Command::kLyncCheckForUpdate) PrepareLauncherUi();
  switch (command) {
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
  int result = 0;
  {
    CResourceLoader resources;
    g_resources = &resources;
    g_resourcesLoaded = false;
    g_uiPrepared = false;
    (void)instance;
    result = Run(commandLine != nullptr ? commandLine : L"", show);
    g_resources = nullptr;
  }
  if (g_uiPrepared && SUCCEEDED(g_com)) ::CoUninitialize();
  g_uiPrepared = false;
  return result;
}

}  // namespace addinstarter
