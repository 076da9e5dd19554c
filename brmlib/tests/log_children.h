// The logging tests' other processes: copies of the running test program
// that run one of its disabled tests, with their orders in the environment,
// and the lines that they write, tagged and numbered.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>
#include <test_support/files.h>
#include <test_support/process.h>

#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace log_children {

inline std::string Env(const char* name) {
  char value[1024] = {};
  const DWORD length = ::GetEnvironmentVariableA(name, value, sizeof(value));
  return length && length < sizeof(value) ? std::string(value, length) : std::string();
}

// Starts this program running the disabled test `test` (its full name); null
// when it cannot be started.
inline HANDLE StartSelf(const char* test) {
  wchar_t program[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, program, MAX_PATH);
  const std::string filter(test);
  std::wstring commandLine = L"\"" + std::wstring(program) +
                             L"\" --gtest_also_run_disabled_tests --gtest_filter=" +
                             std::wstring(filter.begin(), filter.end());
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info = {};
  if (!::CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &info))
    return nullptr;
  ::CloseHandle(info.hThread);
  return info.hProcess;
}

// The exit code of a child; a child that overstays its (generous) limit is
// ended and fails the test, since logging must never hang.
inline DWORD Finish(HANDLE process, DWORD timeoutMs = 120000) {
  if (!process) return test_support::kProgramNotStarted;
  DWORD code = test_support::kProgramTimedOut;
  if (::WaitForSingleObject(process, timeoutMs) == WAIT_OBJECT_0)
    ::GetExitCodeProcess(process, &code);
  else
    ::TerminateProcess(process, 1);
  ::CloseHandle(process);
  return code;
}

// The text of line `number` of a child, after its tag: its length varies.
inline std::string LineText(const std::string& tag, int number) {
  return tag + " " + std::to_string(number) + " " + std::string(40 + number % 50, '.');
}

// The numbered lines found in some files, by tag, and the lines that are
// not whole lines of a child (torn, or run together).
struct Found {
  std::map<std::string, std::set<int>> numbers;
  std::vector<std::string> damaged;
  size_t largestFile = 0;
};

// `prefix` is the form of what comes before a line's text ("" for none).
inline Found ReadLines(const std::vector<std::wstring>& files, const std::string& prefix) {
  Found found;
  const std::regex form(prefix + R"((\w+) (\d+) (\.+))");
  for (const std::wstring& file : files) {
    const std::string bytes = test_support::ReadBytes(file);
    found.largestFile = std::max(found.largestFile, bytes.size());
    std::istringstream in(bytes);
    for (std::string line; std::getline(in, line);) {
      std::smatch match;
      const int number = std::regex_match(line, match, form) ? std::stoi(match[2]) : -1;
      if (number < 0 || match[3].length() != 40 + number % 50) {
        found.damaged.push_back(line);
        continue;
      }
      found.numbers[match[1]].insert(number);
    }
  }
  return found;
}

// Every tag has all its `lines` lines, and no line is damaged.
inline void ExpectWhole(const Found& found, const std::vector<std::string>& tags, int lines) {
  EXPECT_TRUE(found.damaged.empty()) << found.damaged.size() << " damaged, first: "
                                     << (found.damaged.empty() ? "" : found.damaged[0]);
  for (const std::string& tag : tags) {
    const auto numbers = found.numbers.find(tag);
    EXPECT_EQ(numbers == found.numbers.end() ? 0u : numbers->second.size(), static_cast<size_t>(lines))
        << tag;
  }
}

}  // namespace log_children
