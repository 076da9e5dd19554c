/*
 * Keeps track of the appointments the host reports: for an attached one, an event sink goes into
 * sinks_ and an appointment service into services_, and links_ decides whether a service and a
 * host item are the same appointment. Ribbon questions, clicks, saves, deletes and commands come
 * in with an appointment, are led to its service, and from there to the customisation object
 * behind it. An appointment without a service takes no part, and its calls succeed without effect.
 * Closing does not detach at once: it starts a timer, and the tick sweeps the sinks that are no
 * longer open. Commands can be put off through a second timer in the same way.
 */
#include "mailaddin/appointment/appt_events_man.h"

#include <comutil.h>

#include "mailaddin/appointment/my_appt_events.h"
#include "mailaddin/startup/com_edge.h"
#include "mailaddin/startup/cust_interfaces.h"
#include "mailaddin/startup/host_dispids.h"
#include "mailaddin/startup/variant_number.h"
#include "office/outlook_interfaces.h"
#include "office/outlook_members.h"
#include "platform/late_bound.h"
#include "wlog/wlog.h"

namespace {

// Values of Outlook's OlRecurrenceState. The other two, 0 for a single item and 1 for the series
// master, are passed over by DetachAllOccurences.
constexpr long kOccurrence = 2;
constexpr long kException = 3;

}  // namespace

CApptEventsMan::CApptEventsMan(IApptManagerLinks* links) : CMyTimer<CApptEventsMan>(this), links_(links) {}

CApptEventsMan::~CApptEventsMan() {
  // Stopped before the timer window drains its queue: a running 10 ms timer
  // could keep that queue from ever running dry on a busy machine.
  KillTimer(kDetachTimer);
  KillTimer(kPreCommandTimer);
}

LRESULT CApptEventsMan::OnTimer(UINT, WPARAM id, LPARAM, BOOL& handled) {
  handled = TRUE;
  // The system's timer dispatch is no place for an exception.
  mailaddin::AtComEdge(L"CApptEventsMan::OnTimer", [&] {
    // A window timer repeats until it is killed, so both branches kill theirs before doing the
    // work. Each post therefore runs once, and a message loop inside the work cannot bring the
    // same tick again.
    if (id == kDetachTimer) {
      KillTimer(kDetachTimer);
      DetachClosedAppts();
    } else if (id == kPreCommandTimer) {
      KillTimer(kPreCommandTimer);
      // Taken out first: the command may run modal windows whose loops let
      // the host post the next command.
      Microsoft::WRL::ComPtr<IDispatch> item = std::move(pendingItem_);
      std::wstring command = std::move(pendingCommand_);
      pendingItem_.Reset();
      // A moved-from string is left with an unspecified value, so it has to be emptied explicitly.
      pendingCommand_.clear();
      DispatchPreCommandToAppointment(item.Get(), command);
    }
  });
  return 0;
}

HRESULT CApptEventsMan::OnAttachAppt(IDispatch* appointment) {
  return mailaddin::AtComEdge(L"CApptEventsMan::OnAttachAppt", [&]() -> HRESULT {
    CAutoFunTrace trace(L"CApptEventsMan::OnAttachAppt");
    // An item counts as attached once it has a service, so a repeated notification for it adds
    // neither a second sink nor a second service.
    if (appointment != nullptr && !IsAttached(appointment)) Attach(appointment);
    return S_OK;
  });
}

HRESULT CApptEventsMan::OnAttachOpenAppt(IDispatch* appointment) {
  return mailaddin::AtComEdge(L"CApptEventsMan::OnAttachOpenAppt", [&]() -> HRESULT {
    CAutoFunTrace trace(L"CApptEventsMan::OnAttachOpenAppt");
    if (appointment == nullptr || IsAttached(appointment)) return S_OK;
    // Its Open event is gone: the opening is done now.
    if (CMyApptEvents* sink = Attach(appointment)) sink->Opened();
    return S_OK;
  });
}

