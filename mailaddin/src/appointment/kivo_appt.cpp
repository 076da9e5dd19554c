/*
 * Carries the add-in's behaviour for one appointment. Advise takes the appointment service,
 * creates the meeting and PAC schedulers and derives a status from the item; UpdateStatus turns
 * that status into the visibility map and refreshes the ribbon. The ribbon then asks GetVisible
 * and sends clicks through OnDefaultAction to RunCommand, while saves, deletes and named commands
 * arrive by their own methods. Those actions do nothing without service_, so they have effect only
 * between Advise and UnAdvise.
 */
#include "mailaddin/appointment/kivo_appt.h"

#include <comutil.h>

#include <cctype>
#include <cstring>
#include <cwchar>

#include "platform/late_bound.h"
#include "wlog/wlog.h"

namespace {

// IAppointmentService, the appointment service's dual interface.
constexpr IID kAppointmentServiceIid = {
    0x793A0EE7, 0x13D8, 0x45E0, {0x98, 0x3C, 0x12, 0x36, 0xA3, 0x28, 0x89, 0x7B}};

platform::DispIdCache& ServiceIds() {
  static platform::DispIdCache ids;
  return ids;
}

// Valid only for a pointer that was obtained by asking for kAppointmentServiceIid, as Advise does
// for service_. Null stays null.
IAppointmentService* AsAppointmentService(IDispatch* service) {
  return reinterpret_cast<IAppointmentService*>(service);
}

// Gives the keyboard focus to the inspector's editor: the first child of
// the active window whose class is "AfxWndA" (compared without case).
BOOL CALLBACK FocusEditorChild(HWND child, LPARAM) {
  char className[261] = {};
  ::GetClassNameA(child, className, 260);
  char expected[] = "AfxWndA";
  // The cast to unsigned char is required: tolower is undefined for negative values, which a plain
  // char can hold.
  for (char* c = className; *c; ++c) *c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
  for (char* c = expected; *c; ++c) *c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
  // TRUE goes on to the next child window, FALSE ends the enumeration at the first match.
  if (std::strcmp(className, expected) != 0) return TRUE;
  ::SetFocus(child);
  return FALSE;
}

// GetActiveWindow sees only windows of the calling thread, so this has to run on the thread that
// owns the inspector.
void FocusInspectorEditor() {
  ::EnumChildWindows(::GetActiveWindow(), &FocusEditorChild, 0);
}

}  // namespace

CKivoAppt::CKivoAppt() = default;

CKivoAppt::~CKivoAppt() = default;

STDMETHODIMP CKivoAppt::Advise(IDispatch* service) {
  CAutoFunTrace trace(L"CKivoAppt::Advise");
  try {
    service_.Reset();
    if (service)
      service->QueryInterface(kAppointmentServiceIid, reinterpret_cast<void**>(service_.GetAddressOf()));
    IKivoApptEnvironment* environment = KivoApptEnvironment();
    if (environment) {
      meeting_ = environment->MakeMeetingScheduler();
      pac_ = environment->MakePacScheduler();
    }
    if (Meeting()) {
      // Set before Init, so a notification raised during Init already reaches this object.
      Meeting()->SetListener(this);
      Meeting()->Init(AsAppointmentService(service_.Get()));
    }
    if (Pac()) Pac()->Init(AsAppointmentService(service_.Get()));
    // Has to follow the query for service_, which it reads, and precede UpdateStatus, which copies
    // it into the data for the map.
    scheduleForOwner_ = ComputeScheduleForOwner();
    // Tested before the meeting key, so an occurrence of a scheduled series gets this status even
    // if it has a key, and its add, setting and cancel buttons stay hidden.
    if (meeting_ && meeting_->IsOccurrenceOfScheduledSeries()) {
      UpdateStatus(kApptOccurrenceOfScheduledSeries);
    } else if (meeting_ && meeting_->HasMeetingKey()) {
      UpdateStatus(kApptMeetingAttached);
    } else {
      UpdateStatus(kApptNoMeeting);
    }
  } catch (...) {
    WLOG(0) << L"CKivoAppt::Advise failed";
  }
  return S_OK;
}

STDMETHODIMP CKivoAppt::UnAdvise() {
  CAutoFunTrace trace(L"CKivoAppt::UnAdvise");
  // The schedulers are shut down before service_ is released, because they were initialised with
  // its pointer.
  if (Meeting()) Meeting()->Uninit();
  if (Pac()) Pac()->Uninit();
  service_.Reset();
  return S_OK;
}

void CKivoAppt::OnMeetingKept() {
  UpdateStatus(kApptMeetingAttached);
}

bool CKivoAppt::ComputeScheduleForOwner() {
  IKivoApptEnvironment* environment = KivoApptEnvironment();
  if (!service_ || environment == nullptr) return false;
  _variant_t owner;
  platform::LateBound(service_.Get(), ServiceIds()).Get(L"Owner", &owner);
  // The type test takes the place of checking the call's result; an owner that is missing or empty
  // counts as no match.
  if (owner.vt != VT_BSTR || owner.bstrVal == nullptr || owner.bstrVal[0] == L'\0') return false;
  return environment->MatchScheduleForHost(owner.bstrVal);
}

