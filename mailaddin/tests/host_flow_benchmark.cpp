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
//   invitation of plain text and one link of 1 KB and of 1 MB, and with an
//   HTML invitation as an office program writes one of 16 KB to 1 MB, which
//   goes through the invitation filter and the document's InsertFile (goal:
//   1 MB within 1 s).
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

// The Add of a new appointment with `replies` from the meeting client, its
// click timed; skipped unless the item's body afterwards holds `written`.
void TimeTheAdd(benchmark::State& state, const std::string& replies, const std::string& written) {
  host_test::TempDir dir;
  const std::wstring clientDir = dir.path() + L"\\client";
  if (!InstallClient(clientDir, state)) return;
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
        (*item)["body"].asString().find(written) == std::string::npos) {
      state.SkipWithError("the invitation did not reach the body");
      break;
    }
    clickMs.push_back(clicks[0]["ms"].asDouble());
  }
  bridge_test::RemoveClientRegistration();
  state.counters["click_ms"] = Mean(clickMs);
}

void BM_AddWithLargeInvitation(benchmark::State& state) {
  const std::string invitation = LargeInvitation(static_cast<std::size_t>(state.range(0)));
  TimeTheAdd(
      state,
      "reply 4:1 1 text 900111;\n" + client_replies::MeetingTextReply(client_replies::MeetingRecord(
                                         1797242400, 30, "Plan", client_replies::kJoinUrl, invitation)),
      invitation.substr(invitation.rfind("Agenda item"), 20));
}
BENCHMARK(BM_AddWithLargeInvitation)
    ->Arg(1 << 10)
    ->Arg(1 << 18)
    ->Arg(1 << 20)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// The agenda's line `n` of an HTML invitation, as an office program writes
// a paragraph: a class, a span of inline styles, no-break spaces, a link, a
// line break and the program's empty mark.
std::string HtmlAgendaLine(int n) {
  const std::string number = std::to_string(n);
  return "<p class=MsoNormal style='margin-left:18.0pt'><span style='font-size:10.5pt;font-family:"
         "sans-serif;color:#252424'>Agenda item " +
         number + ":&nbsp;the figures of the quarter,&nbsp;<a href=\"https://intranet.example.com/q/" +
         number +
         "\"><span style='color:#0563C1'>who does what next</span></a>.<br>\r\nNotes by the team.<o:p></o:p>"
         "</span></p>\r\n";
}

// An HTML invitation as a meeting service writes one for an office
// program: a head with its meta and style, the join link, a table of
// dial-in numbers, then as many agenda lines as `bytes` leaves room for, and
// the end of the document.
std::string LargeHtmlInvitation(std::size_t bytes) {
  std::string html =
      "<html>\r\n<head>\r\n"
      "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\r\n"
      "<meta name=\"Generator\" content=\"meeting service\">\r\n"
      "<style><!--\r\np.MsoNormal, li.MsoNormal, div.MsoNormal\r\n\t{margin:0cm;\r\n\tfont-size:11.0pt;\r\n"
      "\tfont-family:sans-serif;}\r\na:link, span.MsoHyperlink\r\n\t{color:#0563C1;\r\n"
      "\ttext-decoration:underline;}\r\ntable.MsoTableGrid\r\n\t{border:solid windowtext 1.0pt;}\r\n"
      "--></style>\r\n</head>\r\n<body lang=EN-US link=\"#0563C1\" vlink=\"#954F72\">\r\n"
      "<div class=WordSection1>\r\n"
      "<p class=MsoNormal><span style='font-size:13.5pt;color:#1F3864'>Join the online meeting</span>"
      "<o:p></o:p></p>\r\n"
      "<p class=MsoNormal><a href=\"" +
      std::string(client_replies::kJoinUrl) + "\"><span style='color:#0563C1'>" + client_replies::kJoinUrl +
      "</span></a><br>\r\nMeeting number:&nbsp;900&nbsp;111<br>\r\nPasscode:&nbsp;4711<o:p></o:p></p>\r\n"
      "<p class=MsoNormal>&nbsp;<o:p></o:p></p>\r\n"
      "<table class=MsoTableGrid border=0 cellspacing=0 cellpadding=0 style='border-collapse:collapse'>\r\n"
      "<tr><td width=180 valign=top style='padding:0cm 5.4pt 0cm 5.4pt'><p class=MsoNormal><b>Join by "
      "phone</b></p></td>\r\n<td width=240 valign=top style='padding:0cm 5.4pt 0cm 5.4pt'><p "
      "class=MsoNormal><a "
      "href=\"tel:+15550100,,900111#\">+1&nbsp;555&nbsp;0100</a>&nbsp;(toll)</p></td></tr>\r\n"
      "<tr><td width=180 valign=top style='padding:0cm 5.4pt 0cm 5.4pt'><p class=MsoNormal><b>Help</b></p>"
      "</td>\r\n<td width=240 valign=top style='padding:0cm 5.4pt 0cm 5.4pt'><p class=MsoNormal><a "
      "href=\"mailto:help@example.com\">help@example.com</a></p></td></tr>\r\n</table>\r\n"
      "<p class=MsoNormal>&nbsp;<o:p></o:p></p>\r\n"
      "<p class=MsoNormal><b><span style='font-size:12.0pt'>Agenda</span></b><o:p></o:p></p>\r\n";
  const std::string end = "</div>\r\n</body>\r\n</html>\r\n";
  for (int n = 1;; ++n) {
    const std::string line = HtmlAgendaLine(n);
    if (n > 1 && html.size() + line.size() + end.size() > bytes) break;
    html += line;
  }
  return html + end;
}

// The Add with an invitation that the client sends as HTML of the given
// size, besides its usual text: in the Word body the add-in writes the HTML,
// through the invitation filter and a temporary file that the document
// inserts. The body must show the last agenda line as the filter writes it
// (its attributes in double quotes, its references and tags kept), which
// neither the text nor the unfiltered HTML holds. (The text stays short:
// under Wine the client's reply of about 2 MB failed as a window message
// and never reached the host, and a 1 MB text beside 1 MB of HTML is 2.8 MB
// in base64.)
void BM_AddWithLargeHtmlInvitation(benchmark::State& state) {
  const std::string html = LargeHtmlInvitation(static_cast<std::size_t>(state.range(0)));
  const std::size_t last = html.rfind("Agenda item ") + 12;
  const std::string number = html.substr(last, html.find(':', last) - last);
  TimeTheAdd(
      state,
      "reply 4:1 1 text 900111;\n" + client_replies::MeetingTextReply(client_replies::MeetingRecordWithHtml(
                                         1797242400, 30, "Plan", client_replies::kInvitation, html)),
      "\">Agenda item " + number +
          ":&nbsp;the figures of the quarter,&nbsp;<a href=\"https://intranet.example.com/q/" + number +
          "\">");
}
BENCHMARK(BM_AddWithLargeHtmlInvitation)
    ->Arg(1 << 14)
    ->Arg(1 << 18)
    ->Arg(1 << 20)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
