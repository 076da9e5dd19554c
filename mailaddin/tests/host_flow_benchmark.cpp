// The add-in at work in the stand-in host, against baselines in the same
// host (the host's own measurements, read from its dump):
//
// - opening an appointment: how long the add-ins hold up an inspector's
//   opening (NewInspector and the item's Open), the add-in against the
//   host's test add-in, whose sinks only take the events (goal: within 2x);
// - commit overhead: from the click on Add to the create request arriving
//   in the meeting client's window, both on the performance counter that
//   every process shares, and the same without the client's own time in the
//   requests before it (from each one's arrival to the client's answer)
//   (goal: one 10 ms tick of the component's request pump and the wait
//   dialog's first paint);
// - memory: the host's private bytes with the add-in after start-up and
//   after each of ten commits, against the host with the empty add-in
//   (goal: under 20 MB added, and no growth from commit to commit);
// - a large invitation: the click on Add (the host's own time of the
//   add-in's onAction: the settings window, both requests, the meeting's
//   record and its invitation written into the Word body) with an
//   invitation of plain text and one link of 1 KB and of 1 MB (goal: 1 MB
//   within 1 s).
//
// The add-in is the one of bin/host_addin, with the component built to
// accept the unsigned stand-in meeting client.
#include <windows.h>

#include <benchmark/benchmark.h>

#include <json/value.h>

#include <string>
#include <vector>

#include "host_flow_fixture.h"

