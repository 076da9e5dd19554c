// CAppService: the application's service object. It owns the application's
// customisation object (CKivoApp) and hands it out to the event dispatcher.
#pragma once

#include <windows.h>
#include <wrl/client.h>

#include "mail_addin_lib.h"
#include "mailaddin/startup/cust_interfaces.h"
#include "platform/com_object.h"
#include "platform/dual_dispatch.h"

class CResourceLoader;

class CAppService : public platform::ComObjectRoot, public platform::DualDispatch<IAppService> {
 public:
  static platform::InterfaceTable Interfaces() {
    static constexpr platform::InterfaceEntry kTable[] = {
        platform::Implements<CAppService, IAppService>(),
        platform::Implements<CAppService, IDispatch, IAppService>()};
    return kTable;
  }

  // Makes the customisation object, which reads through `resources` (not
  // owned; it must outlive this service), or through the global state's
  // resource module when null. E_FAIL when it cannot be made.
  HRESULT Init(const CResourceLoader* resources = nullptr);
  HRESULT Uninit();
  // The customisation object with a new reference (null after Uninit).
  HRESULT GetCustObj(ICustApp** custObj);

 private:
  Microsoft::WRL::ComPtr<ICustApp> custObj_;
};
