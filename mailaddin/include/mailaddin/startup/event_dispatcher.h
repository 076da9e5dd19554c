// CEventDispatcher: turns the ribbon callbacks that reach the connect object
// into calls on the right customisation object. The ribbon XML and images
// come from the application service's CKivoApp; visibility and clicks of a
// control in an explorer go to that explorer's service, and in an
// appointment's inspector through the appointment manager to the
// appointment's customisation object. One per process, created at start-up
// and never destroyed; Outlook's user-interface thread only.
//
// Routing answers: S_OK when the work was handed on, S_FALSE when no
// receiver was found, E_FAIL for a callback without a control.
#pragma once

#include <windows.h>
#include <wrl/client.h>

#include <vector>

#include "mailaddin/startup/addin_parts.h"
#include "mailaddin/startup/app_service.h"

class CApptEventsMan;
class CResourceLoader;

// The explorer side plugs in here: how the dispatcher makes, asks and ends
// one explorer's service (CExplorerService). `create` makes a service for
// the explorer and runs its Init; `getCustObj` gives its customisation
// object with a new reference; `uninit` runs its Uninit. Without them the
// dispatcher keeps no explorer services.
struct ExplorerServiceOps {
  HRESULT (*create)(IDispatch* explorer, IUnknown** service) = nullptr;
  HRESULT (*getCustObj)(IUnknown* service, IUnknown** custObj) = nullptr;
  void (*uninit)(IUnknown* service) = nullptr;
};

class CEventDispatcher : public IEventDispatcherPart {
 public:
  // `resources` (the resource module's loader) is not owned and lives as
  // long as the dispatcher; null reads through the global state's.
  explicit CEventDispatcher(const CResourceLoader* resources = nullptr, ExplorerServiceOps explorerOps = {});
  virtual ~CEventDispatcher();
  CEventDispatcher(const CEventDispatcher&) = delete;
  CEventDispatcher& operator=(const CEventDispatcher&) = delete;

  virtual HRESULT OnConnection(IDispatch* application);
  virtual HRESULT OnDisconnction();
  HRESULT GetCustomUI(BSTR ribbonId, BSTR* xml) override;
  HRESULT OnLoadImage(BSTR imageId, IDispatch** picture) override;
  HRESULT OnGetVisible(IDispatch* control, VARIANT_BOOL* visible) override;
  HRESULT OnDefaultAction(IDispatch* control) override;
  virtual HRESULT OnNewExplorer(IDispatch* explorer);
  virtual HRESULT OnCloseExplorer(IDispatch* explorer);

  // The appointment manager that inspector controls are routed to; null
  // (the start) routes them nowhere. Not owned.
  void SetApptManager(CApptEventsMan* manager) { apptManager_ = manager; }

  // The control's id (empty, S_OK, when it is no IRibbonControl).
  static HRESULT GetControlNativeID(IDispatch* control, BSTR* id);

 private:
  struct ExplorerEntry {
    Microsoft::WRL::ComPtr<IUnknown> explorer;  // identity of the explorer served
    Microsoft::WRL::ComPtr<IUnknown> service;
  };
  enum class Request { kVisible, kAction };

  HRESULT Route(IDispatch* control, Request request, VARIANT_BOOL* visible);
  const ExplorerEntry* GetExplorerService(IUnknown* explorer) const;
  HRESULT DispatchToExplorer(IUnknown* explorer, BSTR id, Request request, VARIANT_BOOL* visible);
  Microsoft::WRL::ComPtr<ICustApp> AppCustObj() const;

  const CResourceLoader* resources_;  // not owned
  ExplorerServiceOps explorerOps_;
  Microsoft::WRL::ComPtr<platform::ComObject<CAppService>> appService_;
  std::vector<ExplorerEntry> explorerServices_;  // in the order of creation
  CApptEventsMan* apptManager_ = nullptr;        // not owned
};
