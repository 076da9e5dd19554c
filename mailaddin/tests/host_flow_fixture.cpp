#include "host_flow_fixture.h"

#include <windows.h>

#include <json/reader.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "bridge/client_protocol.h"
#include "bridge/client_text.h"
#include "platform/unique_handle.h"
#include "state_dump.h"
#include "test_support/files.h"
#include "test_support/module_text.h"
#include "test_support/process.h"
#include "test_support/wait.h"
#include "winhelpers/paths.h"
#include "winhelpers/time_convert.h"

namespace host_flow {

namespace {

constexpr wchar_t kAddinModule[] = L"host_addin\\ParlantenMeetingOutlookPlugin.dll";
constexpr wchar_t kClientVersion[] = L"4.6.20350.0";

// Ends every client that runs a program from `folder` (the test's own
// installs): one the host started through the client's link runs on after
// the host, and the next test of the process would meet it.
void EndClientsFrom(const std::wstring& folder) {
  std::vector<DWORD> processes;
  HWND window = nullptr;
  // Each search continues from the window found before, so the processes are only collected here.
  // Ending one inside this loop would destroy the window that the next search starts from.
  while ((window = ::FindWindowExW(nullptr, window, client_protocol::kHostWindowClass, nullptr)) != nullptr) {
    DWORD id = 0;
    ::GetWindowThreadProcessId(window, &id);
    if (id != 0) processes.push_back(id);
  }
  for (const DWORD id : processes) {
    platform::UniqueKernelHandle process(
        ::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id));
    if (!process) continue;
    wchar_t image[MAX_PATH] = {};
    DWORD size = MAX_PATH;
    // The image path must begin with the folder, ignoring case, so clients installed elsewhere run
    // on. A path shorter than the folder cannot match and is skipped before the comparison takes
    // that many characters.
    if (!::QueryFullProcessImageNameW(process.get(), 0, image, &size) || size < folder.size()) continue;
    if (::CompareStringOrdinal(image, static_cast<int>(folder.size()), folder.c_str(),
                               static_cast<int>(folder.size()), TRUE) != CSTR_EQUAL)
      continue;
    ::TerminateProcess(process.get(), 1);
    ::WaitForSingleObject(process.get(), 5000);
  }
}

}  // namespace

const char kNewAppointment[] =
    "start\nopen new\nset Subject Plan\nset Location Building 5\nset Body Agenda: budget\n";

// Expects the values that kNewAppointment sets, no named properties and exactly one save, so the
// script must add a single save of its own.
void ExpectTheUsersAppointment(const Json::Value& dump) {
  const Json::Value* item = Item(dump, 1);
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE((*item)["namedProperties"].empty()) << (*item)["namedProperties"].toStyledString();
  EXPECT_EQ((*item)["location"].asString(), "Building 5");
  EXPECT_EQ((*item)["body"].asString(), "Agenda: budget");
  EXPECT_EQ((*item)["subject"].asString(), "Plan");
  EXPECT_EQ((*item)["saves"].asInt(), 1) << "the save goes on";
}

void HostFlowTest::SetUp() {
  bridge_test::RemoveClientRegistration();
  addin_ = std::make_unique<host_test::InstalledAddin>(kAddinModule,
                                                       L"ParlantenMeetingOutlookPlugin.OutlookConnector");
  ASSERT_TRUE(addin_->ok()) << "the add-in's registration from bin/host_addin";
  clientDir_ = dir_.path() + L"\\client";
  ASSERT_EQ(bridge_test::InstallStandInHere(clientDir_, kClientVersion), 0);
}

void HostFlowTest::TearDown() {
  client_.Stop();
  EndClientsFrom(dir_.path());
  bridge_test::RemoveClientRegistration();
  addin_.reset();
}

// The stand-in leaves after 30 s without a request; a host that starts
// slowly (a fresh prefix, a loaded machine: its startup may take minutes)
// would then meet no client, and the one its request starts through the URL
// has none of the test's answers. The fixture ends the client itself.
constexpr char kClientStaysUp[] = "idle-exit 600000\n";

