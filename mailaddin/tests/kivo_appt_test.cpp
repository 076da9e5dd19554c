// The appointment ribbon's customisation object with scripted schedulers
// and a scripted appointment service.
#include "mailaddin/appointment/kivo_appt.h"

#include <comutil.h>
#include <wrl/client.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mailaddin/startup/cust_dispatch.h"

namespace {

using Microsoft::WRL::ComPtr;
using Calls = std::vector<std::wstring>;

// The interface table below answers this id with the service's plain IDispatch pointer, so whoever
// queries for it can reach the service by name only.
constexpr IID kAppointmentServiceIid = {
    0x793A0EE7, 0x13D8, 0x45E0, {0x98, 0x3C, 0x12, 0x36, 0xA3, 0x28, 0x89, 0x7B}};

// The appointment service as the customisation object sees it: its Owner by
// name, and the ribbon's refresh.
class CScriptedService : public platform::ComObjectRoot, public CustDispatch<IRibbonCtrlService> {
 public:
  static platform::InterfaceTable Interfaces() {
    static constexpr platform::InterfaceEntry kTable[] = {
        platform::Implements<CScriptedService, IDispatch, CustDispatch<IRibbonCtrlService>>(),
        {[]() -> const IID& { return kAppointmentServiceIid; },
         [](void* object) -> void* {
           // The void pointer holds the address of the whole object, so it is cast back to that
           // type first and then step by step to the base. Casting straight to IDispatch would
           // skip the adjustment for a base that does not lie at the object's start.
           return static_cast<IDispatch*>(
               static_cast<CustDispatch<IRibbonCtrlService>*>(static_cast<CScriptedService*>(object)));
         }},
        platform::Implements<CScriptedService, IRibbonCtrlService>()};
    return kTable;
  }

  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) noexcept override {
    // Takes one name at a time and compares it without case. The id 8 handed out here is the one
    // that Invoke checks for.
    if (count != 1 || ::_wcsicmp(names[0], L"Owner") != 0) return DISP_E_UNKNOWNNAME;
    ids[0] = 8;
    return S_OK;
  }
  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO*,
                      UINT*) noexcept override {
    if (id != 8 || result == nullptr) return DISP_E_MEMBERNOTFOUND;
    result->vt = VT_BSTR;
    // The caller owns this string and has to free it. A cleared owner gives an empty string, not a
    // null one.
    result->bstrVal = ::SysAllocString(owner.c_str());
    return S_OK;
  }
  STDMETHODIMP Refresh() override {
    ++refreshes;
    return S_OK;
  }

  std::wstring owner;
  int refreshes = 0;
};

// A scheduler that logs each call into a shared list and answers as set.
class CScriptedScheduler : public IApptScheduler, public IInternalKivoScheduler {
 public:
  // The log is borrowed, not owned, and a copy of the scheduler goes on writing to the same list.
  CScriptedScheduler(const wchar_t* name, Calls* log) : name_(name), log_(log) {}
  IInternalKivoScheduler& Scheduler() override { return *this; }
  bool HasMeetingKey() override { return hasKey; }
  bool IsOccurrenceOfScheduledSeries() override { return occurrence; }

  HRESULT Init(IAppointmentService* service) override {
    // A missing service is written into the log under another name, so a test that compares the
    // calls also notices a null argument.
    Log(service ? L"Init" : L"Init without service");
    return S_OK;
  }
  HRESULT Uninit() override { return Log(L"Uninit"), S_OK; }
  // The comma operator logs the call first and then yields the scripted answer. hasKey is left as
  // it was, so a status that changes after an attach must come from the answer and not from the
  // key.
  HRESULT OnAttach(int kind) override { return Log(L"OnAttach " + std::to_wstring(kind)), attachAnswer; }
  HRESULT OnDetach() override {
    Log(L"OnDetach");
    // The test is for S_OK itself and not for success in general: S_FALSE is a success code too,
    // but it keeps the key.
    if (detachAnswer == S_OK) hasKey = false;  // as the proxy: only a delete done lets the meeting go
    return detachAnswer;
  }
  HRESULT OnChangeSetting() override { return Log(L"OnChangeSetting"), S_OK; }
  HRESULT OnCommit() override { return Log(L"OnCommit"), commitAnswer; }
  HRESULT ExecutePreCommand(const wchar_t* command) override {
    return Log(std::wstring(L"ExecutePreCommand ") + command), preCommandAnswer;
  }