namespace {

constexpr wchar_t kAddinModule[] = L"host_addin\\ParlantenMeetingOutlookPlugin.dll";
constexpr wchar_t kAddinProgId[] = L"ParlantenMeetingOutlookPlugin.OutlookConnector";
constexpr int kRounds = 10;

double Mean(const std::vector<double>& values) {
  double sum = 0;
  for (double value : values) sum += value;
  return values.empty() ? 0 : sum / static_cast<double>(values.size());
}

// Runs the host on `script` with only `module` (ProgID `progId`) installed.
host_test::HostRun RunWithAddin(const wchar_t* module, const wchar_t* progId, const std::string& script) {
  host_test::InstalledAddin addin(module, progId);
  if (!addin.ok()) return {};
  host_test::TempDir dir;
  return host_test::RunHost(dir, script);
}

std::vector<double> ItemOpenMs(const Json::Value& dump) {
  std::vector<double> ms;
  for (const Json::Value& open : dump["timings"]["itemOpens"]) ms.push_back(open["ms"].asDouble());
  return ms;
}

std::string OpenAndClose(int times) {
  std::string script = "start\n";
  for (int i = 0; i < times; ++i) script += "open new\nclose\n";
  return script;
}

void BM_OpeningAnAppointment(benchmark::State& state) {
  std::vector<double> addinMs, sinkMs;
  for (auto _ : state) {
    const host_test::HostRun addin = RunWithAddin(kAddinModule, kAddinProgId, OpenAndClose(kRounds));
    const host_test::HostRun sink =
        RunWithAddin(L"test_addin.dll", L"ParlantenMeeting.TestAddin", OpenAndClose(kRounds));
    const std::vector<double> a = ItemOpenMs(addin.dump), s = ItemOpenMs(sink.dump);
    if (addin.exitCode != 0 || sink.exitCode != 0 || a.size() != kRounds || s.size() != kRounds) {
      state.SkipWithError("the host runs gave no opening times");
      return;
    }
    addinMs.insert(addinMs.end(), a.begin(), a.end());
    sinkMs.insert(sinkMs.end(), s.begin(), s.end());
  }
  state.counters["addin_open_ms"] = Mean(addinMs);
  state.counters["sink_open_ms"] = Mean(sinkMs);
  state.counters["ratio"] = Mean(sinkMs) > 0 ? Mean(addinMs) / Mean(sinkMs) : 0;
}
BENCHMARK(BM_OpeningAnAppointment)->Iterations(3)->Unit(benchmark::kMillisecond);

// One request as the client's log tells it: when it arrived and when the
// client had answered it ("received at=" and "answered at=" follow each
// request line when the scenario asks for the clock). What lies between is
// the client's own time, its inline replies included.
struct TimedRequest {
  int kind = 0;
  std::string text;
  double receivedMs = 0;
  double answeredMs = 0;
};

std::vector<TimedRequest> TimedRequests(const std::vector<std::string>& lines) {
  std::vector<TimedRequest> requests;
  for (const std::string& line : lines) {
    if (const auto request = bridge_test::ParseRequestLine(line)) {
      requests.push_back({request->kind, bridge_test::RequestText(*request), 0, 0});
    } else if (!requests.empty() && line.rfind("received at=", 0) == 0) {
      requests.back().receivedMs = std::stod(line.substr(12));
    } else if (!requests.empty() && line.rfind("answered at=", 0) == 0) {
      requests.back().answeredMs = std::stod(line.substr(12));
    }
  }
  return requests;
}

// The arrival times of the requests of `kind` whose text begins with `prefix`.
std::vector<double> Arrivals(const std::vector<TimedRequest>& requests, int kind, const std::string& prefix) {
  std::vector<double> arrivals;
  for (const TimedRequest& request : requests) {
    if (request.kind == kind && request.text.rfind(prefix, 0) == 0) arrivals.push_back(request.receivedMs);
  }
  return arrivals;
}

// The client's own time in the requests that arrived in [from, to).
double ClientMs(const std::vector<TimedRequest>& requests, double from, double to) {
  double ms = 0;
  for (const TimedRequest& request : requests) {
    if (request.receivedMs >= from && request.receivedMs < to && request.answeredMs >= request.receivedMs)
      ms += request.answeredMs - request.receivedMs;
  }
  return ms;
}

// Installs the stand-in meeting client into `clientDir` (not yet running);
// false, with the benchmark skipped, when it could not be.
bool InstallClient(const std::wstring& clientDir, benchmark::State& state) {
  bridge_test::RemoveClientRegistration();
  if (bridge_test::InstallStandInHere(clientDir, L"4.6.20350.0") == 0) return true;
  state.SkipWithError("the stand-in meeting client could not be installed");
  return false;
}

double Megabytes(const Json::Value& dump, const char* measure = "privateBytes") {
  return static_cast<double>(dump["timings"]["memory"][measure].asUInt64()) / (1024.0 * 1024.0);
}

void BM_CommitOverheadAndMemory(benchmark::State& state) {
  host_test::TempDir dir;
  const std::wstring clientDir = dir.path() + L"\\client";
  if (!InstallClient(clientDir, state)) return;
  // Ten commits of new appointments: the host's memory after start-up and
  // after each commit (closed and detached again).
  std::string script = "start\ndump " + dir.File("m0.json") + "\n";
  for (int i = 1; i <= kRounds; ++i) {
    script += "open new\nset Subject Plan " + std::to_string(i) +
              "\nclick kopAppt_Add\nclose\nwait 1200\ndump " + dir.File("m" + std::to_string(i) + ".json") +
              "\n";
  }
  std::vector<double> overheadMs, ownOverheadMs, firstRequestMs, startupMb, afterTenMb, growthMb,
      workingSetMb;
  for (auto _ : state) {
    const host_test::HostRun empty =
        RunWithAddin(L"empty_addin.dll", L"ParlantenMeeting.EmptyAddin", "start\n");
    host_test::TempDir logDir;  // a fresh request log for each run
    bridge_test::StandIn client;
    if (!client.Start(
            clientDir + L"\\parlantenmeeting.exe", logDir.path(),
            "clock\ninline\n" + client_replies::ProfileReply() + "reply 4:1 1 text 900111;\n" +
                client_replies::MeetingTextReply(client_replies::MeetingRecord(1797242400, 30, "Plan")),
            host_flow::kHostProgram)) {
      state.SkipWithError("the stand-in meeting client did not start");
      break;
    }
    host_test::InstalledAddin addin(kAddinModule, kAddinProgId);
    const host_test::HostRun run = host_test::RunHost(dir, script);
    const std::vector<TimedRequest> requests = TimedRequests(client.Lines());
    const std::vector<double> arrivals = Arrivals(requests, 4, "1;");
    const std::vector<double> profiles = Arrivals(requests, 6, "");
    const Json::Value& clicks = run.dump["timings"]["clicks"];
    if (empty.exitCode != 0 || run.exitCode != 0 || arrivals.size() != kRounds || clicks.size() != kRounds) {
      state.SkipWithError(("the commits did not all reach the client: " + std::to_string(arrivals.size()) +
                           " create requests, exit codes " + std::to_string(empty.exitCode) + " and " +
                           std::to_string(run.exitCode))
                              .c_str());
      break;
    }
    for (int i = 0; i < kRounds; ++i) {
      const double clicked = clicks[i]["startedAtMs"].asDouble();
      overheadMs.push_back(arrivals[i] - clicked);
      ownOverheadMs.push_back(arrivals[i] - clicked - ClientMs(requests, clicked, arrivals[i]));
      // The component asks for the user's profile before each commit: the
      // first request after the click.
      for (double profile : profiles) {
        if (profile >= clicked && profile <= arrivals[i]) {
          firstRequestMs.push_back(profile - clicked);
          break;
        }
      }
    }
    const double baseline = Megabytes(empty.dump);
    std::vector<double> after;
    for (int i = 0; i <= kRounds; ++i) {
      after.push_back(Megabytes(host_flow::ReadDumpFile(dir.File("m" + std::to_string(i) + ".json"))));
    }
    startupMb.push_back(after[0] - baseline);
    workingSetMb.push_back(
        Megabytes(host_flow::ReadDumpFile(dir.File("m" + std::to_string(kRounds) + ".json")),
                  "workingSetBytes") -
        Megabytes(empty.dump, "workingSetBytes"));
    afterTenMb.push_back(after[kRounds] - baseline);
    // Growth per commit once the first commit has set up what commits share.
    growthMb.push_back((after[kRounds] - after[1]) / (kRounds - 1));
  }
  bridge_test::RemoveClientRegistration();
  state.counters["click_to_create_request_ms"] = Mean(overheadMs);
  state.counters["without_client_time_ms"] = Mean(ownOverheadMs);
  state.counters["click_to_profile_request_ms"] = Mean(firstRequestMs);
  state.counters["working_set_added_after_ten_mb"] = Mean(workingSetMb);
  state.counters["added_after_startup_mb"] = Mean(startupMb);
  state.counters["added_after_ten_commits_mb"] = Mean(afterTenMb);
  state.counters["growth_per_commit_mb"] = Mean(growthMb);
}
BENCHMARK(BM_CommitOverheadAndMemory)->Iterations(3)->Unit(benchmark::kMillisecond);

// Plain text of `bytes` bytes with the join link once, at its head, in lines
// as an invitation has them.
std::string LargeInvitation(std::size_t bytes) {
  std::string text = std::string("Join the meeting:\r\n") + client_replies::kJoinUrl + "\r\n";
  for (int line = 1; text.size() < bytes; ++line) {
    text += "Agenda item " + std::to_string(line) + ": the figures of the quarter, who does what next.\r\n";
  }
  text.resize(bytes);
  return text;
}

void BM_AddWithLargeInvitation(benchmark::State& state) {
  host_test::TempDir dir;
  const std::wstring clientDir = dir.path() + L"\\client";
  if (!InstallClient(clientDir, state)) return;
  const std::string invitation = LargeInvitation(static_cast<std::size_t>(state.range(0)));
  const std::string lastLine = invitation.substr(invitation.rfind("Agenda item"), 20);
  const std::string replies =
      "reply 4:1 1 text 900111;\n" + client_replies::MeetingTextReply(client_replies::MeetingRecord(
                                         1797242400, 30, "Plan", client_replies::kJoinUrl, invitation));
  std::vector<double> clickMs;
  for (auto _ : state) {
    host_test::TempDir logDir;
    bridge_test::StandIn client;
    if (!client.Start(clientDir + L"\\parlantenmeeting.exe", logDir.path(),
                      client_replies::ProfileReply() + replies, host_flow::kHostProgram)) {
      state.SkipWithError("the stand-in meeting client did not start");
      break;
    }
    host_test::InstalledAddin addin(kAddinModule, kAddinProgId);
    const host_test::HostRun run =
        host_test::RunHost(dir, "start\nopen new\nset Subject Plan\nclick kopAppt_Add\n");
    const Json::Value* item = host_flow::Item(run.dump, 1);
    const Json::Value& clicks = run.dump["timings"]["clicks"];
    if (run.exitCode != 0 || clicks.size() != 1 || item == nullptr ||
        (*item)["body"].asString().find(lastLine) == std::string::npos) {
      state.SkipWithError("the invitation did not reach the body");
      break;
    }
    clickMs.push_back(clicks[0]["ms"].asDouble());
  }
  bridge_test::RemoveClientRegistration();
  state.counters["click_ms"] = Mean(clickMs);
}
BENCHMARK(BM_AddWithLargeInvitation)
    ->Arg(1 << 10)
    ->Arg(1 << 18)
    ->Arg(1 << 20)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
