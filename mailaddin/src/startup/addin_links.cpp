/*
 * Connects the appointment code to the rest of the add-in: it creates and ends appointment
 * services, reads items, and supplies the schedulers. Services travel as IUnknown and are turned
 * back into their class for each call. The two schedulers are wrapped in small adapters that own
 * them, so a scheduler reference is valid only while its adapter lives. Global state is looked up
 * at each use and may be absent.
 */
#include "mailaddin/startup/addin_links.h"

#include <comutil.h>

#include "mailaddin/appointment/appointment_service.h"
#include "mailaddin/appointment/appt_helper.h"
#include "mailaddin/commit/kivo_scheduler_proxy.h"
#include "mailaddin/commit/pac_meeting_scheduler.h"
#include "mailaddin/explorer/exp_events_man.h"
#include "mailaddin/state/global_info.h"
#include "mailaddin/state/user_options.h"
#include "wlog/wlog.h"

using Microsoft::WRL::ComPtr;

namespace {

// The service behind an IUnknown that CreateApptService handed out.
CAppointmentService* ServiceOf(IUnknown* service) {
  // This reference ends with the function, so the returned pointer is valid only while the caller
  // holds the service. The cast relies on CAppointmentService being the class behind the
  // interface.
  ComPtr<IAppointmentService> typed;
  if (service == nullptr || FAILED(service->QueryInterface(IID_PPV_ARGS(&typed)))) return nullptr;
  return static_cast<CAppointmentService*>(typed.Get());
}

class CMeetingScheduler : public IApptScheduler {
 public:
  explicit CMeetingScheduler(ComPtr<platform::ComObject<CKivoSchedulerProxy>> proxy)
      : proxy_(std::move(proxy)) {}
  IInternalKivoScheduler& Scheduler() override { return *proxy_.Get(); }
  bool HasMeetingKey() override { return proxy_->HasMeetingKey(); }
  bool IsOccurrenceOfScheduledSeries() override { return proxy_->IsOccurrenceOfScheduledSeries(); }

 private:
  // Keeps the proxy alive for as long as the reference from Scheduler is in use.
  ComPtr<platform::ComObject<CKivoSchedulerProxy>> proxy_;
};

class CPacScheduler : public IApptScheduler {
 public:
  IInternalKivoScheduler& Scheduler() override { return scheduler_; }

 private:
  CPACMeetingScheduler scheduler_;
};

}  // namespace

HRESULT CAddinApptLinks::CreateApptService(IDispatch* appointment, IUnknown** service) {
  if (service == nullptr) return E_POINTER;
  *service = nullptr;
  ComPtr<platform::ComObject<CAppointmentService>> created;
  HRESULT hr = platform::ComObject<CAppointmentService>::CreateObject(created.GetAddressOf());
  if (FAILED(hr)) return hr;
  hr = created->Init(appointment);
  if (FAILED(hr)) {
    // Init may have got part of the way, so its work is undone before the object is dropped.
    created->Uninit();
    return hr;
  }
  return created->QueryInterface(IID_PPV_ARGS(service));
}

void CAddinApptLinks::UninitApptService(IUnknown* service) {
  if (CAppointmentService* typed = ServiceOf(service)) typed->Uninit();
}

// An unknown or null service matches no item.
bool CAddinApptLinks::IsSameItem(IUnknown* service, IDispatch* appointment) {
  CAppointmentService* typed = ServiceOf(service);
  return typed != nullptr && typed->IsSameItem(appointment);
}

HRESULT CAddinApptLinks::GetCustObj(IUnknown* service, IUnknown** custObj) {
  if (custObj == nullptr) return E_POINTER;
  *custObj = nullptr;
  CAppointmentService* typed = ServiceOf(service);
  if (typed == nullptr) return E_NOINTERFACE;
  ComPtr<ICustAppt> appt;
  const HRESULT hr = typed->GetCustObj(appt.GetAddressOf());
  // Success without an object is turned into E_FAIL, so a caller that sees success can rely on the
  // pointer.
  if (FAILED(hr) || !appt) return FAILED(hr) ? hr : E_FAIL;
  return appt.CopyTo(IID_IUnknown, reinterpret_cast<void**>(custObj));
}

void CAddinApptLinks::GetSelectedAppts(std::vector<ComPtr<IDispatch>>* appointments) {
  // Cleared first, so without an explorer manager the caller gets an empty list and not its
  // earlier entries.
  appointments->clear();
  if (explorers_ != nullptr) explorers_->GetSelectedAppts(appointments);
}

std::wstring CAddinApptLinks::GetUserPropertyText(IDispatch* appointment, const wchar_t* name) {
  BSTR read = nullptr;
  const HRESULT hr = CApptHelper(appointment).GetNameValue_OOM(_bstr_t(name), &read);
  // Attaching with false takes over the string without copying it, so it is freed on every path
  // out.
  const _bstr_t value(read, false);  // owns what was read, whatever the result
  if (FAILED(hr) || read == nullptr) return std::wstring();
  // The length comes from the BSTR itself, so null characters inside the value are kept.
  return std::wstring(read, value.length());
}

void CAddinApptLinks::CheckForUpdateDaily() {
  if (CGlobalInfo* global = CGlobalInfo::Get()) global->CheckForUpdateDaily();
}

bool CAddinApptLinks::IsSchedulerLoaded() {
  CGlobalInfo* global = CGlobalInfo::Get();
  // Loaded means that the component module has a handle; missing global state counts as not
  // loaded.
  return global != nullptr && global->GetComponentModule().Get() != nullptr;
}

void CAddinApptLinks::ShowSchedulerMissing() {
  // Shows nothing itself and only logs, so the user does not get a second message.
  WLOG(1) << L"CAddinApptLinks::ShowSchedulerMissing the scheduler proxy has told the user";
}

// Returns null when the proxy can't be created, so the caller must check before using the
// scheduler.
std::unique_ptr<IApptScheduler> CAddinApptEnvironment::MakeMeetingScheduler() {
  ComPtr<platform::ComObject<CKivoSchedulerProxy>> proxy;
  if (FAILED(platform::ComObject<CKivoSchedulerProxy>::CreateObject(proxy.GetAddressOf())) || !proxy) {
    WLOG(0) << L"CAddinApptEnvironment::MakeMeetingScheduler failed";
    return nullptr;
  }
  return std::make_unique<CMeetingScheduler>(std::move(proxy));
}

std::unique_ptr<IApptScheduler> CAddinApptEnvironment::MakePacScheduler() {
  return std::make_unique<CPacScheduler>();
}

bool CAddinApptEnvironment::HasPacInfo(int index) {
  CGlobalInfo* global = CGlobalInfo::Get();
  return global != nullptr && global->HasPacInfo(index);
}

bool CAddinApptEnvironment::MatchScheduleForHost(const std::wstring& ownerJson) {
  CGlobalInfo* global = CGlobalInfo::Get();
  if (global == nullptr) return false;
  ScheduleForHost host;
  // Only whether the owner matches is passed on; the matched host is discarded.
  return global->GetUserOptions().MatchScheduleForHost(CUserOptions::Text(ownerJson.c_str()), &host);
}
