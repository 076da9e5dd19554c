// The one benchmark table: the goals table's lines, the figures read from
// Google Benchmark's JSON output, and each row's twin, ratio and verdict.
#include "test_support/benchmark_table.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using benchmark_table::GoalLine;
using benchmark_table::ParseGoals;
using benchmark_table::ReadResults;
using benchmark_table::RenderTable;
using benchmark_table::Value;

// The comment line and the blank line yield no goals, so five lines of text give three entries.
// The size is asserted because the entries are indexed next.
TEST(BenchmarkTableTest, GoalLinesAreReadAndMalformedOnesRefused) {
  std::string error;
  const std::vector<GoalLine> lines = ParseGoals(
      "# comment\n\n"
      "prog | BM_A | BM_B | ratio 2; under 50 ms  # trailing comment\n"
      "prog | BM_C/*:n_us | BM_D/*:n_us | under 2000 us\n"
      "other | BM_E | | recorded\n",
      &error);
  ASSERT_EQ(lines.size(), 3u) << error;
  EXPECT_EQ(lines[0].program, "prog");
  EXPECT_EQ(lines[0].figure, "BM_A");
  EXPECT_EQ(lines[0].twin, "BM_B");
  // The goal keeps both clauses as one text, while the trailing comment and the blanks before it
  // are gone.
  EXPECT_EQ(lines[0].goal, "ratio 2; under 50 ms");
  // A twin column that is present but blank means no twin; leaving the column out altogether is
  // refused below.
  EXPECT_EQ(lines[2].twin, "");

  const struct {
    const char* line;
  } bad[] = {
      {"prog | BM_A | BM_B\n"},                   // no goal
      {"prog | BM_A | | ratio 2\n"},              // a ratio without a twin
      {"prog | BM_A | BM_B | under 50\n"},        // no unit
      {"prog | BM_A | BM_B | faster\n"},          // no such goal
      {"prog | BM_A | BM_B | ratio two\n"},       // no number
      {"prog | BM_A/* | BM_B | recorded\n"},      // arguments on one side only
      {"prog | BM_A | BM_B | ratio 2 please\n"},  // more than a clause
  };
  for (const auto& c : bad) {
    SCOPED_TRACE(c.line);
    // The same string serves all cases; without clearing it, an earlier message could satisfy the
    // check for a case that reported nothing.
    error.clear();
    EXPECT_TRUE(ParseGoals(std::string("prog | BM_Z | | recorded\n") + c.line, &error).empty());
    EXPECT_EQ(error.compare(0, 7, "line 2:"), 0) << error;
  }
}

// One program's output as Google Benchmark writes it.
const char kOutput[] = R"({
  "context": {"date": "2026-12-14T08:00:00+00:00"},
  "benchmarks": [
    {"name": "BM_Toolkit/iterations:30/manual_time", "run_name": "BM_Toolkit/iterations:30/manual_time",
     "run_type": "iteration", "iterations": 30,
     "real_time": 43.8, "cpu_time": 20.0, "time_unit": "ms"},
    {"name": "BM_Plain", "run_name": "BM_Plain", "run_type": "iteration", "iterations": 30,
     "real_time": 24500, "cpu_time": 20.0, "time_unit": "us"},
    {"name": "BM_Slow/65536", "run_name": "BM_Slow/65536", "run_type": "iteration", "iterations": 3,
     "real_time": 6658495, "cpu_time": 1.0, "time_unit": "ns"},
    {"name": "BM_Base/65536", "run_name": "BM_Base/65536", "run_type": "iteration", "iterations": 3,
     "real_time": 2952.1, "cpu_time": 1.0, "time_unit": "us"},
    {"name": "BM_Slow/1024", "run_name": "BM_Slow/1024", "run_type": "iteration", "iterations": 3,
     "real_time": 3.0, "cpu_time": 3.0, "time_unit": "ms"},
    {"name": "BM_Slow/4096", "run_name": "BM_Slow/4096", "run_type": "iteration", "iterations": 3,
     "real_time": 9.2, "cpu_time": 9.2, "time_unit": "ms"},
    {"name": "BM_Base/1024", "run_name": "BM_Base/1024", "run_type": "iteration", "iterations": 3,
     "real_time": 2.0, "cpu_time": 2.0, "time_unit": "ms"},
    {"name": "BM_Base/4096", "run_name": "BM_Base/4096", "run_type": "iteration", "iterations": 3,
     "real_time": 8.0, "cpu_time": 8.0, "time_unit": "ms"},
    {"name": "BM_Host", "run_name": "BM_Host", "run_type": "iteration", "iterations": 1,
     "real_time": 900, "cpu_time": 5, "time_unit": "ms", "addin_ms": 32.5, "empty_ms": 2.6,
     "added_mb": 0.45, "cpu_ms_per_s": 25.0},
    {"name": "BM_Host_mean", "run_name": "BM_Host", "run_type": "aggregate", "aggregate_name": "mean",
     "real_time": 1, "cpu_time": 1, "time_unit": "ms"},
    {"name": "BM_Broken", "run_name": "BM_Broken", "run_type": "iteration", "iterations": 0,
     "real_time": 0, "cpu_time": 0, "time_unit": "ns", "error_occurred": true,
     "error_message": "no window painted"}
  ]
})";