  bool hasKey = false, occurrence = false;
  HRESULT attachAnswer = S_OK, detachAnswer = S_OK, commitAnswer = S_OK, preCommandAnswer = S_OK;

 private:
  void Log(const std::wstring& call) { log_->push_back(name_ + L"." + call); }
  std::wstring name_;
  Calls* log_;
};

// Makes the schedulers for the object under test and answers its questions from plain fields.
// Ownership of a scheduler passes to the caller; meeting and pac only point at the latest ones
// made, and are valid only as long as their owner keeps them.
class CScriptedEnvironment : public IKivoApptEnvironment {
 public:
  std::unique_ptr<IApptScheduler> MakeMeetingScheduler() override {
    auto made = std::make_unique<CScriptedScheduler>(L"meeting", &calls);
    *made = meetingScript;
    meeting = made.get();
    return made;
  }
  std::unique_ptr<IApptScheduler> MakePacScheduler() override {
    auto made = std::make_unique<CScriptedScheduler>(L"pac", &calls);
    pac = made.get();
    return made;
  }
  bool HasPacInfo(int index) override { return index == 0 ? pac1 : pac2; }
  bool MatchScheduleForHost(const std::wstring& ownerJson) override {
    askedOwner = ownerJson;
    return scheduleFor;
  }

  // Only the address of calls is stored here, as calls is declared further down and not yet
  // constructed at this point.
  CScriptedScheduler meetingScript{L"meeting", &calls};  // copied into the next meeting scheduler
  CScriptedScheduler* meeting = nullptr;
  CScriptedScheduler* pac = nullptr;
  Calls calls;
  bool pac1 = true, pac2 = false, scheduleFor = false;
  std::wstring askedOwner;
};

class KivoApptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Installed before the object is created, so that its schedulers come from the script from the
    // start.
    previous_ = SetKivoApptEnvironment(&environment_);
    ASSERT_EQ(platform::ComObject<CScriptedService>::CreateObject(service_.GetAddressOf()), S_OK);
    ASSERT_EQ(platform::ComObject<CKivoAppt>::CreateObject(appt_.GetAddressOf()), S_OK);
  }
  void TearDown() override { SetKivoApptEnvironment(previous_); }

  // Connects the object to the service and then empties the log, so that tests compare only the
  // calls that follow and not the two Init entries. A failed assertion leaves just this helper,
  // and the test itself runs on.
  void Advise() {
    ComPtr<IDispatch> service;
    service_.As(&service);
    ASSERT_EQ(static_cast<ICustAdviser*>(appt_.Get())->Advise(service.Get()), S_OK);
    environment_.calls.clear();
  }
  bool Visible(const wchar_t* id) {
    // Starts as true, so an object that leaves the answer untouched is seen as showing the
    // control.
    VARIANT_BOOL visible = VARIANT_TRUE;
    EXPECT_EQ(appt_->GetVisible(_bstr_t(id), &visible), S_OK);
    return visible == VARIANT_TRUE;
  }
  // Every click must answer S_OK, even when the scheduler behind it fails or is cancelled; the
  // outcome is read from the status. PreCommand below hands its result back instead, because there
  // it differs from case to case.
  void Click(const wchar_t* id) { EXPECT_EQ(appt_->OnDefaultAction(_bstr_t(id)), S_OK); }
  HRESULT PreCommand(const wchar_t* command) { return appt_->ExecutePreCommand(_bstr_t(command)); }

  // Declared first and so destroyed last: the schedulers held by the object write into this
  // member's list.
  CScriptedEnvironment environment_;
  IKivoApptEnvironment* previous_ = nullptr;
  ComPtr<platform::ComObject<CScriptedService>> service_;
  ComPtr<platform::ComObject<CKivoAppt>> appt_;
};

