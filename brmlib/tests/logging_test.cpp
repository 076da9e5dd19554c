/*
 * Writes messages to the process log and compares what reaches the message handler, the debugger
 * output, the report handler and the error display. Recording functions take the place of the real
 * outputs and fill file-level vectors, since the hooks are plain functions that carry no context
 * of their own. The base fixture clears the vectors, hooks the recorders in and cuts the prefix
 * down to its fixed part; the derived fixture also replaces the display program's starter and the
 * message box. A line goes out when the temporary LogMessage is destroyed at the end of its
 * statement, so a check belongs in a later statement.
 */
#include <windows.h>
#include <shellapi.h>

#include <brm/logging/logging.h>

#include <gtest/gtest.h>
#include <test_support/files.h>
#include <test_support/temp_folder.h>

#include <regex>
#include <string>
#include <vector>

namespace {

std::vector<std::string> g_handled;
// The answer Capture gives: true ends the line there, false lets it go on to the debugger output
// and the error display.
bool g_consume = true;

bool Capture(int, const char*, int, size_t, const std::string& text) {
  g_handled.push_back(text);
  return g_consume;
}

std::vector<std::string> g_debugger;
void CaptureDebugger(const char* text) {
  g_debugger.push_back(text);
}

// Captures the lines (and the debugger output) of one test; puts back the
// process log's settings it found.
class LoggingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_handled.clear();
    g_debugger.clear();
    g_consume = true;
    logging::SetLogMessageHandler(&Capture);
    previousOutput_ = logging::SetDebugOutputForTesting(&CaptureDebugger);
    // With all four items off the prefix is only severity, file and line, so whole lines can be
    // compared as text.
    logging::SetLogItems(false, false, false, false);
    logging::SetLogDestination(0);
  }
  // Apart from the debugger hook, these are fixed values and not saved ones. A test that changes
  // anything else, such as the minimum level, has to restore it itself.
  void TearDown() override {
    logging::SetLogMessageHandler(nullptr);
    logging::SetDebugOutputForTesting(previousOutput_);
    logging::SetLogItems(true, true, true, false);
    logging::SetLogDestination(0);
    logging::SetLogReportHandler(nullptr);
    logging::SetShowErrorDialogs(false);
  }

  logging::DebugOutputFunction previousOutput_ = nullptr;
};

TEST_F(LoggingTest, PrefixNamesSeverityAndSourceFile) {
  struct Case {
    const char* file;
    int severity;
    const char* expected;
  };
  // Severities without a name are written as VERBOSE and the negated number: -2 gives VERBOSE2 and
  // 6 gives VERBOSE-6. The folder is cut at the last backslash if there is one, otherwise at the
  // last slash, so "src/x\net/a.cc" keeps "net/a.cc".
  const Case cases[] = {
      {"a.cc", 0, "[DEBUG:a.cc(12)] x\n"},         {"a.cc", 1, "[INFO:a.cc(12)] x\n"},
      {"a.cc", 2, "[WARNING:a.cc(12)] x\n"},       {"a.cc", 3, "[ERROR:a.cc(12)] x\n"},
      {"a.cc", 5, "[FATAL:a.cc(12)] x\n"},         {"a.cc", -1, "[VERBOSE1:a.cc(12)] x\n"},
      {"a.cc", -2, "[VERBOSE2:a.cc(12)] x\n"},     {"a.cc", 6, "[VERBOSE-6:a.cc(12)] x\n"},
      {nullptr, 1, "[INFO:UNKNOWN-FILE(12)] x\n"}, {"src\\net\\a.cc", 1, "[INFO:a.cc(12)] x\n"},
      {"src/net/a.cc", 1, "[INFO:a.cc(12)] x\n"},  {"src/x\\net/a.cc", 1, "[INFO:net/a.cc(12)] x\n"},
  };
  for (const Case& c : cases) {
    g_handled.clear();
    logging::LogMessage(c.file, 12, c.severity).stream() << "x";
    ASSERT_EQ(g_handled.size(), 1u);
    EXPECT_EQ(g_handled[0], c.expected) << (c.file ? c.file : "(null)") << " " << c.severity;
  }
}

TEST_F(LoggingTest, FullPrefixHoldsProcessThreadTimeAndTicks) {
  logging::SetLogItems(true, true, true, true);
  // The expected 007 shows that the stream's fill character is '0' when the text is written: a
  // width of 3 pads the 7 with zeros, not blanks.
  logging::LogMessage("dir\\pickle.cc", 120, logging::LOG_WARNING).stream() << "text" << std::setw(3) << 7;
  ASSERT_EQ(g_handled.size(), 1u);
  // Time and ticks differ on each run, so only their form is matched; the two groups capture the
  // process and thread ids for exact comparison.
  const std::regex form(
      R"(\[(\d+):(\d+):\d\d-\d\d/\d\d:\d\d:\d\d\.\d\d\d:\d+:WARNING:pickle\.cc\(120\)\] text007\n)");
  std::smatch match;
  ASSERT_TRUE(std::regex_match(g_handled[0], match, form)) << g_handled[0];
  EXPECT_EQ(std::stoul(match[1]), ::GetCurrentProcessId());
  EXPECT_EQ(std::stoul(match[2]), ::GetCurrentThreadId());
}

