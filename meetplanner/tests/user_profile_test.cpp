#include "meetplanner/records/user_profile.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "record_text.h"

namespace {

namespace proto = com::quorvex::webapp::proto;
using meetplanner_test::Base64Of;

TEST(UserProfile, BeforeAnyProfile) {
  CUserProfile profile;
  EXPECT_EQ(profile.GetProto(), nullptr);
  EXPECT_TRUE(profile.IsPaidUser());
  EXPECT_TRUE(profile.IsUserOption2Bit31Clear());
  EXPECT_TRUE(profile.IsUserOption2Bit32Clear());
  EXPECT_TRUE(profile.IsUserOptionBit25Flag());
  EXPECT_FALSE(profile.IsUserOption3Bit3());
  EXPECT_FALSE(profile.IsPublicEventByDefault());
  EXPECT_FALSE(profile.IsDialinOptionSet());
  std::vector<TrackingFieldItem> fields(1);
  EXPECT_FALSE(profile.GetTrackingFields(fields));
  EXPECT_EQ(fields.size(), 1u) << "untouched without a profile";
  EXPECT_FALSE(profile.ParseFromBase64(L""));
  EXPECT_EQ(profile.GetProto(), nullptr);
}

TEST(UserProfile, FullProfile) {
  CUserProfile profile;
  meetplanner_test::LogCapture log;
  ASSERT_TRUE(profile.ParseFromBase64(Base64Of(meetplanner_test::FullProfile())));
  ASSERT_NE(profile.GetProto(), nullptr);
  EXPECT_TRUE(log.Contains(L"INFO: MeetPlanner ParsePB Host is paid user 0"));
  EXPECT_STREQ(profile.GetEmail().c_str(), L"me@example.com");
  EXPECT_FALSE(profile.IsPaidUser());
  EXPECT_TRUE(profile.IsUserOptionBit25Flag()) << "field 30 is 0 and bit 25 is set";
  EXPECT_TRUE(profile.IsUserOptionBit28());
  EXPECT_TRUE(profile.IsUserOption2Bit45());
  EXPECT_TRUE(profile.IsUserOption3Bit3());
  EXPECT_TRUE(profile.IsUserOption3Bit37());
  EXPECT_TRUE(profile.IsHostVideoLocked());
  EXPECT_TRUE(profile.IsJoinUrlInLocationLocked());
  EXPECT_FALSE(profile.IsParticipantVideoLocked());
  EXPECT_TRUE(profile.IsDialinOptionSet());
  std::vector<TrackingFieldItem> fields;
  ASSERT_TRUE(profile.GetTrackingFields(fields));
  ASSERT_EQ(fields.size(), 1u);
  EXPECT_STREQ(fields[0].id.c_str(), L"t1");
  EXPECT_STREQ(fields[0].trackingField.c_str(), L"Cost centre");
  EXPECT_TRUE(fields[0].trackingValue.IsEmpty());
  EXPECT_FALSE(fields[0].required);
}

TEST(UserProfile, RegionsSplitAtTheFirstColon) {
  CUserProfile profile;
  profile.ParseFromBase64(Base64Of(meetplanner_test::FullProfile()));
  const CUserProfile::RegionList& regions = profile.GetKeyValueList();
  ASSERT_EQ(regions.size(), 2u) << "an entry without ':' gives no pair";
  EXPECT_STREQ(regions[0].first.c_str(), L"US");
  EXPECT_STREQ(regions[0].second.c_str(), L"United States");
  EXPECT_STREQ(regions[1].first.c_str(), L"EU");
  EXPECT_STREQ(regions[1].second.c_str(), L"Europe:West");
}

TEST(UserProfile, SameTextTwiceGivesTheSameState) {
  CUserProfile profile;
  const Brm::CStringT<wchar_t> text = Base64Of(meetplanner_test::FullProfile());
  profile.ParseFromBase64(text);
  profile.ParseFromBase64(text);
  std::vector<TrackingFieldItem> fields;
  profile.GetTrackingFields(fields);
  EXPECT_EQ(fields.size(), 1u);
  EXPECT_EQ(profile.GetKeyValueList().size(), 2u);
}

TEST(UserProfile, AbsentFieldsKeepThePreviousProfilesValues) {
  CUserProfile profile;
  profile.ParseFromBase64(Base64Of(meetplanner_test::FullProfile()));
  proto::UserProfile next;
  next.add_dc_regions("JP:Japan");
  profile.ParseFromBase64(Base64Of(next));
  EXPECT_FALSE(profile.IsPaidUser()) << "no field 12: the previous paid member stays";
  EXPECT_STREQ(profile.GetEmail().c_str(), L"me@example.com");
  EXPECT_TRUE(profile.IsHostVideoLocked());
  std::vector<TrackingFieldItem> fields;
  profile.GetTrackingFields(fields);
  EXPECT_TRUE(fields.empty()) << "the lists are rebuilt";
  ASSERT_EQ(profile.GetKeyValueList().size(), 1u);
  EXPECT_STREQ(profile.GetKeyValueList()[0].second.c_str(), L"Japan");
}

TEST(UserProfile, DialinOptionValue) {
  struct Case {
    std::int32_t value;
    bool set;
  } const cases[] = {{0, false}, {2, false}, {1, true}, {3, true}, {-2, true}, {INT32_MIN, true}};
  for (const Case& c : cases) {
    proto::UserProfile p;
    p.set_num_11(c.value);
    CUserProfile profile;
    profile.ParseFromBase64(Base64Of(p));
    EXPECT_EQ(profile.IsDialinOptionSet(), c.set) << c.value;
  }
}

TEST(UserProfile, Bit25FlagTakesField30OfTheSameProfile) {
  struct Case {
    bool has30;
    std::int32_t field30;
    bool bit25;
    bool flag;
  } const cases[] = {
      {true, 0, true, true},
      {true, 1, true, false},
      {true, 0, false, false},
      {false, 0, true, false},
  };
  for (const Case& c : cases) {
    proto::UserProfile p;
    if (c.has30) p.set_num_30(c.field30);
    p.set_user_option(c.bit25 ? 1LL << 25 : 0);
    CUserProfile profile;
    profile.ParseFromBase64(Base64Of(p));
    EXPECT_EQ(profile.IsUserOptionBit25Flag(), c.flag) << c.has30 << c.field30 << c.bit25;
  }
}

TEST(UserProfile, WordGetters) {
  using Getter = bool (CUserProfile::*)() const;
  struct Case {
    int word;  // 0 userOption, 1 userOption2, 2 userOption3, 3 lock
    int bit;
    Getter getter;
    bool whenSet;
  } const cases[] = {
      {3, 1, &CUserProfile::IsHostVideoLocked, true},
      {3, 2, &CUserProfile::IsParticipantVideoLocked, true},
      {3, 3, &CUserProfile::IsAudioTypeLocked, true},
      {3, 4, &CUserProfile::IsJoinBeforeHostLocked, true},
      {3, 5, &CUserProfile::IsMuteUponEntryLocked, true},
      {3, 9, &CUserProfile::IsAutoRecordingLocked, true},
      {3, 11, &CUserProfile::IsPublicEventLocked, true},
      {3, 12, &CUserProfile::IsAudioWatermarkLocked, true},
      {3, 16, &CUserProfile::IsPersonalMeetingIdLocked, true},
      {3, 17, &CUserProfile::IsWaitingRoomLocked, true},
      {3, 18, &CUserProfile::IsJoinUrlInLocationLocked, true},
      {2, 5, &CUserProfile::IsPublicEventByDefault, true},
      {2, 6, &CUserProfile::IsMuteUponEntryByDefault, true},
      {2, 8, &CUserProfile::IsUsePMIByDefault, true},
      {2, 9, &CUserProfile::IsWaitingRoomByDefault, true},
      {2, 3, &CUserProfile::IsUserOption3Bit3, true},
      {2, 7, &CUserProfile::IsUserOption3Bit7, true},
      {2, 14, &CUserProfile::IsUserOption3Bit14Clear, false},
      {2, 27, &CUserProfile::IsUserOption3Bit27, true},
      {2, 37, &CUserProfile::IsUserOption3Bit37, true},
      {2, 38, &CUserProfile::IsUserOption3Bit38, true},
      {0, 5, &CUserProfile::IsUserOptionBit5, true},
      {0, 28, &CUserProfile::IsUserOptionBit28, true},
      {0, 30, &CUserProfile::IsUserOptionBit30, true},
      {0, 51, &CUserProfile::IsUserOptionBit51Clear, false},
      {1, 31, &CUserProfile::IsUserOption2Bit31Clear, false},
      {1, 32, &CUserProfile::IsUserOption2Bit32Clear, false},
      {1, 45, &CUserProfile::IsUserOption2Bit45, true},
  };
  for (const Case& c : cases) {
    for (bool set : {false, true}) {
      proto::UserProfile p;
      // The neighbouring bits are set as well, so that an off-by-one shows.
      const std::int64_t word =
          set ? static_cast<std::int64_t>(1ULL << c.bit) : static_cast<std::int64_t>(~(1ULL << c.bit));
      switch (c.word) {
        case 0:
          p.set_user_option(word);
          break;
        case 1:
          p.set_user_option2(word);
          break;
        case 2:
          p.set_user_option3(word);
          break;
        default:
          p.set_lock_option(word);
          break;
      }
      CUserProfile profile;
      profile.ParseFromBase64(Base64Of(p));
      EXPECT_EQ((profile.*c.getter)(), set == c.whenSet)
          << "word " << c.word << " bit " << c.bit << " set " << set;
    }
  }
}

TEST(UserProfile, WordsBeyond53BitsAreKeptWhole) {
  proto::UserProfile p;
  p.set_user_option3(static_cast<std::int64_t>((1ULL << 62) | (1ULL << 38) | 1ULL << 3));
  p.set_lock_option(static_cast<std::int64_t>((1ULL << 63) | (1ULL << 1)));
  CUserProfile profile;
  profile.ParseFromBase64(Base64Of(p));
  EXPECT_TRUE(profile.IsUserOption3Bit3());
  EXPECT_TRUE(profile.IsUserOption3Bit38());
  EXPECT_TRUE(profile.IsHostVideoLocked());
}

}  // namespace
