// The one table of the product's benchmarks: each figure beside its twin
// (the plain Win32 or bare-library way of doing the same work, measured in
// the same run), the ratio, the goal and whether it is met. The figures
// come from Google Benchmark's JSON output, one file a program; the twins
// and goals from a table kept in one place (cmake/benchmark_goals.txt).
#pragma once

#include <map>
#include <string>
#include <vector>

namespace benchmark_table {

// One line of the goals table: "program | figure | twin | goal". A figure
// or twin is a benchmark's name, with ":counter" for one of its counters
// rather than its wall time, and with "/*" for each of its arguments (the
// twin then takes the same argument; "name/*:counter" for a counter of each). The goal is "recorded" or
// clauses joined by ";": "ratio X" (the figure at most X times its twin) and "under X unit" (ns, us, ms, s
// for times; a counter's own unit otherwise).
struct GoalLine {
  std::string program;
  std::string figure;
  std::string twin;  // may be empty
  std::string goal;
};

// The lines of `text` ('#' starts a comment); on a malformed line, none
// and `error` says which.
std::vector<GoalLine> ParseGoals(const std::string& text, std::string* error);

// One measured figure.
struct Value {
  double amount = 0;
  std::string unit;   // "ns", "us", "ms", "s", or a counter's ("ms", "us", "mb", "" ...)
  std::string error;  // the benchmark's own error, when it failed
  bool counter = false;
};

// The figures of one program's JSON output, by benchmark name and by
// "name:counter"; false when it is no such output.
bool ReadResults(const std::string& json, std::map<std::string, Value>* values);

// The Markdown table for `goals` over the programs' figures (by program
// name; a program without output shows "no result"). Each row whose figure
// or twin has no figure (missing, or its benchmark failed) is named in
// `missing` as "program figure", when given.
std::string RenderTable(const std::vector<GoalLine>& goals,
                        const std::map<std::string, std::map<std::string, Value>>& results,
                        std::vector<std::string>* missing = nullptr);

}  // namespace benchmark_table
