// The update window from its creation to its first complete paint, against
// a plain Win32 dialog of the same size with the same controls (a headline,
// the version, a check box and two buttons), timed the same way in the same
// run. The window comes as the user meets it: "/CheckForUpdate" runs in this
// process through the launcher's own entry, with a newer package waiting;
// hooks of the thread see its first paint and close it, which ends the
// command.
#include <windows.h>

#include <benchmark/benchmark.h>

#include <string>

#include "addinstarter/check_version.h"
#include "addinstarter/launcher.h"
#include "test_support/files.h"
#include "test_support/first_paint.h"

namespace {

constexpr wchar_t kServerKey[] =
    L"Software\\Classes\\CLSID\\{CB8F0A64-809F-421A-8013-179657CBD184}\\InprocServer32";

// The add-in registered (its server is the version probe, 5.4.3) and 9.0.0
// waiting in the update folder; all taken away again at the end.
class WaitingUpdate {
 public:
  WaitingUpdate() {
    HKEY key = nullptr;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, kServerKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                          nullptr) != ERROR_SUCCESS)
      return;
    const std::wstring probe = test_support::ProgramFolder() + L"\\addinstarter_version_probe.dll";
    ::RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(probe.c_str()),
                     static_cast<DWORD>((probe.size() + 1) * sizeof(wchar_t)));
    ::RegCloseKey(key);
    folder_ = addinstarter::COutlookPluginCheckVersion().GetUpdateFolder();
    ready_ = !folder_.empty() &&
             test_support::WriteBytes(folder_ + L"\\version.json",
                                      R"({"version":"9.0.0","installer":"pkg.msi"})") &&
             test_support::WriteBytes(folder_ + L"\\pkg.msi", "package");
  }
  ~WaitingUpdate() {
    if (!folder_.empty()) {
      ::DeleteFileW((folder_ + L"\\version.json").c_str());
      ::DeleteFileW((folder_ + L"\\pkg.msi").c_str());
    }
    ::RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Classes\\CLSID\\{CB8F0A64-809F-421A-8013-179657CBD184}");
  }
  WaitingUpdate(const WaitingUpdate&) = delete;
  WaitingUpdate& operator=(const WaitingUpdate&) = delete;
  bool ready() const { return ready_; }

 private:
  std::wstring folder_;
  bool ready_ = false;
};

template <typename Show>
void TimeFirstPaint(benchmark::State& state, Show show) {
  test_support::FirstPaintClock clock;
  for (auto _ : state) {
    clock.Start(true);
    show();
    if (!clock.Painted()) {
      state.SkipWithError("no window painted");
      break;
    }
    state.SetIterationTime(clock.Seconds());
  }
}

void BM_UpdateWindowToFirstPaint(benchmark::State& state) {
  WaitingUpdate update;
  if (!update.ready()) {
    state.SkipWithError("the update could not be put in place");
    return;
  }
  TimeFirstPaint(state, [] {
    addinstarter::LauncherMain(::GetModuleHandleW(nullptr), L"/CheckForUpdate", SW_SHOWNORMAL);
  });
}

void BM_PlainDialogToFirstPaint(benchmark::State& state) {
  // 440 by 180 pixels of the layout in dialog units of the 9-point face.
  test_support::PlainDialog dialog(L"ParlantenMeeting", 293, 110);
  dialog.Add(WS_CHILD | WS_VISIBLE | SS_LEFT, 13, 10, 267, 16, 100, 0x0082, L"A new version is available");
  dialog.Add(WS_CHILD | WS_VISIBLE | SS_LEFT, 13, 30, 267, 14, 101, 0x0082, L"9.0.0");
  dialog.Add(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 13, 62, 240, 14, 102, 0x0080,
             L"Do not check for updates automatically");
  dialog.Add(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 133, 84, 70, 20, IDOK, 0x0080,
             L"Install");
  dialog.Add(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 210, 84, 70, 20, IDCANCEL, 0x0080,
             L"Not now");
  TimeFirstPaint(state, [&] { dialog.Run(); });
}

BENCHMARK(BM_UpdateWindowToFirstPaint)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainDialogToFirstPaint)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

}  // namespace
