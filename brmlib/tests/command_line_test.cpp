/*
 * Checks the command-line class from both sides: text parsed into program, switches and arguments,
 * and a line built up by appending, whose text is then compared and in places parsed again. The
 * class keeps the text beside the parsed form, and the tests compare both, since an operation may
 * change one and not the other. Switch names are looked up in lower case while the text keeps
 * their spelling. The last test covers the single instance of the process, which it resets before
 * and after use.
 */
#include <windows.h>

#include <brm/base/command_line.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Brm::CommandLine;

// Starts from an object without a program, so what the tests see comes from the text alone.
CommandLine Parse(const std::wstring& text) {
  CommandLine line(CommandLine::NO_PROGRAM);
  line.ParseFromString(text);
  return line;
}

TEST(CommandLine, ParsesProgramSwitchesAndArguments) {
  // The bare "--" ends the switches, so "--z" behind it is an argument. Blanks in front and the
  // line end are dropped.
  const CommandLine line = Parse(L"  \"prog.exe\" --Foo=Bar -x /y=1 -- --z file \r\n");
  EXPECT_EQ(line.GetProgram().value(), L"prog.exe");
  const CommandLine::SwitchMap expected = {{"foo", L"Bar"}, {"x", L""}, {"y", L"1"}};
  EXPECT_EQ(line.GetSwitches(), expected);
  EXPECT_EQ(line.GetSwitchCount(), 3u);
  EXPECT_EQ(line.args(), (CommandLine::StringVector{L"--z", L"file"}));
  EXPECT_TRUE(line.HasSwitch(std::string("FOO")));
  EXPECT_TRUE(line.HasSwitch(std::wstring(L"Foo")));
  EXPECT_FALSE(line.HasSwitch(std::string("z")));
  EXPECT_EQ(line.GetSwitchValueASCII("foo"), "Bar");
  EXPECT_EQ(line.GetSwitchValueNative("missing"), L"");
  EXPECT_EQ(line.GetSwitchValuePath("y").value(), L"1");
  // The text keeps the capitals of "Foo" and each switch's own prefix, although the map above
  // holds only lower-case names.
  EXPECT_EQ(line.GetCommandLineString(), L"\"prog.exe\" --Foo=Bar -x /y=1 -- --z file");
}

TEST(CommandLine, SwitchSyntaxTable) {
  // A lone prefix still counts as a switch, with an empty name. The name ends at the first "=",
  // and only the name is put into lower case.
  const struct {
    const wchar_t* piece;
    const char* name;
    const wchar_t* value;
  } cases[] = {
      {L"-", "", L""},
      {L"/", "", L""},
      {L"--=v", "", L"v"},
      {L"---x", "-x", L""},       // "--" is tried first
      {L"--a=b=c", "a", L"b=c"},  // the value runs behind the first "="
      {L"/Path=C:\\Dir", "path", L"C:\\Dir"},
      {L"--MiXeD=KeepCase", "mixed", L"KeepCase"},
  };
  for (const auto& c : cases) {
    const CommandLine line = Parse(std::wstring(L"p.exe ") + c.piece);
    ASSERT_EQ(line.GetSwitchCount(), 1u) << c.piece;
    EXPECT_EQ(line.GetSwitches().begin()->first, c.name) << c.piece;
    EXPECT_EQ(line.GetSwitches().begin()->second, c.value) << c.piece;
  }
  EXPECT_EQ(Parse(L"p.exe --k=1 --K=2").GetSwitchValueASCII("k"), "2");  // last one wins
  EXPECT_EQ(Parse(L"").GetSwitchCount(), 0u);
  // Quotes group words into one argument and are removed; a backslash before a quote makes it a
  // plain character.
  EXPECT_EQ(Parse(L"p.exe \"a b\" c\\\"d").args(), (CommandLine::StringVector{L"a b", L"c\"d"}));
}

TEST(CommandLine, UrlSwitchHidesActionAndInitParam) {
  // With "url" present, "action" and "initparam" still exist as switches but read as empty, in
  // whatever case they are asked for.
  const CommandLine withUrl = Parse(L"p.exe --url=x --action=start --initparam=i --other=o");
  EXPECT_TRUE(withUrl.HasSwitch(std::string("action")));
  EXPECT_EQ(withUrl.GetSwitchValueNative("action"), L"");
  EXPECT_EQ(withUrl.GetSwitchValueNative("INITPARAM"), L"");
  EXPECT_EQ(withUrl.GetSwitchValueNative("other"), L"o");
  EXPECT_EQ(Parse(L"p.exe --action=start").GetSwitchValueNative("action"), L"start");

  CommandLine copy(CommandLine::NO_PROGRAM);
  const char* names[] = {"action", "missing", "other"};
  // Copies what the getter returns, so "action" arrives without its value, and the missing name is
  // skipped. The copy has no "url" itself, yet its "action" stays empty.
  copy.CopySwitchesFrom(withUrl, names, 3);
  EXPECT_EQ(copy.GetCommandLineString(), L" --action --other=o");
  EXPECT_EQ(copy.GetSwitchValueNative("action"), L"");
}

