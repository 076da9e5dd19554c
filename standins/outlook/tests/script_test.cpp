/*
 * Pins down the script language: ParseScript turns text into a list of commands, each with a verb,
 * its arguments and its line number, or into one error message and no commands. The tests cover
 * how each verb splits its line, which arguments and orders of commands are refused and with what
 * exact words, and how comments, blanks and escapes are read. Most checks go through ParseScript;
 * the last test calls ParseScriptNumber directly. No command is run here, so a script is judged by
 * its text alone.
 */
#include "script.h"

#include <gtest/gtest.h>

namespace {

TEST(ScriptTest, ParsesEveryCommandWithItsArguments) {
  // One script covers the verbs in a row. The indexes below count commands, not lines, since the
  // comment and the blank line yield none; a command inserted in the middle shifts each index
  // after it.
  const ScriptParseResult result = ParseScript(
      "# a comment\n"
      "directory C:\\dir with blanks\\people.json\n"
      "appointment Weekly sync  \n"
      "\n"
      "start\r\n"
      "select 1\n"
      "open new\n"
      "open 2\n"
      "set Subject Budget review, room 4\n"
      "add-recipient Ann ann@example.com\n"
      "add-recipient Room room@example.com EX 3\n"
      "add-attachment agenda v2.pdf\n"
      "click MyButton\n"
      "click MyButton explorer\n"
      "save\nsend\ndelete\nclose\nclose-explorer\nopen-explorer\nswitch-folder deletedItems\n"
      "wait 250\n"
      "dump out.json\n"
      "select 1 2 mail 3\n"
      "select-time 2026-12-15 14:00 2026-12-15 15:30\n"
      "language 1036\n"
      "mailbox /o=Org/ou=Admin/cn=Recipients/cn=ann lee\n"
      "answer-dialogs silence cancel ok\n"
      "wait-for 30000 Body Meeting number: 900 111\n"
      "stored mapi_pmInfo {\"meetingTopic\": \"Plan\"}\n");
  ASSERT_EQ(result.error, "");
  // An assertion and not an expectation, because the lines below index the vector and would read
  // past its end if it were shorter.
  ASSERT_EQ(result.commands.size(), 28u);
  EXPECT_EQ(result.commands[27].verb, ScriptVerb::kStored);
  // Only the first blank separates here: the property name ends at it, and the JSON after it stays
  // one argument with its own blanks and quotes.
  EXPECT_EQ(result.commands[27].args,
            (std::vector<std::string>{"mapi_pmInfo", "{\"meetingTopic\": \"Plan\"}"}));
  EXPECT_EQ(result.commands[26].verb, ScriptVerb::kWaitFor);
  // Two splits, then the rest whole: the time limit, the field, and a text that may hold blanks
  // and colons.
  EXPECT_EQ(result.commands[26].args, (std::vector<std::string>{"30000", "Body", "Meeting number: 900 111"}));
  EXPECT_EQ(result.commands[25].verb, ScriptVerb::kAnswerDialogs);
  EXPECT_EQ(result.commands[25].args, (std::vector<std::string>{"silence", "cancel", "ok"}));
  // Numbers and the word mail may be mixed, and they keep the order in which they were written.
  EXPECT_EQ(result.commands[21].args, (std::vector<std::string>{"1", "2", "mail", "3"}));
  EXPECT_EQ(result.commands[22].verb, ScriptVerb::kSelectTime);
  // Every blank separates here, so a start and an end come out as four arguments, date and time
  // apart.
  EXPECT_EQ(result.commands[22].args,
            (std::vector<std::string>{"2026-12-15", "14:00", "2026-12-15", "15:30"}));
  EXPECT_EQ(result.commands[23].verb, ScriptVerb::kLanguage);
  EXPECT_EQ(result.commands[24].verb, ScriptVerb::kMailbox);
  // The last part of the address holds a blank, so this verb also takes the rest of its line as
  // one argument.
  EXPECT_EQ(result.commands[24].args, std::vector<std::string>{"/o=Org/ou=Admin/cn=Recipients/cn=ann lee"});
  EXPECT_EQ(result.commands[0].verb, ScriptVerb::kDirectory);
  EXPECT_EQ(result.commands[0].args, std::vector<std::string>{"C:\\dir with blanks\\people.json"});
  // The two blanks after the text in the script are dropped, while the one between the words
  // stays.
  EXPECT_EQ(result.commands[1].args, std::vector<std::string>{"Weekly sync"});
  EXPECT_EQ(result.commands[1].line, 3);
  // This line ends in a carriage return and a line feed; the return must not become part of the
  // word, or the verb would be unknown.
  EXPECT_EQ(result.commands[2].verb, ScriptVerb::kStart);
  // The word open leads to two verbs. With new it becomes kOpenNew and the word is used up,
  // leaving no arguments; with a number, as in the next command, it becomes kOpenExisting.
  EXPECT_EQ(result.commands[4].verb, ScriptVerb::kOpenNew);
  EXPECT_TRUE(result.commands[4].args.empty());
  EXPECT_EQ(result.commands[5].verb, ScriptVerb::kOpenExisting);
  EXPECT_EQ(result.commands[6].args, (std::vector<std::string>{"Subject", "Budget review, room 4"}));
  // The address type and the number after it are optional: the recipient before this one is
  // accepted with just a name and an address.
  EXPECT_EQ(result.commands[8].args, (std::vector<std::string>{"Room", "room@example.com", "EX", "3"}));
  EXPECT_EQ(result.commands[9].verb, ScriptVerb::kAddAttachment);
  EXPECT_EQ(result.commands[9].args, std::vector<std::string>{"agenda v2.pdf"});
  EXPECT_EQ(result.commands[11].args, (std::vector<std::string>{"MyButton", "explorer"}));
  EXPECT_EQ(result.commands[17].verb, ScriptVerb::kOpenExplorer);
  EXPECT_EQ(result.commands[18].verb, ScriptVerb::kSwitchFolder);
  EXPECT_EQ(result.commands[18].args, std::vector<std::string>{"deletedItems"});
  EXPECT_EQ(result.commands[19].verb, ScriptVerb::kWait);
  EXPECT_EQ(result.commands[20].verb, ScriptVerb::kDump);
}

TEST(ScriptTest, RejectsTheWholeScriptAtTheFirstBadLine) {
  // Each case pairs a script with the full message expected, so a change of wording in the parser
  // has to be made here too. The cases cover unknown verbs, where case counts (Start is not
  // start), argument counts, number ranges, fixed word lists, escapes, and steps that need an
  // earlier settings-toggle. For while-dialog they show that the inner command passes the same
  // checks and reports the line it stands on.
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"start\nfly away\n", "line 2: unknown command \"fly\""},
      {"start extra\n", "line 1: a start is plain or \"no-explorer\""},
      {"start no-explorer again\n", "line 1: wrong number of arguments for \"start\""},
      {"set Subject\n", "line 1: wrong number of arguments for \"set\""},
      {"stored mapi_pmMeetingKey\n", "line 1: wrong number of arguments for \"stored\""},
      {"open\n", "line 1: wrong number of arguments for \"open\""},
      {"open 0\n", "line 1: \"0\" is not an item number"},
      {"open -1\n", "line 1: \"-1\" is not an item number"},
      {"select two\n", "line 1: \"two\" is not an item number or \"mail\""},
      {"select 1 mail 0\n", "line 1: \"0\" is not an item number or \"mail\""},
      {"select 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17\n",
       "line 1: wrong number of arguments for \"select\""},
      {"select-time 2026-12-14 10:00 2026-12-14\n", "line 1: wrong number of arguments for \"select-time\""},
      {"wait 99999999999999999999\n", "line 1: \"99999999999999999999\" is not a wait in milliseconds"},
      {"wait 600001\n", "line 1: \"600001\" is not a wait in milliseconds"},
      {"wait 1e3\n", "line 1: \"1e3\" is not a wait in milliseconds"},
      {"wait-for 1e3 Body x\n", "line 1: \"1e3\" is not a wait in milliseconds"},
      {"wait-for 600001 Body x\n", "line 1: \"600001\" is not a wait in milliseconds"},
      {"wait-for 10 Start 2026-12-14 10:00\n",
       "line 1: a wait is for \"Subject\", \"Location\", \"Body\" or \"Dialog\""},
      {"wait-for 10 Body\n", "line 1: wrong number of arguments for \"wait-for\""},
      {"click A window\n", "line 1: a click goes to \"explorer\" or \"inspector\""},
      {"add-recipient Ann a@b.c SMTP 1 more\n", "line 1: wrong number of arguments for \"add-recipient\""},
      {"Start\n", "line 1: unknown command \"Start\""},
      {"switch-folder inbox\n", "line 1: a folder is \"calendar\" or \"deletedItems\""},
      {"open-explorer now\n", "line 1: wrong number of arguments for \"open-explorer\""},
      {"answer-dialogs maybe\n", "line 1: \"maybe\" is no dialog button"},
      {"answer-dialogs cancel OK\n", "line 1: \"OK\" is no dialog button"},
      {"set-escaped Body a\\qb\n", "line 1: \"\\q\" is no escape (\\r, \\n, \\t or \\\\)"},
      {"set-escaped Body ends in\\\n", "line 1: \"\\\" is no escape (\\r, \\n, \\t or \\\\)"},
      {"set-escaped Body\n", "line 1: wrong number of arguments for \"set-escaped\""},
      {"settings-type Plan2026\n", "line 1: \"settings-type\" types after a \"settings-toggle\""},
      {"settings-toggle\n", "line 1: wrong number of arguments for \"settings-toggle\""},
      {"settings-toggle A\nsettings-type\n", "line 2: wrong number of arguments for \"settings-type\""},
      {"pictures\n", "line 1: wrong number of arguments for \"pictures\""},
      {"settings-press\n", "line 1: wrong number of arguments for \"settings-press\""},
      {"settings-paste 1048576\n", "line 1: \"settings-paste\" pastes after a \"settings-toggle\""},
      {"settings-toggle A\nsettings-paste 1MB\n", "line 2: \"1MB\" is not a count of characters to paste"},
      {"settings-toggle A\nsettings-paste 0\n", "line 2: \"0\" is not a count of characters to paste"},
      {"settings-toggle A\nsettings-paste 16777217\n",
       "line 2: \"16777217\" is not a count of characters to paste"},
      {"settings-toggle A\nsettings-paste 1 2\n", "line 2: wrong number of arguments for \"settings-paste\""},
      {"while-dialog\n", "line 1: wrong number of arguments for \"while-dialog\""},
      {"start\nwhile-dialog fly\n", "line 2: unknown command \"fly\""},
      {"while-dialog open 0\n", "line 1: \"0\" is not an item number"},
      {"while-dialog while-dialog open new\n", "line 1: \"while-dialog\" runs one other command"},
      {"while-dialog # open new\n", "line 1: \"while-dialog\" runs one other command"},
  };
  for (const auto& c : cases) {
    const ScriptParseResult result = ParseScript(c.text);
    EXPECT_EQ(result.error, c.error) << c.text;
    EXPECT_TRUE(result.commands.empty()) << c.text;
  }
}