// Replaces a client that is still running. The test's scenario comes last, after the idle time and
// the profile reply.
void HostFlowTest::StartClient(const std::string& scenario, bool basicUser) {
  client_.Stop();
  ASSERT_TRUE(client_.Start(clientDir_ + L"\\parlantenmeeting.exe", dir_.path(),
                            kClientStaysUp + client_replies::ProfileReply(basicUser) + scenario,
                            kHostProgram));
}

bool HostFlowTest::StartAnotherClient(bridge_test::StandIn& client, const std::wstring& workDir,
                                      const std::string& scenario) {
  ::CreateDirectoryW(workDir.c_str(), nullptr);
  return client.Start(clientDir_ + L"\\parlantenmeeting.exe", workDir,
                      client_replies::ProfileReply(false) + scenario, kHostProgram);
}

void HostFlowTest::UninstallClient() {
  client_.Stop();
  bridge_test::RemoveClientRegistration();
}

host_test::HostRun HostFlowTest::RunHost(const std::string& script, const host_test::HostOptions& options) {
  return host_test::RunHost(dir_, script, options);
}

// Takes the requests of kind 4 in the log's order, whatever their code; RequestCodes tells them
// apart.
std::vector<std::string> HostFlowTest::ScheduleTextsOf(const bridge_test::StandIn& client) {
  std::vector<std::string> texts;
  for (const std::string& line : client.Requests()) {
    const auto request = bridge_test::ParseRequestLine(line);
    if (request && request->kind == 4) texts.push_back(bridge_test::RequestText(*request));
  }
  return texts;
}

// The file named here must be the one that RunHostAnsweringLate writes, as its appearance releases
// the answer.
std::string HostFlowTest::HoldCreateAnswer() const {
  return "hold 4:1 " + File("create-answer-released") + "\n";
}

// Cancels the wait dialog while the create request is unanswered, then releases the answer. The
// client's scenario must contain HoldCreateAnswer, and the script must write the dump answerAfter
// once the cancel is through and keep the host running after it.
HostFlowTest::LateAnswerRun HostFlowTest::RunHostAnsweringLate(const std::string& script,
                                                               const std::string& answerAfter,
                                                               const std::function<void()>& meanwhile,
                                                               const host_test::HostOptions& options) {
  LateAnswerRun late;
  std::atomic<bool> hostEnded{false};
  // The host runs on a thread of its own because this one has to act during the run. late.run
  // belongs to that thread until the join.
  std::thread host([&] {
    late.run = RunHost(script, options);
    hostEnded = true;
  });
  // However slowly the host starts, the create comes unless its run ends
  // first.
  bool asked = false;
  while (!asked && !hostEnded)
    asked = test_support::WaitUntil([&] { return !ScheduleTexts().empty(); }, 1000);
  // The wait dialog (its only button is Cancel, so the host leaves it open).
  const std::wstring program(kHostProgram, kHostProgram + std::strlen(kHostProgram));
  const HWND wait = asked ? test_support::WindowOfProgram(program.c_str(), L"#32770") : nullptr;
  const HWND cancel = wait != nullptr ? ::GetDlgItem(wait, IDCANCEL) : nullptr;
  // Posted rather than sent, so this thread does not wait for the host to handle the click. The
  // cancelled flag therefore means that the button was found, not that the dialog has closed.
  if (cancel != nullptr) ::PostMessageW(cancel, BM_CLICK, 0, 0);
  late.cancelled = cancel != nullptr;
  const std::wstring dump = Utf8ToWide(answerAfter.c_str());
  // The dump's existence shows that the script got past the cancel. If the host ends first,
  // answered stays false and meanwhile is not called.
  while (late.cancelled && !late.answered && !hostEnded)
    late.answered = test_support::WaitUntil([&] { return test_support::Exists(dump); }, 1000);
  if (late.answered && meanwhile) meanwhile();
  // Written on every path, even without a cancel: a host still waiting for the held answer could
  // otherwise keep the join from returning.
  host_test::WriteTextFile(File("create-answer-released"), "");
  host.join();
  return late;
}

// Reads the host's date as local time and gives Unix seconds in UTC, or -1 if it does not parse.
// In a zone one hour ahead of UTC, 02:00 on 1 January 1970 gives 3600.
long long MeetingStartTime(const std::string& hostDate) {
  DATE date = 0;
  if (!ParseOleDate(hostDate, &date)) return -1;
  LocalVariantDateToUtc(&date, nullptr);
  LONGLONG seconds = 0;
  VariantDateToUnixTime(date, &seconds);
  return seconds;
}