TEST(CommandLine, QuotingTable) {
  const struct {
    std::wstring value;
    std::wstring appended;
  } cases[] = {
      {L"abc", L" abc"},
      {L"a b", L" \"a b\""},
      {L"C:\\dir\\", L" \"C:\\dir\\\\\""},
      {L"C:\\a\\b", L" \"C:\\a\\b\""},
      {L"say \"hi\"", L" \"say \\\"hi\\\"\""},
      {L"x\\\"y", L" \"x\\\\\\\"y\""},
      {L"tab\there", L" tab\there"},
  };
  for (const auto& c : cases) {
    CommandLine line(CommandLine::NO_PROGRAM);
    line.AppendArgNative(c.value);
    EXPECT_EQ(line.GetCommandLineString(), c.appended) << c.value;
    EXPECT_EQ(line.args(), CommandLine::StringVector{c.value});
    // Appended and parsed again, the value comes back unchanged.
    if (c.value.find(L'\t') == std::wstring::npos) {
      const CommandLine reparsed = Parse(L"p.exe" + c.appended);
      ASSERT_EQ(reparsed.args().size(), 1u) << c.value;
      EXPECT_EQ(reparsed.args()[0], c.value);
    }
  }
}

TEST(CommandLine, AppendMembers) {
  CommandLine line(CommandLine::NO_PROGRAM);
  line.AppendSwitch("Flag");
  line.AppendSwitchNative("empty", L"");
  line.AppendSwitchASCII("name", "a b");
  line.AppendSwitchPath("dir", Brm::FilePath(L"C:\\x"));
  line.AppendArg("\xC3\xA9t\xC3\xA9");  // UTF-8
  line.AppendArgPath(Brm::FilePath(L"C:\\f.txt"));
  // An empty value leaves out the "=", and quotes go around the value, not around the whole
  // switch.
  EXPECT_EQ(line.GetCommandLineString(),
            L" --Flag --empty --name=\"a b\" --dir=\"C:\\x\" \u00e9t\u00e9 \"C:\\f.txt\"");
  // A switch appended in capitals is found like a parsed one.
  EXPECT_TRUE(line.HasSwitch(std::string("Flag")));
  EXPECT_TRUE(line.HasSwitch(std::string("flag")));
  EXPECT_TRUE(line.GetSwitches().count("flag"));
  line.AppendSwitchASCII("Mode", "Fast");
  EXPECT_EQ(line.GetSwitchValueNative("mode"), L"Fast");
  EXPECT_EQ(line.GetSwitchValueNative("MODE"), L"Fast");
  EXPECT_EQ(line.GetSwitchValueNative("name"), L"a b");
  EXPECT_EQ(line.args(), (CommandLine::StringVector{L"\u00e9t\u00e9", L"C:\\f.txt"}));

  // The quoted path has to come back without its quotes.
  const CommandLine reparsed = Parse(L"p.exe" + line.GetCommandLineString());
  EXPECT_EQ(reparsed.GetSwitchValueNative("dir"), L"C:\\x");
}

TEST(CommandLine, AppendArgumentsAndPrependWrapper) {
  CommandLine base = Parse(L"base.exe --a=1 arg");
  const CommandLine other = Parse(L"other.exe --b=2 --a=3 x");
  // The whole text of the other line is appended, its program included, and its switches win, so
  // "a" becomes 3. Its argument "x" reaches the text but not args().
  base.AppendArguments(other, false);
  EXPECT_EQ(base.GetProgram().value(), L"base.exe");
  EXPECT_EQ(base.GetCommandLineString(), L"base.exe --a=1 arg other.exe --b=2 --a=3 x");
  EXPECT_EQ(base.GetSwitchValueNative("a"), L"3");
  EXPECT_EQ(base.GetSwitchValueNative("b"), L"2");
  EXPECT_EQ(base.args(), CommandLine::StringVector{L"arg"});
  // With true the program is taken over as well.
  base.AppendArguments(other, true);
  EXPECT_EQ(base.GetProgram().value(), L"other.exe");

  CommandLine wrapped = Parse(L"app.exe --k");
  // An empty wrapper changes nothing.
  wrapped.PrependWrapper(L"");
  EXPECT_EQ(wrapped.GetCommandLineString(), L"app.exe --k");
  // The first word of the wrapper becomes the program, and the old program moves behind it in the
  // text.
  wrapped.PrependWrapper(L"runner.exe -q");
  EXPECT_EQ(wrapped.GetProgram().value(), L"runner.exe");
  EXPECT_EQ(wrapped.GetCommandLineString(), L"runner.exe -q app.exe --k");
  wrapped.PrependWrapper(L"solo.exe");
  EXPECT_EQ(wrapped.GetProgram().value(), L"solo.exe");
}

TEST(CommandLine, ProcessInstance) {
  // An earlier test of this program may have left an instance behind.
  CommandLine::Reset();
  EXPECT_EQ(CommandLine::ForCurrentProcess(), nullptr);
  CommandLine::Init(L"p.exe --data=alt");
  ASSERT_NE(CommandLine::ForCurrentProcess(), nullptr);
  EXPECT_EQ(CommandLine::ForCurrentProcess()->GetSwitchValueASCII("data"), "alt");
  const char* argv[] = {"ignored.exe", "--ignored"};
  // The arguments passed in are not used: the instance is built from the real command line of the
  // process. It also replaces the earlier instance, so "data" is gone.
  CommandLine::Init(2, argv);
  ASSERT_NE(CommandLine::ForCurrentProcess(), nullptr);
  EXPECT_FALSE(CommandLine::ForCurrentProcess()->HasSwitch(std::string("ignored")));
  EXPECT_FALSE(CommandLine::ForCurrentProcess()->HasSwitch(std::string("data")));
  EXPECT_FALSE(CommandLine::ForCurrentProcess()->GetProgram().value().empty());
  CommandLine::Reset();
  EXPECT_EQ(CommandLine::ForCurrentProcess(), nullptr);
}

}  // namespace
