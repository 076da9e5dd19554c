// COutlookConnector: the connect object that the host creates and talks to
// as a COM add-in. Its start-up (`Init`) runs once per connect object, on
// the first of OnStartupComplete and GetCustomUI (at OnConnection for one
// loaded after the host's start-up), and brings up the global state (again,
// when it was let go) and the process-wide parts (addin_parts.h) once per
// process. The host's end lets the global state go (CGlobalStateKeeper).
// It forwards the ribbon XML and the ribbon callbacks to the event
// dispatcher, keeps the ribbon so that any service can have it redrawn
// (`UpdateUI`), and hands appointments of newly opened inspectors to the
// appointment manager, and at its start-up those of the inspectors already
// open (opened while the user had unloaded the add-in).
#pragma once

#include <windows.h>
#include <wrl/client.h>

#include "brm/text/cstring.h"
#include "mail_addin_lib.h"
#include "office/addin_interfaces.h"
#include "office/outlook_interfaces.h"
#include "platform/com_object.h"
#include "platform/dual_dispatch.h"
#include "platform/event_sink.h"

class COutlookConnector : public platform::ComObjectRoot,
                          public platform::DualDispatch<IOutlookConnector>,
                          public office::IDTExtensibility2,
                          public office::IRibbonExtensibility {
 public:
  static platform::InterfaceTable Interfaces() {
    static constexpr platform::InterfaceEntry kTable[] = {
        platform::Implements<COutlookConnector, IOutlookConnector>(),
        platform::Implements<COutlookConnector, IDispatch, IOutlookConnector>(),
        platform::Implements<COutlookConnector, office::IDTExtensibility2>(),
        platform::Implements<COutlookConnector, office::IRibbonExtensibility>()};
    return kTable;
  }

  HRESULT FinalConstruct();
  void FinalRelease();

  // IDispatch, for every base: IOutlookConnector's members by name.
  STDMETHODIMP GetTypeInfoCount(UINT* count) noexcept override;
  STDMETHODIMP GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) noexcept override;
  STDMETHODIMP GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                             DISPID* ids) noexcept override;
  STDMETHODIMP Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                      EXCEPINFO* exception, UINT* argError) noexcept override;

  // IOutlookConnector: the ribbon callbacks.
  STDMETHODIMP OnGetVisible(IDispatch* pIDispControl, VARIANT_BOOL* pVnbVisible) override;
  STDMETHODIMP OnLoadImage(BSTR bstrPic, IDispatch** ppIDispPict) override;
  STDMETHODIMP OnDefaultAction(IDispatch* pIDispControl) override;
  STDMETHODIMP OnRibbonLoaded(IDispatch* pIDispRibbon) override;

  // _IDTExtensibility2.
  STDMETHODIMP OnConnection(IDispatch* Application, office::ext_ConnectMode ConnectMode, IDispatch* AddInInst,
                            SAFEARRAY** custom) override;
  STDMETHODIMP OnDisconnection(office::ext_DisconnectMode RemoveMode, SAFEARRAY** custom) override;
  STDMETHODIMP OnAddInsUpdate(SAFEARRAY** custom) override;
  STDMETHODIMP OnStartupComplete(SAFEARRAY** custom) override;
  STDMETHODIMP OnBeginShutdown(SAFEARRAY** custom) override;

  // IRibbonExtensibility.
  STDMETHODIMP GetCustomUI(BSTR RibbonID, BSTR* RibbonXml) override;

  // Has the ribbon ask every control again; nothing before OnRibbonLoaded.
  void UpdateUI();

  // The application's Version text; empty for a null application.
  static Brm::CStringT<wchar_t> GetOutlookVersion(IDispatch* pIApp);

  // Tells the global state's keeper of the new inspector, and hands an
  // appointment of the user's own in `inspector` to the appointment
  // manager.
  HRESULT OnNewInspector(IDispatch* inspector);

 private:
  void Init();
  void BindAppEvents();
  // Takes the inspectors open at the start-up as NewInspector would.
  void AttachOpenInspectors(IDispatch* inspectors);
  // Tells the keeper of the inspector and hands its appointment of the
  // user's own to the manager, as opened before the add-in could hear it
  // when `openBefore`.
  void TakeInspector(IDispatch* inspector, bool openBefore);

  HRESULT OnNewInspectorEvent(const platform::EventArgs& args);
  HRESULT OnApplicationEvent(const platform::EventArgs& args);

  static const platform::EventHandler<COutlookConnector> kInspectorsHandlers[1];
  static const platform::EventHandler<COutlookConnector> kApplicationHandlers[1];

  Microsoft::WRL::ComPtr<outlook::_Application> m_spApp;
  Microsoft::WRL::ComPtr<office::IRibbonUI> ribbon_;
  bool initialised_ = false;
  platform::EventSubscription<COutlookConnector, outlook::InspectorsEvents> inspectorsEvents_{
      this, kInspectorsHandlers};
  platform::EventSubscription<COutlookConnector, outlook::ApplicationEvents> applicationEvents_{
      this, kApplicationHandlers};
};
