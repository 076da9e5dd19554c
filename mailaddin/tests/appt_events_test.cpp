// The appointment manager and its item sinks against the stand-in host's
// real items, inspectors and events.
#include <comutil.h>
#include <wrl/client.h>

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "appointment_item.h"
#include "appt_test_links.h"
#include "host.h"
#include "inspector.h"
#include "mailaddin/appointment/appt_events_man.h"
#include "office/outlook_members.h"
#include "platform/late_bound.h"
#include "test_support/log_capture.h"
#include "test_support/wait.h"

namespace {

using Calls = std::vector<std::wstring>;

class ApptEventsTest : public ::testing::Test {
 protected:
  ApptEventsTest() {
    // Answers the manager's question about an item's user property from the host's own state. The
    // item is found by comparing its dispatch pointer, and the first property of that name wins.
    // Characters are widened one by one, which is right for the ASCII names and values used here.
    links_.userProperty = [this](IDispatch* item, const wchar_t* name) -> std::wstring {
      for (const auto& state : host_.state().items) {
        if (host_.ItemObject(state->id)->AsDispatch() != item) continue;
        for (const UserPropertyState& property : state->userProperties) {
          if (std::wstring(property.name.begin(), property.name.end()) == name) {
            return std::wstring(property.value.begin(), property.value.end());
          }
        }
      }
      // An unknown item and a missing property both read as an empty string.
      return {};
    };
  }

  // A new appointment, attached and opened in an inspector.
  CAppointmentItem* OpenNew(long meetingStatus = 0) {
    // The item is attached before the inspector opens, so its sink is connected in time to receive
    // the Open event. A pending type or a client mark must be in place before that event, since
    // the opening command is chosen there.
    CAppointmentItem* item = host_.CreateAppointment();
    item->state().meetingStatus = meetingStatus;
    manager_.OnAttachAppt(item->AsDispatch());
    host_.OpenInspector(item);
    return item;
  }

  // Gives an empty list both for an item without a customisation object and for one that was never
  // called.
  Calls CallsOf(CAppointmentItem* item) {
    CScriptedCustObj* custObj = links_.CustObjFor(item->AsDispatch());
    return custObj ? custObj->calls : Calls{};
  }

  // Writes the two properties straight into the host's state, so no item event is raised by the
  // change.
  void MakeClientScheduled(CAppointmentItem* item) {
    item->state().userProperties.push_back({"kSrc", "client"});
    item->state().userProperties.push_back({"pmMeetingKey", "123456"});
  }

  bool Attached(CAppointmentItem* item) { return manager_.IsAttached(item->AsDispatch()); }

