/*
 * Joins a text table of goals with Google Benchmark's JSON output and renders a Markdown table
 * with the verdict on each goal. ParseGoals yields the goal lines, and ReadResults turns one
 * program's JSON into a map from name to value, where a counter is filed as "name:counter".
 * RenderTable looks up figures and twins in those maps by exact name, so the names ReadResults
 * stores must be spelled as in the goals. A failed run travels along as a value with an error
 * text, so it still gets its row. Nothing is kept between calls.
 */
#include "test_support/benchmark_table.h"

#include <json/json.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>

namespace benchmark_table {
namespace {

// A line feed is not stripped, since the callers pass text already cut at line ends; the carriage
// return of a Windows line ending is.
std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Empty parts are kept, because ParseGoals counts them: "a||c" gives three parts, the middle one
// empty. Empty text gives no parts at all.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, separator)) parts.push_back(Trim(part));
  // getline reports no last part after a closing separator, so "a|b|" would give two parts instead
  // of three without this line.
  if (!text.empty() && text.back() == separator) parts.push_back(std::string());
  return parts;
}

// Nanoseconds per unit; 0 for a unit that is no time.
double TimeScale(const std::string& unit) {
  if (unit == "ns") return 1;
  if (unit == "us") return 1e3;
  if (unit == "ms") return 1e6;
  if (unit == "s") return 1e9;
  return 0;
}

// A counter's unit from the end of its name ("addin_startup_ms").
std::string CounterUnit(const std::string& counter) {
  const auto underscore = counter.rfind('_');
  if (underscore == std::string::npos) return std::string();
  const std::string unit = counter.substr(underscore + 1);
  // "mb" is the one unit here that is no time. Any other ending, as in "items_per_second", leaves
  // the counter without a unit.
  if (unit == "ns" || unit == "us" || unit == "ms" || unit == "mb") return unit;
  return std::string();
}

// `value` in `unit`: false when the two do not convert.
bool In(const Value& value, const std::string& unit, double* amount) {
  // Equal units need no scale, which lets "mb" be compared with "mb" and two counters without a
  // unit with each other.
  if (value.unit == unit) {
    *amount = value.amount;
    return true;
  }
  // Goes by way of nanoseconds: 1500 us to ms is 1500 * 1e3 / 1e6 = 1.5.
  const double from = TimeScale(value.unit), to = TimeScale(unit);
  if (from == 0 || to == 0) return false;
  *amount = value.amount * from / to;
  return true;
}

std::string Number(double amount) {
  char text[64] = {};
  const double size = amount < 0 ? -amount : amount;
  if (size >= 100) {
    std::snprintf(text, sizeof text, "%.0f", amount);
  } else if (size >= 10) {
    std::snprintf(text, sizeof text, "%.1f", amount);
  } else if (size >= 1) {
    std::snprintf(text, sizeof text, "%.2f", amount);
  } else {
    std::snprintf(text, sizeof text, "%.3g", amount);
  }
  return text;
}

std::string Shown(const Value& value) {
  if (!value.error.empty()) return "failed: " + value.error;
  // A time in the unit that keeps it under a thousand.
  Value shown = value;
  if (TimeScale(value.unit) > 0) {
    // Each step converts the original value, not the previous step's result. 1500000 ns is tried
    // as 1500000 ns, then 1500 us, and stops at "1.50 ms". Seconds are the last resort and may
    // pass a thousand.
    for (const char* unit : {"ns", "us", "ms", "s"}) {
      In(value, unit, &shown.amount);
      shown.unit = unit;
      if (shown.amount < 1000) break;
    }
  }
  const std::string unit = shown.unit == "us" ? "µs" : shown.unit == "mb" ? "MB" : shown.unit;
  return unit.empty() ? Number(shown.amount) : Number(shown.amount) + " " + unit;
}

// Arguments in their order: numbers by value, the rest by text.
bool ArgumentBefore(const std::string& a, const std::string& b) {
  const bool aNumber = !a.empty() && a.find_first_not_of("0123456789") == std::string::npos;
  const bool bNumber = !b.empty() && b.find_first_not_of("0123456789") == std::string::npos;
  // For plain digits the shorter text is the smaller number, so "8" comes before "64" with no
  // conversion that could overflow. An argument such as "8/16" is not all digits and is ordered as
  // text.
  if (aNumber && bNumber) return a.size() != b.size() ? a.size() < b.size() : a < b;
  return a < b;
}

// Whether the name stands for each argument of a benchmark ("name/*", or
// "name/*:counter").
bool IsWild(const std::string& name) {
  return name.find("/*") != std::string::npos;
}

// A figure's name with its "*" replaced by `argument`.
std::string WithArgument(const std::string& name, const std::string& argument) {
  const std::size_t star = name.find("/*");
  if (star == std::string::npos) return name;
  return name.substr(0, star + 1) + argument + name.substr(star + 2);
}

struct Verdict {
  std::string ratio;  // empty without a twin
  std::string met;
};

// Works out the ratio and the verdict for one row; either pointer may be null when there is no
// such result. With a figure of 3 ms, a twin of 2000 us and the goal "ratio 1.2; under 5 ms", the
// twin converts to 2 ms, the ratio is 1.50x and the verdict is "not met (ratio 1.2)".
Verdict Judge(const std::string& goal, const Value* figure, const Value* twin) {
  Verdict verdict;
  // Negative means that no ratio could be formed: a side is missing or failed, the units do not
  // convert, or the twin is not above zero.
  double ratio = -1;
  if (figure != nullptr && twin != nullptr && figure->error.empty() && twin->error.empty()) {
    double twinAmount = 0;
    if (In(*twin, figure->unit, &twinAmount) && twinAmount > 0) {
      ratio = figure->amount / twinAmount;
      char text[32] = {};
      std::snprintf(text, sizeof text, "%.2fx", ratio);
      verdict.ratio = text;
    }
  }
  // Comes after the ratio, so a row that is only recorded still shows one, and before the check
  // for a figure, so its verdict stays "recorded" even without a result.
  if (goal == "recorded") {
    verdict.met = "recorded";
    return verdict;
  }
  if (figure == nullptr || !figure->error.empty()) {
    verdict.met = "no result";
    return verdict;
  }
  std::vector<std::string> missed;
  bool unknown = false;
  for (const std::string& clause : Split(goal, ';')) {
    std::istringstream in(clause);
    std::string word, unit;
    double limit = 0;
    in >> word >> limit;
    if (word == "ratio") {
      if (ratio < 0) {
        // A clause that cannot be judged is only noted, since another clause may still prove the
        // goal missed.
        unknown = true;
      } else if (ratio > limit) {
        missed.push_back(clause);
      }
    } else if (word == "under") {
      in >> unit;
      double amount = 0;
      if (!In(*figure, unit, &amount)) {
        unknown = true;
      } else if (amount >= limit) {
        missed.push_back(clause);
      }
    }
  }
  // A proven miss outweighs an unknown clause; "met" needs every clause judged and kept.
  if (!missed.empty()) {
    verdict.met = "not met";
    for (std::size_t i = 0; i < missed.size(); ++i) verdict.met += (i == 0 ? " (" : "; ") + missed[i];
    verdict.met += ")";
  } else {
    verdict.met = unknown ? "no result" : "met";
  }
  return verdict;
}

// Escapes the pipe, which would otherwise end the table cell early, for instance in a benchmark's
// error message. Empty text becomes a dash.
std::string Cell(const std::string& text) {
  std::string cell;
  for (char c : text) {
    if (c == '|') cell += '\\';
    cell += c;
  }
  return cell.empty() ? "–" : cell;
}

// A run's name without what Google Benchmark adds for its settings
// ("/iterations:30", "/manual_time", ...): the name the goals table uses.
std::string BareName(const std::string& name) {
  static const char* const kSettings[] = {"iterations:", "repeats:",    "min_time:", "min_warmup_time:",
                                          "threads:",    "manual_time", "real_time", "process_time"};
  std::string bare;
  // "Sort/64/iterations:30" splits into three parts and is joined again as "Sort/64". Without this
  // the run would not match a goal written for "Sort/64".
  for (const std::string& part : Split(name, '/')) {
    bool setting = false;
    for (const char* prefix : kSettings)
      setting = setting || part.compare(0, std::strlen(prefix), prefix) == 0;
    if (setting) continue;
    if (!bare.empty()) bare += '/';
    bare += part;
  }
  return bare;
}

}  // namespace

