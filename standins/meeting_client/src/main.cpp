// Stand-in for the meeting client, the desktop program outside the system
// that the bridge talks to. Used by tests and the demo; never shipped.
//
//   parlantenmeeting.exe install --dir=<folder> [--version=<a.b.c.d>|none] [--display-version=<text>]
//                                [--machine=64|32]
//       Installs itself as the client is installed: its program file and the
//       folder's marker modules (the video module with a version resource of
//       the given product version), the uninstall entry with InstallLocation
//       and DisplayVersion, and the URL-scheme handler, all for this user, or
//       with --machine for the machine, in that registry view.
//   parlantenmeeting.exe uninstall
//       Removes the uninstall entries and the URL-scheme handlers.
//   parlantenmeeting.exe [run] [--scenario=<file>] [--log=<file>]
//   parlantenmeeting.exe <anything> --url=<parlantenmeeting://win.launch?...>
//       Opens the host window and answers requests as the scenario says,
//       logging every request. A start through the URL is logged and handled
//       as a request of the kind its action selects. Without --scenario and
//       --log the files standin_scenario.txt and standin_requests.log beside
//       the program are used.
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "bridge/client_protocol.h"
#include "meeting_client/install.h"
#include "meeting_client/request_log.h"
#include "meeting_client/scenario.h"
#include "test_support/files.h"
#include "test_support/process.h"

namespace {

namespace cp = client_protocol;

constexpr UINT kFlushRepliesMessage = WM_APP + 1;
constexpr UINT_PTR kIdleTimer = 1;
constexpr UINT_PTR kDelayedRepliesTimer = 2;
constexpr UINT_PTR kHeldRepliesTimer = 3;
constexpr UINT kHoldPollMs = 20;

std::wstring g_logPath;
Scenario g_scenario;
RequestCounts g_requestCounts;  // for the rules of the n-th request
HWND g_hostWindow = nullptr;
HWND g_registeredReplyWindow = nullptr;

struct PendingReply {
  HWND target;
  ScenarioReply reply;
  std::string requestPayload;
};
std::deque<PendingReply> g_pending;

// Replies that wait for their release file ("hold").
struct HeldReplies {
  std::wstring releaseFile;
  std::vector<PendingReply> replies;
};
std::vector<HeldReplies> g_held;

std::string Narrow(const std::wstring& text) {
  if (text.empty()) return {};
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), n, nullptr, nullptr);
  out.resize(static_cast<size_t>(n - 1));
  return out;
}

std::wstring Wide(const std::string& text) {
  if (text.empty()) return {};
  const int n = ::MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, out.data(), n);
  out.resize(static_cast<size_t>(n - 1));
  return out;
}

