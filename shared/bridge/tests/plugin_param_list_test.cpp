/*
 * Covers the path from a list of name and value pairs to the two forms in which a request leaves:
 * the client's command line and the launch URL. Lists are filled through SetParamInList or
 * AppendParam, which enforce the size limits, and then passed to BuildClientCommandLine or
 * BuildLaunchUrl. The command line has a fixed option order and quotes values, whereas the URL
 * follows list order and percent-encodes them. Several tests feed in values that try to add
 * options of their own.
 */
#include "bridge/plugin_param_list.h"

#include <windows.h>

#include <shellapi.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridge/client_protocol.h"
#include "bridge/client_text.h"

namespace {

// The line for a list that holds nothing but the action: every option of the
// fixed sequence, each with an empty value.
constexpr char kEmptyLine[] =
    "Parlanten Meeting --cid= --conf.no= --kc= --pwd= --pk= --tk= --browser= --sid= --stype= --token= --uid= "
    "--uname= --rtoken=";

// Pairs are set one after another, so a repeated name updates the earlier record. A refused pair
// fails the test but the list is still returned.
PluginParamList ListOf(std::initializer_list<std::pair<const char*, const char*>> pairs) {
  PluginParamList list;
  for (const auto& [name, value] : pairs) EXPECT_TRUE(SetParamInList(list, name, value));
  return list;
}

TEST(ParamListTest, ASecondSetKeepsThePositionAndTakesTheLastValue) {
  PluginParamList list = ListOf({{"a", "1"}, {"b", "2"}, {"a", "3"}});
  ASSERT_EQ(list.size(), 2u);
  EXPECT_STREQ(list[0]->name, "a");
  EXPECT_STREQ(list[0]->value, "3");
  // A null value is stored as empty text here, whereas AppendParam refuses null.
  EXPECT_TRUE(SetParamInList(list, "a", nullptr));
  EXPECT_STREQ(FindParamValue(list, "a"), "");
  EXPECT_FALSE(SetParamInList(list, nullptr, "x"));
}

TEST(ParamListTest, NameAndValueLimits) {
  PluginParamList list;
  // Both limits leave room for a terminator: 127 characters is the longest name accepted and 2047
  // the longest value.
  EXPECT_TRUE(AppendParam(list, std::string(127, 'n').c_str(), "v"));
  EXPECT_FALSE(AppendParam(list, std::string(128, 'n').c_str(), "v"));
  EXPECT_TRUE(AppendParam(list, "v1", std::string(2047, 'v').c_str()));
  EXPECT_FALSE(AppendParam(list, "v2", std::string(2048, 'v').c_str()));
  EXPECT_FALSE(AppendParam(list, "v3", nullptr));
  EXPECT_EQ(list.size(), 2u);  // refused records are not kept

  // An update with a value that does not fit empties the record.
  EXPECT_FALSE(SetParamInList(list, "v1", std::string(2048, 'w').c_str()));
  // The record itself stays in the list, but the old value is gone, so a failed update cannot pass
  // for a successful one.
  EXPECT_STREQ(FindParamValue(list, "v1"), "");
}

TEST(ParamListTest, FindParamOnAnEmptyListGivesTheCountWhichMeansAbsent) {
  PluginParamList list;
  // Absence is reported as the list size, which is 0 here and would equal the first index in a
  // filled list. Compare the result with size(), not with zero or -1; -1 is the answer for a null
  // name.
  EXPECT_EQ(FindParam(list, "x"), 0);
  EXPECT_EQ(FindParam(list, nullptr), -1);
  EXPECT_EQ(FindParamValue(list, "x"), nullptr);
  EXPECT_TRUE(HasNoConferenceId(list));
  SetParamInList(list, "confno", "1");
  EXPECT_FALSE(HasNoConferenceId(list));
}

TEST(ParamListTest, CopyTextBoundedEmptiesTheDestinationOnFailure) {
  char buffer[4] = "abc";
  EXPECT_FALSE(CopyTextBounded("toolong", buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "");
  // Three characters and the terminator fill the buffer of four exactly.
  EXPECT_TRUE(CopyTextBounded("xyz", buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "xyz");
  EXPECT_FALSE(CopyTextBounded(nullptr, buffer, sizeof buffer));
  EXPECT_FALSE(CopyTextBounded("a", nullptr, 4));
}

TEST(ActionCodeTest, OnlyExactActionWordsChangeTheCode) {
  using namespace client_protocol;
  EXPECT_EQ(ActionCodeFromValue("join", kActionNone), kActionJoin);
  EXPECT_EQ(ActionCodeFromValue("start", kActionNone), kActionStart);
  EXPECT_EQ(ActionCodeFromValue("launch", kActionNone), kActionLaunch);
  EXPECT_EQ(ActionCodeFromValue("schedule", kActionNone), kActionSchedule);
  EXPECT_EQ(ActionCodeFromValue("profile", kActionNone), kActionProfile);
  // The comparison is case-sensitive, and a word that does not match gives back the code passed as
  // second argument. A null value does the same.
  EXPECT_EQ(ActionCodeFromValue("Join", kActionSchedule), kActionSchedule);
  EXPECT_EQ(ActionCodeFromValue(nullptr, kActionStart), kActionStart);
  EXPECT_EQ(RequestKindForAction(kActionProfile), 6);
  EXPECT_EQ(RequestKindForAction(kActionSchedule), 4);
}

TEST(CommandLineTest, OnlyTheActionGivesEveryOptionEmptyAndNoMcv) {
  EXPECT_EQ(BuildClientCommandLine(ListOf({{"action", "schedule"}})), kEmptyLine);
}

TEST(CommandLineTest, ValuesFollowTheirOptionsInTheFixedOrder) {
  // The pairs are given out of order on purpose: rtoken comes first in the list but near the end
  // of the line. Options without a pair stay in place with an empty value, while mcv is added only
  // when present.
  EXPECT_EQ(
      BuildClientCommandLine(ListOf(
          {{"rtoken", "R"}, {"uid", "U"}, {"confno", "123"}, {"pwd", "p+;w"}, {"sid", "S"}, {"mcv", "2"}})),
      "Parlanten Meeting --cid= --conf.no=123 --kc= --pwd=p+;w --pk= --tk= --browser= --sid=S --stype= "
      "--token= --uid=U --uname= --rtoken=R --mcv=2");
}

TEST(CommandLineTest, TheUserNameIsTheOnlyEncodedValue) {
  std::string line = BuildClientCommandLine(ListOf({{"uname", "a b/\xc3\xa9"}}));
  // The UTF-8 bytes are encoded one by one with lowercase hex digits, so the two bytes of the
  // accented letter become %c3%a9.
  EXPECT_NE(line.find(" --uname=a%20b%2f%c3%a9 --rtoken="), std::string::npos) << line;
  // A request text with blanks and quotes travels safely in the user name.
  line = BuildClientCommandLine(ListOf({{"uname", "1;; {\"a\": \" --pwd=x\"}"}}));
  // Encoding turns the blank before the dashes into %20, so the text cannot begin a new option.
  EXPECT_EQ(line.find(" --pwd=x"), std::string::npos);
}

// The line split as the client splits it.
std::vector<std::string> ClientArguments(const std::string& line) {
  const std::wstring wide = Utf8ToWide(line.c_str());
  int count = 0;
  // Windows returns the strings in a single block, so one LocalFree after copying releases them
  // all.
  wchar_t** arguments = ::CommandLineToArgvW(wide.c_str(), &count);
  std::vector<std::string> result;
  for (int i = 0; i < count; ++i) result.push_back(WideToUtf8(arguments[i]));
  ::LocalFree(arguments);
  return result;
}

TEST(CommandLineTest, EveryValueReachesTheClientAsOneArgumentUnchanged) {
  // Each value has something that splitting treats specially or might mangle: blanks, a tab,
  // quotes, backslashes before a quote or at the end, control characters or non-ASCII text.
  const char* values[] = {
      "a b",          "123 456",       "123 --token=evil",  "123\t--x",    "a\"b", "\"",
      "ends with \\", "back\\\"slash", "\\\\server\\share", "line\nbreak", "\x7f", "Caf\xc3\xa9 au lait"};
  for (const char* value : values) {
    const std::vector<std::string> arguments =
        ClientArguments(BuildClientCommandLine(ListOf({{"confno", value}, {"pwd", value}, {"mcv", value}})));
    // The total is 2 + 13 + 1. An unquoted blank in a value would raise it, and the positions
    // below rely on it: conf.no is the second option, hence index 3, and mcv comes last at 15.
    ASSERT_EQ(arguments.size(), 16u) << value;  // "Parlanten", "Meeting", 13 options and mcv
    EXPECT_EQ(arguments[3], std::string("--conf.no=") + value);
    EXPECT_EQ(arguments[5], std::string("--pwd=") + value);
    EXPECT_EQ(arguments[15], std::string("--mcv=") + value);
  }
}

TEST(CommandLineTest, PlainValuesAreNotQuoted) {
  EXPECT_EQ(QuoteArgument("p+;w"), "p+;w");
  // A trailing backslash needs no doubling as long as no closing quote follows it.
  EXPECT_EQ(QuoteArgument("C:\\dir\\"), "C:\\dir\\");
  EXPECT_EQ(QuoteArgument("a b"), "\"a b\"");
  // Backslashes directly before a quote are doubled and one more escapes the quote, so one
  // backslash becomes three.
  EXPECT_EQ(QuoteArgument("a\\\"b"), "\"a\\\\\\\"b\"");
  // The last backslash is doubled, since otherwise it would escape the closing quote and the
  // argument would run on.
  EXPECT_EQ(QuoteArgument("a b\\"), "\"a b\\\\\"");
}

TEST(LaunchUrlTest, ListsEveryParameterInOrderEachFollowedByAnAmpersand) {
  std::string url;
  ASSERT_TRUE(
      BuildLaunchUrl(ListOf({{"action", "join"}, {"confno", "123"}, {"uname", "a b&c"}}), false, &url));
  // An ampersand inside a value becomes %26, so it cannot be taken for the separator that follows
  // each pair.
  EXPECT_EQ(url, "parlantenmeeting://win.launch?action=join&confno=123&uname=a%20b%26c&");
  ASSERT_TRUE(BuildLaunchUrl(PluginParamList(), false, &url));
  EXPECT_EQ(url, "parlantenmeeting://win.launch?");
}

TEST(LaunchUrlTest, TheDiagnosticFormMasksSecrets) {
  std::string url;
  ASSERT_TRUE(BuildLaunchUrl(ListOf({{"action", "join"},
                                     {"confno", "123"},
                                     {"pwd", "hunter2"},
                                     {"tk", "T"},
                                     {"token", "K"},
                                     {"rtoken", "R"},
                                     {"uname", "secret request"}}),
                             true, &url));
  // The mask has the same three characters for any value, so it does not reveal a length either.
  // The user name is masked too because it can carry a request text.
  EXPECT_EQ(
      url,
      "parlantenmeeting://win.launch?action=join&confno=123&pwd=***&tk=***&token=***&rtoken=***&uname=***&");
}

TEST(LaunchUrlTest, NamesThatCouldBreakTheUrlAreRefused) {
  std::string url = "untouched";
  // Names are written without encoding, so one holding a separator or a blank is turned down, as
  // is an empty one.
  EXPECT_FALSE(BuildLaunchUrl(ListOf({{"a&b", "1"}}), false, &url));
  EXPECT_FALSE(BuildLaunchUrl(ListOf({{"a b", "1"}}), false, &url));
  EXPECT_FALSE(BuildLaunchUrl(ListOf({{"", "1"}}), false, &url));
  // A refused list leaves the output as it was, so callers must check the result before using the
  // text.
  EXPECT_EQ(url, "untouched");
}

}  // namespace
