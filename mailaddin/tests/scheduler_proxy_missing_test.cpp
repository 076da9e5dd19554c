// The scheduler proxy in a process where the scheduling component is not
// loaded: the user is told once, attaching fails, and the item's saves,
// sends and deletes go on with the item's meeting values kept.
#include <windows.h>

#include <map>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../src/commit/scheduler_proxy_messages.h"
#include "appointment_item.h"
#include "host.h"
#include "mailaddin/commit/kivo_scheduler_proxy.h"
#include "mailaddin/state/global_info.h"
#include "platform/com_object.h"
#include "standin_appointment_service.h"
#include "test_support/log_capture.h"

namespace {

std::vector<std::wstring>& Messages() {
  static std::vector<std::wstring> shown;
  return shown;
}
int KeepMessage(HWND, const wchar_t* text, const wchar_t*, UINT) {
  Messages().push_back(text);
  return IDOK;
}

TEST(SchedulerProxyWithoutComponentTest, TellsOnceAndLetsTheItemBeSavedSentAndDeleted) {
  ASSERT_EQ(::GetModuleHandleW(L"MeetPlanner.dll"), nullptr);
  ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  const mailaddin::MessageBoxShower previous = mailaddin::SetSchedulerMessageShower(&KeepMessage);
  {
    CHost host;
    CAppointmentItem* item = host.CreateAppointment();
    item->state().location = "Building 5; https://meet.example.com/j/900111";
    platform::ComObject<StandinAppointmentService>* service = nullptr;
    ASSERT_HRESULT_SUCCEEDED(platform::ComObject<StandinAppointmentService>::CreateObject(&service));
    service->Bind(item->AsDispatch(), &item->state());
    platform::ComObject<CKivoSchedulerProxy>* proxy = nullptr;
    ASSERT_HRESULT_SUCCEEDED(platform::ComObject<CKivoSchedulerProxy>::CreateObject(&proxy));

    // A plain appointment: saving it needs nothing of the component.
    proxy->Init(service);
    EXPECT_EQ(proxy->OnCommit(), S_OK);
    EXPECT_TRUE(Messages().empty());

    // Adding a meeting cannot work; the user learns why.
    EXPECT_EQ(proxy->OnAttach(0), E_FAIL);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], mailaddin::SchedulerMissingText());
    EXPECT_FALSE(Messages()[0].empty());
    EXPECT_EQ(proxy->OnChangeSetting(), E_FAIL);
    // The pending automatic command does not stop the save either.
    EXPECT_FALSE(FAILED(proxy->ExecutePreCommand(L"toKivoMeeting")));

    // An appointment with a meeting, changed and saved: the save goes on
    // (no negative answer) and the meeting stays on the item.
    const std::map<std::wstring, std::wstring> meeting = {
        {L"pmMeetingKey", L"900111"},
        {L"pmInfo", L"{\"meetingDuration\":\"30\"}\n"},
        {L"pmMeeingLink", L"https://meet.example.com/j/900111"}};
    service->stored() = meeting;
    proxy->Uninit();
    proxy->Init(service);
    item->state().end += 1.0 / 24;
    EXPECT_FALSE(FAILED(proxy->OnCommit()));
    EXPECT_FALSE(FAILED(proxy->ExecutePreCommand(L"updateKivoMeeting")));
    EXPECT_FALSE(FAILED(proxy->OnDetach()));
    EXPECT_EQ(service->stored(), meeting);
    EXPECT_EQ(item->state().location, "Building 5; https://meet.example.com/j/900111");
    EXPECT_TRUE(proxy->HasMeetingKey());
    EXPECT_EQ(Messages().size(), 1u) << "told once only";

    proxy->Uninit();
    proxy->Release();
    service->Release();
  }
  mailaddin::SetSchedulerMessageShower(previous);
  ::CoUninitialize();
}

// The stand-in service whose stored values cannot be read while `failing`
// is set: the read throws as an out-of-memory would.
class FailingService : public StandinAppointmentService {
 public:
  STDMETHODIMP GetStoreData(BSTR name, BSTR* value) override {
    if (failing) throw std::bad_alloc();
    return StandinAppointmentService::GetStoreData(name, value);
  }
  bool failing = false;
};

TEST(SchedulerProxyWithoutComponentTest, AFailureInsideItsWorkIsAnsweredAsAFailureAndLogged) {
  ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  {
    CHost host;
    CAppointmentItem* item = host.CreateAppointment();
    platform::ComObject<FailingService>* service = nullptr;
    ASSERT_HRESULT_SUCCEEDED(platform::ComObject<FailingService>::CreateObject(&service));
    service->Bind(item->AsDispatch(), &item->state());
    service->stored()[L"pmMeetingKey"] = L"900111";
    platform::ComObject<CKivoSchedulerProxy>* proxy = nullptr;
    ASSERT_HRESULT_SUCCEEDED(platform::ComObject<CKivoSchedulerProxy>::CreateObject(&proxy));

    test_support::LogCapture log;
    service->failing = true;
    EXPECT_EQ(proxy->Init(service), E_FAIL);
    EXPECT_TRUE(log.Contains(L"ERROR: CKivoSchedulerProxy::Init failed with an exception: std::bad_alloc"));

    // The proxy goes on: attached again once the values can be read.
    service->failing = false;
    EXPECT_EQ(proxy->Init(service), S_OK);
    EXPECT_TRUE(proxy->HasMeetingKey());
    EXPECT_EQ(proxy->Uninit(), S_OK);
    proxy->Release();
    service->Release();
  }
  ::CoUninitialize();
}

}  // namespace
