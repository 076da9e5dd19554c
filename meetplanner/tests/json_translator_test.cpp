/*
 * Checks the request text made from a meeting key, an appointment and settings: a digit, thirteen
 * semicolons, then one JSON object. The fixture sets the process-wide client probe and host kind
 * before each test and resets them after it, because both change the result. One test swaps in a
 * counting probe to follow a whole commit, and the last one calls the password masking directly,
 * without the fixture.
 */
#include "meetplanner/requests/json_translator.h"

#include <gtest/gtest.h>

#include <string>

#include "meetplanner/requests/client_offers.h"
#include "meetplanner/state/global_info.h"
#include "meetplanner/state/settings_utils.h"
#include "record_text.h"
#include "winhelpers/json_text.h"

namespace {

bool Installed() {
  return true;
}
bool NotInstalled() {
  return false;
}

class JsonTranslatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The setter hands back the probe it replaces, which TearDown needs to put the earlier one
    // back.
    previous_ = CGlobalInfo::SetClientInstalledProbe(&Installed);
    SetHostClientKind(0);
  }
  void TearDown() override {
    CGlobalInfo::SetClientInstalledProbe(previous_);
    SetHostClientKind(0);
  }

  static std::string Translate(const wchar_t* key, const wchar_t* appt, const wchar_t* settings) {
    return winhelpers::ToUtf8(CJsonTranslator::TranslateToRequest(key, appt, settings).c_str());
  }

  CGlobalInfo::ClientInstalledProbe previous_ = nullptr;
};

// An empty key gives the digit 1 and no meetingKey; "123" gives 2 and carries the key. The
// semicolon in the subject stays unescaped, so splitting the text at every semicolon would break
// the JSON. Unknown ownUse is dropped, and a missing password is added as an empty one.
TEST_F(JsonTranslatorTest, CreateAndUpdateTexts) {
  struct Case {
    const wchar_t* key;
    const char* expected;
  } const cases[] = {
      {L"",
       "1;;;;;;;;;;;;;{\"apptInfo\":{\"subject\":\"a;b\"},\"setting\":{\"kmSrc\":\"msOutlook\","
       "\"meetingPassword\":\"\",\"usePMI\":true}}\n"},
      {L"123",
       "2;;;;;;;;;;;;;{\"apptInfo\":{\"subject\":\"a;b\"},\"meetingKey\":\"123\",\"setting\":{\"kmSrc\":"
       "\"msOutlook\",\"meetingPassword\":\"\",\"usePMI\":true}}\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Translate(c.key, L"{\"subject\":\"a;b\"}", L"{\"usePMI\":true,\"ownUse\":1}"), c.expected);
  }
}

TEST_F(JsonTranslatorTest, KnownMembersAreCopiedUnchangedAndOthersDropped) {
  const std::string text = Translate(
      L"", L"{}",
      L"{\"audioOption\":2,\"jbhPriorTime\":\"10\",\"meetingAuth\":{\"authId\":\"1\"},\"alternateHosts\":["
      L"\"a\"],"
      L"\"language\":\"de\",\"additionalDCRegions\":[],\"meetingPassword\":\"pw\",\"kmSrc\":\"forged\","
      L"\"meetingKey\":\"999\",\"subject\":\"dropped\",\"scheduleFor\":null}");
  Json::Value request;
  // Skips the digit and the thirteen semicolons, 1 + 13 = 14 characters, to reach the JSON.
  ASSERT_TRUE(winhelpers::ParseJson(text.substr(14), &request));
  const Json::Value& s = request["setting"];
  EXPECT_EQ(s["audioOption"], Json::Value(2));
  EXPECT_EQ(s["jbhPriorTime"], Json::Value("10")) << "the type as carried";
  EXPECT_EQ(s["meetingAuth"]["authId"], Json::Value("1"));
  EXPECT_EQ(s["alternateHosts"][0], Json::Value("a"));
  EXPECT_EQ(s["language"], Json::Value("de"));
  EXPECT_TRUE(s["additionalDCRegions"].isArray());
  // Comparing with null would prove nothing, since jsoncpp also reads an absent member as null.
  EXPECT_TRUE(s.isMember("scheduleFor"));
  EXPECT_EQ(s["meetingPassword"], Json::Value("pw"));
  // The translator's own value wins over the one given in the settings.
  EXPECT_EQ(s["kmSrc"], Json::Value("msOutlook"));
  EXPECT_FALSE(s.isMember("meetingKey"));
  EXPECT_FALSE(s.isMember("subject"));
  EXPECT_FALSE(request.isMember("meetingKey"));
}

// Valid JSON of another type is treated differently on each side: the array [1] passes through as
// apptInfo, while settings that are no object add nothing and leave just the two fixed members.
TEST_F(JsonTranslatorTest, TextsThatAreNotJsonBecomeNull) {
  EXPECT_EQ(
      Translate(L"", L"{broken", L"also broken"),
      "1;;;;;;;;;;;;;{\"apptInfo\":null,\"setting\":{\"kmSrc\":\"msOutlook\",\"meetingPassword\":\"\"}}\n");
  EXPECT_EQ(
      Translate(L"", L"[1]", L"[\"meetingPassword\"]"),
      "1;;;;;;;;;;;;;{\"apptInfo\":[1],\"setting\":{\"kmSrc\":\"msOutlook\",\"meetingPassword\":\"\"}}\n");
}

