/*
 * Connects the add-in to Outlook: it receives the host's add-in and ribbon calls, builds the
 * process-wide parts and watches for new windows. OnConnection stores the application; Init then
 * runs from there, from OnStartupComplete or from an early GetCustomUI, whichever comes first.
 * Init creates the dispatcher, the appointment manager and the explorer manager if they are
 * missing, and binds events last. Ribbon callbacks pass on to the dispatcher, while inspectors,
 * new or already open, go through TakeInspector to the state keeper and, for suitable
 * appointments, to the appointment manager.
 */
#include "mailaddin/startup/outlook_connector.h"

#include <comutil.h>

#include <new>

#include "mailaddin/appointment/appt_events_man.h"
#include "mailaddin/explorer/exp_events_man.h"
#include "mailaddin/explorer/explorer_service.h"
#include "mailaddin/startup/addin_links.h"
#include "mailaddin/startup/addin_parts.h"
#include "mailaddin/startup/com_edge.h"
#include "mailaddin/startup/dispatch_property.h"
#include "mailaddin/startup/event_dispatcher.h"
#include "mailaddin/startup/host_dispids.h"
#include "mailaddin/startup/variant_number.h"
#include "mailaddin/state/global_info.h"
#include "mailaddin/state/global_state_keeper.h"
#include "office/outlook_members.h"
#include "platform/disp_id_cache.h"
#include "platform/late_bound.h"
#include "wlog/wlog.h"

namespace {

// MeetingStatus of meetings that others sent to the user: received, and
// received and then cancelled.
constexpr long kMeetingReceived = 3;
constexpr long kMeetingReceivedAndCanceled = 7;

// The process-wide objects of the start-up, typed as made: the globals of
// addin_parts.h see them through their narrow interfaces only. Never freed.
CEventDispatcher* g_dispatcher = nullptr;
CExpEventsMan* g_explorers = nullptr;
CApptEventsMan* g_appointments = nullptr;

CAddinApptLinks& ApptLinks() {
  static CAddinApptLinks* links = new CAddinApptLinks();  // lives as long as the manager
  return *links;
}
CAddinApptEnvironment& ApptEnvironment() {
  static CAddinApptEnvironment* environment = new CAddinApptEnvironment();
  return *environment;
}
CGlobalStateKeeper& StateKeeper() {
  static CGlobalStateKeeper* keeper = new CGlobalStateKeeper();  // heard by every window, never freed
  return *keeper;
}

}  // namespace

const platform::EventHandler<COutlookConnector> COutlookConnector::kInspectorsHandlers[1] = {
    {outlook::inspectors_events::kNewInspector, &COutlookConnector::OnNewInspectorEvent}};
const platform::EventHandler<COutlookConnector> COutlookConnector::kApplicationHandlers[1] = {
    {outlook::application_events::kConnectorEvent, &COutlookConnector::OnApplicationEvent}};

// The global holds no reference, so it does not keep the connector alive. The newest connector
// takes its place.
HRESULT COutlookConnector::FinalConstruct() {
  g_pConnector = this;
  return S_OK;
}

void COutlookConnector::FinalRelease() {
  // If connector B was made before A is released, the global already points to B, and A must not
  // clear it.
  if (g_pConnector == this) g_pConnector = nullptr;
}

// This and the next three methods name the IOutlookConnector base explicitly, so late-bound calls
// are answered from that interface.
STDMETHODIMP COutlookConnector::GetTypeInfoCount(UINT* count) noexcept {
  return DualDispatch<IOutlookConnector>::GetTypeInfoCount(count);
}

STDMETHODIMP COutlookConnector::GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) noexcept {
  return DualDispatch<IOutlookConnector>::GetTypeInfo(index, locale, info);
}

STDMETHODIMP COutlookConnector::GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                              DISPID* ids) noexcept {
  return DualDispatch<IOutlookConnector>::GetIDsOfNames(iid, names, count, locale, ids);
}

STDMETHODIMP COutlookConnector::Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params,
                                       VARIANT* result, EXCEPINFO* exception, UINT* argError) noexcept {
  return DualDispatch<IOutlookConnector>::Invoke(id, iid, locale, flags, params, result, exception, argError);
}

STDMETHODIMP COutlookConnector::OnGetVisible(IDispatch* pIDispControl, VARIANT_BOOL* pVnbVisible) {
  return mailaddin::AtComEdge(L"COutlookConnector::OnGetVisible", [&] {
    CAutoFunTrace trace(L"COutlookConnector::OnGetVisible");
    // No Init is tried here, unlike in GetCustomUI: without a dispatcher the callback fails and
    // *pVnbVisible is not written.
    if (g_pEventDispatcher == nullptr) return E_FAIL;
    return g_pEventDispatcher->OnGetVisible(pIDispControl, pVnbVisible);
  });
}

