// What the test build of the add-in module adds to the shipped one: its own
// copy of the meeting-client bridge accepts the unsigned stand-in client,
// installed in a test folder, so that the explorer's commands that go to the
// client straight from the add-in (instant and video meetings, sharing)
// reach it in a host process; and the update check accepts the unsigned
// test build of the launcher beside it. Set as the module loads; everything
// else is the add-in's.
#include <windows.h>

#include <string>

#include "bridge/plugin_imp_helper.h"
#include "bridge/product_path_helper.h"
#include "mailaddin/state/global_info.h"

namespace {

bool AcceptAnyExecutable(const wchar_t*, HANDLE) {
  return true;
}

bool AcceptAnyLauncher(const wchar_t*, HANDLE) {
  return true;
}

bool NoInstallPlaces(int, bool, std::string*) {
  return false;
}

// Plain pointer stores: safe under the loader lock.
const bool g_trustApplied = [] {
  CPluginImpHelper::SetExecutableVerifier(&AcceptAnyExecutable);
  SetProductBaseFolderSource(&NoInstallPlaces);
  mailaddin::SetLauncherVerifier(&AcceptAnyLauncher);
  return true;
}();

}  // namespace
