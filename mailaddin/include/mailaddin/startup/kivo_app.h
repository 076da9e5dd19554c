// CKivoApp: the application's customisation object. It answers the ribbon
// XML of the explorer and appointment ribbons (text resources 202 and 204
// of type "XML", in the user-interface language when the resource module
// has one) and turns bitmap resources into button images. It has no state
// of its own; the resource loader it reads through outlives it.
#pragma once

#include <windows.h>

#include "mail_addin_lib.h"
#include "mailaddin/startup/cust_dispatch.h"
#include "mailaddin/startup/cust_interfaces.h"
#include "platform/com_object.h"
#include "platform/dual_dispatch.h"

class CResourceLoader;

// Ribbon XML resources of the resource module, by ribbon id.
constexpr UINT kExplorerRibbonXmlId = 202;
constexpr UINT kAppointmentRibbonXmlId = 204;

class CKivoApp : public platform::ComObjectRoot,
                 public platform::DualDispatch<IKivoApp>,
                 public CustDispatch<ICustApp>,
                 public CustDispatch<ICustAdviser> {
 public:
  static platform::InterfaceTable Interfaces() {
    static constexpr platform::InterfaceEntry kTable[] = {
        platform::Implements<CKivoApp, IKivoApp>(), platform::Implements<CKivoApp, IDispatch, IKivoApp>(),
        platform::Implements<CKivoApp, ICustApp>(), platform::Implements<CKivoApp, ICustAdviser>()};
    return kTable;
  }

  // `resources` is not owned and must outlive the object; by default the
  // global state's resource module.
  CKivoApp() noexcept;
  explicit CKivoApp(const CResourceLoader* resources) noexcept : resources_(resources) {}

  // ICustApp
  STDMETHODIMP GetCustomUI(BSTR ribbonId, BSTR* xml) override;
  STDMETHODIMP LoadImage(BSTR imageId, IDispatch** picture) override;

  // ICustAdviser: the application service needs no introduction.
  STDMETHODIMP UnAdvise() override { return E_NOTIMPL; }
  STDMETHODIMP Advise(IDispatch*) override { return E_NOTIMPL; }

 private:
  // The loader to read through, with its module loaded.
  const CResourceLoader* Resources();

  const CResourceLoader* resources_;  // not owned
  bool global_ = false;               // the global state's: loads its module on first use
};