STDMETHODIMP COutlookConnector::OnLoadImage(BSTR bstrPic, IDispatch** ppIDispPict) {
  return mailaddin::AtComEdge(L"COutlookConnector::OnLoadImage", [&] {
    CAutoFunTrace trace(L"COutlookConnector::OnLoadImage");
    if (g_pEventDispatcher == nullptr) return E_FAIL;
    return g_pEventDispatcher->OnLoadImage(bstrPic, ppIDispPict);
  });
}

STDMETHODIMP COutlookConnector::OnDefaultAction(IDispatch* pIDispControl) {
  return mailaddin::AtComEdge(L"COutlookConnector::OnDefaultAction", [&] {
    CAutoFunTrace trace(L"COutlookConnector::OnDefaultAction");
    if (g_pEventDispatcher == nullptr) return E_FAIL;
    return g_pEventDispatcher->OnDefaultAction(pIDispControl);
  });
}

STDMETHODIMP COutlookConnector::OnRibbonLoaded(IDispatch* pIDispRibbon) {
  return mailaddin::AtComEdge(L"COutlookConnector::OnRibbonLoaded", [&] {
    CAutoFunTrace trace(L"COutlookConnector::OnRibbonLoaded");
    // Dropped first, so that a null argument does not leave an outdated ribbon behind for UpdateUI
    // to invalidate.
    ribbon_.Reset();
    if (pIDispRibbon != nullptr) pIDispRibbon->QueryInterface(IID_PPV_ARGS(&ribbon_));
    return S_OK;
  });
}

STDMETHODIMP COutlookConnector::OnConnection(IDispatch* Application, office::ext_ConnectMode ConnectMode,
                                             IDispatch*, SAFEARRAY**) {
  return mailaddin::AtComEdge(L"COutlookConnector::OnConnection", [&] {
    CAutoFunTrace trace(L"COutlookConnector::OnConnection");
    m_spApp.Reset();
    // A missing application is logged but does not fail the connection. Init still builds the
    // parts later, with a null application, and BindAppEvents then returns at once.
    if (Application == nullptr || FAILED(Application->QueryInterface(IID_PPV_ARGS(&m_spApp)))) {
      WLOG(0) << L"COutlookConnector::OnConnection" << L"spApplication is NULL";
    } else if (!m_spApp) {
      WLOG(0) << L"COutlookConnector::OnConnection" << L"m_spApp is NULL";
    }
    // A new connection may bring another application object, so the next Init has to run in full
    // and bind its events.
    initialised_ = false;
    // Loaded after the host's start-up (the user's reload): no
    // OnStartupComplete follows.
    if (ConnectMode == office::ext_cm_AfterStartup) Init();
    return S_OK;
  });
}

// The dispatcher and both managers stay in place: a later connector finds their globals set and
// has only to bind its own events.
STDMETHODIMP COutlookConnector::OnDisconnection(office::ext_DisconnectMode RemoveMode, SAFEARRAY**) {
  return mailaddin::AtComEdge(L"COutlookConnector::OnDisconnection", [&] {
    CAutoFunTrace trace(L"COutlookConnector::OnDisconnection");
    // The host closes, maybe with windows open that send no Close: the
    // state's end writes what it keeps and tells a create still awaited
    // (unless the application's Quit, which the keeper hears connect object
    // or not, came first). A user's unload keeps it for the next connect
    // object.
    if (RemoveMode == office::ext_dm_HostShutdown) StateKeeper().OnHostShutdown();
    return S_OK;
  });
}

STDMETHODIMP COutlookConnector::OnAddInsUpdate(SAFEARRAY**) {
  return mailaddin::AtComEdge(L"COutlookConnector::OnAddInsUpdate", [] {
    CAutoFunTrace trace(L"COutlookConnector::OnAddInsUpdate");
    return S_OK;
  });
}

STDMETHODIMP COutlookConnector::OnStartupComplete(SAFEARRAY**) {
  return mailaddin::AtComEdge(L"COutlookConnector::OnStartupComplete", [&] {
    CAutoFunTrace trace(L"COutlookConnector::OnStartupComplete");
    Init();
    return S_OK;
  });
}

STDMETHODIMP COutlookConnector::OnBeginShutdown(SAFEARRAY**) {
  return mailaddin::AtComEdge(L"COutlookConnector::OnBeginShutdown", [] {
    CAutoFunTrace trace(L"COutlookConnector::OnBeginShutdown");
    return S_OK;
  });
}

