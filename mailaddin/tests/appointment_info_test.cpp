// What the appointment service reads from stand-in appointments: the
// appointment information JSON, the rooms, the invitees, the owner JSON and
// the unsaved mark.
#include "mailaddin/appointment/appointment_info.h"

#include <gtest/gtest.h>

#include <string>

#include "brm/text/a2b.h"
#include "standin_appointment.h"

namespace {

using mailaddin::Text;

// An automation date counts days, with the time of day as the fraction, and carries no time zone.
// The tests treat these values as local time, to match UnixSecondsOfLocal.
DATE OleDate(WORD year, WORD month, WORD day, WORD hour, WORD minute) {
  SYSTEMTIME time = {};
  time.wYear = year;
  time.wMonth = month;
  time.wDay = day;
  time.wHour = hour;
  time.wMinute = minute;
  DATE date = 0;
  ::SystemTimeToVariantTime(&time, &date);
  return date;
}

// UTC seconds since 1970 of a local time, through the system's own
// conversion for the current time zone.
std::string UnixSecondsOfLocal(WORD year, WORD month, WORD day, WORD hour, WORD minute) {
  SYSTEMTIME local = {};
  local.wYear = year;
  local.wMonth = month;
  local.wDay = day;
  local.wHour = hour;
  local.wMinute = minute;
  // The null zone below means the one active on this machine, so the expected seconds follow the
  // machine and a test must not replace them with a fixed number.
  SYSTEMTIME utc = {};
  ::TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc);
  FILETIME file = {};
  ::SystemTimeToFileTime(&utc, &file);
  // A FILETIME is two 32-bit halves of one count of 100 ns ticks since 1601.
  const ULONGLONG ticks = (static_cast<ULONGLONG>(file.dwHighDateTime) << 32) | file.dwLowDateTime;
  // Takes off the ticks between 1601 and 1970, then divides by the 10,000,000 ticks in a second.
  // The arithmetic is unsigned, so a date before 1970 would wrap round.
  return std::to_string((ticks - 116444736000000000ULL) / 10000000ULL);
}

// The JSON texts as UTF-8, to compare with literal texts.
std::string U8(const std::wstring& text) {
  // 65001 is the UTF-8 code page. The converter is a temporary that lives until the returned
  // string has been built from its c_str().
  return Brm::A2BT<65001, wchar_t, char>(text).c_str();
}

class AppointmentInfoTest : public mailaddin_test::StandinItemTest {
 protected:
  // The subject is an argument of its own, not something the tests set in State().
  std::string Info(const wchar_t* subject = L"Weekly") {
    return U8(mailaddin::AppointmentInfoJson(Item(), subject));
  }
};

TEST_F(AppointmentInfoTest, SingleAppointment) {
  State().start = OleDate(2026, 12, 14, 10, 0);
  State().end = OleDate(2026, 12, 14, 10, 45);
  State().timeZoneId = "W. Europe Standard Time";
  EXPECT_EQ(Info(L"Weekly \u00e9"),
            "{\n"
            "   \"duration\" : \"45\",\n"
            "   \"recurrence\" : false,\n"
            "   \"recurrenceState\" : \"notRecurring\",\n"
            "   \"startTime\" : \"" +
                UnixSecondsOfLocal(2026, 12, 14, 10, 0) +
                "\",\n"
                "   \"subject\" : \"Weekly \\u00e9\",\n"
                "   \"timezone\" : \"W. Europe Standard Time\"\n"
                "}\n");
}

