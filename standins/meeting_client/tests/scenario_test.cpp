/*
 * Checks the scenario parser, the rule lookups, the reading of request texts and the log escaping,
 * all on strings in memory. Most tests parse a short script and then either compare the parsed
 * fields or send request texts through the lookup functions. Tests with numbered rules share one
 * RequestCounts across a sequence, so the order of their steps is part of what they check.
 * Malformed scripts are judged by the number of errors, one for each bad line.
 */
#include "meeting_client/scenario.h"

#include <gtest/gtest.h>

#include "meeting_client/request_log.h"

namespace {

TEST(ScenarioTest, ReadsEveryDirective) {
  std::vector<std::string> errors;
  // The echo line ends in a carriage return to cover CRLF scripts, and the first text reply ends
  // in a blank that must survive.
  const Scenario s = ParseScenario(
      "# comment\n"
      "answer 4 1\n"
      "reply 4 1 text KEY1;rest with blanks \n"
      "reply 4 4 hex 61626300\n"
      "reply 6 6 empty\n"
      "reply 6 7 big 3\n"
      "reply 9 9 echo\r\n"
      "inline\n"
      "sender none\n"
      "clock\n"
      "delay 4:1 2500\n"
      "delay 6 30\n"
      "hold 4:1 C:\\test dir\\release.flag\n"
      "hold 6 release-6\n"
      "idle-exit 1500\n"
      "reply-to 4242\n",
      &errors);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(s.answers.at(4), 1);
  ASSERT_EQ(s.replies.at("4").size(), 2u);
  EXPECT_EQ(s.replies.at("4")[0].replyKind, 1);
  // The length is given because of the closing zero byte: 22 characters of text, trailing blank
  // included, plus one.
  EXPECT_EQ(s.replies.at("4")[0].bytes, std::string("KEY1;rest with blanks \0", 23));
  // The zero comes from the script's own 00 here; the parser adds none to a hex reply.
  EXPECT_EQ(s.replies.at("4")[1].bytes, std::string("abc\0", 4));
  EXPECT_FALSE(s.replies.at("6")[0].hasPayload);
  EXPECT_EQ(s.replies.at("6")[1].bytes, std::string("xxx\0", 4));
  EXPECT_TRUE(s.replies.at("9")[0].echo);
  EXPECT_TRUE(s.inlineReplies);
  EXPECT_FALSE(s.senderWindow);
  EXPECT_EQ(s.idleExitMs, 1500u);
  EXPECT_EQ(s.replyProcess, 4242u);
  EXPECT_TRUE(s.logArrivalTimes);
  // A delay by request code wins over one by kind; others go at once.
  EXPECT_EQ(ReplyDelayFor(s, 4, "1;x"), 2500u);
  // The keys are "4:4:x", "4:4" and "4", and the script has delays only for "4:1" and "6".
  EXPECT_EQ(ReplyDelayFor(s, 4, "4;x"), 0u);
  EXPECT_EQ(ReplyDelayFor(s, 6, "6;;"), 30u);
  // A hold names its release file by the rest of the line; by request code
  // before kind, as a delay.
  EXPECT_EQ(HoldFileFor(s, 4, "1;x"), "C:\\test dir\\release.flag");
  EXPECT_EQ(HoldFileFor(s, 4, "4;x"), "");
  EXPECT_EQ(HoldFileFor(s, 6, "6;;"), "release-6");
  // The clock is off unless a script asks for it, and a null error list is accepted.
  EXPECT_FALSE(ParseScenario("idle-exit 10\n", nullptr).logArrivalTimes);
}

TEST(ScenarioTest, ReportsMalformedLinesAndKeepsTheRest) {
  std::vector<std::string> errors;
  const Scenario s = ParseScenario(
      "answer x 1\nreply 4 1 hex 6\nreply 4 1 bogus\nfly away\nanswer 6 2\nreply-to 0\nreply-to x\n"
      "reply-to .exe\nreply-to C:\\host\\outlook.exe\nreply-to ../outlook.exe\ndelay 4 0\ndelay 4\n"
      "hold 4\nhold 4:1   \nhold x f\n",
      &errors);
  // Of the 15 lines only "answer 6 2" is good. "hex 6" has half a byte, "hold 4:1" is followed by
  // blanks only, and a delay of 0 counts as malformed.
  EXPECT_EQ(errors.size(), 14u);
  EXPECT_EQ(s.replyProcess, 0u);
  EXPECT_TRUE(s.replyProgram.empty());
  EXPECT_EQ(s.answers.size(), 1u);
  EXPECT_TRUE(s.replies.empty());
  EXPECT_TRUE(s.delaysMs.empty());
  EXPECT_TRUE(s.holds.empty());
}

TEST(ScenarioTest, RepliesMayGoToTheProcessOfAProgramStartedLater) {
  std::vector<std::string> errors;
  const Scenario s = ParseScenario("reply-to Outlook.EXE\n", &errors);
  EXPECT_TRUE(errors.empty());
  // The name is kept as written; case is ignored only when the ending is checked.
  EXPECT_EQ(s.replyProgram, "Outlook.EXE");
  EXPECT_EQ(s.replyProcess, 0u);
}

TEST(ScenarioTest, RulesForARequestCodeWinOverRulesForItsKind) {
  const Scenario s =
      ParseScenario("reply 4 7 text any\nreply 4:1 1 text created\nreply 4:4 4 text meeting\n", nullptr);
  // The second field is empty and the JSON names no meeting, so the keys are just "4:1" and "4".
  const auto* create = RepliesFor(s, 4, "1;;;{}");
  ASSERT_NE(create, nullptr);
  EXPECT_EQ(create->front().replyKind, 1);
  EXPECT_EQ(RepliesFor(s, 4, "4;K;msOutlook;0;en")->front().replyKind, 4);
  // No rule names code 3, so the lookup falls back to the rule for kind 4. The empty text below
  // does the same, as it has no code at all.
  EXPECT_EQ(RepliesFor(s, 4, "3;K")->front().replyKind, 7);
  EXPECT_EQ(RepliesFor(s, 4, "")->front().replyKind, 7);
  EXPECT_EQ(RepliesFor(s, 6, "6;;"), nullptr);
  std::vector<std::string> errors;
  // A colon with no code after it must not pass as a rule for the whole kind.
  ParseScenario("reply 4: 1 text x\n", &errors);
  EXPECT_EQ(errors.size(), 1u);
}

TEST(ScenarioTest, NumberedRulesAnswerOnlyTheNthRequestOfTheirKey) {
  // Rules on two levels, "4:4@2" and "4@3", show that each key has a count of its own.
  const Scenario s = ParseScenario(
      "reply 4:4 4 text any\nreply 4:4@2 4 text second\nreply 4@3 9 text third of kind 4\nreply 6 6 text p\n",
      nullptr);
  RequestCounts counts;
  const struct {
    int kind;
    const char* text;
    const char* reply;  // the first reply's text
  } sequence[] = {
      {4, "4;K", "any"},              // the first meeting-text request
      {4, "4;K", "second"},           // the second
      {4, "1;;", "third of kind 4"},  // the third of kind 4, a create
      {4, "4;K", "any"},              // the third meeting-text request
      {6, "6;;", "p"},                // another kind counts apart
  };
  // After the third request kind 4 stands at 3 but "4:4" only at 2, so "4@3" answers the create.
  // The fourth request finds neither "4:4@3" nor "4@4" and gets the plain rule.
  for (const auto& step : sequence) {
    const auto* replies = RepliesFor(s, step.kind, step.text, &counts);
    ASSERT_NE(replies, nullptr) << step.reply;
    EXPECT_EQ(replies->front().bytes, std::string(step.reply) + '\0');
  }
  // Without counts the numbered rules never answer.
  EXPECT_EQ(RepliesFor(s, 4, "1;;"), nullptr);

  std::vector<std::string> errors;
  ParseScenario("reply 4:4@0 4 text x\nreply 4@ 4 text x\nreply 4:4@x 4 text x\n", &errors);
  // The ordinals 0, empty and "x" are each refused.
  EXPECT_EQ(errors.size(), 3u);
}

// The client answers each meeting's text with that meeting's record, and
// may hold or be busy with one create only.
TEST(ScenarioTest, RulesMayNameAMeetingOrTheNthRequestToHoldOrHangAt) {
  std::vector<std::string> errors;
  const Scenario s = ParseScenario(
      "reply 4:4:900222 4 text second meeting\nreply 4:4 4 text any meeting\nhold 4:1@1 first-released\n"
      "hold 4:1 all-released\nhang 4:1@2 7000\nhang 6\nreply 4:2:900222 2 text 900222;\nreply 4:2 2 text "
      "900111;\n",
      &errors);
  // The streamed message is evaluated only when the check fails, so front() isn't called on an
  // empty list.
  EXPECT_TRUE(errors.empty()) << errors.front();
  RequestCounts counts;
  const struct {
    const char* text;
    const char* reply;  // the first reply's text
    const char* hold;   // the file that releases it
    unsigned hangMs;
  } sequence[] = {
      {"1;;x", nullptr, "first-released", 0},
      {"1;;y", nullptr, "all-released", 7000},
      {"1;;z", nullptr, "all-released", 0},
      {"4;900222;msOutlook", "second meeting", "", 0},
      {"4;900111;msOutlook", "any meeting", "", 0},
      // An update names its meeting in its JSON.
      {"2;;;;;;;;;;;;;{\"meetingKey\":\"900222\",\"apptInfo\":{}}", "900222;", "", 0},
      {"2;;;;;;;;;;;;;{\"meetingKey\":\"900111\"}", "900111;", "", 0},
  };
  // The three creates count "4:1" up to 3. The first gets the hold of "4:1@1"; the second falls
  // back to the plain hold and meets the hang of "4:1@2"; the third has the plain hold and no
  // hang.
  for (const auto& step : sequence) {
    SCOPED_TRACE(step.text);
    // Has to come first in each step: it counts the request, and the two lookups below only read
    // the count.
    const auto* replies = RepliesFor(s, 4, step.text, &counts);
    if (step.reply == nullptr) {
      EXPECT_EQ(replies, nullptr);
    } else {
      ASSERT_NE(replies, nullptr);
      EXPECT_EQ(replies->front().bytes, std::string(step.reply) + '\0');
    }
    EXPECT_EQ(HoldFileFor(s, 4, step.text, &counts), step.hold);
    EXPECT_EQ(HangFor(s, 4, step.text, &counts), step.hangMs);
  }
  // "hang 6" gives no time, so the default applies. A plain rule is found without counts.
  EXPECT_EQ(HangFor(s, 6, "6;;"), kDefaultHangMs);

  ParseScenario("hang x\nhang 4:\nhang 4 0\nhang 4 soon\n", &errors);
  EXPECT_EQ(errors.size(), 4u);
}

TEST(ScenarioTest, TheClientDiesOnlyAtTheRequestsItsRulesName) {
  std::vector<std::string> errors;
  const Scenario s = ParseScenario("die 4:4\ndie 9\ndie 4:\ndie x\ndie\n", &errors);
  // "die 4:", "die x" and "die" with no key are the three bad lines; the other two rules stay in
  // force.
  EXPECT_EQ(errors.size(), 3u);
  const struct {
    int kind;
    const char* text;
    bool dies;
  } cases[] = {
      {4, "4;K;msOutlook;0;en", true},  // the meeting-text request
      {4, "1;;{}", false},              // a create lives on
      {9, "123", true},                 // any request of the kind
      {6, "6;;", false},
  };
  // The text "123" has no semicolon, so all of it is taken as the code. "9:123" finds no rule and
  // the plain "9" does.
  for (const auto& c : cases) EXPECT_EQ(DiesAt(s, c.kind, c.text), c.dies) << c.kind << " " << c.text;
}

TEST(ScenarioTest, TheRequestTextComesFromTheCommandLineOrTheUrl) {
  // The blank before --rtoken ends the value, which is decoded only after that.
  EXPECT_EQ(RequestTextOf("Parlanten Meeting --cid= --uname=1%3b%3b%7b%7d --rtoken="), "1;;{}");
  EXPECT_EQ(RequestTextOf("parlantenmeeting://win.launch?action=schedule&uname=4%3bK&"), "4;K");
  // With neither the option nor a question mark there is no request text.
  EXPECT_EQ(RequestTextOf("12345"), "");
  // Only a percent sign with two hex digits after it is decoded; the other two stay as they are.
  EXPECT_EQ(PercentDecode("a%20b%zz%4"), "a b%zz%4");
}

TEST(ScenarioTest, UrlActionsSelectTheRequestKinds) {
  EXPECT_EQ(RequestKindForUrlAction("join"), 1);
  EXPECT_EQ(RequestKindForUrlAction("schedule"), 4);
  EXPECT_EQ(RequestKindForUrlAction("profile"), 6);
  EXPECT_EQ(RequestKindForUrlAction("Schedule"), 0);
}

TEST(RequestLogTest, EscapingKeepsALineOnOneLineAndRoundTrips) {
  // The length covers the nine bytes after C++ escapes are resolved. The last two are above 0x7F
  // and pass through unescaped.
  const std::string raw = std::string("a\\b\nc\x01\x7f\xc3\xa9", 9);
  const std::string escaped = EscapeLogText(raw);
  EXPECT_EQ(escaped.find('\n'), std::string::npos);
  EXPECT_EQ(UnescapeLogText(escaped), raw);
}

}  // namespace