TEST_F(KivoApptTest, AdviseDecidesTheStatusFromTheMeetingScheduler) {
  // Being an occurrence of a scheduled series outweighs having a key, as the last row shows with
  // both set.
  struct Case {
    bool hasKey, occurrence;
    int status;
  } cases[] = {{false, false, kApptNoMeeting},
               {true, false, kApptMeetingAttached},
               {false, true, kApptOccurrenceOfScheduledSeries},
               {true, true, kApptOccurrenceOfScheduledSeries}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "key " << c.hasKey << " occurrence " << c.occurrence);
    environment_.meetingScript.hasKey = c.hasKey;
    environment_.meetingScript.occurrence = c.occurrence;
    ASSERT_EQ(platform::ComObject<CKivoAppt>::CreateObject(appt_.ReleaseAndGetAddressOf()), S_OK);
    // The service is shared by the rows while the object is new in each, so refreshes are counted
    // as a difference: one for each Advise.
    const int refreshesBefore = service_->refreshes;
    ComPtr<IDispatch> service;
    service_.As(&service);
    // Advise is called directly here because the fixture's helper would clear the Init entries
    // that this test compares.
    EXPECT_EQ(static_cast<ICustAdviser*>(appt_.Get())->Advise(service.Get()), S_OK);
    EXPECT_EQ(appt_->Status(), c.status);
    EXPECT_EQ(service_->refreshes - refreshesBefore, 1);
    EXPECT_EQ(environment_.calls, (Calls{L"meeting.Init", L"pac.Init"}));
    environment_.calls.clear();
  }
}

TEST_F(KivoApptTest, ANewAppointmentShowsAddAndASuccessfulAddShowsSettingAndCancel) {
  Advise();
  EXPECT_TRUE(Visible(L"kopAppt_Group"));
  EXPECT_TRUE(Visible(L"kopAppt_Add"));
  EXPECT_FALSE(Visible(L"kopAppt_Setting"));
  EXPECT_FALSE(Visible(L"kopAppt_Cancel"));
  EXPECT_TRUE(Visible(L"kopAppt_PAC"));
  EXPECT_TRUE(Visible(L"kopAppt_pac1"));
  EXPECT_FALSE(Visible(L"kopAppt_pac2"));
  EXPECT_FALSE(Visible(L"kopAppt_pacDefault"));  // not in the map

  const int refreshes = service_->refreshes;
  Click(L"kopAppt_Add");
  EXPECT_EQ(environment_.calls, Calls{L"meeting.OnAttach 0"});
  // The scripted scheduler still reports no key at this point, so the object has taken the S_OK of
  // OnAttach as its sign of a meeting.
  EXPECT_EQ(appt_->Status(), kApptMeetingAttached);
  EXPECT_EQ(service_->refreshes, refreshes + 1);
  EXPECT_FALSE(Visible(L"kopAppt_Add"));
  EXPECT_TRUE(Visible(L"kopAppt_Setting"));
  EXPECT_TRUE(Visible(L"kopAppt_Cancel"));
  EXPECT_FALSE(Visible(L"kopAppt_PAC"));
  EXPECT_TRUE(Visible(L"kopAppt_pac1"));  // kept from before
}

