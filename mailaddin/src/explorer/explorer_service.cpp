/*
 * Opens new meeting windows for the host's explorer and copies the time slot selected in its
 * calendar into an appointment. Init ties each service to its explorer and to a custom object that
 * calls back into the service, and Uninit undoes those ties. NewMeetingWindow either sends the
 * host's keyboard shortcut or, where that is not usable, builds the meeting through the object
 * model. Both ways hand the requested type to one appointment manager shared by the services
 * before the window can open. Other code can drive a service through the table of plain functions.
 */
#include "mailaddin/explorer/explorer_service.h"

#include <comutil.h>
#include <oleidl.h>

#include "mailaddin/appointment/appt_events_man.h"
#include "mailaddin/explorer/explorer_commands.h"
#include "mailaddin/explorer/kivo_exp.h"
#include "mailaddin/startup/addin_parts.h"
#include "mailaddin/startup/dispatch_property.h"
#include "mailaddin/startup/host_dispids.h"
#include "mailaddin/startup/outlook_connector.h"
#include "mailaddin/startup/variant_number.h"
#include "office/outlook_members.h"
#include "platform/late_bound.h"
#include "wlog/wlog.h"

using Microsoft::WRL::ComPtr;

namespace {

// Registering and unregistering must use the same id, or the trial registration would stay in
// force.
constexpr int kNewMeetingHotKeyId = 100;
constexpr BYTE kControlScanCode = 0x9D;
constexpr BYTE kShiftScanCode = 0x9E;
constexpr BYTE kQScanCode = 0x9F;
constexpr long kMeetingStatusMeeting = 1;  // olMeeting

// Null is allowed: the requested type is then simply not recorded. The pointer must be cleared
// before the manager is destroyed.
CApptEventsMan* g_apptManager = nullptr;  // not owned

// The modifiers go down before Q and come up after it, so Q arrives as Ctrl+Shift+Q and no key is
// left pressed.
void SendShortcutKeystrokes() {
  // The low byte is the virtual key, the high byte the shift state. On a US layout the result is
  // 0x0151, of which 0x51 is kept; Shift is pressed separately.
  const BYTE q = LOBYTE(::VkKeyScanW(L'Q'));
  ::keybd_event(VK_CONTROL, kControlScanCode, 0, 0);
  ::keybd_event(VK_LSHIFT, kShiftScanCode, 0, 0);
  ::keybd_event(q, kQScanCode, 0, 0);
  ::keybd_event(q, kQScanCode, KEYEVENTF_KEYUP, 0);
  ::keybd_event(VK_LSHIFT, kShiftScanCode, KEYEVENTF_KEYUP, 0);
  ::keybd_event(VK_CONTROL, kControlScanCode, KEYEVENTF_KEYUP, 0);
}

mailaddin::NewMeetingShortcutSender g_shortcutSender = SendShortcutKeystrokes;

// The out pointer is cleared before anything is created, so a failed creation leaves null. On
// success the caller owns the reference that QueryInterface added.
HRESULT CreateService(IDispatch* explorer, IUnknown** service) {
  if (service == nullptr) return E_POINTER;
  *service = nullptr;
  ComPtr<platform::ComObject<CExplorerService>> created;
  HRESULT hr = platform::ComObject<CExplorerService>::CreateObject(created.GetAddressOf());
  if (FAILED(hr)) return hr;
  hr = created->Init(explorer);
  return created->QueryInterface(IID_PPV_ARGS(service));
}

// The cast relies on CExplorerService being the class behind IExplorerService; an object without
// that interface gets E_NOINTERFACE.
HRESULT ServiceCustObj(IUnknown* service, IUnknown** custObj) {
  ComPtr<IExplorerService> typed;
  if (service == nullptr || FAILED(service->QueryInterface(IID_PPV_ARGS(&typed)))) return E_NOINTERFACE;
  return static_cast<CExplorerService*>(typed.Get())->GetCustObj(custObj);
}

void UninitService(IUnknown* service) {
  ComPtr<IExplorerService> typed;
  if (service != nullptr && SUCCEEDED(service->QueryInterface(IID_PPV_ARGS(&typed))))
    static_cast<CExplorerService*>(typed.Get())->Uninit();
}

}  // namespace