// Reads lines of the form program | figure | twin | goal, where "#" starts a comment and only the
// twin may be empty. The first bad line drops the whole result: the return is empty and the error
// names the line, counted from 1 with blank and comment lines included.
std::vector<GoalLine> ParseGoals(const std::string& text, std::string* error) {
  std::vector<GoalLine> lines;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    const std::string content = Trim(line.substr(0, line.find('#')));
    if (content.empty()) continue;
    const std::vector<std::string> parts = Split(content, '|');
    bool valid = parts.size() == 4 && !parts[0].empty() && !parts[1].empty() && !parts[3].empty();
    if (valid && parts[3] != "recorded") {
      for (const std::string& clause : Split(parts[3], ';')) {
        std::istringstream words(clause);
        std::string word, unit, rest;
        double limit = 0;
        words >> word >> limit;
        // Must be taken before the next reads: reading past the end of the clause also sets the
        // fail state, which would turn a good "ratio 2" into a bad one.
        const bool positive = !words.fail() && limit > 0;
        if (word == "under") words >> unit;
        // Picks up leftover words, so "ratio 2 ms" is refused because "ms" remains.
        words >> rest;
        if (!positive || !rest.empty() || (word != "ratio" && word != "under") ||
            (word == "under" && unit.empty()) || (word == "ratio" && parts[2].empty()))
          valid = false;
      }
    }
    if (valid && !parts[2].empty() && IsWild(parts[1]) != IsWild(parts[2])) valid = false;
    if (!valid) {
      if (error != nullptr)
        *error = "line " + std::to_string(number) + ": \"" + content + "\" is no goal line";
      return {};
    }
    lines.push_back({parts[0], parts[1], parts[2], parts[3]});
  }
  return lines;
}

