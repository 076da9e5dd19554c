// Whether a saved appointment needs its meeting updated: time, recurrence,
// time zone and (when tracked) subject against the last commit and against
// what the meeting itself holds.
#include <string>

#include <gtest/gtest.h>

#include "mailaddin/commit/appointment_change.h"

namespace {

using mailaddin::IsAppointmentChanged;
using mailaddin::IsDurationOverFreeLimit;

// An appointment information text as the appointment service writes it
// (styled, keys in order), with one member replaced.
std::wstring Appt(const std::wstring& subject = L"Plan", const std::wstring& start = L"1797242400",
                  const std::wstring& duration = L"30", const std::wstring& recurrence = L"false",
                  const std::wstring& state = L"notRecurring", const std::wstring& zone = L"UTC") {
  // `recurrence` goes in without quotes because it is a JSON boolean; the other members, duration
  // and start time included, are strings. Nothing is escaped, so a subject with a quote or a
  // backslash would give a text that does not parse.
  return L"{\n   \"duration\" : \"" + duration + L"\",\n   \"recurrence\" : " + recurrence +
         L",\n   \"recurrenceState\" : \"" + state + L"\",\n   \"startTime\" : \"" + start +
         L"\",\n   \"subject\" : \"" + subject + L"\",\n   \"timezone\" : \"" + zone + L"\"\n}\n";
}

// What the meeting itself holds. A null argument leaves its member out, which takes it out of the
// comparison: Stored("1797242400", "60", nullptr) has a start and a duration but no topic.
Json::Value Stored(const char* start, const char* duration, const char* topic) {
  Json::Value info(Json::objectValue);
  if (start != nullptr) info["meetingStartTime"] = start;
  if (duration != nullptr) info["meetingDuration"] = duration;
  if (topic != nullptr) info["meetingTopic"] = topic;
  return info;
}

// One row of the table: `baseline` is the text of the last commit, `current` the text now, and
// `changed` the expected answer. Rows fill the fields by position, so their order here must match
// the table. `what` is printed on failure, since the generated test names carry only an index.
struct ChangeCase {
  const char* what;
  std::wstring baseline;
  std::wstring current;
  Json::Value stored;
  bool subjectTracked;
  bool changed;
};

class IsAppointmentChangedTest : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(IsAppointmentChangedTest, Decides) {
  const ChangeCase& c = GetParam();
  EXPECT_EQ(IsAppointmentChanged(c.baseline, c.current, c.stored, c.subjectTracked), c.changed) << c.what;
}

// Without members there is nothing to compare with the meeting, so these rows test the baseline
// against the current text alone.
const Json::Value kNothingStored(Json::objectValue);

// Rows vary the Appt() defaults, repeating earlier arguments where a later one changes. A
// difference on either side is enough: in "baseline behind" the meeting agrees with the item at
// 1797242400, yet the baseline's 1797240000, 2400 seconds earlier, still gives true. A text that
// is empty or does not parse counts as changed. The topic is compared without regard to case, so
// "PLAN" equals "Plan". In the last row the two texts share no member, so nothing differs.
INSTANTIATE_TEST_SUITE_P(
    Table, IsAppointmentChangedTest,
    ::testing::Values(
        ChangeCase{"same text", Appt(), Appt(), kNothingStored, true, false},
        ChangeCase{"empty baseline", L"", Appt(), kNothingStored, false, true},
        ChangeCase{"empty current", Appt(), L"", kNothingStored, false, true},
        ChangeCase{"baseline does not parse", L"{\"startTime\":", Appt(), kNothingStored, false, true},
        ChangeCase{"start moved", Appt(), Appt(L"Plan", L"1797246000"), kNothingStored, false, true},
        ChangeCase{"longer", Appt(), Appt(L"Plan", L"1797242400", L"45"), kNothingStored, false, true},
        ChangeCase{"now recurring", Appt(), Appt(L"Plan", L"1797242400", L"30", L"true"), kNothingStored,
                   false, true},
        ChangeCase{"recurrence state", Appt(), Appt(L"Plan", L"1797242400", L"30", L"false", L"exception"),
                   kNothingStored, false, true},
        ChangeCase{"time zone", Appt(),
                   Appt(L"Plan", L"1797242400", L"30", L"false", L"notRecurring", L"CET"), kNothingStored,
                   false, true},
        ChangeCase{"subject only, not tracked", Appt(), Appt(L"Review"), kNothingStored, false, false},
        ChangeCase{"subject only, tracked", Appt(), Appt(L"Review"), kNothingStored, true, true},
        ChangeCase{"meeting starts elsewhere than the item", Appt(), Appt(),
                   Stored("1797000000", "30", nullptr), false, true},
        ChangeCase{"meeting runs longer than the item", Appt(), Appt(), Stored("1797242400", "60", nullptr),
                   false, true},
        ChangeCase{"meeting agrees with the item", Appt(), Appt(), Stored("1797242400", "30", "Plan"), false,
                   false},
        ChangeCase{"meeting agrees, baseline behind", Appt(L"Plan", L"1797240000"), Appt(),
                   Stored("1797242400", "30", nullptr), false, true},
        ChangeCase{"meeting topic differs, tracked", Appt(), Appt(), Stored(nullptr, nullptr, "Old plan"),
                   true, true},
        ChangeCase{"meeting topic differs, not tracked", Appt(), Appt(), Stored(nullptr, nullptr, "Old plan"),
                   false, false},
        ChangeCase{"meeting topic in another case", Appt(), Appt(), Stored(nullptr, nullptr, "PLAN"), true,
                   false},
        ChangeCase{"members missing on one side are not compared", L"{\"subject\":\"Plan\"}",
                   L"{\"startTime\":\"1\",\"duration\":\"5\"}", kNothingStored, false, false}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return "case" + std::to_string(info.index); });

// The duration must be a string, so the number 90 is not over the limit although its value is.
// Leading digits count, which makes "41 min" over, while "abc" and a negative value are not. A
// text that is empty, is not an object or has no duration gives false as well.
TEST(IsDurationOverFreeLimitTest, FortyMinutesIsTheLastThatIsNotOver) {
  struct {
    const wchar_t* info;
    bool over;
  } const cases[] = {
      {L"{\"duration\":\"40\"}", false},
      {L"{\"duration\":\"41\"}", true},
      {L"{\"duration\":\"41 min\"}", true},
      {L"{\"duration\":\"abc\"}", false},
      {L"{\"duration\":90}", false},
      {L"{}", false},
      {L"", false},
      {L"[\"duration\"]", false},
      {L"{\"duration\":\"-90\"}", false},
  };
  // The rows have no names, so a failure is told apart by its input text.
  for (const auto& c : cases) EXPECT_EQ(IsDurationOverFreeLimit(c.info), c.over) << c.info;
}

}  // namespace
