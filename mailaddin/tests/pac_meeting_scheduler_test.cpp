// Personal audio conferences written into an appointment through its
// service: the invitation as a new segment each time, the location once,
// and the message for a conference the user does not have.
#include "mailaddin/commit/pac_meeting_scheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../src/commit/scheduler_proxy_messages.h"
#include "mailaddin/startup/cust_dispatch.h"
#include "mailaddin/startup/cust_interfaces.h"
#include "mailaddin/state/global_info.h"
#include "meeting.pb.h"
#include "platform/com_object.h"

namespace proto = com::quorvex::webapp::proto;
using Microsoft::WRL::ComPtr;

namespace {

// An appointment's service that keeps the location and the segments given.
class RecordingService : public platform::ComObjectRoot, public CustDispatch<IAppointmentService> {
 public:
  static platform::InterfaceTable Interfaces() {
    static constexpr platform::InterfaceEntry kTable[] = {
        platform::Implements<RecordingService, IAppointmentService>()};
    return kTable;
  }
  // This and the other methods answering E_NOTIMPL are not needed by the tests. A scheduler that
  // came to lean on one would meet a failure and not invented data.
  STDMETHODIMP GetApptInfo(BSTR*) override { return E_NOTIMPL; }
  STDMETHODIMP CommitCustMailSeg(BSTR segment, BSTR oldSegId, BSTR* newSegId) override {
    segments.push_back(segment ? segment : L"");
    oldIds.push_back(oldSegId ? oldSegId : L"");
    // Any answer but S_OK counts as a refusal, and no new id is given out with it.
    if (commitResult != S_OK) return commitResult;
    *newSegId = ::SysAllocString(L"{\"id\":\"new\"}");
    return S_OK;
  }
  STDMETHODIMP StoreData(BSTR, BSTR) override { return E_NOTIMPL; }
  STDMETHODIMP GetStoreData(BSTR, BSTR*) override { return E_NOTIMPL; }
  STDMETHODIMP MakeUnsaved() override { return E_NOTIMPL; }
  STDMETHODIMP get_Location(BSTR* value) override {
    *value = ::SysAllocString(location.c_str());
    return S_OK;
  }
  STDMETHODIMP put_Location(BSTR value) override {
    location = value ? value : L"";
    return S_OK;
  }
  STDMETHODIMP get_Subject(BSTR*) override { return E_NOTIMPL; }
  STDMETHODIMP put_Subject(BSTR) override { return E_NOTIMPL; }
  STDMETHODIMP get_Owner(BSTR*) override { return E_NOTIMPL; }
  STDMETHODIMP GetMeetingRooms(BSTR*) override { return E_NOTIMPL; }
  STDMETHODIMP GetParentStoreData(BSTR, BSTR*) override { return E_NOTIMPL; }
  STDMETHODIMP CanIdentifySegment(BSTR, BOOL*) override { return E_NOTIMPL; }
  STDMETHODIMP IsInviteChanged(BSTR, BSTR, BOOL*) override { return E_NOTIMPL; }
  STDMETHODIMP CopyKivoSegmentToClipboard(BSTR) override { return E_NOTIMPL; }
  STDMETHODIMP CopyAllContentToClipboard() override { return E_NOTIMPL; }
  STDMETHODIMP GetInvitees(BSTR*) override { return E_NOTIMPL; }
  STDMETHODIMP Put_IsClientSchedule(BOOL) override { return E_NOTIMPL; }

  // Set by a test to make the service refuse segments. The location is not affected by it.
  HRESULT commitResult = S_OK;  // CommitCustMailSeg's answer
  std::wstring location;
  std::vector<std::wstring> segments;
  // Runs parallel to segments: entry i is the id that came with segment i, empty when a new one
  // was asked for.
  std::vector<std::wstring> oldIds;
};

// Conferences of the test: what a refresh of the profile would give.
class TestConferences : public IPacConferences {
 public:
  bool Refresh() override {
    // Counted whether or not the refresh succeeds.
    ++refreshes;
    return refreshes_succeed;
  }
  // Null stands for a user without any conferences, which is a different case from a list too
  // short for the index asked for.
  const mailaddin::PacInfo* Current() override { return has ? &pac : nullptr; }