// Adds one program's results to the map; false, with the map untouched, when the text is not JSON
// or holds no "benchmarks" array.
bool ReadResults(const std::string& json, std::map<std::string, Value>* values) {
  Json::CharReaderBuilder builder;
  // The coefficient of variation of a counter that never varies is written
  // NaN, which standard JSON has no word for.
  builder["allowSpecialFloats"] = true;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value root;
  if (!reader->parse(json.data(), json.data() + json.size(), &root, nullptr) || !root.isObject() ||
      !root["benchmarks"].isArray())
    return false;
  // Of a benchmark's repetitions the table takes the fastest, with the
  // counters measured in it: the others were slowed by what else the
  // machine ran. One that failed stands for them all. Aggregates are no runs.
  std::map<std::string, const Json::Value*> chosen;
  for (const Json::Value& run : root["benchmarks"]) {
    if (!run.isObject() || !run["name"].isString()) continue;
    if (run.isMember("run_type") && run["run_type"].asString() != "iteration") continue;
    const std::string name =
        BareName(run["run_name"].isString() ? run["run_name"].asString() : run["name"].asString());
    // A reference to the map's slot, null on the name's first run, so assigning to it below
    // replaces the chosen run. Times 12, 10 and 11 leave the run with 10; after a failed run
    // nothing replaces it.
    const Json::Value*& kept = chosen[name];
    if (kept == nullptr ||
        (!(*kept)["error_occurred"].asBool() &&
         (run["error_occurred"].asBool() || run["real_time"].asDouble() < (*kept)["real_time"].asDouble())))
      kept = &run;
  }
  for (const auto& [name, kept] : chosen) {
    const Json::Value& run = *kept;
    Value time;
    if (run["error_occurred"].asBool()) {
      time.error = run["error_message"].isString() ? run["error_message"].asString() : "error";
    } else {
      time.amount = run["real_time"].asDouble();
      time.unit = run["time_unit"].isString() ? run["time_unit"].asString() : "ns";
    }
    (*values)[name] = time;
    for (const std::string& member : run.getMemberNames()) {
      static const char* const kNotCounters[] = {"name",
                                                 "family_index",
                                                 "per_family_instance_index",
                                                 "run_name",
                                                 "run_type",
                                                 "repetitions",
                                                 "repetition_index",
                                                 "threads",
                                                 "iterations",
                                                 "real_time",
                                                 "cpu_time",
                                                 "time_unit",
                                                 "error_occurred",
                                                 "error_message",
                                                 "aggregate_name",
                                                 "aggregate_unit",
                                                 "label"};
      bool counter = run[member].isNumeric();
      // Numeric members that Google Benchmark writes for every run are no counters; without this
      // list "iterations" would become a figure.
      for (const char* other : kNotCounters) counter = counter && member != other;
      if (!counter) continue;
      Value value;
      value.amount = run[member].asDouble();
      value.unit = CounterUnit(member);
      // Counters of a failed run carry its error too, so a goal on a counter shows the failure and
      // not a number.
      value.error = time.error;
      value.counter = true;
      (*values)[name + ":" + member] = value;
    }
  }
  return true;
}

