// The texts the scheduler proxy composes: the meeting key, the appointment
// with its owner and invitees, the invitation segment and the stored meeting
// information.
#include <string>

#include <gtest/gtest.h>

#include "mailaddin/commit/kivo_info_texts.h"

namespace {

using namespace mailaddin;

TEST(ComposeKivoInfoTest, IsTheKeyObjectOrNull) {
  EXPECT_EQ(ComposeKivoInfo(L""), L"null\n");
  EXPECT_EQ(ComposeKivoInfo(L"123456789"), L"{\"meetingKey\":\"123456789\"}\n");
}

TEST(ComposeApptInfoTest, AddsTheOwnerAndTheInviteesWhenTheyAreArrays) {
  const std::wstring appt = L"{\n   \"duration\" : \"30\",\n   \"subject\" : \"Plan\"\n}\n";
  const std::wstring owner = L"[{\"smtp\":\"host@example.com\"}]\n";
  const std::wstring invitees =
      L"[\n   {\n      \"displayName\" : \"Ann\",\n      \"email\" : \"ann@example.com\"\n   }\n]\n";
  EXPECT_EQ(ComposeApptInfo(appt, owner, invitees),
            L"{\"duration\":\"30\",\"invitees\":[{\"displayName\":\"Ann\",\"email\":\"ann@example.com\"}],"
            L"\"owner\":[{\"smtp\":\"host@example.com\"}],\"subject\":\"Plan\"}\n");
  EXPECT_EQ(ComposeApptInfo(appt, owner, L""),
            L"{\"duration\":\"30\",\"owner\":[{\"smtp\":\"host@example.com\"}],\"subject\":\"Plan\"}\n");
  // An object is neither array nor null: left out.
  EXPECT_EQ(ComposeApptInfo(appt, owner, L"{\"email\":\"x\"}"),
            L"{\"duration\":\"30\",\"owner\":[{\"smtp\":\"host@example.com\"}],\"subject\":\"Plan\"}\n");
}

TEST(ComposeApptInfoTest, WithoutAnOwnerOrAParsableAppointmentTheTextIsUnchanged) {
  const std::wstring appt = L"{\n   \"duration\" : \"30\"\n}\n";
  EXPECT_EQ(ComposeApptInfo(appt, L"", L"[]"), appt);
  EXPECT_EQ(ComposeApptInfo(L"{\"duration\":", L"[]", L"[]"), L"{\"duration\":");
  EXPECT_EQ(ComposeApptInfo(L"[1]", L"[]", L"[]"), L"[1]");
}

TEST(ComposeInvitationSegmentTest, HasTheTextAlwaysAndTheHtmlWhenThereIsSome) {
  EXPECT_EQ(ComposeInvitationSegment(L"", L""), L"{\"txt\":\"\"}\n");
  EXPECT_EQ(ComposeInvitationSegment(L"Join: x\r\n", L"<p>x</p>"),
            L"{\"html\":\"<p>x</p>\",\"txt\":\"Join: x\\r\\n\"}\n");
}

// A NUL is the client's text, not its end: both texts go whole, the NUL
// escaped, to be dropped with the other control characters where the
// invitation is written.
TEST(ComposeInvitationSegmentTest, TakesBothTextsWholeWithTheirNuls) {
  using namespace std::string_literals;
  EXPECT_EQ(
      ComposeInvitationSegment(L"Join:\0\r\nhttps://meet.example.com/j/1\r\n"s, L"<p o\0nclick=x>words</p>"s),
      L"{\"html\":\"<p o\\u0000nclick=x>words</p>\","
      L"\"txt\":\"Join:\\u0000\\r\\nhttps://meet.example.com/j/1\\r\\n\"}\n");
  EXPECT_EQ(ComposeInvitationSegment(L"\0x"s, L"\0<b>"s),
            L"{\"html\":\"\\u0000<b>\",\"txt\":\"\\u0000x\"}\n");
}

TEST(StoredMeetingInformationTest, KeepsTheMeetingAndEveryMemberOfTheSegmentIdentifier) {
  Json::Value info(Json::objectValue);
  info["txt"] = "old invitation";
  info["other"] = "kept";
  RecordCommittedMeeting({L"de", L"1797242400", L"30", L"Plan \u00fcber"}, &info);
  ASSERT_TRUE(MergeSegmentIdentifier(L"{\"txt\":\"new invitation\",\"txtMd5\":\"abc\"}", &info));
  EXPECT_EQ(info["kivoInvitationLanguage"].asString(), "de");
  EXPECT_EQ(info["meetingStartTime"].asString(), "1797242400");
  EXPECT_EQ(info["meetingDuration"].asString(), "30");
  EXPECT_EQ(info["meetingTopic"].asString(),
            "Plan \xc3\xbc"
            "ber");
  EXPECT_EQ(info["txt"].asString(), "new invitation");
  EXPECT_EQ(info["txtMd5"].asString(), "abc");
  EXPECT_EQ(info["other"].asString(), "kept");
}

// The client's values are kept as the one-line texts the item shows: the
// topic stays comparable with the subject written from the same record.
TEST(StoredMeetingInformationTest, KeepsNoControlCharacterOfTheClients) {
  Json::Value info(Json::objectValue);
  RecordCommittedMeeting({L"de\r\n", L"1797242400\a",
                          L"3\x1b"
                          L"0",
                          L"Plan\r\nB\u202Efdp.exe\a"},
                         &info);
  EXPECT_EQ(info["kivoInvitationLanguage"].asString(), "de");
  EXPECT_EQ(info["meetingStartTime"].asString(), "1797242400");
  EXPECT_EQ(info["meetingDuration"].asString(), "30");
  EXPECT_EQ(info["meetingTopic"].asString(), "PlanBfdp.exe");
}

TEST(StoredMeetingInformationTest, AnIdentifierThatIsNoObjectCopiesNothing) {
  Json::Value info(Json::objectValue);
  info["txt"] = "kept";
  for (const wchar_t* id : {L"", L"{\"txt\":", L"[\"txt\"]", L"\"txt\""}) {
    EXPECT_FALSE(MergeSegmentIdentifier(id, &info)) << id;
    EXPECT_EQ(info["txt"].asString(), "kept");
  }
}

}  // namespace
