/*
 * Gives a COM host access to the user's settings and lets it start the profile and
 * audio-conference fetches. FinalConstruct brings up the shared service and global state and runs
 * the silent profile update; FinalRelease takes the shared parts down again. In between, Init
 * reads the host's JSON and may start GDI+, and Advise holds the host's callback. StartGet and
 * Init answer S_OK even when their work fails, so the log is where such a failure shows.
 */
#include "meetplanner/com_objects/kivo_user_profile.h"

#include <gdiplus.h>

#include <new>

#include "meetplanner/com_objects/planner_module.h"
#include "meetplanner/com_objects/window_argument.h"
#include "meetplanner/requests/kivo_service.h"
#include "meetplanner/requests/profile_fetch.h"
#include "meetplanner/requests/silent_update_user_profile.h"
#include "meetplanner/state/global_info.h"
#include "meetplanner/state/settings_utils.h"
#include "winhelpers/host_info.h"
#include "winhelpers/json_text.h"
#include "wlog/wlog.h"

namespace {

bool EqualsNoCaseAscii(const std::string& a, const char* b) {
  return ::lstrcmpiA(a.c_str(), b) == 0;
}

}  // namespace

// Exceptions become HRESULTs here, since one leaving a noexcept function would end the process.
// The service is created only when none is set, so a further profile object uses the one already
// there.
HRESULT CKivoUserProfile::FinalConstruct() noexcept {
  try {
    if (CKivoService::Get() == nullptr) CKivoService::SetInstance(new CKivoService());
    CGlobalInfo& global = PlannerGlobalState();
    global.Init();
    SilentProfileUpdater().Action();
    return S_OK;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

void CKivoUserProfile::FinalRelease() noexcept {
  // A token of 0 means GDI+ was not started by this object, so there is nothing to shut down.
  if (gdiplusToken_ != 0) {
    Gdiplus::GdiplusShutdown(gdiplusToken_);
    gdiplusToken_ = 0;
  }
  PlannerGlobalState().Uninit();
  // Taken out before it goes: its end may show a message, and a user-profile
  // object made meanwhile (for a window the host opened then) makes its own
  // pump, which stays.
  CKivoService* pump = CKivoService::Get();
  CKivoService::SetInstance(nullptr);
  delete pump;
  sink_.Reset();
}

STDMETHODIMP CKivoUserProfile::StartGet(__int64 hWndParent, VARIANT_BOOL bSilent) {
  // VARIANT_TRUE is -1, so a caller that passes 1 gets S_OK and no fetch.
  if (bSilent != VARIANT_TRUE) return S_OK;
  try {
    FetchPac(WindowFromArgument(hWndParent));
  } catch (...) {
    WLOG(0) << L"the audio-conference fetch failed";
  }
  return S_OK;
}

STDMETHODIMP CKivoUserProfile::GetUserConfig(BSTR* lpbstrUserProfile) {
  if (lpbstrUserProfile == nullptr) return S_OK;
  try {
    const Brm::CStringT<wchar_t> json = PlannerGlobalState().FormatUserSettingJson();
    *lpbstrUserProfile = ::SysAllocString(json.c_str());
    return *lpbstrUserProfile != nullptr ? S_OK : E_OUTOFMEMORY;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

STDMETHODIMP CKivoUserProfile::Advise(IUnknown* pSink) {
  // An object that lacks the sink interface leaves this pointer null, so Advise then drops the
  // earlier sink, just as a null argument does.
  Microsoft::WRL::ComPtr<IKivoSchedulerSink> sink;
  if (pSink != nullptr) pSink->QueryInterface(IID_PPV_ARGS(&sink));
  sink_ = sink;
  return S_OK;
}

STDMETHODIMP CKivoUserProfile::UnAdvise() {
  sink_.Reset();
  return S_OK;
}

STDMETHODIMP CKivoUserProfile::Init(BSTR customInfo) {
  try {
    Json::Value info;
    const std::string text = winhelpers::ToUtf8(customInfo != nullptr ? customInfo : L"");
    const bool readable = winhelpers::ParseJson(text, &info) && info.isObject();
    if (!readable && !text.empty()) {
      WLOG(0) << L"the host's custom information could not be read (no JSON object); it is not used; size "
              << text.size();
    }
    // The version is looked at only when "customer" is present. Any customer other than "notes",
    // whatever its letter case or type, sets kind 0.
    if (readable && info.isMember("customer")) {
      const Json::Value& customer = info["customer"];
      SetHostClientKind(customer.isString() && EqualsNoCaseAscii(customer.asString(), "notes") ? 1 : 0);
      if (info["version"].isString())
        SetHostVersion(winhelpers::FromUtf8(info["version"].asString()).c_str());
    }
    gdiplusToken_ = 0;
    const int code = GetOutlookVersionCode();
    // Must follow the client kind set above: a "notes" host never starts GDI+ here, and other
    // hosts do so only for version codes 1 to 3.
    if (GetHostClientKind() == 0 && code >= 1 && code <= 3) {
      Gdiplus::GdiplusStartupInput input;
      if (Gdiplus::GdiplusStartup(&gdiplusToken_, &input, nullptr) != Gdiplus::Ok) gdiplusToken_ = 0;
    }
  } catch (...) {
    WLOG(0) << L"the custom information could not be read";
  }
  return S_OK;
}
