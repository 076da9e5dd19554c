// The installation hooks: the installer starts the launcher, which hands
// the work to SetupHooks.dll beside it. A missing library or export ends the
// hook quietly: the installer cannot tell the outcome by the exit code.
#include <windows.h>

#include "addinstarter/launcher.h"
#include "addinstarter/program_start.h"
#include "platform/unique_handle.h"
#include "winhelpers/debug_output.h"

namespace addinstarter {

namespace {

int RunSetupHook(const char* exportName, bool announce) {
  if (announce) winhelpers::DebugOut(L"RunOutlookPluginInstall");
  const std::wstring folder = ProgramFolder();
  if (folder.empty()) {
    winhelpers::DebugOut(L"Get path error");
    return 0;
  }
  // By full path: never a library found by the loader's search order.
  platform::UniqueModule hooks(::LoadLibraryW((folder + L"\\SetupHooks.dll").c_str()));
  if (!hooks) {
    winhelpers::DebugOut(L"Not found SetupHooks.dll");
    return 0;
  }
  using HookFn = int(WINAPI*)(const wchar_t* folder);
  const auto hook =
      reinterpret_cast<HookFn>(reinterpret_cast<void*>(::GetProcAddress(hooks.get(), exportName)));
  if (hook == nullptr) return 0;
  if (announce) {
    winhelpers::DebugOut(L"Install to path");
    winhelpers::DebugOut(folder.c_str());
  }
  hook(folder.c_str());
  return 0;
}

}  // namespace

int RunOutlookPluginInstall() {
  return RunSetupHook("GreenInstallOutlookPlugin", true);
}

int RunOutlookPluginUninstall() {
  return RunSetupHook("GreenUninstallOutlookPlugin", false);
}

}  // namespace addinstarter