// The user's steps in the settings window and the pictures' folder keep
// their texts whole, blanks included.
TEST(ScriptTest, SettingsStepsAndPicturesTakeTheRestOfTheLine) {
  // The label Require a passcode is followed by a blank in the script and expected without it:
  // blanks inside a text are kept, those at its end are not. The settings-type line is accepted
  // because a settings-toggle comes before it.
  const ScriptParseResult result = ParseScript(
      "pictures C:\\demo\\my pictures\n"
      "settings-press Advanced options\n"
      "settings-toggle Enable the waiting room\n"
      "settings-toggle Require a passcode \n"
      "settings-type Plan 2026!\n");
  ASSERT_EQ(result.error, "");
  ASSERT_EQ(result.commands.size(), 5u);
  const struct {
    ScriptVerb verb;
    const char* text;
  } kExpected[] = {{ScriptVerb::kPictures, "C:\\demo\\my pictures"},
                   {ScriptVerb::kSettingsPress, "Advanced options"},
                   {ScriptVerb::kSettingsToggle, "Enable the waiting room"},
                   {ScriptVerb::kSettingsToggle, "Require a passcode"},
                   {ScriptVerb::kSettingsType, "Plan 2026!"}};
  // The bound matches both the asserted command count and the rows of kExpected; a line added to
  // the script needs a row there and a new number in both places.
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(result.commands[i].verb, kExpected[i].verb) << i;
    EXPECT_EQ(result.commands[i].args, std::vector<std::string>{kExpected[i].text}) << i;
  }
}

