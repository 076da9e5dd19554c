// The scheduler object's texts: what it reads from the add-in, when it
// takes an appointment as changed, the free-account limit and the removal
// of refused alternate hosts.
#include <gtest/gtest.h>

#include "meetplanner/com_objects/scheduler_texts.h"

namespace {

// The key starts as "old" so that a refused text can be seen to leave it alone. A number is
// refused, but an empty string counts as a string: it is taken and overwrites the key.
TEST(SchedulerTexts, TheMeetingKeyIsTakenOnlyFromAStringMember) {
  const struct {
    std::wstring text;
    bool taken;
    std::wstring key;
  } cases[] = {
      {L"{\"meetingKey\":\"K42\"}", true, L"K42"},
      {L"{\"meetingKey\":42}", false, L"old"},
      {L"{\"other\":\"K\"}", false, L"old"},
      {L"not json", false, L"old"},
      {L"", false, L"old"},
      {L"{\"meetingKey\":\"\"}", true, L""},
  };
  for (const auto& c : cases) {
    std::wstring key = L"old";
    EXPECT_EQ(ReadMeetingKeyJson(c.text, key), c.taken) << c.text;
    EXPECT_EQ(key, c.key) << c.text;
  }
}

TEST(SchedulerTexts, AppointmentInfoIsSplitIntoOwnerInviteesAndTheRest) {
  AppointmentTexts texts;
  ASSERT_TRUE(
      ReadAppointmentInfo(L"{\"subject\":\"S\",\"owner\":[{\"smtp\":\"o@x.com\"}],\"invitees\":[{\"email\":"
                          L"\"i@x.com\"}],\"duration\":\"30\"}",
                          texts));
  EXPECT_EQ(texts.owner, L"[{\"smtp\":\"o@x.com\"}]\n");
  EXPECT_EQ(texts.invitees, L"[{\"email\":\"i@x.com\"}]\n");
  // The rest is written out anew with its members in alphabetical order and a newline at the end,
  // so duration now comes before subject.
  EXPECT_EQ(texts.appointment, L"{\"duration\":\"30\",\"subject\":\"S\"}\n");

  // The same object is filled a second time. Missing invitees are reset to an empty array, without
  // a newline, whereas a missing owner keeps its earlier value.
  ASSERT_TRUE(ReadAppointmentInfo(L"{\"subject\":\"T\"}", texts));
  EXPECT_EQ(texts.invitees, L"[]");
  EXPECT_EQ(texts.owner, L"[{\"smtp\":\"o@x.com\"}]\n");  // kept from before

  // A text that cannot be parsed returns false and leaves the appointment from the previous call
  // in place.
  EXPECT_FALSE(ReadAppointmentInfo(L"{broken", texts));
  EXPECT_EQ(texts.appointment, L"{\"subject\":\"T\"}\n");
}

// The limit itself is still allowed: 40 passes and 41 is over. The duration counts only as a
// string, so the number 41 is not over the limit, and neither is unreadable text.
TEST(SchedulerTexts, OnlyAnUnpaidMeetingOver40MinutesIsOverTheFreeLimit) {
  EXPECT_TRUE(IsOverFreeLimit(L"{\"duration\":\"41\"}", false));
  EXPECT_FALSE(IsOverFreeLimit(L"{\"duration\":\"40\"}", false));
  EXPECT_FALSE(IsOverFreeLimit(L"{\"duration\":\"41\"}", true));
  EXPECT_FALSE(IsOverFreeLimit(L"{\"duration\":41}", false));
  EXPECT_FALSE(IsOverFreeLimit(L"not json", false));
}

TEST(SchedulerTexts, AnAppointmentChangesWithItsTimeDataOnly) {
  const std::wstring base =
      L"{\"subject\":\"S\",\"startTime\":\"2026-12-14 10:00\",\"duration\":\"30\",\"recurrence\":false,"
      L"\"recurrenceState\":\"\",\"timezone\":\"UTC\"}";
  // With whole set to false, a new subject alone is no change; with true, the same text is one. A
  // readable text without time data counts as unchanged, but an empty or broken text counts as
  // changed.
  const struct {
    std::wstring after;
    bool whole;
    bool changed;
  } cases[] = {
      {base, false, false},
      {L"{\"subject\":\"Other\",\"startTime\":\"2026-12-14 10:00\",\"duration\":\"30\",\"recurrence\":false,"
       L"\"recurrenceState\":\"\",\"timezone\":\"UTC\"}",
       false, false},
      {L"{\"subject\":\"Other\",\"startTime\":\"2026-12-14 10:00\",\"duration\":\"30\",\"recurrence\":false,"
       L"\"recurrenceState\":\"\",\"timezone\":\"UTC\"}",
       true, true},
      {L"{\"startTime\":\"2026-12-14 11:00\"}", false, true},
      {L"{\"duration\":\"45\"}", false, true},
      {L"{\"recurrence\":true}", false, true},
      {L"{\"timezone\":\"CET\"}", false, true},
      {L"{\"subject\":\"only\"}", false, false},  // no time data on both sides
      {L"", false, true},
      {L"{broken", false, true},
  };
  for (const auto& c : cases) EXPECT_EQ(AppointmentChanged(base, c.after, c.whole), c.changed) << c.after;
  // An empty text on the earlier side counts as a change as well.
  EXPECT_TRUE(AppointmentChanged(L"", base, false));
}

TEST(SchedulerTexts, ARefusedCreationDropsTheHostsItNamesByTheirWholeAddress) {
  const std::wstring settings =
      L"{\"alternateHosts\":[\"ann@x.com\",\"jo@x.com\",\"\",\"bob@y.org\"],\"topic\":\"t\"}";
  const struct {
    std::wstring error;
    std::wstring expected;
  } cases[] = {
      {L"Error 1113;jo@x.com#1", L"{\"alternateHosts\":[\"ann@x.com\",\"bob@y.org\"],\"topic\":\"t\"}\n"},
      // "jo@x.com" is part of "banjo@x.com" only: it stays.
      {L"Error 1113;banjo@x.com#1",
       L"{\"alternateHosts\":[\"ann@x.com\",\"jo@x.com\",\"bob@y.org\"],\"topic\":\"t\"}\n"},
      {L"Error 3068 ann@x.com, bob@y.org", L"{\"alternateHosts\":[\"jo@x.com\"],\"topic\":\"t\"}\n"},
      {L"Error 3068 ann@x.community",
       L"{\"alternateHosts\":[\"ann@x.com\",\"jo@x.com\",\"bob@y.org\"],\"topic\":\"t\"}\n"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(WithoutRejectedAlternateHosts(settings, c.error), c.expected) << c.error;
  // Settings without a host list, or that cannot be parsed, come back exactly as given, without
  // the newline that a rewritten text ends with.
  EXPECT_EQ(WithoutRejectedAlternateHosts(L"{\"topic\":\"t\"}", L"x"), L"{\"topic\":\"t\"}");
  EXPECT_EQ(WithoutRejectedAlternateHosts(L"{broken", L"x"), L"{broken");
}

}  // namespace
