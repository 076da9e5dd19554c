// The one addition of the test build of MeetPlanner.dll: an export through
// which a test sets the component's own seams, since the component links its
// own copies of the bridge and of its message box. The stand-in meeting
// client is unsigned and installed in a test folder; the messages the
// component shows go to the test instead of a modal box.
#include <windows.h>

#include <string>

#include "bridge/plugin_imp_helper.h"
#include "bridge/product_path_helper.h"
#include "meetplanner/planner_strings.h"

namespace {

using MessageSink = void (*)(const wchar_t* text);
MessageSink g_sink = nullptr;

bool AcceptAnyExecutable(const wchar_t*, HANDLE) {
  return true;
}

bool NoInstallPlaces(int, bool, std::string*) {
  return false;
}

void ForwardMessage(HWND, const std::wstring& text, const std::wstring&) {
  if (g_sink != nullptr) g_sink(text.c_str());
}

}  // namespace

// Installs the test seams with `sink` receiving every message text; a null
// sink restores the component's own seams.
extern "C" void PlannerTestSeams(MessageSink sink) {
  g_sink = sink;
  const bool testing = sink != nullptr;
  CPluginImpHelper::SetExecutableVerifier(testing ? &AcceptAnyExecutable : nullptr);
  SetProductBaseFolderSource(testing ? &NoInstallPlaces : nullptr);
  SetPlannerMessageBox(testing ? &ForwardMessage : nullptr);
}