TEST_F(LoggingTest, HandlerGetsMessageStartAndCheckFailures) {
  // Static, because a lambda passed as a plain function pointer cannot capture a local variable.
  static size_t start = 0;
  logging::SetLogMessageHandler([](int, const char*, int, size_t messageStart, const std::string& text) {
    g_handled.push_back(text);
    start = messageStart;
    return true;
  });
  const unsigned long seven = 7, nine = 9;
  std::string* text = logging::BuildCheckOpMessage(&seven, &nine, "slot != 0");
  // The text is deleted only after this statement, when the message reading it is gone. The
  // severity is FATAL, yet the test continues.
  logging::LogMessage("b.cc", 3, logging::CheckOpString(text)).stream();
  delete text;
  ASSERT_EQ(g_handled.size(), 1u);
  EXPECT_EQ(g_handled[0], "[FATAL:b.cc(3)] Check failed: slot != 0 (7 vs. 9)\n");
  // The start is an offset into the whole line: "[FATAL:b.cc(3)] " has 16 characters, so the
  // message begins at 16.
  EXPECT_EQ(g_handled[0].substr(start), "Check failed: slot != 0 (7 vs. 9)\n");
}

TEST_F(LoggingTest, WideTextIsWrittenAsUtf8AndNullAsNullWord) {
  const wchar_t* nothing = nullptr;
  logging::LogMessage("c.cc", 1).stream() << L"caf\u00e9 " << nothing;
  ASSERT_EQ(g_handled.size(), 1u);
  EXPECT_EQ(g_handled[0], "[INFO:c.cc(1)] caf\xc3\xa9 (null)\n");
}

TEST_F(LoggingTest, MinimumLevelIsClampedAndGivesTheVlogVerbosity) {
  // The fixture does not restore the minimum level; left at 3, it would affect the tests that run
  // later.
  const int found = logging::GetMinLogLevel();
  logging::SetMinLogLevel(9);
  EXPECT_EQ(logging::GetMinLogLevel(), 4);
  // Verbosity is 1 minus the level, but not below -1: level 0 gives 1, and level 3 gives -1
  // instead of -2.
  const int levels[][2] = {{0, 1}, {1, 0}, {2, -1}, {3, -1}};
  for (const auto& level : levels) {
    logging::SetMinLogLevel(level[0]);
    EXPECT_EQ(logging::GetVlogVerbosity(), level[1]);
    EXPECT_EQ(logging::GetVlogLevelHelper("x.cc", 4), level[1]);
  }
  logging::SetMinLogLevel(found);
}

TEST_F(LoggingTest, HandlerThatConsumesStopsTheDebuggerOutput) {
  logging::SetLogDestination(2);
  logging::LogMessage("d.cc", 1).stream() << "kept";
  EXPECT_TRUE(g_debugger.empty());
  g_consume = false;
  logging::LogMessage("d.cc", 2).stream() << "passed";
  ASSERT_EQ(g_debugger.size(), 1u);
  EXPECT_EQ(g_debugger[0], "[INFO:d.cc(2)] passed\n");
}

TEST_F(LoggingTest, LastErrorIsKeptEvenWhenTheFileCannotBeOpened) {
  // Without this, Capture would consume the line before the log tries the file.
  logging::SetLogMessageHandler(nullptr);
  test_support::TempFolder folder;
  // A folder stands where the file should be, so it cannot be opened.
  ASSERT_TRUE(::CreateDirectoryW((folder / L"blocked.log").c_str(), nullptr));
  logging::BaseInitLoggingImpl_built_with_NDEBUG((folder / L"blocked.log").c_str(), 1, 1, 1, 0);
  ::SetLastError(1234);
  logging::LogMessage("e.cc", 1, logging::LOG_INFO).stream() << "lost";
  EXPECT_EQ(::GetLastError(), 1234u);
  // The folder is destroyed at the end of this body, before TearDown runs, so the destination is
  // cleared here.
  logging::SetLogDestination(0);
}

struct DisplayCall {
  std::wstring program;
  std::wstring commandLine;
  unsigned long waitMs = 0;
};
std::vector<DisplayCall> g_starts;
bool g_starts_ok = true;
std::vector<std::wstring> g_boxes;

bool RecordStart(const std::wstring& program, const std::wstring& commandLine, unsigned long waitMs) {
  g_starts.push_back({program, commandLine, waitMs});
  return g_starts_ok;
}
void RecordBox(const std::wstring& text) {
  g_boxes.push_back(text);
}

