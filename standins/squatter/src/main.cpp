// A program of the same user that squats names before the product's
// processes come: it holds the cross-process lock of a log file family,
// owns a pipe channel's name and shows a window of the meeting client's
// class, which the add-in's bridge looks its peer up by.
//
//   standin_squatter.exe <log file> <channel name>
//
// It holds them until its window is closed (WM_CLOSE) and then tells by its
// exit code whether it came through unharmed:
//   0 it held the lock and the pipe throughout and no message of the
//     client's protocol reached its window;
//   2 bad arguments; 3 a name was taken already; 4 a message reached its
//   window; 5 it lost the lock or the pipe; 6 nobody closed it in time.
#include <windows.h>

#include <brm/logging/logging.h>

#include <string>

#include "bridge/client_protocol.h"

namespace {

// It never outlives the test that forgot it.
constexpr UINT kLifetimeMs = 180000;
constexpr UINT_PTR kLifetimeTimer = 1;

int g_messagesReceived = 0;
bool g_timedOut = false;

LRESULT CALLBACK SquatterWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COPYDATA:
      ++g_messagesReceived;
      return 1;  // refused, as a client that does not know the request
    case WM_TIMER:
      if (wParam != kLifetimeTimer) break;
      g_timedOut = true;
      ::DestroyWindow(window);
      return 0;
    case WM_CLOSE:
      ::DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      ::PostQuitMessage(0);
      return 0;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3 || argv[1][0] == L'\0' || argv[2][0] == L'\0') return 2;

  // The lock first, held from the start: a process of the family waits for
  // it as for one stuck in a line.
  const std::wstring lockName = logging::GetLogLockName(argv[1]);
  HANDLE lock = ::CreateMutexW(nullptr, TRUE, lockName.c_str());
  if (lock == nullptr || ::GetLastError() == ERROR_ALREADY_EXISTS) return 3;

  // The pipe's one instance, never connected.
  const std::wstring pipeName = std::wstring(L"\\\\.\\pipe\\Kivo.") + argv[2];
  HANDLE pipe = ::CreateNamedPipeW(pipeName.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_FIRST_PIPE_INSTANCE,
                                   PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
  if (pipe == INVALID_HANDLE_VALUE) return 3;

  WNDCLASSW windowClass = {};
  windowClass.lpfnWndProc = &SquatterWindowProc;
  windowClass.hInstance = ::GetModuleHandleW(nullptr);
  windowClass.lpszClassName = client_protocol::kHostWindowClass;
  if (::RegisterClassW(&windowClass) == 0) return 3;
  // Last: the window tells the test that every name is taken.
  HWND window = ::CreateWindowExW(0, client_protocol::kHostWindowClass, L"", WS_OVERLAPPED, 0, 0, 0, 0,
                                  nullptr, nullptr, windowClass.hInstance, nullptr);
  if (window == nullptr) return 3;
  ::SetTimer(window, kLifetimeTimer, kLifetimeMs, nullptr);

  MSG message;
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }

  // Only the owner can release a mutex; the pipe's handle still answers
  // while the instance is ours.
  DWORD flags = 0;
  const bool heldLock = ::ReleaseMutex(lock) != FALSE;
  const bool heldPipe = ::GetNamedPipeInfo(pipe, &flags, nullptr, nullptr, nullptr) != FALSE;
  ::CloseHandle(pipe);
  ::CloseHandle(lock);
  if (g_timedOut) return 6;
  if (g_messagesReceived != 0) return 4;
  return heldLock && heldPipe ? 0 : 5;
}