void CKivoAppt::UpdateStatus(int status) {
  CAutoFunTrace trace(L"CKivoAppt::UpdateStatus");
  // Relies on the status values being consecutive, with these two as the lowest and highest.
  // Anything outside is ignored, and status and buttons stay as they were.
  if (status < kApptOccurrenceOfScheduledSeries || status > kApptMeetingAttached) return;
  status_ = status;
  PacAvailability pac;
  // With a meeting attached the map does not use pac1 or pac2, so the lookup is skipped.
  if (status != kApptMeetingAttached) {
    IKivoApptEnvironment* environment = KivoApptEnvironment();
    pac.pac1 = environment && environment->HasPacInfo(0);
    pac.pac2 = environment && environment->HasPacInfo(1);
  }
  pac.scheduleForOwner = scheduleForOwner_;
  visibility_ = ApptVisibilityMap(status, pac, visibility_);
  Microsoft::WRL::ComPtr<IRibbonCtrlService> ribbon;
  // Refreshed last, so that if the ribbon asks GetVisible in response it gets the new map.
  if (service_ && SUCCEEDED(service_.As(&ribbon)) && ribbon) ribbon->Refresh();
}

STDMETHODIMP CKivoAppt::GetVisible(BSTR controlId, VARIANT_BOOL* visible) {
  if (visible == nullptr) return E_INVALIDARG;
  try {
    const bool shown = IsControlVisible(visibility_, ControlNameOf(controlId ? controlId : L""));
    *visible = shown ? VARIANT_TRUE : VARIANT_FALSE;
  } catch (...) {
    *visible = VARIANT_FALSE;
  }
  return S_OK;
}

STDMETHODIMP CKivoAppt::OnDefaultAction(BSTR controlId) {
  CAutoFunTrace trace(L"CKivoAppt::OnDefaultAction");
  try {
    const std::wstring id = controlId ? controlId : L"";
    WLOG(2) << L"Click on [" << id << L"]";
    // The command's result is dropped, so a click reports S_OK to the host even when the command
    // fails.
    if (service_) RunCommand(ControlNameOf(id));
  } catch (...) {
    WLOG(0) << L"CKivoAppt::OnDefaultAction failed";
  }
  return S_OK;
}

HRESULT CKivoAppt::RunCommand(const std::wstring& name) {
  // Compares without case, so the control named "Add" in the visibility map matches "add" here.
  auto is = [&](const wchar_t* command) { return ::_wcsicmp(name.c_str(), command) == 0; };
  if (is(L"add")) {
    if (!Meeting()) return S_OK;
    FocusInspectorEditor();
    const HRESULT hr = Meeting()->OnAttach(0);
    // S_OK leaves a meeting on the item, and so does a failure after which
    // the item keeps the key of a meeting made without its text (the next
    // save writes it); S_FALSE (the meeting could not be read back) leaves it
    // without a key, so the item keeps its no-meeting buttons, as after the
    // automatic command.
    if (hr == S_OK || meeting_->HasMeetingKey()) UpdateStatus(kApptMeetingAttached);
    return hr;
  }
  if (is(L"pac1") || is(L"pacDefault")) return Pac() ? Pac()->OnAttach(0) : S_OK;
  if (is(L"pac2")) return Pac() ? Pac()->OnAttach(1) : S_OK;
  if (is(L"cancel")) {
    // The status is checked again here, so the command does nothing without an attached meeting,
    // whatever the ribbon shows at that moment.
    if (status_ != kApptMeetingAttached || !Meeting()) return S_OK;
    return DetachMeeting();
  }
  if (is(L"setting")) {
    if (status_ != kApptMeetingAttached || !Meeting()) return S_OK;
    FocusInspectorEditor();
    return Meeting()->OnChangeSetting();
  }
  return S_OK;
}

STDMETHODIMP CKivoAppt::OnCommit() {
  CAutoFunTrace trace(L"CKivoAppt::OnCommit");
  // An appointment without a meeting gives S_OK; with one, the scheduler's result goes back to the
  // caller.
  if (!service_ || status_ != kApptMeetingAttached || !Meeting()) return S_OK;
  return Meeting()->OnCommit();
}

STDMETHODIMP CKivoAppt::OnDelete() {
  CAutoFunTrace trace(L"CKivoAppt::OnDelete");
  if (!service_ || status_ != kApptMeetingAttached || !Meeting()) return S_OK;
  return DetachMeeting();
}

// Shared by the cancel button and the delete event. Callers must have checked Meeting() first, as
// it is used here without a test.
HRESULT CKivoAppt::DetachMeeting() {
  const HRESULT hr = Meeting()->OnDetach();
  // The buttons follow what the item holds: a delete that did not happen
  // (refused, or no component to send it) leaves the meeting on the item.
  if (!meeting_->HasMeetingKey()) UpdateStatus(kApptNoMeeting);
  return hr;
}

STDMETHODIMP CKivoAppt::ExecutePreCommand(BSTR command) {
  CAutoFunTrace trace(L"CKivoAppt::ExecutePreCommand");
  if (!service_ || command == nullptr || command[0] == L'\0') return S_OK;
  const wchar_t* text = command;
  if (::_wcsicmp(text, L"toKivoMeeting") == 0) {
    if (!Meeting()) return S_OK;
    const HRESULT hr = Meeting()->ExecutePreCommand(text);
    // The same rule as for "add": the buttons change if the command succeeded or the item holds a
    // meeting key all the same.
    if (hr == S_OK || meeting_->HasMeetingKey()) UpdateStatus(kApptMeetingAttached);
    return hr;
  }
  if (::_wcsicmp(text, L"SchedulePAC1") == 0) {
    // The PAC commands drop their result and return S_OK, unlike the two meeting commands, which
    // pass theirs on.
    if (Pac()) Pac()->OnAttach(0);
    return S_OK;
  }
  if (::_wcsicmp(text, L"SchedulePAC2") == 0) {
    if (Pac()) Pac()->OnAttach(1);
    return S_OK;
  }
  if (::_wcsicmp(text, L"updateKivoMeeting") == 0)
    return Meeting() ? Meeting()->ExecutePreCommand(text) : S_OK;
  return S_OK;
}