// Makes the sink and the service independently: if one cannot be created, the other is still kept.
// The pointer returned is borrowed, since sinks_ holds the lasting reference, so callers should
// use it at once and not store it.
CMyApptEvents* CApptEventsMan::Attach(IDispatch* appointment) {
  Microsoft::WRL::ComPtr<platform::ComObject<CMyApptEvents>> sink;
  if (SUCCEEDED(platform::ComObject<CMyApptEvents>::CreateObject(sink.GetAddressOf(), this))) {
    sink->Init(appointment);
    sinks_.push_back(sink);
  }
  Microsoft::WRL::ComPtr<IUnknown> service;
  if (links_ && SUCCEEDED(links_->CreateApptService(appointment, service.GetAddressOf())) && service) {
    services_.push_back(service);
  }
  WLOG(2) << L"Attached [" << services_.size() << L"] appointment items";
  return sink.Get();
}

// Searches in sequence and leaves the comparison to links_, because a service and a host item are
// different objects whose pointers cannot be compared. The result is borrowed from services_ and
// lasts only as long as its entry there; CustObjOf takes its own reference for that reason.
IUnknown* CApptEventsMan::FindService(IDispatch* appointment) {
  if (links_ == nullptr || appointment == nullptr) return nullptr;
  for (const auto& service : services_) {
    if (links_->IsSameItem(service.Get(), appointment)) return service.Get();
  }
  return nullptr;
}

bool CApptEventsMan::IsAttached(IDispatch* appointment) {
  return FindService(appointment) != nullptr;
}

// Goes from appointment to service to customisation object to the interface asked for. The result
// is null if a step yields nothing, for instance when the object does not support Interface, so
// every caller tests it before use.
template <typename Interface>
Microsoft::WRL::ComPtr<Interface> CApptEventsMan::CustObjOf(IDispatch* appointment) {
  Microsoft::WRL::ComPtr<Interface> result;
  IUnknown* service = FindService(appointment);
  if (service == nullptr) return result;
  // The service stays referenced while its customisation object works: a
  // command may run modal loops in which the host detaches appointments.
  Microsoft::WRL::ComPtr<IUnknown> held(service);
  Microsoft::WRL::ComPtr<IUnknown> custObj;
  // links_ needs no test here, because FindService finds nothing without it and the function has
  // then already returned.
  links_->GetCustObj(held.Get(), custObj.GetAddressOf());
  if (custObj) custObj.As(&result);
  return result;
}

HRESULT CApptEventsMan::DispatchGetVisibleToAppointment(IDispatch* appointment, BSTR controlId,
                                                        VARIANT_BOOL* visible) {
  return mailaddin::AtComEdge(L"CApptEventsMan::DispatchGetVisibleToAppointment", [&]() -> HRESULT {
    CAutoFunTrace trace(L"CApptEventsMan::DispatchGetVisibleToAppointment");
    // The result of GetVisible is dropped. With no customisation object *visible is not written,
    // so the caller's initial value stands.
    if (auto ctrl = CustObjOf<ICustCtrl>(appointment)) ctrl->GetVisible(controlId, visible);
    return S_OK;
  });
}

HRESULT CApptEventsMan::DispatchDefaultActionToAppointment(IDispatch* appointment, BSTR controlId) {
  return mailaddin::AtComEdge(L"CApptEventsMan::DispatchDefaultActionToAppointment", [&]() -> HRESULT {
    CAutoFunTrace trace(L"CApptEventsMan::DispatchDefaultActionToAppointment");
    if (auto ctrl = CustObjOf<ICustCtrl>(appointment)) ctrl->OnDefaultAction(controlId);
    return S_OK;
  });
}

HRESULT CApptEventsMan::DispatchCommitEventToAppointment(IDispatch* appointment) {
  return mailaddin::AtComEdge(L"CApptEventsMan::DispatchCommitEventToAppointment", [&]() -> HRESULT {
    CAutoFunTrace trace(L"CApptEventsMan::DispatchCommitEventToAppointment");
    auto appt = CustObjOf<ICustAppt>(appointment);
    // Unlike the visibility and click calls, the save and delete calls hand the customisation
    // object's result back, so a failure there reaches the caller. An appointment without such an
    // object gives S_OK.
    return appt ? appt->OnCommit() : S_OK;
  });
}

