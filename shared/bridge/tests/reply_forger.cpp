// A process that is not the meeting client and sends a reply to the bridge's
// reply window, as any program of the user could. Used by the tests of the
// bridge's trust boundary.
//
//   bridge_reply_forger.exe <kind> <text> <none|client> <process id>
//   bridge_reply_forger.exe batch <file> <process id>
//   bridge_reply_forger.exe decoy
//
// The reply goes to the reply window of the given process (the test's), and
// names no sender window (none) or the client's host window (client), as the
// real client and a forger may. Exit code: the reply
// window's answer (0 taken, 1 refused), 2 without a reply window, 3 when the
// send failed.
//
// A batch sends one reply for each line "<kind> <none|client> <text>" of the
// file, in order, and writes each one's code as above, a line each, to
// <file>.answers: one program start for many forgeries. Exit code 0 when
// every line was sent or answered, 2 without a reply window, 64 for a
// malformed file.
//
// As a decoy it opens a window of the reply window's class, as another
// program of the session with the bridge loaded has, and waits: it ends
// with exit code 5 as soon as anything is sent to that window.
#include <windows.h>

#include <cstdlib>
#include <cwchar>
#include <fstream>
#include <sstream>
#include <string>

#include "bridge/client_protocol.h"
#include "test_support/process.h"

namespace cp = client_protocol;

namespace {

// The reply window that process `processId` owns: other test programs of the
// same session have reply windows of their own, which may not be pumping. A
// few tries ride out a busy machine.
HWND FindReplyWindowOf(DWORD processId) {
  HWND found = nullptr;
  for (int attempt = 0; attempt < 5 && found == nullptr; ++attempt) {
    if (attempt > 0) ::Sleep(100);
    found = test_support::WindowOfProcess(processId, cp::kReplyWindowClass);
  }
  return found;
}

constexpr int kDecoyReached = 5;

LRESULT CALLBACK DecoyWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COPYDATA) {
    ::PostQuitMessage(kDecoyReached);
    return 1;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

int RunDecoy() {
  WNDCLASSEXW windowClass = {};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = DecoyWindowProc;
  windowClass.hInstance = ::GetModuleHandleW(nullptr);
  windowClass.lpszClassName = cp::kReplyWindowClass;
  if (!::RegisterClassExW(&windowClass)) return 1;
  if (::CreateWindowExW(0, cp::kReplyWindowClass, L"", WS_OVERLAPPED, 0, 0, 0, 0, nullptr, nullptr,
                        windowClass.hInstance, nullptr) == nullptr) {
    return 1;
  }
  MSG message;
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) ::DispatchMessageW(&message);
  return static_cast<int>(message.wParam);
}

// Sends one reply; the reply window's answer, or 3 when the send failed.
int Forge(HWND replyWindow, long kind, const std::string& text, bool namingTheClient) {
  const WPARAM sender =
      namingTheClient ? reinterpret_cast<WPARAM>(::FindWindowW(cp::kHostWindowClass, nullptr)) : 0;
  COPYDATASTRUCT data = {};
  data.dwData = static_cast<ULONG_PTR>(kind);
  data.cbData = static_cast<DWORD>(text.size() + 1);
  data.lpData = const_cast<char*>(text.c_str());
  DWORD_PTR answer = 0;
  if (!::SendMessageTimeoutW(replyWindow, WM_COPYDATA, sender, reinterpret_cast<LPARAM>(&data), SMTO_NORMAL,
                             5000, &answer)) {
    return 3;
  }
  return static_cast<int>(answer);
}

int ForgeBatch(const wchar_t* path, HWND replyWindow) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return 64;
  std::ostringstream answers;
  std::string line;
  while (std::getline(file, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream words(line);
    long kind = 0;
    std::string naming;
    if (!(words >> kind >> naming) || (naming != "client" && naming != "none") || words.get() != ' ')
      return 64;
    const std::string text = line.substr(static_cast<std::size_t>(words.tellg()));
    answers << Forge(replyWindow, kind, text, naming == "client") << '\n';
  }
  std::ofstream out((std::wstring(path) + L".answers").c_str(), std::ios::binary | std::ios::trunc);
  out << answers.str();
  return out ? 0 : 64;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc == 2 && std::wstring(argv[1]) == L"decoy") return RunDecoy();
  const bool batch = argc == 4 && std::wstring(argv[1]) == L"batch";
  if (argc != 5 && !batch) return 64;
  const HWND replyWindow = FindReplyWindowOf(static_cast<DWORD>(std::wcstoul(argv[argc - 1], nullptr, 10)));
  if (replyWindow == nullptr) return 2;
  if (batch) return ForgeBatch(argv[2], replyWindow);
  const std::wstring wide = argv[2];
  const std::string text(wide.begin(), wide.end());  // ASCII texts only
  return Forge(replyWindow, std::wcstol(argv[1], nullptr, 10), text, std::wstring(argv[3]) == L"client");
}
