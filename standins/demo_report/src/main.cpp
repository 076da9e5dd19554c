// The demo's reader of what the stand-ins recorded; never shipped.
//
//   demo_report.exe timings <dump>
//   demo_report.exe item <dump> [<item id>]
//   demo_report.exe ribbon <dump> <ribbon id>
//   demo_report.exe messages <dump> [<earlier dump>]
//   demo_report.exe requests <request log> all|add|update|delete
//   demo_report.exe create-settings <request log> <passcode typed>
//
// <dump> is a state dump of the stand-in host, <request log> the stand-in
// meeting client's log. Prints to standard output; exit code 0, or 2 for a
// wrong command line or a file that cannot be read.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <json/reader.h>

#include "demo_report.h"
#include "test_support/files.h"

namespace {

constexpr char kAddin[] = "ParlantenMeetingOutlookPlugin.OutlookConnector";
constexpr char kEmptyAddin[] = "ParlantenMeeting.EmptyAddin";

std::string Narrow(const wchar_t* text) {
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n > 0 ? n : 1), '\0');
  if (n > 0) ::WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
  out.pop_back();
  return out;
}

bool ReadFile(const wchar_t* path, std::string* text) {
  if (!test_support::Exists(path)) return false;
  *text = test_support::ReadBytes(path);
  return true;
}

bool ReadDump(const wchar_t* path, Json::Value* dump) {
  std::string text;
  if (!ReadFile(path, &text)) return false;
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  std::string errors;
  return reader->parse(text.data(), text.data() + text.size(), dump, &errors);
}

int Usage() {
  std::fputs(
      "usage: demo_report timings|item|ribbon|messages <dump> ... | requests <log> <step> | create-settings "
      "<log> "
      "<passcode>\n",
      stderr);
  return 2;
}

}  // namespace

int wmain(int argc, wchar_t** wargv) {
  if (argc < 3) return Usage();
  std::vector<std::string> argv;
  for (int i = 0; i < argc; ++i) argv.push_back(Narrow(wargv[i]));
  const std::string command = argv[1];
  std::string text;
  if (command == "create-settings") {
    if (argc != 4) return Usage();
    std::string log;
    if (!ReadFile(wargv[2], &log)) log.clear();
    text = demo_report::CreateSettings(demo_report::Lines(log), argv[3]);
  } else if (command == "requests") {
    demo_report::Step step;
    if (argc != 4 || !demo_report::ParseStep(argv[3], &step)) return Usage();
    std::string log;
    if (!ReadFile(wargv[2], &log)) log.clear();  // no log: the client got nothing
    text = demo_report::Requests(demo_report::Lines(log), step);
  } else {
    Json::Value dump;
    if (!ReadDump(wargv[2], &dump)) {
      std::fprintf(stderr, "demo_report: cannot read the dump %s\n", argv[2].c_str());
      return 2;
    }
    if (command == "timings") {
      text = demo_report::Timings(dump, kAddin, kEmptyAddin);
    } else if (command == "item") {
      text = demo_report::Item(dump, argc > 3 ? std::atoi(argv[3].c_str()) : 0);
    } else if (command == "ribbon" && argc == 4) {
      text = demo_report::Ribbon(dump, kAddin, argv[3]);
    } else if (command == "messages" && argc <= 4) {
      // Only what came after the earlier dump.
      Json::Value earlier;
      if (argc == 4 && !ReadDump(wargv[3], &earlier)) {
        std::fprintf(stderr, "demo_report: cannot read the dump %s\n", argv[3].c_str());
        return 2;
      }
      text = demo_report::Messages(dump, earlier["dialogs"].size());
    } else {
      return Usage();
    }
  }
  std::fwrite(text.data(), 1, text.size(), stdout);
  return 0;
}