std::string ProductString(unsigned id) {
  return test_support::ModuleString(test_support::ProgramFolder() + L"\\host_addin\\koprc.dll", id);
}

std::wstring ProductFile(const wchar_t* leaf) {
  wchar_t path[MAX_PATH] = {};
  if (GetAppDataProductPath(leaf, path) == 0) return std::wstring();
  return path;
}

// Text that is not valid JSON gives a null value, in which Item finds nothing.
Json::Value ReadDumpFile(const std::string& path) {
  const std::string text = host_test::ReadTextFile(path);
  Json::Value value;
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  std::string errors;
  if (!reader->parse(text.data(), text.data() + text.size(), &value, &errors)) return Json::Value();
  return value;
}

// Matches the item's own id, not its position. The pointer leads into the dump, which must outlive
// it.
const Json::Value* Item(const Json::Value& dump, int id) {
  for (const Json::Value& item : dump["items"]) {
    if (item["id"].asInt() == id) return &item;
  }
  return nullptr;
}

const Json::Value* AddinRibbon(const Json::Value& windows, const std::string& ribbonId) {
  // Only the first window is searched, and an index into something other than an array would be an
  // error in JsonCpp.
  if (!windows.isArray() || windows.empty()) return nullptr;
  for (const Json::Value& ribbon : windows[0]["ribbons"]) {
    if (ribbon["addin"].asString() == kProgId && ribbon["ribbonId"].asString() == ribbonId) return &ribbon;
  }
  return nullptr;
}

const Json::Value* Control(const Json::Value& ribbon, const std::string& id) {
  for (const Json::Value& control : ribbon["controls"]) {
    if (control["id"].asString() == id) return &control;
  }
  return nullptr;
}

// The order is fixed: Add, Setting, Cancel. With only Add visible the result is true, false,
// false. A missing control counts as hidden, while a missing ribbon gives an empty vector.
std::vector<bool> MeetingButtons(const Json::Value& dump) {
  const Json::Value* ribbon = AddinRibbon(dump["inspectors"], "Microsoft.Outlook.Appointment");
  if (ribbon == nullptr) return {};
  std::vector<bool> visible;
  for (const char* id : {"kopAppt_Add", "kopAppt_Setting", "kopAppt_Cancel"}) {
    const Json::Value* control = Control(*ribbon, id);
    visible.push_back(control != nullptr && (*control)["visible"].asBool());
  }
  return visible;
}

// A missing property reads as an empty string, just like one stored empty.
std::string NamedValue(const Json::Value& item, const std::string& name) {
  return item["namedProperties"].get("mapi_" + name, "").asString();
}

std::vector<std::string> RequestCodes(const std::vector<std::string>& texts) {
  std::vector<std::string> codes;
  // A text "1;Plan" gives "1"; one without a semicolon is kept whole, since find then returns
  // npos.
  for (const std::string& text : texts) codes.push_back(text.substr(0, text.find(';')));
  return codes;
}

// Passing the number of dialogs in an earlier dump as from leaves out those already seen.
std::vector<std::string> ConfirmedMessages(const Json::Value& dump, unsigned from) {
  std::vector<std::string> texts;
  for (Json::ArrayIndex i = from; i < dump["dialogs"].size(); ++i) {
    const Json::Value& dialog = dump["dialogs"][i];
    // The toolkit windows (the meeting settings) show no message text.
    if (dialog["answer"].asString() == "ok" && !dialog["text"].asString().empty())
      texts.push_back(dialog["text"].asString());
  }
  return texts;
}

std::vector<std::string> SettingsWindowAnswers(const Json::Value& dump, unsigned from) {
  std::vector<std::string> answers;
  for (Json::ArrayIndex i = from; i < dump["dialogs"].size(); ++i) {
    const Json::Value& dialog = dump["dialogs"][i];
    // An empty text marks a toolkit window, the reverse of the test in ConfirmedMessages; here
    // every answer counts, not just ok.
    if (dialog["text"].asString().empty()) answers.push_back(dialog["answer"].asString());
  }
  return answers;
}

}  // namespace host_flow
