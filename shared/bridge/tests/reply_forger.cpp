// A process that is not the meeting client and sends a reply to the bridge's
// reply window, as any program of the user could. Used by the tests of the
// bridge's trust boundary.
//
//   bridge_reply_forger.exe <kind> <text> <none|client> <process id>
//
// The reply goes to the reply window of the given process (the test's), and
// names no sender window (none) or the client's host window (client), as the
// real client and a forger may. Exit code: the reply
// window's answer (0 taken, 1 refused), 2 without a reply window, 3 when the
// send failed.
#include <windows.h>

#include <cstdlib>
#include <string>

#include "bridge/client_protocol.h"

namespace cp = client_protocol;

namespace {

// The reply window that process `processId` owns: other test programs of the
// same session have reply windows of their own, which may not be pumping.
HWND FindReplyWindowOf(DWORD processId) {
  for (HWND window = ::FindWindowExW(nullptr, nullptr, cp::kReplyWindowClass, nullptr); window != nullptr;
       window = ::FindWindowExW(nullptr, window, cp::kReplyWindowClass, nullptr)) {
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    if (owner == processId) return window;
  }
  return nullptr;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 5) return 64;
  const HWND replyWindow = FindReplyWindowOf(static_cast<DWORD>(std::wcstoul(argv[4], nullptr, 10)));
  if (replyWindow == nullptr) return 2;
  const std::wstring wide = argv[2];
  const std::string text(wide.begin(), wide.end());  // ASCII texts only
  const WPARAM sender = std::wstring(argv[3]) == L"client"
                            ? reinterpret_cast<WPARAM>(::FindWindowW(cp::kHostWindowClass, nullptr))
                            : 0;
  COPYDATASTRUCT data = {};
  data.dwData = static_cast<ULONG_PTR>(std::wcstol(argv[1], nullptr, 10));
  data.cbData = static_cast<DWORD>(text.size() + 1);
  data.lpData = const_cast<char*>(text.c_str());
  DWORD_PTR answer = 0;
  if (!::SendMessageTimeoutW(replyWindow, WM_COPYDATA, sender, reinterpret_cast<LPARAM>(&data), SMTO_NORMAL,
                             5000, &answer)) {
    return 3;
  }
  return static_cast<int>(answer);
}