void LogLine(const std::string& line) {
  // Opened and closed for each line, so that a test reading the file sees
  // every line that was written before it looked.
  const HANDLE file = ::CreateFileW(g_logPath.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  const std::string text = line + "\n";
  DWORD written = 0;
  ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  ::CloseHandle(file);
}

std::wstring OwnPath() {
  wchar_t path[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  return path;
}

// The value of "--name=" in the argument list, or `fallback`.
std::wstring Option(int argc, wchar_t** argv, const std::wstring& name, const std::wstring& fallback) {
  const std::wstring prefix = L"--" + name + L"=";
  for (int i = 1; i < argc; ++i) {
    const std::wstring arg(argv[i]);
    if (arg.compare(0, prefix.size(), prefix) == 0) return arg.substr(prefix.size());
  }
  return fallback;
}

bool HasArg(int argc, wchar_t** argv, const std::wstring& name) {
  for (int i = 1; i < argc; ++i) {
    if (name == argv[i]) return true;
  }
  return false;
}

// ---- install / uninstall -------------------------------------------------

int Install(int argc, wchar_t** argv) {
  const std::wstring dir = Option(argc, argv, L"dir", L"");
  if (dir.empty()) {
    std::fprintf(stderr, "install needs --dir=<folder>\n");
    return 2;
  }
  const std::wstring version = Option(argc, argv, L"version", L"4.6.20350.0");
  const std::wstring displayVersion =
      Option(argc, argv, L"display-version", version == L"none" ? L"" : version);
  const std::wstring machine = Option(argc, argv, L"machine", L"");
  if (!machine.empty() && machine != L"64" && machine != L"32") {
    std::fprintf(stderr, "--machine is 64 or 32\n");
    return 2;
  }
  const meeting_client::InstallScope scope = machine.empty()    ? meeting_client::InstallScope::kUser
                                             : machine == L"64" ? meeting_client::InstallScope::kMachine64
                                                                : meeting_client::InstallScope::kMachine32;
  std::string error;
  const int result = meeting_client::Install(OwnPath(), dir, version, displayVersion, &error, scope);
  if (result != 0 && !error.empty()) std::fprintf(stderr, "%s\n", error.c_str());
  return result;
}

// ---- host window ---------------------------------------------------------

HWND HandleFromPayload(const std::string& payload) {
  char* end = nullptr;
  const long value = std::strtol(payload.c_str(), &end, 10);
  if (end == payload.c_str()) return nullptr;
  return reinterpret_cast<HWND>(static_cast<LONG_PTR>(value));
}

// The window that a reply goes to: the one the request names, the one
// registered, or one found by class as the client finds it; with "reply-to"
// only the given process's or program's.
HWND ReplyTarget(int requestKind, const std::string& payload) {
  if (requestKind == cp::kRequestJoinUrl || requestKind == cp::kRequestRegisterWindow ||
      requestKind == cp::kRequestUnregisterWindow) {
    return HandleFromPayload(payload);
  }
  if (g_registeredReplyWindow != nullptr && ::IsWindow(g_registeredReplyWindow))
    return g_registeredReplyWindow;
  if (g_scenario.replyProcess != 0)
    return test_support::WindowOfProcess(static_cast<DWORD>(g_scenario.replyProcess), cp::kReplyWindowClass);
  if (!g_scenario.replyProgram.empty()) {
    const std::wstring program(g_scenario.replyProgram.begin(), g_scenario.replyProgram.end());
    return test_support::WindowOfProgram(program.c_str(), cp::kReplyWindowClass);
  }
  return ::FindWindowW(cp::kReplyWindowClass, nullptr);
}

void SendReply(const PendingReply& pending) {
  COPYDATASTRUCT data = {};
  data.dwData = static_cast<ULONG_PTR>(static_cast<LONG_PTR>(pending.reply.replyKind));
  std::string bytes = pending.reply.echo ? pending.requestPayload : pending.reply.bytes;
  if (pending.reply.hasPayload) {
    data.cbData = static_cast<DWORD>(bytes.size());
    data.lpData = bytes.empty() ? nullptr : bytes.data();
  }
  const WPARAM sender = g_scenario.senderWindow ? reinterpret_cast<WPARAM>(g_hostWindow) : 0;
  DWORD_PTR result = 0;
  if (pending.target == nullptr ||
      !::SendMessageTimeoutW(pending.target, WM_COPYDATA, sender, reinterpret_cast<LPARAM>(&data),
                             SMTO_NORMAL, 5000, &result)) {
    LogLine("reply kind=" + std::to_string(pending.reply.replyKind) +
            " bytes=" + std::to_string(data.cbData) + " failed");
    return;
  }
  LogLine("reply kind=" + std::to_string(pending.reply.replyKind) + " bytes=" + std::to_string(data.cbData) +
          " result=" + std::to_string(static_cast<long long>(result)));
}

void FlushReplies() {
  while (!g_pending.empty()) {
    PendingReply next = std::move(g_pending.front());
    g_pending.pop_front();
    SendReply(next);
  }
}

// Sends the held replies whose release file exists by now; the poll stops
// when none is held any more.
void ReleaseHeldReplies() {
  for (auto held = g_held.begin(); held != g_held.end();) {
    if (::GetFileAttributesW(held->releaseFile.c_str()) == INVALID_FILE_ATTRIBUTES) {
      ++held;
      continue;
    }
    const std::vector<PendingReply> replies = std::move(held->replies);
    held = g_held.erase(held);
    for (const PendingReply& reply : replies) SendReply(reply);
  }
  if (g_held.empty()) ::KillTimer(g_hostWindow, kHeldRepliesTimer);
}

// Handles one request: queues the scenario's replies and returns the window
// procedure's answer.
long HandleRequest(int kind, const std::string& payload, const std::string& rawPayload) {
  if (kind == cp::kRequestRegisterWindow) g_registeredReplyWindow = HandleFromPayload(payload);
  const HWND target = ReplyTarget(kind, payload);
  if (kind == cp::kRequestUnregisterWindow) g_registeredReplyWindow = nullptr;
  const auto answer = g_scenario.answers.find(kind);
  const long result = answer == g_scenario.answers.end() ? 0 : answer->second;
  const auto* replies = RepliesFor(g_scenario, kind, RequestTextOf(payload), &g_requestCounts);
  const std::string holdFile = HoldFileFor(g_scenario, kind, RequestTextOf(payload), &g_requestCounts);
  if (replies != nullptr && !holdFile.empty()) {
    HeldReplies held{Wide(holdFile), {}};
    for (const ScenarioReply& reply : *replies) held.replies.push_back({target, reply, rawPayload});
    g_held.push_back(std::move(held));
    ::SetTimer(g_hostWindow, kHeldRepliesTimer, kHoldPollMs, nullptr);
    return result;
  }
  if (replies != nullptr) {
    for (const ScenarioReply& reply : *replies) g_pending.push_back({target, reply, rawPayload});
  }
  const unsigned delayMs = ReplyDelayFor(g_scenario, kind, RequestTextOf(payload));
  if (g_scenario.inlineReplies && delayMs == 0) {
    FlushReplies();
  } else if (!g_pending.empty()) {
    if (delayMs > 0) {
      ::SetTimer(g_hostWindow, kDelayedRepliesTimer, delayMs, nullptr);
    } else {
      ::PostMessageW(g_hostWindow, kFlushRepliesMessage, 0, 0);
    }
  }
  return result;
}

// A command line as the client reads it: split as CommandLineToArgvW does,
// one "argument" line each.
void LogArguments(int kind, const std::string& text) {
  if (kind != cp::kRequestJoin && kind != cp::kRequestStart && kind != cp::kRequestLaunch &&
      kind != cp::kRequestSchedule && kind != cp::kRequestProfile) {
    return;
  }
  int count = 0;
  wchar_t** arguments = ::CommandLineToArgvW(Wide(text).c_str(), &count);
  if (arguments == nullptr) return;
  for (int i = 0; i < count; ++i) LogLine("argument " + EscapeLogText(Narrow(arguments[i])));
  ::LocalFree(arguments);
}

// The performance counter in milliseconds: the same clock in every process
// of the machine, so that a test can set a request's arrival against a
// moment another process recorded.
double NowMs() {
  LARGE_INTEGER now, frequency;
  ::QueryPerformanceCounter(&now);
  ::QueryPerformanceFrequency(&frequency);
  return static_cast<double>(now.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

void RestartIdleTimer(HWND window) {
  ::SetTimer(window, kIdleTimer, g_scenario.idleExitMs, nullptr);
}

LRESULT CALLBACK HostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COPYDATA: {
      const double arrivedMs = NowMs();
      const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
      if (data == nullptr) return 1;
      const std::string bytes = data->lpData == nullptr
                                    ? std::string()
                                    : std::string(static_cast<const char*>(data->lpData), data->cbData);
      const std::string text = bytes.substr(0, bytes.find('\0'));
      const int kind = static_cast<int>(static_cast<LONG_PTR>(data->dwData));
      LogLine("request kind=" + std::to_string(kind) + " bytes=" + std::to_string(data->cbData) + " sender=" +
              std::to_string(static_cast<unsigned long long>(wParam)) + " text=" + EscapeLogText(text));
      if (g_scenario.logArrivalTimes) {
        char line[64];
        std::snprintf(line, sizeof line, "received at=%.3f", arrivedMs);
        LogLine(line);
      }
      RestartIdleTimer(window);
      LogArguments(kind, text);
      if (DiesAt(g_scenario, kind, RequestTextOf(text))) {
        LogLine("dying");
        ::ExitProcess(3);
      }
      const long answer = HandleRequest(kind, text, bytes);
      // After HandleRequest, which counted the request for its ordinal.
      if (const unsigned hangMs = HangFor(g_scenario, kind, RequestTextOf(text), &g_requestCounts)) {
        LogLine("hanging");
        ::Sleep(hangMs);
      }
      if (g_scenario.logArrivalTimes) {
        char line[64];
        std::snprintf(line, sizeof line, "answered at=%.3f", NowMs());
        LogLine(line);
      }
      return answer;
    }
    case kFlushRepliesMessage:
      FlushReplies();
      return 0;
    case WM_TIMER:
      // Held replies keep the client running until they are released.
      if (wParam == kIdleTimer && g_held.empty()) {
        // Logged: a test that finds the client gone can tell that it left.
        LogLine("idle exit");
        ::DestroyWindow(window);
      }
      if (wParam == kHeldRepliesTimer) ReleaseHeldReplies();
      if (wParam == kDelayedRepliesTimer) {
        ::KillTimer(window, kDelayedRepliesTimer);
        FlushReplies();
      }
      return 0;
    case WM_CLOSE:
      ::DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      ::PostQuitMessage(0);
      return 0;
    default:
      return ::DefWindowProcW(window, message, wParam, lParam);
  }
}

std::string UrlValue(const std::string& query, const std::string& name) {
  const std::string needle = name + "=";
  size_t start = 0;
  while (start <= query.size()) {
    const size_t end = query.find('&', start);
    const std::string piece = query.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (piece.compare(0, needle.size(), needle) == 0) return piece.substr(needle.size());
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return {};
}

int Run(int argc, wchar_t** argv, const std::string& url) {
  std::vector<std::string> errors;
  const std::wstring scenarioPath =
      Option(argc, argv, L"scenario", test_support::ProgramFolder() + L"\\standin_scenario.txt");
  g_scenario = ParseScenario(test_support::ReadBytes(scenarioPath), &errors);
  LogLine("started url=" + EscapeLogText(url));
  LogLine("command line=" + EscapeLogText(Narrow(::GetCommandLineW())));
  LogLine("process id=" + std::to_string(::GetCurrentProcessId()));
  for (const std::string& error : errors) LogLine("scenario error " + EscapeLogText(error));

  WNDCLASSEXW windowClass = {};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = HostWindowProc;
  windowClass.hInstance = ::GetModuleHandleW(nullptr);
  windowClass.lpszClassName = cp::kHostWindowClass;
  if (!::RegisterClassExW(&windowClass)) return 1;
  g_hostWindow = ::CreateWindowExW(0, cp::kHostWindowClass, L"Parlanten Meeting", WS_OVERLAPPEDWINDOW, 0, 0,
                                   100, 100, nullptr, nullptr, windowClass.hInstance, nullptr);
  if (g_hostWindow == nullptr) return 1;
  RestartIdleTimer(g_hostWindow);

  if (!url.empty()) {
    const size_t question = url.find('?');
    const std::string query = question == std::string::npos ? std::string() : url.substr(question + 1);
    const int kind = RequestKindForUrlAction(UrlValue(query, "action"));
    if (kind != 0) HandleRequest(kind, url, url + '\0');
  }

  MSG message;
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  g_logPath = Option(argc, argv, L"log", test_support::ProgramFolder() + L"\\standin_requests.log");

  // The bridge starts the client with its own path as the first argument and
  // then "  --url=" and the URL, unquoted: the URL is the rest of the line.
  const std::wstring commandLine = ::GetCommandLineW();
  const size_t urlAt = commandLine.find(L"--url=");
  if (urlAt != std::wstring::npos) {
    std::wstring url = commandLine.substr(urlAt + 6);
    while (!url.empty() && (url.back() == L' ' || url.back() == L'"')) url.pop_back();
    if (!url.empty() && url.front() == L'"') url.erase(0, 1);
    return Run(argc, argv, Narrow(url));
  }
  if (HasArg(argc, argv, L"install")) return Install(argc, argv);
  if (HasArg(argc, argv, L"uninstall")) {
    meeting_client::Uninstall();
    return 0;
  }
  return Run(argc, argv, std::string());
}