TEST_F(KivoApptTest, ClicksRunTheirCommandsByStatus) {
  // The rows vary the starting key, the answers to attach and detach, and the control clicked.
  // Names match in any case, and an id without the prefix, such as cancel, still runs its command.
  // S_FALSE counts as not done on both sides: after an attach there is no meeting, after a detach
  // the meeting stays. Attaching an audio conference leaves the status as it was.
  struct Case {
    const char* what;
    bool hasKey;
    HRESULT attach, detach;
    const wchar_t* control;
    Calls calls;
    int status;
  } cases[] = {
      {"add cancelled", false, E_ABORT, S_OK, L"kopAppt_add", {L"meeting.OnAttach 0"}, kApptNoMeeting},
      {"add without a meeting",
       false,
       S_FALSE,
       S_OK,
       L"kopAppt_ADD",
       {L"meeting.OnAttach 0"},
       kApptNoMeeting},
      {"cancel without meeting", false, S_OK, S_OK, L"kopAppt_Cancel", {}, kApptNoMeeting},
      {"setting without meeting", false, S_OK, S_OK, L"kopAppt_Setting", {}, kApptNoMeeting},
      {"cancel", true, S_OK, S_OK, L"kopAppt_Cancel", {L"meeting.OnDetach"}, kApptNoMeeting},
      {"cancel fails", true, S_OK, E_FAIL, L"kopAppt_Cancel", {L"meeting.OnDetach"}, kApptMeetingAttached},
      // No component to delete the meeting: the save goes on, the meeting stays.
      {"cancel without the component",
       true,
       S_OK,
       S_FALSE,
       L"kopAppt_Cancel",
       {L"meeting.OnDetach"},
       kApptMeetingAttached},
      {"setting", true, S_OK, S_OK, L"kopAppt_setting", {L"meeting.OnChangeSetting"}, kApptMeetingAttached},
      {"default audio conference",
       true,
       S_OK,
       S_OK,
       L"kopAppt_pacDefault",
       {L"pac.OnAttach 0"},
       kApptMeetingAttached},
      {"first audio conference", false, S_OK, S_OK, L"kopAppt_pac1", {L"pac.OnAttach 0"}, kApptNoMeeting},
      {"second audio conference", false, S_OK, S_OK, L"kopAppt_PAC2", {L"pac.OnAttach 1"}, kApptNoMeeting},
      {"unknown control", true, S_OK, S_OK, L"kopAppt_Other", {}, kApptMeetingAttached},
      {"short id", true, S_OK, S_OK, L"cancel", {L"meeting.OnDetach"}, kApptNoMeeting},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    environment_.meetingScript.hasKey = c.hasKey;
    environment_.meetingScript.attachAnswer = c.attach;
    environment_.meetingScript.detachAnswer = c.detach;
    // Each row needs a new object, because the script is copied when a scheduler is made and the
    // row before may have changed the status.
    ASSERT_EQ(platform::ComObject<CKivoAppt>::CreateObject(appt_.ReleaseAndGetAddressOf()), S_OK);
    Advise();
    Click(c.control);
    EXPECT_EQ(environment_.calls, c.calls);
    EXPECT_EQ(appt_->Status(), c.status);
  }
}

TEST_F(KivoApptTest, CommitAndDeleteReachTheMeetingSchedulerOnlyWithAMeeting) {
  environment_.meetingScript.commitAnswer = E_ABORT;
  Advise();
  // The scheduler is set to refuse the commit, so S_OK here means that it was not asked.
  EXPECT_EQ(appt_->OnCommit(), S_OK);
  EXPECT_EQ(appt_->OnDelete(), S_OK);
  EXPECT_EQ(environment_.calls, Calls{});

  environment_.meetingScript.hasKey = true;
  environment_.meetingScript.detachAnswer = E_FAIL;
  ASSERT_EQ(platform::ComObject<CKivoAppt>::CreateObject(appt_.ReleaseAndGetAddressOf()), S_OK);
  Advise();
  // With a meeting the scheduler's refusal reaches the caller unchanged, unlike after a click.
  EXPECT_EQ(appt_->OnCommit(), E_ABORT);
  EXPECT_EQ(appt_->OnDelete(), E_FAIL);
  EXPECT_EQ(appt_->Status(), kApptMeetingAttached);
  // Set on the live scheduler, since changing meetingScript now would affect only the next one
  // made.
  environment_.meeting->detachAnswer = S_OK;
  EXPECT_EQ(appt_->OnDelete(), S_OK);
  EXPECT_EQ(appt_->Status(), kApptNoMeeting);
  EXPECT_EQ(appt_->OnDelete(), S_OK);  // a second delete finds no meeting
  // Three deletes but two OnDetach entries: the failed one keeps the meeting and can be repeated,
  // the second succeeds, and the third has nothing left to delete.
  EXPECT_EQ(environment_.calls, (Calls{L"meeting.OnCommit", L"meeting.OnDetach", L"meeting.OnDetach"}));
}

