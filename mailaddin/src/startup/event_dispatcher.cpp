/*
 * Routes the ribbon's callbacks to the object that answers for the window they come from. Ribbon
 * XML and images go to the application object held by the service that OnConnection makes.
 * Visibility and click requests share Route, which reads the control's id and context: an explorer
 * leads to its entry in explorerServices_, an inspector showing an appointment leads to the
 * appointment manager. OnNewExplorer and OnCloseExplorer keep that list in step with the open
 * windows. The appointment manager has to be set beforehand, or appointment requests end with S_OK
 * and no action.
 */
#include "mailaddin/startup/event_dispatcher.h"

#include <comutil.h>

#include "mailaddin/appointment/appt_events_man.h"
#include "mailaddin/startup/com_edge.h"
#include "mailaddin/startup/host_dispids.h"
#include "office/addin_interfaces.h"
#include "office/outlook_interfaces.h"
#include "office/outlook_members.h"
#include "platform/late_bound.h"
#include "wlog/wlog.h"

namespace {

// The same COM object: identities compared through IUnknown.
bool SameObject(IUnknown* a, IUnknown* b) {
  // Two nulls do not count as the same object, so an entry without an explorer matches nothing.
  if (a == nullptr || b == nullptr) return false;
  Microsoft::WRL::ComPtr<IUnknown> ia, ib;
  // COM promises one fixed pointer per object for IUnknown alone; pointers to its other interfaces
  // may differ, so a and b cannot be compared directly.
  a->QueryInterface(IID_PPV_ARGS(&ia));
  b->QueryInterface(IID_PPV_ARGS(&ib));
  // ComPtr's own comparison goes through its bool conversion: compare the
  // pointers.
  return ia && ia.Get() == ib.Get();
}

}  // namespace

CEventDispatcher::CEventDispatcher(const CResourceLoader* resources, ExplorerServiceOps explorerOps)
    : resources_(resources), explorerOps_(explorerOps) {}

CEventDispatcher::~CEventDispatcher() = default;

HRESULT CEventDispatcher::OnConnection(IDispatch* /*application*/) {
  return mailaddin::AtComEdge(L"CEventDispatcher::OnConnection", [&]() -> HRESULT {
    CAutoFunTrace trace(L"CEventDispatcher::OnConnection");
    // A repeated connection keeps the service that is already there.
    if (appService_) return S_OK;
    Microsoft::WRL::ComPtr<platform::ComObject<CAppService>> service;
    HRESULT hr = platform::ComObject<CAppService>::CreateObject(service.GetAddressOf());
    if (FAILED(hr)) return hr;
    appService_ = service;
    // The result is not passed on: if Init fails, the service stays but holds no application
    // object, AppCustObj gives null and GetCustomUI answers S_FALSE.
    appService_->Init(resources_);
    return S_OK;
  });
}

HRESULT CEventDispatcher::OnDisconnction() {
  return mailaddin::AtComEdge(L"CEventDispatcher::OnDisconnction", [&]() -> HRESULT {
    CAutoFunTrace trace(L"CEventDispatcher::OnDisconnction");
    if (appService_) {
      // Uninit drops the application object at once, even if somebody else still holds a reference
      // to the service.
      appService_->Uninit();
      appService_.Reset();
    }
    return S_OK;
  });
}

Microsoft::WRL::ComPtr<ICustApp> CEventDispatcher::AppCustObj() const {
  Microsoft::WRL::ComPtr<ICustApp> custObj;
  if (appService_) appService_->GetCustObj(custObj.GetAddressOf());
  return custObj;
}

HRESULT CEventDispatcher::GetCustomUI(BSTR ribbonId, BSTR* xml) {
  return mailaddin::AtComEdge(L"CEventDispatcher::GetCustomUI", [&]() -> HRESULT {
    CAutoFunTrace trace(L"CEventDispatcher::GetCustomUI");
    Microsoft::WRL::ComPtr<ICustApp> app = AppCustObj();
    if (!app) return S_FALSE;
    app->GetCustomUI(ribbonId, xml);
    return S_OK;
  });
}

HRESULT CEventDispatcher::OnLoadImage(BSTR imageId, IDispatch** picture) {
  return mailaddin::AtComEdge(L"CEventDispatcher::OnLoadImage", [&]() -> HRESULT {
    CAutoFunTrace trace(L"CEventDispatcher::OnLoadImage");
    // S_FALSE is still a success code; *picture is not written on this path.
    if (imageId == nullptr || imageId[0] == L'\0') return S_FALSE;
    if (Microsoft::WRL::ComPtr<ICustApp> app = AppCustObj()) app->LoadImage(imageId, picture);
    return S_OK;
  });
}

HRESULT CEventDispatcher::OnGetVisible(IDispatch* control, VARIANT_BOOL* visible) {
  return mailaddin::AtComEdge(L"CEventDispatcher::OnGetVisible", [&]() -> HRESULT {
    CAutoFunTrace trace(L"CEventDispatcher::OnGetVisible");
    return Route(control, Request::kVisible, visible);
  });
}

HRESULT CEventDispatcher::OnDefaultAction(IDispatch* control) {
  return mailaddin::AtComEdge(L"CEventDispatcher::OnDefaultAction", [&]() -> HRESULT {
    CAutoFunTrace trace(L"CEventDispatcher::OnDefaultAction");
    return Route(control, Request::kAction, nullptr);
  });
}

// A null control, or one that is no ribbon control, gives S_OK with a null id. Route therefore
// checks the id's length and not just the result.
HRESULT CEventDispatcher::GetControlNativeID(IDispatch* control, BSTR* id) {
  if (id == nullptr) return E_POINTER;
  *id = nullptr;
  Microsoft::WRL::ComPtr<office::IRibbonControl> ribbonControl;
  if (control == nullptr || FAILED(control->QueryInterface(IID_PPV_ARGS(&ribbonControl))) || !ribbonControl) {
    return S_OK;
  }
  return ribbonControl->get_Id(id);
}