HRESULT CApptEventsMan::DispatchDeleteEventToAppointment(IDispatch* appointment) {
  return mailaddin::AtComEdge(L"CApptEventsMan::DispatchDeleteEventToAppointment", [&]() -> HRESULT {
    CAutoFunTrace trace(L"CApptEventsMan::DispatchDeleteEventToAppointment");
    auto appt = CustObjOf<ICustAppt>(appointment);
    return appt ? appt->OnDelete() : S_OK;
  });
}

HRESULT CApptEventsMan::DispatchPreCommandToAppointment(IDispatch* appointment, const std::wstring& command) {
  return mailaddin::AtComEdge(L"CApptEventsMan::DispatchPreCommandToAppointment", [&]() -> HRESULT {
    CAutoFunTrace trace(L"CApptEventsMan::DispatchPreCommandToAppointment");
    auto appt = CustObjOf<ICustAppt>(appointment);
    if (!appt) return S_OK;
    // ExecutePreCommand takes a BSTR, which carries its length in front of the text, so the wide
    // string is copied into one that lives until the call returns.
    _bstr_t text(command.c_str());
    return appt->ExecutePreCommand(text);
  });
}

void CApptEventsMan::PostDispatchPreCommandToAppointment(IDispatch* appointment,
                                                         const std::wstring& command) {
  mailaddin::AtComEdge(L"CApptEventsMan::PostDispatchPreCommandToAppointment", [&] {
    CAutoFunTrace trace(L"CApptEventsMan::PostDispatchPreCommandToAppointment");
    // There is one slot, not a queue: if A and then B are posted before the timer fires, B
    // replaces A and only B runs. The item stays referenced from here until OnTimer takes it out.
    pendingItem_ = appointment;
    pendingCommand_ = command;
    SetTimer(kPreCommandTimer, kPreCommandDelayMs);
  });
}

void CApptEventsMan::PostDetachClosedAppts() {
  mailaddin::AtComEdge(L"CApptEventsMan::PostDetachClosedAppts", [&] {
    CAutoFunTrace trace(L"CApptEventsMan::PostDetachClosedAppts");
    // The sweep runs from the timer, so the close notification can return before its sink is taken
    // apart. Closing several appointments in quick succession uses the same timer id and so shares
    // a sweep.
    SetTimer(kDetachTimer, kDetachDelayMs);
  });
}

void CApptEventsMan::OnApptClosed() {
  mailaddin::AtComEdge(L"CApptEventsMan::OnApptClosed", [&] {
    CAutoFunTrace trace(L"CApptEventsMan::OnApptClosed");
    PostDetachClosedAppts();
  });
}

void CApptEventsMan::DetachSink(size_t index) {
  // This reference keeps the sink alive once its entry is erased. Erasing before Uninit means that
  // anything called back from Uninit already sees the list without it.
  Microsoft::WRL::ComPtr<platform::ComObject<CMyApptEvents>> sink = sinks_[index];
  sinks_.erase(sinks_.begin() + static_cast<std::ptrdiff_t>(index));
  sink->Uninit();
}

void CApptEventsMan::LogRemaining() {
  WLOG(2) << L"After detach, still have [" << services_.size() << L"] appointment items attached";
}

