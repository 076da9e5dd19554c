/*
 * Builds a host with four appointments for each test, attaches the add-in's managers to it and
 * runs script text on it. When the appointment manager asks for a service, RecordingLinks notes
 * the item and returns a service that already holds its customisation object; a delete that
 * reaches this object ends up in the links' deleted list. The objects are joined by raw pointers,
 * so set-up and tear-down must keep their order.
 */
#include "explorer_host_fixture.h"

#include "application.h"
#include "mailaddin/explorer/explorer_service.h"
#include "mailaddin/startup/cust_dispatch.h"
#include "mailaddin/startup/cust_interfaces.h"
#include "script.h"

using Microsoft::WRL::ComPtr;

namespace explorer_test {

namespace {

// The customisation object of a recorded appointment: notes its deletes.
class RecordingCustAppt : public platform::ComObjectRoot, public CustDispatch<ICustAppt> {
 public:
  static platform::InterfaceTable Interfaces() {
    static constexpr platform::InterfaceEntry kTable[] = {
        platform::Implements<RecordingCustAppt, ICustAppt>()};
    return kTable;
  }
  RecordingCustAppt(RecordingLinks* links, IDispatch* item) : links_(links), item_(item) {}
  STDMETHODIMP OnCommit() override { return S_OK; }
  STDMETHODIMP OnDelete() override {
    links_->deleted.push_back(item_);
    return S_OK;
  }
  STDMETHODIMP ExecutePreCommand(BSTR) override { return S_OK; }

 private:
  // Both pointers are borrowed: no reference is taken, so the links and the item must outlive this
  // object.
  RecordingLinks* links_;
  IDispatch* item_;
};

// The service of a recorded appointment: its item and customisation object.
class RecordingService : public platform::ComObjectRoot, public IUnknown {
 public:
  static platform::InterfaceTable Interfaces() {
    static constexpr platform::InterfaceEntry kTable[] = {platform::Implements<RecordingService, IUnknown>()};
    return kTable;
  }
  RecordingService(RecordingLinks* links, IDispatch* item) : item(item) {
    platform::ComObject<RecordingCustAppt>::Create(custObj.GetAddressOf(), links, item);
  }
  IDispatch* item;
  ComPtr<ICustAppt> custObj;
};

}  // namespace

HRESULT RecordingLinks::CreateApptService(IDispatch* appointment, IUnknown** service) {
  // Noted before the service is created, so a failed creation is listed too.
  attached.push_back(appointment);
  ComPtr<platform::ComObject<RecordingService>> created;
  HRESULT hr = platform::ComObject<RecordingService>::CreateObject(created.GetAddressOf(), this, appointment);
  if (FAILED(hr)) return hr;
  *service = static_cast<IUnknown*>(created.Detach());
  return S_OK;
}

bool RecordingLinks::IsSameItem(IUnknown* service, IDispatch* appointment) {
  // The downcast holds only for services made by CreateApptService. Items are compared by pointer,
  // not by content.
  return static_cast<platform::ComObject<RecordingService>*>(service)->item == appointment;
}

HRESULT RecordingLinks::GetCustObj(IUnknown* service, IUnknown** custObj) {
  auto* recorded = static_cast<platform::ComObject<RecordingService>*>(service);
  // CopyTo adds a reference, which the caller must release.
  return recorded->custObj.CopyTo(reinterpret_cast<ICustAppt**>(custObj));
}

void RecordingLinks::GetSelectedAppts(std::vector<ComPtr<IDispatch>>* appointments) {
  // Without an explorer manager, as during tear-down, the list is left as it was.
  if (explorers_ != nullptr) explorers_->GetSelectedAppts(appointments);
}

void ExplorerHostTest::SetUp() {
  ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  host_ = std::make_unique<CHost>();
  Run("appointment One\nappointment Two\nappointment Three\nappointment Four\nstart\n");
  dispatcher_ = std::make_unique<CEventDispatcher>(nullptr, ExplorerServiceOperations());
  apptManager_ = std::make_unique<CApptEventsMan>(&links_);
  dispatcher_->SetApptManager(apptManager_.get());
  CExplorerService::SetApptManager(apptManager_.get());
  ASSERT_EQ(platform::ComObject<CExpEventsMan>::CreateObject(manager_.GetAddressOf()), S_OK);
  // The links get the manager before Init, so a selection query made during Init can already be
  // answered.
  links_.SetExplorerManager(manager_.Get());
  ASSERT_EQ(manager_->Init(host_->application()->AsDispatch(), dispatcher_.get(), apptManager_.get()), S_OK);
}

void ExplorerHostTest::TearDown() {
  // Raw pointers are cleared before their targets go: this one before the explorer manager, the
  // service's static one before the appointment manager. COM is closed last, after the objects
  // that use it.
  links_.SetExplorerManager(nullptr);
  manager_.Reset();
  CExplorerService::SetApptManager(nullptr);
  apptManager_.reset();
  dispatcher_.reset();
  host_.reset();
  ::CoUninitialize();
}

void ExplorerHostTest::Run(const std::string& script) {
  const ScriptParseResult parsed = ParseScript(script);
  ASSERT_EQ(parsed.error, "");
  // Errors accumulate in the host's state, so only those added by this script are reported: with
  // two already there, the loop starts at index 2.
  const size_t errorsBefore = host_->state().errors.size();
  host_->Run(parsed.commands);
  for (size_t i = errorsBefore; i < host_->state().errors.size(); ++i)
    ADD_FAILURE() << host_->state().errors[i];
}

}  // namespace explorer_test