TEST_F(JsonTranslatorTest, NotesHost) {
  SetHostClientKind(1);
  EXPECT_NE(Translate(L"", L"{}", L"{}").find("\"kmSrc\":\"ibmNotes\""), std::string::npos);
}

TEST_F(JsonTranslatorTest, NotInstalledGivesAnEmptyText) {
  CGlobalInfo::SetClientInstalledProbe(&NotInstalled);
  meetplanner_test::LogCapture log;
  EXPECT_EQ(Translate(L"123", L"{}", L"{\"meetingPassword\":\"pw\"}"), "");
  EXPECT_TRUE(log.lines().empty());
}

// Inside a commit the request's format follows the commit's one check of
// the client: no second search for it, and the same answer.
int g_installChecks = 0;
// Globals, because the probe is a plain function pointer and cannot carry state.
bool g_clientInstalled = false;
bool CountedInstalled() {
  ++g_installChecks;
  return g_clientInstalled;
}

TEST_F(JsonTranslatorTest, InsideACommitTheFormatFollowsTheCommitsCheckOfTheClient) {
  // Removes the fixture's fixed answer so that the question reaches the counting probe.
  CGlobalInfo::SetClientInstalledProbe(nullptr);
  const ClientOffersProbe bridge = SetClientOffersProbe({&CountedInstalled, nullptr, nullptr});
  const struct {
    bool installed;
    bool textMade;
  } kCases[] = {{true, true}, {false, false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.installed ? "installed" : "not installed");
    g_clientInstalled = c.installed;
    g_installChecks = 0;
    {
      // The answer is kept for this scope only. Two questions inside it must cost one check, and
      // the next case, with a new scope, must ask again.
      const ClientCheckedOnce commit;
      EXPECT_EQ(ProbeClientIsInstalled(), c.installed);
      EXPECT_EQ(Translate(L"", L"{}", L"{}").empty(), !c.textMade);
    }
    EXPECT_EQ(g_installChecks, 1);
  }
  // TearDown does not restore this second probe.
  SetClientOffersProbe(bridge);
}

// The subject repeats the password to show that masking goes by member and not by matching
// letters. With empty settings the log still shows six stars, so it does not reveal that no
// password was set.
TEST_F(JsonTranslatorTest, ThePasswordGoesToTheClientAndNeverToTheLog) {
  for (const wchar_t* settings : {L"{\"meetingPassword\":\"Pa55;word\"}", L"{}"}) {
    meetplanner_test::LogCapture log;
    const std::string text = Translate(L"42", L"{\"subject\":\"Pa55;word\"}", settings);
    ASSERT_EQ(log.lines().size(), 1u);
    const std::wstring& line = log.lines()[0];
    EXPECT_NE(line.find(L"INFO: 2;;;;;;;;;;;;;{"), std::wstring::npos) << line;
    EXPECT_NE(line.find(L"\"meetingPassword\":\"******\""), std::wstring::npos) << line;
    if (std::wstring(settings) != L"{}") {
      EXPECT_NE(text.find("\"meetingPassword\":\"Pa55;word\""), std::string::npos);
      // The subject may hold the same letters; the password member may not.
      EXPECT_EQ(line.find(L"\"meetingPassword\":\"Pa55"), std::wstring::npos) << line;
    }
  }
}

// Only a meetingPassword directly inside a setting object is masked, whether text, empty or a
// number. A masked text is written anew and gains a line break; any other comes back unchanged,
// even when it is not JSON.
TEST(JsonTranslatorMask, MaskPassword) {
  struct Case {
    const char* in;
    const char* out;
  } const cases[] = {
      {"{\"setting\":{\"meetingPassword\":\"abc\",\"x\":1}}",
       "{\"setting\":{\"meetingPassword\":\"******\",\"x\":1}}\n"},
      {"{\"setting\":{\"meetingPassword\":\"\"}}", "{\"setting\":{\"meetingPassword\":\"******\"}}\n"},
      {"{\"setting\":{\"meetingPassword\":12345678901}}", "{\"setting\":{\"meetingPassword\":\"******\"}}\n"},
      {"{\"setting\":{}}", "{\"setting\":{}}"},
      {"{\"setting\":[\"meetingPassword\"]}", "{\"setting\":[\"meetingPassword\"]}"},
      {"{\"meetingPassword\":\"abc\"}", "{\"meetingPassword\":\"abc\"}"},
      {"not json", "not json"},
      {"", ""},
  };
  for (const Case& c : cases) {
    std::string text = c.in;
    CJsonTranslator::MaskPassword(text);
    EXPECT_EQ(text, c.out) << c.in;
  }
}

}  // namespace