// Only state 1, the master of a series, sets "recurrence"; an occurrence or an exception does not.
// Values outside 0 to 3 leave "recurrenceState" out altogether instead of naming a default.
TEST_F(AppointmentInfoTest, RecurrenceStates) {
  struct Case {
    long state;
    const char* recurrence;
    const char* name;  // null: no "recurrenceState"
  } const cases[] = {
      {0, "false", "notRecurring"}, {1, "true", "master"}, {2, "false", "occurrence"},
      {3, "false", "exception"},    {4, "false", nullptr}, {-1, "false", nullptr},
  };
  for (const Case& c : cases) {
    State().recurrenceState = c.state;
    const std::string json = Info();
    EXPECT_NE(json.find(std::string("\"recurrence\" : ") + c.recurrence + ","), std::string::npos) << json;
    if (c.name) {
      EXPECT_NE(json.find(std::string("\"recurrenceState\" : \"") + c.name + "\""), std::string::npos)
          << json;
    } else {
      EXPECT_EQ(json.find("recurrenceState"), std::string::npos) << json;
    }
  }
}

TEST_F(AppointmentInfoTest, AllDayAppointment) {
  State().start = OleDate(2026, 7, 1, 0, 0);
  // Midnight to the next midnight: 24 * 60 = 1440 minutes.
  State().end = OleDate(2026, 7, 2, 0, 0);
  State().timeZoneId = "Pacific Standard Time";
  const std::string json = Info();
  EXPECT_NE(json.find("\"duration\" : \"1440\""), std::string::npos) << json;
  // The expected start comes from the machine's current zone, not from the Pacific zone set above:
  // the zone id is written out but does not shift the time.
  EXPECT_NE(json.find("\"startTime\" : \"" + UnixSecondsOfLocal(2026, 7, 1, 0, 0) + "\""), std::string::npos)
      << json;
  EXPECT_NE(json.find("\"timezone\" : \"Pacific Standard Time\""), std::string::npos) << json;
}

// A null item still gives a complete text, with a duration of zero and "notRecurring", so whoever
// parses it finds these members.
TEST_F(AppointmentInfoTest, MissingItemGivesZerosAndEmptyTexts) {
  const std::string json = U8(mailaddin::AppointmentInfoJson(nullptr, L""));
  EXPECT_NE(json.find("\"duration\" : \"0\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"timezone\" : \"\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"recurrenceState\" : \"notRecurring\""), std::string::npos) << json;
}

// Seven recipients go in and three rooms come out. Only type 3 counts, which drops Ann and the
// optional room, and Room C is not sendable. The second "Room B" is dropped by its name although
// its address differs. Names are compared by case, so "room a" is no duplicate of "Room A".
TEST_F(AppointmentInfoTest, RoomsAreSendableResourcesSortedOnce) {
  AddRecipient("Room B", "roomb@x", 3);
  AddRecipient("Ann", "ann@x", 1);
  AddRecipient("Room A", "rooma@x", 3);
  AddRecipient("Room B", "roomb2@x", 3);
  AddRecipient("Room C", "roomc@x", 3, "SMTP", false);  // not sendable
  AddRecipient("Optional Room", "opt@x", 2);
  AddRecipient("room a", "lower@x", 3);  // code-unit order: lower case after
  const std::vector<Text> rooms = mailaddin::MeetingRoomNames(Item());
  ASSERT_EQ(rooms.size(), 3u);
  EXPECT_STREQ(rooms[0].c_str(), L"Room A");
  EXPECT_STREQ(rooms[1].c_str(), L"Room B");
  EXPECT_STREQ(rooms[2].c_str(), L"room a");
  EXPECT_EQ(U8(mailaddin::RoomsJson({rooms[0], rooms[1]})),
            "[\n   {\n      \"displayName\" : \"Room A\"\n   },\n   {\n      \"displayName\" : \"Room B\"\n  "
            " }\n]\n");
  // No rooms still give an array, unlike InviteesJson, which gives an empty text for no entries.
  EXPECT_EQ(U8(mailaddin::RoomsJson({})), "[]\n");
  EXPECT_TRUE(mailaddin::MeetingRoomNames(nullptr).empty());
}