  bool refreshes_succeed = true;
  int refreshes = 0;
  bool has = true;
  mailaddin::PacInfo pac;
};

// Two conferences that lack different things: the first has no location text, the second has one
// but no HTML. With false the first loses both invitation texts too, which would show up if the
// second's were to move into its place.
std::string Record(bool firstHasTexts) {
  proto::Response response;
  response.set_num_1(0);
  proto::PACMeeting* first = response.mutable_pacinfo()->add_pacmeetings();
  first->add_country_code_3()->set_text_4("+1 555 0100");
  // The number from this field comes after the one from country_code_3 in the dial-in line.
  first->add_country_code_2()->set_text_4("+44 20 7946 0000");
  first->set_conferencecode(123456);
  if (firstHasTexts) {
    first->set_invitationtext("Join audio conference 1");
    first->set_invitationhtml("<p>Join audio conference 1</p>");
  }
  proto::PACMeeting* second = response.mutable_pacinfo()->add_pacmeetings();
  second->add_country_code_3()->set_text_4("+49 30 1234");
  second->set_conferencecode(777);
  second->set_invitationtext("Join audio conference 2");
  second->set_locationtext("Audio bridge 2");
  return response.SerializeAsString();
}

class PacMeetingSchedulerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(conferences_.pac.ParseRecord(Record(true), L"record", L"or"));
    ASSERT_EQ(platform::ComObject<RecordingService>::CreateObject(service_.GetAddressOf()), S_OK);
    scheduler_.Init(service_.Get());
    CGlobalInfo::Get()->LoadModule(L"koprc.dll");
    // A real message box would wait for a user and hold up the run. The function returned is the
    // one in force before, which TearDown puts back.
    previousShower_ = mailaddin::SetMessageBoxShower(&KeepMessage);
    // The list is static and outlives the fixture, so messages of the test before have to be
    // thrown away.
    Messages().clear();
  }
  void TearDown() override {
    scheduler_.Uninit();
    mailaddin::SetMessageBoxShower(previousShower_);
  }
  // Static because KeepMessage is passed as a plain function pointer and has no fixture object to
  // write to.
  static std::vector<std::wstring>& Messages() {
    static std::vector<std::wstring> shown;
    return shown;
  }
  // Joins caption and text into one string, the form in which the tests build what they expect,
  // and answers as if the user had pressed OK.
  static int KeepMessage(HWND, const wchar_t* text, const wchar_t* caption, UINT) {
    Messages().push_back(std::wstring(caption) + L": " + text);
    return IDOK;
  }

  // Has to be declared before scheduler_, whose initialiser uses it. The scheduler sees later
  // changes to it, so a test may alter the conferences after SetUp.
  TestConferences conferences_;
  ComPtr<platform::ComObject<RecordingService>> service_;
  CPACMeetingScheduler scheduler_{conferences_};
  mailaddin::MessageBoxShower previousShower_ = nullptr;
};

TEST_F(PacMeetingSchedulerTest, TheSameConferenceTwiceGivesTwoSegmentsAndOneLocation) {
  // The two blanks at the end are dropped before "; " is added. The second OnAttach finds the
  // dial-in line already there and leaves the location alone.
  service_->location = L"Room 4  ";
  EXPECT_EQ(scheduler_.OnAttach(0), S_OK);
  EXPECT_EQ(scheduler_.OnAttach(0), S_OK);
  const std::wstring segment =
      L"{\"html\":\"<p>Join audio conference 1</p>\",\"txt\":\"Join audio conference 1\"}\n";
  EXPECT_EQ(service_->segments, (std::vector<std::wstring>{segment, segment}));
  EXPECT_EQ(service_->oldIds, (std::vector<std::wstring>{L"", L""}));  // each one a new segment
  // Without a location text of its own the conference's dial-in line goes in.
  EXPECT_EQ(service_->location, L"Room 4; +1 555 0100 or +44 20 7946 0000, 123456#");
  EXPECT_TRUE(Messages().empty());
}

TEST_F(PacMeetingSchedulerTest, TheSecondConferenceIsTheSecondEntryEvenWhenTheFirstHasNoTexts) {
  ASSERT_TRUE(conferences_.pac.ParseRecord(Record(false), L"record", L"or"));
  EXPECT_EQ(scheduler_.OnAttach(1), S_OK);
  // A text the conference does not have is left out of the JSON altogether and not written as an
  // empty "html".
  EXPECT_EQ(service_->segments, (std::vector<std::wstring>{L"{\"txt\":\"Join audio conference 2\"}\n"}));
  EXPECT_EQ(service_->location, L"Audio bridge 2");

  // The first conference has neither text: a segment of nothing, and its
  // dial-in line.
  EXPECT_EQ(scheduler_.OnAttach(0), S_OK);
  // With no text at all the segment is the JSON value null, and it is still committed.
  EXPECT_EQ(service_->segments.back(), L"null\n");
  EXPECT_EQ(service_->location, L"Audio bridge 2; +1 555 0100 or +44 20 7946 0000, 123456#");
}

