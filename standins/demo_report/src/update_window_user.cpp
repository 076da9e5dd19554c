// The demo's user at the launcher's update window, which another process
// shows: waits for the window, prints what it says as a screen reader reads
// it, presses the button of the given name through its accessibility and
// waits for the launcher to end. Never shipped.
//
//   update_window_user.exe <button name>
//
// Prints the window's title, its texts and its check box, the button
// pressed and the launcher's exit code. Exit code 0 when the button was
// pressed and the launcher ended, 1 when not (with the reason), 2 for a
// wrong command line. Every wait is bounded.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bridge/client_text.h"
#include "test_support/acc_elements.h"
#include "test_support/wait.h"

namespace {

constexpr wchar_t kWindowClass[] = L"DuiUpdateConfirm";
constexpr DWORD kWindowWaitMs = 180000;  // the host's whole run comes first
constexpr DWORD kExitWaitMs = 30000;

HWND FindUpdateWindow() {
  HWND window = ::FindWindowW(kWindowClass, nullptr);
  return window != nullptr && ::IsWindowVisible(window) ? window : nullptr;
}

int Fail(const std::string& why) {
  std::printf("  !! %s\n", why.c_str());
  return 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fputs("usage: update_window_user <button name>\n", stderr);
    return 2;
  }
  const std::string press = WideToUtf8(argv[1]);
  std::printf("  waiting for the launcher's update window\n");
  std::fflush(stdout);
  if (FAILED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return Fail("COM did not start");
  HWND window = nullptr;
  if (!test_support::WaitUntil([&] { return (window = FindUpdateWindow()) != nullptr; }, kWindowWaitMs))
    return Fail("no update window appeared");
  DWORD processId = 0;
  ::GetWindowThreadProcessId(window, &processId);
  HANDLE process = ::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
  if (process == nullptr) return Fail("the launcher's process cannot be opened");

  wchar_t title[256] = {};
  ::GetWindowTextW(window, title, 256);
  std::printf("  the update window \"%s\" says:\n", WideToUtf8(title).c_str());
  std::vector<test_support::AccElement> elements;
  // The window builds its controls as it is created: read it once they are
  // there.
  test_support::WaitUntil(
      [&] {
        elements = test_support::AccElements(window);
        for (const test_support::AccElement& element : elements) {
          if (element.role == ROLE_SYSTEM_PUSHBUTTON && element.name == press) return true;
        }
        return false;
      },
      10000);
  const test_support::AccElement* button = nullptr;
  for (const test_support::AccElement& element : elements) {
    if (element.name.empty()) continue;
    if (element.role == ROLE_SYSTEM_STATICTEXT || element.role == ROLE_SYSTEM_TEXT) {
      std::printf("    %s\n", element.name.c_str());
    } else if (element.role == ROLE_SYSTEM_CHECKBUTTON) {
      std::printf("    [%s] %s\n", (element.state & STATE_SYSTEM_CHECKED) != 0 ? "x" : " ",
                  element.name.c_str());
    } else if (element.role == ROLE_SYSTEM_PUSHBUTTON) {
      std::printf("    button \"%s\"\n", element.name.c_str());
      if (element.name == press) button = &element;
    }
  }
  if (button == nullptr) {
    ::CloseHandle(process);
    return Fail("the window has no button \"" + press + "\"");
  }
  const HRESULT pressed = button->object->accDoDefaultAction(test_support::AccSelf());
  elements.clear();
  if (FAILED(pressed)) {
    ::CloseHandle(process);
    return Fail("the button \"" + press + "\" could not be pressed");
  }
  std::printf("  pressed \"%s\" through the window's accessibility\n", press.c_str());
  const DWORD waited = ::WaitForSingleObject(process, kExitWaitMs);
  DWORD exitCode = 0;
  const bool ended = waited == WAIT_OBJECT_0 && ::GetExitCodeProcess(process, &exitCode);
  ::CloseHandle(process);
  ::CoUninitialize();
  if (!ended) return Fail("the launcher did not end");
  std::printf("  the launcher ended with exit code %lu\n", exitCode);
  return 0;
}