// The cells of the row whose figure is `figure`.
std::vector<std::string> Row(const std::string& table, const std::string& figure) {
  // Returns the first line holding the figure as a whole cell; the backticks keep BM_Slow from
  // matching BM_Slow/1024. A twin's cell would match as well, so ask only for figures whose own
  // row comes first. No match gives an empty list, which then fails the caller's comparison.
  std::istringstream lines(table);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.find("| `" + figure + "` |") == std::string::npos) continue;
    // Without the outer "| " and " |".
    const std::string body = line.substr(2, line.size() - 4);
    std::vector<std::string> cells;
    std::size_t start = 0;
    // For "`prog` | `BM_A`" the bar is found at 6, the first cell is characters 0 to 5 and the
    // next starts at 9. The last cell has no separator after it and is added behind the loop.
    for (std::size_t bar = body.find(" | "); bar != std::string::npos; bar = body.find(" | ", start)) {
      cells.push_back(body.substr(start, bar - start));
      start = bar + 3;
    }
    cells.push_back(body.substr(start));
    return cells;
  }
  return {};
}

// Runs the full chain: results read from the JSON text, goals parsed from lines, then both joined
// into a table. The goals name benchmarks without the "/iterations:30/manual_time" ending that the
// output carries.
TEST(BenchmarkTableTest, EachFigureStandsBesideItsTwinWithRatioGoalAndVerdict) {
  std::map<std::string, Value> values;
  ASSERT_TRUE(ReadResults(kOutput, &values));
  // Only prog has results; the program gone is left out on purpose, to see what its row becomes.
  std::map<std::string, std::map<std::string, Value>> results = {{"prog", values}};
  std::string error;
  const std::vector<GoalLine> goals = ParseGoals(
      "prog | BM_Toolkit | BM_Plain | ratio 2\n"
      "prog | BM_Slow/* | BM_Base/* | ratio 1.2\n"
      "prog | BM_Host:addin_ms | BM_Host:empty_ms | ratio 2; under 50 ms\n"
      "prog | BM_Host:added_mb | | under 20 mb\n"
      "prog | BM_Host:cpu_ms_per_s | | recorded\n"
      "prog | BM_Broken | BM_Plain | ratio 2\n"
      "prog | BM_Missing | | under 1 s\n"
      "gone | BM_Toolkit | BM_Plain | recorded\n",
      &error);
  ASSERT_FALSE(goals.empty()) << error;
  std::vector<std::string> missing;
  const std::string table = RenderTable(goals, results, &missing);

  // Times are brought to one unit before dividing: 24500 us is 24.5 ms, and 43.8 / 24.5 gives
  // 1.79x. In the same way 6658495 ns over 2952.1 us gives 2.26x. Where a goal has two clauses the
  // verdict names the one that failed: 32.5 / 2.6 is 12.50x and misses ratio 2, although 32.5 ms
  // is under 50 ms. A failed benchmark still shows its twin's time, but no ratio.
  const struct {
    const char* figure;
    std::vector<std::string> cells;  // program to verdict
  } rows[] = {
      {"BM_Toolkit",
       {"`prog`", "`BM_Toolkit`", "43.8 ms", "`BM_Plain`", "24.5 ms", "1.79x", "ratio 2", "met"}},
      {"BM_Slow/1024",
       {"`prog`", "`BM_Slow/1024`", "3.00 ms", "`BM_Base/1024`", "2.00 ms", "1.50x", "ratio 1.2",
        "not met (ratio 1.2)"}},
      {"BM_Slow/4096",
       {"`prog`", "`BM_Slow/4096`", "9.20 ms", "`BM_Base/4096`", "8.00 ms", "1.15x", "ratio 1.2", "met"}},
      {"BM_Slow/65536",
       {"`prog`", "`BM_Slow/65536`", "6.66 ms", "`BM_Base/65536`", "2.95 ms", "2.26x", "ratio 1.2",
        "not met (ratio 1.2)"}},
      {"BM_Host:cpu_ms_per_s",
       {"`prog`", "`BM_Host:cpu_ms_per_s`", "25.0", "–", "–", "–", "recorded", "recorded"}},
      {"BM_Host:addin_ms",
       {"`prog`", "`BM_Host:addin_ms`", "32.5 ms", "`BM_Host:empty_ms`", "2.60 ms", "12.50x",
        "ratio 2; under 50 ms", "not met (ratio 2)"}},
      {"BM_Host:added_mb", {"`prog`", "`BM_Host:added_mb`", "0.45 MB", "–", "–", "–", "under 20 mb", "met"}},
      {"BM_Broken",
       {"`prog`", "`BM_Broken`", "failed: no window painted", "`BM_Plain`", "24.5 ms", "–", "ratio 2",
        "no result"}},
      {"BM_Missing", {"`prog`", "`BM_Missing`", "no result", "–", "–", "–", "under 1 s", "no result"}},
  };
  // Checks whole rows, so a shifted or additional column fails as well as a wrong value. The full
  // table is printed on failure.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.figure);
    EXPECT_EQ(Row(table, row.figure), row.cells) << table;
  }
  // Each argument of a "/*" figure, in the order of its numbers.
  EXPECT_LT(table.find("BM_Slow/1024`"), table.find("BM_Slow/4096`"));
  // The output lists 65536 before the smaller arguments, so the rows cannot just follow the order
  // in which results were read. The closing backtick ends the number in the search.
  EXPECT_LT(table.find("BM_Slow/4096`"), table.find("BM_Slow/65536`"));
  // A program without output still has its row.
  EXPECT_NE(table.find("| `gone` | `BM_Toolkit` | no result |"), std::string::npos) << table;
  // Every row without a figure of its own or of its twin is named, and no other.
  EXPECT_EQ(missing, (std::vector<std::string>{"prog BM_Broken", "prog BM_Missing", "gone BM_Toolkit"}));
  // The aggregate of a repeated run is not taken for the run.
  EXPECT_EQ(Row(table, "BM_Host:addin_ms").size(), 8u);
  // Text that is not JSON must be reported through the return value. Nothing is claimed about what
  // values holds afterwards.
  EXPECT_FALSE(ReadResults("not json", &values));
}

