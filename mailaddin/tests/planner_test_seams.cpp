// What the test build of MeetPlanner.dll adds to the component's own module.
// The stand-in meeting client is unsigned and installed in a test folder, so
// the component's bridge (its own copy, linked into this module) accepts any
// client program and looks for no install places (but the uninstall entry)
// unless a test names a root for them in the environment; and its request
// pump's clock runs as fast as the environment says (so that a host test
// sees a minute's limit pass in seconds): set as the module loads, so that
// the add-in inside a host process, which knows nothing of tests, gets them
// too. Everything else is the component's.
//
// The export lets a test in its own process take the component's messages
// instead of a modal box.
#include <windows.h>

#include <cstdlib>
#include <string>

#include "bridge/plugin_imp_helper.h"
#include "bridge/product_path_helper.h"
#include "meetplanner/requests/planner_strings.h"
#include "meetplanner/requests/pump_clock.h"

namespace {

using MessageSink = void (*)(const wchar_t* text);
MessageSink g_sink = nullptr;

bool AcceptAnyExecutable(const wchar_t*, HANDLE) {
  return true;
}

// The install places of a client that is installed but not running: none,
// unless the test that started the host names a root in the environment;
// place `kind` is then its folder "k<kind>" (kind 9, the last, has none).
constexpr char kInstallRootVariable[] = "PLANNER_TEST_INSTALL_ROOT";

bool TestInstallPlaces(int kind, bool, std::string* base) {
  char root[MAX_PATH] = {};
  const DWORD length = ::GetEnvironmentVariableA(kInstallRootVariable, root, MAX_PATH);
  if (length == 0 || length >= MAX_PATH || kind == 9) return false;
  *base = std::string(root) + "\\k" + std::to_string(kind) + "\\";
  return true;
}

// How many times faster than the system's the pump's clock runs: 1 unless
// the test that started the host names a factor.
constexpr char kPumpClockFactorVariable[] = "PLANNER_TEST_PUMP_CLOCK_FACTOR";
ULONGLONG g_clockFactor = 1;

ULONGLONG FasterClock() {
  return ::GetTickCount64() * g_clockFactor;
}

void ForwardMessage(HWND, const std::wstring& text, const std::wstring&) {
  if (g_sink != nullptr) g_sink(text.c_str());
}

// Plain pointer stores: safe under the loader lock.
const bool g_seamsApplied = [] {
  CPluginImpHelper::SetExecutableVerifier(&AcceptAnyExecutable);
  SetProductBaseFolderSource(&TestInstallPlaces);
  char factor[16] = {};
  const DWORD length = ::GetEnvironmentVariableA(kPumpClockFactorVariable, factor, sizeof factor);
  if (length > 0 && length < sizeof factor) {
    g_clockFactor = std::strtoull(factor, nullptr, 10);
    if (g_clockFactor > 1) SetPumpClock(&FasterClock);
  }
  return true;
}();

}  // namespace

// Sends every message text the component shows to `sink`; a null sink shows
// them in the component's own message box again.
extern "C" void PlannerTestSeams(MessageSink sink) {
  g_sink = sink;
  SetPlannerMessageBox(sink != nullptr ? &ForwardMessage : nullptr);
}