TEST_F(AppointmentInfoTest, InviteesFromLastToFirstSkippingResourcesAndUnresolved) {
  AddRecipient("Ann", "ann@x");
  AddRecipient("Bob", "/o=Org/cn=bob", 2, "EX");
  AddRecipient("Room", "room@x", 3);
  AddRecipient("Unresolved", "", 1);
  // Has to follow directly on the AddRecipient it belongs to, since back() is the recipient added
  // last.
  State().recipients.back().hasAddressEntry = false;
  AddRecipient("Carl", "carl@x", 1, "SMTP", false);  // not sendable
  AddRecipient("Dora", "dora@x", 2, "smtp");
  const std::vector<mailaddin::Invitee> invitees = mailaddin::InviteeEntries(Item());
  // Walking from the end meets Dora, then the unresolved recipient, then Bob and Ann. A walk that
  // stopped there would return Dora alone.
  ASSERT_EQ(invitees.size(), 3u) << "the walk goes on after the recipient without an address entry";
  EXPECT_STREQ(invitees[0].displayName.c_str(), L"Dora");
  EXPECT_STREQ(invitees[0].addressType.c_str(), L"smtp");
  EXPECT_STREQ(invitees[1].displayName.c_str(), L"Bob");
  // An "EX" recipient keeps its directory address as it is at this stage; the address type tells
  // it apart from an SMTP one.
  EXPECT_STREQ(invitees[1].address.c_str(), L"/o=Org/cn=bob");
  EXPECT_STREQ(invitees[2].displayName.c_str(), L"Ann");
  EXPECT_STREQ(invitees[2].address.c_str(), L"ann@x");
}

TEST_F(AppointmentInfoTest, InviteesJsonLeavesOutThoseWithoutAddress) {
  // Bob is dropped for his empty address, and the others keep the order they were passed in.
  EXPECT_EQ(U8(mailaddin::InviteesJson({{L"Dora", L"dora@x"}, {L"Bob", L""}, {L"Ann \u00e9", L"ann@x"}})),
            "[\n"
            "   {\n      \"displayName\" : \"Dora\",\n      \"email\" : \"dora@x\"\n   },\n"
            "   {\n      \"displayName\" : \"Ann \\u00e9\",\n      \"email\" : \"ann@x\"\n   }\n"
            "]\n");
  // Once the entries without an address are gone nothing is left, and the result is an empty text,
  // not "[]".
  EXPECT_TRUE(mailaddin::InviteesJson({{L"Bob", L""}}).empty());
  EXPECT_TRUE(mailaddin::InviteesJson({}).empty());
}

TEST_F(AppointmentInfoTest, OwnerJsonHoldsAtMostThirtyAddresses) {
  std::vector<Text> addresses;
  // Builds u0@x to u34@x, five more than the limit, so that u30@x is the first to be cut.
  for (int i = 0; i < 35; ++i) addresses.push_back(Text(L"u") + std::to_wstring(i).c_str() + L"@x");
  const std::string json = U8(mailaddin::OwnerJson(addresses));
  // rfind with position 0 looks only at the start, so this is a prefix check. The text is compact,
  // unlike the indented rooms and invitees.
  EXPECT_EQ(json.rfind("[{\"smtp\":\"u0@x\"},{\"smtp\":\"u1@x\"},", 0), 0u) << json;
  // The closing bracket directly after u29@x shows that the thirtieth address is the last.
  EXPECT_NE(json.find("{\"smtp\":\"u29@x\"}]\n"), std::string::npos) << json;
  EXPECT_EQ(json.find("u30@x"), std::string::npos) << json;
}

TEST_F(AppointmentInfoTest, MakeUnsavedChangesNothingButMarksTheItem) {
  State().billingInformation = "cost centre 7";
  // Counted beforehand so that only events raised by the call itself are judged.
  const size_t events = host_->state().events.size();
  mailaddin::MakeItemUnsaved(Item());
  EXPECT_EQ(State().billingInformation, "cost centre 7");
  // The item is marked by changing the property and putting the old value back, which raises one
  // event for each change; the value alone would not show that anything happened.
  ASSERT_EQ(host_->state().events.size(), events + 2) << "two changes of BillingInformation";
  EXPECT_EQ(host_->state().events.back().name, "PropertyChange");
  EXPECT_EQ(host_->state().events.back().argument, "BillingInformation");
}

}  // namespace
