/*
 * Owns one application object from Init to Uninit and hands out counted references to it. Init
 * picks the default constructor when no resource loader is given.
 */
#include "mailaddin/startup/app_service.h"

#include "mailaddin/startup/kivo_app.h"
#include "wlog/wlog.h"

HRESULT CAppService::Init(const CResourceLoader* resources) {
  CAutoFunTrace trace(L"CAppService::Init");
  Microsoft::WRL::ComPtr<ICustApp> app;
  const HRESULT hr = resources ? platform::ComObject<CKivoApp>::Create(app.GetAddressOf(), resources)
                               : platform::ComObject<CKivoApp>::Create(app.GetAddressOf());
  if (FAILED(hr) || !app) {
    WLOG(0) << L"Create Kivo application object failed.";
    return E_FAIL;
  }
  custObj_ = app;
  return S_OK;
}

HRESULT CAppService::Uninit() {
  CAutoFunTrace trace(L"CAppService::Uninit");
  custObj_.Reset();
  return S_OK;
}

// Returns S_OK with a null *custObj before a successful Init and after Uninit, so a caller has to
// test the pointer, not the result. The caller releases what it gets.
HRESULT CAppService::GetCustObj(ICustApp** custObj) {
  if (custObj == nullptr) return E_POINTER;
  *custObj = nullptr;
  if (custObj_) custObj_.CopyTo(custObj);
  return S_OK;
}
