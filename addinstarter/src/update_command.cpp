// The update commands: one per product at a time, administrators only; the
// update window when a newer package waits.
#include <windows.h>

#include <gdiplus.h>

#include <optional>

#include "addinstarter/check_version.h"
#include "addinstarter/launcher.h"
#include "addinstarter/launcher_args.h"
#include "addinstarter/program_start.h"
#include "addinstarter/update_confirm.h"
#include "platform/unique_handle.h"
#include "wlog/wlog.h"

namespace addinstarter {

namespace {

constexpr wchar_t kOutlookEvent[] = L"Global\\kCheckForUpdate_43827BC8-0DCE-4e24-9CB0-A31F922B18C2";
constexpr wchar_t kLyncEvent[] = L"Global\\kLyncPluginCheckForUpdate_BC751DD5-000D-4c9d-A517-FF07A3423FC3";
constexpr int kOutlookKind = 0;
constexpr int kLyncKind = 2;

// GDI+ for the update window's pictures, from before the window until the
// loop has ended.
class GdiplusSession {
 public:
  GdiplusSession() {
    Gdiplus::GdiplusStartupInput input;
    if (Gdiplus::GdiplusStartup(&token_, &input, nullptr) != Gdiplus::Ok) token_ = 0;
  }
  ~GdiplusSession() {
    if (token_ != 0) Gdiplus::GdiplusShutdown(token_);
  }
  GdiplusSession(const GdiplusSession&) = delete;
  GdiplusSession& operator=(const GdiplusSession&) = delete;

 private:
  ULONG_PTR token_ = 0;
};

}  // namespace

int RunOutlookPluginCheckForUpdate(const std::vector<std::wstring>& args, int /*show*/) {
  CAutoFunTrace trace(L"RunOutlookPluginCheckForUpdate");
  // GDI+ and the window object (its paint manager loads the common
  // controls) only when there is a window to show.
  std::optional<GdiplusSession> gdiplus;
  std::optional<CDuiUpdateConfirm> window;
  platform::UniqueKernelHandle instance;
  if (!IsLauncherAdmin()) {
    ::PostQuitMessage(0);
    WLOG(2) << L"Update failed, current user is not admin";
  } else {
    instance.reset(::CreateEventW(nullptr, TRUE, FALSE, kOutlookEvent));
    if (::GetLastError() == ERROR_ALREADY_EXISTS) {
      instance.reset();
      ::PostQuitMessage(0);
      WLOG(2) << L"Event already exists";
    } else if (COutlookPluginCheckVersion().HasNewVersion()) {
      PrepareLauncherUi();
      gdiplus.emplace();
      window.emplace(kOutlookKind);
      window->ShowUpdateWindow();
    } else {
      if (HasArgument(args, L"/PromptUpToDate")) ShowLauncherBox(121, 111);
      ::PostQuitMessage(0);
    }
  }
  return RunMessageLoop();
}

int RunLyncPluginCheckForUpdate(const std::vector<std::wstring>& /*args*/, int /*show*/) {
  std::optional<GdiplusSession> gdiplus;
  std::optional<CDuiUpdateConfirm> window;
  platform::UniqueKernelHandle instance;
  if (!IsLauncherAdmin()) {
    ::PostQuitMessage(0);
  } else {
    platform::UniqueKernelHandle running(::OpenEventW(0, FALSE, kLyncEvent));
    if (running) {
      ::PostQuitMessage(0);
    } else {
      instance.reset(::CreateEventW(nullptr, TRUE, FALSE, kLyncEvent));
      if (CLyncPluginCheckVersion().HasNewVersion()) {
        PrepareLauncherUi();
        gdiplus.emplace();
        window.emplace(kLyncKind);
        window->ShowUpdateWindow();
      } else {
        ::PostQuitMessage(0);
      }
    }
  }
  return RunMessageLoop();
}

}  // namespace addinstarter