class ErrorDisplayTest : public LoggingTest {
 protected:
  void SetUp() override {
    LoggingTest::SetUp();
    // Has to follow the base SetUp, which sets it to true; a consumed line would not reach the
    // display.
    g_consume = false;
    g_starts.clear();
    g_boxes.clear();
    g_starts_ok = true;
    previousStarter_ = logging::SetDisplayStarterForTesting(&RecordStart);
    previousBox_ = logging::SetDisplayBoxForTesting(&RecordBox);
  }
  void TearDown() override {
    logging::SetDisplayStarterForTesting(previousStarter_);
    logging::SetDisplayBoxForTesting(previousBox_);
    LoggingTest::TearDown();
  }
  logging::DisplayStarterFunction previousStarter_ = nullptr;
  logging::DisplayBoxFunction previousBox_ = nullptr;
};

TEST_F(ErrorDisplayTest, ReportLineIsOneQuotedArgumentOfTheDisplayProgram) {
  logging::SetShowErrorDialogs(true);
  // Quotes, a backslash before a quote and blanks would each split or change an argument that is
  // not escaped. One backslash and a quote must become three backslashes and a quote to be read
  // back unchanged.
  const std::string hostile = "a \"b\" c\\\" & calc.exe \\";
  logging::LogMessage("f.cc", 7, logging::LOG_ERROR_REPORT).stream() << hostile;
  ASSERT_EQ(g_starts.size(), 1u);
  EXPECT_EQ(g_starts[0].program, test_support::ProgramFolder() + L"\\debug_message.exe");
  EXPECT_GT(g_starts[0].waitMs, 0u);
  // The wait must be finite, so that a display left open cannot hold the logging thread forever.
  EXPECT_NE(g_starts[0].waitMs, INFINITE);
  int count = 0;
  wchar_t** argv = ::CommandLineToArgvW(g_starts[0].commandLine.c_str(), &count);
  ASSERT_NE(argv, nullptr);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(std::wstring(argv[0]), g_starts[0].program);
  EXPECT_EQ(std::wstring(argv[1]), L"[ERROR_REPORT:f.cc(7)] a \"b\" c\\\" & calc.exe \\\n");
  ::LocalFree(argv);
  EXPECT_TRUE(g_boxes.empty());
}

TEST_F(ErrorDisplayTest, BoxStandsInWhenTheProgramDoesNotStart) {
  logging::SetShowErrorDialogs(true);
  g_starts_ok = false;
  logging::LogMessage("f.cc", 8, logging::LOG_ERROR_REPORT).stream() << "gone";
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0], L"[ERROR_REPORT:f.cc(8)] gone\n");
}

TEST_F(ErrorDisplayTest, LongLineIsCutToTheCommandLineLimit) {
  logging::SetShowErrorDialogs(true);
  logging::LogMessage("f.cc", 9, logging::LOG_ERROR_REPORT).stream() << std::string(70000, 'x');
  ASSERT_EQ(g_starts.size(), 1u);
  // 32767 characters is the limit of a Windows command line; the lower bound shows that no more
  // than needed is cut.
  EXPECT_LE(g_starts[0].commandLine.size(), 32767u);
  EXPECT_GT(g_starts[0].commandLine.size(), 30000u);
}

// The cut never leaves half of a character written as two UTF-16 units,
// whichever unit it falls on (the lead "x" moves every pair by one).
TEST_F(ErrorDisplayTest, LongLineIsCutBetweenCharacters) {
  logging::SetShowErrorDialogs(true);
  std::string wide;
  // 20000 characters make 40000 UTF-16 units, well over the limit, so the cut falls inside this
  // run.
  for (int i = 0; i < 20000; ++i) wide += "\xf0\x9f\x93\x85";  // U+1F4C5, two units
  for (const char* lead : {"", "x"}) {
    g_starts.clear();
    logging::LogMessage("f.cc", 9, logging::LOG_ERROR_REPORT).stream() << lead << wide;
    ASSERT_EQ(g_starts.size(), 1u) << lead;
    int count = 0;
    wchar_t** argv = ::CommandLineToArgvW(g_starts[0].commandLine.c_str(), &count);
    ASSERT_NE(argv, nullptr);
    ASSERT_EQ(count, 2) << lead;
    const std::wstring text = argv[1];
    ::LocalFree(argv);
    ASSERT_FALSE(text.empty()) << lead;
    // U+1F4C5 is the pair D83D DCC5, so a text ending in DCC5 ends with a whole character.
    EXPECT_EQ(text.back(), L'\xdcc5') << lead;
  }
}

TEST_F(ErrorDisplayTest, ReportHandlerOrNoDialogsMeansNoDisplay) {
  logging::LogMessage("f.cc", 10, logging::LOG_ERROR_REPORT).stream() << "quiet";
  EXPECT_TRUE(g_starts.empty());
  static std::vector<std::string> reports;
  logging::SetShowErrorDialogs(true);
  logging::SetLogReportHandler([](const std::string& text) { reports.push_back(text); });
  logging::LogMessage("f.cc", 11, logging::LOG_ERROR_REPORT).stream() << "handled";
  // FATAL reaches neither the report handler nor the display here, so the single report below is
  // the ERROR_REPORT line.
  logging::LogMessage("f.cc", 12, logging::LOG_FATAL).stream() << "goes on";
  EXPECT_TRUE(g_starts.empty());
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], "[ERROR_REPORT:f.cc(11)] handled\n");
}

}  // namespace
