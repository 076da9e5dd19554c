/*
 * Drives the launcher for tests in two ways: as a separate program in a temporary folder, or as a
 * command on a thread of the test process. For a separate run, the folder is laid out first, the
 * child inherits its settings through environment variables, and what it did is read back from
 * text records. For a run in this process, replacement sources are set beforehand and share
 * file-level state with the object that set them. The window helpers find a box or window by
 * process and class, then read it or post input to it.
 */
#include "launcher_fixture.h"

#include <memory>

#include "addinstarter/launcher.h"
#include "addinstarter/program_start.h"
#include "platform/unique_handle.h"
#include "test_support/files.h"
#include "test_support/process.h"
#include "test_support/wait.h"
#include "winhelpers/paths.h"
#include "winhelpers/resource_loader.h"

namespace launcher_test {

namespace {

// The length is passed explicitly, so the counted size includes no terminator. Empty text gives a
// size of 0 and an empty result.
std::wstring Utf8ToWide(const std::string& text) {
  const int size = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

// An existing file is overwritten, so a test can put a peer back after deleting or spoiling it.
bool CopyInto(const std::wstring& from, const std::wstring& folder, const wchar_t* name) {
  return ::CopyFileW(from.c_str(), (folder + L"\\" + name).c_str(), FALSE) != FALSE;
}

// The environment variable `name` set to `value` (null: removed) while the
// object lives.
class ScopedVariable {
 public:
  ScopedVariable(const std::wstring& name, const wchar_t* value) : name_(name) {
    wchar_t buffer[4096] = {};
    const DWORD length = ::GetEnvironmentVariableW(name.c_str(), buffer, 4096);
    // 0 means missing or empty; 4096 or more is the size needed, not a count of characters copied,
    // so the buffer is used only in between.
    had_ = length > 0 && length < 4096;
    if (had_) previous_.assign(buffer, length);
    ::SetEnvironmentVariableW(name.c_str(), value);
  }
  ~ScopedVariable() { ::SetEnvironmentVariableW(name_.c_str(), had_ ? previous_.c_str() : nullptr); }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  std::wstring name_;
  std::wstring previous_;
  bool had_ = false;
};

}  // namespace

// A newline ends a line rather than starting a new one: "a\n\nb\n" gives "a", "" and "b". A last
// line without its newline counts too.
std::vector<std::wstring> ReadLines(const std::wstring& path) {
  const std::wstring text = Utf8ToWide(test_support::ReadBytes(path));
  std::vector<std::wstring> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(L'\n', start);
    if (end == std::wstring::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// The file is read again after the wait, so the result can hold more than `count` lines.
std::vector<std::wstring> WaitForLines(const std::wstring& path, std::size_t count) {
  test_support::WaitUntil([&] { return ReadLines(path).size() >= count; }, 20000);
  return ReadLines(path);
}

LauncherFolder::LauncherFolder() {
  app_ = temp_ / L"app";
  appData_ = temp_ / L"appdata";
  ::CreateDirectoryW(app_.c_str(), nullptr);
  ::CreateDirectoryW(appData_.c_str(), nullptr);
  const std::wstring bin = test_support::ProgramFolder();
  CopyInto(bin + L"\\launcher_test\\AddinStarter.exe", app_, L"AddinStarter.exe");
  CopyInto(bin + L"\\Brmlib.dll", app_, L"Brmlib.dll");
  CopyInto(bin + L"\\koprc.dll", app_, L"koprc.dll");
}

bool LauncherFolder::AddPeer(const wchar_t* fileName) const {
  return CopyInto(test_support::ProgramFolder() + L"\\" + fileName, app_, fileName);
}

std::vector<std::wstring> LauncherFolder::PeerRecord(const wchar_t* fileName) const {
  return ReadLines(app_ + L"\\" + fileName + L".record.txt");
}

std::vector<std::wstring> LauncherFolder::Record() const {
  return ReadLines(recordPath());
}

std::vector<std::wstring> LauncherFolder::RecordLines(const std::wstring& prefix) const {
  std::vector<std::wstring> lines;
  for (const std::wstring& line : Record()) {
    // A line shorter than the prefix compares unequal, and an empty prefix matches every line.
    if (line.compare(0, prefix.size(), prefix) == 0) lines.push_back(line);
  }
  return lines;
}

// A child still running, for example after a failed assertion, is ended here. Termination is
// asynchronous, hence the wait before the handle is closed.
LauncherProcess::~LauncherProcess() {
  if (process_ == nullptr) return;
  if (Running()) {
    ::TerminateProcess(process_, 1);
    ::WaitForSingleObject(process_, 10000);
  }
  ::CloseHandle(process_);
}

bool LauncherProcess::Start(const LauncherFolder& folder, const std::wstring& arguments,
                            const std::map<std::wstring, std::wstring>& environment) {
  std::map<std::wstring, std::wstring> values = {
      {L"ADDINSTARTER_TEST_RECORD", folder.recordPath()},
      {L"ADDINSTARTER_TEST_APPDATA", folder.appData()},
      {L"ADDINSTARTER_TEST_TRUST", L"refuse"},
      {L"ADDINSTARTER_TEST_ELEVATION", L"2"},
      {L"ADDINSTARTER_TEST_CAPABILITIES", L"0"},
  };
  // The caller's entries replace defaults of the same name, so trust "accept" wins over "refuse",
  // and new names are added.
  for (const auto& [name, value] : environment) values[name] = value;
  // CreateProcessW below gets no environment block, so the child copies this process's variables.
  // These objects must therefore live past that call; they put the old values back when Start
  // returns.
  std::vector<std::unique_ptr<ScopedVariable>> scoped;
  for (const auto& [name, value] : values)
    scoped.push_back(std::make_unique<ScopedVariable>(name, value.c_str()));

  // CreateProcessW may write into the command line, so it needs a mutable string. The program's
  // path is quoted here; `arguments` goes in as it is, and the caller does its quoting.
  std::wstring line = L"\"" + folder.app() + L"\\AddinStarter.exe\" " + arguments;
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info = {};
  if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.app().c_str(),
                        &startup, &info))
    return false;
  ::CloseHandle(info.hThread);
  process_ = info.hProcess;
  processId_ = info.dwProcessId;
  return true;
}

// The handle stays open afterwards, so Running can still be asked and the destructor closes it.
DWORD LauncherProcess::Wait(DWORD timeoutMs) {
  if (process_ == nullptr) return test_support::kProgramNotStarted;
  if (::WaitForSingleObject(process_, timeoutMs) != WAIT_OBJECT_0) {
    ::TerminateProcess(process_, 1);
    ::WaitForSingleObject(process_, 10000);
    return test_support::kProgramTimedOut;
  }
  DWORD code = 0;
  ::GetExitCodeProcess(process_, &code);
  return code;
}

// A wait of 0 ms only polls: WAIT_TIMEOUT means the process has not ended.
bool LauncherProcess::Running() const {
  return process_ != nullptr && ::WaitForSingleObject(process_, 0) == WAIT_TIMEOUT;
}

HWND LauncherProcess::WaitForWindow(const wchar_t* className, DWORD timeoutMs) const {
  HWND window = nullptr;
  test_support::WaitUntil(
      [&] {
        window = test_support::WindowOfProcess(processId_, className);
        // A window exists before it is shown, so finding it is not enough to stop waiting.
        return window != nullptr && ::IsWindowVisible(window);
      },
      timeoutMs);
  // Painted as the user first sees it: the toolkit lays its controls out
  // on the first paint, and clicks before then meet no control.
  if (window != nullptr) ::UpdateWindow(window);
  return window;
}

DWORD RunLauncher(const LauncherFolder& folder, const std::wstring& arguments,
                  const std::map<std::wstring, std::wstring>& environment) {
  LauncherProcess process;
  if (!process.Start(folder, arguments, environment)) return test_support::kProgramNotStarted;
  return process.Wait();
}

namespace {

struct CommandCall {
  std::wstring line;
  int result = kCommandHung;
};

DWORD WINAPI RunCommandThread(void* parameter) {
  auto* call = static_cast<CommandCall*>(parameter);
  call->result = addinstarter::Run(call->line, SW_SHOWNORMAL);
  return 0;
}

// Posting does not wait for the window's thread, which may be stuck; TRUE keeps the enumeration
// going.
BOOL CALLBACK CloseThreadWindow(HWND window, LPARAM) {
  ::PostMessageW(window, WM_CLOSE, 0, 0);
  return TRUE;
}

}  // namespace

// The time limit applies twice, once to the command and once to its end after its windows are
// closed: up to about 20 s for 10000. A command that ends only in the second wait still counts as
// hung.
int RunCommandHere(const std::wstring& line, DWORD timeoutMs) {
  CommandCall call{line};
  DWORD threadId = 0;
  platform::UniqueKernelHandle thread(::CreateThread(nullptr, 0, RunCommandThread, &call, 0, &threadId));
  if (!thread) return kCommandHung;
  if (::WaitForSingleObject(thread.get(), timeoutMs) == WAIT_OBJECT_0) return call.result;
  ::EnumThreadWindows(threadId, CloseThreadWindow, 0);
  ::WaitForSingleObject(thread.get(), timeoutMs);
  return kCommandHung;
}

namespace {

// The sources set below are lambdas that capture nothing, so their data lives here. Only one
// SeamsHere may be alive at a time: a second would overwrite these values and reset the counts.
std::wstring g_hereAppData;
int g_hereElevation = 2;
bool g_hereTrusted = false;
int g_hereChecks = 0;
int g_hereStarts = 0;

}  // namespace

SeamsHere::SeamsHere(const LauncherFolder& folder, int elevation, bool trusted) {
  g_hereAppData = folder.appData();
  g_hereElevation = elevation;
  g_hereTrusted = trusted;
  g_hereChecks = 0;
  g_hereStarts = 0;
  winhelpers::SetAppDataFolderSource([](wchar_t* path) {
    // The buffer holds MAX_PATH characters with the terminator: a path of 259 fits, one of 260 is
    // refused.
    if (g_hereAppData.size() >= MAX_PATH) return false;
    wcscpy_s(path, MAX_PATH, g_hereAppData.c_str());
    return true;
  });
  addinstarter::SetElevationSource([] { return g_hereElevation; });
  addinstarter::SetProgramVerifier([](const wchar_t*, HANDLE, addinstarter::Signer) {
    ++g_hereChecks;
    return g_hereTrusted;
  });
  // Reports success without starting anything, so the command carries on as after a real start.
  addinstarter::SetProcessStarter([](const wchar_t*, const wchar_t*, const wchar_t*, HANDLE) {
    ++g_hereStarts;
    return true;
  });
}

SeamsHere::~SeamsHere() {
  winhelpers::SetAppDataFolderSource(nullptr);
  addinstarter::SetElevationSource(nullptr);
  addinstarter::SetProgramVerifier(nullptr);
  addinstarter::SetProcessStarter(nullptr);
}

int SeamsHere::checks() const {
  return g_hereChecks;
}

int SeamsHere::starts() const {
  return g_hereStarts;
}

// "#32770" is the window class of system dialogs, message boxes included. `box` is left untouched
// when none appears in time.
bool WaitForBox(const LauncherProcess& process, Box* box, DWORD timeoutMs) {
  const HWND window = process.WaitForWindow(L"#32770", timeoutMs);
  if (window == nullptr) return false;
  wchar_t text[1024] = {};
  ::GetWindowTextW(window, text, 1024);
  box->window = window;
  box->caption = text;
  // The box's text is its one non-empty static control (the icon's is
  // empty).
  box->text.clear();
  for (HWND child = ::GetWindow(window, GW_CHILD); child != nullptr;
       child = ::GetWindow(child, GW_HWNDNEXT)) {
    wchar_t className[64] = {};
    ::GetClassNameW(child, className, 64);
    if (::lstrcmpiW(className, L"Static") != 0) continue;
    // The buffer still holds the caption or the previous child's text, which must not pass for
    // this control's.
    text[0] = L'\0';
    ::GetWindowTextW(child, text, 1024);
    if (text[0] != L'\0') box->text = text;
  }
  return true;
}

// The message is posted, so this returns before the box has closed; callers then wait for the
// process to end.
void PressOk(const Box& box) {
  ::PostMessageW(box.window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

void ClickAt(HWND window, int x, int y) {
  // The toolkit reads the cursor's place too: it is where the click is.
  POINT screen = {x, y};
  ::ClientToScreen(window, &screen);
  ::SetCursorPos(screen.x, screen.y);
  // Mouse messages carry client coordinates, x in the low word and y in the high one; the screen
  // position serves only the cursor.
  const LPARAM point = MAKELPARAM(x, y);
  ::PostMessageW(window, WM_MOUSEMOVE, 0, point);
  ::PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, point);
  ::PostMessageW(window, WM_LBUTTONUP, 0, point);
}

std::wstring WindowTitle(HWND window) {
  wchar_t title[512] = {};
  ::GetWindowTextW(window, title, 512);
  return title;
}

// The loader is created on the first call and never deleted, so the module is loaded once for all
// later lookups. The text is copied into the returned string.
std::wstring ProductString(UINT id) {
  static CResourceLoader* loader = [] {
    auto* created = new CResourceLoader();
    created->LoadModule(L"koprc.dll");
    return created;
  }();
  return loader->LoadStringById(id).c_str();
}

}  // namespace launcher_test