// Finds the receiver in steps: id, context, then explorer or inspector. A null control gives
// E_FAIL; later dead ends return what the id read returned, usually S_OK, with *visible unwritten.
// The visible pointer is used for kVisible only, and OnDefaultAction passes null for it.
HRESULT CEventDispatcher::Route(IDispatch* control, Request request, VARIANT_BOOL* visible) {
  HRESULT result = E_FAIL;
  if (control == nullptr) return result;
  _bstr_t id;
  result = GetControlNativeID(control, id.GetAddress());
  if (id.length() == 0) return result;

  Microsoft::WRL::ComPtr<office::IRibbonControl> ribbonControl;
  control->QueryInterface(IID_PPV_ARGS(&ribbonControl));
  Microsoft::WRL::ComPtr<IDispatch> context;
  if (ribbonControl) ribbonControl->get_Context(&context);
  if (!context) return result;

  Microsoft::WRL::ComPtr<outlook::_Explorer> explorer;
  if (SUCCEEDED(context.As(&explorer)) && explorer) {
    return DispatchToExplorer(explorer.Get(), id, request, visible);
  }
  // Not an explorer, so the context has to be an inspector; its current item decides whether the
  // request concerns an appointment.
  Microsoft::WRL::ComPtr<outlook::_Inspector> inspector;
  if (FAILED(context.As(&inspector)) || !inspector) return result;
  _variant_t item;
  platform::LateBound(inspector.Get(), host_ids::Inspector()).Get(outlook::member::kCurrentItem, &item);
  // The variant's type stands in for the call's result: without a real object there is nothing to
  // route to.
  if (item.vt != VT_DISPATCH || item.pdispVal == nullptr) return result;

  Microsoft::WRL::ComPtr<outlook::_AppointmentItem> appointment;
  item.pdispVal->QueryInterface(IID_PPV_ARGS(&appointment));
  if (appointment && apptManager_ != nullptr) {
    return request == Request::kVisible
               ? apptManager_->DispatchGetVisibleToAppointment(appointment.Get(), id, visible)
               : apptManager_->DispatchDefaultActionToAppointment(appointment.Get(), id);
  }
  return S_OK;
}

// Falls back to the first entry when no explorer matches, so null means that the list is empty.
// The pointer leads into explorerServices_ and must not be used once that entry is erased.
const CEventDispatcher::ExplorerEntry* CEventDispatcher::GetExplorerService(IUnknown* explorer) const {
  for (const ExplorerEntry& entry : explorerServices_) {
    if (SameObject(entry.explorer.Get(), explorer)) return &entry;
  }
  return explorerServices_.empty() ? nullptr : &explorerServices_.front();
}

HRESULT CEventDispatcher::DispatchToExplorer(IUnknown* explorer, BSTR id, Request request,
                                             VARIANT_BOOL* visible) {
  const ExplorerEntry* entry = GetExplorerService(explorer);
  if (entry == nullptr) {
    WLOG(0) << L"Cannot find the explorer service";
    return S_FALSE;
  }
  // The service's object is asked for ICustCtrl. If any link is missing, the request is dropped
  // and S_OK returned, with *visible unwritten.
  Microsoft::WRL::ComPtr<IUnknown> custObj;
  if (explorerOps_.getCustObj) explorerOps_.getCustObj(entry->service.Get(), custObj.GetAddressOf());
  Microsoft::WRL::ComPtr<ICustCtrl> ctrl;
  if (custObj) custObj.As(&ctrl);
  if (ctrl) {
    if (request == Request::kVisible) {
      ctrl->GetVisible(id, visible);
    } else {
      ctrl->OnDefaultAction(id);
    }
  }
  return S_OK;
}

HRESULT CEventDispatcher::OnNewExplorer(IDispatch* explorer) {
  return mailaddin::AtComEdge(L"CEventDispatcher::OnNewExplorer", [&]() -> HRESULT {
    CAutoFunTrace trace(L"CEventDispatcher::OnNewExplorer");
    if (explorerOps_.create == nullptr) return S_OK;
    ExplorerEntry entry;
    if (explorer) explorer->QueryInterface(IID_PPV_ARGS(&entry.explorer));
    // The entry joins the list only after its service exists, so DispatchToExplorer finds no
    // half-made entry; on failure the local entry releases what it holds.
    const HRESULT hr = explorerOps_.create(explorer, entry.service.GetAddressOf());
    if (FAILED(hr) || !entry.service) {
      WLOG(0) << L"Create explorer service failed.";
      return FAILED(hr) ? hr : E_FAIL;
    }
    explorerServices_.push_back(std::move(entry));
    return S_OK;
  });
}

HRESULT CEventDispatcher::OnCloseExplorer(IDispatch* explorer) {
  return mailaddin::AtComEdge(L"CEventDispatcher::OnCloseExplorer", [&]() -> HRESULT {
    CAutoFunTrace trace(L"CEventDispatcher::OnCloseExplorer");
    for (auto it = explorerServices_.begin(); it != explorerServices_.end(); ++it) {
      if (!SameObject(it->explorer.Get(), explorer)) continue;
      // Moved out before the erase, so the service stays alive for uninit, while a call arriving
      // during uninit no longer finds it in the list. The erase invalidates the iterator, hence
      // the break afterwards.
      ExplorerEntry closing = std::move(*it);
      explorerServices_.erase(it);
      if (explorerOps_.uninit) explorerOps_.uninit(closing.service.Get());
      break;
    }
    return S_OK;
  });
}