void CExplorerService::SetApptManager(CApptEventsMan* manager) {
  g_apptManager = manager;
}

HRESULT CExplorerService::Init(IDispatch* explorer) {
  CAutoFunTrace trace(L"CExplorerService::Init");
  explorer_ = explorer;
  ComPtr<platform::ComObject<CKivoExp>> custObj;
  if (FAILED(platform::ComObject<CKivoExp>::CreateObject(custObj.GetAddressOf()))) return E_FAIL;
  custObj->QueryInterface(IID_PPV_ARGS(&adviser_));
  // Advise makes the custom object hold a reference to this service, which in turn holds the
  // custom object. Neither can be freed until Uninit breaks the cycle.
  if (adviser_) adviser_->Advise(static_cast<IExplorerService*>(this));
  custObj->QueryInterface(IID_PPV_ARGS(&custObj_));
  return S_OK;
}

// UnAdvise has to come before adviser_ is released, as it drops the reference back to this
// service. Calling this twice does no harm, since the pointers are null by then.
HRESULT CExplorerService::Uninit() {
  CAutoFunTrace trace(L"CExplorerService::Uninit");
  if (adviser_) adviser_->UnAdvise();
  adviser_.Reset();
  explorer_.Reset();
  custObj_.Reset();
  return S_OK;
}

// The caller receives its own reference. After Uninit the result is null, still with S_OK, so the
// pointer must be checked too.
HRESULT CExplorerService::GetCustObj(IUnknown** custObj) {
  if (custObj == nullptr) return E_POINTER;
  *custObj = custObj_.Get();
  if (*custObj != nullptr) (*custObj)->AddRef();
  return S_OK;
}

STDMETHODIMP CExplorerService::Refresh() {
  if (g_pConnector != nullptr) g_pConnector->UpdateUI();
  return S_OK;
}

// Walks from the explorer to its application and on to the language settings. If the settings or
// the language can't be read the answer is false, which sends NewMeetingWindow to the object
// model.
bool CExplorerService::UsesNewMeetingShortcut() {
  ComPtr<IDispatch> application =
      mailaddin::DispatchProperty(explorer_.Get(), host_ids::Explorer(), outlook::member::kApplication);
  ComPtr<IDispatch> settings = mailaddin::DispatchProperty(application.Get(), host_ids::Application(),
                                                           outlook::member::kLanguageSettings);
  if (!settings) return false;
  _variant_t language;
  if (!platform::LateBound(settings.Get(), host_ids::LanguageSettings())
           .Get(outlook::member::kLanguageID, {_variant_t(outlook::msoLanguageIDUI)}, &language))
    return false;
  return !mailaddin::IsFrenchUiLanguage(static_cast<unsigned long>(VariantToLong(language, 0)));
}

bool CExplorerService::IsExplorerInForeground() {
  ComPtr<IOleWindow> window;
  HWND explorerWindow = nullptr;
  if (!explorer_ || FAILED(explorer_.As(&window)) || FAILED(window->GetWindow(&explorerWindow))) return false;
  // GetForegroundWindow can return null while activation changes, so a null explorer window must
  // not count as a match.
  return explorerWindow != nullptr && explorerWindow == ::GetForegroundWindow();
}

STDMETHODIMP CExplorerService::NewMeetingWindow(AUTO_SCHEDULE_MEETING_TYPE asmType) {
  CAutoFunTrace trace(L"CExplorerService::NewMeetingWindow");
  try {
    // The keystrokes go to whatever window has the focus: only the host's
    // own explorer may be in front when they are sent.
    if (UsesNewMeetingShortcut() && IsExplorerInForeground()) {
      // The registration only tells whether another program owns the keys.
      if (::RegisterHotKey(::GetActiveWindow(), kNewMeetingHotKeyId, MOD_CONTROL | MOD_SHIFT, 'Q')) {
        ::UnregisterHotKey(::GetActiveWindow(), kNewMeetingHotKeyId);
        // The type is stored first, so that it is in place before the host reacts to the keys.
        if (g_apptManager != nullptr) g_apptManager->SetPendingType(asmType);
        // The trial registration is already released here; while held, it would have turned these
        // keys into a WM_HOTKEY message instead of letting them reach the explorer.
        g_shortcutSender();
        return S_OK;
      }
    }
    CreateMeetingThroughObjectModel(asmType);
  } catch (...) {
    // No exception may cross the COM boundary; the caller sees S_OK even when no window was
    // opened.
    WLOG(0) << L"CExplorerService::NewMeetingWindow failed";
  }
  return S_OK;
}

