// benchmark_report <goals file> <results folder> <output file> [note]:
// writes the product's one benchmark table from the goals table and the
// programs' JSON outputs (<results folder>/<program>.json) into the output
// file, with the note about the machine before it. Exit code 1 when the
// goals table cannot be read, the file cannot be written, or a row of the
// table has no figure (a benchmark that failed, or yields none): the table is
// still written, so that what did run can be read.
#include <cstdio>
#include <map>
#include <string>

#include "test_support/benchmark_table.h"
#include "test_support/files.h"

namespace {

std::wstring Wide(const char* text) {
  std::wstring wide;
  for (; *text != 0; ++text) wide += static_cast<wchar_t>(static_cast<unsigned char>(*text));
  return wide;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: benchmark_report <goals file> <results folder> <output file> [note]\n");
    return 1;
  }
  const std::string goalsText = test_support::ReadBytes(Wide(argv[1]));
  if (goalsText.empty()) {
    std::fprintf(stderr, "benchmark_report: %s cannot be read\n", argv[1]);
    return 1;
  }
  std::string error;
  const std::vector<benchmark_table::GoalLine> goals = benchmark_table::ParseGoals(goalsText, &error);
  if (goals.empty()) {
    std::fprintf(stderr, "benchmark_report: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  std::map<std::string, std::map<std::string, benchmark_table::Value>> results;
  for (const benchmark_table::GoalLine& goal : goals) {
    if (results.count(goal.program) != 0) continue;
    const std::string json =
        test_support::ReadBytes(Wide(argv[2]) + L"\\" + Wide(goal.program.c_str()) + L".json");
    std::map<std::string, benchmark_table::Value> values;
    if (benchmark_table::ReadResults(json, &values)) results[goal.program] = values;
  }
  std::string page =
      "# Benchmarks\n\n"
      "Every benchmark of the product, each figure beside its twin (the same work done the plain Win32\n"
      "or bare-library way, measured in the same run), the ratio, the goal and whether it is met.\n"
      "Written by `cmake --build build/x64 --target benchmark_report`, which runs every benchmark\n"
      "program under Wine; the twins and goals are kept in `cmake/benchmark_goals.txt`. What each\n"
      "benchmark measures, and why the figures are what they are, is told beside the benchmarks:\n"
      "[brmlib](brmlib/tests/BENCHMARKS.md), [duilib](duilib/tests/BENCHMARKS.md),\n"
      "[meetplanner](meetplanner/tests/BENCHMARKS.md), [mailaddin](mailaddin/tests/BENCHMARKS.md),\n"
      "[addinstarter](addinstarter/tests/BENCHMARKS.md).\n\n";
  if (argc > 4) page += std::string(argv[4]) + "\n\n";
  std::vector<std::string> missing;
  page += benchmark_table::RenderTable(goals, results, &missing);
  if (!test_support::WriteBytes(Wide(argv[3]), page)) {
    std::fprintf(stderr, "benchmark_report: %s cannot be written\n", argv[3]);
    return 1;
  }
  for (const std::string& row : missing)
    std::fprintf(stderr, "benchmark_report: no result for %s\n", row.c_str());
  return missing.empty() ? 0 : 1;
}