// The command run while the next dialog shows is a line of its own, with
// the line number of the while-dialog.
TEST(ScriptTest, WhileDialogHoldsOneCommandOfItsLine) {
  const ScriptParseResult result =
      ParseScript("start\nwhile-dialog set Subject Plan B\nwhile-dialog open new\n");
  ASSERT_EQ(result.error, "");
  ASSERT_EQ(result.commands.size(), 3u);
  EXPECT_EQ(result.commands[1].verb, ScriptVerb::kWhileDialog);
  // The wrapped command sits in the inner list of the while-dialog and not beside it, which is why
  // three lines give three commands. Its size is asserted before the first element is read.
  ASSERT_EQ(result.commands[1].inner.size(), 1u);
  EXPECT_EQ(result.commands[1].inner[0].verb, ScriptVerb::kSet);
  // The inner text is split by the rules of its own verb, so set still keeps Plan B as one
  // argument.
  EXPECT_EQ(result.commands[1].inner[0].args, (std::vector<std::string>{"Subject", "Plan B"}));
  EXPECT_EQ(result.commands[1].inner[0].line, 2);
  ASSERT_EQ(result.commands[2].inner.size(), 1u);
  EXPECT_EQ(result.commands[2].inner[0].verb, ScriptVerb::kOpenNew);
  EXPECT_EQ(result.commands[2].inner[0].line, 3);
}