  CHost host_;
  CTestApptLinks links_;
  // Declared last, so it is destroyed first, while the links and the host it works with still
  // exist.
  CApptEventsMan manager_{&links_};
};

// Meeting status 5 or 7 leads to OnDelete, the other statuses here to OnCommit. An answer cancels
// the save only when it is a failure code: S_FALSE is 1, not negative, so that save goes through,
// while E_ABORT cancels it. Being scheduled by the client skips the commit but not the delete,
// which is why the row with commit E_FAIL and an empty call list still saves.
TEST_F(ApptEventsTest, SavingCommitsOrDeletesByMeetingStatusAndANegativeAnswerCancelsTheSave) {
  struct Case {
    const char* what;
    long meetingStatus;
    bool clientScheduled;
    HRESULT commit, remove;
    Calls calls;
    bool saved;
  } cases[] = {
      {"plain appointment", 0, false, S_OK, S_OK, {L"OnCommit"}, true},
      {"meeting whose commit fails", 1, false, E_FAIL, S_OK, {L"OnCommit"}, false},
      {"user cancelled the commit", 1, false, E_ABORT, S_OK, {L"OnCommit"}, false},
      {"commit declined without failing", 1, false, S_FALSE, S_OK, {L"OnCommit"}, true},
      {"cancelled meeting", 5, false, S_OK, S_OK, {L"OnDelete"}, true},
      {"received and cancelled meeting, delete fails", 7, false, S_OK, E_FAIL, {L"OnDelete"}, false},
      {"scheduled by the client", 1, true, E_FAIL, S_OK, {}, true},
      {"cancelled and scheduled by the client", 5, true, S_OK, S_OK, {L"OnDelete"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    links_.nextCommitAnswer = c.commit;
    links_.nextDeleteAnswer = c.remove;
    CAppointmentItem* item = host_.CreateAppointment();
    item->state().meetingStatus = c.meetingStatus;
    if (c.clientScheduled) MakeClientScheduled(item);
    manager_.OnAttachAppt(item->AsDispatch());
    EXPECT_EQ(host_.SaveItem(item), c.saved);
    EXPECT_EQ(CallsOf(item), c.calls);
    // A cancelled save must leave the item's own save count at 0, besides returning false.
    EXPECT_EQ(item->state().saves, c.saved ? 1 : 0);
  }
}

// Sending differs from saving in that a client-scheduled item is committed too. For a cancelled
// meeting the commit answer has no say: the row with commit E_FAIL and delete S_OK is sent, since
// OnDelete alone is called.
TEST_F(ApptEventsTest, SendingCommitsEvenClientScheduledItemsAndChecksForUpdatesAfterASuccess) {
  struct Case {
    const char* what;
    long meetingStatus;
    bool clientScheduled;
    HRESULT commit, remove;
    Calls calls;
    bool sent;
  } cases[] = {
      {"meeting", 1, false, S_OK, S_OK, {L"OnCommit"}, true},
      {"scheduled by the client", 1, true, S_OK, S_OK, {L"OnCommit"}, true},
      {"commit fails", 1, false, E_FAIL, S_OK, {L"OnCommit"}, false},
      {"cancelled meeting", 5, false, E_FAIL, S_OK, {L"OnDelete"}, true},
      {"cancelled meeting, delete refused", 5, false, S_OK, E_ABORT, {L"OnDelete"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    links_.nextCommitAnswer = c.commit;
    links_.nextDeleteAnswer = c.remove;
    // The counter runs on over the cases, so each case compares the difference: 1 after a send
    // that went through, 0 after a refused one.
    const int checksBefore = links_.updateChecks;
    CAppointmentItem* item = host_.CreateAppointment();
    item->state().meetingStatus = c.meetingStatus;
    if (c.clientScheduled) MakeClientScheduled(item);
    manager_.OnAttachAppt(item->AsDispatch());
    EXPECT_EQ(host_.SendItem(item), c.sent);
    EXPECT_EQ(CallsOf(item), c.calls);
    EXPECT_EQ(item->state().sent, c.sent);
    EXPECT_EQ(links_.updateChecks - checksBefore, c.sent ? 1 : 0);
  }
}

// OnDelete is called when the item has no recipients, or a single one whose name equals the
// organizer's, case included: "ann lee" does not match "Ann Lee". In the other cases the host's
// delete goes on without any call, so the delete answer cannot stop it.
TEST_F(ApptEventsTest, DeletingDeletesTheMeetingOnlyWithoutOtherRecipients) {
  struct Case {
    const char* what;
    std::vector<RecipientState> recipients;
    HRESULT remove;
    Calls calls;
    bool deleted;
  } cases[] = {
      {"no recipients", {}, S_OK, {L"OnDelete"}, true},
      {"only the organizer", {{"Ann Lee", "ann@example.com"}}, S_OK, {L"OnDelete"}, true},
      {"only the organizer, delete fails", {{"Ann Lee", "ann@example.com"}}, E_FAIL, {L"OnDelete"}, false},
      {"someone else", {{"Bob Roe", "bob@example.com"}}, S_OK, {}, true},
      {"organizer in another case", {{"ann lee", "ann@example.com"}}, S_OK, {}, true},
      {"two recipients", {{"Ann Lee", "ann@example.com"}, {"Bob Roe", "bob@example.com"}}, S_OK, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    links_.nextDeleteAnswer = c.remove;
    CAppointmentItem* item = host_.CreateAppointment();
    item->state().organizer = "Ann Lee";
    item->state().recipients = c.recipients;
    item->state().folder = "calendar";
    manager_.OnAttachAppt(item->AsDispatch());
    EXPECT_EQ(host_.DeleteItem(item), c.deleted);
    EXPECT_EQ(CallsOf(item), c.calls);
    // A refused delete leaves the item in its folder. One that goes on moves it to the deleted
    // items.
    EXPECT_EQ(item->state().folder, c.deleted ? "deletedItems" : "calendar");
  }
}

TEST_F(ApptEventsTest, WithoutTheSchedulingComponentSavesAndSendsGoOnAndTheUserIsToldOnce) {
  // With the component absent, the failures scripted below no longer cancel anything. The
  // customisation object is still called each time, as the recorded calls show, and the single
  // message covers two saves, a send and a delete.
  links_.schedulerLoaded = false;
  links_.nextCommitAnswer = E_FAIL;
  links_.nextDeleteAnswer = E_FAIL;
  CAppointmentItem* first = OpenNew(1);
  EXPECT_TRUE(host_.SaveItem(first));
  EXPECT_TRUE(host_.SaveItem(first));
  CAppointmentItem* second = OpenNew(1);
  EXPECT_TRUE(host_.SendItem(second));
  // Status 0 and no recipients, so this delete does reach OnDelete and meets its E_FAIL.
  CAppointmentItem* third = OpenNew(0);
  EXPECT_TRUE(host_.DeleteItem(third));
  EXPECT_EQ(CallsOf(first), (Calls{L"OnCommit", L"OnCommit"}));
  EXPECT_EQ(CallsOf(third), (Calls{L"OnDelete"}));
  EXPECT_EQ(links_.schedulerMissingMessages, 1);

  // With the component there, the same failure cancels the save as before.
  links_.schedulerLoaded = true;
  EXPECT_FALSE(host_.SaveItem(first));
  EXPECT_EQ(links_.schedulerMissingMessages, 1);
}

TEST_F(ApptEventsTest, TheOpeningCommandRunsFromTheTimerOnceAndClearsThePendingType) {
  // The type is held by the manager, not by an item: the next appointment to open takes it and
  // sets it back to 0.
  manager_.SetPendingType(3);
  CAppointmentItem* item = OpenNew(1);
  EXPECT_EQ(manager_.GetPendingType(), 0);
  EXPECT_EQ(CallsOf(item), Calls{});  // not inside the host's Open event
  // Pumping messages is what lets the timer fire. Without it the command would stay pending and
  // the call list empty.
  ASSERT_TRUE(test_support::PumpUntil([&] { return !CallsOf(item).empty(); }));
  EXPECT_EQ(CallsOf(item), Calls{L"ExecutePreCommand toKivoMeeting"});

  // The next appointment opens without a command.
  CAppointmentItem* next = OpenNew(0);
  // The condition never holds, so this pumps for the full 100 ms and gives an unwanted command
  // time to show up.
  test_support::PumpUntil([] { return false; }, 100);
  EXPECT_EQ(CallsOf(next), Calls{});
  EXPECT_EQ(CallsOf(item), Calls{L"ExecutePreCommand toKivoMeeting"});
}

// Types 1 to 3 each name a command, and type 3 keeps its own even for a client-scheduled item.
// Types 0 and 7 name none, so the client's mark decides and the command becomes updateKivoMeeting.
TEST_F(ApptEventsTest, EachPendingTypeNamesItsCommandAndAClientScheduledItemIsUpdated) {
  struct Case {
    int pendingType;
    bool clientScheduled;
    const wchar_t* command;
  } cases[] = {{1, false, L"ExecutePreCommand SchedulePAC1"},
               {2, false, L"ExecutePreCommand SchedulePAC2"},
               {3, true, L"ExecutePreCommand toKivoMeeting"},
               {0, true, L"ExecutePreCommand updateKivoMeeting"},
               {7, true, L"ExecutePreCommand updateKivoMeeting"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    manager_.SetPendingType(c.pendingType);
    CAppointmentItem* item = host_.CreateAppointment();
    // The mark has to be there before the inspector opens, because the Open event picks the
    // command.
    if (c.clientScheduled) MakeClientScheduled(item);
    manager_.OnAttachAppt(item->AsDispatch());
    host_.OpenInspector(item);
    ASSERT_TRUE(test_support::PumpUntil([&] { return !CallsOf(item).empty(); }));
    EXPECT_EQ(CallsOf(item), Calls{c.command});
  }
}

// An appointment whose inspector was open before the add-in was loaded (its
// Open event is gone): attached once, as if it had just opened, so that the
// opening's command runs and its inspector's close detaches it.
TEST_F(ApptEventsTest, AnAppointmentFoundOpenIsAttachedAsJustOpened) {
  CAppointmentItem* item = host_.CreateAppointment();
  MakeClientScheduled(item);
  // Opened before it is attached, so the Open event passes without a sink of the manager hearing
  // it.
  host_.OpenInspector(item);
  manager_.OnAttachOpenAppt(item->AsDispatch());
  // The repeated call must add neither a second sink or service nor a second run of the command.
  manager_.OnAttachOpenAppt(item->AsDispatch());
  EXPECT_EQ(manager_.SinkCount(), 1u);
  EXPECT_EQ(manager_.ServiceCount(), 1u);
  ASSERT_TRUE(test_support::PumpUntil([&] { return !CallsOf(item).empty(); }));
  test_support::PumpUntil([] { return false; }, 100);
  EXPECT_EQ(CallsOf(item), Calls{L"ExecutePreCommand updateKivoMeeting"});
  manager_.DetachClosedAppts();
  EXPECT_TRUE(Attached(item));
  host_.CloseInspector(host_.InspectorOf(item->state().id));
  // Called directly, so the detach happens at once and the test need not wait for the delayed
  // pass.
  manager_.DetachClosedAppts();
  EXPECT_FALSE(Attached(item));

  // One attached through its Open already is not opened again.
  CAppointmentItem* opened = OpenNew();
  // Marked only after the opening, which therefore posted nothing. If the next call treated the
  // item as just opened, updateKivoMeeting would appear in its calls.
  MakeClientScheduled(opened);
  manager_.OnAttachOpenAppt(opened->AsDispatch());
  test_support::PumpUntil([] { return false; }, 100);
  EXPECT_EQ(CallsOf(opened), Calls{});
  EXPECT_EQ(manager_.SinkCount(), 1u);
}

// The manager keeps one pending command for its appointments together, not one for each item. The
// second post replaces the first even though it is meant for another item.
TEST_F(ApptEventsTest, TwoPostsWithinTheDelayRunOnlyTheSecond) {
  CAppointmentItem* first = OpenNew();
  CAppointmentItem* second = OpenNew();
  manager_.PostDispatchPreCommandToAppointment(first->AsDispatch(), L"toKivoMeeting");
  manager_.PostDispatchPreCommandToAppointment(second->AsDispatch(), L"SchedulePAC2");
  ASSERT_TRUE(test_support::PumpUntil([&] { return !CallsOf(second).empty(); }));
  test_support::PumpUntil([] { return false; }, 100);
  EXPECT_EQ(CallsOf(second), Calls{L"ExecutePreCommand SchedulePAC2"});
  EXPECT_EQ(CallsOf(first), Calls{});
}

// Whatever the add-in's own work throws stays inside the manager: the host's
// save gets a failure (and is cancelled as for any failed commit), the timer
// goes on serving later commands, and each failure is logged by name.
TEST_F(ApptEventsTest, AFailureInsideTheWorkReachesNeitherTheHostNorTheTimer) {
  CAppointmentItem* item = OpenNew(1);
  test_support::LogCapture log;
  // The hook throws before the customisation object is reached, so the failed attempts leave no
  // entry in its calls.
  links_.beforeCustObj = [] { throw std::bad_alloc(); };
  EXPECT_FALSE(host_.SaveItem(item));
  EXPECT_EQ(item->state().saves, 0);
  EXPECT_TRUE(log.Contains(
      L"ERROR: CApptEventsMan::DispatchCommitEventToAppointment failed with an exception: std::bad_alloc"));

  bool failed = false;
  links_.beforeCustObj = [&] {
    // Set before the throw, so the wait below can tell that the timer's work has run although it
    // recorded no call.
    failed = true;
    throw std::runtime_error("no room");
  };
  manager_.PostDispatchPreCommandToAppointment(item->AsDispatch(), L"toKivoMeeting");
  ASSERT_TRUE(test_support::PumpUntil([&] { return failed; }));
  EXPECT_TRUE(log.Contains(
      L"ERROR: CApptEventsMan::DispatchPreCommandToAppointment failed with an exception: no room"));

  // The next command runs from the timer, and the next save goes through.
  links_.beforeCustObj = nullptr;
  manager_.PostDispatchPreCommandToAppointment(item->AsDispatch(), L"updateKivoMeeting");
  ASSERT_TRUE(test_support::PumpUntil([&] { return !CallsOf(item).empty(); }));
  // One entry only: the command that threw is dropped and not tried again.
  EXPECT_EQ(CallsOf(item), Calls{L"ExecutePreCommand updateKivoMeeting"});
  EXPECT_TRUE(host_.SaveItem(item));
}

// Either side being too small sets both sides to 800 by 600. 700x450 fails on its height and
// 350x900 on its width, and the latter even loses height, from 900 to 600. 400x500 is just large
// enough and stays, as does 500x500.
TEST_F(ApptEventsTest, ASmallInspectorIsEnlargedWhenACommandIsPosted) {
  struct Case {
    long width, height;
    long expectedWidth, expectedHeight;
  } cases[] = {{700, 450, 800, 600}, {350, 900, 800, 600}, {500, 500, 500, 500}, {400, 500, 400, 500}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    CAppointmentItem* item = OpenNew();
    CInspector* inspector = host_.InspectorOf(item->state().id);
    ASSERT_NE(inspector, nullptr);
    platform::DispIdCache ids;
    platform::LateBound window(inspector->AsDispatch(), ids);
    window.Put(outlook::member::kWidth, _variant_t(c.width));
    window.Put(outlook::member::kHeight, _variant_t(c.height));
    // The host opens the item again: a command is posted, and the inspector's
    // sink is not connected a second time.
    manager_.SetPendingType(3);
    // Raises Open by hand on an inspector that is already open. The pending type has to be set
    // first, because the resize comes with posting a command.
    item->FireItemEvent(outlook::item_events::kOpen, "Open", true);
    EXPECT_EQ(inspector->window().width, c.expectedWidth);
    EXPECT_EQ(inspector->window().height, c.expectedHeight);
    host_.CloseInspector(inspector);
    EXPECT_EQ(host_.state().events.back().sinks, 1);  // the inspector's Close reached one sink
  }
}

// Three items part the rules: one closed, one closed but still selected, one still open. Only the
// first may go in the first pass.
TEST_F(ApptEventsTest, AClosedItemIsDetachedASecondLaterUnlessItIsSelected) {
  CAppointmentItem* closed = OpenNew();
  CAppointmentItem* selected = OpenNew();
  CAppointmentItem* open = OpenNew();
  links_.selected = {selected->AsDispatch()};
  host_.CloseInspector(host_.InspectorOf(closed->state().id));
  host_.CloseInspector(host_.InspectorOf(selected->state().id));
  // Tearing the sink down must wait until the host has returned from the Close event, so the item
  // is still attached here.
  EXPECT_TRUE(Attached(closed));  // not inside the Close event
  ASSERT_TRUE(test_support::PumpUntil([&] { return !Attached(closed); }, 5000));
  EXPECT_TRUE(Attached(selected));
  EXPECT_TRUE(Attached(open));
  EXPECT_EQ(manager_.ServiceCount(), 2u);
  EXPECT_EQ(manager_.SinkCount(), 2u);
  // The first service belongs to the first item attached, the closed one. It must have been
  // uninitialised, not just dropped from the count.
  EXPECT_TRUE(links_.services[0].uninit);

  // No longer selected: the next pass detaches it.
  links_.selected.clear();
  // The inspector closed long ago and no further Close will come for this item, so the pass is
  // requested by hand.
  manager_.PostDetachClosedAppts();
  ASSERT_TRUE(test_support::PumpUntil([&] { return !Attached(selected); }, 5000));
  EXPECT_TRUE(Attached(open));
  EXPECT_EQ(manager_.SinkCount(), 1u);
}

// An item that opens without an inspector the add-in can watch (the host
// names none) has no Close to end it: it is not counted open, so that its
// detach is not held up for good.
TEST_F(ApptEventsTest, AnItemOpenedWithoutAnInspectorIsNotCountedOpen) {
  CAppointmentItem* item = host_.CreateAppointment();
  manager_.OnAttachAppt(item->AsDispatch());
  // Raises Open with no inspector behind it, so there is nothing whose Close could be watched.
  item->FireItemEvent(outlook::item_events::kOpen, "Open", true);
  manager_.DetachClosedAppts();
  EXPECT_FALSE(Attached(item));
  // Opened in an inspector it counts, until that closes.
  manager_.OnAttachAppt(item->AsDispatch());
  // The same item attached again now opens in an inspector and counts as open, so the detach pass
  // leaves it alone until the close.
  host_.OpenInspector(item);
  manager_.DetachClosedAppts();
  EXPECT_TRUE(Attached(item));
  host_.CloseInspector(host_.InspectorOf(item->state().id));
  manager_.DetachClosedAppts();
  EXPECT_FALSE(Attached(item));
}

TEST_F(ApptEventsTest, TheDetachWaitsASecondAfterTheLastPost) {
  CAppointmentItem* item = OpenNew();
  host_.CloseInspector(host_.InspectorOf(item->state().id));
  const ULONGLONG posted = ::GetTickCount64();
  test_support::PumpUntil([] { return false; }, 500);
  EXPECT_TRUE(Attached(item));
  // With the close at 0 ms and this post at about 500 ms, the detach is due near 1500 ms. The
  // limits of 900 and 1400 ms below leave 100 ms for the coarse tick count and timer.
  manager_.PostDetachClosedAppts();  // restarts the delay
  const ULONGLONG reposted = ::GetTickCount64();
  ASSERT_TRUE(test_support::PumpUntil([&] { return !Attached(item); }, 5000));
  const ULONGLONG detached = ::GetTickCount64();
  EXPECT_GE(detached - reposted, 900u);
  EXPECT_GE(detached - posted, 1400u);
}

TEST_F(ApptEventsTest, OpeningASeriesDetachesTheSinksOfItsClosedOccurrencesButKeepsTheirServices) {
  CAppointmentItem* master = host_.CreateAppointment();
  master->state().recurrenceState = 1;
  // One row for each reason to keep or drop a sink. It goes only when the item is an occurrence
  // (2) or exception (3), belongs to the series being opened, and is closed.
  struct Member {
    long recurrenceState;
    bool ofThisSeries;
    bool open;
    bool sinkStays;
  } members[] = {{2, true, false, false},  // a closed occurrence
                 {3, true, false, false},  // a closed exception
                 {2, true, true, true},    // an occurrence still open
                 {2, false, false, true},  // an occurrence of another series
                 {0, false, false, true}};
  CAppointmentItem* otherMaster = host_.CreateAppointment();
  std::vector<CAppointmentItem*> items;
  for (const Member& m : members) {
    CAppointmentItem* item = host_.CreateAppointment();
    item->state().recurrenceState = m.recurrenceState;
    item->state().masterId = m.ofThisSeries ? master->state().id : otherMaster->state().id;
    manager_.OnAttachAppt(item->AsDispatch());
    if (m.open) host_.OpenInspector(item);
    items.push_back(item);
  }
  ASSERT_EQ(manager_.SinkCount(), 5u);
  manager_.OnAttachAppt(master->AsDispatch());
  // The sinks go during the Open event itself: nothing is pumped before the counts are checked.
  host_.OpenInspector(master);

  EXPECT_EQ(manager_.SinkCount(), 4u);     // 6 attached, two sinks gone
  EXPECT_EQ(manager_.ServiceCount(), 6u);  // every service stays
  for (size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(i);
    // Being attached depends on the service, so this holds for the items that have lost their sink
    // too.
    EXPECT_TRUE(Attached(items[i]));
    // A sink that is gone no longer saves into its customisation object.
    links_.CustObjFor(items[i]->AsDispatch())->calls.clear();
    host_.SaveItem(items[i]);
    // A plain save calls OnCommit once when the sink is connected. Without a sink the host saves
    // and the customisation object hears nothing.
    EXPECT_EQ(CallsOf(items[i]).size(), members[i].sinkStays ? 1u : 0u);
  }
}

TEST_F(ApptEventsTest, AnItemIsAttachedOnceAndEventsOfOthersAnswerOk) {
  CAppointmentItem* item = host_.CreateAppointment();
  manager_.OnAttachAppt(item->AsDispatch());
  manager_.OnAttachAppt(item->AsDispatch());
  EXPECT_EQ(manager_.ServiceCount(), 1u);
  EXPECT_EQ(manager_.SinkCount(), 1u);

  // Never attached, so the manager has no service for it. The dispatch calls answer S_OK, so an
  // event from a foreign item is not taken for a failure and cancelled.
  CAppointmentItem* stranger = host_.CreateAppointment();
  EXPECT_EQ(manager_.DispatchCommitEventToAppointment(stranger->AsDispatch()), S_OK);
  EXPECT_EQ(manager_.DispatchDeleteEventToAppointment(stranger->AsDispatch()), S_OK);
  EXPECT_EQ(manager_.DispatchPreCommandToAppointment(stranger->AsDispatch(), L"toKivoMeeting"), S_OK);
  VARIANT_BOOL visible = VARIANT_FALSE;
  EXPECT_EQ(
      manager_.DispatchGetVisibleToAppointment(stranger->AsDispatch(), _bstr_t(L"kopAppt_Add"), &visible),
      S_OK);
  // Left at its starting value, as no customisation object was asked. For the attached item below
  // the same variable turns to VARIANT_TRUE.
  EXPECT_EQ(visible, VARIANT_FALSE);
  EXPECT_EQ(manager_.DispatchDefaultActionToAppointment(stranger->AsDispatch(), _bstr_t(L"kopAppt_Add")),
            S_OK);
  EXPECT_EQ(CallsOf(item), Calls{});

  EXPECT_EQ(manager_.DispatchGetVisibleToAppointment(item->AsDispatch(), _bstr_t(L"kopAppt_Add"), &visible),
            S_OK);
  EXPECT_EQ(visible, VARIANT_TRUE);
  EXPECT_EQ(CallsOf(item), Calls{L"GetVisible kopAppt_Add"});
}

}  // namespace
