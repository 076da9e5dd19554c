/*
 * Starts a program through the shell and waits for processes, either blocking or while pumping
 * window messages. LaunchProcess checks that the file exists, starts it and hands the process
 * handle to WaitForProcess, which also fetches the exit code.
 */
#include "winhelpers/process.h"

#include <shellapi.h>
#include <shlwapi.h>

#include "platform/unique_handle.h"
#include "winhelpers/debug_output.h"

using winhelpers::DebugOut;

int LaunchProcess(const wchar_t* folder, const wchar_t* file, const wchar_t* parameters, BOOL wait,
                  DWORD* exitCode) {
  if (!folder || !file || !parameters) {
    DebugOut(L"parameter error");
    return 0;
  }
  wchar_t path[MAX_PATH] = {};
  WIN32_FIND_DATAW found;
  platform::UniqueFindHandle find;
  if (::PathCombineW(path, folder, file)) find.reset(::FindFirstFileW(path, &found));
  if (!find) {
    DebugOut(L"can not find the file");
    return 0;
  }
  SHELLEXECUTEINFOW info = {};
  info.cbSize = sizeof(info);
  // NOCLOSEPROCESS asks for a process handle, which this function must then close. DOENVSUBST
  // expands environment variables in the file and folder.
  info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_DOENVSUBST;
  info.lpVerb = L"open";
  info.lpFile = path;
  info.lpParameters = parameters;
  info.lpDirectory = folder;
  info.nShow = SW_SHOW;
  const BOOL started = ::ShellExecuteExW(&info);
  // The shell can succeed without a new process, for example by handing a document to a running
  // program. That counts as failure here, as there is nothing to wait for.
  if (!info.hProcess) {
    DebugOut(L"fail to Launch process");
    return 0;
  }
  platform::UniqueKernelHandle process(info.hProcess);
  DWORD code = 0;
  WaitForProcess(process.get(), wait ? kWaitBlocking : kWaitNone, &code);
  // Without a wait the code is usually 259, STILL_ACTIVE, so the caller's variable is left alone.
  if (wait && exitCode) *exitCode = code;
  return started ? 1 : 0;
}

// Returns 0 only for an unusable handle; a failed exit code query is just logged. After WM_QUIT
// the process may still be running.
int WaitForProcess(HANDLE process, int mode, DWORD* exitCode) {
  if (!process || process == INVALID_HANDLE_VALUE) return 0;
  if (mode == kWaitBlocking) {
    ::WaitForSingleObject(process, INFINITE);
  } else if (mode == kWaitPumpMessages) {
    bool quit = false;
    WPARAM quitCode = 0;
    while (!quit) {
      // MWMO_INPUTAVAILABLE: input already queued before the call also wakes
      // the wait, so nothing that arrived earlier is left sleeping.
      const DWORD result =
          ::MsgWaitForMultipleObjectsEx(1, &process, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
      if (result != WAIT_OBJECT_0 + 1) break;  // the process ended, or the wait failed
      MSG msg;
      while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
          quit = true;
          quitCode = msg.wParam;
          // Messages still queued behind WM_QUIT are dispatched before the wait ends.
          continue;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
      }
    }
    // The quit request belongs to the caller's loop: swallowing it here would
    // leave that loop running after the wait.
    if (quit) ::PostQuitMessage(static_cast<int>(quitCode));
  }
  if (exitCode && !::GetExitCodeProcess(process, exitCode))
    winhelpers::DebugOutF(L"GetExitCodeProcess FAILED, Error=%d", static_cast<int>(::GetLastError()));
  return 1;
}

// Finds the module that contains this function's address, which in a DLL is the DLL and not the
// executable. The reference count is unchanged, so the handle must not be freed.
HMODULE GetCurrentModuleHandle() {
  HMODULE module = nullptr;
  ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&GetCurrentModuleHandle), &module);
  return module;
}