// Detaches the appointments whose sink is no longer open, except those still selected in the host.
// A selected one keeps both its service and its sink, and a later sweep takes it once the
// selection has moved on.
void CApptEventsMan::DetachClosedAppts() {
  CAutoFunTrace trace(L"CApptEventsMan::DetachClosedAppts");
  if (sinks_.empty()) return;
  std::vector<Microsoft::WRL::ComPtr<IDispatch>> selected;
  if (links_) links_->GetSelectedAppts(&selected);
  auto isSelected = [&](IUnknown* service) {
    for (const auto& appointment : selected) {
      if (links_->IsSameItem(service, appointment.Get())) return true;
    }
    return false;
  };

  bool anyClosed = false;
  // Runs from the back because DetachSink erases at i, which moves only entries already visited.
  // With four sinks, erasing index 2 moves 3 down to 2, and the loop goes on at 1. Testing before
  // decrementing also keeps the unsigned index from wrapping at zero.
  for (size_t i = sinks_.size(); i-- > 0;) {
    if (sinks_[i]->IsOpen()) continue;
    anyClosed = true;
    IDispatch* item = sinks_[i]->GetItem();
    bool detached = false;
    for (auto it = services_.begin(); it != services_.end(); ++it) {
      if (!links_->IsSameItem(it->Get(), item) || isSelected(it->Get())) continue;
      // The copy keeps the service alive for UninitApptService after its entry is gone. The erase
      // also invalidates the iterator, so the loop must be left afterwards.
      Microsoft::WRL::ComPtr<IUnknown> service = *it;
      services_.erase(it);
      links_->UninitApptService(service.Get());
      detached = true;
      break;
    }
    // The sink goes only together with a service; otherwise it stays in the list for the next
    // sweep.
    if (detached) DetachSink(i);
  }
  if (anyClosed) LogRemaining();
}

// Drops the event sinks of closed occurrences and exceptions that belong to the given series
// master. Membership is decided by comparing IUnknown pointers, the one interface for which COM
// guarantees the same pointer for the same object.
void CApptEventsMan::DetachAllOccurences(IDispatch* master) {
  mailaddin::AtComEdge(L"CApptEventsMan::DetachAllOccurences", [&] {
    CAutoFunTrace trace(L"CApptEventsMan::DetachAllOccurences");
    if (sinks_.empty()) return;
    Microsoft::WRL::ComPtr<IUnknown> masterIdentity;
    if (master) master->QueryInterface(IID_PPV_ARGS(&masterIdentity));
    bool anyClosed = false;
    for (size_t i = sinks_.size(); i-- > 0;) {
      if (sinks_[i]->IsOpen()) continue;
      anyClosed = true;
      platform::LateBound item(sinks_[i]->GetItem(), host_ids::Appointment());
      _variant_t state;
      if (!item.Get(outlook::member::kRecurrenceState, &state)) continue;
      const long recurrence = VariantToLong(state);
      if (recurrence != kOccurrence && recurrence != kException) continue;
      _variant_t parent;
      if (!item.Get(outlook::member::kParent, &parent) || parent.vt != VT_DISPATCH || !parent.pdispVal)
        continue;
      Microsoft::WRL::ComPtr<outlook::_AppointmentItem> parentAppt;
      // The parent of an occurrence is its master appointment, while that of other items is
      // usually a folder. Asking for _AppointmentItem filters out parents of another kind.
      parent.pdispVal->QueryInterface(IID_PPV_ARGS(&parentAppt));
      Microsoft::WRL::ComPtr<IUnknown> parentIdentity;
      if (parentAppt) parentAppt.As(&parentIdentity);
      // The null test comes first so that a null master and a missing parent do not count as
      // equal.
      if (!parentIdentity || parentIdentity.Get() != masterIdentity.Get()) continue;
      WLOG(2) << L"should detach the occurrence/exception";
      DetachSink(i);
    }
    if (anyClosed) LogRemaining();
  });
}

// Decides whether a failed result should stop the host's operation. It should when the scheduler
// is loaded or there is no links_ to ask; without the scheduler the operation goes on, and the
// user is told once in the lifetime of this object.
bool CApptEventsMan::ShouldCancelOnFailure(HRESULT result) {
  if (SUCCEEDED(result)) return false;
  if (links_ == nullptr || links_->IsSchedulerLoaded()) return true;
  WLOG(0) << L"MeetPlanner is not loaded; the host goes on without the meeting";
  if (!schedulerMissingShown_) {
    // Set before the message is shown, so another failure arriving while it is up does not show it
    // again.
    schedulerMissingShown_ = true;
    links_->ShowSchedulerMissing();
  }
  return false;
}
