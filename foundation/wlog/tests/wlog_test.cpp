/*
 * Checks the logger along two routes: WLog with CapturePolicy collects lines directly, while tests
 * that inspect CONSOLELog lines install CaptureSink. Both append to g_lines, which the fixture
 * empties before each of its tests. Most NowTime tests pass FormatNowTime chosen ticks and a
 * first-tick record of their own, so their results do not depend on the clock.
 */
#include "wlog/wlog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::wstring> g_lines;

struct CapturePolicy {
  static void Output(const std::wstring& line) { g_lines.push_back(line); }
};

void CaptureSink(const std::wstring& line) {
  g_lines.push_back(line);
}

// Checks "- HH:mm:ss.nnn " and returns what follows it.
std::wstring AfterTimeStamp(const std::wstring& line) {
  // Two characters of head, twelve of stamp and one blank make 15, so the rest starts at index 15.
  // A bad line yields a marker text that equals no expected message.
  if (line.size() < 15 || line.compare(0, 2, L"- ") != 0) return L"<bad head>";
  const std::wstring stamp = line.substr(2, 12);
  for (size_t i = 0; i < stamp.size(); ++i) {
    // Indexes 2 and 5 must be colons, index 8 the point and the other nine digits, as in
    // 10:11:12.000.
    const bool sep =
        (i == 2 || i == 5) ? stamp[i] == L':' : (i == 8 ? stamp[i] == L'.' : iswdigit(stamp[i]) != 0);
    if (!sep) return L"<bad stamp>";
  }
  if (line[14] != L' ') return L"<no blank>";
  return line.substr(15);
}

class WLogTest : public ::testing::Test {
 protected:
  void SetUp() override { g_lines.clear(); }
  void TearDown() override {
    // The sink and the threshold are process-wide, so a value left behind would change the tests
    // that follow.
    Output2CONSOLE::SetSink(nullptr);
    CONSOLELog::MaxLevel() = 7;
  }
};

TEST_F(WLogTest, LineHeadNamesLevelAndIndentsDebugLevels) {
  struct Case {
    int level;
    const wchar_t* expected;
  };
  const Case cases[] = {
      {0, L"ERROR: msg\n"},        {1, L"WARNING: msg\n"},        {2, L"INFO: msg\n"},
      {3, L"DEBUG: msg\n"},        {4, L"DEBUG1: \tmsg\n"},       {5, L"DEBUG2: \t\tmsg\n"},
      {6, L"DEBUG3: \t\t\tmsg\n"}, {7, L"DEBUG4: \t\t\t\tmsg\n"},
  };
  for (const Case& c : cases) {
    g_lines.clear();
    { WLog<CapturePolicy>().Entry(c.level) << L"msg"; }
    // The temporary has been destroyed by now, and only its destructor delivers the line.
    ASSERT_EQ(g_lines.size(), 1u) << c.level;
    EXPECT_EQ(AfterTimeStamp(g_lines[0]), c.expected) << c.level;
  }
}

TEST_F(WLogTest, LevelNamesOutsideTheTableAreEmpty) {
  EXPECT_STREQ(CONSOLELog::LevelName(-1), L"");
  EXPECT_STREQ(CONSOLELog::LevelName(8), L"");
  EXPECT_STREQ(CONSOLELog::LevelName(7), L"DEBUG4");
}

TEST_F(WLogTest, NumbersFollowTextWithoutSeparator) {
  { WLog<CapturePolicy>().Entry(2) << L"count=" << 12u << 34u << std::wstring(L" end"); }
  ASSERT_EQ(g_lines.size(), 1u);
  EXPECT_EQ(AfterTimeStamp(g_lines[0]), L"INFO: count=1234 end\n");
}

TEST_F(WLogTest, ThresholdStartsAtDebug4) {
  EXPECT_EQ(CONSOLELog::MaxLevel(), 7);
}

