/*
 * Connects the add-in to the user-profile component. Init creates the component's object and
 * registers this one as its sink, StartGet starts a request, GetUserConfig reads the configuration
 * as text, and Uninit disconnects. Without a component object these later calls do nothing and
 * return false or empty text.
 */
#include "mailaddin/state/kivo_user_profile_proxy.h"

#include <comutil.h>
#include <json/value.h>

#include "mailaddin/state/create_object_from_module.h"
#include "winhelpers/json_text.h"
#include "wlog/wlog.h"

namespace {

constexpr wchar_t kComponentModule[] = L"MeetPlanner.dll";

}  // namespace

Brm::CStringT<wchar_t> ComposeCustomInfo(const Brm::CStringT<wchar_t>& hostVersion) {
  Json::Value info(Json::objectValue);
  info["customer"] = "outlook";
  info["version"] = winhelpers::ToUtf8(hostVersion.c_str());
  return winhelpers::FromUtf8(winhelpers::WriteCompactJson(info));
}

void CKivoUserProfileProxy::Init(const Brm::CStringT<wchar_t>& hostVersion) {
  CAutoFunTrace trace(L"CKivoUserProfileProxy::Init");
  userProfile_.Reset();
  // The module must already be loaded, as CGlobalInfo::Init sees to before calling here; a failure
  // shows as a null pointer.
  CreateObjectFromModule(userProfile_.GetAddressOf(), kComponentModule, CLSID_KivoUserProfile);
  if (!userProfile_) {
    WLOG(0) << L"CKivoUserProfileProxy::Init m_spUserProfile is null";
    return;
  }
  // Advised before Init, so that the sink is in place while the component starts.
  userProfile_->Advise(static_cast<IKivoUserProfileProxy*>(this));
  _bstr_t customInfo(ComposeCustomInfo(hostVersion).c_str());
  userProfile_->Init(customInfo);
}

void CKivoUserProfileProxy::Uninit() {
  CAutoFunTrace trace(L"CKivoUserProfileProxy::Uninit");
  if (!userProfile_) return;
  userProfile_->UnAdvise();
  userProfile_.Reset();
}

bool CKivoUserProfileProxy::StartGet() {
  CAutoFunTrace trace(L"CKivoUserProfileProxy::StartGet");
  if (!userProfile_) return false;
  // The window handle crosses as a sign-extended 64-bit integer.
  const auto parent = static_cast<__int64>(reinterpret_cast<INT_PTR>(::GetActiveWindow()));
  // S_OK alone counts: another success code such as S_FALSE gives false, and RefreshUserProfile
  // then does not reload the configuration.
  return userProfile_->StartGet(parent, VARIANT_TRUE) == S_OK;
}

Brm::CStringT<wchar_t> CKivoUserProfileProxy::GetUserConfig() {
  CAutoFunTrace trace(L"CKivoUserProfileProxy::GetUserConfig");
  if (!userProfile_) return Brm::CStringT<wchar_t>();
  _bstr_t config;
  if (FAILED(userProfile_->GetUserConfig(config.GetAddress())) || config.length() == 0) {
    return Brm::CStringT<wchar_t>();
  }
  return Brm::CStringT<wchar_t>(static_cast<const wchar_t*>(config), config.length());
}

// Notifications are accepted and ignored; the configuration is fetched through GetUserConfig
// instead.
STDMETHODIMP CKivoUserProfileProxy::Notify(SINK_TYPE, BSTR) {
  return S_OK;
}
