// The appointment service on a real stand-in appointment, called through
// its interface as the customisation object and the schedulers call it.
#include "mailaddin/appointment/appointment_service.h"

#include <gtest/gtest.h>

#include <string>

#include "standin_appointment.h"

namespace {

using mailaddin_test::Bstr;

class AppointmentServiceTest : public mailaddin_test::StandinItemTest {
 protected:
  void SetUp() override {
    // The base fixture is set up first here and torn down last below, so the service is
    // initialised and uninitialised while the base fixture is in place.
    StandinItemTest::SetUp();
    ASSERT_EQ(platform::ComObject<CAppointmentService>::CreateObject(&service_), S_OK);
    ASSERT_EQ(service_->Init(Item()), S_OK);
  }
  void TearDown() override {
    service_->Uninit();
    service_->Release();
    StandinItemTest::TearDown();
  }
  std::wstring Take(BSTR text) {
    const std::wstring value = text ? std::wstring(text, ::SysStringLen(text)) : L"<none>";
    ::SysFreeString(text);
    return value;
  }

  platform::ComObject<CAppointmentService>* service_ = nullptr;
};

TEST_F(AppointmentServiceTest, ServesTheItemItHolds) {
  EXPECT_TRUE(service_->IsSameItem(Item()));
  Microsoft::WRL::ComPtr<ICustAppt> cust;
  EXPECT_EQ(service_->GetCustObj(&cust), S_OK);
  EXPECT_TRUE(cust);
  EXPECT_EQ(service_->GetCustObj(nullptr), E_POINTER);
}

TEST_F(AppointmentServiceTest, InfoRoomsInviteesAndStoredValues) {
  State().subject = "Weekly";
  State().recurrenceState = 1;
  // Room B goes in before Room A, so the order checked below cannot come from the order of adding.
  // Type 3 puts a recipient among the rooms and keeps it out of the invitees.
  AddRecipient("Room B", "b@x", 3);
  AddRecipient("Room A", "a@x", 3);
  AddRecipient("Ann", "ann@x");
  BSTR text = nullptr;
  ASSERT_EQ(service_->GetApptInfo(&text), S_OK);
  const std::wstring info = Take(text);
  EXPECT_NE(info.find(L"\"recurrenceState\" : \"master\""), std::wstring::npos) << info;
  EXPECT_NE(info.find(L"\"subject\" : \"Weekly\""), std::wstring::npos) << info;
  // A null out pointer counts as success here, unlike GetCustObj, which answers E_POINTER.
  EXPECT_EQ(service_->GetApptInfo(nullptr), S_OK);

  ASSERT_EQ(service_->GetMeetingRooms(&text), S_OK);
  const std::wstring rooms = Take(text);
  EXPECT_LT(rooms.find(L"Room A"), rooms.find(L"Room B")) << rooms;

  // Take has freed the last string, so the pointer is cleared before it is handed out again.
  text = nullptr;
  ASSERT_EQ(service_->GetInvitees(&text), S_OK);
  const std::wstring invitees = Take(text);
  EXPECT_NE(invitees.find(L"\"email\" : \"ann@x\""), std::wstring::npos) << invitees;
  EXPECT_EQ(invitees.find(L"Room"), std::wstring::npos) << invitees;

  ASSERT_EQ(service_->StoreData(Bstr(L"pmMeetingKey"), Bstr(L"42")), S_OK);
  text = nullptr;
  ASSERT_EQ(service_->GetStoreData(Bstr(L"pmMeetingKey"), &text), S_OK);
  EXPECT_EQ(Take(text), L"42");
}

TEST_F(AppointmentServiceTest, SeriesValuesOnlyForOccurrences) {
  CAppointmentItem* master = host_->CreateAppointment();
  master->state().namedProperties["mapi_pmMeetingKey"] = "series key";
  State().masterId = master->state().id;
  BSTR text = nullptr;
  // The master is already set at this point. The call fails because the item's recurrence state
  // does not yet mark it as an occurrence.
  EXPECT_EQ(service_->GetParentStoreData(Bstr(L"pmMeetingKey"), &text), E_FAIL) << "not an occurrence";
  State().recurrenceState = 2;
  ASSERT_EQ(service_->GetParentStoreData(Bstr(L"pmMeetingKey"), &text), S_OK);
  EXPECT_EQ(Take(text), L"series key");
  State().masterId = 0;  // the parent is the folder
  EXPECT_EQ(service_->GetParentStoreData(Bstr(L"pmMeetingKey"), &text), E_FAIL);
}

TEST_F(AppointmentServiceTest, SegmentAnswersAreVariantBoolsInSixteenBits) {
  BSTR segId = nullptr;
  ASSERT_EQ(service_->CommitCustMailSeg(Bstr(L"{\"txt\":\"Join at https://meet.example.com/j/1\"}"),
                                        Bstr(L""), &segId),
            S_OK);
  ASSERT_NE(segId, nullptr);
  const std::wstring id = Take(segId);
  // The two halves fill the 32 bits of one BOOL. A service that wrote a whole BOOL would overwrite
  // the guard's 0x1234, and TRUE would arrive as 1 instead of VARIANT_TRUE, which is -1.
  struct Answer {
    VARIANT_BOOL value;
    VARIANT_BOOL guard;  // the 16 bits after it stay as they were
  };
  Answer found = {0, 0x1234};
  ASSERT_EQ(service_->CanIdentifySegment(Bstr(id), reinterpret_cast<BOOL*>(&found.value)), S_OK);
  EXPECT_EQ(found.value, -1);
  EXPECT_EQ(found.guard, 0x1234);
  Answer changed = {0, 0x1234};
  ASSERT_EQ(service_->IsInviteChanged(Bstr(id), Bstr(L"{\"txt\":\"Another text\"}"),
                                      reinterpret_cast<BOOL*>(&changed.value)),
            S_OK);
  EXPECT_EQ(changed.value, -1);
  EXPECT_EQ(changed.guard, 0x1234);
  // Starts at -1, so the 0 expected below must have been written by the call.
  Answer missing = {-1, 0x1234};
  ASSERT_EQ(service_->CanIdentifySegment(Bstr(L"{\"txt\":\"not in the body\"}"),
                                         reinterpret_cast<BOOL*>(&missing.value)),
            S_OK);
  EXPECT_EQ(missing.value, 0);
}

TEST_F(AppointmentServiceTest, OwnerFailsWithoutAnExchangeMailbox) {
  BSTR text = nullptr;
  EXPECT_EQ(service_->get_Owner(&text), E_FAIL);
  EXPECT_EQ(text, nullptr);
}

}  // namespace