TEST_F(WLogTest, MacroSkipsBuildingLinesAboveTheThreshold) {
  Output2CONSOLE::SetSink(&CaptureSink);
  int evaluated = 0;
  // Counts evaluations of the streamed operand. WLOG places it in an else branch, so at threshold
  // 2 a level 3 line never calls it.
  auto touch = [&evaluated] { return ++evaluated; };
  CONSOLELog::MaxLevel() = 2;
  WLOG(3) << touch();
  EXPECT_EQ(evaluated, 0);
  EXPECT_TRUE(g_lines.empty());
  WLOG(2) << touch();
  EXPECT_EQ(evaluated, 1);
  ASSERT_EQ(g_lines.size(), 1u);
  EXPECT_EQ(AfterTimeStamp(g_lines[0]), L"INFO: 1\n");
}

TEST_F(WLogTest, ShippedPolicyEmitsNothing) {
  // SetSink returns the sink it replaces, so null here shows that none was installed.
  ASSERT_EQ(Output2CONSOLE::SetSink(nullptr), nullptr);
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  { CONSOLELog().Entry(0) << L"must stay invisible"; }
  { CAutoFunTrace trace(L"Invisible::Trace"); }
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST_F(WLogTest, ScopeTraceMarksEntryAndExit) {
  Output2CONSOLE::SetSink(&CaptureSink);
  {
    CAutoFunTrace trace(L"CDuiSettingWnd::SetData");
    // Only the entry line exists while the trace lives; its exit line follows when the block
    // closes, which makes four lines after both traces.
    ASSERT_EQ(g_lines.size(), 1u);
  }
  { CAutoFunTrace trace("CKivoScheduler::Commit"); }
  ASSERT_EQ(g_lines.size(), 4u);
  EXPECT_EQ(AfterTimeStamp(g_lines[0]), L"INFO: -->CDuiSettingWnd::SetData\n");
  EXPECT_EQ(AfterTimeStamp(g_lines[1]), L"INFO: <--CDuiSettingWnd::SetData\n");
  EXPECT_EQ(AfterTimeStamp(g_lines[2]), L"INFO: -->CKivoScheduler::Commit\n");
  EXPECT_EQ(AfterTimeStamp(g_lines[3]), L"INFO: <--CKivoScheduler::Commit\n");
}

TEST_F(WLogTest, ScopeTraceIsSilentBelowInfoThreshold) {
  Output2CONSOLE::SetSink(&CaptureSink);
  // One below the level 2 that traces use, so neither line is built.
  CONSOLELog::MaxLevel() = 1;
  { CAutoFunTrace trace(L"Quiet"); }
  EXPECT_TRUE(g_lines.empty());
}

TEST(NowTimeTest, FirstSuccessfulCallStartsTheCountAtZero) {
  DWORD first = 0;
  bool have = false;
  EXPECT_EQ(FormatNowTime(L"10:11:12", 123456, first, have), L"10:11:12.000");
  // 1500 ms modulo 1000 leaves 500; the next case leaves 7, padded to 007.
  EXPECT_EQ(FormatNowTime(L"10:11:13", 123456 + 1500, first, have), L"10:11:13.500");
  EXPECT_EQ(FormatNowTime(L"10:11:13", 123456 + 1007, first, have), L"10:11:13.007");
}

TEST(NowTimeTest, FailedFormatGivesErrorTextAndStoresNoTick) {
  DWORD first = 0;
  bool have = false;
  EXPECT_EQ(FormatNowTime(nullptr, 5000, first, have), L"Error in NowTime()");
  EXPECT_FALSE(have);
  // Had the failed call stored 5000, the count here would be 2042 modulo 1000, shown as 042.
  EXPECT_EQ(FormatNowTime(L"00:00:00", 7042, first, have), L"00:00:00.000");
}

TEST(NowTimeTest, CountSurvivesTickWrap) {
  DWORD first = 0;
  bool have = false;
  FormatNowTime(L"t", 0xFFFFFF00u, first, have);
  // 0x100 ticks until the wrap plus 50 after it: 306 ms.
  EXPECT_EQ(FormatNowTime(L"t", 50, first, have), L"t.306");
}

TEST(NowTimeTest, RealClockGivesTimeOfDayAndCount) {
  const std::wstring now = NowTime();
  // Eight characters of time, a point and three digits; the error text is longer and would fail
  // here.
  ASSERT_EQ(now.size(), 12u) << std::string(now.begin(), now.end());
  EXPECT_EQ(now[2], L':');
  EXPECT_EQ(now[5], L':');
  EXPECT_EQ(now[8], L'.');
}

}  // namespace