std::string RenderTable(const std::vector<GoalLine>& goals,
                        const std::map<std::string, std::map<std::string, Value>>& results,
                        std::vector<std::string>* missing) {
  std::string table =
      "| Program | Benchmark | Figure | Twin | Twin's figure | Ratio | Goal | Met |\n"
      "|---|---|---|---|---|---|---|---|\n";
  for (const GoalLine& goal : goals) {
    const auto program = results.find(goal.program);
    // The figure's arguments: each run of a "/*" figure, or the one name.
    std::vector<std::string> arguments;
    if (IsWild(goal.figure) && program != results.end()) {
      const std::string stem = goal.figure.substr(0, goal.figure.find("/*") + 1);
      for (const auto& entry : program->second) {
        if (entry.first.compare(0, stem.size(), stem) == 0 && !entry.second.counter)
          arguments.push_back(entry.first.substr(stem.size()));
      }
    }
    std::sort(arguments.begin(), arguments.end(), ArgumentBefore);
    // One empty argument keeps the row for a plain name, and for a wild figure without runs, which
    // then shows "no result" instead of vanishing from the table.
    if (arguments.empty()) arguments.push_back(std::string());
    for (const std::string& argument : arguments) {
      const std::string figureName = WithArgument(goal.figure, argument);
      const std::string twinName = WithArgument(goal.twin, argument);
      const Value* figure = nullptr;
      const Value* twin = nullptr;
      if (program != results.end()) {
        const auto f = program->second.find(figureName);
        if (f != program->second.end()) figure = &f->second;
        const auto t = program->second.find(twinName);
        // An empty twin name means the goal has no twin, which is no failure.
        if (!twinName.empty() && t != program->second.end()) twin = &t->second;
      }
      const Verdict verdict = Judge(goal.goal, figure, twin);
      const bool figureFailed = figure == nullptr || !figure->error.empty();
      // A failed twin reports the row as missing even when the figure itself ran, and also for
      // goals that are only recorded.
      const bool twinFailed = !twinName.empty() && (twin == nullptr || !twin->error.empty());
      if (missing != nullptr && (figureFailed || twinFailed))
        missing->push_back(goal.program + " " + figureName);
      table += "| `" + goal.program + "` | `" + figureName + "` | " +
               Cell(figure != nullptr ? Shown(*figure) : "no result") + " | " +
               (twinName.empty() ? std::string("–") : "`" + twinName + "`") + " | " +
               Cell(twinName.empty()  ? ""
                    : twin != nullptr ? Shown(*twin)
                                      : "no result") +
               " | " + Cell(verdict.ratio) + " | " + Cell(goal.goal) + " | " + Cell(verdict.met) + " |\n";
    }
  }
  return table;
}

}  // namespace benchmark_table