// Repetitions run interleaved with the program's other benchmarks, as the
// report runs them: each row stands by its fastest repetition, whole. Their
// aggregates may hold a NaN.
TEST(BenchmarkTableTest, RepeatedRunsStandByTheirFastestAndAFailedOneByItsError) {
  // The fastest BM_Filter run is the middle one of 131, 78.5 and 96, so taking the first or the
  // last repetition would fail. BM_Flaky fails between two good runs, and its failed run has a
  // time of 0 that would win if it counted as a figure. NaN is not valid JSON, so a strict parser
  // would refuse this text.
  const char kRepeated[] = R"({"benchmarks": [
    {"name": "BM_Filter", "run_name": "BM_Filter", "run_type": "iteration", "repetitions": 3,
     "repetition_index": 0, "real_time": 131, "time_unit": "ms", "peak_heap_mb": 12.5},
    {"name": "BM_Flaky", "run_name": "BM_Flaky", "run_type": "iteration", "repetitions": 3,
     "repetition_index": 0, "real_time": 5, "time_unit": "ms"},
    {"name": "BM_Filter", "run_name": "BM_Filter", "run_type": "iteration", "repetitions": 3,
     "repetition_index": 1, "real_time": 78.5, "time_unit": "ms", "peak_heap_mb": 12.7},
    {"name": "BM_Flaky", "run_name": "BM_Flaky", "run_type": "iteration", "repetitions": 3,
     "repetition_index": 1, "real_time": 0, "time_unit": "ms", "error_occurred": true,
     "error_message": "not found"},
    {"name": "BM_Filter", "run_name": "BM_Filter", "run_type": "iteration", "repetitions": 3,
     "repetition_index": 2, "real_time": 96, "time_unit": "ms", "peak_heap_mb": 12.6},
    {"name": "BM_Flaky", "run_name": "BM_Flaky", "run_type": "iteration", "repetitions": 3,
     "repetition_index": 2, "real_time": 4, "time_unit": "ms"},
    {"name": "BM_Filter_cv", "run_name": "BM_Filter", "run_type": "aggregate", "repetitions": 3,
     "aggregate_name": "cv", "real_time": 0.2, "time_unit": "ms", "peak_heap_mb": NaN}
  ]})";
  std::map<std::string, Value> values;
  ASSERT_TRUE(ReadResults(kRepeated, &values));
  // Checked before the lookups below, because operator[] on a map creates a missing entry.
  ASSERT_EQ(values.count("BM_Filter"), 1u);
  EXPECT_DOUBLE_EQ(values["BM_Filter"].amount, 78.5);
  // The three peaks are 12.5, 12.7 and 12.6, so choosing the smallest for each figure separately
  // would give 12.5 and fail here.
  EXPECT_DOUBLE_EQ(values["BM_Filter:peak_heap_mb"].amount, 12.7);  // of the same repetition
  // A single failed repetition decides for the whole benchmark, even though a good one follows it.
  EXPECT_EQ(values["BM_Flaky"].error, "not found");
  // The aggregate shares the run name BM_Filter and has a real_time of 0.2; read as a repetition
  // it would have beaten 78.5.
  EXPECT_EQ(values.count("BM_Filter_cv"), 0u);
}

}  // namespace
