/*
 * Checks how an appointment's status becomes the visibility of its ribbon controls.
 * ApptVisibilityMap takes a status, the audio conference information and the map of the update
 * before, and returns a JSON map; IsControlVisible then looks up one control in that map by exact
 * name. The map is the only state passed from one update to the next, so the tests chain calls by
 * handing one result to the next. ControlNameOf is checked apart, as it cuts a control's id down
 * to such a name.
 */
#include "mailaddin/appointment/appt_ribbon_state.h"

#include <gtest/gtest.h>

namespace {

// Filled by position in Read and in the expected rows, so a field moved or added here must be
// moved or added there in the same place.
struct Visible {
  bool group, add, setting, cancel, pac1, pac2, pac;
};

Visible Read(const Json::Value& map) {
  return {IsControlVisible(map, L"Group"),  IsControlVisible(map, L"Add"),  IsControlVisible(map, L"Setting"),
          IsControlVisible(map, L"Cancel"), IsControlVisible(map, L"pac1"), IsControlVisible(map, L"pac2"),
          IsControlVisible(map, L"PAC")};
}

TEST(ApptRibbonStateTest, EachStatusShowsItsButtons) {
  struct Case {
    int status;
    PacAvailability pac;
    Visible expected;
  } cases[] = {
      // A new appointment: the meeting group with Add, and the audio
      // conference controls that have information.
      {kApptNoMeeting, {true, false, false}, {true, true, false, false, true, false, true}},
      {kApptNoMeeting, {false, false, false}, {true, true, false, false, false, false, false}},
      {kApptNoMeeting, {true, true, false}, {true, true, false, false, true, true, true}},
      // The owner is a host the user schedules for: no audio conference.
      {kApptNoMeeting, {true, true, true}, {true, true, false, false, false, false, false}},
      // An occurrence of a scheduled series: no meeting group, the audio
      // conference controls still follow their information.
      {kApptOccurrenceOfScheduledSeries,
       {false, true, true},
       {false, false, false, false, false, true, true}},
      {kApptOccurrenceOfScheduledSeries,
       {false, false, false},
       {false, false, false, false, false, false, false}},
      // A meeting attached: Setting and Cancel instead of Add.
      {kApptMeetingAttached, {true, true, false}, {true, false, true, true, false, false, false}},
  };
  for (const Case& c : cases) {
    // The null map means no update before. That is why the attached meeting expects no pac
    // controls although its row offers both: this status takes them from the map before, which is
    // empty here.
    const Visible v = Read(ApptVisibilityMap(c.status, c.pac, Json::Value()));
    SCOPED_TRACE(testing::Message() << "status " << c.status << " pac " << c.pac.pac1 << c.pac.pac2
                                    << " scheduleFor " << c.pac.scheduleForOwner);
    EXPECT_EQ(v.group, c.expected.group);
    EXPECT_EQ(v.add, c.expected.add);
    EXPECT_EQ(v.setting, c.expected.setting);
    EXPECT_EQ(v.cancel, c.expected.cancel);
    EXPECT_EQ(v.pac1, c.expected.pac1);
    EXPECT_EQ(v.pac2, c.expected.pac2);
    EXPECT_EQ(v.pac, c.expected.pac);
  }
}

// The second update offers only pac2, yet pac1 stays shown and pac2 hidden as before. PAC is not
// carried over: it was true and the attached status hides it.
TEST(ApptRibbonStateTest, AMeetingKeepsThePacChoicesOfTheUpdateBefore) {
  const Json::Value before = ApptVisibilityMap(kApptNoMeeting, {true, false, false}, Json::Value());
  const Json::Value after = ApptVisibilityMap(kApptMeetingAttached, {false, true, false}, before);
  EXPECT_TRUE(IsControlVisible(after, L"pac1"));
  EXPECT_FALSE(IsControlVisible(after, L"pac2"));
  EXPECT_FALSE(IsControlVisible(after, L"PAC"));
}

TEST(ApptRibbonStateTest, TheOccurrenceStatusWritesPacAsANumber) {
  const Json::Value map = ApptVisibilityMap(kApptOccurrenceOfScheduledSeries, {true, false, false}, {});
  // The type is checked as well as the value, since asInt would also turn a true into 1.
  EXPECT_TRUE(map["PAC"].isInt());
  EXPECT_EQ(map["PAC"].asInt(), 1);
  EXPECT_TRUE(map["Group"].isBool());
}

TEST(ApptRibbonStateTest, AnUnknownStatusChangesNothing) {
  const Json::Value before = ApptVisibilityMap(kApptMeetingAttached, {}, Json::Value());
  // The whole map is compared, so neither a changed value nor an added key would pass, although
  // the pac argument differs from the one before.
  for (int status : {-1, 3, 42}) EXPECT_EQ(ApptVisibilityMap(status, {true, true, false}, before), before);
  // With nothing before, the result stays null and does not become an empty object.
  EXPECT_TRUE(ApptVisibilityMap(7, {}, Json::Value()).isNull());
}

TEST(ApptRibbonStateTest, ControlsTheMapDoesNotHoldAreHidden) {
  Json::Value map = ApptVisibilityMap(kApptNoMeeting, {true, true, false}, Json::Value());
  map["Null"] = Json::Value();
  map["Zero"] = 0;
  map["Two"] = 2;
  map["Text"] = "true";
  EXPECT_FALSE(IsControlVisible(map, L"pacDefault"));
  EXPECT_FALSE(IsControlVisible(map, L"add"));  // looked up exactly
  EXPECT_FALSE(IsControlVisible(map, L"Null"));
  EXPECT_FALSE(IsControlVisible(map, L"Zero"));
  EXPECT_TRUE(IsControlVisible(map, L"Two"));
  EXPECT_FALSE(IsControlVisible(map, L"Text"));
  EXPECT_FALSE(IsControlVisible(Json::Value(), L"Add"));  // before the first update
  // JsonCpp refuses a lookup by name in an array, so the type has to be tested before the lookup.
  EXPECT_FALSE(IsControlVisible(Json::Value(Json::arrayValue), L"Add"));
}

// The prefix is counted, not compared: nine characters lose the first eight, whatever they are,
// while exactly eight stay whole and so never give an empty name.
TEST(ApptRibbonStateTest, TheControlNameFollowsAnEightCharacterPrefix) {
  EXPECT_EQ(ControlNameOf(L"kopAppt_Add"), L"Add");
  EXPECT_EQ(ControlNameOf(L"kopAppt_pacDefault"), L"pacDefault");
  EXPECT_EQ(ControlNameOf(L"12345678X"), L"X");
  EXPECT_EQ(ControlNameOf(L"12345678"), L"12345678");  // not longer than the prefix: whole
  EXPECT_EQ(ControlNameOf(L"Add"), L"Add");
  EXPECT_EQ(ControlNameOf(L""), L"");
}

}  // namespace