STDMETHODIMP COutlookConnector::GetCustomUI(BSTR RibbonID, BSTR* RibbonXml) {
  return mailaddin::AtComEdge(L"COutlookConnector::GetCustomUI", [&] {
    CAutoFunTrace trace(L"COutlookConnector::GetCustomUI");
    WLOG(2) << L"COutlookConnector::GetCustomUI ribbon id: " << (RibbonID != nullptr ? RibbonID : L"");
    // The ribbon may be asked for before start-up completes, and its XML comes from the
    // dispatcher, so the parts are built now. The Init in OnStartupComplete then returns at its
    // initialised_ check.
    if (g_pEventDispatcher == nullptr) Init();
    if (g_pEventDispatcher == nullptr) return E_FAIL;
    return g_pEventDispatcher->GetCustomUI(RibbonID, RibbonXml);
  });
}

void COutlookConnector::UpdateUI() {
  CAutoFunTrace trace(L"COutlookConnector::UpdateUI");
  // Invalidate makes Office ask the ribbon callbacks again, so changed visibility arrives through
  // OnGetVisible. Before OnRibbonLoaded there is nothing to refresh.
  if (ribbon_) ribbon_->Invalidate();
}

// An empty string means the version is unknown: no application, a failed read or a value that is
// no string.
Brm::CStringT<wchar_t> COutlookConnector::GetOutlookVersion(IDispatch* pIApp) {
  CAutoFunTrace trace(L"COutlookConnector::GetOutlookVersion");
  if (pIApp == nullptr) {
    WLOG(0) << L"GetOutlookVersion input parameter pIApp is NULL";
    return Brm::CStringT<wchar_t>();
  }
  _variant_t version;
  if (!platform::LateBound(pIApp, host_ids::Application()).Get(outlook::member::kVersion, &version) ||
      version.vt != VT_BSTR || version.bstrVal == nullptr) {
    return Brm::CStringT<wchar_t>();
  }
  return Brm::CStringT<wchar_t>(version.bstrVal, ::SysStringLen(version.bstrVal));
}

// Runs once per connection, while the parts it makes live once per process. Each null check lets a
// later connector reuse what exists and build only what is still missing. A part that cannot be
// made is logged, and the rest goes on without it, which is why the later steps accept null.
void COutlookConnector::Init() {
  CAutoFunTrace trace(L"COutlookConnector::Init");
  if (initialised_) return;
  if (CGlobalInfo* global = CGlobalInfo::Get()) global->SetHostVersion(GetOutlookVersion(m_spApp.Get()));
  StateKeeper().OnStartup();
  if (g_pEventDispatcher == nullptr) {
    // The null loader reaches CAppService::Init, which then makes a CKivoApp that takes its
    // resources from the global state.
    CEventDispatcher* dispatcher = new (std::nothrow) CEventDispatcher(nullptr, ExplorerServiceOperations());
    if (dispatcher == nullptr) {
      WLOG(0) << L"Create Event Dispatcher object failed.";
    } else {
      // Connected before it is published: whoever finds g_pEventDispatcher set can expect
      // OnConnection to have run.
      dispatcher->OnConnection(m_spApp.Get());
      g_dispatcher = dispatcher;
      g_pEventDispatcher = dispatcher;
    }
  }
  // The appointment manager comes before the explorer manager, whose Init
  // tracks the active explorer at once and hands it the manager.
  if (g_pApptEventsMan == nullptr) {
    CApptEventsMan* manager = new (std::nothrow) CApptEventsMan(&ApptLinks());
    if (manager == nullptr) {
      WLOG(0) << L"COutlookConnector::Init create the appointment manager failed";
    } else {
      // The environment is set and both users of the manager are told before g_pApptEventsMan is
      // published, since TakeInspector takes a non-null global as leave to attach appointments.
      SetKivoApptEnvironment(&ApptEnvironment());
      CExplorerService::SetApptManager(manager);
      if (g_dispatcher != nullptr) g_dispatcher->SetApptManager(manager);
      g_appointments = manager;
      g_pApptEventsMan = manager;
    }
  }
  if (g_pExpEventsMan == nullptr) {
    platform::ComObject<CExpEventsMan>* explorers = nullptr;  // the process's one reference
    if (FAILED(platform::ComObject<CExpEventsMan>::CreateObject(&explorers)) || explorers == nullptr) {
      WLOG(0) << L"COutlookConnector::Init create the explorer manager failed";
    } else {
      g_explorers = explorers;
      // Going through IExpEventsMan names the base that supplies the IUnknown pointer; a class
      // with several COM bases has no single direct conversion.
      g_pExpEventsMan = static_cast<IExpEventsMan*>(explorers);
      // The links and the keeper learn of the manager, and the manager of the keeper, before its
      // Init, because that already starts tracking a window.
      ApptLinks().SetExplorerManager(explorers);
      StateKeeper().SetExplorerManager(explorers);
      explorers->SetStateKeeper(&StateKeeper());
      explorers->Init(m_spApp.Get(), g_dispatcher, g_appointments);
    }
  }
  // Comes after the managers: binding also takes in the windows already open, and TakeInspector
  // would pass over their appointments while g_pApptEventsMan is null.
  BindAppEvents();
  // Set at the end, so that an exception on the way leaves it false and the next call tries again,
  // skipping the parts already published.
  initialised_ = true;
}

