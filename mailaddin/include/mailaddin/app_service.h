// CAppService: the application's service object. It owns the application's
// customisation object (CKivoApp) and hands it out to the event dispatcher.
#pragma once

#include <windows.h>
#include <wrl/client.h>

#include "mailaddin/cust_interfaces.h"
#include "platform/com_object.h"

class CResourceLoader;

class CAppService : public platform::ComObjectRoot, public IUnknown {
 public:
  static platform::InterfaceTable Interfaces() {
    static constexpr platform::InterfaceEntry kTable[] = {platform::Implements<CAppService, IUnknown>()};
    return kTable;
  }

  // Makes the customisation object, which reads through `resources` (not
  // owned; it must outlive this service). E_FAIL when it cannot be made.
  HRESULT Init(const CResourceLoader* resources);
  HRESULT Uninit();
  // The customisation object with a new reference (null after Uninit).
  HRESULT GetCustObj(ICustApp** custObj);

 private:
  Microsoft::WRL::ComPtr<ICustApp> custObj_;
};