// The item is fully prepared before Display shows it. Each early return comes before
// SetPendingType, so a failed creation leaves no type waiting for an unrelated appointment.
void CExplorerService::CreateMeetingThroughObjectModel(AUTO_SCHEDULE_MEETING_TYPE asmType) {
  ComPtr<IDispatch> application =
      mailaddin::DispatchProperty(explorer_.Get(), host_ids::Explorer(), outlook::member::kApplication);
  if (!application) return;
  _variant_t item;
  platform::LateBound(application.Get(), host_ids::Application())
      .Call(outlook::member::kCreateItem, {_variant_t(outlook::olAppointmentItem)}, &item);
  if (item.vt != VT_DISPATCH || item.pdispVal == nullptr) return;
  ComPtr<outlook::_AppointmentItem> appointment;
  if (FAILED(item.pdispVal->QueryInterface(IID_PPV_ARGS(&appointment))) || !appointment) return;
  platform::LateBound bound(appointment.Get(), host_ids::Appointment());
  bound.Put(outlook::member::kMeetingStatus, _variant_t(kMeetingStatusMeeting));
  SetSelectedTimeSlot(appointment.Get());
  if (g_apptManager != nullptr) g_apptManager->SetPendingType(asmType);
  bound.Call(outlook::member::kDisplay);
}

STDMETHODIMP CExplorerService::SetSelectedTimeSlot(IDispatch* pAppt) {
  CAutoFunTrace trace(L"CExplorerService::SetSelectedTimeSlot");
  if (!explorer_ || pAppt == nullptr) return S_OK;
  try {
    ComPtr<IDispatch> folder =
        mailaddin::DispatchProperty(explorer_.Get(), host_ids::Explorer(), outlook::member::kCurrentFolder);
    ComPtr<IDispatch> view =
        mailaddin::DispatchProperty(folder.Get(), host_ids::Folder(), outlook::member::kCurrentView);
    ComPtr<outlook::_CalendarView> calendar;
    if (!view || FAILED(view.As(&calendar)) || !calendar) return S_OK;
    _variant_t start, end;
    platform::LateBound selected(calendar.Get(), host_ids::View());
    // Both times are read before either is written, so the appointment never gets half a slot.
    if (!selected.Get(outlook::member::kSelectedStartTime, &start) ||
        !selected.Get(outlook::member::kSelectedEndTime, &end))
      return S_OK;
    platform::LateBound appointment(pAppt, host_ids::Appointment());
    // Outlook keeps the duration when Start changes, so End must be written last. With an item at
    // 9:00 to 9:30 and a selection of 14:00 to 15:00, the first write gives 14:00 to 14:30 and the
    // second corrects the end.
    appointment.Put(outlook::member::kStart, start);
    appointment.Put(outlook::member::kEnd, end);
  } catch (...) {
    WLOG(0) << L"CExplorerService::SetSelectedTimeSlot failed";
  }
  return S_OK;
}

ExplorerServiceOps ExplorerServiceOperations() {
  ExplorerServiceOps ops;
  ops.create = CreateService;
  ops.getCustObj = ServiceCustObj;
  ops.uninit = UninitService;
  return ops;
}

namespace mailaddin {

// Passing null restores the real keystrokes. The previous sender is returned so that the caller
// can put it back.
NewMeetingShortcutSender SetNewMeetingShortcutSender(NewMeetingShortcutSender sender) {
  const NewMeetingShortcutSender previous = g_shortcutSender;
  g_shortcutSender = sender ? sender : SendShortcutKeystrokes;
  return previous;
}

}  // namespace mailaddin