// Subscribes to the application first, then to its inspectors. Without an inspectors collection
// the application events and the keeper's watch remain in force.
void COutlookConnector::BindAppEvents() {
  CAutoFunTrace trace(L"COutlookConnector::BindAppEvents");
  if (!m_spApp) return;
  applicationEvents_.Advise(m_spApp.Get());
  StateKeeper().WatchHost(m_spApp.Get());
  Microsoft::WRL::ComPtr<IDispatch> inspectors =
      mailaddin::DispatchProperty(m_spApp.Get(), host_ids::Application(), outlook::member::kInspectors);
  if (!inspectors) return;
  // Listening starts before the walk over the open windows, so one that opens in between is not
  // missed.
  inspectorsEvents_.Advise(inspectors.Get());
  AttachOpenInspectors(inspectors.Get());
}

void COutlookConnector::AttachOpenInspectors(IDispatch* inspectors) {
  CAutoFunTrace trace(L"COutlookConnector::AttachOpenInspectors");
  // Opened while no connect object heard them (the user had unloaded the
  // add-in): taken as if they had just opened. Those known already are
  // neither counted nor attached twice.
  _variant_t count;
  platform::LateBound(inspectors, host_ids::Inspectors()).Get(outlook::member::kCount, &count);
  // The fallback of 0 is meant for an unreadable count, with which the loop does not run.
  const long total = VariantToLong(count, 0);
  // Outlook's collections count from 1: with two windows open, the items asked for are 1 and 2. An
  // item that cannot be fetched is skipped and the walk goes on.
  for (long i = 1; i <= total; ++i) {
    Microsoft::WRL::ComPtr<IDispatch> inspector = mailaddin::DispatchProperty(
        inspectors, host_ids::Inspectors(), outlook::member::kItem, {_variant_t(i, VT_I4)});
    if (inspector) TakeInspector(inspector.Get(), true);
  }
}

HRESULT COutlookConnector::OnNewInspectorEvent(const platform::EventArgs& args) {
  return mailaddin::AtComEdge(L"COutlookConnector::OnNewInspector",
                              [&] { return OnNewInspector(args.Dispatch(0)); });
}

// Application events need no action here; the handler exists to fill its place in
// kApplicationHandlers.
HRESULT COutlookConnector::OnApplicationEvent(const platform::EventArgs&) {
  return S_OK;
}

HRESULT COutlookConnector::OnNewInspector(IDispatch* inspector) {
  CAutoFunTrace trace(L"COutlookConnector::OnNewInspector");
  TakeInspector(inspector, false);
  return S_OK;
}

// The common path for both sources of windows: OnNewInspector passes false for openBefore,
// AttachOpenInspectors passes true. The flag matters only at the end, where it picks the manager's
// method. Every early return after the keeper's call means that the window counts for the state
// but has no appointment to attach.
void COutlookConnector::TakeInspector(IDispatch* inspector, bool openBefore) {
  if (inspector == nullptr) return;
  // Any window, a mail window too, keeps the state (and brings it back).
  StateKeeper().OnNewInspector(inspector);
  _variant_t item;
  platform::LateBound(inspector, host_ids::Inspector()).Get(outlook::member::kCurrentItem, &item);
  if (item.vt != VT_DISPATCH || item.pdispVal == nullptr) return;
  Microsoft::WRL::ComPtr<outlook::_AppointmentItem> appointment;
  // Mail and other items do not offer this interface and stop here.
  if (FAILED(item.pdispVal->QueryInterface(IID_PPV_ARGS(&appointment))) || !appointment) return;
  _variant_t status;
  platform::LateBound(appointment.Get(), host_ids::Appointment())
      .Get(outlook::member::kMeetingStatus, &status);
  long meetingStatus = 0;
  // Converts in place, which VariantChangeType allows. If the status cannot be read as a number it
  // stays 0, and the appointment is attached like one of the user's own.
  if (SUCCEEDED(::VariantChangeType(&status, &status, 0, VT_I4))) meetingStatus = status.lVal;
  // Meetings that others organise are left alone: a status of 3 or 7 returns here, while 0 or 1
  // goes on to the manager.
  if (meetingStatus == kMeetingReceived || meetingStatus == kMeetingReceivedAndCanceled) return;
  // Null if Init could not create the manager; the window then stays known to the keeper alone.
  if (g_pApptEventsMan == nullptr) return;
  if (openBefore) {
    g_pApptEventsMan->OnAttachOpenAppt(appointment.Get());
  } else {
    g_pApptEventsMan->OnAttachAppt(appointment.Get());
  }
}