TEST_F(KivoApptTest, PreCommandsGoToTheirScheduler) {
  // For the two meeting commands the scheduler's answer is returned as it is, and toKivoMeeting
  // attaches a meeting only on S_OK. The rows below them set E_FAIL and still expect S_OK, which
  // shows that audio conference, empty and unknown commands do not depend on the meeting
  // scheduler.
  struct Case {
    const wchar_t* command;
    HRESULT answer;
    HRESULT result;
    Calls calls;
    int status;
  } cases[] = {
      {L"toKivoMeeting", S_OK, S_OK, {L"meeting.ExecutePreCommand toKivoMeeting"}, kApptMeetingAttached},
      {L"toKivoMeeting", S_FALSE, S_FALSE, {L"meeting.ExecutePreCommand toKivoMeeting"}, kApptNoMeeting},
      {L"toKivoMeeting", E_ABORT, E_ABORT, {L"meeting.ExecutePreCommand toKivoMeeting"}, kApptNoMeeting},
      {L"updateKivoMeeting",
       E_FAIL,
       E_FAIL,
       {L"meeting.ExecutePreCommand updateKivoMeeting"},
       kApptNoMeeting},
      {L"SchedulePAC1", E_FAIL, S_OK, {L"pac.OnAttach 0"}, kApptNoMeeting},
      {L"schedulepac2", E_FAIL, S_OK, {L"pac.OnAttach 1"}, kApptNoMeeting},
      {L"", E_FAIL, S_OK, {}, kApptNoMeeting},
      {L"somethingElse", E_FAIL, S_OK, {}, kApptNoMeeting},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    environment_.meetingScript.preCommandAnswer = c.answer;
    ASSERT_EQ(platform::ComObject<CKivoAppt>::CreateObject(appt_.ReleaseAndGetAddressOf()), S_OK);
    Advise();
    EXPECT_EQ(PreCommand(c.command), c.result);
    EXPECT_EQ(environment_.calls, c.calls);
    EXPECT_EQ(appt_->Status(), c.status);
  }
}

TEST_F(KivoApptTest, AnOwnerTheUserSchedulesForHidesTheAudioConferences) {
  service_->owner = L"[\"boss@example.com\"]";
  environment_.scheduleFor = true;
  // Both conferences are made available, so it is the owner alone that hides their controls; Add
  // stays visible.
  environment_.pac2 = true;
  Advise();
  EXPECT_EQ(environment_.askedOwner, L"[\"boss@example.com\"]");
  EXPECT_TRUE(Visible(L"kopAppt_Add"));
  EXPECT_FALSE(Visible(L"kopAppt_PAC"));
  EXPECT_FALSE(Visible(L"kopAppt_pac1"));
  EXPECT_FALSE(Visible(L"kopAppt_pac2"));

  // Without an owner nobody is asked.
  service_->owner.clear();
  environment_.askedOwner.clear();
  ASSERT_EQ(platform::ComObject<CKivoAppt>::CreateObject(appt_.ReleaseAndGetAddressOf()), S_OK);
  Advise();
  EXPECT_EQ(environment_.askedOwner, L"");
  // scheduleFor is still true, so asking with an empty owner would have hidden this control. Its
  // being visible proves more than the empty askedOwner above.
  EXPECT_TRUE(Visible(L"kopAppt_pac2"));
}

TEST_F(KivoApptTest, BeforeAdviseNothingIsVisibleAndNothingRuns) {
  VARIANT_BOOL visible = VARIANT_TRUE;
  EXPECT_EQ(appt_->GetVisible(_bstr_t(L"kopAppt_Add"), nullptr), E_INVALIDARG);
  EXPECT_EQ(appt_->GetVisible(_bstr_t(L"kopAppt_Add"), &visible), S_OK);
  // The variable went in as true, so the object must have written the answer itself.
  EXPECT_EQ(visible, VARIANT_FALSE);
  Click(L"kopAppt_Add");
  EXPECT_EQ(PreCommand(L"toKivoMeeting"), S_OK);
  EXPECT_EQ(appt_->OnCommit(), S_OK);
  EXPECT_EQ(environment_.calls, Calls{});
}

TEST_F(KivoApptTest, UnAdviseEndsBothSchedulersAndLeavesTheServiceAlone) {
  environment_.meetingScript.hasKey = true;
  Advise();
  EXPECT_EQ(static_cast<ICustAdviser*>(appt_.Get())->UnAdvise(), S_OK);
  // The meeting scheduler is ended before the one for audio conferences.
  EXPECT_EQ(environment_.calls, (Calls{L"meeting.Uninit", L"pac.Uninit"}));
  environment_.calls.clear();
  // The meeting had a key, so before UnAdvise this click would have reached OnDetach; now it
  // answers S_OK and calls nothing.
  Click(L"kopAppt_Cancel");
  EXPECT_EQ(appt_->OnCommit(), S_OK);
  EXPECT_EQ(environment_.calls, Calls{});
}

}  // namespace
