/*
 * Checks how CScheduleForList turns a JSON reply into a list of hosts, and how it looks hosts up
 * by personal meeting ID afterwards. Most tests go through HostsOf, which loads one reply into a
 * new list and returns the hosts read from it. The cache test instead keeps one list across
 * several calls, because it checks what a stored text does when the next reply arrives.
 */
#include "meetplanner/records/schedule_for_list.h"

#include <gtest/gtest.h>

#include "test_support/log_capture.h"
#include "winhelpers/json_text.h"

namespace {

std::vector<ScheduleForHost> HostsOf(const char* reply) {
  CScheduleForList list;
  // True is expected for unreadable replies too: the tests below pass empty and cut-off texts
  // through here. The return value therefore does not tell a bad reply from an empty list.
  EXPECT_TRUE(list.SetScheduleForCountries(winhelpers::FromUtf8(reply)));
  std::vector<ScheduleForHost> hosts;
  list.GetHosts(hosts);
  return hosts;
}

TEST(ScheduleForList, ReadsEveryMemberOfAHost) {
  const std::vector<ScheduleForHost> hosts = HostsOf(
      "{\"bosses\":[{\"hostId\":\"h1\",\"email\":\"a@x.com\",\"displayName\":\"A\",\"pmi\":\"111\","
      "\"availableDialinCountry\":{\"hash\":\"#\",\"includedTollfree\":true,\"selectedCountries\":[\"US\"],"
      "\"allCountries\":[\"US\",\"FR\"],\"enableIncludeTollFree\":true},\"isSupportAdditionalDc\":true,"
      "\"isEnableadditionaldc\":true,\"webUncheckedDCInfos\":[{\"dc\":\"EU\",\"name\":\"Europe\"},{\"dc\":"
      "\"AP\"},"
      "{\"dc\":\"SA\",\"name\":\"South America\"}],\"disablePmi\":true}]}");
  ASSERT_EQ(hosts.size(), 1u);
  const ScheduleForHost& h = hosts[0];
  EXPECT_STREQ(h.hostId.c_str(), L"h1");
  EXPECT_STREQ(h.email.c_str(), L"a@x.com");
  EXPECT_STREQ(h.displayName.c_str(), L"A");
  EXPECT_STREQ(h.pmi.c_str(), L"111");
  const DialinCountryInfo& countries = h.dialinCountryInfo;
  EXPECT_STREQ(countries.hash.c_str(), L"#");
  EXPECT_TRUE(countries.includedTollFree);
  EXPECT_TRUE(countries.enableIncludeTollFree);
  ASSERT_EQ(countries.selectedCountries.size(), 1u);
  EXPECT_STREQ(countries.selectedCountries[0].c_str(), L"US");
  ASSERT_EQ(countries.allCountries.size(), 2u);
  EXPECT_STREQ(countries.allCountries[1].c_str(), L"FR");
  EXPECT_TRUE(h.supportAdditionalDc);
  EXPECT_TRUE(h.enableAdditionalDc);
  ASSERT_EQ(h.uncheckedDcInfos.size(), 2u) << "an entry without \"name\" is skipped";
  // The entry for AP is dropped, so index 1 holds SA, the third entry of the reply.
  EXPECT_STREQ(h.uncheckedDcInfos[0].first.c_str(), L"EU");
  EXPECT_STREQ(h.uncheckedDcInfos[1].second.c_str(), L"South America");
  EXPECT_TRUE(h.disablePmi);
  EXPECT_TRUE(h.pmiMeetingSettings.IsEmpty());
}

// Reading ends at the first entry that lacks the country object, and the hosts before it are kept.
// With A, B and C where only B lacks it, the result is A alone, although C is complete. An empty
// object is enough to go on, while null or an entry that is not an object ends the reading. Text
// cut off after a complete host gives no hosts at all.
TEST(ScheduleForList, StopsAtTheFirstHostWithoutDialinCountries) {
  struct Case {
    const char* reply;
    size_t count;
  } const cases[] = {
      {"{\"bosses\":[{\"email\":\"A\",\"availableDialinCountry\":{}},{\"email\":\"B\"},"
       "{\"email\":\"C\",\"availableDialinCountry\":{}}]}",
       1},
      {"{\"bosses\":[{\"email\":\"A\",\"availableDialinCountry\":null}]}", 0},
      {"{\"bosses\":[{\"email\":\"A\",\"availableDialinCountry\":{}},{\"email\":\"B\","
       "\"availableDialinCountry\":{}}]}",
       2},
      {"{\"bosses\":[7,{\"email\":\"B\",\"availableDialinCountry\":{}}]}", 0},
      {"{\"bosses\":{}}", 0},
      {"{\"bosses\":[]}", 0},
      {"[]", 0},
      {"", 0},
      {"{\"bosses\":[{\"availableDialinCountry\":{}}", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(HostsOf(c.reply).size(), c.count) << c.reply;
}

// A reply that cannot be read empties the list; the log says which reply
// and why, by its size, never its text.
TEST(ScheduleForList, AReplyThatCannotBeReadIsNamedInTheLog) {
  for (const char* reply : {"{\"bosses\":[],}", "{\"bosses\":[{\"email\":\"secret@x.com\"", ""}) {
    SCOPED_TRACE(reply);
    // A new capture for each reply, made before the reply is read, so that a line logged for one
    // reply cannot satisfy the check for another.
    test_support::LogCapture log;
    EXPECT_TRUE(HostsOf(reply).empty());
    EXPECT_TRUE(log.Contains(L"the schedule-for reply could not be read (no JSON text)"));
    EXPECT_FALSE(log.Contains(L"secret"));
  }
  test_support::LogCapture log;
  EXPECT_TRUE(HostsOf("{\"bosses\":[]}").empty());
  EXPECT_FALSE(log.Contains(L"could not be read")) << "an empty list that could be read";
}

TEST(ScheduleForList, PersonalMeetingCache) {
  CScheduleForList list;
  // The first two IDs differ only in case and the third host has none, which sets up the checks
  // for case, duplicates and the empty ID.
  list.SetScheduleForCountries(
      L"{\"bosses\":[{\"email\":\"a\",\"pmi\":\"AB12\",\"availableDialinCountry\":{}},"
      L"{\"email\":\"b\",\"pmi\":\"ab12\",\"availableDialinCountry\":{}},"
      L"{\"email\":\"c\",\"availableDialinCountry\":{}}]}");
  EXPECT_TRUE(list.HasPmi(L"ab12"));
  EXPECT_FALSE(list.HasPmi(L"999"));
  EXPECT_FALSE(list.HasPmi(L"")) << "a host without a personal meeting ID is not found by an empty one";

  // Despite its name, this call stores a settings text with the first host whose personal meeting
  // ID matches, ignoring case, and GetHostIdByEmail reads that text back by the same ID. No host
  // has 999, so nothing is stored here.
  list.SetHostDisplayName(L"999", L"{\"x\":1}");
  EXPECT_TRUE(list.GetHostIdByEmail(L"999").IsEmpty());
  list.SetHostDisplayName(L"Ab12", L"{\"usePMI\":true}");
  std::vector<ScheduleForHost> hosts;
  list.GetHosts(hosts);
  EXPECT_STREQ(hosts[0].pmiMeetingSettings.c_str(), L"{\"usePMI\":true}");
  EXPECT_TRUE(hosts[1].pmiMeetingSettings.IsEmpty()) << "only the first host with the ID";
  EXPECT_STREQ(list.GetHostIdByEmail(L"AB12").c_str(), L"{\"usePMI\":true}");

  // The same ID is loaded again, yet the text stored for it is gone.
  list.SetScheduleForCountries(
      L"{\"bosses\":[{\"email\":\"a\",\"pmi\":\"AB12\",\"availableDialinCountry\":{}}]}");
  EXPECT_TRUE(list.GetHostIdByEmail(L"AB12").IsEmpty()) << "a new reply replaces the cache";
}

}  // namespace
