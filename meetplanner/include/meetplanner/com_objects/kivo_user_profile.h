// CKivoUserProfile: the user-profile object of the process. The first one
// starts the request pump and the global state (which asks a running client
// for the profile at once); its destruction tears both down again. It
// hands the add-in the user configuration and fetches the personal audio
// conference information on request.
#pragma once

#include <windows.h>
#include <wrl/client.h>

#include "kivo_scheduler_lib.h"
#include "platform/com_object.h"

class CKivoUserProfile : public platform::ComObjectRoot, public IKivoUserProfile {
 public:
  static platform::InterfaceTable Interfaces() {
    static constexpr platform::InterfaceEntry kTable[] = {
        platform::Implements<CKivoUserProfile, IKivoUserProfile>()};
    return kTable;
  }

  HRESULT FinalConstruct() noexcept;
  void FinalRelease() noexcept;

  STDMETHODIMP StartGet(__int64 hWndParent, VARIANT_BOOL bSilent) override;
  STDMETHODIMP GetUserConfig(BSTR* lpbstrUserProfile) override;
  STDMETHODIMP Advise(IUnknown* pSink) override;
  STDMETHODIMP UnAdvise() override;
  STDMETHODIMP Init(BSTR customInfo) override;

 private:
  Microsoft::WRL::ComPtr<IKivoSchedulerSink> sink_;
  ULONG_PTR gdiplusToken_ = 0;
};