TEST_F(PacMeetingSchedulerTest, AConferenceTheUserDoesNotHaveIsToldAndChangesNothing) {
  const std::wstring expected = CGlobalInfo::Get()->LoadStringById(kPacMessageCaptionId).c_str() +
                                std::wstring(L": ") +
                                CGlobalInfo::Get()->LoadStringById(kPacMissingMessageId).c_str();
  // The ": " alone makes two characters, so a greater length shows that at least one of the two
  // strings was really loaded.
  ASSERT_GT(expected.size(), 2u);
  // Index 2 is one past the two conferences and -1 lies before them. Together with the user who
  // has none, that makes three calls and three equal messages. S_OK comes back because telling the
  // user settles the matter.
  EXPECT_EQ(scheduler_.OnAttach(2), S_OK);
  EXPECT_EQ(scheduler_.OnAttach(-1), S_OK);
  conferences_.has = false;
  EXPECT_EQ(scheduler_.OnAttach(0), S_OK);
  EXPECT_EQ(Messages(), (std::vector<std::wstring>{expected, expected, expected}));
  EXPECT_TRUE(service_->segments.empty());
  EXPECT_EQ(service_->location, L"");
}

// The service refuses a conference's invitation that shows no text: the
// user is told, and the dial-in line still goes into the location.
TEST_F(PacMeetingSchedulerTest, AnInvitationWithoutTextIsTold) {
  service_->commitResult = kInvitationWithoutText;
  EXPECT_EQ(scheduler_.OnAttach(0), S_OK);
  const std::wstring text = mailaddin::InvitationWithoutTextText();
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(Messages(),
            (std::vector<std::wstring>{CGlobalInfo::Get()->LoadStringById(kPacMessageCaptionId).c_str() +
                                       std::wstring(L": ") + text}));
  // The refused invitation does not end the step: the location is written all the same, and
  // OnAttach answers S_OK.
  EXPECT_EQ(service_->location, L"+1 555 0100 or +44 20 7946 0000, 123456#");
}

// A NUL in a conference's invitation is the client's text, not its end: the
// segment carries the whole invitation, as text and as HTML, and the editors
// drop the NUL where they write it.
TEST_F(PacMeetingSchedulerTest, AnInvitationWithANulGoesWhole) {
  using namespace std::string_literals;
  proto::Response response;
  response.set_num_1(0);
  proto::PACMeeting* conference = response.mutable_pacinfo()->add_pacmeetings();
  conference->add_country_code_3()->set_text_4("+1 555 0100");
  conference->set_conferencecode(123456);
  // The s suffix makes a std::string of the literal's full length. Without it the text would be
  // taken as a C string and end after "Join".
  conference->set_invitationtext("Join\0 audio conference 3"s);
  conference->set_invitationhtml("<p o\0nclick=x>Join audio conference 3</p>"s);
  ASSERT_TRUE(conferences_.pac.ParseRecord(response.SerializeAsString(), L"record", L"or"));
  EXPECT_EQ(scheduler_.OnAttach(0), S_OK);
  EXPECT_EQ(service_->segments,
            (std::vector<std::wstring>{L"{\"html\":\"<p o\\u0000nclick=x>Join audio conference 3</p>\","
                                       L"\"txt\":\"Join\\u0000 audio conference 3\"}\n"}));
}

TEST_F(PacMeetingSchedulerTest, AProfileThatCannotBeRefreshedFailsAndWritesNothing) {
  // The conferences of SetUp are still there, so the empty results below show that old data is not
  // used when the refresh fails.
  conferences_.refreshes_succeed = false;
  EXPECT_EQ(scheduler_.OnAttach(0), E_FAIL);
  EXPECT_TRUE(service_->segments.empty());
  EXPECT_TRUE(Messages().empty());
}

TEST_F(PacMeetingSchedulerTest, TheLocationTakesAConferenceOnlyOnce) {
  // Blanks around the old location go when something is added: "  Room 4 " with "Bridge" becomes
  // "Room 4; Bridge". With an empty text nothing is written at all, so a location of two blanks
  // stays as it is.
  struct Case {
    const wchar_t* before;
    const wchar_t* text;
    const wchar_t* after;
  } cases[] = {
      {L"", L"Bridge", L"Bridge"},
      {L"  Room 4 ", L"Bridge", L"Room 4; Bridge"},
      {L"Room 4; Bridge", L"Bridge", L"Room 4; Bridge"},
      {L"Room 4", L"", L"Room 4"},  // no lone "; "
      {L"  ", L"", L"  "},
  };
  for (const Case& c : cases) {
    service_->location = c.before;
    scheduler_.SetPacLocation(c.text);
    EXPECT_EQ(service_->location, c.after) << c.before << " + " << c.text;
  }
}

TEST_F(PacMeetingSchedulerTest, TheOtherStepsDoNothing) {
  // S_FALSE is a success code, so a caller testing with SUCCEEDED goes on, while one that looks
  // closer can tell that nothing was done.
  EXPECT_EQ(scheduler_.OnDetach(), S_FALSE);
  EXPECT_EQ(scheduler_.OnChangeSetting(), S_FALSE);
  EXPECT_EQ(scheduler_.OnCommit(), S_FALSE);
  EXPECT_EQ(scheduler_.ExecutePreCommand(L"SchedulePAC1"), S_FALSE);
}

}  // namespace
