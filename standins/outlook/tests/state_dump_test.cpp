/*
 * Checks the conversion between date text and OLE dates, and the JSON made from a HostState.
 * SampleState builds a fresh state on each call, so tests can change one copy without touching
 * another. DumpState is read field by field, while DumpStateText is compared as whole text. What
 * varies from run to run is expected under the timings member, so two dumps can be compared once
 * it is removed.
 */
#include "state_dump.h"

#include <gtest/gtest.h>

namespace {

TEST(OleDateTest, RoundTripsDatesAndKnowsTheEpoch) {
  const struct {
    const char* text;
    double date;
  } cases[] = {
      {"1899-12-30 00:00:00", -1},  // before 1900: refused below
      {"1900-01-01 00:00:00", 2},       {"1970-01-01 00:00:00", 25569},
      {"2000-02-29 12:00:00", 36585.5}, {"2026-12-14 10:30:00", 46370 + 10.5 / 24},
  };
  for (const auto& c : cases) {
    double date = 0;
    // The negative date is only a mark for a text that must be refused, not a value to compare
    // with.
    if (c.date < 0) {
      EXPECT_FALSE(ParseOleDate(c.text, &date)) << c.text;
      continue;
    }
    ASSERT_TRUE(ParseOleDate(c.text, &date)) << c.text;
    EXPECT_DOUBLE_EQ(date, c.date) << c.text;
    EXPECT_EQ(FormatOleDate(date), c.text);
  }
  double date = 0;
  ASSERT_TRUE(ParseOleDate("2026-12-14 10:30", &date));
  // Seconds may be left out when parsing, but formatting writes them, so this text doesn't come
  // back unchanged.
  EXPECT_EQ(FormatOleDate(date), "2026-12-14 10:30:00");
}

TEST(OleDateTest, RefusesMalformedDates) {
  // 2026 is no leap year, so February 29 is refused. Hours end at 23 and minutes at 59, and month
  // and day need two digits.
  for (const char* text :
       {"", "2026-12-14", "2026-13-01 10:00", "2026-02-29 10:00", "2026-12-14 24:00", "2026-12-14 10:60",
        "2026-12-14 10:00:00x", "2026-12-14 10:00 ", "10000-01-01 00:00", "2026-1-1 1:00"}) {
    double date = 7;
    EXPECT_FALSE(ParseOleDate(text, &date)) << text;
    // A refused text leaves the caller's value alone.
    EXPECT_EQ(date, 7) << text;
  }
}

HostState SampleState() {
  HostState state;
  auto item = std::make_shared<AppointmentState>();
  item->id = 1;
  item->folder = "calendar";
  item->subject = "Review";
  ParseOleDate("2026-12-14 10:00", &item->start);
  ParseOleDate("2026-12-14 10:45", &item->end);
  item->recipients.push_back({"Ann", "ann@example.com", "SMTP", 1, true});
  item->namedProperties["mapi_pmInfo"] = std::string(600, 'x');
  state.items.push_back(item);
  AddinRecord addin;
  addin.progId = "Empty.Connect";
  addin.status = "loaded";
  addin.calls = {"OnConnection: 0x00000000"};
  addin.startupMs = 12.5;
  state.addins.push_back(addin);
  state.events.push_back({"item 1", "Write", "", true, true, 1});
  // The two openings, 12 ms and 501 ms, lie on either side of the limit for slow.
  state.itemOpens.push_back({1, 12.0});
  state.itemOpens.push_back({2, 501.0});
  state.clicks.push_back({1, "kopAppt_Add", 5000.25, 42.5});
  state.memory = {5000000000ULL, 1234};
  return state;
}

TEST(StateDumpTest, DumpsItemsEventsAndKeepsTimingsApart) {
  const Json::Value dump = DumpState(SampleState());
  // The state holds no duration: it comes from start and end, 10:00 to 10:45, in minutes.
  EXPECT_EQ(dump["items"][0]["duration"].asInt(), 45);
  EXPECT_EQ(dump["items"][0]["start"].asString(), "2026-12-14 10:00:00");
  EXPECT_EQ(dump["items"][0]["recipients"][0]["address"].asString(), "ann@example.com");
  EXPECT_EQ(dump["items"][0]["namedProperties"]["mapi_pmInfo"].asString().size(), 600u);
  EXPECT_EQ(dump["events"][0]["cancel"].asBool(), true);
  EXPECT_EQ(dump["addins"][0]["calls"][0].asString(), "OnConnection: 0x00000000");
  // The start-up time is left out of the add-in's own entry and filed under timings by its progId.
  EXPECT_FALSE(dump["addins"][0].isMember("startupMs"));
  EXPECT_EQ(dump["timings"]["Empty.Connect"]["startupMs"].asDouble(), 12.5);
  ASSERT_EQ(dump["timings"]["itemOpens"].size(), 2u);
  EXPECT_FALSE(dump["timings"]["itemOpens"][0]["slow"].asBool());
  EXPECT_TRUE(dump["timings"]["itemOpens"][1]["slow"].asBool());
  EXPECT_EQ(dump["timings"]["itemOpens"][1]["inspector"].asInt(), 2);
  const Json::Value& click = dump["timings"]["clicks"][0];
  EXPECT_EQ(click["control"].asString(), "kopAppt_Add");
  EXPECT_EQ(click["window"].asInt(), 1);
  EXPECT_EQ(click["startedAtMs"].asDouble(), 5000.25);
  EXPECT_EQ(click["ms"].asDouble(), 42.5);
  // Above 4 GB, as a 64-bit host may be.
  EXPECT_EQ(dump["timings"]["memory"]["privateBytes"].asUInt64(), 5000000000ULL);
  EXPECT_EQ(dump["timings"]["memory"]["workingSetBytes"].asUInt64(), 1234u);
}

TEST(StateDumpTest, TextDiffersOnlyInTimings) {
  HostState a = SampleState();
  HostState b = SampleState();
  // These three changes touch timings only, so the texts must differ while the rest of the dump
  // stays equal.
  b.addins[0].startupMs = 999;
  b.clicks[0].ms = 1;
  b.memory.privateBytes = 1;
  EXPECT_NE(DumpStateText(a), DumpStateText(b));
  Json::Value da = DumpState(a), db = DumpState(b);
  da.removeMember("timings");
  db.removeMember("timings");
  EXPECT_EQ(da, db);
  // An equal state built anew must give the same text, character for character.
  EXPECT_EQ(DumpStateText(a), DumpStateText(SampleState()));
}

}  // namespace