// A paste into the field after the check box toggled last takes its size
// in characters, from one to 16 Mi.
TEST(ScriptTest, SettingsPasteTakesACountOfCharacters) {
  // Both ends of the range and a value between them. The upper end is 16 * 1024 * 1024 = 16777216;
  // the rejection test above holds its neighbours, 0 and 16777217.
  for (const char* count : {"1", "1048576", "16777216"}) {
    const ScriptParseResult result =
        ParseScript(std::string("settings-toggle A\nsettings-paste ") + count + "\n");
    ASSERT_EQ(result.error, "") << count;
    ASSERT_EQ(result.commands.size(), 2u) << count;
    EXPECT_EQ(result.commands[1].verb, ScriptVerb::kSettingsPaste) << count;
    // The count stays text in the arguments, although the parser has already checked it as a
    // number.
    EXPECT_EQ(result.commands[1].args, std::vector<std::string>{count}) << count;
  }
}

// A field of several lines: set-escaped is set with the escapes read.
TEST(ScriptTest, SetEscapedReadsLineBreaksTabsAndBackslashes) {
  const struct {
    const char* line;
    std::string value;
  } cases[] = {
      {"set-escaped Body Join:\\r\\nhttps://x.example/1\\r\\n", "Join:\r\nhttps://x.example/1\r\n"},
      {"set-escaped Body a\\tb\\nc\\\\n", "a\tb\nc\\n"},
      {"set-escaped Body  plain text  ", "plain text"},
  };
  for (const auto& c : cases) {
    const ScriptParseResult result = ParseScript(c.line);
    ASSERT_EQ(result.error, "") << c.line;
    ASSERT_EQ(result.commands.size(), 1u) << c.line;
    // There is no verb of its own for the escaped form: it arrives as kSet with the value already
    // decoded, so whatever handles kSet needs no knowledge of escapes.
    EXPECT_EQ(result.commands[0].verb, ScriptVerb::kSet) << c.line;
    EXPECT_EQ(result.commands[0].args, (std::vector<std::string>{"Body", c.value})) << c.line;
  }
  // Plain set keeps every backslash.
  const ScriptParseResult plain = ParseScript("set Body a\\nb\n");
  ASSERT_EQ(plain.commands.size(), 1u);
  EXPECT_EQ(plain.commands[0].args[1], "a\\nb");
}

TEST(ScriptTest, EmptyAndCommentOnlyScriptsHaveNoCommands) {
  // The indented comment shows that blanks before the # don't matter, and the last text that a
  // line of blanks and tabs counts as empty. Having no commands is no error.
  for (const char* text : {"", "\n\n", "# only\n   # indented comment\n", "   \t  \n"}) {
    const ScriptParseResult result = ParseScript(text);
    EXPECT_EQ(result.error, "") << text;
    EXPECT_TRUE(result.commands.empty()) << text;
  }
}

TEST(ScriptTest, NumbersAreDecimalDigitsWithinTheLimit) {
  // Starts at a value that neither accepted case yields, so the check for 0 proves that the result
  // was written.
  unsigned long value = 7;
  EXPECT_TRUE(ParseScriptNumber("0", 10, &value));
  EXPECT_EQ(value, 0u);
  EXPECT_TRUE(ParseScriptNumber("10", 10, &value));
  EXPECT_EQ(value, 10u);
  // With a limit of 10, 11 is the first number too large. Signs, blanks on either side and a hex
  // prefix are refused rather than skipped, and an empty text is not read as 0.
  for (const char* bad : {"", "11", "+1", " 1", "1 ", "0x1", "1234567890"}) {
    EXPECT_FALSE(ParseScriptNumber(bad, 10, &value)) << bad;
  }
}

}  // namespace
